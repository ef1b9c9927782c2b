// The application object's shared services: the background painter, the
// image-type lookup and the panel mark.
#include <gtest/gtest.h>

#include "platform/gdi/FontEnum.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {

// Calls theApp directly and checks plain results by value and drawing by single pixels read back
// from memory bitmaps. The background tests share a fixture that swaps theApp's pattern pointers
// for its own and restores them afterwards. Expected colours come from At, which repeats the
// formula used to fill the pattern.
TEST(ImageType, ComesFromTheTextAfterTheLastDot) {
  struct Case {
    const char* name;
    int code;
  };
  // Letter case and a trailing space do not matter, so "scan.Tiff " gives 7. "backup.tar.gz" is
  // judged by gz alone, and in "/my.folder/file" the last dot leaves "folder/file", which matches
  // no type.
  for (const Case& c : {Case{"/pictures/Holiday.JPG", 1}, Case{"scan.Tiff ", 7}, Case{"README", -1},
                        Case{"backup.tar.gz", -1}, Case{".png", 2}, Case{"a.bmp", 0}, Case{"a.dib", 0},
                        Case{"a.jpeg", 1}, Case{"a.ico", 3}, Case{"a.pcx", 4}, Case{"a.wmf", 5}, Case{"a.EMF", 5},
                        Case{"a.gif", 6}, Case{"a.tif", 7}, Case{"", -1}, Case{"name.", -1},
                        Case{"/my.folder/file", -1}})
    EXPECT_EQ(theApp.GetImageType(c.name), c.code) << c.name;
}

TEST(InterfaceFont, IsTahomaWhereMicrosoftSansSerifIsInstalledElseArial) {
  // The whole family name must match, in either case: "Microsoft Sans" is not enough, and an
  // installed Tahoma alone still gives Arial.
  const struct {
    std::vector<CString> families;
    const char* face;
  } cases[] = {
      {{"DejaVu Sans", "Microsoft Sans Serif", "Liberation Serif"}, "Tahoma"},
      {{"microsoft sans serif"}, "Tahoma"},
      {{"Microsoft Sans", "MS Sans Serif", "Tahoma"}, "Arial"},
      {{}, "Arial"},
  };
  for (const auto& c : cases) EXPECT_EQ(CTavrel6App::UIFontFace(c.families), c.face) << c.families.size();
  // The start-up looks the family up among the faces installed here.
  AfxEnsureGuiApp();
  theApp.CreateUIFonts();
  EXPECT_EQ(theApp.m_strUIFontName, CTavrel6App::UIFontFace(EnumScalableFontFamilies()));
  LOGFONT lf{};
  ASSERT_TRUE(theApp.m_fontUI.GetLogFont(&lf));
  EXPECT_EQ(CString(lf.lfFaceName), theApp.m_strUIFontName);
}

// A pattern whose every pixel tells where it came from.
class BackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    // theApp outlives each test, so its pointers are kept here for TearDown; left alone they would
    // point into a destroyed fixture.
    saved = theApp.m_dcPattern[0];
    savedSecond = theApp.m_dcPattern[1];
    pattern.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&pattern, 400, 200);
    old = pattern.SelectObject(&bmp);
    // A channel holds 0 to 255 but the pattern is 400 wide, so blue carries the overflow: x = 300
    // is stored as red 44, blue 1.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) pattern.SetPixelV(x, y, RGB(x % 256, y, x / 256));
    theApp.m_dcPattern[0] = &pattern;
    theApp.m_dcPattern[1] = nullptr;
    target.CreateCompatibleDC(nullptr);
    canvas.CreateCompatibleBitmap(&target, 600, 400);
    oldCanvas = target.SelectObject(&canvas);
    // Pattern pixels have blue 0 or 1, so blue 3 marks canvas that was not painted.
    target.FillSolidRect(0, 0, 600, 400, RGB(1, 2, 3));
  }
  void TearDown() override {
    theApp.m_dcPattern[0] = saved;
    theApp.m_dcPattern[1] = savedSecond;
    // The bitmaps are declared after the device contexts and so are destroyed first; they must be
    // selected out before that.
    pattern.SelectObject(old);
    target.SelectObject(oldCanvas);
  }
  // The pattern pixel (px, py) as it is stored.
  static COLORREF At(int px, int py) { return RGB(px % 256, py, px / 256); }
  CDC pattern, target;
  CBitmap bmp, canvas;
  CBitmap *old = nullptr, *oldCanvas = nullptr;
  CDC *saved = nullptr, *savedSecond = nullptr;
};

