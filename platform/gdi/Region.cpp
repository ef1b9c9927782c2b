// Regions as bands of rows with equal spans, the ellipse and polygon
// rasterisers, and CRgn.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

namespace {

// Boolean combination of two sorted span lists.
std::vector<int> CombineSpans(const std::vector<int>& a, const std::vector<int>& b, int mode) {
  std::vector<int> out;
  std::size_t i = 0, j = 0;
  bool inA = false, inB = false, inOut = false;
  auto op = [mode](bool p, bool q) {
    switch (mode) {
      case RGN_AND: return p && q;
      case RGN_OR: return p || q;
      case RGN_XOR: return p != q;
      case RGN_DIFF: return p && !q;
      default: return p;
    }
  };
  while (i < a.size() || j < b.size()) {
    int x = INT_MAX;
    if (i < a.size()) x = a[i];
    if (j < b.size() && b[j] < x) x = b[j];
    // Edges equal to x are consumed in both lists before the state is tested. For {0, 5} and {5,
    // 10} under RGN_OR, the end and the start at 5 cancel out and the result is the single span
    // {0, 10}.
    while (i < a.size() && a[i] == x) { inA = !inA; ++i; }
    while (j < b.size() && b[j] == x) { inB = !inB; ++j; }
    bool now = op(inA, inB);
    if (now != inOut) {
      out.push_back(x);
      inOut = now;
    }
  }
  return out;
}

// Sorted spans (pairs) merged where they overlap or touch.
std::vector<int> MergeSpans(std::vector<std::pair<int, int>>& spans) {
  std::sort(spans.begin(), spans.end());
  std::vector<int> x;
  for (const auto& s : spans) {
    if (s.first >= s.second) continue;
    if (!x.empty() && s.first <= x.back()) {
      x.back() = std::max(x.back(), s.second);
    } else {
      x.push_back(s.first);
      x.push_back(s.second);
    }
  }
  return x;
}

}  // namespace

// Bands must be pushed from top to bottom without overlap. A band that starts where the last one
// ends and has the same spans extends it instead of being added. This keeps the band list minimal,
// and operator== relies on that when it compares bands one by one.
void Region::PushBand(int top, int bottom, std::vector<int>&& x) {
  if (top >= bottom || x.empty()) return;
  if (!bands.empty() && bands.back().bottom == top && bands.back().x == x) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back(Band{top, bottom, std::move(x)});
}

// An empty or reversed rectangle gives a region without bands, which Kind reports as NULLREGION.
Region Region::FromRect(int l, int t, int r, int b) {
  Region g;
  if (l < r && t < b) g.bands.push_back(Band{t, b, {l, r}});
  return g;
}

Region Region::FromRows(int top, const std::vector<EllipseSpan>& rows) {
  Region g;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A skipped row leaves a gap, so the rows on either side of it stay separate bands even when
    // their spans are equal.
    if (rows[i].left >= rows[i].right) continue;
    int y = top + static_cast<int>(i);
    g.PushBand(y, y + 1, std::vector<int>{rows[i].left, rows[i].right});
  }
  return g;
}

// Sweeps down the distinct top and bottom edges. Between two neighbouring edges no rectangle
// starts or ends, so one span list serves that whole slab. Rectangles (0,0,10,10) and (5,5,15,15)
// give rows 0-5 with {0,10}, rows 5-10 with {0,15} and rows 10-15 with {5,15}.
Region Region::FromRects(const RECT* rects, int count) {
  Region g;
  if (!rects || count <= 0) return g;
  std::vector<RECT> rs;
  rs.reserve(static_cast<std::size_t>(count));
  std::vector<int> ys;
  for (int i = 0; i < count; ++i) {
    const RECT& r = rects[i];
    if (r.left >= r.right || r.top >= r.bottom) continue;
    rs.push_back(r);
    ys.push_back(r.top);
    ys.push_back(r.bottom);
  }
  if (rs.empty()) return g;
  std::sort(rs.begin(), rs.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // These pointers lead into rs, so rs must not grow or be sorted again once the sweep has begun.
  std::vector<const RECT*> active;
  std::size_t next = 0;
  std::vector<std::pair<int, int>> spans;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    while (next < rs.size() && rs[next].top <= y0) active.push_back(&rs[next++]);
    // Bottoms are exclusive: a rectangle ending at y0 has no pixels in the slab that starts there.
    active.erase(std::remove_if(active.begin(), active.end(), [y0](const RECT* r) { return r->bottom <= y0; }),
                 active.end());
    spans.clear();
    for (const RECT* r : active) spans.emplace_back(r->left, r->right);
    // A slab that no rectangle covers gives an empty list, which PushBand ignores.
    g.PushBand(y0, y1, MergeSpans(spans));
  }
  return g;
}

