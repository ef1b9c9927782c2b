// WMF and EMF pictures written by libuemf's writer (make-metafiles.c),
// played through our device context.
#include <gtest/gtest.h>

#include <random>

#include "ImageTestUtil.h"
#include "platform/gdi/QtBridge.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

// The parameter is the name of a metafile fixture. Tests written with TEST_F share only the
// set-up; they have no parameter and must not call GetParam.
class MetafilePlay : public ::testing::TestWithParam<const char*> {
 protected:
  // Playing a metafile draws through a device context, so the GUI application has to exist before
  // the first decode.
  void SetUp() override { gdi::EnsureGuiApplication(); }
};

void Expect(const CxImage& img, long x, long y, Rgb want, int tolerance) {
  Rgb got = PixelAt(img, x, y);
  EXPECT_NEAR(got.r, want.r, tolerance) << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tolerance) << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tolerance) << x << "," << y;
}

TEST_P(MetafilePlay, DrawsTheShapesTextAndPicture) {
  // One type constant stands for both WMF and EMF, which is why the .emf file is loaded with it
  // too and reports it below. The second round leaves the format to be found from the bytes.
  for (DWORD type : {CXIMAGE_FORMAT_WMF, CXIMAGE_FORMAT_UNKNOWN}) {
    CxImage img;
    ASSERT_TRUE(img.Load(Fixture(GetParam()).c_str(), type)) << img.GetLastError();
    EXPECT_EQ(img.GetType(), CXIMAGE_FORMAT_WMF);
    EXPECT_EQ(img.GetWidth(), 200u);
    EXPECT_EQ(img.GetHeight(), 150u);
    EXPECT_EQ(img.GetBpp(), 24);
    Expect(img, 5, 5, {255, 255, 255}, 0);        // background
    Expect(img, 60, 50, {255, 0, 0}, 0);          // rectangle
    Expect(img, 20, 50, {0, 0, 0}, 0);            // its frame
    Expect(img, 150, 70, {0, 0, 255}, 0);         // ellipse
    Expect(img, 112, 32, {255, 255, 255}, 0);     // outside the ellipse, inside its box
    Expect(img, 50, 115, {0, 255, 0}, 0);         // triangle
    Expect(img, 100, 145, {0, 0, 0}, 0);          // thick line
    // The four colours differ from each other by 255 in at least one channel, so a tolerance of 40
    // cannot confuse them.
    Expect(img, 160, 10, {255, 255, 0}, 40);      // picture: yellow, magenta
    Expect(img, 180, 10, {255, 0, 255}, 40);
    Expect(img, 160, 20, {0, 255, 255}, 40);      // over cyan, black
    Expect(img, 180, 20, {0, 0, 0}, 40);
    // Counts the dark pixels in a box of 85 x 25 where the text stands. A minimum count, and not
    // exact pixels, keeps the test independent of the font that is used.
    int dark = 0;
    for (long y = 115; y < 140; ++y)
      for (long x = 115; x < 200; ++x) dark += PixelAt(img, x, y).r < 128;
    EXPECT_GT(dark, 30) << "text";
  }
}

// Cutting off the eight characters of "drawing." leaves "emf" and "wmf" as test names, since
// GoogleTest does not allow a dot in them. A file added here needs a prefix of the same length and
// an ending of its own.
INSTANTIATE_TEST_SUITE_P(Files, MetafilePlay, ::testing::Values("drawing.emf", "drawing.wmf"),
                         [](const auto& info) { return std::string(info.param).substr(8); });

TEST_F(MetafilePlay, MappingWorldTransformAndPaths) {
  // Ten times the size through MM_ANISOTROPIC, filled paths, beziers and a
  // world transform: the same pixels as drawing.emf.
  CxImage img(Fixture("mapped.emf").c_str(), CXIMAGE_FORMAT_WMF);
  ASSERT_TRUE(img.IsValid()) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 200u);
  Expect(img, 5, 5, {255, 255, 255}, 0);
  Expect(img, 60, 50, {255, 0, 0}, 0);
  // One column in from the frame that drawing.emf has at x = 20, so an edge displaced by the
  // scaling would show here.
  Expect(img, 21, 21, {255, 0, 0}, 0);
  Expect(img, 150, 70, {0, 0, 255}, 0);
  Expect(img, 112, 32, {255, 255, 255}, 0);
  Expect(img, 50, 115, {0, 255, 0}, 0);
  Expect(img, 25, 130, {255, 255, 255}, 0);  // beside the triangle's tip
}

