/*
 * Checks the arithmetic that turns window pixels into thousandths of an inch and back, and then
 * the view commands built on it: zooming, showing a page, picking a part and applying a label
 * template. The first tests pass plain metrics to free functions. The later ones drive a real view
 * whose shell and host are fakes, so results are read from the view's fields, its part items and
 * what the shell recorded. Template tests edit the view's own template and then call
 * ApplyTemplate, which carries the change over to the items. Many expected numbers depend on
 * fractions being cut off, not rounded.
 */
#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "design/Tavrel6View.h"
#include "design/ViewGeometry.h"

namespace {

// Zoom counts in tenths: at 10, 96 pixels are 1000 units, and at 6 the same 1000 units take 57
// pixels. The defaults leave scroll, offset and window origin at zero, so a test names just the
// values it is about.
CViewMetrics At(int zoom, POINT scroll = {0, 0}, POINT offset = {0, 0}, POINT origin = {0, 0}) {
  CViewMetrics m;
  m.zoom = zoom;
  m.scroll = scroll;
  m.offset = offset;
  m.clientOrigin = origin;
  return m;
}

TEST(ViewGeometry, ClientToMilAddsOneUnit) {
  struct Case {
    int zoom;
    POINT scroll, offset;
    bool bScroll;
    RECT in, out;
  } cases[] = {
      {10, {0, 0}, {0, 0}, false, {0, 0, 96, 96}, {1, 1, 1001, 1001}},
      {6, {0, 0}, {0, 0}, false, {100, 100, 100, 100}, {1737, 1737, 1737, 1737}},
      // Scroll and offset count only with bScroll: 0 + 10 - 17 = -7, 0 + 20 - 17 = 3.
      {10, {10, 20}, {-17, -17}, true, {0, 0, 0, 0}, {-71, 32, -71, 32}},
      {10, {10, 20}, {-17, -17}, false, {0, 0, 0, 0}, {1, 1, 1, 1}},
  };
  // The fraction is cut toward zero before the one is added. At zoom 6, 100 pixels are 1736.1
  // units, giving 1736 + 1 = 1737. With scrolling, -7 pixels are -72.9 units, giving -72 + 1 =
  // -71; rounding down would give -72.
  for (const Case& c : cases) {
    RECT r = c.in;
    geometry::ClientToMil(At(c.zoom, c.scroll, c.offset), r, c.bScroll);
    EXPECT_EQ(r.left, c.out.left) << c.zoom;
    EXPECT_EQ(r.top, c.out.top) << c.zoom;
    EXPECT_EQ(r.right, c.out.right) << c.zoom;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.zoom;
  }
}

TEST(ViewGeometry, OtherConversions) {
  // MilToClient divides in single precision, MilPointToScreen in double:
  // the two may differ by a pixel (1000 gives 96 and 95).
  RECT r{2625, 1000, 1001, 9520};
  // 2625 units are exactly 252 pixels on paper, but the single precision quotient falls just below
  // that and is cut to 251. Changing the precision or the order of the operations would shift such
  // edges by a pixel.
  geometry::MilToClient(At(10), r, true, false);
  EXPECT_EQ(r.left, 251);
  EXPECT_EQ(r.top, 96);
  EXPECT_EQ(r.right, 96);
  EXPECT_EQ(r.bottom, 913);
  r = RECT{9520, 4760, 0, 0};
  geometry::MilToClient(At(6), r, true, false);
  EXPECT_EQ(r.left, 548);
  EXPECT_EQ(r.top, 274);
  r = RECT{9520, 4760, 0, 0};
  geometry::MilToClient(At(6), r, false, false);  // no zoom
  EXPECT_EQ(r.left, 913);
  r = RECT{1000, 1000, 1000, 1000};
  // Going out, scroll plus offset is subtracted: 5 - 17 = -12 moves the left edge 12 pixels right,
  // and 7 - 20 = -13 moves the top 13 down.
  geometry::MilToClient(At(10, {5, 7}, {-17, -20}), r, true, true);
  EXPECT_EQ(r.left, 96 + 12);
  EXPECT_EQ(r.top, 96 + 13);

  POINT p{1000, 1000};
  geometry::MilPointToScreen(At(10, {5, 0}, {-17, -17}, {100, 50}), p);
  EXPECT_EQ(p.x, 95 - 5 + 17 + 100);
  EXPECT_EQ(p.y, 95 + 17 + 50);

  // Screen to client, then scroll and offset always, then +1.
  POINT s{100 + 96, 50 + 96};
  geometry::ScreenPointToMil(At(10, {0, 0}, {0, 0}, {100, 50}), s);
  EXPECT_EQ(s.x, 1001);
  EXPECT_EQ(s.y, 1001);

  RECT d{1938, 688, 1938, 688};
  geometry::MilToDevice(At(10), d, 96, 96);
  EXPECT_EQ(d.left, 186);
  EXPECT_EQ(d.top, 66);
  d = RECT{1938, 688, 0, 0};
  // The last two arguments scale the axes separately, and zoom 20 doubles both: 1938 x 0.096 x 2 =
  // 372 across, 688 x 0.192 x 2 = 264 down.
  geometry::MilToDevice(At(20), d, 96, 192);
  EXPECT_EQ(d.left, 372);
  EXPECT_EQ(d.top, 264);
}

TEST(ViewGeometry, RoundTripDriftsByOneUnit) {
  // In +1, out without -1: as the earlier release did.
  POINT p{1000, 1000};
  geometry::MilPointToClient(At(10), p, true, false);
  EXPECT_EQ(p.x, 96);
  // 96 pixels are exactly 1000 units, so the whole drift here comes from the added one and not
  // from a lost fraction.
  geometry::ClientPointToMil(At(10), p, false);
  EXPECT_EQ(p.x, 1001);
}

TEST(ViewGeometry, CenteredOffset) {
  const SIZE margin{17, 17};
  // Narrower than the window: centred.
  POINT o = geometry::CenteredOffset(RECT{-2, -2, 1002, 702}, RECT{0, 0, 489, 633}, margin);
  // The offset is negative because it is added to the scroll position on the way in. The view is
  // 1004 wide and the sheet 489, so (1004 - 489) / 2 = 257.5 is cut to 257.
  EXPECT_EQ(o.x, -257);
  EXPECT_EQ(o.y, -35);
  // Wider: one margin from the edge.
  o = geometry::CenteredOffset(RECT{0, 0, 300, 300}, RECT{0, 0, 900, 290}, margin);
  EXPECT_EQ(o.x, -17);
  // The sheet's 290 do fit into 300, but centring would leave only 5 on each side, less than the
  // margin of 17, so the margin is used.
  EXPECT_EQ(o.y, -17);
}

TEST(ViewGeometry, FitZoomEndsOnlyOnTestedZooms) {
  // Units per pixel at zoom 10. A 9520 wide page is 913.9 pixels there: 1736 at zoom 19, but 1827
  // at 20, over the limit of 1800. The 4625 disc is 444 pixels, so zoom 49 takes 2175 and 50 takes
  // 2220, which the last two rows tell apart.
  const float mpp = 1000.0f / 96;
  struct Case {
    int W, H, availW, availH;
    SIZE limit;
    bool disc;
    int zoom;
  } cases[] = {
      {9520, 4760, 100000, 100000, {1800, 1078}, false, 19},  // the page bitmap limits
      {4625, 4625, 100000, 100000, {1080, 1080}, true, 24},
      {9520, 4760, 50, 50, {1800, 1078}, false, 6},           // nothing fits: the smallest
      {100, 100, 100000, 100000, {5000, 5000}, false, 50},    // the largest
      // 49 fits and 50 does not: the earlier release ended on 50 unchecked.
      {4625, 4625, 2200, 2200, {5000, 5000}, true, 49},
      {4625, 4625, 2220, 2220, {5000, 5000}, true, 50},
  };
  for (const Case& c : cases)
    EXPECT_EQ(geometry::FitZoom(c.W, c.H, mpp, mpp, c.availW, c.availH, c.limit, c.disc), c.zoom)
        << c.W << " in " << c.availW;
}

// ---- The view with its part items and no window.

class RecordingShell : public CNoViewShell {
 public:
  void ClearUndoHistory() override { ++undoClears; }
  void SetDiscPosition(int position) override { discPositions.push_back(position); }
  int undoClears = 0;
  std::vector<int> discPositions;
};

// Builds a view with its part items but no window. The disc position, shell, templates, mode and
// case type are all set before CreatePages, so they are in place when the items are made. A test
// that changes a template afterwards has to call ApplyTemplate for the items to follow.
struct ViewFixture {
  explicit ViewFixture(const char* mode = "Single", const char* caseType = "Jewel", int discPosition = 1) {
    host.shared = false;
    host.discPosition = discPosition;
    view.SetViewShell(&shell);
    view.LoadTemplates();
    view.m_strDiscMode = mode;
    view.m_strCaseType = caseType;
    view.CreatePages();
  }
  CRichChild* Item(const char* name) { return view.FindItem(name); }
  // Puts the item straight into the view's list, bypassing the view's commands. Position and size
  // are in sheet units, not relative to the part. The fixture keeps no ownership and never deletes
  // the item.
  CRichChild* AddText(const char* name, const char* part, const char* sheet, int l, int t, int w, int h) {
    auto* item = new CRichChild;
    item->m_strName = name;
    item->m_strKind = "Text";
    item->m_strPart = part;
    item->m_strSheet = sheet;
    item->m_nLeft = l;
    item->m_nTop = t;
    item->m_nWidth = w;
    item->m_nHeight = h;
    view.m_items.Add(item);
    return item;
  }
  // Returns a reference into the view's templates, so an assignment through it changes what the
  // next ApplyTemplate reads. The view's template index must be valid, as the pointer is not
  // checked.
  CLabelDim& Cover() { return *view.GetTemplate(view.m_nCoverTemplate); }
  CLabelDim& Disc() { return *view.GetTemplate(view.m_nDiscTemplate); }

