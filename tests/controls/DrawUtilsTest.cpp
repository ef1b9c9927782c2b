// Decimal text, top-down sections, regions from key-coloured pictures and
// the palette image.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "controls/DrawUtils.h"
#include "controls/PaletteDib.h"

namespace {

// A memory DC over a fresh 32-bit bitmap.
struct Canvas {
  CDC dc;
  CBitmap bmp;
  CBitmap* old;
  Canvas(int w, int h, COLORREF fill) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, fill);
  }
  ~Canvas() { dc.SelectObject(old); }
};

}  // namespace

TEST(IntToString, DecimalWithSign) {
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(42), "42");
  EXPECT_EQ(IntToString(-7), "-7");
  EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
  EXPECT_EQ(IntToString(INT_MIN).GetLength(), 11);
  EXPECT_EQ(IntToString(INT_MAX), "2147483647");
}

TEST(CreateTopDownDIBSection, RowsRunFromTheTop) {
  Canvas screen(1, 1, RGB(0, 0, 0));
  void* bits = nullptr;
  CBitmap bmp;
  ASSERT_TRUE(bmp.Attach(CreateTopDownDIBSection(screen.dc, 7, 3, &bits, 24)));
  ASSERT_NE(bits, nullptr);
  CDC dc;
  dc.CreateCompatibleDC(&screen.dc);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 7, 3, RGB(0, 0, 0));
  dc.SetPixel(1, 0, RGB(1, 2, 3));
  const BYTE* b = static_cast<const BYTE*>(bits);
  EXPECT_EQ(b[3], 3);  // blue, green, red of (1, 0) in the first row
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(b[5], 1);
  BITMAP info{};
  bmp.GetBitmap(&info);
  EXPECT_EQ(info.bmWidthBytes, 24);  // 21 bytes padded to 4
  dc.SelectObject(old);
  EXPECT_EQ(CreateTopDownDIBSection(screen.dc, 0, 3, &bits, 24), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(CreateTopDownDIBSection(screen.dc, 100000, 100000, &bits, 24), nullptr);
}

TEST(BitmapToRegion, KeyColourAndModes) {
  const COLORREF magenta = RGB(255, 0, 255);
  {
    Canvas all(9, 5, magenta);
    HRGN h = BitmapToRegion(all.bmp, magenta, 1);
    ASSERT_NE(h, nullptr);
    CRgn r;
    r.Attach(h);
    CRect box;
    EXPECT_EQ(r.GetRgnBox(&box), NULLREGION);
    CRgn inverse;
    inverse.Attach(BitmapToRegion(all.bmp, magenta, 0));  // read while selected elsewhere
    EXPECT_EQ(inverse.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 9, 5));
  }
  {
    Canvas none(6, 4, RGB(10, 20, 30));
    none.dc.SelectObject(none.old);
    CRgn r;
    r.Attach(BitmapToRegion(none.bmp, magenta, 1));
    CRect box;
    EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 6, 4));
    none.old = none.dc.SelectObject(&none.bmp);
  }
  // y counts from the top row; a key pixel with another fourth byte still matches.
  Canvas pic(4, 3, magenta);
  pic.dc.SetPixel(1, 0, RGB(0, 0, 0));
  pic.dc.SelectObject(pic.old);
  CRgn r;
  r.Attach(BitmapToRegion(pic.bmp, magenta, 1));
  EXPECT_TRUE(r.PtInRegion(1, 0));
  EXPECT_FALSE(r.PtInRegion(1, 2));
  EXPECT_FALSE(r.PtInRegion(0, 0));
  pic.old = pic.dc.SelectObject(&pic.bmp);
  EXPECT_EQ(BitmapToRegion(nullptr, magenta, 1), nullptr);
}

// More than 2000 rectangles are joined in parts; the result is the same as
// one region of all the pixels.
TEST(BitmapToRegion, LargePicturesGiveTheWholeRegion) {
  const int w = 201, h = 60;
  Canvas pic(w, h, RGB(255, 0, 255));
  for (int y = 0; y < h; ++y)
    for (int x = (y % 2); x < w; x += 2) pic.dc.SetPixel(x, y, RGB(0, 0, 0));  // 100 runs per row
  pic.dc.SelectObject(pic.old);
  CRgn r;
  r.Attach(BitmapToRegion(pic.bmp, RGB(255, 0, 255), 1));
  ASSERT_NE(r.GetSafeHandle(), nullptr);
  EXPECT_GT(r.GetRects().size(), 2000u);
  std::vector<RECT> all;
  for (int y = 0; y < h; ++y)
    for (int x = (y % 2); x < w; x += 2) all.push_back(RECT{x, y, x + 1, y + 1});
  CRgn whole;
  whole.CreateFromRects(all.data(), static_cast<int>(all.size()));
  EXPECT_TRUE(r.EqualRgn(&whole));
  pic.old = pic.dc.SelectObject(&pic.bmp);
}

