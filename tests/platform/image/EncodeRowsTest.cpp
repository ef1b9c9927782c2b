// Pixels encoded where they are, rows top-down with a stride of their own,
// read back by the kit's decoders in every format the export writes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/image/xImage.h"

TEST(EncodeBgrRows, EveryExportFormatReadsBack) {
  const DWORD w = 37, h = 23;
  const size_t stride = 37 * 3 + 9;  // wider than the padded row
  std::vector<BYTE> bits(stride * h, 0xEE);
  auto colour = [](DWORD x, DWORD y) { return RGBQUAD{static_cast<BYTE>(x * 6), static_cast<BYTE>(y * 10), 200, 0}; };
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w; ++x) {
      const RGBQUAD c = colour(x, y);
      BYTE* p = bits.data() + y * stride + 3 * x;
      p[0] = c.rgbBlue, p[1] = c.rgbGreen, p[2] = c.rgbRed;
    }
  for (DWORD type : {CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_TIF, CXIMAGE_FORMAT_JPG}) {
    std::vector<BYTE> out;
    std::string error;
    ASSERT_TRUE(ximage::EncodeBgrRows(bits.data(), w, h, stride, 301, 301, type, out, error)) << type << error;
    CxImage back;
    ASSERT_TRUE(back.Decode(out.data(), static_cast<DWORD>(out.size()), type)) << type;
    EXPECT_EQ(back.GetWidth(), w);
    EXPECT_EQ(back.GetHeight(), h);
    const int tol = type == CXIMAGE_FORMAT_JPG ? 12 : 0;
    for (DWORD y : {0u, 11u, h - 1})
      for (DWORD x : {0u, 20u, w - 1}) {
        const RGBQUAD c = back.GetPixelColor(static_cast<long>(x), static_cast<long>(y)), e = colour(x, y);
        EXPECT_NEAR(c.rgbRed, e.rgbRed, tol) << type << " at " << x << "," << y;
        EXPECT_NEAR(c.rgbGreen, e.rgbGreen, tol);
        EXPECT_NEAR(c.rgbBlue, e.rgbBlue, tol);
      }
    if (type != CXIMAGE_FORMAT_JPG) { EXPECT_EQ(back.GetXDPI(), 301) << type; }
  }
}

TEST(EncodeBgrRows, RefusesWhatItCannotReadSafely) {
  std::vector<BYTE> bits(100 * 10, 0);
  std::vector<BYTE> out;
  std::string error;
  EXPECT_FALSE(ximage::EncodeBgrRows(bits.data(), 40, 10, 100, 96, 96, CXIMAGE_FORMAT_PNG, out, error))
      << "a stride shorter than the row";
  EXPECT_FALSE(ximage::EncodeBgrRows(nullptr, 4, 4, 12, 96, 96, CXIMAGE_FORMAT_PNG, out, error));
  EXPECT_FALSE(ximage::EncodeBgrRows(bits.data(), 4, 4, 12, 96, 96, CXIMAGE_FORMAT_GIF, out, error));
  EXPECT_TRUE(ximage::EncodeBgrRows(bits.data(), 4, 4, 12, 96, 96, CXIMAGE_FORMAT_BMP, out, error));
}
