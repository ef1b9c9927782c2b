#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "LayoutTestSupport.h"

using layouttest::LayoutFixture;
using layouttest::Tracks;

namespace {

std::vector<int> Row(CRichChild* item, int r) {
  int v[6];
  std::memcpy(v, item->m_arTrackRows[r], sizeof v);
  return std::vector<int>(v, v + 6);
}

TEST(TrackCells, RowsOfCompleteTracks) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Back Cover", Tracks(3), 0, 0, 2000, 2000);
  f.view.IndexTrackCells(item);
  ASSERT_EQ(item->m_arTrackRows.GetSize(), 3);
  EXPECT_EQ(Row(item, 0), (std::vector<int>{0, 3, 4, 6, 7, 12}));
  EXPECT_EQ(Row(item, 2), (std::vector<int>{26, 29, 30, 32, 33, 38}));
  // A last track without its third separator gets no row.
  std::string text = Tracks(3);
  text.pop_back();
  CRichChild* cut = f.Add("Track", "Back Cover", text, 0, 0, 2000, 2000);
  f.view.IndexTrackCells(cut);
  EXPECT_EQ(cut->m_arTrackRows.GetSize(), 2);
  f.Layout(cut);
  EXPECT_EQ(cut->m_arCharRects.GetSize(), static_cast<INT_PTR>(text.size()));
  // Text without any separator lays out without a row.
  CRichChild* bare = f.Add("Track", "Back Cover", "no cells at all", 0, 0, 2000, 2000);
  f.Layout(bare);
  EXPECT_EQ(bare->m_arTrackRows.GetSize(), 0);
  EXPECT_EQ(bare->m_arCharRects.GetSize(), 15);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(TrackLayout, OneColumnAndHiddenCells) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Back Cover", Tracks(3), 0, 0, 2000, 2000);
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 0).left, 0);
  EXPECT_EQ(f.CellOf(item, 4).left, 150);  // the title after "1. "
  EXPECT_EQ(f.CellOf(item, 7).left, 250);  // the time after "T1"
  EXPECT_EQ(f.CellOf(item, 13).top, 100);  // every track on a line of its own
  EXPECT_EQ(f.CellOf(item, 26).top, 200);

  // Track Times: the number cells, separators included, take no room.
  item->m_strTrackNumbers = "Track Times";
  f.Layout(item);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(CRect(f.CellOf(item, i)), CRect(0, 0, 0, 0)) << i;
  EXPECT_EQ(f.CellOf(item, 4).left, 0);
  EXPECT_EQ(f.CellOf(item, 7).left, 100);
  // Track Numbers: no times.
  item->m_strTrackNumbers = "Track Numbers";
  f.Layout(item);
  EXPECT_EQ(CRect(f.CellOf(item, 8)), CRect(0, 0, 0, 0));
  EXPECT_EQ(f.CellOf(item, 4).left, 150);
}

TEST(TrackLayout, EmptyCellIsOneBlankWide) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Back Cover", "1. \b\b 0:01\b", 0, 0, 2000, 2000);
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 4).right - f.CellOf(item, 4).left, 50);
  EXPECT_EQ(f.CellOf(item, 3).right - f.CellOf(item, 3).left, 0);
  EXPECT_EQ(f.CellOf(item, 5).left, 200);
}

TEST(TrackLayout, TwoColumns) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Back Cover", Tracks(3), 0, 0, 2000, 2000);
  item->m_strTextLayout = "2 Columns";
  f.Layout(item);
  // Tracks 1 and 2 in the first column, track 3 at the top of the second,
  // which is right-aligned when the item is "Left".
  EXPECT_EQ(f.CellOf(item, 0).left, 0);
  EXPECT_EQ(f.CellOf(item, 13).top, 100);
  EXPECT_EQ(f.CellOf(item, 26).top, 0);
  EXPECT_EQ(f.CellOf(item, 38).right, 2000);
  EXPECT_EQ(f.CellOf(item, 26).left, 1500);
  EXPECT_EQ(item->m_strAlignment, "Left");
  // "Right": the first column ends at its edge 15 left of the middle, the
  // second starts 15 right of it.
  item->m_strAlignment = "Right";
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 12).right, 985);
  EXPECT_EQ(f.CellOf(item, 26).left, 1015);
}

