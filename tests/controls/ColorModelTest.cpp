// Hue, saturation and brightness, the wheel geometry and the strip image.
#include <gtest/gtest.h>

#include "controls/ColorModel.h"
#include "controls/Dib.h"

TEST(ColorModel, RgbToHsb) {
  struct Case { int r, g, b, h, s, v; };
  // Hue runs from 0 to 359, the other two from 0 to 255, and fractions are cut off: (100, 50, 50)
  // has saturation 50 * 255 / 100 = 127.5, kept as 127. Greys have no hue and give 0.
  const Case cases[] = {{255, 0, 0, 0, 255, 255},   {0, 255, 0, 120, 255, 255}, {0, 0, 255, 240, 255, 255},
                        {128, 128, 128, 0, 0, 128}, {255, 128, 0, 30, 255, 255}, {255, 0, 1, 359, 255, 255},
                        {0, 0, 0, 0, 0, 0},         {255, 255, 0, 60, 255, 255}, {100, 50, 50, 0, 127, 100}};
  for (const Case& c : cases) {
    int h, s, v;
    RGBToHSB(c.r, c.g, c.b, h, s, v);
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(v, c.v) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(ColorModel, HsbToRgb) {
  struct Case { int h, s, v, r, g, b; };
  // Fractions are cut here too: hue 30 is halfway from red to yellow, so green is 127.5, kept as
  // 127, and (255, 128, 0) comes back from hue 30 one lower. Hue 360 equals 0.
  const Case cases[] = {{30, 255, 255, 255, 127, 0}, {61, 255, 255, 250, 255, 0},  {301, 255, 255, 255, 0, 250},
                        {359, 255, 255, 255, 0, 4},  {360, 255, 255, 255, 0, 0},   {30, 128, 200, 200, 149, 99},
                        {0, 0, 77, 77, 77, 77},      {200, 0, 200, 200, 200, 200}, {120, 255, 255, 0, 255, 0},
                        {240, 255, 255, 0, 0, 255}};
  for (const Case& c : cases) {
    int r, g, b;
    HSBToRGB(c.h, c.s, c.v, r, g, b);
    EXPECT_EQ(r, c.r) << c.h << "," << c.s << "," << c.v;
    EXPECT_EQ(g, c.g) << c.h << "," << c.s << "," << c.v;
    EXPECT_EQ(b, c.b) << c.h << "," << c.s << "," << c.v;
  }
}

TEST(ColorModel, WheelGeometry) {
  EXPECT_EQ(PointDistance(3, 4, 0, 0), 5);
  EXPECT_EQ(PointDistance(10, 10, 10, 10), 0);
  EXPECT_EQ(PointAngle(50, 50, 50, 50), 0.0);
  // The dialog turns the angle into a hue with 1 / 3.1415927410125732.
  auto hue = [](int x, int y) {
    // The divisor is slightly above pi and the cast cuts toward zero, so a right angle gives 89,
    // not 90. Below the centre the angle is negative: straight down is -89, and adding 360 makes
    // it 271.
    int h = static_cast<int>(PointAngle(x, y, 100, 100) * 0.31830987732601135 * 180.0);
    return h < 0 ? h + 360 : h;
  };
  EXPECT_EQ(hue(150, 100), 0);
  EXPECT_EQ(hue(100, 50), 89);
  EXPECT_EQ(hue(50, 100), 179);
  EXPECT_EQ(hue(100, 150), 271);
  EXPECT_EQ(hue(150, 50), 44);
  EXPECT_EQ(PolarToPoint(0, 255, 100, 100), CPoint(200, 100));
  // Screen y grows downward, so hue 90 lies above the centre.
  EXPECT_EQ(PolarToPoint(90, 255, 100, 100), CPoint(100, 1));
  EXPECT_EQ(PolarToPoint(180, 0, 100, 100), CPoint(100, 100));
}

TEST(Dib, RowsStrideAndDrawing) {
  CDib dib;
  ASSERT_TRUE(dib.Create(20, 4, 8));
  EXPECT_EQ(dib.m_nStride, 20);
  ASSERT_TRUE(dib.Create(21, 4, 8));
  EXPECT_EQ(dib.m_nStride, 24);
  // Packed depths count whole bytes: 33 pixels at 1 bit need 5 bytes, padded to 8.
  ASSERT_TRUE(dib.Create(33, 2, 1));
  EXPECT_EQ(dib.m_nStride, 8);
  // A refused size also drops the image held before.
  EXPECT_FALSE(dib.Create(0, 3, 8));
  EXPECT_TRUE(dib.IsEmpty());
  ASSERT_TRUE(dib.Create(2, 3, 8));
  // GetRow counts from the top; the block stores bottom-up.
  EXPECT_EQ(dib.GetRow(0), dib.m_pBits + 2 * 4);
  EXPECT_EQ(dib.GetRow(2), dib.m_pBits);
  EXPECT_EQ(dib.GetRow(3), nullptr);
  BYTE rgb[256 * 3] = {};
  // Three bytes an entry, red first: entry 1 starts at byte 3, and byte 8 is the third of entry 2.
  rgb[3] = 255;  // entry 1 red
  rgb[8] = 255;  // entry 2 blue
  dib.SetPaletteRGB(rgb);
  EXPECT_EQ(dib.m_pPalette[1].rgbRed, 255);
  EXPECT_EQ(dib.m_pPalette[2].rgbBlue, 255);
  dib.GetRow(0)[0] = 1;
  dib.GetRow(1)[0] = 2;
  dib.GetRow(2)[0] = 1;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 4, 4);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 0));
  // Source y = height - given height - offset: offset 0 shows the top two
  // rows, offset 1 the two below the first.
  dib.Draw(&dc, 0, 0, 1, 2, 0, 0);
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(0, 1), RGB(0, 0, 255));
  // Source y is 3 - 2 - 1 = 0, the bottom two rows: blue over red.
  dib.Draw(&dc, 1, 0, 1, 2, 0, 1);
  EXPECT_EQ(dc.GetPixel(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(1, 1), RGB(255, 0, 0));
  // bmp is destroyed before dc, so it has to be deselected first.
  dc.SelectObject(old);
}

