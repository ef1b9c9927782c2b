// Pens, brushes, lines and shapes: which pixels they touch.
#include "GdiTestSupport.h"

// The horizontal, vertical and diagonal lines each cover ten steps and draw ten pixels, in either
// direction. The last case has no length and draws nothing.
TEST(Lines, TheEndPointIsNotDrawn) {
  TestCanvas c(20, 20);
  c.dc.SelectStockObject(BLACK_PEN);
  struct Case { int x0, y0, x1, y1, count; };
  const Case cases[] = {{2, 5, 12, 5, 10}, {5, 2, 5, 12, 10}, {2, 2, 12, 12, 10}, {12, 3, 2, 3, 10}, {4, 4, 4, 4, 0}};
  for (const Case& k : cases) {
    c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    c.dc.MoveTo(k.x0, k.y0);
    c.dc.LineTo(k.x1, k.y1);
    EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), k.count) << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1;
    EXPECT_TRUE(c.Is(k.x1, k.y1, RGB(255, 255, 255)));
    if (k.count) {
      EXPECT_TRUE(c.Is(k.x0, k.y0, RGB(0, 0, 0)));
    }
    // The position moves to the end point although that pixel is not drawn, so a following LineTo
    // starts with it and joined lines draw it once.
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(k.x1, k.y1));
  }
}

TEST(Lines, DashDotDotIsTheCosmeticPattern) {
  TestCanvas c(60, 3);
  CPen pen(PS_DASHDOTDOT, 1, RGB(0, 0, 0));
  c.dc.SelectObject(&pen);
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.MoveTo(0, 1);
  // The pattern repeats after 24 pixels: a dash of 9, then gaps and dots of 3 each. The line is
  // two periods long, so the second half can be compared with the first.
  c.dc.LineTo(48, 1);
  std::string seen;
  for (int x = 0; x < 24; ++x) seen += c.Is(x, 1, RGB(0, 0, 0)) ? '#' : '.';
  EXPECT_EQ(seen, "#########...###...###...");
  for (int x = 0; x < 24; ++x) EXPECT_EQ(c.At(x, 1), c.At(x + 24, 1));
  // With an opaque background the gaps take the background colour.
  c.dc.SetBkMode(OPAQUE);
  c.dc.SetBkColor(RGB(255, 0, 0));
  c.dc.MoveTo(0, 2);
  c.dc.LineTo(24, 2);
  // Pixel 10 lies in the first gap, which covers 9 to 11.
  EXPECT_TRUE(c.Is(10, 2, RGB(255, 0, 0)));
}

TEST(Lines, NullAndStockPens) {
  // The grey background makes both black and white ink visible.
  TestCanvas c(10, 10, RGB(128, 128, 128));
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.MoveTo(0, 0);
  c.dc.LineTo(9, 9);
  EXPECT_EQ(c.CountNot(RGB(128, 128, 128)), 0);
  c.dc.SelectStockObject(WHITE_PEN);
  c.dc.MoveTo(0, 0);
  c.dc.LineTo(9, 0);
  EXPECT_TRUE(c.Is(4, 0, RGB(255, 255, 255)));
}

TEST(Lines, WidePensCoverTheirWidth) {
  TestCanvas c(40, 40);
  CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
  c.dc.SelectObject(&pen);
  c.dc.MoveTo(10, 20);
  c.dc.LineTo(30, 20);
  CRect ink = c.InkBox(RGB(255, 255, 255));
  EXPECT_EQ(ink.Height(), 5);
  // Five rows centred on y 20 are 18 to 22. The caps extend the line by about half the pen width
  // at each end, and their rounding is given a pixel of tolerance.
  EXPECT_EQ(ink.top, 18);
  EXPECT_NEAR(ink.left, 8, 1);  // round caps
  EXPECT_NEAR(ink.right, 33, 1);
}

TEST(Shapes, RectangleLeavesRightAndBottomOut) {
  TestCanvas c(20, 20);
  CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
  CBrush brush(RGB(0, 0, 255));
  c.dc.SelectObject(&pen);
  c.dc.SelectObject(&brush);
  c.dc.Rectangle(2, 3, 12, 10);
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(2, 3, 12, 10));
  EXPECT_TRUE(c.Is(2, 3, RGB(255, 0, 0)));
  EXPECT_TRUE(c.Is(11, 9, RGB(255, 0, 0)));
  EXPECT_TRUE(c.Is(3, 4, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(10, 8, RGB(0, 0, 255)));
  // Hollow brush: only the frame.
  c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  c.dc.SelectStockObject(HOLLOW_BRUSH);
  c.dc.Rectangle(2, 3, 12, 10);
  // The box covers 10 by 7 pixels. Top and bottom count 10 each, and the sides add the 5 rows
  // between them.
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 2 * 10 + 2 * 5);
  // Without a pen the filled area is one pixel smaller.
  c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  c.dc.SelectStockObject(NULL_PEN);
  c.dc.SelectObject(&brush);
  c.dc.Rectangle(2, 3, 12, 10);
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(2, 3, 11, 9));
}

