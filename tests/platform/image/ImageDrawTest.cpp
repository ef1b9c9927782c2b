// Pictures meet device contexts: stretched and transparent drawing, taking
// a bitmap's pixels, making a bitmap of a picture.
#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

// A memory DC on a white 24-bit section of w x h.
struct Canvas {
  // The destructor body runs before the members are destroyed, so the bitmap is already out of the
  // DC when its own destructor deletes it.
  CDC dc;
  CBitmap bitmap;
  CBitmap* old = nullptr;
  Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
    gdi::EnsureGuiApplication();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height makes the section top-down, so row 0 in memory is the top row.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // CreateDIBSection hands the pixel address back here; the tests read pixels through the DC
    // instead.
    void* bits = nullptr;
    bitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits));
    dc.CreateCompatibleDC(nullptr);
    // The bitmap that was selected before is kept because the destructor has to put it back.
    old = dc.SelectObject(&bitmap);
    // Filling comes after the selection; earlier it would paint whatever bitmap the DC held
    // before.
    dc.FillSolidRect(0, 0, w, h, fill);
  }
  ~Canvas() { dc.SelectObject(old); }
  Rgb At(int x, int y) const {
    // A COLORREF keeps red in its lowest byte: RGB(10, 20, 30) is 0x001E140A, and the macros take
    // it apart again.
    COLORREF c = dc.GetPixel(x, y);
    return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  }
};

