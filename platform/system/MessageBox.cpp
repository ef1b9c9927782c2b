/*
 * Routes message boxes to one replaceable hook, with standard error as the fallback.
 */
#include "platform/system/MessageBox.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_hookLock;
MessageBoxHook g_hook;

int Show(const CString& text, const CString& caption, UINT type) {
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> guard(g_hookLock);
    // The hook is copied and called after the lock is released, so it may itself show a message or
    // replace the hook without deadlock.
    hook = g_hook;
  }
  if (hook) return hook(text, caption, type);
  std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
  return IDOK;
}

}  // namespace

int AfxMessageBox(const char* text, UINT type, UINT /*helpId*/) { return Show(text, "Vinacle", type); }

int MessageBoxWithCaption(const char* text, const char* caption, UINT type) { return Show(text, caption, type); }

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> guard(g_hookLock);
  std::swap(g_hook, hook);
  return hook;
}
