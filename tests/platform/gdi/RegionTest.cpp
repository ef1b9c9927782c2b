// Regions, the ellipse rasteriser and clipping: fills, clips, outlines and
// hit tests agree to the pixel.
#include <random>
#include <set>

#include "GdiTestSupport.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Asks the hit test about each pixel of the half-open area, which gives a reference independent of
// how the region stores its shape. Pixels beyond the area are not reported, so callers pass one
// that encloses the region.
PixelSet Pixels(const CRgn& r, const CRect& area) {
  PixelSet s;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (r.PtInRegion(x, y)) s.insert({x, y});
  return s;
}

// Scans the whole canvas for pixels that differ from the background. Ink in the background colour
// cannot be told apart, so callers clear to white and draw in black.
PixelSet Painted(TestCanvas& c, COLORREF background) {
  PixelSet s;
  for (int y = 0; y < c.Image().height(); ++y)
    for (int x = 0; x < c.Image().width(); ++x)
      if (!c.Is(x, y, background)) s.insert({x, y});
  return s;
}

}  // namespace

// The boxes include single pixels, single rows, odd and even sizes and very flat shapes, where
// rounding in the rasteriser would first break symmetry or leave a row empty. Spans are half-open,
// like the boxes.
TEST(Ellipse, OneSymmetricSpanPerRowInsideTheBox) {
  const CRect boxes[] = {{0, 0, 1, 1}, {0, 0, 2, 2}, {3, 4, 8, 5}, {0, 0, 3, 7}, {10, 20, 31, 29},
                         {0, 0, 1080, 1080}, {5, 5, 2806, 2806}, {0, 0, 400, 7}};
  for (const CRect& b : boxes) {
    std::vector<EllipseSpan> rows = EllipseRows(b.left, b.top, b.right, b.bottom);
    // The loop indexes rows by box height, so a wrong count has to end the test here.
    ASSERT_EQ(static_cast<int>(rows.size()), b.Height());
    for (int i = 0; i < b.Height(); ++i) {
      const EllipseSpan& s = rows[static_cast<std::size_t>(i)];
      EXPECT_LT(s.left, s.right);
      EXPECT_GE(s.left, b.left);
      EXPECT_LE(s.right, b.right);
      // Both gaps to the box must be equal. In the box from 3 to 8, a span starting at 4 has to
      // end at 7.
      EXPECT_EQ(s.left - b.left, b.right - s.right) << "left-right symmetry";
      const EllipseSpan& m = rows[static_cast<std::size_t>(b.Height() - 1 - i)];
      EXPECT_EQ(s.left, m.left) << "top-bottom symmetry";
      // From the top to the middle row the left edge may stay or move outwards, but not back in.
      // The lower half follows from the mirror check above.
      if (i > 0 && i <= b.Height() / 2) {
        EXPECT_LE(s.left, rows[static_cast<std::size_t>(i - 1)].left) << "convex";
      }
    }
    // The widest rows span the whole box.
    EXPECT_EQ(rows[static_cast<std::size_t>(b.Height() / 2)].left, b.left);
  }
}

// Random regions are combined and compared with the same set operation done pixel by pixel. The
// fixed seed repeats the same rounds on each run, so a failing round number can be reproduced.
TEST(Regions, CombinationsMatchThePixelSets) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> v(0, 30);
  // Coordinates reach at most 61: an origin up to 30, an extent up to 30, plus one for the
  // ellipse. The area therefore encloses the regions and leaves a margin in which stray pixels
  // would show.
  const CRect area(-2, -2, 70, 70);
  for (int round = 0; round < 30; ++round) {
    CRgn a, b;
    int l = v(rng), t = v(rng);
    // An extent of 0 is possible, so empty regions also take part in the combinations.
    a.CreateRectRgn(l, t, l + v(rng), t + v(rng));
    if (round % 2) {
      CRgn e;
      // The corners are drawn independently, so the right edge may come before the left. The
      // expected sets are read back from the finished region rather than from these numbers, so
      // this needs no special case.
      e.CreateEllipticRgn(v(rng), v(rng), v(rng) + 5, v(rng) + 5);
      a.CombineRgn(&a, &e, RGN_OR);
    }
    int l2 = v(rng), t2 = v(rng);
    b.CreateEllipticRgn(l2, t2, l2 + v(rng) + 1, t2 + v(rng) + 1);
    PixelSet pa = Pixels(a, area), pb = Pixels(b, area);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
      CRgn r;
      // CombineRgn writes into an existing region, so r has to be created first, even though it is
      // empty.
      r.CreateRectRgn(0, 0, 0, 0);
      int kind = r.CombineRgn(&a, &b, mode);
      PixelSet want;
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
          bool ia = pa.count({x, y}) != 0, ib = pb.count({x, y}) != 0;
          bool in = mode == RGN_AND ? ia && ib : mode == RGN_OR ? ia || ib : mode == RGN_XOR ? ia != ib
                    : mode == RGN_DIFF ? ia && !ib : ia;
          if (in) want.insert({x, y});
        }
      EXPECT_EQ(Pixels(r, area), want) << "round " << round << " mode " << mode;
      EXPECT_EQ(kind == NULLREGION, want.empty());
      CRect box;
      r.GetRgnBox(&box);
      if (!want.empty()) {
        // The bounds start inside out, so the first pixel sets each side. Right and bottom add one
        // because the region box is half-open: the single pixel (4, 7) gives (4, 7, 5, 8).
        CRect bound(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (const auto& p : want) {
          bound.left = std::min<LONG>(bound.left, p.first);
          bound.top = std::min<LONG>(bound.top, p.second);
          bound.right = std::max<LONG>(bound.right, p.first + 1);
          bound.bottom = std::max<LONG>(bound.bottom, p.second + 1);
        }
        EXPECT_EQ(box, bound);
      }
    }
  }
}

