// Resampling against the pixels the kit made before bilinear enlarging got
// its 16-bit path and shrinking its rows-first sums: every channel within 1
// of them (shrinking exact), and a part of a result exactly the pixels of
// the whole result there.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "ImageTestUtil.h"

namespace {

// Sharp edges, ramps and noise, so that every weight shows. The reference
// pictures in image/resample were made from it by the kit's general
// resampling loop (bilinear or area averages, repeated edges), as PNG.
void Pattern(CxImage& img, long w, long h) {
  img.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  unsigned seed = static_cast<unsigned>(w * 131 + h);
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = static_cast<int>((seed >> 16) & 0xFF);
      img.SetPixelColor(x, y, RGB((x * 255) / (w > 1 ? w - 1 : 1), ((x / 3 + y / 2) % 2) ? 250 : 5, noise));
    }
}

struct Difference {
  int largest = 0;
  long count = 0;
};

Difference Compare(const CxImage& a, const CxImage& b) {
  Difference d;
  for (DWORD row = 0; row < a.GetHeight(); ++row) {
    const BYTE* p = a.GetBits(row);
    const BYTE* q = b.GetBits(row);
    for (DWORD i = 0; i < 3 * a.GetWidth(); ++i) {
      const int e = std::abs(p[i] - q[i]);
      d.largest = std::max(d.largest, e);
      d.count += e != 0;
    }
  }
  return d;
}

// The pattern resampled bilinearly now against the picture the kit made of
// it before (the fixture named by kind and sizes); a failure counts as every
// channel off.
Difference AgainstEarlier(const char* kind, long sw, long sh, long dw, long dh) {
  char name[96];
  std::snprintf(name, sizeof name, "resample/%s-%ldx%ld-%ldx%ld.png", kind, sw, sh, dw, dh);
  SCOPED_TRACE(name);
  CxImage earlier(imagetest::Fixture(name).c_str(), CXIMAGE_FORMAT_PNG);
  CxImage src, now;
  Pattern(src, sw, sh);
  const bool made = src.Resample(dw, dh, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &now);
  if (!earlier.IsValid() || !made || now.GetWidth() != static_cast<DWORD>(dw) ||
      now.GetHeight() != static_cast<DWORD>(dh)) {
    ADD_FAILURE() << "no earlier picture, or no resampled one of its size";
    return Difference{255, 3 * dw * dh};
  }
  return Compare(now, earlier);
}

}  // namespace

TEST(Resample, BilinearStaysWithinOneOfTheEarlierPixels) {
  struct Case {
    long sw, sh, dw, dh;
  };
  // Enlarging both ways, by exactly 2, from one pixel, one axis kept, one
  // axis shrunk (the general loop), extreme stretches, nearly 1:1.
  const Case cases[] = {{37, 23, 101, 67}, {50, 40, 100, 80}, {1, 1, 5, 3},  {64, 48, 64, 97},
                        {30, 30, 200, 31}, {40, 60, 90, 20},  {2, 2, 700, 3}, {150, 100, 151, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    const Difference d = AgainstEarlier("bilinear", c.sw, c.sh, c.dw, c.dh);
    EXPECT_LE(d.largest, 1);
    // Rounding differs only now and then.
    EXPECT_LE(d.count, 3 * c.dw * c.dh / 50);
  }
}

TEST(Resample, ShrinkingKeepsTheEarlierPixels) {
  // Area averages summed rows first are the same integers: exact, except
  // where two taps each way take the 16-bit path (halving), within 1.
  struct Case {
    long sw, sh, dw, dh;
    int largest;
  };
  const Case cases[] = {{400, 300, 31, 19, 0}, {97, 61, 13, 60, 0}, {64, 64, 7, 5, 0}, {1000, 3, 9, 1, 0},
                        {300, 200, 150, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    EXPECT_LE(AgainstEarlier("area", c.sw, c.sh, c.dw, c.dh).largest, c.largest);
  }
}

TEST(Resample, APartIsThatPartOfTheWholeResult) {
  struct Case {
    long sw, sh, dw, dh;
    int mode;
    RECT part;
  };
  const Case cases[] = {
      {37, 23, 101, 67, CxImage::IM_BILINEAR, {0, 0, 101, 67}},   // all of it
      {37, 23, 101, 67, CxImage::IM_BILINEAR, {13, 40, 58, 41}},  // one row
      {37, 23, 101, 67, CxImage::IM_BILINEAR, {100, 0, 101, 67}}, // the last column
      {90, 70, 31, 19, CxImage::IM_BILINEAR, {5, 3, 30, 18}},     // shrinking: area averages
      {37, 23, 101, 67, CxImage::IM_BICUBIC, {20, 10, 90, 60}},
      {37, 23, 101, 67, CxImage::IM_NEAREST, {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " mode " << c.mode
                                    << " part " << c.part.left << "," << c.part.top);
    CxImage src, whole, part;
    Pattern(src, c.sw, c.sh);
    ASSERT_TRUE(src.Resample(c.dw, c.dh, c.mode, CxImage::OM_REPEAT, &whole));
    ASSERT_TRUE(src.ResamplePart(c.dw, c.dh, c.part, c.mode, part));
    ASSERT_EQ(part.GetWidth(), static_cast<DWORD>(c.part.right - c.part.left));
    ASSERT_EQ(part.GetHeight(), static_cast<DWORD>(c.part.bottom - c.part.top));
    int wrong = 0;
    for (long y = c.part.top; y < c.part.bottom; ++y)
      for (long x = c.part.left; x < c.part.right; ++x) {
        const RGBQUAD a = whole.GetPixelColor(x, y, false), b = part.GetPixelColor(x - c.part.left, y - c.part.top, false);
        wrong += a.rgbRed != b.rgbRed || a.rgbGreen != b.rgbGreen || a.rgbBlue != b.rgbBlue;
      }
    EXPECT_EQ(wrong, 0);
  }
  // Made into a band that held another picture of its size (with alpha
  // and a transparent colour): the same pixels, and nothing of the old.
  {
    CxImage src, fresh, reused;
    Pattern(src, 37, 23);
    const RECT band{0, 8, 101, 24};
    ASSERT_TRUE(src.ResamplePart(101, 67, band, CxImage::IM_BILINEAR, fresh));
    Pattern(reused, 101, 16);
    reused.AlphaCreate();
    reused.SetTransIndex(0);
    reused.SetTransColor(RGBQUAD{1, 2, 3, 0});
    ASSERT_TRUE(src.ResamplePart(101, 67, band, CxImage::IM_BILINEAR, reused));
    EXPECT_FALSE(reused.AlphaIsValid());
    EXPECT_FALSE(reused.IsTransparent());
    EXPECT_EQ(Compare(fresh, reused).count, 0);
  }
  CxImage src, out;
  Pattern(src, 10, 10);
  for (RECT bad : {RECT{0, 0, 0, 5}, RECT{-1, 0, 5, 5}, RECT{0, 0, 21, 5}, RECT{3, 3, 2, 4}})
    EXPECT_FALSE(src.ResamplePart(20, 20, bad, CxImage::IM_BILINEAR, out));
}
