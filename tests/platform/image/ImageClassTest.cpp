// The picture itself: creating, copying, pixels, palette, transparency,
// alpha, selection, depth changes and resampling.
#include <gtest/gtest.h>

#include "ImageTestUtil.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

// Each case gives the depth asked for, the depth stored and the palette size. Depths 16, 32 and 0
// are all stored as 24 bits without a palette.
TEST(ImageClass, CreateMakesWhiteOrIndexZeroPictures) {
  struct {
    DWORD bpp, expectBpp, colors;
  } cases[] = {{24, 24, 0}, {8, 8, 256}, {4, 4, 16}, {1, 1, 2}, {16, 24, 0}, {32, 24, 0}, {0, 24, 0}};
  for (const auto& c : cases) {
    CxImage img;
    ASSERT_NE(img.Create(33, 5, c.bpp), nullptr) << c.bpp;
    EXPECT_EQ(img.GetBpp(), c.expectBpp);
    EXPECT_EQ(img.GetNumColors(), c.colors);
    // (width * bits + 31) / 32 * 4: 33 pixels at 1 bit need 8 bytes, not 4.
    EXPECT_EQ(img.GetEffWidth(), (33 * c.expectBpp + 31) / 32 * 4) << c.bpp;
    // The size is the 40-byte header, 4 bytes for each palette entry and the padded rows: at 8
    // bits the row is 36 bytes, so 40 + 1024 + 180 = 1244.
    EXPECT_EQ(img.GetSize(), 40 + 4 * c.colors + img.GetEffWidth() * 5);
    // The last column of the last row is read, so a fill that stops early or misses the partly
    // used end of a row shows up.
    Rgb p = PixelAt(img, 32, 4);
    EXPECT_EQ(p.r + p.g + p.b, c.colors ? 0 : 3 * 255);
    EXPECT_FALSE(img.IsTransparent());
  }
  CxImage img;
  EXPECT_EQ(img.Create(0, 10, 24), nullptr);
  EXPECT_STRNE(img.GetLastError(), "");
  // A row takes 196608 bytes with padding, so the whole does not fit in a 32-bit size. Create must
  // refuse it and leave the object empty, with width 0 and no bits.
  EXPECT_EQ(img.Create(65535, 65535, 24), nullptr);  // 12 GB
  EXPECT_FALSE(img.IsValid());
  EXPECT_EQ(img.GetWidth(), 0u);
  EXPECT_EQ(img.GetBits(), nullptr);
}

TEST(ImageClass, PixelsAndPaletteTopDown) {
  CxImage img;
  img.Create(5, 4, 8);
  img.SetPaletteColor(7, 10, 20, 30);
  img.SetPixelIndex(1, 0, 7);
  EXPECT_EQ(img.GetPixelIndex(1, 0), 7);
  EXPECT_EQ(img.GetBits(3)[1], 7);  // the top row is stored last
  RGBQUAD c = img.GetPixelColor(1, 0, false);
  EXPECT_EQ(c.rgbRed, 10);
  EXPECT_EQ(c.rgbBlue, 30);
  BYTE r, g, b;
  ASSERT_TRUE(img.GetPaletteColor(7, &r, &g, &b));
  EXPECT_EQ(g, 20);
  // A colour on a palette picture takes the nearest entry.
  img.SetPixelColor(2, 2, RGB(12, 19, 33));
  // The colour asked for is 2, 1 and 3 away from entry 7 (10, 20, 30), so index 7 is stored and
  // the exact colour asked for is lost.
  EXPECT_EQ(img.GetPixelIndex(2, 2), 7);
  // Outside the picture: nothing happens, black comes back.
  img.SetPixelIndex(5, 0, 3);
  // Negative coordinates need a check of their own: taken as an offset, x = -1 would point before
  // the row.
  img.SetPixelIndex(-1, 0, 3);
  EXPECT_EQ(img.GetPixelIndex(9, 9), 0);
  EXPECT_EQ(img.GetPixelColor(-1, 0).rgbRed, 0);

  CxImage four;
  four.Create(3, 1, 4);
  four.SetPixelIndex(0, 0, 0xA);
  four.SetPixelIndex(1, 0, 0x5);
  // At 4 bits the left pixel of a pair is the high half of the byte: 0xA then 0x5 gives 0xA5.
  EXPECT_EQ(four.GetBits()[0], 0xA5);
  CxImage one;
  one.Create(9, 1, 1);
  one.SetPixelIndex(8, 0, 1);
  // At 1 bit the leftmost pixel is the highest bit, so pixel 8 is the 0x80 bit of the second byte.
  EXPECT_EQ(one.GetBits()[1], 0x80);
  EXPECT_EQ(one.GetPixelIndex(8, 0), 1);
}