TEST(Regions, DataOffsetAndTests) {
  CRgn r;
  r.CreateEllipticRgn(0, 0, 9, 7);
  CRgn ring;
  ring.CreateRectRgn(0, 0, 0, 0);
  CRgn hole;
  hole.CreateRectRgn(3, 3, 6, 4);
  EXPECT_EQ(ring.CombineRgn(&r, &hole, RGN_DIFF), COMPLEXREGION);
  // Called without a buffer, GetRegionData returns the number of bytes needed; the second call
  // fills a buffer of that size.
  int size = ring.GetRegionData(nullptr, 0);
  std::vector<char> buf(static_cast<std::size_t>(size));
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  ASSERT_EQ(ring.GetRegionData(data, size), size);
  EXPECT_EQ(data->rdh.dwSize, 32u);
  EXPECT_EQ(data->rdh.nCount, ring.GetRects().size());
  EXPECT_EQ(CRect(data->rdh.rcBound), CRect(0, 0, 9, 7));
  CRgn copy;
  ASSERT_TRUE(copy.CreateFromData(nullptr, size, data));
  EXPECT_TRUE(copy.EqualRgn(&ring));
  // A header that claims more rectangles than the data holds is refused.
  data->rdh.nCount += 1000;
  CRgn bad;
  EXPECT_FALSE(bad.CreateFromData(nullptr, size, data));
  // The middle row spans the full box, so x 0 is inside, while x 9 is the excluded right edge. The
  // hole covers x 3 to 5 on that row.
  EXPECT_TRUE(ring.PtInRegion(0, 3));
  EXPECT_FALSE(ring.PtInRegion(4, 3));
  EXPECT_FALSE(ring.PtInRegion(9, 3));
  // The second rectangle covers x 4 to 6. Pixel 6 lies just beyond the hole, and one shared pixel
  // is enough for RectInRegion.
  CRect inHole(4, 3, 5, 4), touching(4, 3, 7, 4);
  EXPECT_FALSE(ring.RectInRegion(&inHole));
  EXPECT_TRUE(ring.RectInRegion(&touching));
  ring.OffsetRgn(100, -50);
  // The offset maps (0, 3) to (100, -47) and the hole's (4, 3) to (104, -47), so these checks
  // repeat the earlier ones after the move.
  EXPECT_TRUE(ring.PtInRegion(100, -47));
  EXPECT_FALSE(ring.PtInRegion(104, -47));
}