  // The host is declared before the view because the view's initializer takes its address. Members
  // are destroyed in reverse order, so host and shell also outlive the view.
  designtest::FakeHost host;
  RecordingShell shell;
  CTavrel6View view{&host};
  designtest::MessageBoxes boxes;
};

TEST(ViewZoom, StepsAndLimits) {
  ViewFixture f;
  // A step is 2 and the smallest zoom is 6. From 7 the step would reach 5, so it is refused as a
  // whole and not shortened to end on 6.
  f.view.m_nZoom = 7;
  f.view.OnViewZoomOut();
  EXPECT_EQ(f.view.m_nZoom, 7);
  f.view.m_nZoom = 8;
  f.view.OnViewZoomOut();
  EXPECT_EQ(f.view.m_nZoom, 6);

  // The front cover at 20 no longer fits its 1800-pixel page bitmap.
  f.view.SelectPart("Front Cover");
  f.view.m_nZoom = 18;
  // Cleared first, so that a redraw during the refused step would show up in the check below.
  f.shell.m_lastPass = 0;
  f.view.OnViewZoomIn();
  EXPECT_EQ(f.view.m_nZoom, 18);
  EXPECT_EQ(f.shell.m_lastPass, 0) << "nothing is redrawn";
  f.view.m_nZoom = 16;
  f.view.OnViewZoomIn();
  EXPECT_EQ(f.view.m_nZoom, 18);
  EXPECT_EQ(f.shell.m_lastPass, 1045);

  // Without the part item the step is taken back.
  f.view.m_strPart = "Nothing";
  f.view.OnViewZoomIn();
  EXPECT_EQ(f.view.m_nZoom, 18);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(ViewZoom, ZoomToFit) {
  ViewFixture f;
  f.view.SelectPart("Front Cover");
  f.view.CenterOnPage(FALSE, FALSE);
  f.shell.m_rcClient = CRect(0, 0, 20000, 20000);
  f.view.ZoomToFit();
  EXPECT_EQ(f.view.m_nZoom, 19);
  f.shell.m_rcClient = CRect(0, 0, 40, 40);
  f.view.ZoomToFit();
  EXPECT_EQ(f.view.m_nZoom, 6);

  // A disc that fits at 49 but not at 50, once the scroll bars are counted.
  f.view.SelectPart("Disc 1");
  f.view.CenterOnPage(FALSE, FALSE);
  // Raises the disc's size limit out of the way; with a limit of 1080 the search would already end
  // at 24.
  f.view.m_sizeDisc = SIZE{5000, 5000};
  // At zoom 50 the disc takes 2220 pixels, which the bare 2267 would hold. Ending on 49 shows that
  // more than 47 of them are kept back.
  f.shell.m_rcClient = CRect(0, 0, 2250 + 17, 2250 + 17);
  f.view.ZoomToFit();
  EXPECT_EQ(f.view.m_nZoom, 49);
}

TEST(ViewPages, ShowPagePlacesTheSheet) {
  ViewFixture f;
  f.view.ShowPage("");
  EXPECT_EQ(f.view.m_strPart, "Disc 1");
  EXPECT_EQ(f.view.m_strSheet, "1");
  EXPECT_EQ(CRect(f.view.m_rcSheet), CRect(0, 0, 8500, 11000));
  EXPECT_TRUE(f.view.m_bPageShown);
  // Zoom 6: the sheet is 489 x 633 pixels in a 1004 x 704 view rectangle.
  EXPECT_EQ(f.view.m_ptPageOffset.x, -257);
  EXPECT_EQ(f.view.m_ptPageOffset.y, -35);
  // The scroll size is the sheet plus the 17 pixel margin on both sides, 34 in each direction.
  EXPECT_EQ(f.shell.m_sizeTotal, CSize(489 + 34, 633 + 34));

  // Before any part item exists, only a repaint.
  designtest::FakeHost host;
  CNoViewShell shell;
  CTavrel6View empty(&host);
  empty.SetViewShell(&shell);
  empty.m_strPart = "Disc 1";
  empty.ShowPage("");
  EXPECT_FALSE(empty.m_bPageShown);
  EXPECT_EQ(shell.m_nInvalidations, 1);
}

TEST(ViewPages, ViewCommandsShowTheirPart) {
  ViewFixture f;
  f.view.OnViewFrontCover();
  EXPECT_EQ(f.view.m_strPart, "Front Cover");
  EXPECT_EQ(f.view.m_strSheet, "2");
  EXPECT_EQ(CRect(f.view.m_rcSheet), CRect(0, 0, 11000, 8500));
  EXPECT_TRUE(f.view.m_bCanPaint);
  f.view.OnViewBackCover();
  EXPECT_EQ(f.view.m_strSheet, "3");
  EXPECT_EQ(CRect(f.view.m_rcSheet), CRect(0, 0, 8500, 11000));
  f.view.OnViewDisc1();
  EXPECT_EQ(f.view.m_strPart, "Disc 1");
  EXPECT_EQ(f.view.m_strSheet, "1");
  // The earlier state is kept for comparison, so the test does not depend on whether guides start
  // on or off.
  const BOOL guides = f.shell.Guides();
  f.view.OnViewGuides();
  EXPECT_NE(f.shell.Guides(), guides);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(ViewPages, SelectNearestPart) {
  ViewFixture f;
  // Both covers on one sheet: a point half-way between goes to the back.
  f.Cover().m_nSheet2 = 2;
  f.view.ApplyTemplate(FALSE);
  CRichChild* front = f.Item("Front Cover");
  CRichChild* back = f.Item("Back Cover");
  // Set after ApplyTemplate, which places the covers from the template and would overwrite these
  // positions.
  front->m_nLeft = 0, front->m_nTop = 0, front->m_nWidth = 1000, front->m_nHeight = 1000;
  back->m_nLeft = 2000, back->m_nTop = 0, back->m_nWidth = 1000, back->m_nHeight = 1000;
  f.view.m_strSheet = "2";
  f.view.SelectNearestPart(RECT{1400, 400, 1600, 600});
  EXPECT_EQ(f.view.m_strPart, "Back Cover");
  f.view.SelectNearestPart(RECT{1000, 400, 1200, 600});
  EXPECT_EQ(f.view.m_strPart, "Front Cover");
  // On different sheets nothing is chosen.
  f.Cover().m_nSheet2 = 3;
  // The centre of this rectangle, 2500, is also the back cover's centre, so the part would change
  // if a choice were made. ApplyTemplate is not called again: the template's sheet number alone is
  // enough to prevent it.
  f.view.SelectNearestPart(RECT{1400, 400, 3600, 600});
  EXPECT_EQ(f.view.m_strPart, "Front Cover");
}

TEST(ViewPages, SelectNearestDuplicateDiscFallsBackToDisc1) {
  ViewFixture f("Single", "Jewel", 3);
  f.view.ShowPage("");
  // With these arguments the rectangle comes back in sheet units, unscaled and unshifted, as
  // SelectNearestPart expects.
  const RECT disc2 = f.Item("Disc 2")->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
  f.view.SelectNearestPart(disc2);
  EXPECT_EQ(f.view.m_strPart, "Disc 1");
  ASSERT_EQ(f.shell.discPositions.size(), 1u);
  EXPECT_EQ(f.shell.discPositions[0], 4);
}

TEST(ApplyTemplate, UnfoldingKeepsTheOutsideHalf) {
  ViewFixture f;
  CRichChild* text = f.AddText("Text 1", "Front Cover", "2", 6000, 1000, 500, 300);
  f.Cover().m_bFolded = 0;
  // The template width spans both halves while folded, so it has to be halved together with the
  // flag.
  f.Cover().m_nWidth1 = 4760;
  f.view.ApplyTemplate(FALSE);
  CRichChild* front = f.Item("Front Cover");
  EXPECT_EQ(front->m_nFolded, 0);
  EXPECT_EQ(CRect(front->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0)), CRect(800, 800, 5560, 5560));
  // It lay 440 right of the old outside half's left edge (5560).
  EXPECT_EQ(text->m_nLeft, 1240);
  EXPECT_EQ(text->m_nTop, 1000);
  EXPECT_EQ(text->m_nWidth, 500);

  // Folding again doubles the cover to the left.
  f.Cover().m_bFolded = 1;
  f.Cover().m_nWidth1 = 9520;
  f.view.ApplyTemplate(FALSE);
  EXPECT_EQ(front->m_nLeft, 800);
  EXPECT_EQ(front->m_nWidth, 9520);
  // The text moves right by the half that came back, to 6000, exactly where it started before the
  // unfolding.
  EXPECT_EQ(text->m_nLeft, 1240 + 4760);
  EXPECT_EQ(f.Item("Front Cover (Inside)")->m_nWidth, 4760);
}

TEST(ApplyTemplate, DiscsAndSettings) {
  {
    ViewFixture f("Double", "Jewel", 3);
    f.view.ApplyTemplate(FALSE);
    EXPECT_EQ(f.Item("Disc 1")->m_nTop, 5688);
    EXPECT_EQ(f.Item("Disc 2")->m_nTop, 688);
  }
  {
    // The same disc position that puts Disc 1 below Disc 2 in Double mode leaves it at the top in
    // Single mode.
    ViewFixture f("Single", "Jewel", 3);
    f.view.ApplyTemplate(FALSE);
    EXPECT_EQ(f.Item("Disc 1")->m_nTop, 688);
  }
  {
    // A disc-printer tray sheet: position 1, printing on the disc.
    ViewFixture f("Double", "Jewel", 2);
    f.Disc().m_nPage1Height = 5500;
    f.Disc().m_nPage1Width = 8000;
    f.view.ApplyTemplate(TRUE);
    EXPECT_EQ(f.host.discPosition, 1);
    EXPECT_TRUE(f.shell.m_bPrintOnCD);
    EXPECT_EQ(f.view.m_nLastDiscPageWidth, 8000);
    EXPECT_EQ(f.Item("Page 1")->m_nHeight, 5500);
  }
  {
    // A smaller disc scales what lies on it.
    ViewFixture f;
    CRichChild* text = f.AddText("Text 1", "Disc 1", "1", 2000, 1000, 1000, 500);
    // Gives the item a layout to lose; without an entry the final check for an empty array would
    // prove nothing.
    text->m_arCharRects.Add(new RECT{0, 0, 1, 1});
    f.Disc().m_nWidth1 = 4000;
    f.view.ApplyTemplate(FALSE);
    // The distance from the disc's corner (1938, 688) is scaled by 4000 / 4625, not the position
    // itself: 62 becomes 53, giving 1991, and 312 becomes 269, giving 957. The height shrinks by
    // the same factor although only the width was changed.
    EXPECT_EQ(text->m_nLeft, 1991);
    EXPECT_EQ(text->m_nWidth, 864);
    EXPECT_EQ(text->m_nTop, 957);
    EXPECT_EQ(text->m_nHeight, 432);
    EXPECT_EQ(text->m_arCharRects.GetSize(), 0) << "the layout is cleared";
  }
}

TEST(ApplyTemplate, UndoRecordingAndHistory) {
  ViewFixture f;
  f.view.m_bRecordUndo = 0;
  f.view.ApplyTemplate(FALSE);
  EXPECT_EQ(f.view.m_bRecordUndo, 0) << "a caller that had recording off keeps it off";
  f.view.m_bRecordUndo = 1;
  f.view.ApplyTemplate(FALSE);
  EXPECT_EQ(f.view.m_bRecordUndo, 1);
  // One clear for each call, so the history is dropped even while recording is off.
  EXPECT_EQ(f.shell.undoClears, 2);

  // Cancelling the template dialog keeps the history.
  f.shell.m_nTemplateDialogResult = IDCANCEL;
  f.view.OnLayoutChangeLabelTemplate();
  EXPECT_EQ(f.shell.undoClears, 2);
  f.shell.m_nTemplateDialogResult = IDOK;
  f.view.OnLayoutChangeLabelTemplate();
  EXPECT_EQ(f.shell.undoClears, 3);
  // No step of this test calls ShowPage, so it is the accepted template command that shows the
  // page.
  EXPECT_TRUE(f.view.m_bPageShown);
}

}  // namespace