TEST(ImageClass, TransparencyByIndexOrColour) {
  CxImage pal;
  pal.Create(2, 2, 8);
  pal.SetPaletteColor(3, RGB(255, 0, 255));
  pal.SetTransIndex(3);
  EXPECT_TRUE(pal.IsTransparent());
  // No colour was set here: on a palette picture it is looked up from the entry the transparent
  // index names.
  EXPECT_EQ(pal.GetTransColor().rgbRed, 255);
  EXPECT_EQ(pal.GetTransColor().rgbGreen, 0);
  // 24 bits: index 0 and a colour, as the program loads its resource pictures.
  CxImage rgb;
  rgb.Create(2, 2, 24);
  rgb.SetTransIndex(0);
  // RGBQUAD lists blue, green, red, so this is magenta.
  rgb.SetTransColor(RGBQUAD{255, 0, 255, 0});
  EXPECT_TRUE(rgb.IsTransparent());
  EXPECT_EQ(rgb.GetTransColor().rgbBlue, 255);
  // At 24 bits the index acts as the switch: -1 turns transparency off although the colour set
  // above was not cleared.
  rgb.SetTransIndex(-1);
  EXPECT_FALSE(rgb.IsTransparent());
}

TEST(ImageClass, AlphaStripFlattensOntoWhiteOrTheTransparentColour) {
  CxImage img(Fixture("quad-alpha.png").c_str(), CXIMAGE_FORMAT_PNG);
  CxImage other(img);
  img.AlphaStrip();
  EXPECT_FALSE(img.AlphaIsValid());
  // The pixel is green with alpha 128. Over white its red becomes 255 * (255 - 128) / 255 = 127,
  // while the opaque red pixel at 5, 3 stays as it is.
  EXPECT_NEAR(PixelAt(img, 15, 3).r, 127, 1);
  EXPECT_EQ(PixelAt(img, 5, 3).r, 255);
  other.AlphaStrip(RGB(0, 0, 0));
  // Over black the same pixel keeps 255 * 128 / 255 = 128 of its green and gains no red.
  EXPECT_NEAR(PixelAt(other, 15, 3).g, 128, 1);
  EXPECT_EQ(PixelAt(other, 15, 3).r, 0);
  // A palette picture with alpha becomes 24 bits when flattened.
  CxImage pal;
  pal.Create(2, 1, 8);
  pal.SetPaletteColor(0, RGB(0, 0, 0));
  // A new alpha channel has to start opaque: only pixel 0 is made clear below, and pixel 1 must
  // still be black after flattening.
  pal.AlphaCreate();
  pal.AlphaSet(0, 0, 0);
  pal.AlphaStrip();
  EXPECT_EQ(pal.GetBpp(), 24);
  EXPECT_EQ(PixelAt(pal, 0, 0).r, 255);
  EXPECT_EQ(PixelAt(pal, 1, 0).r, 0);
}

