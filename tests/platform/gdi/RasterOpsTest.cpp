// Raster operations and mix modes computed on the pixels.
#include "GdiTestSupport.h"

namespace {

// A source DC of one colour.
struct Solid {
  CDC dc;
  CBitmap bmp;
  CBitmap* old;
  Solid(int w, int h, COLORREF c) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, w, h);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, c);
  }
  // GDI does not delete a bitmap that is still selected into a DC, and members are destroyed in
  // reverse order, bmp before dc. Putting old back here frees bmp in time.
  ~Solid() { dc.SelectObject(old); }
};

}  // namespace

// A 2x2 blit goes to (1,1) of a 3x3 bitmap, so row 0 and column 0 stay outside the target and
// reveal a blit that lands too far up or left. The whole table runs once on a compatible bitmap
// and once on a 24-bit section.
TEST(RasterOps, EachOperationOnThePixels) {
  gdi::EnsureGuiApplication();
  // The channels differ in their bit patterns, so the operations give distinct results. For red,
  // 0x12 and 0x0F give 0x1D for SRCINVERT, 0x02 for SRCAND, 0x1F for SRCPAINT and 0x0D for
  // SRCERASE, which keeps the source bits that are clear in the destination.
  const COLORREF dst = RGB(0x12, 0x34, 0xF0), src = RGB(0x0F, 0xF0, 0x55);
  struct Case { const char* name; DWORD rop; COLORREF expected; };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, src},
      {"SRCINVERT", SRCINVERT, RGB(0x12 ^ 0x0F, 0x34 ^ 0xF0, 0xF0 ^ 0x55)},
      {"SRCAND", SRCAND, RGB(0x12 & 0x0F, 0x34 & 0xF0, 0xF0 & 0x55)},
      {"SRCPAINT", SRCPAINT, RGB(0x12 | 0x0F, 0x34 | 0xF0, 0xF0 | 0x55)},
      {"NOTSRCCOPY", NOTSRCCOPY, RGB(0xFF - 0x0F, 0xFF - 0xF0, 0xFF - 0x55)},
      {"DSTINVERT", DSTINVERT, RGB(0xFF - 0x12, 0xFF - 0x34, 0xFF - 0xF0)},
      {"SRCERASE", SRCERASE, RGB(0x0F & ~0x12 & 0xFF, 0xF0 & ~0x34 & 0xFF, 0x55 & ~0xF0 & 0xFF)},
      {"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
      {"WHITENESS", WHITENESS, RGB(255, 255, 255)},
  };
  Solid s(2, 2, src);
  for (bool dib24 : {false, true}) {
    for (const Case& c : cases) {
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap bmp;
      if (dib24) {
        BITMAPINFO bi{};
        // Three pixels of 24 bits take 9 bytes, and DIB rows are padded to a multiple of four, so
        // a row occupies 12. The positive height makes the section bottom-up.
        bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 3, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits;
        // Attach makes bmp the owner of the section handle, so both branches leave a bitmap that
        // is selected and released in the same way.
        bmp.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
      } else {
        bmp.CreateCompatibleBitmap(&dc, 3, 3);
      }
      CBitmap* old = dc.SelectObject(&bmp);
      dc.FillSolidRect(0, 0, 3, 3, dst);
      dc.BitBlt(1, 1, 2, 2, &s.dc, 0, 0, c.rop);
      EXPECT_EQ(dc.GetPixel(1, 1), c.expected) << c.name << (dib24 ? " 24-bit" : " 32-bit");
      EXPECT_EQ(dc.GetPixel(0, 0), dst) << c.name << " outside the target";
      // bmp is declared after dc and goes first at the end of the iteration, so it has to be
      // deselected here.
      dc.SelectObject(old);
    }
  }
}