TEST_F(BackgroundTest, TilesFromTheOriginAcrossTheRectangle) {
  // Left 450, top 50 at origin (0, 0): the column starts at 400.
  theApp.PaintBackground(&target, 450, 50, 470, 60, 0, 0, 1);
  EXPECT_EQ(target.GetPixel(450, 50), At(50, 50));
  EXPECT_EQ(target.GetPixel(469, 59), At(69, 59));
  // The left edge is painted and the right edge is not: 450 to 469 change, 449 and 470 keep the
  // fill.
  EXPECT_EQ(target.GetPixel(449, 50), RGB(1, 2, 3));
  EXPECT_EQ(target.GetPixel(470, 50), RGB(1, 2, 3));

  // Origin (-120, -30): columns at -120 and 280, rows at -30 and 170.
  theApp.PaintBackground(&target, 0, 0, 500, 300, -120, -30, 1);
  EXPECT_EQ(target.GetPixel(0, 0), At(120, 30));
  // 279 + 120 = 399 and 169 + 30 = 199 are the pattern's last column and row, so the next pixel
  // starts a new tile.
  EXPECT_EQ(target.GetPixel(279, 169), At(399, 199));
  EXPECT_EQ(target.GetPixel(280, 170), At(0, 0));
  EXPECT_EQ(target.GetPixel(499, 299), At(219, 129));
}

TEST_F(BackgroundTest, PatternNumbersOtherThanTwoPaintPatternOne) {
  for (int pattern : {0, 2, 3}) {
    // Refilled for each number, so pixels left by the previous pass cannot satisfy the check.
    target.FillSolidRect(0, 0, 600, 400, RGB(1, 2, 3));
    theApp.PaintBackground(&target, 10, 10, 20, 20, 0, 0, pattern);
    // Pattern 2 falls back to pattern 1 here as there is none.
    EXPECT_EQ(target.GetPixel(15, 15), At(15, 15)) << pattern;
  }
}

TEST_F(BackgroundTest, AnOriginRightOfOrBelowTheRectangleStillCoversIt) {
  // Rows work like columns: the grid line above the top is at 20 - 200 = -180, so row 0 shows
  // pattern row 180.
  theApp.PaintBackground(&target, 0, 0, 100, 100, 30, 20, 1);
  // The grid line before the left edge is at 30 - 400.
  EXPECT_EQ(target.GetPixel(0, 0), At(370, 180));
  EXPECT_EQ(target.GetPixel(29, 19), At(399, 199));
  EXPECT_EQ(target.GetPixel(30, 20), At(0, 0));
}

TEST_F(BackgroundTest, WithoutPatternsTheRectangleIsGrey) {
  // SetUp has already cleared the second pattern, so no pattern is left to fall back to.
  theApp.m_dcPattern[0] = nullptr;
  theApp.PaintBackground(&target, 5, 5, 50, 50, 0, 0, 1);
  EXPECT_EQ(target.GetPixel(5, 5), RGB(185, 185, 185));
  EXPECT_EQ(target.GetPixel(49, 49), RGB(185, 185, 185));
  EXPECT_EQ(target.GetPixel(50, 50), RGB(1, 2, 3));
}

TEST(PanelMark, IsDrawnCentredInTheRectanglesWidth) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap b;
  b.CreateCompatibleBitmap(&dc, 40, 220);
  CBitmap* old = dc.SelectObject(&b);
  // Blue differs from both the mark's white and its magenta, so a transparent pixel can be told
  // from a drawn one.
  dc.FillSolidRect(0, 0, 40, 220, RGB(0, 0, 255));
  // Half the spare room is 4.5 across and 53.5 down; the expected corner takes the next whole
  // number of each.
  theApp.DrawImageCentered(&dc, 0, 0, 20, 200);
  // The mark (11 x 93) lands at (5, 54); its magenta stays transparent.
  EXPECT_EQ(dc.GetPixel(5 + 4, 54 + 4), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(5, 54), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(5 + 4, 53), RGB(0, 0, 255));
  dc.SelectObject(old);
}

}  // namespace
