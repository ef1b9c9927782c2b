// The clipboard: text (Windows-1252 bytes, lines ended by "\r\n"), device-
// independent bitmaps (packed: header, colours, rows) and formats the
// program registers by name. Main thread only.
#pragma once

#include <vector>

#include "platform/strings/String.h"
#include "platform/window/Messages.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_DIB = 8;

UINT RegisterClipboardFormat(LPCTSTR name);
BOOL OpenClipboard(HWND owner = nullptr);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Puts data of a format on the clipboard (after EmptyClipboard, between
// OpenClipboard and CloseClipboard); the data is copied.
BOOL SetClipboardData(UINT format, const std::vector<BYTE>& data);
// The data of a format; FALSE when the clipboard has none.
BOOL GetClipboardData(UINT format, std::vector<BYTE>& data);
BOOL IsClipboardFormatAvailable(UINT format);