// Each drawing call in the loop flips a fixed set of bits in the pixels it touches, whatever their
// value. The first pass leaves the noise XORed with some mask, and an identical second pass
// applies the same mask again and cancels it. A pixel touched differently in the two passes would
// show in the final comparison.
TEST(RasterOps, InvertingTwiceRestoresEveryPixel) {
  TestCanvas c(64, 48);
  FillNoise(c.Image(), 7);
  // copy() makes a deep copy. A plain QImage assignment could share the pixel memory that the DC
  // draws into and would then change along with it.
  const QImage before = c.Image().copy();
  Solid white(64, 1, RGB(255, 255, 255));
  CRgn ring, hole;
  ring.CreateEllipticRgn(3, 2, 60, 45);
  hole.CreateEllipticRgn(20, 15, 40, 30);
  // The ring is both a source and the destination of the combination, so the result has to be
  // complete before the old contents are dropped.
  ring.CombineRgn(&ring, &hole, RGN_DIFF);
  CPen pen(PS_SOLID, 1, RGB(0x5A, 0xA5, 0x3C));
  CPen wide(PS_SOLID, 5, RGB(0xFF, 0xFF, 0xFF));
  for (int pass = 0; pass < 2; ++pass) {
    // XOR with white is an inversion: 0x5A ^ 0xFF gives 0xA5. The one-row source is applied to
    // rows 0, 5 and so on up to 45.
    for (int y = 0; y < 48; y += 5) c.dc.BitBlt(0, y, 64, 1, &white.dc, 0, 0, SRCINVERT);
    CRect r(5, 5, 30, 20);
    c.dc.InvertRect(&r);
    c.dc.InvertRgn(&ring);
    c.dc.PatBlt(40, 3, 10, 40, DSTINVERT);
    c.dc.SetROP2(R2_XORPEN);
    CPen* old = c.dc.SelectObject(&pen);
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(63, 47);
    // The return value is ignored on purpose of order: old already holds the pen from before the
    // first selection, and that is the one restored below.
    c.dc.SelectObject(&wide);
    c.dc.MoveTo(5, 40);
    c.dc.LineTo(50, 10);
    // R2_NOT inverts the destination and ignores the pen and brush colours, so the shapes' outline
    // and interior both undo themselves on the second pass.
    c.dc.SetROP2(R2_NOT);
    c.dc.Rectangle(10, 10, 50, 40);
    c.dc.Ellipse(12, 12, 44, 36);
    // The mix mode and pen go back to their starting values so that the second pass begins in the
    // same state as the first, and so that both pens are deselected before they are destroyed.
    c.dc.SetROP2(R2_COPYPEN);
    c.dc.SelectObject(old);
    CRect f(2, 2, 62, 46);
    c.dc.DrawFocusRect(&f);
    // Without this check the test would also pass if none of the calls drew anything.
    if (pass == 0) {
      EXPECT_NE(c.Image(), before);
    }
  }
  EXPECT_EQ(c.Image(), before);
}

TEST(RasterOps, InvertingTwiceRestoresBottomUpSections) {
  gdi::EnsureGuiApplication();
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 33, 17, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  CBitmap bmp;
  bmp.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  ASSERT_NE(bits, nullptr);
  auto* b = static_cast<BYTE*>(bits);
  // The cast keeps the value modulo 256. Since 37 is odd, 256 consecutive bytes are all different,
  // so a shifted or swapped byte is noticed. The loop also fills the row padding: 33 pixels take
  // 99 bytes in a row of 100.
  for (int i = 0; i < DibStride(33, 24) * 17; ++i) b[i] = static_cast<BYTE>(i * 37 + 11);
  std::vector<BYTE> before(b, b + DibStride(33, 24) * 17);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(&bmp);
  CRgn e;
  e.CreateEllipticRgn(0, 0, 33, 17);
  dc.InvertRgn(&e);
  // Row 0 of the picture is the last row in memory.
  EXPECT_EQ(b[16 * DibStride(33, 24) + 3 * 16], static_cast<BYTE>(~before[16 * DibStride(33, 24) + 3 * 16]));
  // The byte checked above is the blue channel of pixel 16 in the top row, at offset 1600 + 48. It
  // starts as 59 and must read 196 after one inversion. The second inversion restores it, and the
  // comparison below covers the padding bytes too.
  dc.InvertRgn(&e);
  dc.SelectObject(old);
  EXPECT_EQ(std::vector<BYTE>(b, b + DibStride(33, 24) * 17), before);
}

