// Pixels encoded where they are, rows top-down with a stride of their own,
// read back by the kit's decoders in every format the export writes, into
// memory or handed to a sink as they are made.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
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

namespace {

// A picture large enough for the PNG encoder's strips, photo-like rows.
std::vector<BYTE> StripRows(DWORD w, DWORD h, size_t stride) {
  std::vector<BYTE> bits(stride * h);
  for (DWORD y = 0; y < h; ++y)
    for (DWORD x = 0; x < w * 3; ++x)
      bits[y * stride + x] = static_cast<BYTE>((x * 7 / 3) ^ (y / 5) ^ ((x * y) % 3));
  return bits;
}

}  // namespace

// Handed to a sink, the file has the bytes of the one made in memory, in
// many pieces; the rows left behind are reported once each.
TEST(EncodeBgrRows, SinkGetsTheSameBytesAsTheyAreMade) {
  const DWORD w = 1201, h = 1003;
  const size_t stride = (w * 3 + 3) / 4 * 4;
  const std::vector<BYTE> bits = StripRows(w, h, stride);
  for (DWORD type : {CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_TIF, CXIMAGE_FORMAT_JPG}) {
    SCOPED_TRACE(type);
    std::vector<BYTE> whole, streamed;
    std::string error;
    ASSERT_TRUE(ximage::EncodeBgrRows(bits.data(), w, h, stride, 601, 601, type, whole, error)) << error;
    size_t pieces = 0;
    std::mutex lock;
    std::vector<int> seen(h, 0);
    const ximage::RowsDone done = [&](DWORD first, DWORD end) {
      std::lock_guard<std::mutex> g(lock);
      for (DWORD y = first; y < end && y < h; ++y) seen[y]++;
    };
    ASSERT_TRUE(ximage::EncodeBgrRows(
        bits.data(), w, h, stride, 601, 601, type,
        [&](const BYTE* data, size_t n) {
          streamed.insert(streamed.end(), data, data + n);
          ++pieces;
        },
        error, done));
    EXPECT_TRUE(streamed == whole);
    if (type == CXIMAGE_FORMAT_PNG) {
      EXPECT_GT(pieces, 10u) << "written chunk by chunk";
      EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(h)) << "every row reported once";
    }
  }
}

// A sink that fails (a full disc) stops the encoding: its exception comes
// out once the strips' threads are done, and a later encoding works.
TEST(EncodeBgrRows, FailingSinkStopsTheEncoding) {
  const DWORD w = 1500, h = 1400;
  const size_t stride = w * 3;
  const std::vector<BYTE> bits = StripRows(w, h, stride);
  struct Full {};
  for (size_t limit : {size_t{0}, size_t{40}, size_t{300000}}) {
    SCOPED_TRACE(limit);
    size_t written = 0;
    std::string error;
    EXPECT_THROW(ximage::EncodeBgrRows(
                     bits.data(), w, h, stride, 96, 96, CXIMAGE_FORMAT_PNG,
                     [&](const BYTE*, size_t n) {
                       if (written + n > limit) throw Full{};
                       written += n;
                     },
                     error),
                 Full);
  }
  std::vector<BYTE> out;
  std::string error;
  EXPECT_TRUE(ximage::EncodeBgrRows(bits.data(), w, h, stride, 96, 96, CXIMAGE_FORMAT_PNG, out, error));
  CxImage back;
  ASSERT_TRUE(back.Decode(out.data(), static_cast<DWORD>(out.size()), CXIMAGE_FORMAT_PNG));
  EXPECT_EQ(back.GetWidth(), w);
}