// One rasteriser for the clip, the outline and the hit test.
TEST(Regions, ClipOutlineAndHitTestAgree) {
  const CRect boxes[] = {{1, 1, 4, 4}, {2, 3, 9, 6}, {0, 0, 17, 17}, {3, 2, 60, 45}, {0, 0, 300, 300}, {1, 2, 257, 130}};
  for (const CRect& b : boxes) {
    // Two extra pixels to the right and below give paint that spills over the box a place to show.
    TestCanvas c(b.right + 2, b.bottom + 2);
    CRgn e;
    e.CreateEllipticRgnIndirect(&b);
    CRect area(0, 0, b.right + 2, b.bottom + 2);
    PixelSet inside = Pixels(e, area);
    // Clip: filling everything through the region paints exactly its pixels.
    c.dc.SelectClipRgn(&e);
    c.dc.FillSolidRect(&area, RGB(0, 0, 0));
    // The clip must go before the canvas is cleared for the next step; otherwise the white fill
    // would be confined to the ellipse and hide spilled pixels.
    c.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(Painted(c, RGB(255, 255, 255)), inside) << "clip " << b.Width();
    // FillRgn and Ellipse with a null pen paint the same pixels.
    c.dc.FillSolidRect(&area, RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    c.dc.FillRgn(&e, &black);
    EXPECT_EQ(Painted(c, RGB(255, 255, 255)), inside);
    c.dc.FillSolidRect(&area, RGB(255, 255, 255));
    c.dc.SelectStockObject(NULL_PEN);
    c.dc.SelectObject(&black);
    // With a null pen the ellipse still fills the same pixels as the region. Rectangle behaves
    // differently and loses its last row and column.
    c.dc.Ellipse(&b);
    EXPECT_EQ(Painted(c, RGB(255, 255, 255)), inside);
    // Outline: the one-pixel pen paints the region's border pixels, every one
    // of them inside the region, each with a 4-neighbour outside it.
    c.dc.FillSolidRect(&area, RGB(255, 255, 255));
    c.dc.SelectStockObject(BLACK_PEN);
    // The null brush keeps the interior white, so the remaining ink is the outline alone. It also
    // takes the black brush out of the DC before that brush is destroyed.
    c.dc.SelectStockObject(NULL_BRUSH);
    c.dc.Ellipse(&b);
    PixelSet outline = Painted(c, RGB(255, 255, 255));
    PixelSet border;
    for (const auto& p : inside) {
      int x = p.first, y = p.second;
      // Diagonal neighbours do not count. A pixel that touches the outside at a corner alone is
      // not border, which keeps the outline thin on slanted parts.
      if (!e.PtInRegion(x - 1, y) || !e.PtInRegion(x + 1, y) || !e.PtInRegion(x, y - 1) || !e.PtInRegion(x, y + 1))
        border.insert(p);
    }
    EXPECT_EQ(outline, border) << "outline " << b.Width();
    // FrameRgn one pixel wide is the same border.
    c.dc.FillSolidRect(&area, RGB(255, 255, 255));
    c.dc.FrameRgn(&e, &black, 1, 1);
    EXPECT_EQ(Painted(c, RGB(255, 255, 255)), border);
  }
}

TEST(Clipping, RectanglesRegionsAndTheClipBox) {
  TestCanvas c(20, 20);
  CRect box;
  EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 20, 20));
  c.dc.IntersectClipRect(2, 2, 15, 15);
  c.dc.ExcludeClipRect(5, 5, 8, 8);
  EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, CRect(2, 2, 15, 15));
  CRect hole(5, 5, 8, 8), part(4, 4, 6, 6), outside(16, 0, 20, 5);
  EXPECT_FALSE(c.dc.RectVisible(&hole));
  // One of the four pixels, (5, 5), lies in the excluded square. The other three can be painted,
  // so the rectangle counts as visible.
  EXPECT_TRUE(c.dc.RectVisible(&part));
  EXPECT_FALSE(c.dc.RectVisible(&outside));
  EXPECT_FALSE(c.dc.PtVisible(6, 6));
  c.dc.FillSolidRect(0, 0, 20, 20, RGB(0, 0, 0));
  // The clip is 13 by 13 pixels with a 3 by 3 hole, so a fill of the full canvas may change 160
  // pixels.
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 13 * 13 - 9);
  CRgn saved;
  // GetClipRgn returns 1 when a clip region is selected and 0 when there is none.
  EXPECT_EQ(c.dc.GetClipRgn(&saved), 1);
  c.dc.SelectClipRgn(nullptr);
  EXPECT_EQ(c.dc.GetClipRgn(&saved), 0);
  // Clip regions are in device units; with a moved origin they stay put.
  c.dc.SetWindowOrg(-5, -5);
  CRgn dev;
  dev.CreateRectRgn(0, 0, 5, 5);
  c.dc.SelectClipRgn(&dev);
  c.dc.GetClipBox(&box);
  // GetClipBox answers in logical units. With the window origin at -5, device 0 reads as -5 and
  // device 5 as 0.
  EXPECT_EQ(box, CRect(-5, -5, 0, 0));
  c.dc.SelectClipRgn(&dev, RGN_DIFF);
  EXPECT_EQ(c.dc.GetClipBox(&box), NULLREGION);
  // SaveDC and RestoreDC bring the clip back.
  c.dc.SelectClipRgn(nullptr);
  int level = c.dc.SaveDC();
  c.dc.IntersectClipRect(0, 0, 1, 1);
  c.dc.RestoreDC(level);
  c.dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(-5, -5, 15, 15));
}

