// What a page bitmap shows besides the items: each cover's outline, the fold
// of a folded front cover, the back cover's tab lines and the grid dots.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "RenderTestSupport.h"

using rendertest::Pixels;
using rendertest::RenderFixture;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kOutline = RGB(60, 119, 119);

// A part's rectangle on its page at 96 dpi and zoom 10.
CRect OnPage(RenderFixture& f, const char* name, const char* part) {
  CRect r(f.view.FindItem(name)->GetDeviceRect(FALSE, 0, 96, 96, 1.0f, 0, 0));
  const CRect p(f.view.FindItem(part)->GetDeviceRect(FALSE, 0, 96, 96, 1.0f, 0, 0));
  r.OffsetRect(-p.left, -p.top);
  return r;
}

TEST(PageGuides, CoversShowTheirOutlineTheFoldAndTheTabLines) {
  RenderFixture f;
  f.view.m_nZoom = 10;
  const CRect front = OnPage(f, "Front Cover", "Front Cover");
  const int midY = front.Height() / 2;

  f.view.FindItem("Front Cover")->m_nFolded = 0;
  Pixels flat = f.Page("Front Cover");
  EXPECT_EQ(flat.At(0, midY), kOutline) << "left edge";
  EXPECT_EQ(flat.At(front.Width() - 1, midY), kOutline) << "right edge";
  EXPECT_EQ(flat.At(front.Width() / 2, 0), kOutline) << "top edge";
  EXPECT_EQ(flat.At(front.Width() / 2, front.Height() - 1), kOutline) << "bottom edge";
  EXPECT_EQ(flat.At(front.Width() / 2, midY), kWhite) << "no fold on a flat cover";
  EXPECT_EQ(flat.At(front.Width(), midY), kWhite) << "nothing beyond the part";

  f.view.FindItem("Front Cover")->m_nFolded = 1;
  Pixels folded = f.Page("Front Cover");
  for (int y : {1, midY, front.Height() - 2}) EXPECT_EQ(folded.At(front.Width() / 2, y), kOutline) << y;
  EXPECT_EQ(folded.At(front.Width() / 2 + 1, midY), kWhite);

  const CRect back = OnPage(f, "Back Cover", "Back Cover");
  const CRect left = OnPage(f, "Left Tab", "Back Cover"), right = OnPage(f, "Right Tab", "Back Cover");
  ASSERT_GT(left.Width(), 2);
  Pixels page = f.Page("Back Cover");
  EXPECT_EQ(page.At(0, back.Height() / 2), kOutline);
  for (int x : {left.right, right.left}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(page.At(x, back.Height() / 2), kOutline) << "the fold of a tab";
    EXPECT_EQ(page.At(x - 1, back.Height() / 2), kWhite);
    EXPECT_EQ(page.At(x + 1, back.Height() / 2), kWhite);
  }
  EXPECT_EQ(page.At(back.Width() / 2, back.Height() / 2), kWhite) << "no line in the middle of the back";
}

TEST(PageGuides, GridDotsInvertOnePixelAtEachGridPoint) {
  RenderFixture f;
  f.view.m_nZoom = 10;
  f.shell.m_nGridX = f.shell.m_nGridY = 250;  // 24 pixels at 96 dpi
  Pixels plain = f.Page("Front Cover");
  f.shell.m_bShowGrid = TRUE;
  Pixels dotted = f.Page("Front Cover");

  // The dots lie one pixel left of and above each grid point of the design's
  // coordinates, from the multiple at or before the part's corner on; each
  // inverts the plain page's pixel, and nothing else changes.
  CRichChild* part = f.view.FindItem("Front Cover");
  const CRect canvas = f.view.GetItemClientRect(part, FALSE);
  std::set<std::pair<int, int>> expected;
  for (int x = part->m_nLeft / 250 * 250; x < part->m_nLeft + part->m_nWidth; x += 250)
    for (int y = part->m_nTop / 250 * 250; y < part->m_nTop + part->m_nHeight; y += 250) {
      POINT p{x, y};
      f.view.MilPointToClient(p, TRUE, FALSE);
      const int px = p.x - canvas.left - 1, py = p.y - canvas.top - 1;
      if (px >= 0 && py >= 0 && px < dotted.Width() && py < dotted.Height()) expected.insert({px, py});
    }
  ASSERT_GT(expected.size(), 100u);
  std::set<std::pair<int, int>> changed;
  for (int y = 0; y < dotted.Height(); ++y)
    for (int x = 0; x < dotted.Width(); ++x)
      if (dotted.At(x, y) != plain.At(x, y)) {
        changed.insert({x, y});
        EXPECT_EQ(dotted.At(x, y), RGB(255, 255, 255) ^ plain.At(x, y)) << x << "," << y;
      }
  EXPECT_EQ(changed, expected);
  auto [x0, y0] = *expected.begin();
  EXPECT_EQ((x0 + 1 + canvas.left) % 24, 0) << "250 thousandths are 24 pixels at 96 dpi";

  // Drawn again with the grid off, the dots are gone.
  f.shell.m_bShowGrid = FALSE;
  EXPECT_EQ(f.Page("Front Cover").image, plain.image);
}

}  // namespace
