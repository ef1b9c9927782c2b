// The kit's meeting points with device contexts: drawing a picture into a
// DC, taking a bitmap's pixels, and making a bitmap of a picture.
#include <cstring>

#include "platform/gdi/QtBridge.h"
#include "platform/image/xImage.h"

namespace {

// The picture upright with its transparency as alpha: the transparent
// colour (or index) clear, the alpha plane as it is.
QImage WithAlpha(const CxImage& img) {
  const int w = static_cast<int>(img.GetWidth()), h = static_cast<int>(img.GetHeight());
  QImage out(w, h, QImage::Format_ARGB32);
  const bool trans = img.IsTransparent();
  const RGBQUAD tc = img.GetTransColor();
  const bool palette = img.GetNumColors() != 0;
  for (int y = 0; y < h; ++y) {
    QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(y));
    const BYTE* a = img.AlphaGetPointer(0, y);
    for (int x = 0; x < w; ++x) {
      RGBQUAD c = img.GetPixelColor(x, y, false);
      int alpha = a ? a[x] : 255;
      if (trans) {
        // A palette picture is matched by index, so another entry of the same colour stays
        // visible; a true-colour picture has no index and is matched by its three colour values.
        bool clear = palette ? img.GetPixelIndex(x, y) == img.GetTransIndex()
                             : (c.rgbRed == tc.rgbRed && c.rgbGreen == tc.rgbGreen && c.rgbBlue == tc.rgbBlue);
        if (clear) alpha = 0;
      }
      d[x] = qRgba(c.rgbRed, c.rgbGreen, c.rgbBlue, alpha);
    }
  }
  return out;
}

}  // namespace

// An opaque picture goes to StretchDIBits as it is; one with transparency is turned into an ARGB
// image and painted through Qt. A negative cx or cy stands for the picture's own size, and zero
// draws nothing. The result is 1 once drawing was tried, even if the target lies outside the
// visible area.
long CxImage::Draw(HDC hdc, long x, long y, long cx, long cy, const RECT* clip, bool smooth) const {
  if (!IsValid() || !hdc || cx == 0 || cy == 0 || !m_enabled) return 0;
  if (cx < 0) cx = static_cast<long>(GetWidth());
  if (cy < 0) cy = static_cast<long>(GetHeight());
  CDC* dc = CDC::FromHandle(hdc);
  int saved = 0;
  if (clip) {
    // The clip is narrowed inside a saved state, so RestoreDC gives the caller's clip back.
    saved = dc->SaveDC();
    dc->IntersectClipRect(clip);
  }
  if (!IsTransparent() && !AlphaIsValid()) {
    int oldMode = smooth ? dc->SetStretchBltMode(HALFTONE) : 0;
    dc->StretchDIBits(x, y, cx, cy, 0, 0, static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), GetBits(),
                      reinterpret_cast<const BITMAPINFO*>(GetDIB()), DIB_RGB_COLORS, SRCCOPY);
    if (smooth && oldMode) dc->SetStretchBltMode(oldMode);
  } else {
    CRect target(x, y, x + cx, y + cy);
    target.NormalizeRect();
    if (dc->RectVisible(&target)) {
      QImage picture = WithAlpha(*this);
      // EndQtPaint is paired with a painter that was handed out, so it is left out when none comes
      // back.
      if (QPainter* p = gdi::BeginQtPaint(*dc)) {
        p->setRenderHint(QPainter::SmoothPixmapTransform, smooth || dc->GetStretchBltMode() == HALFTONE);
        p->drawImage(QRectF(x, y, cx, cy), picture);
        gdi::EndQtPaint(*dc);
      }
    }
  }
  if (clip) dc->RestoreDC(saved);
  return 1;
}

// An empty rect gives zero width or height and so draws nothing.
long CxImage::Draw(HDC hdc, const RECT& rect, const RECT* clip, bool smooth) const {
  return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, clip, smooth);
}

bool CxImage::CreateFromHBITMAP(HBITMAP bitmap, HPALETTE /*palette*/, BOOL recreate) {
  if (recreate) Destroy();
  if (!bitmap) {
    m_lastError = "no bitmap";
    return false;
  }
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) {
    m_lastError = "GetDIBits failed";
    return false;
  }
  // Without recreate a picture of the same size keeps its depth, and the bitmap's pixels are
  // converted to it below.
  if (recreate || static_cast<DWORD>(bm.bmWidth) != GetWidth() || static_cast<DWORD>(bm.bmHeight) != GetHeight()) {
    if (!Create(static_cast<DWORD>(bm.bmWidth), static_cast<DWORD>(bm.bmHeight), bm.bmBitsPixel, m_type))
      return false;
  }
  const DWORD h = GetHeight();
  if (GetBpp() == 24) {
    // Straight into the pixels: 24 bits, bottom-up, as this picture holds them.
    BITMAPINFO info{};
    info.bmiHeader = *GetDIB();
    if (GetDIBits(nullptr, bitmap, 0, h, GetBits(), &info, DIB_RGB_COLORS) != static_cast<int>(h)) {
      m_lastError = "GetDIBits failed";
      return false;
    }
    return true;
  }
  QImage picture = gdi::BitmapPicture(bitmap, true);
  if (picture.isNull()) {
    m_lastError = "GetDIBits failed";
    return false;
  }
  if (GetBpp() == 8 && picture.format() == QImage::Format_Indexed8) {
    const QVector<QRgb> table = picture.colorTable();
    for (int i = 0; i < table.size() && i < 256; ++i)
      SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(qRed(table[i])), static_cast<BYTE>(qGreen(table[i])),
                      static_cast<BYTE>(qBlue(table[i])));
    // The Qt image runs top-down and the picture bottom-up, so the rows swap ends; the indices
    // need no change because the table was copied entry for entry.
    for (DWORD y = 0; y < h; ++y) std::memcpy(GetBits(h - 1 - y), picture.constScanLine(static_cast<int>(y)), GetWidth());
    return true;
  }
  // Another depth kept from before: the nearest palette colours.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  // SetPixelColor counts y from the top, as the Qt image does, so no flip is needed here.
  for (DWORD y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
    for (DWORD x = 0; x < GetWidth(); ++x)
      SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(qBlue(s[x])), static_cast<BYTE>(qGreen(s[x])),
                                  static_cast<BYTE>(qRed(s[x])), 0});
  }
  return true;
}

// The new bitmap belongs to the caller. A null result means that there was no picture, or that
// widening or creating failed.
HBITMAP CxImage::MakeBitmap(HDC hdc) const {
  if (!IsValid()) return nullptr;
  CxImage copy;
  const CxImage* src = this;
  if (GetBpp() == 4) {
    // Sections hold 1, 8, 24 or 32 bits.
    copy = *this;
    if (!copy.IncreaseBpp(8)) return nullptr;
    src = &copy;
  }
  // BITMAPINFO has room for one colour; this layout puts 256 straight behind the header, where
  // CreateDIBSection looks for them.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header = *src->GetDIB();
  if (src->GetNumColors()) std::memcpy(info.colors, src->GetPalette(), src->GetPaletteSize());
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits);
  if (!bitmap || !bits) return nullptr;
  // The section was made from src's header, so both have the same row length and order and one
  // copy does.
  std::memcpy(bits, src->GetBits(), static_cast<size_t>(src->GetEffWidth()) * src->GetHeight());
  return bitmap;
}