TEST(Dib, PackedInputIsCheckedBeforeItIsCopied) {
  // biSizeImage is 0, so the size of the rows must follow from the other fields: 3 pixels at 1 bit
  // pad to 4 bytes, times 2 rows.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD pal[2];
    BYTE rows[2][4];
  } packed{{sizeof(BITMAPINFOHEADER), 3, 2, 1, 1, BI_RGB, 0, 0, 0, 2, 0}, {{0, 0, 0, 0}, {255, 255, 255, 0}},
           {{0xA0, 0, 0, 0}, {0x40, 0, 0, 0}}};
  CDib good(&packed, sizeof(packed));
  ASSERT_FALSE(good.IsEmpty());
  EXPECT_EQ(good.m_nBitCount, 1);
  // A positive height means bottom-up rows, so the second stored row is the top one.
  EXPECT_EQ(good.GetRow(0)[0], 0x40);
  EXPECT_EQ(good.m_pPalette[1].rgbRed, 255);
  CDib shortData(&packed, sizeof(packed) - 1);
  EXPECT_TRUE(shortData.IsEmpty());
  // This height would need 4 MiB of rows, where the block holds 8 bytes.
  packed.h.biHeight = 1 << 20;
  CDib lying(&packed, sizeof(packed));
  EXPECT_TRUE(lying.IsEmpty());
  // Each changed field is put back before the next case, so that a refusal has a single cause.
  packed.h.biHeight = 2;
  packed.h.biCompression = BI_RLE8;
  CDib compressed(&packed, sizeof(packed));
  EXPECT_TRUE(compressed.IsEmpty());
  packed.h.biCompression = BI_RGB;
  packed.h.biBitCount = 32;
  CDib deep(&packed, sizeof(packed));
  EXPECT_TRUE(deep.IsEmpty());
}
