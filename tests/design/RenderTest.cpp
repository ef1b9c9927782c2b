/*
 * Renders parts to bitmaps or draws them on the canvas page, and checks chosen pixels against
 * positions worked out from the items' measures. Tests change items, template or shell settings
 * first and draw afterwards, since the pixels are read from the finished drawing. Lengths are
 * thousandths of an inch, so a length times dpi / 1000 gives pixels: 150 dpi for resolution 0, 96
 * for the canvas at zoom 10. Disc circles and text layouts can be kept from an earlier drawing, so
 * they are emptied before drawing again with another margin or underlining.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderTestSupport.h"

using rendertest::Pixels;
using rendertest::RenderFixture;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);

// The front cover is 9520 by 4760 thousandths: 150 dpi gives 1428 by 714, 300 and 600 dpi give two
// and four times that, and 100 dpi gives 952 by 476.
TEST(RenderPage, SizesAtEachResolution) {
  RenderFixture f;
  struct Case {
    int resolution, w, h;
  } cases[] = {{0, 1428, 714}, {1, 2856, 1428}, {2, 5712, 2856}, {7, 952, 476}, {5, 1428, 714}};
  for (const Case& c : cases) {
    auto bm = f.Render(0, c.resolution);
    ASSERT_TRUE(bm) << c.resolution;
    BITMAP info{};
    bm->GetBitmap(&info);
    EXPECT_EQ(info.bmWidth, c.w) << c.resolution;
    EXPECT_EQ(info.bmHeight, c.h) << c.resolution;
    EXPECT_EQ(info.bmBitsPixel, 24);
  }
  // With a surround: the part grown by 200 at 100 dpi, filled grey around it.
  auto preview = f.Render(1, 8, 0, 0, RGB(128, 128, 128), 200);
  ASSERT_TRUE(preview);
  Pixels p(preview->GetSafeHandle());
  // The surround adds 200 on both sides, so 5910 becomes 6310 thousandths, 631 pixels at 100 dpi.
  // It is 20 pixels deep, which puts (5, 5) inside it.
  EXPECT_EQ(p.Width(), (5910 + 400) / 10);
  EXPECT_EQ(p.Height(), (4650 + 400) / 10);
  EXPECT_EQ(p.At(5, 5), RGB(128, 128, 128));
  EXPECT_EQ(p.At(p.Width() / 2, p.Height() / 2), kWhite);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(RenderPage, FillWhereItBelongs) {
  RenderFixture f;
  f.SetFill("Front Cover", RGB(200, 0, 0));
  auto bm = f.Render(0, 0);
  Pixels p(bm->GetSafeHandle());
  // A folded cover: its fill covers the outside half only.
  EXPECT_EQ(p.At(p.Width() * 3 / 4, p.Height() / 2), RGB(200, 0, 0));
  EXPECT_EQ(p.At(p.Width() / 4, p.Height() / 2), kWhite);
  // The fold lies at 1428 / 2 = 714, so column 715 must be filled and column 712 must not. Row 0
  // shows that the fill starts at the very top.
  EXPECT_EQ(p.At(p.Width() / 2 + 1, 0), RGB(200, 0, 0));
  EXPECT_EQ(p.At(p.Width() / 2 - 2, 0), kWhite);
  // The back cover keeps its own colour.
  auto back = f.Render(1, 0);
  Pixels b(back->GetSafeHandle());
  EXPECT_EQ(b.InkBox(kWhite), CRect());
}

TEST(RenderPage, BleedAndBorders) {
  RenderFixture f;
  f.SetFill("Back Cover", RGB(0, 0, 200));
  f.SetFill("Left Tab", RGB(0, 200, 0));
  auto bm = f.Render(1, 0, 3, 2);  // 100 thousandths of bleed: 15 pixels
  Pixels p(bm->GetSafeHandle());
  EXPECT_EQ(p.At(2, p.Height() / 2), RGB(0, 200, 0)) << "the left tab grows into the bleed";
  EXPECT_EQ(p.At(p.Width() / 2, 2), RGB(0, 0, 200)) << "the cover grows up";
  EXPECT_EQ(p.At(15, 15), RGB(0, 0, 0)) << "the part's outline";
  // 250 thousandths at 150 dpi are 37.5 pixels, cut to 37, so the fold line is expected at column
  // 52.
  const int tab = 250 * 150 / 1000;
  EXPECT_EQ(p.At(15 + tab, p.Height() / 2), RGB(0, 0, 0)) << "the tab's fold line";

  // An unfolded front cover has no fold line to draw.
  f.view.GetTemplate(f.view.m_nCoverTemplate)->m_bFolded = 0;
  f.view.ApplyTemplate(FALSE);
  auto front = f.Render(0, 0, 2);
  Pixels q(front->GetSafeHandle());
  EXPECT_EQ(q.InkBox(kWhite), CRect());
}

TEST(RenderPage, NothingOutsideTheDiscRing) {
  RenderFixture f;
  f.SetFill("Disc 1", RGB(0, 0, 200));
  auto bm = f.Render(2, 0);
  Pixels p(bm->GetSafeHandle());
  // The hole is 1600 across, so its radius is 1600 x 150 / 1000 / 2 = 120 pixels. Distances are
  // taken from pixel centres, and a pixel less than one pixel from either edge is not judged, as
  // rounding may put it on either side.
  const double c = p.Width() / 2.0, outer = p.Width() / 2.0, hole = 1600 * 150 / 2000.0;
  int ring = 0;
  for (int y = 0; y < p.Height(); y += 3)
    for (int x = 0; x < p.Width(); x += 3) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      const COLORREF px = p.At(x, y);
      if (d > outer + 1 || d < hole - 1) {
        EXPECT_EQ(px, kWhite) << x << "," << y;
      }
      if (d < outer - 1 && d > hole + 1) {
        EXPECT_EQ(px, RGB(0, 0, 200)) << x << "," << y;
        ++ring;
      }
    }
  EXPECT_GT(ring, 1000);
}

TEST(RenderPage, PictureStretchedToItsRectangle) {
  RenderFixture f;
  f.AddImage("Front Cover", 5000, 1000, 2000, 1000, rendertest::SolidPicture(7, 5, RGB(10, 180, 30)));
  auto bm = f.Render(0, 0);
  Pixels p(bm->GetSafeHandle());
  // At 150 dpi the left edge is 5000 x 0.15 = 750 and the right edge 7000 x 0.15 = 1050. The box
  // is compared exactly, so a picture one pixel too wide or too narrow fails.
  EXPECT_EQ(p.InkBox(kWhite), CRect(750, 150, 1050, 300));
  EXPECT_EQ(p.At(900, 200), RGB(10, 180, 30));
  // The canvas page at zoom 10: the same through the screen cache.
  f.view.m_nZoom = 10;
  Pixels page = f.Page("Front Cover");
  const int l = 5000 * 96 / 1000, t = 1000 * 96 / 1000;
  EXPECT_EQ(page.At(l + 2, t + 2), RGB(10, 180, 30));
  EXPECT_EQ(page.At(l - 2, t + 2), kWhite);
}

TEST(RenderPage, AlphaPictureIsOpaqueOnScreenAndOnPaper) {
  // quad-alpha.png: the quarters of quad.png, its right half at half alpha.
  auto* picture = new CxImage;
  ASSERT_TRUE(picture->Load(TEST_DATA_DIR "/image/quad-alpha.png"));
  ASSERT_TRUE(picture->AlphaIsValid());
  ASSERT_FALSE(picture->IsTransparent());
  RenderFixture f;
  CRichChild* image = f.AddImage("Front Cover", 5000, 1000, 2300, 1700, picture);
  // The two spots at x 17 lie in the half-transparent right half, yet their full colours are
  // expected: the alpha must not blend them with the page.
  struct Spot {
    int x, y;  // in the picture's 23 x 17 pixels, top-down
    COLORREF colour;
  } spots[] = {{5, 3, RGB(255, 0, 0)}, {17, 3, RGB(0, 255, 0)}, {17, 12, RGB(128, 128, 0)}};
  // The canvas page at zoom 10, through the screen cache: 96 dpi.
  f.view.m_nZoom = 10;
  Pixels page = f.Page("Front Cover");
  const int l = 5000 * 96 / 1000, t = 1000 * 96 / 1000, w = 2300 * 96 / 1000, h = 1700 * 96 / 1000;
  // (2x + 1) / 46 is the centre of column x as a share of 23 columns, which keeps the probe away
  // from blended edges: column 17 gives 35 x 220 / 46 = 167.
  for (const Spot& s : spots)
    EXPECT_EQ(page.At(l + (2 * s.x + 1) * w / 46, t + (2 * s.y + 1) * h / 34), s.colour) << s.x << "," << s.y;
  // The direct path, as printing draws: the same colours over a white page.
  CBitmap target;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  target.CreateCompatibleBitmap(&dc, 230, 170);
  CBitmap* old = dc.SelectObject(&target);
  dc.FillSolidRect(0, 0, 230, 170, kWhite);
  f.view.DrawImageItem(image, &dc, RECT{0, 0, 230, 170}, 0, FALSE);
  for (const Spot& s : spots) EXPECT_EQ(dc.GetPixel(s.x * 10 + 5, s.y * 10 + 5), s.colour) << s.x << "," << s.y;
  dc.SelectObject(old);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(RenderPage, RecolouredPictureOnScreenAndOnPaper) {
  // Stored bytes (40, 100, 160), the first taken for red: largest + smallest
  // 200 gives lightness 39, saturation 120 x 100 / 200 = 60, hue (40 - 100) x
  // 60 / 120 + 240 = 210. Hue +30 gives 240; saturation -20 gives 60 - 20 x
  // ln 60 / ln 100 = 42.2, so 42. Back: m1 = 0.39 x 0.58 = 0.2262 (57 of
  // 255), m2 = 0.78 - m1 = 0.5538 (141), sextant 4 gives (m1, m1, m2).
  RenderFixture f;
  CRichChild* image =
      f.AddImage("Front Cover", 5000, 1000, 1010, 1000, rendertest::SolidPicture(50, 40, RGB(160, 100, 40)));
  image->m_nHue = 30;
  image->m_nSaturation = -20;
  f.view.m_nZoom = 10;
  Pixels page = f.Page("Front Cover");
  // 1010 thousandths at 96 dpi is 96 pixels wide.
  const int l = 480, t = 96;
  // The result is again in stored order, blue first: (57, 57, 141) in memory is RGB(141, 57, 57).
  EXPECT_EQ(page.At(l + 40, t + 40), RGB(141, 57, 57));
  // A colour from outside the ranges is brought into them first: hue 750 is
  // 30, saturation -250 is -100, which leaves no saturation, so every channel
  // is 39 x 2.55 = 99.4.
  image->m_nHue = 30 + 720;
  image->m_nSaturation = -250;
  // The page was already drawn with the old values, so this also shows that a changed hue and
  // saturation take effect on the next drawing.
  Pixels again = f.Page("Front Cover");
  EXPECT_EQ(again.At(l + 40, t + 40), RGB(99, 99, 99));
  // The direct path (no cache) gives the same colours.
  CBitmap target;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  target.CreateCompatibleBitmap(&dc, 100, 100);
  CBitmap* old = dc.SelectObject(&target);
  dc.FillSolidRect(0, 0, 100, 100, kWhite);
  f.view.DrawImageItem(image, &dc, RECT{0, 0, 100, 100}, 0, FALSE);
  EXPECT_EQ(dc.GetPixel(50, 50), RGB(99, 99, 99));
  // A negative rectangle draws nothing.
  dc.FillSolidRect(0, 0, 100, 100, kWhite);
  // The right edge lies left of the left edge. The probe at (50, 50) is between the two, so a
  // rectangle put in order and drawn would be seen.
  f.view.DrawImageItem(image, &dc, RECT{90, 90, 10, 10}, 0, FALSE);
  EXPECT_EQ(dc.GetPixel(50, 50), kWhite);
  dc.SelectObject(old);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(RenderPage, TextInsideItsItem) {
  for (const char* angle : {"0 degrees", "90 degrees", "180 degrees", "270 degrees"}) {
    RenderFixture f;
    // True for 90 and 270 degrees: 90 begins with 9 and 270 has 7 as its second character, which
    // is so for neither 0 nor 180. The item is then made tall instead of wide, so that the text
    // has the long side to run along.
    const bool turned = angle[0] == '9' || angle[1] == '7';
    const int w = turned ? 600 : 3000, h = turned ? 3000 : 600;
    CRichChild* item = f.Add("Text", "Back Cover", "Hello World\b", 1000, 1000, w, h, 240);
    item->m_strAngle = angle;
    auto bm = f.Render(1, 1);  // 300 dpi
    Pixels p(bm->GetSafeHandle());
    const CRect ink = p.InkBox(kWhite);
    const CRect box(300, 300, 300 + w * 3 / 10, 300 + h * 3 / 10);
    ASSERT_FALSE(ink.IsRectEmpty()) << angle;
    EXPECT_GE(ink.left, box.left) << angle;
    EXPECT_GE(ink.top, box.top) << angle;
    EXPECT_LE(ink.right, box.right) << angle;
    EXPECT_LE(ink.bottom, box.bottom) << angle;
    if (turned)
      EXPECT_GT(ink.Height(), ink.Width() * 2) << angle << ": the characters run up or down";
    else
      EXPECT_GT(ink.Width(), ink.Height() * 2) << angle;
    EXPECT_TRUE(f.boxes.texts.empty()) << angle;
  }
}

TEST(RenderPages, EveryZoomAndPart) {
  RenderFixture f;
  f.SetFill("Front Cover", RGB(250, 200, 0));
  f.SetFill("Disc 1", RGB(0, 100, 250));
  f.Add("Track", "Front Cover", layouttest::Tracks(7), 5000, 500, 3000, 2000, 120);
  f.Add("Text", "Disc 1", "Title\b", 1000, 300, 2600, 500, 300);
  for (const char* part : {"Front Cover", "Back Cover", "Disc 1", "Disc 2"}) {
    f.view.SelectPart(part);
    for (int zoom = 6; zoom <= 24; zoom += 2) {
      f.view.m_nZoom = zoom;
      // Circles built for the last zoom would have the wrong size at this one.
      f.view.EmptyDiscRegions();
      CRect r = f.view.GetItemClientRect(f.view.FindItem(part), FALSE);
      // The page only grows with the zoom, so after the first size over the limit the larger zooms
      // are left out too.
      if (!geometry::FitsPage(r.Width(), r.Height(), f.view.PageLimit(part), part[0] == 'D')) break;
      f.view.ShowPage(part);
    }
  }
  EXPECT_TRUE(f.boxes.texts.empty());
  // Zoom 10 on the front cover: its fill at its middle-right, white beyond.
  f.view.m_nZoom = 10;
  Pixels page = f.Page("Front Cover");
  EXPECT_EQ(page.At(9520 * 96 / 1000 * 3 / 4, 50), RGB(250, 200, 0));
  EXPECT_EQ(page.At(9520 * 96 / 1000 + 5, 50), kWhite);
}

TEST(RenderPages, DiscCirclesShareTheDiscRegion) {
  RenderFixture f;
  f.view.m_nZoom = 10;
  Pixels page = f.Page("Disc 1");
  CRichChild* disc = f.view.FindItem("Disc 1");
  const CRect outer(disc->GetDeviceRect(FALSE, 0, 96, 96, 1.0f, 0, 0));
  const CRect hole(disc->GetDeviceRect(TRUE, 0, 96, 96, 1.0f, 0, 0));
  CRgn a, b, ring;
  CRect o = outer, h = hole;
  h.OffsetRect(-outer.left, -outer.top);
  o.OffsetRect(-outer.left, -outer.top);
  a.CreateEllipticRgnIndirect(&o);
  b.CreateEllipticRgnIndirect(&h);
  ring.CreateRectRgn(0, 0, 0, 0);
  ring.CombineRgn(&a, &b, RGN_DIFF);
  int painted = 0;
  for (int y = 0; y < o.Height(); ++y)
    for (int x = 0; x < o.Width(); ++x) {
      if (page.At(x, y) != RGB(70, 129, 129)) continue;
      ++painted;
      EXPECT_TRUE(ring.PtInRegion(x, y)) << x << "," << y << ": the circles lie inside the visible ring";
    }
  // Every pixel of the ring next to the outside or the hole is a circle pixel.
  for (int y = 0; y < o.Height(); ++y)
    for (int x = 0; x < o.Width(); ++x)
      if (ring.PtInRegion(x, y) && (!a.PtInRegion(x - 1, y) || !a.PtInRegion(x + 1, y) || !a.PtInRegion(x, y - 1) ||
                                    !a.PtInRegion(x, y + 1))) {
        // Reached when a neighbour falls off the outer ellipse, so this follows the ring's outside
        // edge and allows no gap in it.
        EXPECT_EQ(page.At(x, y), RGB(70, 129, 129)) << x << "," << y;
      }
  EXPECT_GT(painted, 200);
}

TEST(RenderPages, EachDiscHasItsOwnCircles) {
  RenderFixture f;
  f.view.m_strDiscMode = "Double";
  f.view.m_nZoom = 10;
  CRichChild* disc2 = f.view.FindItem("Disc 2");
  disc2->m_nWidth = 3000;  // a smaller second disc
  f.Page("Disc 1");
  Pixels page = f.Page("Disc 2");  // the first disc's circles are built already
  const int side = 3000 * 96 / 1000;
  // The smaller disc is 288 pixels across, so its edge peaks at x 144. Circles taken over from the
  // first disc, 444 across, would peak at x 222.
  EXPECT_EQ(page.At(side / 2, 0), RGB(70, 129, 129)) << "the top of the smaller disc's edge";
  EXPECT_EQ(page.At(side / 2, side + 2), kWhite);
}

TEST(RenderPages, InvertingTwiceRestores) {
  RenderFixture f;
  f.view.m_nZoom = 10;
  Pixels before = f.Page("Disc 1");
  CRichChild* disc = f.view.FindItem("Disc 1");
  CDC* page = f.view.PageDC("Disc 1");
  f.view.DrawDiscRing(disc, page, FALSE, TRUE);
  f.view.DrawXorFrame(page, CRect(10, 10, 50, 40));
  Pixels between(page->GetCurrentBitmap()->GetSafeHandle());
  // Without this the last comparison would also pass if neither call drew anything.
  EXPECT_NE(between.image, before.image);
  f.view.DrawDiscRing(disc, page, FALSE, TRUE);
  f.view.DrawXorFrame(page, CRect(10, 10, 50, 40));
  Pixels after(page->GetCurrentBitmap()->GetSafeHandle());
  EXPECT_EQ(after.image, before.image);
}

}  // namespace

namespace {

TEST(PictureDraw, TransparentColourKeepsTheDestination) {
  gdi::EnsureGuiApplication();
  CxImage* picture = rendertest::SolidPicture(4, 4, RGB(0, 0, 255));
  picture->SetPixelColor(0, 0, RGB(255, 0, 255));
  RGBQUAD key{255, 0, 255, 0};
  picture->SetTransColor(key);
  picture->SetTransIndex(0);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&dc, 40, 40);
  CBitmap* old = dc.SelectObject(&bm);
  dc.FillSolidRect(0, 0, 40, 40, RGB(0, 200, 0));
  EXPECT_EQ(picture->Draw2(dc.GetSafeHdc(), RECT{0, 0, 40, 40}), 1);
  EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 200, 0)) << "the transparent pixel";
  EXPECT_EQ(dc.GetPixel(30, 30), RGB(0, 0, 255));
  EXPECT_EQ(picture->Draw2(dc.GetSafeHdc(), 0, 0, 0, 10), 0);
  // A bitmap cannot be deleted while it is selected, and bm is destroyed before dc, so the old one
  // goes back first.
  dc.SelectObject(old);
  delete picture;
}

}  // namespace

namespace {

TEST(RenderPages, MarginCirclesWithTheGuides) {
  RenderFixture f;
  f.view.m_nZoom = 10;
  f.shell.m_bGuides = TRUE;
  Pixels page = f.Page("Disc 1");
  const int side = 4625 * 96 / 1000;
  const int p = 50 * 96 / 1000;  // the margin of 50 in pixels
  EXPECT_EQ(page.At(side / 2, p), RGB(70, 129, 129));
  EXPECT_EQ(page.At(side / 2, p + 2), RGB(255, 255, 255));
  f.view.FindItem("Disc 1")->m_nTextMargin = 0;
  // The circles built with the margin of 50 are kept until this call; only then can the new margin
  // show.
  f.view.EmptyDiscRegions();
  Pixels none = f.Page("Disc 1");
  EXPECT_EQ(none.At(side / 2, p), RGB(255, 255, 255)) << "no margin, no margin circles";
}

// A window whose back buffer is a white bitmap of 100 by 100, and which keeps the rectangle it was
// last asked to update.
class BackBufferShell : public CNoViewShell {
 public:
  BackBufferShell() {
    dc.CreateCompatibleDC(nullptr);
    bm.CreateCompatibleBitmap(&dc, 100, 100);
    old = dc.SelectObject(&bm);
    dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  }
  ~BackBufferShell() override { dc.SelectObject(old); }
  CDC* GetBackBufferDC() override { return &dc; }
  void UpdateRect(const CRect& r) override { updated = r; }
  CDC dc;
  CBitmap bm;
  CBitmap* old = nullptr;
  CRect updated;
};

TEST(RenderPages, FrameOnTheWindowGoesToItsBackBuffer) {
  RenderFixture f;
  BackBufferShell window;
  f.view.SetViewShell(&window);
  // A null DC means the window. The frame runs one pixel outside the rectangle, through columns 9
  // to 20 and rows 9 to 30; as right and bottom are exclusive, the rectangle to update is (9, 9,
  // 21, 31).
  f.view.DrawXorFrame(nullptr, CRect(10, 10, 20, 30));
  EXPECT_EQ(window.dc.GetPixel(9, 9), RGB(0, 0, 0));
  EXPECT_EQ(window.dc.GetPixel(20, 30), RGB(0, 0, 0));
  EXPECT_EQ(window.dc.GetPixel(15, 15), RGB(255, 255, 255));
  EXPECT_EQ(window.updated, CRect(9, 9, 21, 31));
  f.view.DrawXorFrame(nullptr, CRect(10, 10, 20, 30));
  EXPECT_EQ(window.dc.GetPixel(9, 9), RGB(255, 255, 255));
  // window is destroyed before f, so the view must let go of it first.
  f.view.SetViewShell(nullptr);
}

}  // namespace

namespace {

TEST(RenderPage, UnderlinedCharactersGetTheirLine) {
  RenderFixture f;
  CRichChild* item = f.Add("Text", "Back Cover", "xxxx\b", 1000, 1000, 2000, 600, 240);
  auto plain = f.Render(1, 1);
  const CRect ink = Pixels(plain->GetSafeHandle()).InkBox(kWhite);
  for (int i = 0; i < 4; ++i) item->m_arUnderline[i] = 1;
  // The first render left a finished layout, which is dropped so that the next one takes the flags
  // into account.
  item->FreeLayout();
  auto underlined = f.Render(1, 1);
  const CRect lined = Pixels(underlined->GetSafeHandle()).InkBox(kWhite);
  // The letter x has no descender, so only the line can take the ink lower.
  EXPECT_GT(lined.bottom, ink.bottom) << "the line lies below the letters";
  EXPECT_EQ(lined.top, ink.top);
  EXPECT_GE(lined.Width(), ink.Width());
}

}  // namespace
