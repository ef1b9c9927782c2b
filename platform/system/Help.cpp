/*
 * Finds the HTML page for a context id under the help file's name without its extension, and hands
 * it to ShellExecute.
 */
#include "platform/system/Help.h"

#include "platform/files/File.h"
#include "platform/system/ShellOpen.h"

CString AfxHelpPage(const char* helpFilePath, UINT contextId) {
  CString base(helpFilePath ? helpFilePath : "");
  const int slash = base.ReverseFind('/');
  const int dot = base.ReverseFind('.');
  // A dot before the last slash belongs to a folder name and stays: "help.d/vinacle" is not cut.
  if (dot > slash) base = base.Left(dot);
  if (base.IsEmpty() || !FolderExists(base)) return CString();
  CString page;
  page.Format("%s/%u.html", base.GetString(), contextId);
  if (FileExists(page)) return page;
  page = base + "/index.html";
  return FileExists(page) ? page : CString();
}

int AfxHtmlHelpContext(HWND owner, const char* helpFilePath, UINT contextId) {
  CString base(helpFilePath ? helpFilePath : "");
  const int slash = base.ReverseFind('/');
  const int dot = base.ReverseFind('.');
  if (dot > slash) base = base.Left(dot);
  // AfxHelpPage returns "" both without a folder and without a page, so the folder is tested here
  // to tell -1 from 0.
  if (base.IsEmpty() || !FolderExists(base)) return -1;
  const CString page = AfxHelpPage(helpFilePath, contextId);
  if (page.IsEmpty()) return 0;
  return ShellExecute(owner, "open", page, nullptr, nullptr, SW_SHOWNORMAL) > 32 ? 1 : -2;
}
