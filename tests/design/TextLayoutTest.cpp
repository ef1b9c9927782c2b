#include <gtest/gtest.h>

#include <cmath>

#include "LayoutTestSupport.h"
#include "design/LayoutSupport.h"

using layouttest::LayoutFixture;

namespace {

TEST(TextLayout, OneLineWithItsSeparator) {
  LayoutFixture f;
  CRichChild* item = f.Add("Text", "Front Cover", "Text\b", 1000, 1000, 1000, 500);
  f.Layout(item);
  ASSERT_EQ(item->m_arCharRects.GetSize(), 5);
  ASSERT_EQ(item->m_arCharBoxes.GetSize(), 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(CRect(f.CellOf(item, i)), CRect(1000 + 50 * i, 1000, 1050 + 50 * i, 1100)) << i;
    // Box: from the underline position (H - D/2 - 1) to the cell's bottom.
    EXPECT_EQ(CRect(f.BoxOf(item, i)), CRect(1000 + 50 * i, 1089, 1050 + 50 * i, 1100)) << i;
  }
  EXPECT_EQ(f.CellOf(item, 4).left, f.CellOf(item, 4).right) << "the separator has no width";
  EXPECT_TRUE(f.boxes.texts.empty());

  item->m_strAlignment = "Center";
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 0).left, 1400);
  item->m_strAlignment = "Right";
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 3).right, 2000);
}

TEST(TextLayout, WrapStyles) {
  LayoutFixture f;
  // Single-Line: a carriage return is a blank-wide gap on the one line.
  CRichChild* item = f.Add("Text", "Front Cover", "ab\rcd\b", 0, 0, 1000, 500);
  item->m_strWrapStyle = "Single-Line";
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 2).right - f.CellOf(item, 2).left, 50);
  EXPECT_EQ(f.CellOf(item, 3).top, f.CellOf(item, 0).top);
  EXPECT_EQ(f.CellOf(item, 3).left, 150);
  // Multi-Line: the carriage return breaks.
  item->m_strWrapStyle = "Multi-Line";
  f.Layout(item);
  EXPECT_EQ(f.CellOf(item, 3).top, 100);
  EXPECT_EQ(f.CellOf(item, 3).left, 0);

  // Multi-Line keeps a line longer than the item whole.
  CRichChild* longLine = f.Add("Text", "Back Cover", std::string(30, 'x') + "\b", 0, 0, 1000, 500);
  f.Layout(longLine);
  EXPECT_EQ(f.CellOf(longLine, 29).top, 0);
  EXPECT_EQ(f.CellOf(longLine, 29).right, 1500);

  // Word-Wrap breaks after the last blank that follows a word.
  CRichChild* words = f.Add("Text", "Back Cover", "aaa bbb ccc\b", 0, 0, 400, 500);
  words->m_strWrapStyle = "Word-Wrap";
  f.Layout(words);
  EXPECT_EQ(f.CellOf(words, 4).top, 0);               // bbb on the first line
  EXPECT_EQ(f.CellOf(words, 7).right - f.CellOf(words, 7).left, 0);  // the blank it broke at
  EXPECT_EQ(CRect(f.CellOf(words, 8)), CRect(0, 100, 50, 200));      // ccc starts the second
  // A run of blanks breaks at its first blank.
  CRichChild* blanks = f.Add("Text", "Back Cover", "aa  bbbbbbbbb\b", 0, 0, 400, 500);
  blanks->m_strWrapStyle = "Word-Wrap";
  f.Layout(blanks);
  EXPECT_EQ(f.CellOf(blanks, 2).right - f.CellOf(blanks, 2).left, 0);
  EXPECT_EQ(f.CellOf(blanks, 3).top, 100);
  EXPECT_EQ(f.CellOf(blanks, 3).left, 0);
}