TEST(TrackLayout, TrackWrap) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Back Cover", Tracks(3), 0, 0, 2000, 2000);
  item->m_strWrapStyle = "Track-Wrap";
  f.Layout(item);
  // Tracks follow each other three blanks apart while the line has room.
  EXPECT_EQ(f.CellOf(item, 13).top, 0);
  EXPECT_EQ(f.CellOf(item, 13).left, 650);
  EXPECT_EQ(f.CellOf(item, 26).left, 1300);
  item->m_nWidth = 1500;
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 13).left, 650);
  EXPECT_EQ(f.CellOf(item, 26).top, 100);
  EXPECT_EQ(f.CellOf(item, 26).left, 0);
}

TEST(TrackLayout, TableFormat) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Back Cover", Tracks(3), 0, 0, 2000, 2000);
  item->m_strTextLayout = "Table Format";
  f.Layout(item);
  for (int r = 0; r < 3; ++r) {
    const int base = 13 * r;
    EXPECT_EQ(f.CellOf(item, base).left, 0) << r;            // numbers at the left edge
    EXPECT_EQ(f.CellOf(item, base + 4).left, 150) << r;      // titles after the widest number
    EXPECT_EQ(f.CellOf(item, base + 11).right, 2000) << r;   // times end at the right edge
    EXPECT_EQ(f.CellOf(item, base).top, 100 * r) << r;
  }
  // Word-Wrap: a title wraps at its blanks inside its column.
  CRichChild* wrap = f.Add("Track", "Back Cover", "1. \baaa bbb ccc\b 0:01\b2. \bx\b 0:02\b", 0, 0, 600, 2000);
  wrap->m_strTextLayout = "Table Format";
  wrap->m_strWrapStyle = "Word-Wrap";
  f.Layout(wrap);
  EXPECT_EQ(f.CellOf(wrap, 4).top, 0);
  EXPECT_EQ(f.CellOf(wrap, 8).top, 100);
  EXPECT_EQ(f.CellOf(wrap, 8).left, 150);
  EXPECT_EQ(f.CellOf(wrap, 12).top, 200);
  EXPECT_EQ(f.CellOf(wrap, 20).right, 600);
  EXPECT_EQ(f.CellOf(wrap, 22).top, 300) << "the next row starts below the wrapped title";
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(TrackLayout, AutoFitStaysInTheItem) {
  // Characters are half the size wide and the size tall. Twelve tracks in
  // 3000 x 2000: one column or a table holds twelve lines of at most 2000 / 12
  // (165, the last multiple of 5); two columns six lines of lines at most
  // (1500 - 15) wide, "10. T10 0:00" being twelve characters: 245. What is
  // left below the lowest line is shared above and below.
  struct Case {
    const char* layout;
    int size, top;
  } cases[] = {{"1 Column", 165, (2000 - 12 * 165) / 2},
               {"2 Columns", 245, (2000 - 6 * 245) / 2},
               {"Table Format", 165, (2000 - 12 * 165) / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    LayoutFixture f;
    CRichChild* item = f.Add("Track", "Back Cover", Tracks(12), 0, 0, 3000, 2000, 400);
    item->m_strTextLayout = c.layout;
    item->m_bAutoFit = 1;
    f.Layout(item);
    EXPECT_EQ(static_cast<LOGFONT*>(item->m_arFonts[0])->lfHeight, c.size);
    int top = 2000;
    for (INT_PTR i = 0; i < item->m_arCharRects.GetSize(); ++i) {
      const CRect cell(f.CellOf(item, static_cast<int>(i)));
      if (cell.IsRectEmpty()) continue;
      top = std::min(top, static_cast<int>(cell.top));
      EXPECT_GE(cell.left, 0) << i;
      EXPECT_LE(cell.right, 3000) << i;
      EXPECT_GE(cell.top, 0) << i;
      EXPECT_LE(cell.bottom, 2000) << i;
    }
    EXPECT_EQ(top, c.top);
    EXPECT_TRUE(f.boxes.texts.empty());
  }
}

TEST(TrackLayout, AutoFitTableShrinksWrappedTitlesByFivePercent) {
  // One track in 1100 x 1050, its title thirteen short words. Measuring takes
  // the widest word: (3 + 2 + 5) characters fit up to 220. Placing wraps the
  // title, and each failure goes on at 95 percent, on to a multiple of 5: 210,
  // 200, 195, ..., 155, 150. At 150 the title column is 1100 - 8 x 75 = 500
  // wide, two words a line, seven lines of 150 fill the 1050 exactly; at 155
  // seven lines would not fit.
  LayoutFixture f;
  CRichChild* item =
      f.Add("Track", "Back Cover", Tracks(1, "aa bb cc dd ee ff gg hh ii jj kk ll T"), 0, 0, 1100, 1050, 400);
  item->m_strTextLayout = "Table Format";
  item->m_strWrapStyle = "Word-Wrap";
  item->m_bAutoFit = 1;
  f.Layout(item);
  EXPECT_EQ(static_cast<LOGFONT*>(item->m_arFonts[0])->lfHeight, 150);
  int bottom = 0;
  for (INT_PTR i = 0; i < item->m_arCharRects.GetSize(); ++i)
    bottom = std::max(bottom, static_cast<int>(CRect(f.CellOf(item, static_cast<int>(i))).bottom));
  EXPECT_EQ(bottom, 1050);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(TrackLayout, TopAndBottomKeepsClearOfTheHole) {
  LayoutFixture f;
  CRichChild* item = f.Add("Track", "Disc 1", Tracks(30), 0, 0, 4625, 4625);
  item->m_strTextLayout = "Top && Bottom";
  item->m_strAlignment = "Center";
  f.Layout(item);
  const int bandTop = 2312 - 50 - 800, bandBottom = 2312 + 50 + 800;
  int below = 0;
  for (INT_PTR i = 0; i < item->m_arCharRects.GetSize(); ++i) {
    const CRect c(f.CellOf(item, static_cast<int>(i)));
    if (c.Height() == 0) continue;
    EXPECT_TRUE(c.bottom <= bandTop || c.top >= bandBottom) << i << " " << c.top;
    if (c.top >= bandBottom) ++below;
  }
  EXPECT_GT(below, 0);
}

}  // namespace

namespace {

TEST(TrackLayout, AutoFitOnADiscKeepsToTheRing) {
  for (const char* wrap : {"Multi-Line", "Track-Wrap"}) {
    LayoutFixture f;
    CRichChild* item = f.Add("Track", "Disc 1", Tracks(12, "Title "), 0, 0, 4625, 4625, 200);
    item->m_strTextLayout = "Left Side";
    item->m_strWrapStyle = wrap;
    item->m_bAutoFit = 1;
    f.Layout(item);
    const double r = 2312, inner = 850, outer = 2262;
    int placed = 0;
    for (INT_PTR i = 0; i < item->m_arCharRects.GetSize(); ++i) {
      const CRect c(f.CellOf(item, static_cast<int>(i)));
      if (c.Width() == 0 || c.Height() == 0) continue;
      ++placed;
      for (POINT p : {POINT{c.left, c.top}, POINT{c.right, c.top}, POINT{c.left, c.bottom}, POINT{c.right, c.bottom}}) {
        const double d = std::hypot(p.x - r, p.y - r);
        EXPECT_LE(d, outer + 1) << wrap << " " << i;
        EXPECT_GE(d, inner - 1) << wrap << " " << i;
      }
    }
    EXPECT_GT(placed, 100) << wrap;
    const int size = static_cast<LOGFONT*>(item->m_arFonts[0])->lfHeight;
    EXPECT_EQ(size % 5, 0) << wrap;
    EXPECT_TRUE(f.boxes.texts.empty()) << wrap;
  }
}

}  // namespace
