// Drawing helpers shared by the program: decimal text, top-down DIB
// sections for the page renderer and export, and window regions from
// key-coloured pictures.
#pragma once

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"

// The number in decimal, with a minus sign when negative.
CString IntToString(int n);

// A DIB section of width x height at bitsPerPixel whose rows run top-down
// (no colour table, DIB colours); *bits receives its pixels. Null on failure.
HBITMAP CreateTopDownDIBSection(HDC dc, int width, int height, void** bits, int bitsPerPixel);

// The pixels of the bitmap that equal the key colour (mode 0) or differ from
// it (any other mode), in the bitmap's coordinates with y from the top row;
// null when the bitmap is missing or the work bitmap cannot be made. The
// caller owns the region.
HRGN BitmapToRegion(HBITMAP bitmap, COLORREF key, int mode);