TEST(TextLayout, MixedFontsAreMeasuredInTheirOwnRun) {
  LayoutFixture f;
  // "aa" at 100, "bb" at 200: after the wrap the re-measured characters take
  // the run in effect at them.
  CRichChild* item = f.Add("Text", "Back Cover", "aa bb bb\b", 0, 0, 400, 1000);
  item->m_strWrapStyle = "Word-Wrap";
  item->m_arFonts[3] = new LOGFONT(layouttest::Font(200));
  f.Layout(item);
  // Line 1: "aa " (100) and "bb " (200) is 50+50+50+100+100 = 350, +100 for
  // the blank exceeds 400: breaks after "bb".
  EXPECT_EQ(f.CellOf(item, 3).right - f.CellOf(item, 3).left, 100);
  EXPECT_EQ(f.CellOf(item, 6).top, 200);
  EXPECT_EQ(f.CellOf(item, 6).right - f.CellOf(item, 6).left, 100);
  EXPECT_EQ(f.CellOf(item, 0).bottom - f.CellOf(item, 0).top, 200) << "the line is as tall as its tallest cell";
}

TEST(TextLayout, UnderlineWordsTakeTheLineDescent) {
  LayoutFixture f;
  CRichChild* item = f.Add("Text", "Front Cover", "ab\b", 0, 0, 1000, 500);
  item->m_arUnderline.RemoveAll();
  item->m_arUnderline.Add(1);  // words missing for the rest
  f.Layout(item);
  ASSERT_EQ(item->m_arUnderline.GetSize(), 3);
  EXPECT_EQ(item->m_arUnderline[0], 20);
  EXPECT_EQ(item->m_arUnderline[1], 0);
  // Surplus words (a linked item whose field got shorter) are dropped.
  for (int i = 0; i < 5; ++i) item->m_arUnderline.Add(1);
  f.Layout(item);
  EXPECT_EQ(item->m_arUnderline.GetSize(), 3);
}

TEST(TextLayout, AutoFitOnACover) {
  LayoutFixture f;
  // Four characters twice as wide as... 2 x size across 1000: the largest
  // fitting size is 500; the item is 800 high, so it is centred by 150.
  CRichChild* item = f.Add("Text", "Front Cover", "Text\b", 0, 0, 1000, 800, 100);
  item->m_bAutoFit = 1;
  f.Layout(item);
  const int size = static_cast<LOGFONT*>(item->m_arFonts[0])->lfHeight;
  EXPECT_EQ(size, 500);
  EXPECT_EQ(size % 5, 0);
  EXPECT_EQ(item->m_bAutoFit, 1);
  EXPECT_EQ(CRect(f.CellOf(item, 0)), CRect(0, 150, 250, 650));

  // Text that can never fit ends at a multiple of 5 no smaller than 25 and
  // lays out at that size.
  CRichChild* huge = f.Add("Text", "Back Cover", std::string(200, 'x') + "\b", 0, 0, 100, 100, 400);
  huge->m_bAutoFit = 1;
  f.Layout(huge);
  const int small = static_cast<LOGFONT*>(huge->m_arFonts[0])->lfHeight;
  EXPECT_GE(small, 25);
  EXPECT_EQ(small % 5, 0);
  EXPECT_EQ(huge->m_arCharRects.GetSize(), 201);
  EXPECT_TRUE(f.boxes.texts.empty());
}

TEST(TextLayout, RotatedItemStaysInItsBox) {
  struct Case {
    const char* angle;
    int firstTop, firstLeft;  // where the first character lands
  } cases[] = {
      {"90 degrees", 1950, 1000},   // rising from the bottom, along the left
      {"270 degrees", 1000, 1400},  // falling from the top, along the right
      {"180 degrees", 1900, 1450},  // upside down from the bottom right
  };
  for (const Case& c : cases) {
    LayoutFixture f;
    CRichChild* item = f.Add("Text", "Front Cover", "abcd\b", 1000, 1000, 500, 1000);
    item->m_strAngle = c.angle;
    f.Layout(item);
    const CRect frame(1000, 1000, 1500, 2000);
    for (int i = 0; i < 4; ++i) {
      const CRect cell(f.CellOf(item, i));
      EXPECT_TRUE(cell.left >= frame.left && cell.right <= frame.right && cell.top >= frame.top &&
                  cell.bottom <= frame.bottom)
          << c.angle << " " << i;
      EXPECT_GT(cell.Width() * cell.Height(), 0);
    }
    EXPECT_EQ(f.CellOf(item, 0).top, c.firstTop) << c.angle;
    EXPECT_EQ(f.CellOf(item, 0).left, c.firstLeft) << c.angle;
    EXPECT_EQ(static_cast<LOGFONT*>(item->m_arFonts[0])->lfEscapement, CTavrel6View::EscapementOf(c.angle));
  }
}

