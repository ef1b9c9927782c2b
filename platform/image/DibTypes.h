// The DIB records (BITMAPINFOHEADER, RGBQUAD, BITMAPINFO) come with the
// drawing platform's types.
#pragma once

#include "platform/gdi/GdiTypes.h"
