// Plain message boxes. They go through a hook, so that the window layer can
// show them (on the main thread, whatever thread asks) and tests can record
// them. Without a hook the text goes to standard error and IDOK comes back.
#pragma once

#include <functional>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

using MessageBoxHook = std::function<int(const CString& text, const CString& caption, UINT type)>;

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int MessageBoxWithCaption(const char* text, const char* caption, UINT type = MB_OK);

// Installs a hook and returns the one it replaces.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