TEST(PaletteDib, LayoutPixelsAndPalette) {
  CPaletteDib dib;
  EXPECT_EQ(dib.GetBits(), nullptr);
  ASSERT_NE(dib.Create(21, 3, 8), nullptr);
  EXPECT_EQ(dib.m_nStride, 24);
  EXPECT_EQ(dib.m_nColors, 256);
  EXPECT_EQ(dib.m_bih.biSizeImage, 72u);
  EXPECT_EQ(dib.m_bih.biHeight, 3);  // rows stored bottom-up
  EXPECT_EQ(dib.GetBits(), dib.m_pBlock + 40 + 1024);
  dib.Clear(7);
  dib.SetPixelIndex(0, 0, 9);   // top-left: the last stored row
  dib.SetPixelIndex(21, 0, 5);  // outside: nothing
  dib.SetPixelIndex(0, -1, 5);
  EXPECT_EQ(dib.GetBits()[2 * 24], 9);
  EXPECT_EQ(dib.GetBits()[2 * 24 + 21], 7);  // padding untouched beyond the row? it is cleared too
  EXPECT_EQ(dib.GetBits()[0], 7);
  // Palette entries: blue, green, red, 0; indexes beyond the count ignored.
  dib.SetPaletteEntry(9, 10, 20, 30);
  const BYTE* pal = dib.m_pBlock + 40;
  EXPECT_EQ(pal[36], 30);
  EXPECT_EQ(pal[38], 10);
  EXPECT_EQ(dib.BlendPalette(RGB(110, 120, 130), 50), 256);
  EXPECT_EQ(pal[38], 60);
  EXPECT_EQ(pal[37], 70);
  EXPECT_EQ(pal[36], 80);
  dib.BlendPalette(RGB(1, 2, 3), 150);  // acts as 100
  EXPECT_EQ(pal[38], 1);
  EXPECT_EQ(pal[4 * 200 + 2], 1);
  dib.BlendPalette(RGB(200, 200, 200), -50);  // acts as 0
  EXPECT_EQ(pal[38], 1);
  CPaletteDib two;
  two.Create(4, 4, 4);
  EXPECT_EQ(two.m_nColors, 16);
  two.SetPaletteEntry(20, 1, 1, 1);  // beyond 16 entries: ignored
  EXPECT_EQ(two.BlendPalette(0, 10), 16);
  CPaletteDib none;
  EXPECT_EQ(none.BlendPalette(0, 10), 0);
  none.Create(2, 2, 24);
  EXPECT_EQ(none.m_nColors, 0);
  EXPECT_EQ(none.BlendPalette(0, 10), 0);
  EXPECT_EQ(none.Create(0, 5, 8), nullptr);
  EXPECT_EQ(none.Create(100000, 100000, 8), nullptr);
}

TEST(PaletteDib, PackedDepthsStayInsideTheirRows) {
  CPaletteDib dib;
  ASSERT_NE(dib.Create(33, 2, 1), nullptr);
  EXPECT_EQ(dib.m_nStride, 8);
  dib.SetPixelIndex(32, 0, 1);  // the last pixel of the top row: bit 7 of byte 4
  EXPECT_EQ(dib.GetBits()[8 + 4], 0x80);
  EXPECT_EQ(dib.GetBits()[4], 0);
  ASSERT_NE(dib.Create(5, 1, 4), nullptr);
  dib.SetPixelIndex(4, 0, 0xA);
  dib.SetPixelIndex(3, 0, 0x3);
  EXPECT_EQ(dib.GetBits()[2], 0xA0);
  EXPECT_EQ(dib.GetBits()[1], 0x03);
}

TEST(PaletteDib, DrawsAndFollowsPaletteChanges) {
  Canvas target(6, 4, RGB(0, 0, 0));
  CPaletteDib dib;
  dib.Create(3, 2, 8);
  dib.SetPaletteEntry(1, 255, 0, 0);
  dib.SetPaletteEntry(2, 0, 0, 255);
  dib.Clear(1);
  dib.SetPixelIndex(2, 1, 2);
  dib.Draw(&target.dc, 2, 1);
  EXPECT_EQ(target.dc.GetPixel(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(target.dc.GetPixel(4, 2), RGB(0, 0, 255));
  EXPECT_EQ(target.dc.GetPixel(1, 1), RGB(0, 0, 0));
  dib.BlendPalette(RGB(0, 255, 0), 100);
  dib.SetPixelIndex(0, 0, 2);
  dib.Draw(&target.dc, 2, 1);
  EXPECT_EQ(target.dc.GetPixel(2, 1), RGB(0, 255, 0));
  CPaletteDib copy;
  copy.CopyFrom(dib);
  EXPECT_EQ(std::memcmp(copy.m_pBlock, dib.m_pBlock, 40 + 1024 + 8), 0);
  // Four bits have no section of their own and still draw.
  CPaletteDib four;
  four.Create(2, 1, 4);
  four.SetPaletteEntry(3, 9, 9, 9);
  four.SetPixelIndex(1, 0, 3);
  four.Draw(&target.dc, 0, 3);
  EXPECT_EQ(target.dc.GetPixel(1, 3), RGB(9, 9, 9));
}
