/*
 * Pins down the hue, saturation and lightness adjustment from its lookup tables through the
 * conversions, single pixels, palettes and rows up to whole pictures. The expected values include
 * the truncation of each step, so a conversion that rounds differently fails here. A 24-bit pixel
 * goes into the conversion with its stored blue byte in the place of red, while a palette entry
 * goes in by its true colours, and the same hue change therefore turns the two in opposite
 * directions. The picture tests at the end expect the same results as the pixel and palette tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "design/ColorAdjust.h"

namespace {

const CColorTables& T() { return ColorTables(); }


TEST(ColorTables, Values) {
  EXPECT_EQ(T().m_lightTable[0], 0);
  EXPECT_EQ(T().m_lightTable[510], 100);
  // The index reaches 510, twice 255, and gives a percentage: 128 + 128 = 256 is 50, which is the
  // lightness of grey 128 in the conversion test below.
  EXPECT_EQ(T().m_lightTable[256], 50);
  // Entry 7 is 60 degrees divided by 7; entry 0 is set to 0, as there is nothing to divide by.
  EXPECT_FLOAT_EQ(T().m_hueStepTable[0], 0.0f);
  EXPECT_FLOAT_EQ(T().m_hueStepTable[7], 60.0f / 7);
  // The checked weights follow half the base-10 logarithm of the saturation: 0.5 at 10 and 1 at
  // 100. Saturation 0 has no logarithm and shares the weight of 2.
  EXPECT_NEAR(T().m_satWeightTable[0], 0.1505, 1e-4);
  EXPECT_NEAR(T().m_satWeightTable[2], 0.1505, 1e-4);
  EXPECT_FLOAT_EQ(T().m_satWeightTable[10], 0.5f);
  EXPECT_FLOAT_EQ(T().m_satWeightTable[100], 1.0f);
  // The second index is the change plus 100. From saturation 0 a change of +100 gives 100 x 0.1505
  // = 15, from 10 it gives 10 + 100 x 0.5 = 60, and from 100 the sum is limited to 100.
  EXPECT_EQ(T().m_satTable[0][200], 15);
  EXPECT_EQ(T().m_satTable[10][200], 60);
  EXPECT_EQ(T().m_satTable[100][200], 100);
  EXPECT_EQ(T().m_satTable[10][90], 5);  // 10 - 10 * 0.5
  EXPECT_EQ(T().m_satTable[10][0], 0);   // 10 - 100 * 0.5 is limited to 0
  EXPECT_EQ(T().m_satTable[50][0], 0);
  EXPECT_EQ(T().m_lightOffsetTable[0], -255);
  EXPECT_EQ(T().m_lightOffsetTable[200], 255);
  EXPECT_EQ(T().m_lightOffsetTable[99], -2);
  EXPECT_EQ(T().m_lightOffsetTable[101], 2);
  // An even 2.55 per step would give 252 here. The table has 237 and then jumps to 255 at the end,
  // so a straight formula cannot replace it.
  EXPECT_EQ(T().m_lightOffsetTable[199], 237);
}

TEST(ColorConversion, RgbToHslTable) {
  // Results are cut, not rounded: (255, 0, 128) lies at about 329.9 degrees and gives 329. For
  // (200, 100, 50) the hue is 60 x 50 / 150 = 20, the saturation 150 / 250 = 60 percent and the
  // lightness 250 / 5.1 = 49.
  struct Case {
    int r, g, b, h, s, l;
  } cases[] = {
      {255, 0, 0, 0, 100, 50},   {0, 255, 0, 120, 100, 50}, {0, 0, 255, 240, 100, 50},
      {255, 0, 128, 329, 100, 50}, {128, 128, 128, 0, 0, 50}, {255, 255, 255, 0, 0, 100},
      {0, 0, 0, 0, 0, 0},        {200, 100, 50, 20, 60, 49},
  };
  for (const Case& c : cases) {
    int h, s, l;
    RgbToHsl(c.r, c.g, c.b, &h, &s, &l, T());
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(ColorConversion, HslToRgbKeepsTheEarlierRounding) {
  // Halves are cut as well: hue 30 puts green at 127.5, which gives 127. With saturation 15 and
  // lightness 50 the channels are 0.575 and 0.425 of 255, so 146 and 108.
  struct Case {
    int h, s, l, r, g, b;
  } cases[] = {
      {0, 0, 100, 254, 254, 254},  // s = 0 truncates l * 2.55 in single precision
      {0, 0, 50, 127, 127, 127},   {0, 100, 50, 255, 0, 0},   {120, 100, 50, 0, 255, 0},
      {240, 100, 50, 0, 0, 255},   {30, 100, 50, 255, 127, 0}, {270, 100, 50, 127, 0, 255},
      {0, 15, 50, 146, 108, 108},  {330, 100, 50, 255, 0, 127},
  };
  for (const Case& c : cases) {
    int r, g, b;
    HslToRgb(c.h, c.s, c.l, &r, &g, &b);
    EXPECT_EQ(r, c.r) << c.h << "/" << c.s << "/" << c.l;
    EXPECT_EQ(g, c.g) << c.h << "/" << c.s << "/" << c.l;
    EXPECT_EQ(b, c.b) << c.h << "/" << c.s << "/" << c.l;
  }
}

TEST(ColorAdjust, TrueColourPixels) {
  struct Case {
    // The bytes are in stored order, blue, green, red, for input and output alike.
    BYTE in[3];
    int hue, sat, light;
    BYTE out[3];
  } cases[] = {
      // Grey with saturation +100: saturation 15 at hue 0 with the stored blue
      // byte standing for red, so a blue tint.
      {{128, 128, 128}, 0, 100, 0, {146, 108, 108}},
      // White through the conversion by a hue change alone.
      {{255, 255, 255}, 30, 0, 0, {254, 254, 254}},
      // Stored red (0, 0, 255) turns the other way round the circle.
      {{0, 0, 255}, 30, 0, 0, {127, 0, 255}},
      // Lightness alone is a channel offset.
      {{10, 100, 250}, 0, 0, 100, {255, 255, 255}},
      {{10, 100, 250}, 0, 0, -1, {8, 98, 248}},
      {{10, 100, 250}, 0, 0, -100, {0, 0, 0}},
      {{10, 100, 250}, 0, 0, 0, {10, 100, 250}},
      // Out of range: hue modulo 360, the rest limited to -100..100.
      {{0, 0, 255}, 390, 0, 0, {127, 0, 255}},
      {{0, 0, 255}, -330, 0, 0, {127, 0, 255}},
      {{0, 0, 255}, -1050, 0, 0, {127, 0, 255}},  // -1050 = 30 modulo 360
      {{128, 128, 128}, 0, 5000, 0, {146, 108, 108}},
      {{10, 100, 250}, 0, 0, 250, {255, 255, 255}},
      {{10, 100, 250}, 0, 0, -32000, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    BYTE out[3];
    // Lightness -1 reads offset -2 from the table, which turns 10, 100, 250 into 8, 98, 248. At
    // +100 and -100 the offset of 255 drives each channel to its limit.
    AdjustPixel24(c.in, out, c.hue, c.sat, c.light, T());
    EXPECT_EQ(out[0], c.out[0]) << c.hue << "/" << c.sat << "/" << c.light;
    EXPECT_EQ(out[1], c.out[1]) << c.hue << "/" << c.sat << "/" << c.light;
    EXPECT_EQ(out[2], c.out[2]) << c.hue << "/" << c.sat << "/" << c.light;
  }
}

TEST(ColorAdjust, PaletteEntriesInTrueOrder) {
  // The 7 in the reserved byte shows that this byte is carried over and not cleared.
  RGBQUAD pal[3] = {{0, 0, 255, 7}, {255, 255, 255, 0}, {10, 100, 250, 0}};  // blue, green, red, reserved
  RGBQUAD out[3];
  AdjustPalette(pal, out, 3, 30, 0, 0, T());
  // Red (255, 0, 0) turns to orange, the opposite way to the 24-bit path.
  EXPECT_EQ(out[0].rgbRed, 255);
  EXPECT_EQ(out[0].rgbGreen, 127);
  EXPECT_EQ(out[0].rgbBlue, 0);
  EXPECT_EQ(out[0].rgbReserved, 7);
  EXPECT_EQ(out[1].rgbRed, 254);
  // Palette entries always pass through the conversion, even with no hue or
  // saturation change.
  AdjustPalette(pal, out, 3, 0, 0, 0, T());
  // White has saturation 0 and lightness 100, and the way back cuts 100 x 2.55 to 254. A 24-bit
  // pixel with no change at all keeps its value.
  EXPECT_EQ(out[1].rgbRed, 254);
  EXPECT_EQ(out[1].rgbBlue, 254);
}

TEST(ColorAdjust, RowsTouchOnlyTheBoxAndNeverTheFiller) {
  // 3 x 3 pixels, rows of 12 bytes (9 used, 3 filler).
  const int stride = 12;
  // The two fill values differ, so a byte copied from the source outside the box would be noticed
  // in the target.
  std::vector<BYTE> src(stride * 3, 0x55), dst(stride * 3, 0xAA);
  // The box runs from column 1 and row 1 up to, but not including, column 3 and row 3. Three bytes
  // per pixel make that bytes 3 to 8 of rows 1 and 2.
  AdjustRows24(src.data(), dst.data(), stride, 1, 1, 3, 3, 0, 0, 100, T());
  for (int row = 0; row < 3; ++row)
    for (int i = 0; i < stride; ++i) {
      const bool inside = row >= 1 && i >= 3 && i < 9;
      EXPECT_EQ(dst[row * stride + i], inside ? 255 : 0xAA) << row << "," << i;
    }
  // In place.
  AdjustRows24(src.data(), src.data(), stride, 0, 0, 3, 3, 0, 0, -100, T());
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(src[row * stride + i], 0);
    // The filler keeps 0x55 even when the box spans the full width.
    for (int i = 9; i < 12; ++i) EXPECT_EQ(src[row * stride + i], 0x55);
  }
}

}  // namespace

#include "design/ImageAdjust.h"
#include "platform/image/xImage.h"

namespace {

TEST(ImageAdjust, TrueColourPictureAndSelection) {
  CxImage image;
  ASSERT_NE(image.Create(5, 3, 24), nullptr);
  for (long y = 0; y < 3; ++y)
    for (long x = 0; x < 5; ++x) image.SetPixelColor(x, y, RGB(128, 128, 128));
  CxImage copy(image);
  // The target is a copy of the source because it must already have the same size; the call does
  // not create one.
  ASSERT_TRUE(AdjustHSLInto(image, 0, 0, 100, ColorTables(), copy));
  EXPECT_EQ(copy.GetPixelColor(4, 2).rgbRed, 255);
  EXPECT_EQ(image.GetPixelColor(4, 2).rgbRed, 128) << "the source stays";

  // Only the selection box (x 1..2, y from the top 0..1) changes.
  image.SelectionAddRect(RECT{1, 0, 3, 2});
  // The right and bottom edges of the selection are exclusive, so 1 to 3 means columns 1 and 2.
  ASSERT_TRUE(AdjustHSL(image, 0, 100, 0, ColorTables()));
  for (long y = 0; y < 3; ++y)
    for (long x = 0; x < 5; ++x) {
      const RGBQUAD c = image.GetPixelColor(x, y, false);
      const bool inside = x >= 1 && x < 3 && y < 2;
      // Saturated grey takes the blue tint of the earlier release.
      EXPECT_EQ(c.rgbBlue, inside ? 146 : 128) << x << "," << y;
      EXPECT_EQ(c.rgbRed, inside ? 108 : 128) << x << "," << y;
    }

  CxImage other;
  other.Create(4, 3, 24);
  EXPECT_FALSE(AdjustHSLInto(image, 10, 0, 0, ColorTables(), other)) << "sizes differ";
  // A picture without pixels is refused with FALSE.
  CxImage empty;
  EXPECT_FALSE(AdjustHSL(empty, 10, 0, 0, ColorTables()));
}

TEST(ImageAdjust, PalettePicture) {
  CxImage image;
  ASSERT_NE(image.Create(2, 2, 8), nullptr);
  image.SetPaletteColor(0, 255, 0, 0);
  image.SetPixelIndex(0, 0, 0);
  // Only the palette is recoloured. Red turns to orange, 255, 127, 0, as in the palette test, not
  // to the rose a 24-bit red would take.
  ASSERT_TRUE(AdjustHSL(image, 30, 0, 0, ColorTables()));
  BYTE r, g, b;
  image.GetPaletteColor(0, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 127);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 0) << "pixels keep their index";
}

}  // namespace

namespace {

TEST(ImageAdjust, TheImageClassOperationsTakeTheTableBlock) {
  CxImage image;
  image.Create(2, 2, 24);
  image.SetPixelColor(0, 0, RGB(128, 128, 128));
  // The class methods take the tables as the plain block that Data() gives, not as the table
  // object.
  ASSERT_TRUE(image.AdjustHSL(0, 0, 100, ColorTables().Data()));
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 255);
  CxImage copy(image);
  // A missing target is reported as FALSE.
  EXPECT_FALSE(image.AdjustHSLInto(10, 0, 0, ColorTables().Data(), nullptr));
  int r = 255, g = 0, b = 0, h, s, l;
  image.RgbToHsl(&r, &g, &b, &h, &s, &l, ColorTables().Data());
  EXPECT_EQ(h, 0);
  EXPECT_EQ(s, 100);
  // Only the hue is replaced; saturation 100 and lightness 50 are still those from the call above,
  // so green becomes 127 once more.
  h = 30;
  image.HslToRgb(&h, &s, &l, &r, &g, &b);
  EXPECT_EQ(g, 127);
}

}  // namespace