TEST(RasterOps, MonochromeSourcesUseTextAndBackgroundColours) {
  TestCanvas c(16, 1, RGB(0, 0, 0));
  CBitmap mono;
  // CreateBitmap expects rows padded to 16 bits, so eight pixels need a second byte. The highest
  // bit is the leftmost pixel.
  const BYTE bits[2] = {0xF0, 0x00};  // 1 bits: the first four pixels
  ASSERT_TRUE(mono.CreateBitmap(8, 1, 1, 1, bits));
  CDC src;
  src.CreateCompatibleDC(nullptr);
  CBitmap* old = src.SelectObject(&mono);
  c.dc.SetTextColor(RGB(255, 0, 0));  // 0 bits
  c.dc.SetBkColor(RGB(0, 0, 255));    // 1 bits
  c.dc.BitBlt(0, 0, 8, 1, &src, 0, 0, SRCCOPY);
  EXPECT_TRUE(c.Is(0, 0, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(5, 0, RGB(255, 0, 0)));
  // Colour onto the mask: the source's background colour becomes 1 (white).
  c.dc.SetBkColor(RGB(0, 0, 255));
  // The roles are now reversed: the mask is the destination and the canvas the source. Pixels 0 to
  // 3 are blue, equal to the canvas's background colour, and become 1; the red pixels 4 to 7
  // differ from it and become 0.
  src.BitBlt(0, 0, 8, 1, &c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(src.GetPixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(src.GetPixel(6, 0), RGB(0, 0, 0));
  src.SelectObject(old);
}

TEST(RasterOps, CopyWithinOneBitmapOverlapping) {
  TestCanvas c(10, 10);
  FillNoise(c.Image(), 3);
  QImage before = c.Image().copy();
  // Source rows 1 to 5 go to rows 3 to 7. A plain top-down copy would overwrite row 3 before
  // reading it as the source of row 7's neighbour, row 5, so the result is compared with the
  // picture saved beforehand.
  c.dc.BitBlt(2, 3, 6, 5, &c.dc, 1, 1, SRCCOPY);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.Image().pixel(2 + x, 3 + y), before.pixel(1 + x, 1 + y));
}

TEST(StretchModes, NearestAndSmooth) {
  TestCanvas c(8, 8, RGB(0, 0, 0));
  TestCanvas src(2, 2);
  src.dc.SetPixel(0, 0, RGB(255, 0, 0));
  src.dc.SetPixel(1, 0, RGB(0, 255, 0));
  src.dc.SetPixel(0, 1, RGB(0, 0, 255));
  src.dc.SetPixel(1, 1, RGB(255, 255, 255));
  c.dc.SetStretchBltMode(COLORONCOLOR);
  // Each source pixel becomes a 4x4 block, so the colour changes between coordinates 3 and 4,
  // where the checks sit.
  c.dc.StretchBlt(0, 0, 8, 8, &src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_TRUE(c.Is(3, 3, RGB(255, 0, 0)));
  EXPECT_TRUE(c.Is(4, 3, RGB(0, 255, 0)));
  EXPECT_TRUE(c.Is(3, 4, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(7, 7, RGB(255, 255, 255)));
  // Mirrored by a negative width.
  c.dc.StretchBlt(7, 0, -8, 8, &src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_TRUE(c.Is(0, 0, RGB(0, 255, 0)));
  // Halftone averages when shrinking; a solid picture stays exact.
  TestCanvas one(1, 1);
  one.dc.SetStretchBltMode(HALFTONE);
  one.dc.StretchBlt(0, 0, 1, 1, &src.dc, 0, 0, 2, 2, SRCCOPY);
  // Each channel is 255 in two of the four source pixels and 0 in the others, so the mean is
  // 127.5. The tolerance allows for rounding.
  COLORREF m = one.dc.GetPixel(0, 0);
  EXPECT_NEAR(GetRValue(m), 127, 2);
  EXPECT_NEAR(GetGValue(m), 127, 2);
  EXPECT_NEAR(GetBValue(m), 127, 2);
  TestCanvas solid(3, 3, RGB(10, 200, 30));
  TestCanvas big(50, 40, RGB(0, 0, 0));
  big.dc.SetStretchBltMode(HALFTONE);
  // The scale is not a whole number in either direction. Filter weights that do not add up to one,
  // or edges blended with something outside the source, would change the colour somewhere.
  big.dc.StretchBlt(0, 0, 50, 40, &solid.dc, 0, 0, 3, 3, SRCCOPY);
  EXPECT_EQ(big.CountNot(RGB(10, 200, 30)), 0);
}

TEST(StretchDIBits, PackedBitmapsOfEveryDepth) {
  TestCanvas c(4, 2, RGB(0, 0, 0));
  c.dc.SetStretchBltMode(COLORONCOLOR);
  // 24-bit bottom-up: the first row in memory is the bottom row.
  struct {
    BITMAPINFOHEADER h;
    BYTE rows[2][8];
  } dib24{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
          {{1, 2, 3, 4, 5, 6, 0, 0}, {100, 110, 120, 130, 140, 150, 0, 0}}};
  // Two 24-bit pixels fill 6 of the 8 bytes in a row, stored blue, green, red. The top left pixel
  // therefore comes from 100, 110, 120 in the second memory row and reads RGB(120, 110, 100). The
  // return value is the number of scan lines.
  ASSERT_EQ(c.dc.StretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, dib24.rows, reinterpret_cast<BITMAPINFO*>(&dib24.h),
                               DIB_RGB_COLORS, SRCCOPY),
            2);
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(120, 110, 100));
  EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(6, 5, 4));
  // ySrc counts from the bottom: row 1 from the bottom is the top row.
  c.dc.StretchDIBits(2, 0, 1, 1, 0, 1, 1, 1, dib24.rows, reinterpret_cast<BITMAPINFO*>(&dib24.h), DIB_RGB_COLORS,
                     SRCCOPY);
  EXPECT_EQ(c.dc.GetPixel(2, 0), RGB(120, 110, 100));
  // 8 bits with a palette, 4 bits, 1 bit.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD pal[2];
    BYTE rows[4];
  } dib8{{sizeof(BITMAPINFOHEADER), 2, -1, 1, 8, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 255, 0}, {255, 0, 0, 0}}, {1, 0, 0, 0}};
  // The negative height makes this bitmap top-down, and its colours are read from directly behind
  // the header. RGBQUAD starts with blue, so entry 0 is red and entry 1 is blue; indices 1, 0 draw
  // blue, then red.
  c.dc.StretchDIBits(0, 1, 2, 1, 0, 0, 2, 1, dib8.rows, reinterpret_cast<BITMAPINFO*>(&dib8.h), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.dc.GetPixel(0, 1), RGB(0, 0, 255));
  EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(255, 0, 0));
  dib8.h.biBitCount = 4;
  // The high nibble is the left pixel, giving indices 0 and 1: red, then blue.
  dib8.rows[0] = 0x01;
  c.dc.StretchDIBits(0, 1, 2, 1, 0, 0, 2, 1, dib8.rows, reinterpret_cast<BITMAPINFO*>(&dib8.h), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.dc.GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(0, 0, 255));
  dib8.h.biBitCount = 1;
  // 0x40 is 01000000 in binary, and the highest bit is the left pixel, so the indices are again 0
  // and 1.
  dib8.rows[0] = 0x40;
  c.dc.StretchDIBits(0, 1, 2, 1, 0, 0, 2, 1, dib8.rows, reinterpret_cast<BITMAPINFO*>(&dib8.h), DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(c.dc.GetPixel(0, 1), RGB(255, 0, 0));
  EXPECT_EQ(c.dc.GetPixel(1, 1), RGB(0, 0, 255));
  // Headers that lie are refused.
  dib8.h.biBitCount = 13;
  EXPECT_EQ(c.dc.StretchDIBits(0, 0, 2, 1, 0, 0, 2, 1, dib8.rows, reinterpret_cast<BITMAPINFO*>(&dib8.h),
                               DIB_RGB_COLORS, SRCCOPY),
            0);
  // The depth is made valid again so that the negative width alone causes the next refusal.
  dib8.h.biBitCount = 8;
  dib8.h.biWidth = -4;
  EXPECT_EQ(c.dc.StretchDIBits(0, 0, 2, 1, 0, 0, 2, 1, dib8.rows, reinterpret_cast<BITMAPINFO*>(&dib8.h),
                               DIB_RGB_COLORS, SRCCOPY),
            0);
}

