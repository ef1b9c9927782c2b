// The system's message icons. The program's own icons come from its image
// lists and bitmap resources (CImageList::ExtractIcon).
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/window/Wnd.h"

#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(i)))
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_ERROR IDI_HAND
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_INFORMATION IDI_ASTERISK

// A new icon (32 x 32) of a system kind; the caller destroys it. Null for
// an unknown kind.
HICON AfxLoadSystemIcon(LPCTSTR id);