Region Region::Ellipse(int l, int t, int r, int b) { return FromRows(t, EllipseRows(l, t, r, b)); }

RECT Region::Box() const {
  if (bands.empty()) return RECT{0, 0, 0, 0};
  // Bands run from top to bottom and edges from left to right, so the vertical extent comes from
  // the first and last band, while left and right need a look at each band's outermost edges.
  RECT r{INT_MAX, bands.front().top, INT_MIN, bands.back().bottom};
  for (const Band& b : bands) {
    r.left = std::min(r.left, b.x.front());
    r.right = std::max(r.right, b.x.back());
  }
  return r;
}

int Region::Kind() const {
  if (bands.empty()) return NULLREGION;
  if (bands.size() == 1 && bands[0].x.size() == 2) return SIMPLEREGION;
  return COMPLEXREGION;
}

// Binary search for the first band whose exclusive bottom lies below y. The band found may start
// further down than y, and the result is bands.size() when y is past the last band, so callers
// have to test both, as Contains does.
std::size_t Region::FirstBandAtOrBelow(int y) const {
  auto it = std::upper_bound(bands.begin(), bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
  return static_cast<std::size_t>(it - bands.begin());
}

bool Region::Contains(int x, int y) const {
  std::size_t i = FirstBandAtOrBelow(y);
  if (i >= bands.size() || bands[i].top > y) return false;
  const std::vector<int>& xs = bands[i].x;
  // Counts the edges at or left of x; an odd count means x is inside a span. With {2, 5, 8, 10}, x
  // = 5 has passed two edges and is outside, while x = 8 has passed three and is inside.
  auto it = std::upper_bound(xs.begin(), xs.end(), x);
  return ((it - xs.begin()) & 1) == 1;
}

bool Region::IntersectsRect(const RECT& r) const {
  bool hit = false;
  // A single callback from ForEachIn is enough for a hit; the coordinates it passes are not looked
  // at.
  ForEachIn(r, [&hit](int, int, int, int) { hit = true; });
  return hit;
}

void Region::Offset(int dx, int dy) {
  // Shifting the edges by one common amount keeps their order and the gaps between them, so the
  // bands need no merging afterwards.
  for (Band& b : bands) {
    b.top += dy;
    b.bottom += dy;
    for (int& x : b.x) x += dx;
  }
}

std::vector<RECT> Region::Rects() const {
  std::vector<RECT> out;
  for (const Band& b : bands)
    for (std::size_t k = 0; k + 1 < b.x.size(); k += 2) out.push_back(RECT{b.x[k], b.top, b.x[k + 1], b.bottom});
  return out;
}

// Comparing bands is enough to compare pixel sets because PushBand and the span functions give
// equal sets the same bands.
bool Region::operator==(const Region& o) const {
  if (bands.size() != o.bands.size()) return false;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (bands[i].top != o.bands[i].top || bands[i].bottom != o.bands[i].bottom || bands[i].x != o.bands[i].x)
      return false;
  return true;
}

// Cuts both regions at the union of their band edges, so that within a slab each has one fixed
// span list, then combines those lists. PushBand joins slabs that come out equal again. For
// RGN_COPY the second region is ignored.
Region Region::Combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  ys.reserve((a.bands.size() + b.bands.size()) * 2);
  for (const Band& x : a.bands) { ys.push_back(x.top); ys.push_back(x.bottom); }
  for (const Band& x : b.bands) { ys.push_back(x.top); ys.push_back(x.bottom); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // Stands in for a region that has no band in the slab. It has to outlive the loop body because
  // xa and xb are references, which also spares copying the spans.
  static const std::vector<int> none;
  Region out;
  std::size_t ia = 0, ib = 0;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    int y0 = ys[k], y1 = ys[k + 1];
    while (ia < a.bands.size() && a.bands[ia].bottom <= y0) ++ia;
    while (ib < b.bands.size() && b.bands[ib].bottom <= y0) ++ib;
    const std::vector<int>& xa = (ia < a.bands.size() && a.bands[ia].top <= y0) ? a.bands[ia].x : none;
    const std::vector<int>& xb = (ib < b.bands.size() && b.bands[ib].top <= y0) ? b.bands[ib].x : none;
    // Where neither region has a band, no mode yields pixels.
    if (xa.empty() && xb.empty()) continue;
    out.PushBand(y0, y1, CombineSpans(xa, xb, mode));
  }
  return out;
}