// Each channel is checked by itself, so a tolerance of 0 asks for the exact colour and a failure
// shows which channel is off.
void ExpectRgb(Rgb got, Rgb want, int tolerance, const char* where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

TEST(ImageDraw, OwnSizeLandsPixelForPixel) {
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  Canvas c(40, 30);
  EXPECT_EQ(img.Draw(c.dc, 5, 5), 1);
  for (const Spot& s : QuadSpots()) ExpectRgb(c.At(5 + s.x, 5 + s.y), s.color, 0, "spot");
  // The picture covers x 5 to 27 and y 5 to 21. These three pixels lie just outside it, at the
  // corner before it, in column 28 and in row 22, and must still be the canvas white.
  ExpectRgb(c.At(4, 4), {255, 255, 255}, 0, "before");
  ExpectRgb(c.At(5 + 23, 5), {255, 255, 255}, 0, "right of it");
  ExpectRgb(c.At(5, 5 + 17), {255, 255, 255}, 0, "below it");
}

TEST(ImageDraw, StretchesWithTheStretchMode) {
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  Canvas c(60, 40);
  // COLORONCOLOR repeats or drops whole pixels without mixing them, which is why the checks below
  // can be exact.
  c.dc.SetStretchBltMode(COLORONCOLOR);
  // 46 x 34 is twice 23 x 17, so picture pixel (x, y) fills canvas columns 2x and 2x + 1 and rows
  // 2y and 2y + 1. Canvas (1, 1) comes from (0, 0), (2, 0) from (1, 0) and (45, 33) from (22, 16).
  ASSERT_EQ(img.Draw(c.dc, 0, 0, 46, 34), 1);
  ExpectRgb(c.At(1, 1), {0, 0, 0}, 0, "corner pixel doubled");
  ExpectRgb(c.At(2, 0), {255, 0, 0}, 0, "red");
  ExpectRgb(c.At(45, 33), {128, 128, 0}, 0, "olive corner");
  // Halftone smooths the black corner into its red neighbours.
  Canvas s(60, 40);
  // This canvas never gets a stretch mode; the smoothing is asked for by the last argument.
  ASSERT_EQ(img.Draw(s.dc, CRect(0, 0, 46, 34), nullptr, true), 1);
  // Canvas (20, 20) comes from picture pixel (10, 10) in the blue quarter; the tolerance leaves
  // room for the smoothing.
  ExpectRgb(s.At(20, 20), {0, 0, 255}, 4, "inside blue");
}

TEST(ImageDraw, TransparentColourKeepsTheBackground) {
  CxImage img(Fixture("quad-palette-trans.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(img.IsTransparent());
  // The fill is a colour the picture does not contain, so a pixel left alone cannot be mistaken
  // for a drawn one.
  Canvas c(30, 20, RGB(10, 20, 30));
  ASSERT_EQ(img.Draw(c.dc, 0, 0), 1);
  ExpectRgb(c.At(15, 3), {10, 20, 30}, 0, "green is transparent");
  ExpectRgb(c.At(5, 3), {255, 0, 0}, 0, "red drawn");
  // A 24-bit picture with a transparent colour (magenta, as the program's
  // resource pictures use).
  CxImage bgr(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  bgr.SetTransIndex(0);
  // RGBQUAD lists blue first, so the 255 in third place is the red channel.
  bgr.SetTransColor(RGBQUAD{0, 0, 255, 0});  // red
  Canvas d(30, 20, RGB(1, 2, 3));
  ASSERT_EQ(bgr.Draw(d.dc, 0, 0), 1);
  ExpectRgb(d.At(5, 3), {1, 2, 3}, 0, "red is transparent");
  ExpectRgb(d.At(15, 3), {0, 255, 0}, 0, "green drawn");
}

TEST(ImageDraw, AlphaBlendsOntoTheDestination) {
  CxImage img(Fixture("quad-alpha.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(img.AlphaIsValid());
  Canvas c(30, 20, RGB(0, 0, 0));
  ASSERT_EQ(img.Draw(c.dc, 0, 0), 1);
  ExpectRgb(c.At(5, 3), {255, 0, 0}, 0, "opaque");
  // With an alpha of 128 the result is 255 * 128 / 255 = 128 over black; the tolerance covers
  // rounding.
  ExpectRgb(c.At(15, 3), {0, 128, 0}, 3, "half green over black");
  // Flattened onto white it has no alpha and shows light green.
  img.AlphaStrip();
  EXPECT_FALSE(img.AlphaIsValid());
  // Over white the missing half is filled with 255: red and blue become about 127 while green
  // stays 255. This reads the picture itself, not the canvas, since stripping changes the stored
  // pixels.
  ExpectRgb(PixelAt(img, 15, 3), {127, 255, 127}, 2, "flattened");
}

TEST(ImageDraw, ClipAndRefusals) {
  CxImage img(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  Canvas c(30, 20);
  // The right edge of a RECT is exclusive, so columns 0 to 10 are drawn; that holds the red spot
  // at x = 5 and leaves out the green one at x = 15.
  RECT left{0, 0, 11, 20};
  // The width and height of -1 ask for the picture's own size and are spelled out only to reach
  // the clip argument.
  ASSERT_EQ(img.Draw(c.dc, 0, 0, -1, -1, &left), 1);
  ExpectRgb(c.At(5, 3), {255, 0, 0}, 0, "inside the clip");
  ExpectRgb(c.At(15, 3), {255, 255, 255}, 0, "outside the clip");
  // The clip is the caller's again afterwards.
  ASSERT_EQ(img.Draw(c.dc, 0, 0), 1);
  ExpectRgb(c.At(15, 3), {0, 255, 0}, 0, "clip restored");
  EXPECT_EQ(img.Draw(nullptr, 0, 0), 0);
  // A width of 0 is refused; it does not mean "own size" as -1 does.
  EXPECT_EQ(img.Draw(c.dc, 0, 0, 0, 10), 0);
  // A disabled picture still has its pixels but must not draw them.
  img.Enable(false);
  EXPECT_EQ(img.Draw(c.dc, 0, 0), 0);
  CxImage empty;
  EXPECT_EQ(empty.Draw(c.dc, 0, 0), 0);
}

TEST(ImageCapture, CreateFromBitmapCopiesItsPixels) {
  gdi::EnsureGuiApplication();
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 30, 20));
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 30, 20, RGB(255, 255, 255));
  // The two patches sit in opposite corners, so a copy turned upside down would show white at both
  // (2, 2) and (25, 18).
  dc.FillSolidRect(0, 0, 10, 5, RGB(200, 10, 20));
  dc.FillSolidRect(20, 15, 10, 5, RGB(5, 6, 7));
  // The bitmap leaves the DC before its handle is passed on to be read.
  dc.SelectObject(old);

  CxImage img;
  ASSERT_TRUE(img.CreateFromHBITMAP(bitmap, nullptr, TRUE)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 30u);
  EXPECT_EQ(img.GetHeight(), 20u);
  EXPECT_EQ(img.GetBpp(), 24);
  ExpectRgb(PixelAt(img, 2, 2), {200, 10, 20}, 0, "top left");
  ExpectRgb(PixelAt(img, 25, 18), {5, 6, 7}, 0, "bottom right");
  ExpectRgb(PixelAt(img, 15, 10), {255, 255, 255}, 0, "middle");
  // The bitmap is left alone; the same size keeps the buffer.
  const BYTE* bits = img.GetBits();
  ASSERT_TRUE(img.CreateFromHBITMAP(bitmap, nullptr, FALSE));
  // An unchanged address shows that the second call wrote into the buffer it already had.
  EXPECT_EQ(img.GetBits(), bits);
  CBitmap other;
  ASSERT_TRUE(other.CreateCompatibleBitmap(&dc, 12, 7));
  ASSERT_TRUE(img.CreateFromHBITMAP(other, nullptr, FALSE));
  EXPECT_EQ(img.GetWidth(), 12u);
  EXPECT_FALSE(img.CreateFromHBITMAP(nullptr, nullptr, FALSE));
}

TEST(ImageCapture, MakeBitmapGivesTheSamePixels) {
  for (const char* file : {"quad.png", "quad4.bmp", "quad8rle.bmp"}) {
    CxImage img(Fixture(file).c_str(), CXIMAGE_FORMAT_UNKNOWN);
    ASSERT_TRUE(img.IsValid()) << file;
    gdi::EnsureGuiApplication();
    CBitmap bitmap;
    // Attach takes over the handle that MakeBitmap returns, so each round's bitmap is deleted with
    // its CBitmap; a null handle ends the test here.
    ASSERT_TRUE(bitmap.Attach(img.MakeBitmap(nullptr))) << file;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    for (const Spot& s : QuadSpots()) {
      COLORREF c = dc.GetPixel(s.x, s.y);
      // The wanted colour is read from the decoded picture and not from the Spot table, so this
      // compares only the conversion to a bitmap, whatever the decoder produced.
      Rgb want = PixelAt(img, s.x, s.y);
      EXPECT_EQ(GetRValue(c), want.r) << file;
      EXPECT_EQ(GetGValue(c), want.g) << file;
      EXPECT_EQ(GetBValue(c), want.b) << file;
    }
    dc.SelectObject(old);
  }
  CxImage empty;
  EXPECT_EQ(empty.MakeBitmap(nullptr), nullptr);
}

}  // namespace
