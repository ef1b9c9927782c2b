/*
 * Checks OutlineRects on small shapes by turning its rectangles into sets of pixels, so the way an
 * outline is cut into rectangles does not matter. The flag true asks for the border pixels inside
 * the shape, false for those just outside it.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "design/DiscRegions.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Right and bottom are exclusive: {3, 0, 5, 1} gives the pixels (3, 0) and (4, 0).
Pixels PixelsOf(const std::vector<RECT>& rects) {
  Pixels s;
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) s.insert({x, y});
  return s;
}

// An 8 x 6 rounded shape, one rectangle per band.
const std::vector<RECT> kShape = {{3, 0, 5, 1}, {1, 1, 7, 2}, {0, 2, 8, 4}, {1, 4, 7, 5}, {3, 5, 5, 6}};

TEST(DiscRegions, InsideOutlineIsTheBorder) {
  const Pixels outline = PixelsOf(OutlineRects(kShape, true));
  const Pixels expected = {{3, 0}, {4, 0}, {1, 1}, {2, 1}, {5, 1}, {6, 1}, {0, 2}, {7, 2}, {0, 3},
                           {7, 3}, {1, 4}, {2, 4}, {5, 4}, {6, 4}, {3, 5}, {4, 5}};
  EXPECT_EQ(outline, expected);
}

TEST(DiscRegions, OutsideOutlineClosesRoundTheShape) {
  const Pixels region = PixelsOf(kShape);
  const Pixels outline = PixelsOf(OutlineRects(kShape, false));
  for (const auto& p : outline) EXPECT_EQ(region.count(p), 0u) << p.first << "," << p.second;
  // Every pixel next to the region (4-neighbours) is on the outline.
  for (const auto& [x, y] : region)
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const std::pair<int, int> n{x + dx, y + dy};
      if (!region.count(n)) {
        EXPECT_EQ(outline.count(n), 1u) << n.first << "," << n.second;
      }
    }
}

TEST(DiscRegions, SingleRowAndEmpty) {
  // A row one pixel high is all border. Outside it lie one pixel at each end and four above and
  // below, without the corners.
  const std::vector<RECT> row = {{2, 5, 6, 6}};
  EXPECT_EQ(PixelsOf(OutlineRects(row, true)), PixelsOf(row));
  const Pixels out = PixelsOf(OutlineRects(row, false));
  const Pixels expected = {{1, 5}, {6, 5}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {2, 6}, {3, 6}, {4, 6}, {5, 6}};
  EXPECT_EQ(out, expected);
  EXPECT_TRUE(OutlineRects({}, false).empty());
}

}  // namespace