// Scan conversion by pixel centres: for each row, the crossings of the polygon's edges with the
// line y + 0.5 are sorted and paired into spans. The last point is joined to the first, fewer than
// three points give an empty region, and rows outside clipTop to clipBottom are not scanned.
Region PolygonRegion(const std::vector<QPointF>& pts, int fillMode, int clipTop, int clipBottom) {
  Region g;
  if (pts.size() < 3) return g;
  double minY = pts[0].y(), maxY = pts[0].y();
  for (const QPointF& p : pts) {
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  if (!(minY == minY) || !(maxY == maxY)) return g;
  int y0 = static_cast<int>(std::max<double>(std::floor(minY), clipTop));
  int y1 = static_cast<int>(std::min<double>(std::ceil(maxY), clipBottom));
  struct Hit { double x; int dir; };
  std::vector<Hit> hits;
  std::vector<std::pair<int, int>> spans;
  const std::size_t n = pts.size();
  for (int y = y0; y < y1; ++y) {
    double yc = y + 0.5;
    hits.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const QPointF& a = pts[i];
      const QPointF& b = pts[(i + 1) % n];
      // A horizontal edge has no single crossing and would divide by zero below; its neighbours
      // supply the crossings.
      if (a.y() == b.y()) continue;
      bool down = a.y() < b.y();
      double lo = down ? a.y() : b.y();
      double hi = down ? b.y() : a.y();
      // The lower bound counts and the upper one does not. When two downward edges meet at a
      // vertex exactly on a row's centre line, one of them is hit rather than both or neither,
      // which would upset the pairing.
      if (yc < lo || yc >= hi) continue;
      double x = a.x() + (yc - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      hits.push_back(Hit{x, down ? 1 : -1});
    }
    if (hits.size() < 2) continue;
    std::sort(hits.begin(), hits.end(), [](const Hit& p, const Hit& q) { return p.x < q.x; });
    spans.clear();
    int wind = 0;
    for (std::size_t i = 0; i + 1 < hits.size(); ++i) {
      bool inside;
      if (fillMode == WINDING) {
        // A span is inside while the directions summed so far are not zero. For crossings +1, +1,
        // -1, -1 the sum is 1, 2, 1, so three neighbouring spans are kept and later merged;
        // alternate filling would leave out the middle one.
        wind += hits[i].dir;
        inside = wind != 0;
      } else {
        inside = (i % 2) == 0;
      }
      if (!inside) continue;
      // Picks the first pixel whose centre is at or right of the crossing. Crossings at 1.2 and
      // 3.5 give xa = 1 and xb = 3, hence pixels 1 and 2; the centre at 3.5 lies on the right edge
      // and is left out.
      int xa = static_cast<int>(std::ceil(hits[i].x - 0.5));
      int xb = static_cast<int>(std::ceil(hits[i + 1].x - 0.5));
      if (xa < xb) spans.emplace_back(xa, xb);
    }
    g.PushBand(y, y + 1, MergeSpans(spans));
  }
  return g;
}

}  // namespace gdi

using gdi::Region;

