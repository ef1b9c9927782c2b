// Rectangles, points and sizes with the class library's semantics:
// right and bottom are exclusive.
#pragma once

#include "platform/system/Types.h"

struct POINT {
  LONG x;
  LONG y;
};
struct SIZE {
  LONG cx;
  LONG cy;
};
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

// Adds operators but no fields, so it has the layout of SIZE and converts from one freely.
class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int x, int y) : SIZE{x, y} {}
  CSize(const SIZE& s) : SIZE(s) {}
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
  CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
  CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CSize& operator+=(const SIZE& o) { cx += o.cx; cy += o.cy; return *this; }
  CSize& operator-=(const SIZE& o) { cx -= o.cx; cy -= o.cy; return *this; }
};

// A point plus or minus a size is a point, while the difference of two points is a displacement
// and comes back as a CSize.
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(const POINT& p) : POINT(p) {}
  // Marked explicit, so a size does not silently turn into a position.
  explicit CPoint(const SIZE& s) : POINT{s.cx, s.cy} {}
  void SetPoint(int x0, int y0) { x = x0; y = y0; }
  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(const POINT& p) { Offset(p.x, p.y); }
  void Offset(const SIZE& s) { Offset(s.cx, s.cy); }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
  CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator+(const POINT& p) const { return CPoint(x + p.x, y + p.y); }
  CSize operator-(const POINT& p) const { return CSize(x - p.x, y - p.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint& operator+=(const SIZE& s) { Offset(s); return *this; }
  CPoint& operator-=(const SIZE& s) { Offset(-s.cx, -s.cy); return *this; }
  CPoint& operator+=(const POINT& p) { Offset(p); return *this; }
  CPoint& operator-=(const POINT& p) { Offset(-p.x, -p.y); return *this; }
};

// Stores no more than RECT's four edges and does not force left <= right; NormalizeRect does that
// on request. Until then edges 2 and 7 give a width of 5, and the same edges swapped give -5.
class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  CRect(LPCRECT r) : RECT(*r) {}
  CRect(const POINT& p, const SIZE& s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  CRect(const POINT& tl, const POINT& br) : RECT{tl.x, tl.y, br.x, br.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Views left and the top that follows it as x and y, so a write through the reference moves that
  // corner alone. It depends on RECT's field order and on CPoint adding no fields.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division cuts toward zero: edges 3 and 8 give 5, edges -3 and 0 give -1.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  // Empty: no area (width or height not positive). Null: all four zero.
  BOOL IsRectEmpty() const { return left >= right || top >= bottom; }
  // Stricter than empty: 5, 5, 5, 5 has no area but is not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(const POINT& p) const {
    // Because right and bottom are excluded, two rectangles side by side do not both contain a
    // point on their shared edge; one with swapped edges contains none.
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  BOOL EqualRect(LPCRECT r) const {
    return left == r->left && top == r->top && right == r->right && bottom == r->bottom;
  }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRect(const POINT& tl, const POINT& br) { SetRect(tl.x, tl.y, br.x, br.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT r) { *static_cast<RECT*>(this) = *r; }

  // A negative amount shrinks, with no stop at zero: a width of 4 inflated by -3 becomes -2.
  void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
  void InflateRect(const SIZE& s) { InflateRect(s.cx, s.cy); }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  void InflateRect(LPCRECT r) { InflateRect(r->left, r->top, r->right, r->bottom); }
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(const SIZE& s) { InflateRect(-s.cx, -s.cy); }
  // Margins count inward: 1, 2, 3, 4 on the rectangle 0, 0, 10, 10 leaves 1, 2, 7, 6.
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void DeflateRect(LPCRECT r) { DeflateRect(r->left, r->top, r->right, r->bottom); }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
  void OffsetRect(const SIZE& s) { OffsetRect(s.cx, s.cy); }
  // right is set first because Width() reads the old left. For 2 to 7 and x = 10, right becomes
  // 15, then left 10; the other order would use a width of -3.
  void MoveToX(int x) { right = x + Width(); left = x; }
  void MoveToY(int y) { bottom = y + Height(); top = y; }
  void MoveToXY(int x, int y) { MoveToX(x); MoveToY(y); }
  void MoveToXY(const POINT& p) { MoveToXY(p.x, p.y); }
  void NormalizeRect();

  // Both return FALSE and leave an empty rectangle when the result has no area.
  BOOL IntersectRect(LPCRECT a, LPCRECT b);
  BOOL UnionRect(LPCRECT a, LPCRECT b);

  bool operator==(const RECT& r) const { return EqualRect(&r); }
  bool operator!=(const RECT& r) const { return !EqualRect(&r); }
  CRect& operator+=(const POINT& p) { OffsetRect(p); return *this; }
  CRect& operator-=(const POINT& p) { OffsetRect(-p.x, -p.y); return *this; }
  // This rectangle is both operand and target, which works because IntersectRect finishes its
  // result in a local before storing it. Without overlap it ends as all zeros.
  CRect& operator&=(const RECT& r) { IntersectRect(this, &r); return *this; }
  CRect& operator|=(const RECT& r) { UnionRect(this, &r); return *this; }
  CRect operator+(const POINT& p) const { CRect r(*this); r.OffsetRect(p); return r; }
  CRect operator-(const POINT& p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  CRect operator&(const RECT& o) const { CRect r; r.IntersectRect(this, &o); return r; }
  CRect operator|(const RECT& o) const { CRect r; r.UnionRect(this, &o); return r; }

  // Points at this object itself, so a function that writes through it changes the rectangle.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};

// The placement of a top-level window (44 bytes, as settings store it).
struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition{0, 0};
  POINT ptMaxPosition{0, 0};
  RECT rcNormalPosition{0, 0, 0, 0};
};
// Eleven 4-byte fields without padding: 12 bytes of UINTs, 16 of points, 16 of rectangle. A field
// type of another width stops the build here, before stored records are misread.
static_assert(sizeof(WINDOWPLACEMENT) == 44, "WINDOWPLACEMENT is a 44-byte record");