TEST(StretchDIBits, SetDIBitsToDeviceTakesRowsFromTheBottom) {
  TestCanvas c(2, 3, RGB(0, 0, 0));
  struct {
    BITMAPINFOHEADER h;
    BYTE rows[3][8];
  } dib{{sizeof(BITMAPINFOHEADER), 2, 3, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
        {{1, 1, 1, 1, 1, 1, 0, 0}, {2, 2, 2, 2, 2, 2, 0, 0}, {3, 3, 3, 3, 3, 3, 0, 0}}};
  // Two rows from source y 0 (bottom) drawn at the top: the middle and bottom rows.
  EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 2, 2, 0, 0, 0, 3, dib.rows, reinterpret_cast<BITMAPINFO*>(&dib.h),
                                   DIB_RGB_COLORS),
            3);
  // The call reports the three scan lines it was given, not the two it draws. Source rows 0 and 1
  // hold 1 and 2; row 1 is the higher one in the picture and lands at y 0, while y 2 stays black.
  EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(2, 2, 2));
  EXPECT_EQ(c.dc.GetPixel(0, 1), RGB(1, 1, 1));
  EXPECT_EQ(c.dc.GetPixel(0, 2), RGB(0, 0, 0));
}

TEST(StretchModes, HugeOrPartlyMissingRectanglesStayBounded) {
  TestCanvas c(40, 30, RGB(0, 0, 0));
  TestCanvas solid(4, 4, RGB(9, 99, 199));
  for (int mode : {HALFTONE, COLORONCOLOR}) {
    c.dc.FillSolidRect(0, 0, 40, 30, RGB(0, 0, 0));
    c.dc.SetStretchBltMode(mode);
    // A picture a hundred thousand pixels wide, of which only the bitmap shows.
    EXPECT_TRUE(c.dc.StretchBlt(-50000, -40000, 100000, 80000, &solid.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(c.CountNot(RGB(9, 99, 199)), 0) << mode;
    // A source rectangle reaching beyond the source draws only what exists:
    // the left half of the destination.
    c.dc.FillSolidRect(0, 0, 40, 30, RGB(0, 0, 0));
    // Eight source columns map to 40 pixels, five each. The source has four of them, so x 0 to 19
    // is painted and the rest keeps the black fill.
    c.dc.StretchBlt(0, 0, 40, 30, &solid.dc, 0, 0, 8, 4, SRCCOPY);
    EXPECT_TRUE(c.Is(10, 10, RGB(9, 99, 199))) << mode;
    EXPECT_TRUE(c.Is(30, 10, RGB(0, 0, 0))) << mode;
  }
}

TEST(RasterOps, MixModesOfLines) {
  const COLORREF dst = RGB(0x12, 0x34, 0xF0), pen = RGB(0x0F, 0xF0, 0x55);
  struct Case { int mode; COLORREF expected; };
  const Case cases[] = {
      {R2_COPYPEN, pen},
      {R2_XORPEN, RGB(0x12 ^ 0x0F, 0x34 ^ 0xF0, 0xF0 ^ 0x55)},
      {R2_NOT, RGB(0xFF - 0x12, 0xFF - 0x34, 0xFF - 0xF0)},
      {R2_MASKPEN, RGB(0x12 & 0x0F, 0x34 & 0xF0, 0xF0 & 0x55)},
      {R2_MERGEPEN, RGB(0x12 | 0x0F, 0x34 | 0xF0, 0xF0 | 0x55)},
      {R2_NOP, dst},
      {R2_BLACK, RGB(0, 0, 0)},
      {R2_WHITE, RGB(255, 255, 255)},
  };
  for (const Case& k : cases) {
    TestCanvas c(4, 1, dst);
    CPen p(PS_SOLID, 1, pen);
    c.dc.SelectObject(&p);
    // The canvas is new for each mode, so SetROP2 must report the default R2_COPYPEN as the
    // previous one.
    EXPECT_EQ(c.dc.SetROP2(k.mode), R2_COPYPEN);
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(3, 0);
    EXPECT_EQ(c.dc.GetPixel(1, 0), k.expected) << k.mode;
    // LineTo leaves out its end point, so pixel 3 must keep the old colour in each mode.
    EXPECT_EQ(c.dc.GetPixel(3, 0), dst) << k.mode;
  }
}