// Works on the upper half and mirrors each row downwards. The result is empty for a rectangle
// without area or with a side over 1,000,000. A 4 by 4 rectangle at the origin gives [1,3), [0,4),
// [0,4), [1,3).
std::vector<EllipseSpan> EllipseRows(int left, int top, int right, int bottom) {
  std::vector<EllipseSpan> rows;
  // Widened before subtracting, since the distance between two int coordinates may not fit an int.
  long long w = static_cast<long long>(right) - left;
  long long h = static_cast<long long>(bottom) - top;
  if (w <= 0 || h <= 0 || h > 1'000'000 || w > 1'000'000) return rows;
  rows.resize(static_cast<std::size_t>(h));
  const double a = w / 2.0;
  const double b = h / 2.0;
  const int W = static_cast<int>(w);
  const int H = static_cast<int>(h);
  // With an odd height the middle row is its own mirror image and is written twice with the same
  // span.
  for (int i = 0; i < (H + 1) / 2; ++i) {
    double ratio = ((i + 0.5) - b) / b;
    double q = 1.0 - ratio * ratio;
    double half = q > 0 ? a * std::sqrt(q) : 0.0;
    // Pixels whose centres lie inside; mirrored so that the rows are symmetric.
    int l = static_cast<int>(std::ceil(a - half - 0.5 - 1e-9));
    if (l < 0) l = 0;
    int r = W - l;
    // Where no centre falls inside, the row still gets its middle: one pixel for odd widths (W = 5
    // gives [2,3)), two for even ones (W = 4 gives [1,3)).
    if (r <= l) {
      l = (W - 1) / 2;
      r = W - l;
    }
    rows[static_cast<std::size_t>(i)] = EllipseSpan{left + l, left + r};
    rows[static_cast<std::size_t>(H - 1 - i)] = EllipseSpan{left + l, left + r};
  }
  return rows;
}

// ---- CRgn ----