TEST(Mapping, AnisotropicConversionsAndDrawing) {
  TestCanvas c(100, 100);
  // The mode has to be set first, because the extents are fixed in MM_TEXT and setting them there
  // has no effect.
  c.dc.SetMapMode(MM_ANISOTROPIC);
  c.dc.SetWindowExt(1000, 1000);   // thousandths of an inch
  c.dc.SetViewportExt(96, 96);     // at 96 dots per inch
  c.dc.SetWindowOrg(500, 0);
  c.dc.SetViewportOrg(10, 20);
  POINT p{1500, 250};
  c.dc.LPtoDP(&p);
  // Horizontally (1500 - 500) * 96 / 1000 + 10 gives 106; vertically 250 * 96 / 1000 + 20 gives
  // 44.
  EXPECT_EQ(p.x, 10 + 96);
  EXPECT_EQ(p.y, 20 + 24);
  c.dc.DPtoLP(&p);
  // One pixel is about 10.4 logical units, so rounding to device units can cost a little over 5 on
  // the way back.
  EXPECT_NEAR(p.x, 1500, 6);
  EXPECT_NEAR(p.y, 250, 6);
  SIZE s{1000, 500};
  // A SIZE is scaled without the origins, so 1000 units become 96 pixels with nothing added.
  c.dc.LPtoDP(&s);
  EXPECT_EQ(s.cx, 96);
  EXPECT_EQ(s.cy, 48);
  CRect r(500, 0, 1000, 500);
  c.dc.FillSolidRect(&r, RGB(0, 0, 0));
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(10, 20, 58, 68));
  CRect box;
  c.dc.GetClipBox(&box);
  EXPECT_NEAR(box.left, 500 - 104, 6);
  c.dc.SetMapMode(MM_TEXT);
  p = POINT{3, 4};
  c.dc.LPtoDP(&p);
  // MM_TEXT resets the scale to one to one but leaves both origins in place, so x becomes 3 - 500
  // + 10 = -487.
  EXPECT_EQ(p.x, 3 - 500 + 10);
}

// The same agreement on disc-sized ellipses, row by row.
TEST(Regions, LargeDiscsAgreeRowByRow) {
  for (int side : {1080, 2801}) {
    const CRect b(3, 2, 3 + side, 2 + side);
    TestCanvas c(side + 6, side + 4);
    CRgn e;
    e.CreateEllipticRgnIndirect(&b);
    std::vector<EllipseSpan> rows = EllipseRows(b.left, b.top, b.right, b.bottom);
    // The clip paints exactly each row's span.
    c.dc.SelectClipRgn(&e);
    c.dc.FillSolidRect(0, 0, side + 6, side + 4, RGB(0, 0, 0));
    c.dc.SelectClipRgn(nullptr);
    // The reference is read again after the outline is drawn, so it must keep referring to the
    // canvas's own pixels.
    const QImage& img = c.Image();
    for (int y = 0; y < img.height(); ++y) {
      // QRgb carries alpha in its top byte, which the masks below remove before comparing colours.
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      int first = -1, last = -1, count = 0;
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == 0) {
          if (first < 0) first = x;
          last = x;
          ++count;
        }
      if (y < b.top || y >= b.bottom) {
        ASSERT_EQ(count, 0) << side << " row " << y;
        continue;
      }
      const EllipseSpan& s = rows[static_cast<std::size_t>(y - b.top)];
      ASSERT_EQ(first, s.left) << side << " row " << y;
      ASSERT_EQ(last + 1, s.right) << side << " row " << y;
      // First and last alone would miss a gap inside the row; the count rules that out.
      ASSERT_EQ(count, s.right - s.left) << side << " row " << y;
      ASSERT_TRUE(e.PtInRegion(s.left, y) && e.PtInRegion(s.right - 1, y));
      ASSERT_FALSE(e.PtInRegion(s.left - 1, y) || e.PtInRegion(s.right, y));
    }
    // The outline of each row: its ends and the pixels beyond the rows above and below.
    c.dc.FillSolidRect(0, 0, side + 6, side + 4, RGB(255, 255, 255));
    c.dc.SelectStockObject(BLACK_PEN);
    c.dc.SelectStockObject(NULL_BRUSH);
    c.dc.Ellipse(&b);
    for (int k = 0; k < side; ++k) {
      const EllipseSpan& s = rows[static_cast<std::size_t>(k)];
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(b.top + k));
      for (int x = s.left; x < s.right; ++x) {
        // The order of the conditions matters: the first and last rows are settled before rows k -
        // 1 and k + 1 are read, which would be out of range there.
        bool border = k == 0 || k == side - 1 || x == s.left || x == s.right - 1 ||
                      x < rows[static_cast<std::size_t>(k - 1)].left || x >= rows[static_cast<std::size_t>(k - 1)].right ||
                      x < rows[static_cast<std::size_t>(k + 1)].left || x >= rows[static_cast<std::size_t>(k + 1)].right;
        ASSERT_EQ((line[x] & 0xFFFFFF) == 0, border) << side << " at " << x << "," << b.top + k;
      }
      ASSERT_NE(line[s.left - 1] & 0xFFFFFF, 0u);
      ASSERT_NE(line[s.right] & 0xFFFFFF, 0u);
    }
  }
}
