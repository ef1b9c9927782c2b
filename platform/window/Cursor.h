// Cursors: the system's shapes and the program's own.
#pragma once

#include "platform/window/Icons.h"
#include "platform/window/Wnd.h"

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)

// A system cursor (never destroyed), null for an unknown id.
HCURSOR AfxLoadStandardCursor(LPCTSTR id);
// A cursor of the program's resources; null when there is none of that id.
HCURSOR AfxLoadCursor(UINT resourceId);
BOOL DestroyCursor(HCURSOR cursor);
