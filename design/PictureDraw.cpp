// The program's halftone drawing of pictures: black and white for one-bit
// pictures and masks, smooth stretching, transparent colours kept out and
// the alpha plane left aside.
#include "platform/gdi/Gdi.h"
#include "platform/image/xImage.h"

int CxImage::Draw2(HDC hdc, int x, int y, int cx, int cy) {
  if (!IsValid() || !hdc || cx == 0 || cy == 0 || !IsEnabled()) return 0;
  CDC* dc = CDC::FromHandle(hdc);
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(RGB(255, 255, 255));
  if (cx < 0) cx = static_cast<int>(GetWidth());
  if (cy < 0) cy = static_cast<int>(GetHeight());
  // The alpha plane plays no part, as on the screen's cached path: only a
  // transparent colour keeps the destination.
  if (!IsTransparent()) {
    const int old = dc->SetStretchBltMode(HALFTONE);
    dc->StretchDIBits(x, y, cx, cy, 0, 0, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), GetBits(),
                      reinterpret_cast<const BITMAPINFO*>(GetDIB()), DIB_RGB_COLORS, SRCCOPY);
    dc->SetStretchBltMode(old);
    return 1;
  }
  const RECT target{x, y, x + cx, y + cy};
  if (!dc->RectVisible(&target)) return 1;
  const int old = dc->SetStretchBltMode(COLORONCOLOR);
  if (AlphaIsValid())
    CxImage(*this, true, false, false).Draw(hdc, x, y, cx, cy, nullptr, false);
  else
    Draw(hdc, x, y, cx, cy, nullptr, false);
  dc->SetStretchBltMode(old);
  return 1;
}

int CxImage::Draw2(HDC hdc, const RECT& rect) {
  return Draw2(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}