TEST(ImageClass, CopyTakesPixelsSelectionAndAlphaAsAsked) {
  CxImage src(Fixture("quad-alpha.png").c_str(), CXIMAGE_FORMAT_PNG);
  src.SelectionAddRect(RECT{2, 3, 10, 8});
  src.SetXDPI(300);
  CxImage all(src);
  EXPECT_TRUE(all.AlphaIsValid());
  EXPECT_TRUE(all.SelectionIsValid());
  EXPECT_EQ(all.GetXDPI(), 300);
  EXPECT_EQ(PixelAt(all, 5, 3).r, 255);
  // The copy owns its own pixel buffer, so changing or destroying one picture leaves the other
  // alone.
  EXPECT_NE(all.GetBits(), src.GetBits());
  // With all three flags off the size still comes across, but the pixel that is red in the source
  // reads 0.
  CxImage bare(src, false, false, false);
  EXPECT_EQ(bare.GetWidth(), 23u);
  EXPECT_FALSE(bare.AlphaIsValid());
  EXPECT_FALSE(bare.SelectionIsValid());
  EXPECT_EQ(PixelAt(bare, 5, 3).r, 0);
  CxImage empty;
  // Copying a picture that was never created is allowed and gives another empty one.
  CxImage fromEmpty(empty);
  EXPECT_FALSE(fromEmpty.IsValid());
  src.Destroy();
  EXPECT_FALSE(src.IsValid());
  EXPECT_FALSE(src.AlphaIsValid());
  EXPECT_FALSE(src.SelectionIsValid());
  EXPECT_EQ(src.GetXDPI(), 300);  // settings stay
}

TEST(ImageClass, SelectionBoxGrowsAndIsClipped) {
  CxImage img;
  img.Create(20, 10, 24);
  RECT box;
  EXPECT_FALSE(img.SelectionGetBox(box));
  // The left edge is cut from -5 to 0. Right and bottom are exclusive, so the box covers columns 0
  // to 3.
  EXPECT_TRUE(img.SelectionAddRect(RECT{-5, 2, 4, 6}));
  ASSERT_TRUE(img.SelectionGetBox(box));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 4);
  // The box is the union of both rectangles after clipping: 0, 2, 4, 6 with 10, 8, 20, 10 gives 0,
  // 2, 20, 10.
  EXPECT_TRUE(img.SelectionAddRect(RECT{10, 8, 30, 30}));
  ASSERT_TRUE(img.SelectionGetBox(box));
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 10);
  // A rectangle with no pixel inside the picture is refused.
  EXPECT_FALSE(img.SelectionAddRect(RECT{30, 30, 40, 40}));
  img.SelectionDelete();
  EXPECT_FALSE(img.SelectionIsValid());
}

