// Help opened at a context id: the help file's pages, when present, are
// local HTML pages in a folder named after the help file without its
// extension ("vinacle.chm" -> "vinacle/<id>.html", or "index.html"), shown
// by the desktop's handler.
#pragma once

#include "platform/strings/String.h"
#include "platform/window/Messages.h"

// 1 when a page was opened, 0 when there is no page for that id, -1 when
// there are no help pages at all, -2 when the page is there but the desktop
// could not show it (no handler for web pages).
int AfxHtmlHelpContext(HWND owner, const char* helpFilePath, UINT contextId);
// The page that would be opened, "" when none.
CString AfxHelpPage(const char* helpFilePath, UINT contextId);
