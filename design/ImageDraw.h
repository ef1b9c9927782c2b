// Drawing the imaging kit's pictures into a device context, and capturing a
// device bitmap into a picture: smooth (halftone) stretching, black and
// white for one-bit pictures, transparent colours kept out.
#pragma once

#include "platform/gdi/Gdi.h"

class CxImage;

// Draws the picture into (x, y, cx, cy); cx or cy below 0 is the picture's
// own width or height. 0 when nothing was drawn (no pixels, no DC, a zero
// size, a disabled picture), else 1.
int Draw2(const CxImage& image, HDC hdc, int x, int y, int cx, int cy);
int Draw2(const CxImage& image, HDC hdc, const RECT& rect);

// Copies a bitmap's pixels into the picture (24 bits); with bRecreate the
// picture is made anew, otherwise its size is kept when it matches.
BOOL CreateFromHBITMAP(CxImage& image, HBITMAP bitmap, HPALETTE palette, BOOL bRecreate);
