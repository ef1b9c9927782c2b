// Opening a file or an address with the desktop's handler.
#pragma once

#include "platform/strings/String.h"
#include "platform/window/Messages.h"

// "open" of a file path or an address (http, https, mailto, file). The
// result is greater than 32 on success, as the program expects; a file
// that does not exist gives 2, an unknown verb 31.
INT_PTR ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, int show);
// Replaces the opener (tests record what would be opened); returns the old one.
using ShellOpener = bool (*)(const CString& urlOrPath);
ShellOpener SetShellOpener(ShellOpener opener);
