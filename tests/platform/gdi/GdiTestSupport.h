// Helpers of the drawing tests: a GUI application for fonts, and bitmaps
// whose pixels the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <functional>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

// A memory DC with a fresh 32-bit bitmap of w x h, filled with a colour.
struct TestCanvas {
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  TestCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
    gdi::EnsureGuiApplication();
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, fill);
  }
  ~TestCanvas() { dc.SelectObject(old); }
  QImage& Image() { return *gdi::BitmapImage(bmp); }
  COLORREF At(int x, int y) { return Image().pixel(x, y) & 0xFFFFFF; }  // 0x00RRGGBB
  static COLORREF Qt(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
  bool Is(int x, int y, COLORREF c) { return At(x, y) == Qt(c); }
  // Number of pixels not equal to the colour.
  int CountNot(COLORREF c) {
    int n = 0;
    for (int y = 0; y < Image().height(); ++y)
      for (int x = 0; x < Image().width(); ++x) n += At(x, y) != Qt(c);
    return n;
  }
  // Bounding box of the pixels not equal to the colour (empty when none).
  CRect InkBox(COLORREF background) {
    CRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < Image().height(); ++y)
      for (int x = 0; x < Image().width(); ++x)
        if (At(x, y) != Qt(background)) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.left > r.right ? CRect() : r;
  }
};

// A picture with every pixel different, to see that operations restore it.
inline void FillNoise(QImage& img, unsigned seed) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      seed = seed * 1103515245u + 12345u;
      img.setPixel(x, y, 0xFF000000u | (seed >> 8 & 0xFFFFFF));
    }
}