namespace {

GdiRegionData* Data(const CRgn* r) { return r ? static_cast<GdiRegionData*>(r->m_hObject) : nullptr; }

// Refills an existing region object instead of making a new one, so m_hObject keeps its value and
// whatever holds that handle sees the new shape. An object is allocated only when there is none
// yet.
BOOL Replace(CRgn* self, Region&& rgn) {
  if (GdiRegionData* d = Data(self)) {
    d->rgn = std::move(rgn);
    return TRUE;
  }
  auto* d = new GdiRegionData;
  d->rgn = std::move(rgn);
  self->m_hObject = d;
  return TRUE;
}

}  // namespace

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) {
  // Corners in either order, as the system takes them.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return Replace(this, Region::FromRect(l, t, r, b));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : FALSE;
}
BOOL CRgn::CreateEllipticRgn(int l, int t, int r, int b) {
  // Region::Ellipse gives no rows for reversed corners, so they are put in order first.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return Replace(this, Region::Ellipse(l, t, r, b));
}
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : FALSE;
}
BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  // Bad arguments leave the region as it was. Too few points are not an error here: they produce
  // an empty region and TRUE.
  if (!points || count < 0) return FALSE;
  std::vector<QPointF> pts;
  for (int i = 0; i < count; ++i) pts.emplace_back(points[i].x, points[i].y);
  return Replace(this, gdi::PolygonRegion(pts, fillMode));
}
BOOL CRgn::CreateFromData(const XFORM* xform, int dataSize, const RGNDATA* data) {
  if (!data || dataSize < static_cast<int>(sizeof(RGNDATAHEADER))) return FALSE;
  const RGNDATAHEADER& h = data->rdh;
  if (h.dwSize < sizeof(RGNDATAHEADER) || h.iType != RDH_RECTANGLES) return FALSE;
  // The rectangles begin at dwSize, so a header longer than RGNDATAHEADER is accepted. The total
  // is worked out in size_t and checked against dataSize before nCount is used to allocate or
  // copy.
  std::size_t need = static_cast<std::size_t>(h.dwSize) + static_cast<std::size_t>(h.nCount) * sizeof(RECT);
  if (h.dwSize > static_cast<DWORD>(dataSize) || need > static_cast<std::size_t>(dataSize)) return FALSE;
  std::vector<RECT> rects(h.nCount);
  if (h.nCount) std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + h.dwSize, h.nCount * sizeof(RECT));
  if (xform) {
    // Rotation or shear would turn rectangles into other shapes, which the bands could not take
    // over as rectangles.
    if (xform->eM12 != 0 || xform->eM21 != 0) return FALSE;
    for (RECT& r : rects) {
      // A negative scale swaps the sides, hence the min and max below: with eM11 = -1 and eDx = 0,
      // left 2 and right 5 become left -5 and right -2.
      double l = r.left * xform->eM11 + xform->eDx, rr = r.right * xform->eM11 + xform->eDx;
      double t = r.top * xform->eM22 + xform->eDy, b = r.bottom * xform->eM22 + xform->eDy;
      r = RECT{static_cast<LONG>(std::lround(std::min(l, rr))), static_cast<LONG>(std::lround(std::min(t, b))),
               static_cast<LONG>(std::lround(std::max(l, rr))), static_cast<LONG>(std::lround(std::max(t, b)))};
    }
  }
  return Replace(this, Region::FromRects(rects.data(), static_cast<int>(rects.size())));
}
BOOL CRgn::CreateFromRects(const RECT* rects, int count) { return Replace(this, Region::FromRects(rects, count)); }

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  GdiRegionData* da = Data(a);
  GdiRegionData* db = Data(b);
  // The second region may be missing for RGN_COPY, and CopyRgn depends on that.
  if (!da || (mode != RGN_COPY && !db) || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  // The result is built in full before Replace stores it, so a or b may be this region. The kind
  // is read first because the move empties r.
  Region r = Region::Combine(da->rgn, db ? db->rgn : Region(), mode);
  int kind = r.Kind();
  Replace(this, std::move(r));
  return kind;
}
int CRgn::CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
void CRgn::SetRectRgn(int l, int t, int r, int b) { CreateRectRgn(l, t, r, b); }
void CRgn::SetRectRgn(LPCRECT r) { if (r) SetRectRgn(r->left, r->top, r->right, r->bottom); }
int CRgn::OffsetRgn(int dx, int dy) {
  GdiRegionData* d = Data(this);
  if (!d) return ERROR;
  d->rgn.Offset(dx, dy);
  return d->rgn.Kind();
}
BOOL CRgn::PtInRegion(int x, int y) const {
  GdiRegionData* d = Data(this);
  return d && d->rgn.Contains(x, y);
}
BOOL CRgn::RectInRegion(LPCRECT r) const {
  GdiRegionData* d = Data(this);
  if (!d || !r) return FALSE;
  // Reversed corners are put in order before the test.
  RECT n{std::min(r->left, r->right), std::min(r->top, r->bottom), std::max(r->left, r->right),
         std::max(r->top, r->bottom)};
  return d->rgn.IntersectsRect(n);
}
BOOL CRgn::EqualRgn(const CRgn* other) const {
  GdiRegionData* a = Data(this);
  GdiRegionData* b = Data(other);
  // A missing region equals nothing, not even another missing one; two existing empty regions are
  // equal.
  return a && b && a->rgn == b->rgn;
}
int CRgn::GetRgnBox(LPRECT r) const {
  GdiRegionData* d = Data(this);
  if (!d || !r) return ERROR;
  *r = d->rgn.Box();
  return d->rgn.Kind();
}
int CRgn::GetRegionData(LPRGNDATA data, int size) const {
  GdiRegionData* d = Data(this);
  if (!d) return 0;
  std::vector<RECT> rects = d->rgn.Rects();
  int need = static_cast<int>(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  // Nothing is written unless the whole result fits, so a caller can ask for the size with null
  // data, allocate, and call again.
  if (!data || size < need) return need;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  data->rdh.rcBound = d->rgn.Box();
  if (!rects.empty()) std::memcpy(reinterpret_cast<char*>(data) + sizeof(RGNDATAHEADER), rects.data(), rects.size() * sizeof(RECT));
  return need;
}
std::vector<RECT> CRgn::GetRects() const {
  GdiRegionData* d = Data(this);
  return d ? d->rgn.Rects() : std::vector<RECT>();
}
BOOL CRgn::Attach(HRGN h) { return CGdiObject::Attach(h); }
HRGN CRgn::Detach() { return static_cast<HRGN>(CGdiObject::Detach()); }
HRGN CRgn::GetSafeHandle() const { return static_cast<HRGN>(m_hObject); }
CRgn* CRgn::FromHandle(HRGN h) { return static_cast<CRgn*>(CGdiObject::FromHandle(h)); }
