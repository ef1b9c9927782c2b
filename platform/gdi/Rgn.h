// CRgn: a set of pixels kept as bands of rows with equal spans (y-x banded
// rectangles, right and bottom exclusive). Elliptic regions come from one
// rasteriser with exactly one span per row, symmetric about both axes; every
// clip, outline, fill and hit test of an ellipse uses it, so they agree to
// the pixel.
#pragma once

#include <vector>

#include "platform/gdi/GdiObject.h"

class CRgn : public CGdiObject {
 public:
  CRgn() = default;

  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
  BOOL CreateEllipticRgnIndirect(LPCRECT rect);
  // Non-zero winding (mode WINDING) or alternate filling (ALTERNATE) of a
  // polygon, pixel centres inside.
  BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
  // From region data: header, then nCount rectangles (any order, may overlap).
  // A transform, when given, may only scale and move. FALSE on bad data.
  BOOL CreateFromData(const XFORM* xform, int dataSize, const RGNDATA* data);
  BOOL CreateFromRects(const RECT* rects, int count);

  // Replaces this region by a combination of two (either may be this one);
  // the result kind, ERROR when a region is missing. The region must exist
  // already (CreateRectRgn(0, 0, 0, 0) makes an empty one).
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  int CopyRgn(const CRgn* src);
  void SetRectRgn(int left, int top, int right, int bottom);
  void SetRectRgn(LPCRECT rect);
  int OffsetRgn(int dx, int dy);
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }

  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const;
  BOOL EqualRgn(const CRgn* other) const;
  int GetRgnBox(LPRECT rect) const;
  // The region's rectangles as region data (32-byte header, then the
  // rectangles band by band); with data null or too small, the size needed.
  int GetRegionData(LPRGNDATA data, int size) const;
  // The same rectangles without a header.
  std::vector<RECT> GetRects() const;

  BOOL Attach(HRGN h);
  HRGN Detach();
  HRGN GetSafeHandle() const;
  operator HRGN() const { return GetSafeHandle(); }
  static CRgn* FromHandle(HRGN h);
};

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// The spans of the ellipse inscribed in a rectangle (right and bottom
// exclusive): for each row from top to bottom, [left, right) of that row.
// Every row of a rectangle at least one pixel wide and high has a span.
struct EllipseSpan {
  int left;
  int right;
};
std::vector<EllipseSpan> EllipseRows(int left, int top, int right, int bottom);