TEST(TextLayout, RotateCharRectTable) {
  struct Case {
    int esc;
    BOOL reverse;
    RECT out;
  } cases[] = {
      {0, FALSE, {10, 20, 30, 60}},     {1800, FALSE, {70, 40, 90, 80}}, {1800, TRUE, {70, 40, 90, 80}},
      {900, FALSE, {20, 70, 60, 90}},   {-900, TRUE, {20, 70, 60, 90}},  {900, TRUE, {40, 10, 80, 30}},
      {-900, FALSE, {40, 10, 80, 30}},
  };
  for (const Case& c : cases) {
    RECT r{10, 20, 30, 60};
    CTavrel6View::RotateCharRect(r, c.esc, 100, c.reverse);
    EXPECT_EQ(CRect(r), CRect(c.out)) << c.esc << " " << c.reverse;
    CTavrel6View::RotateCharRect(r, c.esc, 100, !c.reverse);
    EXPECT_EQ(CRect(r), CRect(10, 20, 30, 60)) << "forth and back";
  }
}

TEST(TextLayout, DiscChords) {
  LayoutFixture f;
  CRichChild* item = f.Add("Text", "Disc 1", "x\b", 0, 0, 4625, 4625);
  struct Case {
    int y, h, L, R;
    int x1, x2, x3, x4;
  } cases[] = {
      {2300, 100, 0, 4625, 51, 1462, 3162, 4573},  // across the hole: split in two
      {0, 100, 0, 4625, 2312, 2312, 0, 0},         // outside the ring: no width
      {600, 100, 0, 4625, 834, 3790, 0, 0},        // above the hole: one range
      {2300, 100, 0, 2000, 51, 1462, 0, 0},        // the left half only
      {2300, 100, 1500, 3000, 0, 0, 0, 0},         // wholly inside the hole
  };
  const layout::CDiscRing ring{2312, 800, 50};
  for (const Case& c : cases) {
    const layout::CDiscChord chord = layout::DiscChord(item, c.y, c.h, c.L, c.R, ring);
    EXPECT_EQ(chord.x1, c.x1) << c.y << " " << c.L;
    EXPECT_EQ(chord.x2, c.x2) << c.y << " " << c.L;
    EXPECT_EQ(chord.x3, c.x3) << c.y << " " << c.L;
    EXPECT_EQ(chord.x4, c.x4) << c.y << " " << c.L;
  }
  // Not on a disc: the item's own edges.
  CRichChild* cover = f.Add("Text", "Front Cover", "x\b", 0, 0, 100, 100);
  const layout::CDiscChord chord = layout::DiscChord(cover, 2300, 100, 10, 90, ring);
  EXPECT_EQ(chord.x1, 10);
  EXPECT_EQ(chord.x2, 90);
  EXPECT_EQ(chord.x4, 0);
}

TEST(TextLayout, AutoFitOnADiscKeepsToTheRing) {
  LayoutFixture f;
  const std::string text = "A disc label that is long enough to run past the hole\b";
  CRichChild* item = f.Add("Text", "Disc 1", text, 0, 0, 4625, 4625, 300);
  item->m_bAutoFit = 1;
  item->m_strWrapStyle = "Word-Wrap";
  item->m_strAlignment = "Center";
  f.Layout(item);
  const double r = 2312, inner = 800 + 50, outer = 2312 - 50;
  int placed = 0;
  bool besideTheHole = false;
  for (int i = 0; i + 1 < static_cast<int>(text.size()); ++i) {
    const CRect c(f.CellOf(item, i));
    if (c.Width() == 0) continue;
    ++placed;
    for (POINT p : {POINT{c.left, c.top}, POINT{c.right, c.top}, POINT{c.left, c.bottom}, POINT{c.right, c.bottom}}) {
      const double d = std::hypot(p.x - r, p.y - r);
      EXPECT_LE(d, outer + 1) << i;
      EXPECT_GE(d, inner - 1) << i;
    }
    if (c.left > r + inner)
      for (int j = 0; j < i; ++j)
        if (f.CellOf(item, j).top == c.top && f.CellOf(item, j).right < r - inner) besideTheHole = true;
  }
  EXPECT_GT(placed, 40);
  EXPECT_TRUE(besideTheHole) << "lines at the hole's height are used on both sides";
  EXPECT_TRUE(f.boxes.texts.empty());
}

}  // namespace