TEST(ImageClass, DepthChangesKeepColours) {
  CxImage img(Fixture("quad4.bmp").c_str(), CXIMAGE_FORMAT_BMP);
  ASSERT_EQ(img.GetBpp(), 4);
  CxImage wide(img);
  ASSERT_TRUE(wide.IncreaseBpp(24));
  ASSERT_TRUE(img.IncreaseBpp(8));
  EXPECT_EQ(img.GetBpp(), 8);
  CxImage quad(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  CxImage narrow(quad);
  ASSERT_TRUE(narrow.DecreaseBpp(8));
  for (const Spot& s : QuadSpots()) {
    // The picture has few enough colours for 256 entries, so reducing it must be exact, without a
    // tolerance.
    EXPECT_EQ(PixelAt(narrow, s.x, s.y).r, s.color.r);
    EXPECT_EQ(PixelAt(narrow, s.x, s.y).b, s.color.b);
  }
  // The 24-bit and the 8-bit versions come from the same 4-bit picture and must agree at every
  // pixel.
  for (long y = 0; y < 17; ++y)
    for (long x = 0; x < 23; ++x) EXPECT_EQ(PixelAt(wide, x, y).g, PixelAt(img, x, y).g);
  // A transparent colour becomes the transparent index and back.
  quad.SetTransIndex(0);
  quad.SetTransColor(RGBQUAD{0, 255, 0, 0});
  ASSERT_TRUE(quad.DecreaseBpp(8));
  // The pixel at 15, 3 is green, the transparent colour, so the entry it was given must be the one
  // marked transparent.
  EXPECT_EQ(quad.GetPixelIndex(15, 3), quad.GetTransIndex());
  ASSERT_TRUE(quad.IncreaseBpp(24));
  EXPECT_TRUE(quad.IsTransparent());
  EXPECT_EQ(quad.GetTransColor().rgbGreen, 255);
}

TEST(ImageClass, FlipTurnsRowsAlphaAndSelection) {
  CxImage img(Fixture("quad-alpha.png").c_str(), CXIMAGE_FORMAT_PNG);
  img.SelectionAddRect(RECT{0, 0, 5, 2});
  ASSERT_TRUE(img.Flip());
  // The black corner pixel moves from row 0 to row 16, the last of 17.
  EXPECT_EQ(PixelAt(img, 0, 16).r + PixelAt(img, 0, 16).g + PixelAt(img, 0, 16).b, 0);
  EXPECT_EQ(PixelAt(img, 5, 0).b, 255);
  EXPECT_NEAR(img.AlphaGet(15, 16), 128, 1);
  RECT box;
  img.SelectionGetBox(box);
  // Rows 0 and 1 become rows 16 and 15, so the box runs from 17 - 2 = 15 to 17, its end still
  // exclusive.
  EXPECT_EQ(box.top, 15);
  EXPECT_EQ(box.bottom, 17);
}

TEST(ImageClass, ResampleModes) {
  CxImage quad(Fixture("quad.png").c_str(), CXIMAGE_FORMAT_PNG);
  // Nearest doubles every pixel.
  CxImage big;
  // With a target picture given, the result goes there; the calls below without one change the
  // picture itself.
  ASSERT_TRUE(quad.Resample(46, 34, CxImage::IM_NEAREST, CxImage::OM_REPEAT, &big));
  EXPECT_EQ(quad.GetWidth(), 23u);  // the source stays
  EXPECT_EQ(big.GetWidth(), 46u);
  for (const Spot& s : QuadSpots()) {
    // Source pixel x covers target columns 2x and 2x + 1, and rows likewise. Both ends of the
    // block are checked, so a shift by one pixel is caught.
    EXPECT_EQ(PixelAt(big, 2 * s.x + 1, 2 * s.y + 1).r, s.color.r);
    EXPECT_EQ(PixelAt(big, 2 * s.x, 2 * s.y).b, s.color.b);
  }
  // Smooth modes keep a flat area flat, also at the edges.
  for (int mode : {CxImage::IM_BILINEAR, CxImage::IM_BICUBIC}) {
    CxImage flat;
    flat.Create(7, 5, 24);
    for (long y = 0; y < 5; ++y)
      for (long x = 0; x < 7; ++x) flat.SetPixelColor(x, y, RGB(40, 80, 120));
    ASSERT_TRUE(flat.Resample(29, 17, mode));
    for (long y = 0; y < 17; ++y)
      for (long x = 0; x < 29; ++x) {
        Rgb p = PixelAt(flat, x, y);
        // No tolerance: the filter weights must add up to one everywhere, also where the filter
        // reaches past the border.
        ASSERT_EQ(p.r, 40);
        ASSERT_EQ(p.g, 80);
        ASSERT_EQ(p.b, 120);
      }
  }
  // Shrinking averages the area: a 2 x 2 checker becomes grey.
  CxImage checker;
  checker.Create(2, 2, 24);
  // Create made all four pixels white, so two black ones on the diagonal give (0 + 0 + 255 + 255)
  // / 4 = 127.5.
  checker.SetPixelColor(0, 0, RGB(0, 0, 0));
  checker.SetPixelColor(1, 1, RGB(0, 0, 0));
  ASSERT_TRUE(checker.Resample(1, 1, CxImage::IM_BICUBIC, CxImage::OM_REPEAT));
  EXPECT_NEAR(PixelAt(checker, 0, 0).r, 128, 1);
  // Palette pictures come out as 24 bits; alpha goes along.
  CxImage pal(Fixture("quad8.pcx").c_str(), CXIMAGE_FORMAT_PCX);
  ASSERT_TRUE(pal.Resample(11, 8, CxImage::IM_BILINEAR));
  EXPECT_EQ(pal.GetBpp(), 24);
  CxImage alpha(Fixture("quad-alpha.png").c_str(), CXIMAGE_FORMAT_PNG);
  ASSERT_TRUE(alpha.Resample(46, 34));
  EXPECT_TRUE(alpha.AlphaIsValid());
  // At twice the size, 40, 5 falls on source pixel 20, 2 in the half-transparent quarter.
  EXPECT_NEAR(alpha.AlphaGet(40, 5), 128, 1);
  EXPECT_FALSE(alpha.Resample(0, 10));
  CxImage empty;
  EXPECT_FALSE(empty.Resample(10, 10));
}

}  // namespace