TEST(Shapes, InsideFrameKeepsWidePensInside) {
  TestCanvas c(30, 30);
  CPen pen(PS_INSIDEFRAME, 4, RGB(0, 0, 0));
  c.dc.SelectObject(&pen);
  c.dc.SelectStockObject(NULL_BRUSH);
  c.dc.Rectangle(5, 5, 25, 20);
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(5, 5, 25, 20));
  // The frame takes pixels 5 to 8 on each side, so (8, 8) is its innermost corner and (9, 9) is
  // already interior. A pen centred on the edge would reach outside the rectangle.
  EXPECT_TRUE(c.Is(8, 8, RGB(0, 0, 0)));
  EXPECT_TRUE(c.Is(9, 9, RGB(255, 255, 255)));
  c.dc.FillSolidRect(0, 0, 30, 30, RGB(255, 255, 255));
  c.dc.Ellipse(5, 5, 25, 20);
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(5, 5, 25, 20));
}

TEST(Shapes, PolygonFillsPixelCentresInside) {
  TestCanvas c(20, 20);
  c.dc.SelectStockObject(NULL_PEN);
  CBrush brush(RGB(0, 0, 0));
  c.dc.SelectObject(&brush);
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  c.dc.Polygon(tri, 3);
  // A pixel is filled when x + y + 1 is less than 10. Centres exactly on the slanted edge, such as
  // (0, 9), stay out, so the first row has 9 pixels rather than 10.
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 45);  // centres inside: 9 + 8 + ... + 1
  POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  c.dc.Polygon(square, 4);
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), CRect(2, 2, 8, 8));
}

TEST(Shapes, FillsAndFrames) {
  TestCanvas c(20, 20);
  CRect r(2, 2, 10, 8);
  c.dc.FillSolidRect(&r, RGB(1, 2, 3));
  EXPECT_EQ(c.InkBox(RGB(255, 255, 255)), r);
  EXPECT_EQ(c.dc.GetBkColor(), RGB(1, 2, 3));  // as the class library leaves it
  c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  c.dc.Draw3dRect(&r, RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_TRUE(c.Is(2, 2, RGB(255, 0, 0)));
  // The top right and bottom left corners belong to the second colour, so the first one stops a
  // pixel short on both of its sides.
  EXPECT_TRUE(c.Is(9, 2, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(2, 7, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(9, 7, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(2, 6, RGB(255, 0, 0)));
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 2 * 8 + 2 * 4);
  CBrush green(RGB(0, 255, 0));
  c.dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  c.dc.FrameRect(&r, &green);
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 2 * 8 + 2 * 4);
  c.dc.FillRect(&r, &green);
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 48);
}

TEST(Shapes, PatternBrushesTileFromTheBrushOrigin) {
  TestCanvas pattern(2, 1);
  pattern.dc.SetPixel(0, 0, RGB(0, 0, 0));
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(&pattern.bmp));
  TestCanvas c(6, 1);
  CRect r(0, 0, 6, 1);
  c.dc.FillRect(&r, &brush);
  EXPECT_TRUE(c.Is(0, 0, RGB(0, 0, 0)));
  EXPECT_TRUE(c.Is(1, 0, RGB(255, 255, 255)));
  // The tile is two pixels wide, so even positions take its black pixel. With the origin moved to
  // 1 the odd positions do.
  EXPECT_TRUE(c.Is(4, 0, RGB(0, 0, 0)));
  c.dc.SetBrushOrg(1, 0);
  c.dc.FillRect(&r, &brush);
  EXPECT_TRUE(c.Is(1, 0, RGB(0, 0, 0)));
}

TEST(Shapes, FarAwayCoordinatesDrawOnlyWhatShows) {
  TestCanvas c(20, 20);
  c.dc.SelectStockObject(BLACK_PEN);
  // The line is 4000000000 units long, more than a signed 32-bit integer holds, so the difference
  // of the end points cannot be formed in that type. The visible part is one row of 20 pixels.
  c.dc.MoveTo(-2000000000, 10);
  c.dc.LineTo(2000000000, 10);
  EXPECT_EQ(c.CountNot(RGB(255, 255, 255)), 20);
  CPen wide(PS_SOLID, 3, RGB(0, 0, 0));
  c.dc.SelectObject(&wide);
  c.dc.MoveTo(5, -1000000000);
  c.dc.LineTo(5, 1000000000);
  EXPECT_TRUE(c.Is(5, 0, RGB(0, 0, 0)));
  CBrush brush(RGB(0, 0, 255));
  c.dc.SelectObject(&brush);
  c.dc.SelectStockObject(NULL_PEN);
  POINT tall[] = {{0, -1000000000}, {20, -1000000000}, {20, 1000000000}, {0, 1000000000}};
  // The polygon spans the full canvas width and far more than its height, so it must paint over
  // the two earlier lines and leave no other colour.
  c.dc.Polygon(tall, 4);
  EXPECT_EQ(c.CountNot(RGB(0, 0, 255)), 0);
}
