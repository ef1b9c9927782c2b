/*
 * Stretches a picture into a device context and reads a device bitmap back into a picture. An
 * opaque picture takes a single StretchDIBits from its own memory. A transparent one first gets a
 * one-bit mask and is then combined with the destination in three raster operations. Capturing
 * goes the other way, through GetDIBits into a 24-bit pixel buffer.
 */
#include "design/ImageDraw.h"

#include <vector>

#include "platform/image/xImage.h"

namespace {

const BITMAPINFO* InfoOf(const CxImage& image) { return reinterpret_cast<const BITMAPINFO*>(image.GetDIB()); }

// A one-bit mask of the picture: 1 where a pixel has the transparent colour.
bool BuildMask(const CxImage& image, CBitmap& mask) {
  const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
  // CreateBitmap expects rows padded to 16 bits: a width of 16 takes 2 bytes, 17 takes 4.
  const int stride = ((w + 15) / 16) * 2;
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * h, 0);
  const RGBQUAD t = image.GetTransColor();
  const bool palette = image.GetBpp() <= 8;
  const long index = image.GetTransIndex();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool transparent;
      if (palette) {
        // Compares indices, not colours, so a second palette entry of the same colour stays
        // opaque.
        transparent = image.GetPixelIndex(x, y) == index;
      } else {
        const RGBQUAD c = image.GetPixelColor(x, y, false);
        transparent = c.rgbRed == t.rgbRed && c.rgbGreen == t.rgbGreen && c.rgbBlue == t.rgbBlue;
      }
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      if (transparent) bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
  return mask.CreateBitmap(w, h, 1, 1, bits.data()) != FALSE;
}

}  // namespace

int Draw2(const CxImage& image, HDC hdc, int x, int y, int cx, int cy) {
  if (!image.IsValid() || !hdc || cx == 0 || cy == 0 || !image.IsEnabled()) return 0;
  CDC* dc = CDC::FromHandle(hdc);
  // A one-bit source is painted with these colours: mask bits of 0 become black and bits of 1
  // white, which the SRCAND step below relies on.
  dc->SetTextColor(RGB(0, 0, 0));
  dc->SetBkColor(RGB(255, 255, 255));
  const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
  // Zero was refused above, so only negative sizes are replaced here.
  if (cx < 0) cx = w;
  if (cy < 0) cy = h;
  const BITMAPINFO* info = InfoOf(image);
  const void* bits = image.GetBits(0);
  if (!image.IsTransparent()) {
    const int old = dc->SetStretchBltMode(HALFTONE);
    dc->StretchDIBits(x, y, cx, cy, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCCOPY);
    dc->SetStretchBltMode(old);
    return 1;
  }
  const RECT target{x, y, x + cx, y + cy};
  // Saves building the mask when the target lies wholly outside the clip region; the result is
  // still 1.
  if (!dc->RectVisible(&target)) return 1;
  CBitmap mask;
  if (!BuildMask(image, mask)) return 1;
  CDC maskDC;
  maskDC.CreateCompatibleDC(dc);
  CBitmap* oldMask = maskDC.SelectObject(&mask);
  // This mode drops surplus pixels instead of blending them. Blended mask edges would be neither
  // black nor white, and the two XOR passes would no longer cancel out.
  const int old = dc->SetStretchBltMode(COLORONCOLOR);
  // Transparent pixels keep the destination: d ^ i, & mask, ^ i.
  dc->StretchDIBits(x, y, cx, cy, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCINVERT);
  // For destination 0x0F and picture 0x3C the first pass leaves 0x33. Under white it stays, and
  // the last XOR gives back 0x0F; under black it becomes 0, and the last XOR gives 0x3C.
  dc->StretchBlt(x, y, cx, cy, &maskDC, 0, 0, w, h, SRCAND);
  dc->StretchDIBits(x, y, cx, cy, 0, 0, w, h, bits, info, DIB_RGB_COLORS, SRCINVERT);
  dc->SetStretchBltMode(old);
  // The mask must be out of the context before its bitmap can be deleted.
  maskDC.SelectObject(oldMask);
  return 1;
}

// A rectangle with right below left gives a negative width, which draws at the picture's own
// width; the height behaves the same way.
int Draw2(const CxImage& image, HDC hdc, const RECT& rect) {
  return Draw2(image, hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

BOOL CreateFromHBITMAP(CxImage& image, HBITMAP bitmap, HPALETTE, BOOL bRecreate) {
  // With bRecreate the old picture is destroyed before the bitmap is looked at, so a later failure
  // does not bring it back.
  if (bRecreate && image.IsValid() && !image.Destroy()) return FALSE;
  if (!bitmap) return FALSE;
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return FALSE;
  // The existing buffer is reused only for the same size at 24 bits, because GetDIBits below fills
  // it with exactly that format.
  if (bRecreate || !image.IsValid() || image.GetWidth() != static_cast<DWORD>(bm.bmWidth) ||
      image.GetHeight() != static_cast<DWORD>(bm.bmHeight) || image.GetBpp() != 24) {
    if (!image.Create(static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight), 24)) return FALSE;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = bm.bmHeight;  // bottom-up, as the picture keeps its rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(bm.bmHeight), image.GetBits(0), &info, DIB_RGB_COLORS) == 0) {
    image.SetLastError("GetDIBits failed");
    return FALSE;
  }
  return TRUE;
}