TEST_F(MetafilePlay, WmfWithoutPlaceableHeaderTakesItsWindow) {
  std::vector<BYTE> bytes = ReadFixture("drawing.wmf");
  // The placeable header takes the first 22 bytes; the standard WMF header follows it.
  std::vector<BYTE> plain(bytes.begin() + 22, bytes.end());
  // Its size in words, here without the placeable header.
  const DWORD words = static_cast<DWORD>(plain.size() / 2);
  // The file size sits at byte 6 of the standard header, counted in 16-bit words and stored lowest
  // byte first: 1000 bytes are 500 words, written F4 01 00 00.
  plain[6] = static_cast<BYTE>(words), plain[7] = static_cast<BYTE>(words >> 8);
  plain[8] = static_cast<BYTE>(words >> 16), plain[9] = static_cast<BYTE>(words >> 24);
  CxImage img;
  ASSERT_TRUE(img.Decode(plain.data(), static_cast<DWORD>(plain.size()), CXIMAGE_FORMAT_UNKNOWN)) << img.GetLastError();
  EXPECT_EQ(img.GetType(), CXIMAGE_FORMAT_WMF);
  // With the placeable header gone its bounding box is gone too, so the size has to come from the
  // window set by the records, and must come out the same.
  EXPECT_EQ(img.GetWidth(), 200u);
  EXPECT_EQ(img.GetHeight(), 150u);
  Expect(img, 60, 50, {255, 0, 0}, 0);
  Expect(img, 150, 70, {0, 0, 255}, 0);
}

TEST_F(MetafilePlay, BadCopiesFailOrPlayWithinLimits) {
  std::mt19937 rng(4242);
  for (const char* name : {"drawing.emf", "drawing.wmf", "mapped.emf"}) {
    std::vector<BYTE> bytes = ReadFixture(name);
    // Tries every seventh length from 0 up to just below the full size. All of them must fail,
    // even a copy that lacks only its last few bytes.
    for (size_t n = 0; n < bytes.size(); n += 7) {
      CxImage img;
      bool ok = img.Decode(bytes.data(), static_cast<DWORD>(n), CXIMAGE_FORMAT_WMF);
      EXPECT_FALSE(ok) << name << " cut to " << n;
      EXPECT_STRNE(img.GetLastError(), "");
    }
    for (int round = 0; round < 150; ++round) {
      std::vector<BYTE> bad = bytes;
      // Replaces one to six bytes by random values, the number following from the round.
      for (int i = 0; i < 1 + round % 6; ++i) bad[rng() % bad.size()] = static_cast<BYTE>(rng());
      CxImage img;
      if (img.Decode(bad.data(), static_cast<DWORD>(bad.size()), CXIMAGE_FORMAT_WMF)) {
        // A damaged copy may still play, but a changed frame or window must not make a picture
        // with a side over 4096.
        EXPECT_LE(img.GetWidth(), 4096u);
        EXPECT_LE(img.GetHeight(), 4096u);
      } else {
        EXPECT_STRNE(img.GetLastError(), "");
      }
    }
  }
}

TEST_F(MetafilePlay, HugeFrameIsPlayedSmaller) {
  std::vector<BYTE> bytes = ReadFixture("drawing.emf");
  // rclFrame (hundredths of a millimetre) at bytes 24..39: 1000 inches wide.
  auto put = [&](size_t at, int32_t v) {
    // Writes into the captured vector itself, so later calls build on the earlier ones.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  // The right edge: 1000 inches are 2540000 hundredths of a millimetre. The bottom edge, 3969, is
  // about 150 pixels at 96 dots per inch.
  put(32, 2540000);
  put(36, 3969);
  CxImage img;
  ASSERT_TRUE(img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_WMF)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 4096u);
  // At 96 dots per inch the width would be 96000 pixels. Bringing it down to 4096 shrinks 150 rows
  // to about 6, and the height must never round down to nothing.
  EXPECT_GE(img.GetHeight(), 1u);
  put(32, 0);  // no width
  EXPECT_FALSE(img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_WMF));
}

TEST(MetafileEncode, MetafilesAreStoredAsPng) {
  // This test does not use the fixture class, so it has to set up the GUI application itself.
  gdi::EnsureGuiApplication();
  CxImage img(Fixture("drawing.wmf").c_str(), CXIMAGE_FORMAT_WMF);
  ASSERT_TRUE(img.IsValid());
  std::vector<BYTE> png;
  // What gets written is the picture that was played, not the drawing records, so the PNG read
  // back below has the same 200 columns and the same red rectangle.
  ASSERT_TRUE(img.Encode(png, CXIMAGE_FORMAT_PNG));
  CxImage back(png.data(), static_cast<DWORD>(png.size()), CXIMAGE_FORMAT_PNG);
  EXPECT_EQ(back.GetWidth(), 200u);
  Expect(back, 60, 50, {255, 0, 0}, 0);
}

}  // namespace
