// CDC drawing: fills, lines, shapes, regions, clipping and block transfers.
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/DCInternal.h"
#include "platform/system/WorkerPool.h"

using namespace gdi;

namespace gdi {

// Maps two opposite corners and puts them in order afterwards, so a mapping that flips an axis
// still gives the callers a rectangle with left before right and top before bottom.
RECT DeviceRect(const GdiDCState& s, int l, int t, int r, int b) {
  Mapping m = MappingOf(s);
  return NormalRect(m.ToDevice(POINT{l, t}), m.ToDevice(POINT{r, b}));
}

Region RegionToDevice(const GdiDCState& s, const Region& r) {
  Mapping m = MappingOf(s);
  // Identity() covers the scale only: the origin may still be shifted, so the mapped point (0, 0)
  // gives the distance to move the whole region, with no need to take it apart.
  if (m.Identity()) {
    Region out = r;
    POINT o = m.ToDevice(POINT{0, 0});
    out.Offset(o.x, o.y);
    return out;
  }
  // With a scale each rectangle is mapped by its own corners and the region is built again from
  // the results, since a region's bands cannot be scaled in place.
  std::vector<RECT> rects = r.Rects();
  for (RECT& x : rects) x = NormalRect(m.ToDevice(POINT{x.left, x.top}), m.ToDevice(POINT{x.right, x.bottom}));
  return Region::FromRects(rects.data(), static_cast<int>(rects.size()));
}

namespace {

// Row buffers kept per thread so that drawing does not allocate for each row. PatternRow hands out
// a pointer into t_pattern, good only until its next call on the same thread. Pattern and source
// need separate buffers because ApplyRop3 reads both at once.
thread_local std::vector<std::uint32_t> t_pattern;
thread_local std::vector<std::uint32_t> t_source;
thread_local std::vector<std::uint32_t> t_row;

// The brush's values for a run of a row (device units).
const std::uint32_t* PatternRow(const GdiDCState& s, const GdiBrushData* brush, int y, int x, int n) {
  t_pattern.resize(static_cast<std::size_t>(n));
  // Without a usable pattern the row is one flat colour, and a null brush counts as 0. Callers can
  // therefore pass the DC's brush on without testing it.
  if (!brush || brush->style != BS_PATTERN || brush->pattern.isNull()) {
    std::uint32_t c = brush ? ToPix(brush->color) : 0;
    std::fill(t_pattern.begin(), t_pattern.end(), c);
    return t_pattern.data();
  }
  const QImage& pat = brush->pattern;
  int pw = pat.width(), ph = pat.height();
  // The remainder is taken twice because % keeps the sign of a negative number. With y 2, brush
  // origin 5 and a pattern 8 rows high, -3 % 8 is -3, and adding 8 gives row 5.
  int py = ((y - s.v.brushOrg.y) % ph + ph) % ph;
  const auto* row = reinterpret_cast<const std::uint32_t*>(pat.constScanLine(py));
  int px = ((x - s.v.brushOrg.x) % pw + pw) % pw;
  for (int i = 0; i < n; ++i) {
    // The top byte is dropped so that the pattern has the same 0x00RRGGBB shape as the solid
    // colours; px wraps by comparison, which spares a division per pixel.
    t_pattern[static_cast<std::size_t>(i)] = row[px] & 0xFFFFFF;
    if (++px == pw) px = 0;
  }
  return t_pattern.data();
}

// Visits the visible parts of a device region.
template <class Fn>
void ForVisible(const GdiDCState& s, const Region& shape, Fn fn) {
  // Calls fn(y0, y1, x0, x1) with half-open blocks of rows and columns. A full intersection of two
  // regions is built only when both are complex; if either is a plain rectangle, the other is
  // walked and cut to it.
  const Region& vis = s.Visible();
  if (shape.Kind() == SIMPLEREGION) {
    vis.ForEachIn(shape.Box(), fn);
    return;
  }
  if (vis.Kind() == SIMPLEREGION) {
    RECT box = vis.Box();
    for (const Band& b : shape.bands) {
      int y0 = std::max(b.top, static_cast<int>(box.top)), y1 = std::min(b.bottom, static_cast<int>(box.bottom));
      if (y0 >= y1) continue;
      // A band's x list holds left and right edges in pairs, so the walk goes two at a time and
      // stops before an edge without a partner.
      for (std::size_t k = 0; k + 1 < b.x.size(); k += 2) {
        int x0 = std::max(b.x[k], static_cast<int>(box.left)), x1 = std::min(b.x[k + 1], static_cast<int>(box.right));
        if (x0 < x1) fn(y0, y1, x0, x1);
      }
    }
    return;
  }
  Region both = shape & vis;
  for (const Band& b : both.bands)
    for (std::size_t k = 0; k + 1 < b.x.size(); k += 2) fn(b.top, b.bottom, b.x[k], b.x[k + 1]);
}

// A painter in device units, for surfaces without reachable pixels.
QPainter* DevicePainter(GdiDCState& s) {
  // The transform set here takes device units straight to the paint device and replaces what
  // PainterFor prepared. The painter is marked dirty so that the next user does not draw logical
  // coordinates through it.
  QPainter* p = PainterFor(s);
  if (!p) return nullptr;
  p->setWorldTransform(s.surface->DeviceToPaint());
  s.painterDirty = true;
  return p;
}

// The path keeps Qt's default odd-even rule, under which overlapping rectangles would cancel each
// other, so this counts on Rects() giving rectangles that do not overlap.
QPainterPath PathOf(const Region& r) {
  QPainterPath path;
  for (const RECT& x : r.Rects()) path.addRect(x.left, x.top, x.right - x.left, x.bottom - x.top);
  return path;
}

// The brush must not be null; callers test it first. A pattern is shifted to the DC's brush
// origin, the same anchor PatternRow uses for raster surfaces.
QBrush QBrushOf(const GdiDCState& s, const GdiBrushData* b) {
  if (b->style == BS_PATTERN && !b->pattern.isNull()) {
    QBrush qb(b->pattern);
    qb.setTransform(QTransform::fromTranslate(s.v.brushOrg.x, s.v.brushOrg.y));
    return qb;
  }
  return QBrush(QColorOf(b->color));
}

// Only the horizontal scale counts, and the result is never below one pixel. A width of 3 at scale
// 0.5 gives 1.5 and rounds to 2; a width of 1 at scale 0.25 rounds to 0 and becomes 1.
int DevicePenWidth(const GdiDCState& s, const GdiPenData* pen) {
  if (pen->width <= 0) return 1;
  double w = pen->width * std::fabs(MappingOf(s).ScaleX());
  int d = static_cast<int>(std::lround(w));
  return d < 1 ? 1 : d;
}

bool PenIsNull(const GdiPenData* pen) { return !pen || pen->Style() == PS_NULL; }

// ---- Cosmetic lines ----

const int kDash[] = {18, 6};
// Like kDash, these are run lengths in pixels, drawn and skipped in turn and starting with a drawn
// run. Plotter relies on that order: even entries are drawn, odd ones are gaps.
const int kDot[] = {3, 3};
const int kDashDot[] = {9, 6, 3, 6};
const int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

// Draws one-pixel lines a pixel at a time, with the colours and clip looked up once for the whole
// figure. It holds references to the DC state and its visible region, so the clip must not change
// while a Plotter is in use.
struct Plotter {
  GdiDCState& s;
  const Region& vis;
  bool simple;
  RECT box;
  int mode;
  std::uint32_t pen;
  std::uint32_t bk;
  bool opaque;
  const int* pattern = nullptr;
  int patternLen = 0;
  // Stays 0 for a style without a pattern; Plot divides by it only when pattern is set.
  int period = 0;

  Plotter(GdiDCState& st, const GdiPenData* p)
      : s(st), vis(st.Visible()), simple(vis.Kind() == SIMPLEREGION), box(vis.Box()), mode(st.v.rop2),
        pen(ToPix(p->color)), bk(ToPix(st.v.bkColor)), opaque(st.v.bkMode == OPAQUE) {
    switch (p->Style()) {
      case PS_DASH: pattern = kDash; patternLen = 2; break;
      case PS_DOT: pattern = kDot; patternLen = 2; break;
      case PS_DASHDOT: pattern = kDashDot; patternLen = 4; break;
      case PS_DASHDOTDOT: pattern = kDashDotDot; patternLen = 6; break;
      default: break;
    }
    for (int i = 0; i < patternLen; ++i) period += pattern[i];
  }
  bool Visible(int x, int y) const {
    // With a single visible rectangle four comparisons settle it, which matters as this runs for
    // each pixel; otherwise the region is searched.
    if (simple) return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
    return vis.Contains(x, y);
  }
  void Plot(int x, int y) {
    bool on = true;
    if (pattern) {
      // The position in the dash pattern is kept in the DC, not here, so a pattern runs on across
      // corners and from one LineTo to the next. With PS_DASH, step 20 is past the first 18 pixels
      // but within 24, so it falls in entry 1, a gap.
      int step = s.styleStep % period;
      for (int i = 0, acc = 0; i < patternLen; ++i) {
        acc += pattern[i];
        if (step < acc) { on = (i % 2) == 0; break; }
      }
      // The step moves on before the visibility test, so hidden pixels use up the pattern too and
      // the dashes do not shift when part of the line is clipped.
      s.styleStep = (s.styleStep + 1) % period;
    }
    if (!Visible(x, y)) return;
    // Gaps are painted in the background colour, through the same raster operation, only when the
    // background mode is OPAQUE; otherwise they leave the surface as it was.
    if (on) ApplyRop2(s.surface->pixels, y, x, 1, mode, pen);
    else if (opaque) ApplyRop2(s.surface->pixels, y, x, 1, mode, bk);
  }
};

// Cuts a segment to a rectangle (Liang-Barsky); false when it misses it.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const RECT& r) {
  // t0 and t1 are the fractions of the segment where the part inside begins and ends. Going from x
  // -10 to 30 against a rectangle from 0 to 20, the left edge raises t0 to 0.25 and the right edge
  // lowers t1 to 0.75, which leaves 0 to 20.
  double t0 = 0, t1 = 1, dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - r.left, r.right - x0, y0 - r.top, r.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so there is nothing to divide by: it is either
    // outside for its whole length or not limited by this edge at all.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // A negative p means the segment enters across this edge, a positive one that it leaves. Once
    // the entry lies behind the exit, no part is inside.
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // All four values are worked out before the parameters are overwritten, because the new end
  // point still needs the old start point.
  double nx0 = x0 + t0 * dx, ny0 = y0 + t0 * dy, nx1 = x0 + t1 * dx, ny1 = y0 + t1 * dy;
  x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
  return true;
}

// Device points, the end point left out.
void CosmeticLine(Plotter& pl, POINT a, POINT b) {
  // The length is measured in 64 bits, since the difference of two far-apart coordinates can
  // overflow an int. The cut below also keeps the int arithmetic of the stepping loop within
  // range.
  long long len = std::max(std::llabs(static_cast<long long>(b.x) - a.x), std::llabs(static_cast<long long>(b.y) - a.y));
  if (len > 65536) {
    // Very long lines are cut to what can be seen first.
    RECT r{pl.box.left - 2, pl.box.top - 2, pl.box.right + 2, pl.box.bottom + 2};
    double x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
    if (!ClipSegment(x0, y0, x1, y1, r)) return;
    // Rounding the cut ends to whole pixels can change the slope slightly. This is accepted only
    // for lines longer than 65536 pixels.
    a = POINT{static_cast<LONG>(std::lround(x0)), static_cast<LONG>(std::lround(y0))};
    b = POINT{static_cast<LONG>(std::lround(x1)), static_cast<LONG>(std::lround(y1))};
  }
  int x = a.x, y = a.y;
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  // err tracks how far the steps are from the true line. From (0, 0) to (4, 2) it starts at 2, and
  // the loop plots (0, 0), (1, 0), (2, 1) and (3, 1), then stops on reaching (4, 2).
  int err = dx - dy;
  // The end is not plotted, so joined segments touch each shared corner once; with an inverting
  // operation a second plot would undo the first. Equal end points draw nothing.
  while (x != b.x || y != b.y) {
    pl.Plot(x, y);
    int e2 = 2 * err;
    if (e2 > -dy) { err -= dy; x += sx; }
    if (e2 < dx) { err += dx; y += sy; }
  }
}

// A wide pen's stroke of one segment (device units, pixel centres).
Region WideSegment(QPointF a, QPointF b, double w, int cap, const RECT& box) {
  // Pixel (x, y) covers x to x + 1, so half a pixel moves the line from its corner to its centre
  // and the stroke spreads evenly on both sides.
  a += QPointF(0.5, 0.5);
  b += QPointF(0.5, 0.5);
  double r = w / 2.0;
  QPointF d = b - a;
  double len = std::hypot(d.x(), d.y());
  std::vector<QPointF> pts;
  // A segment without length has no direction, and dividing by len below would fail. A flat cap
  // then has nothing to show, while the other caps give a disc as wide as the pen.
  if (len < 1e-9) {
    if (cap == PS_ENDCAP_FLAT) return Region();
    int steps = std::clamp(static_cast<int>(w * 2), 12, 128);
    for (int i = 0; i < steps; ++i) {
      double t = 2 * M_PI * i / steps;
      pts.emplace_back(a.x() + r * std::cos(t), a.y() + r * std::sin(t));
    }
    return PolygonRegion(pts, WINDING, box.top, box.bottom);
  }
  QPointF u = d / len;
  // n points across the segment and is half the pen's width long, so a + n and a - n are the two
  // edges of the stroke at a.
  QPointF n(-u.y() * r, u.x() * r);
  // A square cap is the flat stroke made longer by half the pen's width at both ends, so it shares
  // the four-corner outline below.
  if (cap == PS_ENDCAP_SQUARE) {
    a -= u * r;
    b += u * r;
  }
  if (cap == PS_ENDCAP_ROUND) {
    // Wider pens get more points for each half circle, so that the caps look round, but no fewer
    // than 8 steps and no more than 64.
    int steps = std::clamp(static_cast<int>(w), 8, 64);
    double base = std::atan2(n.y(), n.x());
    // Around b from +n through the direction to -n, then around a back to +n.
    for (int i = 0; i <= steps; ++i) {
      double t = base - M_PI * i / steps;
      pts.emplace_back(b.x() + r * std::cos(t), b.y() + r * std::sin(t));
    }
    for (int i = 0; i <= steps; ++i) {
      double t = base + M_PI - M_PI * i / steps;
      pts.emplace_back(a.x() + r * std::cos(t), a.y() + r * std::sin(t));
    }
  } else {
    pts = {a + n, b + n, b - n, a - n};
  }
  // The winding rule keeps the outline solid, and the box passes on the top and bottom of the
  // visible area as the row limits for the polygon.
  return PolygonRegion(pts, WINDING, box.top, box.bottom);
}

// Wraps the pen's colour in a brush that lives for this call only, so that outlines take the same
// fill path as interiors while still obeying the DC's drawing mode.
void FillWithPen(GdiDCState& s, const Region& shape, const GdiPenData* pen) {
  GdiBrushData b;
  b.stock = true;
  b.color = pen->color;
  FillDeviceRegion(s, shape, &b, s.v.rop2);
}

// Lines in logical units through the pen.
void DrawPolyline(GdiDCState& s, const POINT* pts, int n, bool closed) {
  const GdiPenData* pen = s.v.pen.get();
  // Too few points, no pen or no surface is not an error here: nothing is drawn, and the public
  // methods decide what to return.
  if (n < 2 || PenIsNull(pen) || !s.surface) return;
  // Without reachable pixels the points stay in logical units and the painter's transform maps
  // them. Only a plain copy can be drawn this way, so other drawing modes draw nothing.
  if (!s.surface->Raster()) {
    QPainter* p = PainterFor(s);
    if (!p || s.v.rop2 != R2_COPYPEN) return;
    QPen qp(QColorOf(pen->color));
    // In Qt a pen of width 0 is cosmetic: one device pixel wide whatever the transform. Widths up
    // to 1 use it to stay thin at high device resolutions.
    qp.setWidthF(pen->width <= 1 ? 0 : pen->width);
    switch (pen->Style()) {
      case PS_DASH: qp.setStyle(Qt::DashLine); break;
      case PS_DOT: qp.setStyle(Qt::DotLine); break;
      case PS_DASHDOT: qp.setStyle(Qt::DashDotLine); break;
      case PS_DASHDOTDOT: qp.setStyle(Qt::DashDotDotLine); break;
      default: break;
    }
    p->setPen(qp);
    p->setBrush(Qt::NoBrush);
    QPolygonF poly;
    for (int i = 0; i < n; ++i) poly << QPointF(pts[i].x, pts[i].y);
    if (closed) p->drawPolygon(poly);
    else p->drawPolyline(poly);
    return;
  }
  Mapping m = MappingOf(s);
  int w = DevicePenWidth(s, pen);
  // A closed figure counts its first point again, and i % n brings the index back to it. Three
  // points give a count of 4 and the segments 0-1, 1-2 and 2-0.
  int count = closed ? n + 1 : n;
  if (w <= 1) {
    // One Plotter serves all the segments, with the dash position carried over from each to the
    // next.
    Plotter pl(s, pen);
    for (int i = 0; i + 1 < count; ++i)
      CosmeticLine(pl, m.ToDevice(pts[i % n]), m.ToDevice(pts[(i + 1) % n]));
    return;
  }
  int cap = pen->style & PS_ENDCAP_MASK;
  RECT box = s.Visible().Box();
  // The strokes are joined into one region and filled once. Filled one by one, they would overlap
  // at the corners, and a mode such as XOR would cancel itself there.
  Region all;
  for (int i = 0; i + 1 < count; ++i) {
    POINT a = m.ToDevice(pts[i % n]), b = m.ToDevice(pts[(i + 1) % n]);
    all = all | WideSegment(QPointF(a.x, a.y), QPointF(b.x, b.y), w, cap, box);
  }
  FillWithPen(s, all, pen);
}

// The 4-neighbour inside border of a shape given as one span per row.
Region InsideBorder(int top, const std::vector<EllipseSpan>& rows) {
  Region full = Region::FromRows(top, rows);
  // The first and last rows keep an empty inner span and so belong to the border entirely. A shape
  // of one or two rows is therefore all border.
  std::vector<EllipseSpan> inner(rows.size(), EllipseSpan{0, 0});
  for (std::size_t k = 1; k + 1 < rows.size(); ++k) {
    // A pixel is inside when its left, right, upper and lower neighbours are all in the shape. For
    // rows [2, 8), [1, 9) and [0, 10) the middle one keeps [2, 8), so columns 1 and 8 are border.
    int l = std::max({rows[k].left + 1, rows[k - 1].left, rows[k + 1].left});
    int r = std::min({rows[k].right - 1, rows[k - 1].right, rows[k + 1].right});
    if (l < r) inner[k] = EllipseSpan{l, r};
  }
  return full - Region::FromRows(top, inner);
}

// A large solid fill (a page's background, a disc's colour) shared out by
// rows to the kept threads: one thread cannot write memory as fast as
// several. False when it is too small to be worth it.
bool FillShared(GdiDCState& s, const Region& shape, std::uint32_t colour) {
  // The least amount of memory worth giving to a thread of its own, 4 MiB. A fill must come to at
  // least twice that before it is split.
  constexpr long long kShareBytes = 4LL << 20;
  const Pixels& px = s.surface->pixels;
  if (px.fmt != Fmt::Rgb32 && px.fmt != Fmt::Bgr24 && px.fmt != Fmt::Rgb24) return false;
  const int bytesPerPixel = px.fmt == Fmt::Rgb32 ? 4 : 3;
  // Most fills are small: their box says so before any span is looked at.
  const RECT box = shape.Box();
  // A box of 1920 x 1080 at 4 bytes is 8294400 bytes, just under the 8388608 needed, and stays on
  // one thread; 2560 x 1440 is 14745600 and goes on.
  if (static_cast<long long>(box.right - box.left) * (box.bottom - box.top) * bytesPerPixel < 2 * kShareBytes)
    return false;
  struct Span {
    int y0, y1, x0, x1;
  };
  std::vector<Span> spans;
  long long area = 0;
  // The box may be large while little of it is visible, so the real area is added up from the
  // visible spans before the number of pieces is settled.
  ForVisible(s, shape, [&](int y0, int y1, int x0, int x1) {
    spans.push_back(Span{y0, y1, x0, x1});
    area += static_cast<long long>(y1 - y0) * (x1 - x0);
  });
  const long long bytes = area * bytesPerPixel;
  const std::size_t pieces = static_cast<std::size_t>(std::min<long long>(bytes / kShareBytes, AfxPieceThreads()));
  // Also covers a shape with nothing visible, whose area is 0; that is why spans.front() below can
  // be read without a test.
  if (pieces < 2) return false;
  int top = spans.front().y0, bottom = spans.front().y1;
  for (const Span& k : spans) {
    top = std::min(top, k.y0);
    bottom = std::max(bottom, k.y1);
  }
  // Piece i fills rows [rowOf(i), rowOf(i + 1)) of every span.
  auto rowOf = [&](std::size_t i) {
    // Multiplying before dividing spreads the remainder and makes the last piece end exactly at
    // bottom. Ten rows in 3 pieces are cut at 0, 3, 6 and 10.
    return top + static_cast<int>(static_cast<long long>(bottom - top) * static_cast<long long>(i) /
                                  static_cast<long long>(pieces));
  };
  // No two pieces share a row, so they write without a lock. The work refers to spans and rowOf on
  // this stack, so all pieces must be finished before the call returns.
  AfxRunInPieces(pieces, [&](std::size_t i) {
    const int from = rowOf(i), to = rowOf(i + 1);
    for (const Span& k : spans)
      for (int y = std::max(k.y0, from); y < std::min(k.y1, to); ++y)
        ApplyRop2(px, y, k.x0, k.x1 - k.x0, R2_COPYPEN, colour);
  });
  return true;
}

}  // namespace

// Brush fills of rectangles, shapes and regions end here, as do wide pen strokes. The shape is in
// device units and not yet clipped; a missing or null-style brush leaves the surface alone.
void FillDeviceRegion(GdiDCState& s, const Region& shape, const GdiBrushData* brush, int rop2) {
  if (!brush || brush->style == BS_NULL || !s.surface || shape.Empty()) return;
  if (!s.surface->Raster()) {
    if (rop2 != R2_COPYPEN) return;
    QPainter* p = DevicePainter(s);
    if (p) p->fillPath(PathOf(shape), QBrushOf(s, brush));
    return;
  }
  const Pixels& px = s.surface->pixels;
  bool solid = brush->style != BS_PATTERN;
  std::uint32_t c = ToPix(brush->color);
  // Only a solid copy can be shared between threads. FillShared writes nothing before it has
  // decided, so after false the ordinary loop can start from scratch.
  if (solid && rop2 == R2_COPYPEN && FillShared(s, shape, c)) return;
  ForVisible(s, shape, [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y) {
      if (solid) ApplyRop2(px, y, x0, x1 - x0, rop2, c);
      else ApplyRop2(px, y, x0, x1 - x0, rop2, 0, PatternRow(s, brush, y, x0, x1 - x0));
    }
  });
}

// Takes device units, so callers with logical coordinates must go through DeviceRect first.
void FillDeviceRect(GdiDCState& s, const RECT& r, const GdiBrushData* brush, int rop2) {
  FillDeviceRegion(s, Region::FromRect(r), brush, rop2);
}

void FillDeviceRectColor(GdiDCState& s, const RECT& r, COLORREF color) {
  GdiBrushData b;
  b.stock = true;
  b.color = color;
  FillDeviceRect(s, r, &b, R2_COPYPEN);
}

// The pattern-only counterpart of FillDeviceRegion for ternary raster operations. The brush may be
// null when rop does not use it, as when inverting.
void PatDeviceRegion(GdiDCState& s, const Region& shape, BYTE rop, const GdiBrushData* brush) {
  if (!s.surface || shape.Empty()) return;
  if (!s.surface->Raster()) {
    QPainter* p = DevicePainter(s);
    if (!p) return;
    // A painter can stand in for three codes only: 0xF0 copies the brush, 0x00 is black and 0xFF
    // is white. Other codes, inversion among them, draw nothing on such a surface.
    if (rop == 0xF0 && brush && brush->style != BS_NULL) p->fillPath(PathOf(shape), QBrushOf(s, brush));
    else if (rop == 0x00) p->fillPath(PathOf(shape), Qt::black);
    else if (rop == 0xFF) p->fillPath(PathOf(shape), Qt::white);
    return;
  }
  const Pixels& px = s.surface->pixels;
  // Asked once per call, so operations that ignore the brush do not build a pattern row for each
  // line.
  bool usesPattern = RopUsesPattern(rop);
  ForVisible(s, shape, [&](int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y)
      ApplyRop3(px, y, x0, x1 - x0, rop, usesPattern ? PatternRow(s, brush, y, x0, x1 - x0) : nullptr, nullptr, 0);
  });
}

}  // namespace gdi

// ---- Lines and shapes ----

CPoint CDC::MoveTo(int x, int y) {
  // Starting a new line also restarts the dash pattern; LineTo leaves it running. The position
  // before the move is returned.
  m_pState->styleStep = 0;
  return CPoint(std::exchange(m_pState->v.current, POINT{x, y}));
}

BOOL CDC::LineTo(int x, int y) {
  // The position moves to the new point even when nothing could be drawn. As the end pixel is left
  // out, the next LineTo begins with it and each corner is drawn once.
  POINT pts[2] = {m_pState->v.current, POINT{x, y}};
  DrawPolyline(*m_pState, pts, 2, false);
  m_pState->v.current = POINT{x, y};
  return TRUE;
}

CPoint CDC::GetCurrentPosition() const { return CPoint(m_pState->v.current); }

// The current position is neither used nor moved, unlike with LineTo.
BOOL CDC::Polyline(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  DrawPolyline(*m_pState, points, count, false);
  return TRUE;
}

BOOL CDC::Polygon(const POINT* points, int count) {
  if (!points || count < 2) return FALSE;
  GdiDCState& s = *m_pState;
  if (!s.surface) return FALSE;
  const GdiBrushData* brush = s.v.brush.get();
  if (!s.surface->Raster()) {
    QPainter* p = PainterFor(s);
    if (!p) return FALSE;
    if (brush && brush->style != BS_NULL) {
      QPolygonF poly;
      for (int i = 0; i < count; ++i) poly << QPointF(points[i].x, points[i].y);
      QPainterPath path;
      path.addPolygon(poly);
      // The DC's fill mode decides whether areas the outline winds around twice in one direction
      // are filled or left as holes; PolygonRegion gets the same mode on the raster path.
      path.setFillRule(s.v.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
      p->fillPath(path, QBrushOf(s, brush));
    }
  } else if (brush && brush->style != BS_NULL) {
    // The corners are mapped to whole device pixels before the polygon is built, as DrawPolyline
    // does for the outline, so fill and outline share the same corner points.
    Mapping m = MappingOf(s);
    std::vector<QPointF> pts;
    for (int i = 0; i < count; ++i) {
      POINT d = m.ToDevice(points[i]);
      pts.emplace_back(d.x, d.y);
    }
    RECT box = s.Visible().Box();
    FillDeviceRegion(s, PolygonRegion(pts, s.v.polyFillMode, box.top, box.bottom), brush, s.v.rop2);
  }
  // The outline comes after the fill so that it lies on top, and true adds the edge from the last
  // point back to the first.
  DrawPolyline(s, points, count, true);
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  GdiDCState& s = *m_pState;
  if (!s.surface) return FALSE;
  const GdiPenData* pen = s.v.pen.get();
  const GdiBrushData* brush = s.v.brush.get();
  if (!s.surface->Raster()) {
    QPainter* p = PainterFor(s);
    if (!p) return FALSE;
    QRectF r(std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
    if (brush && brush->style != BS_NULL) p->fillRect(r, QBrushOf(s, brush));
    if (!PenIsNull(pen)) {
      double w = pen->width <= 1 ? 0 : pen->width;
      QPen qp(QColorOf(pen->color), w, pen->Style() == PS_DASHDOTDOT ? Qt::DashDotDotLine : Qt::SolidLine,
              Qt::SquareCap, Qt::MiterJoin);
      p->setPen(qp);
      p->setBrush(Qt::NoBrush);
      // A painter centres its stroke on the path. Moving the path in by half the pen's width keeps
      // the whole stroke within the rectangle.
      double in = w / 2;
      p->drawRect(r.adjusted(in, in, -in, -in));
    }
    return TRUE;
  }
  RECT d = DeviceRect(s, left, top, right, bottom);
  if (PenIsNull(pen)) {
    // Without a pen the figure is one pixel smaller.
    FillDeviceRect(s, RECT{d.left, d.top, d.right - 1, d.bottom - 1}, brush, s.v.rop2);
    return TRUE;
  }
  int w = DevicePenWidth(s, pen);
  RECT outer = d, inner;
  // The frame lies wholly inside the rectangle here, w pixels deep on each side. A one-pixel pen
  // gives the same result whichever way it is counted.
  if (pen->Style() == PS_INSIDEFRAME || w <= 1) {
    inner = RECT{d.left + w, d.top + w, d.right - w, d.bottom - w};
  } else {
    // A wide pen is centred on the rectangle's edge pixels. With w 4, lo is 1 and hi is 2: for
    // left 10 the frame covers 9 to 12, and for right 20 it covers 18 to 21, four pixels each.
    int lo = (w - 1) / 2, hi = w / 2;
    outer = RECT{d.left - lo, d.top - lo, d.right + hi, d.bottom + hi};
    inner = RECT{d.left + hi + 1, d.top + hi + 1, d.right - 1 - lo, d.bottom - 1 - lo};
  }
  if (brush && brush->style != BS_NULL && inner.left < inner.right && inner.top < inner.bottom)
    FillDeviceRect(s, inner, brush, s.v.rop2);
  // Thin dashed frames need the pattern to run along the edge, so they are plotted as lines
  // instead of filled as a region.
  if (w <= 1 && pen->Style() != PS_SOLID && pen->Style() != PS_INSIDEFRAME) {
    if (d.right - d.left >= 1 && d.bottom - d.top >= 1) {
      POINT dp[5] = {POINT{d.left, d.top}, POINT{d.right - 1, d.top}, POINT{d.right - 1, d.bottom - 1},
                     POINT{d.left, d.bottom - 1}, POINT{d.left, d.top}};
      Plotter pl(s, pen);
      // The pattern starts afresh at the top left corner and then runs clockwise through all four
      // sides. Each side leaves its end out, so no corner is plotted twice.
      s.styleStep = 0;
      for (int i = 0; i < 4; ++i) CosmeticLine(pl, dp[i], dp[i + 1]);
    }
    return TRUE;
  }
  // Taking the interior out of the outer rectangle leaves a frame that does not overlap the fill,
  // so a combining draw mode acts once on each pixel.
  Region frame = Region::FromRect(outer) - Region::FromRect(inner);
  FillWithPen(s, frame, pen);
  return TRUE;
}

BOOL CDC::Ellipse(int left, int top, int right, int bottom) {
  GdiDCState& s = *m_pState;
  if (!s.surface) return FALSE;
  const GdiPenData* pen = s.v.pen.get();
  const GdiBrushData* brush = s.v.brush.get();
  if (!s.surface->Raster()) {
    QPainter* p = PainterFor(s);
    if (!p) return FALSE;
    QRectF r(std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top));
    QPainterPath path;
    path.addEllipse(r);
    if (brush && brush->style != BS_NULL) p->fillPath(path, QBrushOf(s, brush));
    if (!PenIsNull(pen)) {
      double w = pen->width <= 1 ? 0 : pen->width;
      p->setPen(QPen(QColorOf(pen->color), w));
      p->setBrush(Qt::NoBrush);
      double in = w / 2;
      p->drawEllipse(r.adjusted(in, in, -in, -in));
    }
    return TRUE;
  }
  RECT d = DeviceRect(s, left, top, right, bottom);
  // One span per row describes the figure, and the one-pixel border is derived from these same
  // spans, so the interior and the outline fit without gaps.
  std::vector<EllipseSpan> rows = EllipseRows(d.left, d.top, d.right, d.bottom);
  Region full = Region::FromRows(d.top, rows);
  if (PenIsNull(pen)) {
    FillDeviceRegion(s, full, brush, s.v.rop2);
    return TRUE;
  }
  int w = DevicePenWidth(s, pen);
  Region border, inner;
  if (w <= 1) {
    border = InsideBorder(d.top, rows);
    inner = full - border;
  } else if (pen->Style() == PS_INSIDEFRAME) {
    inner = Region::Ellipse(d.left + w, d.top + w, d.right - w, d.bottom - w);
    border = full - inner;
  } else {
    // The same split as in Rectangle: the wide stroke is centred on the edge pixels, and an even
    // width puts its extra pixel inside on the left and top, outside on the right and bottom.
    int lo = (w - 1) / 2, hi = w / 2;
    Region outer = Region::Ellipse(d.left - lo, d.top - lo, d.right + hi, d.bottom + hi);
    inner = Region::Ellipse(d.left + hi + 1, d.top + hi + 1, d.right - 1 - lo, d.bottom - 1 - lo);
    border = outer - inner;
  }
  // inner and border never overlap, so the order of these two fills does not matter even for a
  // combining draw mode.
  FillDeviceRegion(s, inner, brush, s.v.rop2);
  FillWithPen(s, border, pen);
  return TRUE;
}

BOOL CDC::RoundRect(int left, int top, int right, int bottom, int cx, int cy) {
  GdiDCState& s = *m_pState;
  if (!s.surface) return FALSE;
  RECT d = DeviceRect(s, left, top, right, bottom);
  SIZE corner{cx, cy};
  LPtoDP(&corner);
  // The corner size is scaled like any other size, then freed of its sign and held to the
  // rectangle, so opposite corners can meet but not cross.
  int ew = std::min<int>(std::abs(corner.cx), d.right - d.left), eh = std::min<int>(std::abs(corner.cy), d.bottom - d.top);
  // Corners less than two pixels wide or high cannot show a curve. The height limit keeps the list
  // of one span per row to a bounded size.
  if (ew < 2 || eh < 2 || d.bottom - d.top > 1000000) return Rectangle(left, top, right, bottom);
  // A whole ellipse of the corner size, placed at 0, so the left end of each of its rows is
  // directly the inset of that row.
  std::vector<EllipseSpan> e = EllipseRows(0, 0, ew, eh);
  int h = d.bottom - d.top;
  std::vector<EllipseSpan> rows(static_cast<std::size_t>(h));
  for (int i = 0; i < h; ++i) {
    int k = -1;
    // The upper half of the ellipse serves the top rows and the rest the bottom ones; k stays -1
    // for full rows between. With h 20 and eh 6, rows 0 to 2 take k 0 to 2 and rows 17 to 19 take
    // k 3 to 5.
    if (i < eh / 2) k = i;
    else if (i >= h - (eh - eh / 2)) k = eh - (h - i);
    if (k < 0) {
      rows[static_cast<std::size_t>(i)] = EllipseSpan{d.left, d.right};
    } else {
      // Ellipse rows are symmetrical, so the left inset is used for the right side as well.
      int inset = e[static_cast<std::size_t>(k)].left;
      rows[static_cast<std::size_t>(i)] = EllipseSpan{d.left + inset, d.right - inset};
    }
  }
  Region full = Region::FromRows(d.top, rows);
  const GdiPenData* pen = s.v.pen.get();
  if (PenIsNull(pen)) {
    FillDeviceRegion(s, full, s.v.brush.get(), s.v.rop2);
    return TRUE;
  }
  Region border = InsideBorder(d.top, rows);
  FillDeviceRegion(s, full - border, s.v.brush.get(), s.v.rop2);
  FillWithPen(s, border, pen);
  return TRUE;
}

// ---- Fills ----

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  // The kind is tested before the cast, as m_hObject may point to another sort of object. The
  // given brush is copied plainly, whatever draw mode the DC has.
  if (!rect || !brush || !brush->m_hObject || brush->m_hObject->kind != OBJ_BRUSH) return;
  GdiDCState& s = *m_pState;
  FillDeviceRect(s, DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom),
                 static_cast<GdiBrushData*>(brush->m_hObject), R2_COPYPEN);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect) return;
  GdiDCState& s = *m_pState;
  // As the class library does it, the colour becomes the background colour.
  s.v.bkColor = color & 0xFFFFFF;
  // The colour is cut to its low 24 bits, as it is for bkColor, so flag bits in the top byte do
  // not reach the pixels.
  FillDeviceRectColor(s, DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom), color & 0xFFFFFF);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  if (!rect || !brush || !brush->m_hObject || brush->m_hObject->kind != OBJ_BRUSH) return;
  GdiDCState& s = *m_pState;
  RECT d = DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom);
  if (d.left >= d.right || d.top >= d.bottom) return;
  // The frame is one device pixel thick whatever the mapping, because the inset is applied after
  // the rectangle has been mapped.
  Region frame = Region::FromRect(d) - Region::FromRect(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1);
  FillDeviceRegion(s, frame, static_cast<GdiBrushData*>(brush->m_hObject), R2_COPYPEN);
}

void CDC::InvertRect(LPCRECT rect) {
  if (!rect) return;
  GdiDCState& s = *m_pState;
  // 0x55 inverts the destination and needs no brush. Doing it twice to the same rectangle brings
  // back the old picture.
  PatDeviceRegion(s, Region::FromRect(DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom)), 0x55, nullptr);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  if (!rect) return;
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// The top and left edges stop one pixel short, which leaves the top right and bottom left corners
// to bottomRight. FillSolidRect also sets the background colour, so the DC ends up with
// bottomRight as its own.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

void CDC::DrawFocusRect(LPCRECT rect) {
  if (!rect) return;
  GdiDCState& s = *m_pState;
  if (!s.surface || !s.surface->Raster()) return;
  RECT d = DeviceRect(s, rect->left, rect->top, rect->right, rect->bottom);
  if (d.left >= d.right || d.top >= d.bottom) return;
  // Every other pixel of the border, each inverted once.
  std::vector<RECT> dots;
  for (int x = d.left; x < d.right; x += 2) {
    dots.push_back(RECT{x, d.top, x + 1, d.top + 1});
    // In a rectangle one row high, top and bottom are the same row, and each dot would be listed
    // twice; the test for the right column below has the same purpose.
    if (d.bottom - 1 > d.top) dots.push_back(RECT{x, d.bottom - 1, x + 1, d.bottom});
  }
  // The corners belong to the rows above, so the sides begin two pixels down and end before the
  // last row. For 5 x 4 pixels at (0, 0), columns 0, 2 and 4 are dotted in rows 0 and 3, and row 2
  // gets its two ends.
  for (int y = d.top + 2; y < d.bottom - 1; y += 2) {
    dots.push_back(RECT{d.left, y, d.left + 1, y + 1});
    if (d.right - 1 > d.left) dots.push_back(RECT{d.right - 1, y, d.right, y + 1});
  }
  // The dots are inverted, so drawing the same rectangle a second time removes it.
  PatDeviceRegion(s, Region::FromRects(dots.data(), static_cast<int>(dots.size())), 0x55, nullptr);
}

// Returns the colour asked for, not the one a surface with fewer colours may have stored.
COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
  return SetPixelV(x, y, color) ? (color & 0xFFFFFF) : CLR_INVALID;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF color) {
  GdiDCState& s = *m_pState;
  POINT d = MappingOf(s).ToDevice(POINT{x, y});
  // A hidden pixel is reported as failure, so callers can tell it from one that was drawn.
  if (!s.surface || !s.Visible().Contains(d.x, d.y)) return FALSE;
  FillDeviceRectColor(s, RECT{d.x, d.y, d.x + 1, d.y + 1}, color & 0xFFFFFF);
  return TRUE;
}

COLORREF CDC::GetPixel(int x, int y) const {
  const GdiDCState& s = *m_pState;
  if (!s.surface || !s.surface->Raster()) return CLR_INVALID;
  POINT d = MappingOf(s).ToDevice(POINT{x, y});
  // Bounds are tested apart from the clip, before any pixel is read. Points outside the surface or
  // the visible region both give CLR_INVALID.
  if (d.x < 0 || d.y < 0 || d.x >= s.surface->width || d.y >= s.surface->height) return CLR_INVALID;
  if (!s.Visible().Contains(d.x, d.y)) return CLR_INVALID;
  std::uint32_t v = 0;
  // The last two values are the colours for 0 and 1 bits, so a monochrome surface reads as black
  // and white whatever text and background colours are selected.
  FetchRow(s.surface->pixels, d.y, d.x, 1, &v, 0, 0xFFFFFF);
  return FromPix(v);
}

// ---- Regions ----

namespace {
// Gives null for a missing wrapper, an empty one or an object of another kind, which spares each
// caller the three tests before the cast.
GdiRegionData* RgnOf(const CRgn* r) {
  return r && r->m_hObject && r->m_hObject->kind == OBJ_REGION ? static_cast<GdiRegionData*>(r->m_hObject) : nullptr;
}
}  // namespace

BOOL CDC::FillRgn(CRgn* region, CBrush* brush) {
  GdiRegionData* r = RgnOf(region);
  if (!r || !brush || !brush->m_hObject || brush->m_hObject->kind != OBJ_BRUSH) return FALSE;
  FillDeviceRegion(*m_pState, RegionToDevice(*m_pState, r->rgn), static_cast<GdiBrushData*>(brush->m_hObject),
                   R2_COPYPEN);
  return TRUE;
}

BOOL CDC::PaintRgn(CRgn* region) {
  GdiRegionData* r = RgnOf(region);
  if (!r) return FALSE;
  // Uses the DC's own brush and draw mode, where FillRgn takes a brush from the caller and copies
  // it.
  FillDeviceRegion(*m_pState, RegionToDevice(*m_pState, r->rgn), m_pState->v.brush.get(), m_pState->v.rop2);
  return TRUE;
}

BOOL CDC::FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
  GdiRegionData* r = RgnOf(region);
  if (!r || !brush || !brush->m_hObject || brush->m_hObject->kind != OBJ_BRUSH || width < 1 || height < 1)
    return FALSE;
  Region dev = RegionToDevice(*m_pState, r->rgn);
  Region inner = dev;
  // The interior is what stays covered when the region is shifted by up to width pixels both ways.
  // A row [0, 10) with width 2 shrinks to [1, 9) and then [2, 8). Each distance is tried, as one
  // big shift could jump over a narrow gap.
  for (int k = 1; k <= width; ++k) {
    Region a = dev, b = dev;
    a.Offset(k, 0);
    b.Offset(-k, 0);
    inner = inner & a & b;
  }
  for (int k = 1; k <= height; ++k) {
    Region a = dev, b = dev;
    a.Offset(0, k);
    b.Offset(0, -k);
    inner = inner & a & b;
  }
  // What the shrinking took away is the frame. It lies inside the region, and its thickness is in
  // device pixels, since width and height are not mapped.
  FillDeviceRegion(*m_pState, dev - inner, static_cast<GdiBrushData*>(brush->m_hObject), R2_COPYPEN);
  return TRUE;
}

BOOL CDC::InvertRgn(CRgn* region) {
  GdiRegionData* r = RgnOf(region);
  if (!r) return FALSE;
  PatDeviceRegion(*m_pState, RegionToDevice(*m_pState, r->rgn), 0x55, nullptr);
  return TRUE;
}

// ---- Clipping ----

int CDC::SelectClipRgn(CRgn* region) { return SelectClipRgn(region, RGN_COPY); }

int CDC::SelectClipRgn(CRgn* region, int mode) {
  GdiDCState& s = *m_pState;
  GdiRegionData* r = RgnOf(region);
  // Clip regions are taken in device units as they are, without mapping. Copying without a region
  // removes the clip, so the whole surface can be drawn on again.
  if (mode == RGN_COPY) {
    if (r) s.v.clip = r->rgn;
    else s.v.clip.reset();
  } else {
    // The range test relies on RGN_AND to RGN_DIFF being consecutive values; the current clip is
    // left as it is on error.
    if (!r || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
    if (s.v.clip) {
      s.v.clip = Region::Combine(*s.v.clip, r->rgn, mode);
    } else if (mode == RGN_AND) {
      // Having no clip means that everything is allowed, so AND leaves just the new region. OR
      // would add nothing and changes nothing, while XOR and DIFF need a real area to work on and
      // start from the surface's rectangle.
      s.v.clip = r->rgn;
    } else if (mode != RGN_OR) {
      s.v.clip = Region::Combine(Region::FromRect(s.SurfaceRect()), r->rgn, mode);
    }
  }
  // Must come before Visible(), whose result depends on the clip just changed.
  s.ClipChanged();
  return s.Visible().Kind();
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
  GdiDCState& s = *m_pState;
  Region rect = Region::FromRect(DeviceRect(s, l, t, r, b));
  // Unlike SelectClipRgn, this takes logical coordinates, so the rectangle has been mapped first.
  // Without a clip the rectangle becomes the clip.
  s.v.clip = s.v.clip ? (*s.v.clip & rect) : rect;
  s.ClipChanged();
  return s.Visible().Kind();
}

int CDC::ExcludeClipRect(int l, int t, int r, int b) {
  GdiDCState& s = *m_pState;
  Region rect = Region::FromRect(DeviceRect(s, l, t, r, b));
  // Something must exist to cut the hole from, so without a clip the whole surface serves as the
  // start.
  s.v.clip = (s.v.clip ? *s.v.clip : Region::FromRect(s.SurfaceRect())) - rect;
  s.ClipChanged();
  return s.Visible().Kind();
}

int CDC::OffsetClipRgn(int dx, int dy) {
  GdiDCState& s = *m_pState;
  if (s.v.clip) {
    // The distance is converted as a size, so the mapping's scale applies but its origin does not.
    // Without a clip there is nothing to move.
    SIZE d{dx, dy};
    LPtoDP(&d);
    s.v.clip->Offset(d.cx, d.cy);
    s.ClipChanged();
  }
  return s.Visible().Kind();
}

int CDC::GetClipBox(LPRECT rect) const {
  const GdiDCState& s = *m_pState;
  if (!rect) return ERROR;
  // The box is that of everything visible, not only of the selected clip, and it goes back to
  // logical units for the caller.
  const Region& vis = s.Visible();
  RECT box = vis.Box();
  Mapping m = MappingOf(s);
  *rect = NormalRect(m.ToLogical(POINT{box.left, box.top}), m.ToLogical(POINT{box.right, box.bottom}));
  return vis.Kind();
}

int CDC::GetClipRgn(CRgn* region) const {
  if (!region) return -1;
  const GdiDCState& s = *m_pState;
  // The three results differ: 0 means no clip is selected, 1 that region now holds a copy of it in
  // device units, and -1 that there was no region to fill.
  if (!s.v.clip) return 0;
  if (!region->m_hObject) region->CreateRectRgn(0, 0, 0, 0);
  GdiRegionData* r = RgnOf(region);
  if (!r) return -1;
  r->rgn = *s.v.clip;
  return 1;
}

BOOL CDC::RectVisible(LPCRECT rect) const {
  if (!rect) return FALSE;
  // True as soon as any part of the rectangle can be seen; it need not be wholly visible.
  return m_pState->Visible().IntersectsRect(DeviceRect(*m_pState, rect->left, rect->top, rect->right, rect->bottom));
}

BOOL CDC::PtVisible(int x, int y) const {
  POINT d = MappingOf(*m_pState).ToDevice(POINT{x, y});
  return m_pState->Visible().Contains(d.x, d.y);
}

// ---- Block transfers ----

namespace {

// Describes the pixels to copy from and how one-bit colours are translated. px does not keep its
// memory alive, so the image or surface behind it must outlast the Source.
struct Source {
  Pixels px;
  std::uint32_t mono0 = 0;         // colours of a monochrome source's 0 and 1 bits
  std::uint32_t mono1 = 0xFFFFFF;
  std::uint32_t monoBk = 0xFFFFFF; // source colour that becomes 1 on a monochrome destination
};

// An upright RGB32 copy of part of a source.
QImage Snapshot(const Source& src, int x, int y, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return img;
  img.fill(0xFF000000u);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
  for (int j = 0; j < h; ++j) {
    // The row is cleared each time, so pixels that FetchRow does not supply, such as those beside
    // the source, come out black and do not repeat the row before.
    std::fill(row.begin(), row.end(), 0u);
    FetchRow(src.px, y + j, x, w, row.data(), src.mono0, src.mono1);
    auto* out = reinterpret_cast<std::uint32_t*>(img.scanLine(j));
    for (int i = 0; i < w; ++i) out[i] = row[static_cast<std::size_t>(i)] | 0xFF000000u;
  }
  return img;
}

// Painter modes that stand in for raster operations where pixels cannot be read back. They match
// for black and white: multiplying by white keeps the colour and by black gives black, as AND
// does. Operations not listed are drawn as plain copies.
QPainter::CompositionMode QtModeFor(BYTE rop) {
  switch (rop) {
    case 0x88: return QPainter::CompositionMode_Multiply;
    case 0xEE: return QPainter::CompositionMode_Lighten;
    case 0x66: return QPainter::CompositionMode_Difference;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// SRCCOPY of the visible part of r between 24- and 32-bit rows, straight
// from row to row; false for other formats (the general path takes them).
// r lies within the source.
bool CopySpans(GdiDCState& s, const RECT& r, const RECT& d, const Source& src, int sx, int sy) {
  const Pixels& px = s.surface->pixels;
  const Fmt from = src.px.fmt, to = px.fmt;
  if ((from != Fmt::Bgr24 && from != Fmt::Rgb32) || (to != Fmt::Bgr24 && to != Fmt::Rgb32)) return false;
  // Bits that are the destination's own go through the general path's row copy.
  auto span = [](const Pixels& p) {
    // A bottom-up image has a negative stride, with row 0 last in memory. Taking the lower and the
    // higher of the two end rows gives the true address range either way.
    const uchar* a = p.Row(0);
    const uchar* b = p.Row(p.height - 1);
    return std::pair<const uchar*, const uchar*>(std::min(a, b), std::max(a, b) + std::abs(p.stride));
  };
  const auto [sa, sb] = span(src.px);
  const auto [da, db] = span(px);
  // Source and destination share memory, for which memcpy is not defined; nothing has been written
  // yet, so the caller can still take the general path.
  if (sa < db && da < sb) return false;
  s.Visible().ForEachIn(r, [&](int y0, int y1, int x0, int x1) {
    const int n = x1 - x0;
    // The column in the source that belongs to x0. Offsets count from d, not from the trimmed r,
    // because sx belongs to the left edge of d.
    const int cx = sx + (x0 - d.left);
    for (int y = y0; y < y1; ++y) {
      const uchar* in = src.px.Row(sy + (y - d.top));
      uchar* out = px.Row(y);
      if (from == Fmt::Bgr24 && to == Fmt::Bgr24) {
        std::memcpy(out + 3 * x0, in + 3 * cx, 3 * static_cast<std::size_t>(n));
      } else if (from == Fmt::Rgb32 && to == Fmt::Rgb32) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(in) + cx;
        auto* b = reinterpret_cast<std::uint32_t*>(out) + x0;
        // The unused top byte is set to 0xFF, so the pixels stay opaque when the surface is read
        // as an image with alpha.
        for (int i = 0; i < n; ++i) b[i] = a[i] | 0xFF000000u;
      } else if (from == Fmt::Bgr24) {
        const uchar* a = in + 3 * cx;
        auto* b = reinterpret_cast<std::uint32_t*>(out) + x0;
        for (int i = 0; i < n; ++i, a += 3)
          b[i] = a[0] | (a[1] << 8) | (std::uint32_t(a[2]) << 16) | 0xFF000000u;
      } else {
        const auto* a = reinterpret_cast<const std::uint32_t*>(in) + cx;
        uchar* b = out + 3 * x0;
        for (int i = 0; i < n; ++i, b += 3) {
          b[0] = a[i] & 0xFF;
          b[1] = (a[i] >> 8) & 0xFF;
          b[2] = (a[i] >> 16) & 0xFF;
        }
      }
    }
  });
  return true;
}

// 1:1 copy of src (x, y) to the device rectangle d of s.
void BlitCore(GdiDCState& s, const RECT& d, const Source& src, int sx, int sy, BYTE rop) {
  RECT r = d;
  // Trims the target to where the source has pixels. With sx -3 the first three columns have no
  // source, so the left edge moves to d.left + 3; the other sides work alike.
  r.left = std::max<LONG>(r.left, d.left - sx);
  r.top = std::max<LONG>(r.top, d.top - sy);
  r.right = std::min<LONG>(r.right, d.left + (src.px.width - sx));
  r.bottom = std::min<LONG>(r.bottom, d.top + (src.px.height - sy));
  if (r.left >= r.right || r.top >= r.bottom) return;
  const Pixels& px = s.surface->pixels;
  // Plain copies try the direct route first. It declines formats it does not handle before
  // writing, and the loop below then does the whole job.
  if (rop == 0xCC && CopySpans(s, r, d, src, sx, sy)) return;
  bool usesPattern = RopUsesPattern(rop);
  const GdiBrushData* brush = s.v.brush.get();
  s.Visible().ForEachIn(r, [&](int y0, int y1, int x0, int x1) {
    int n = x1 - x0;
    t_source.resize(static_cast<std::size_t>(n));
    for (int y = y0; y < y1; ++y) {
      // Each row is first brought to 32-bit values, one-bit sources in their two colours, and then
      // combined. The raster operation thus needs no knowledge of the source's format.
      FetchRow(src.px, sy + (y - d.top), sx + (x0 - d.left), n, t_source.data(), src.mono0, src.mono1);
      ApplyRop3(px, y, x0, n, rop, usesPattern ? PatternRow(s, brush, y, x0, n) : nullptr, t_source.data(),
                src.monoBk);
    }
  });
}

// Stretches the source rectangle (upright, source pixels) onto the device
// rectangle given by two corners (mirrored when the corners say so).
void StretchCore(GdiDCState& s, POINT da, POINT db, const Source& src, POINT sa, POINT sb, BYTE rop, bool smooth) {
  // Mirroring happens only when one of the two rectangles is turned round; if both are, the
  // effects cancel. The rectangles can then be put in order.
  bool flipX = (db.x < da.x) != (sb.x < sa.x);
  bool flipY = (db.y < da.y) != (sb.y < sa.y);
  RECT d = NormalRect(da, db);
  RECT sr = NormalRect(sa, sb);
  // Sides of at most 2 to the 24th keep the products below, such as cutL * dw0, far inside 64
  // bits.
  constexpr long long kMaxSide = 1 << 24;
  long long dw0 = static_cast<long long>(d.right) - d.left, dh0 = static_cast<long long>(d.bottom) - d.top;
  long long sw0 = static_cast<long long>(sr.right) - sr.left, sh0 = static_cast<long long>(sr.bottom) - sr.top;
  if (dw0 <= 0 || dh0 <= 0 || sw0 <= 0 || sh0 <= 0 || dw0 > kMaxSide || dh0 > kMaxSide || sw0 > kMaxSide ||
      sh0 > kMaxSide)
    return;
  // Only the part of the source that exists is drawn, onto its share of the destination.
  RECT cs{std::max<LONG>(sr.left, 0), std::max<LONG>(sr.top, 0), std::min<LONG>(sr.right, src.px.width),
          std::min<LONG>(sr.bottom, src.px.height)};
  if (cs.left >= cs.right || cs.top >= cs.bottom) return;
  if (cs.left != sr.left || cs.top != sr.top || cs.right != sr.right || cs.bottom != sr.bottom) {
    // The parts of the source that do not exist are cut from the target in proportion. A source 40
    // wide that starts at -10, drawn 80 wide, loses 10 columns and moves the left edge by 20; when
    // mirrored, the cut falls on the right.
    long long cutL = cs.left - sr.left, cutR = sr.right - cs.right, cutT = cs.top - sr.top, cutB = sr.bottom - cs.bottom;
    if (flipX) std::swap(cutL, cutR);
    if (flipY) std::swap(cutT, cutB);
    d.left += static_cast<LONG>(cutL * dw0 / sw0);
    d.right -= static_cast<LONG>(cutR * dw0 / sw0);
    d.top += static_cast<LONG>(cutT * dh0 / sh0);
    d.bottom -= static_cast<LONG>(cutB * dh0 / sh0);
    sr = cs;
  }
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  if (dw <= 0 || dh <= 0) return;
  if (!s.surface->Raster()) {
    QPainter* p = DevicePainter(s);
    if (!p) return;
    QImage img = Snapshot(src, sr.left, sr.top, sw, sh);
    if (img.isNull()) return;
    if (flipX || flipY) img = img.mirrored(flipX, flipY);
    // On a printer page a picture goes at its own resolution, up to the device's.
    if ((s.kind == DeviceKind::Printer || s.kind == DeviceKind::Pdf) && (sw > dw || sh > dh))
      img = img.scaled(std::min(sw, dw), std::min(sh, dh), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // The mode is set back to SourceOver after the image because the painter is shared with later
    // drawing, which expects plain painting.
    p->setCompositionMode(QtModeFor(rop));
    p->drawImage(QRectF(d.left, d.top, dw, dh), img);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return;
  }
  // Same size and same direction needs no resampling, so this also gives an exact copy in HALFTONE
  // mode.
  if (!flipX && !flipY && dw == sw && dh == sh) {
    BlitCore(s, d, src, sr.left, sr.top, rop);
    return;
  }
  RECT box = s.Visible().Box();
  RECT vis{std::max(d.left, box.left), std::max(d.top, box.top), std::min(d.right, box.right),
           std::min(d.bottom, box.bottom)};
  if (vis.left >= vis.right || vis.top >= vis.bottom) return;
  if (smooth) {
    QImage img = Snapshot(src, sr.left, sr.top, sw, sh);
    if (img.isNull()) return;
    if (flipX || flipY) img = img.mirrored(flipX, flipY);
    const long long visArea = static_cast<long long>(vis.right - vis.left) * (vis.bottom - vis.top);
    QImage scaled;
    RECT target = d;
    // Both tests must hold. A target of 4000 x 3000 has 12000000 pixels, above 4194304, and with
    // 1000 x 800 visible it exceeds four times that area too, so only the visible part is made.
    if (static_cast<long long>(dw) * dh > (1LL << 22) && static_cast<long long>(dw) * dh > 4 * visArea) {
      // A large picture mostly out of sight: only the visible part is made.
      scaled = QImage(vis.right - vis.left, vis.bottom - vis.top, QImage::Format_RGB32);
      if (scaled.isNull()) return;
      QPainter p(&scaled);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // Draws the full-size picture shifted so that the visible corner lands at (0, 0); the rest
      // falls outside the small image and is never stored.
      p.drawImage(QRectF(d.left - vis.left, d.top - vis.top, dw, dh), img);
      p.end();
      target = vis;
    } else {
      scaled = img.scaled(dw, dh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      if (scaled.isNull()) return;
    }
    // Lets go of the snapshot before the copy, so a large picture is not held in memory twice any
    // longer than needed.
    img = QImage();
    Source tmp;
    tmp.px = PixelsOf(&scaled, false);
    // The scaled image goes through the ordinary copy, which still applies the clip, the raster
    // operation and the brush.
    BlitCore(s, target, tmp, 0, 0, rop);
    return;
  }
  const Pixels& px = s.surface->pixels;
  bool usesPattern = RopUsesPattern(rop);
  const GdiBrushData* brush = s.v.brush.get();
  // Enlarging repeats source rows. The last one fetched is remembered and its pixels in t_row are
  // used again.
  int lastRow = INT_MIN;
  t_row.resize(static_cast<std::size_t>(sw));
  s.Visible().ForEachIn(vis, [&](int y0, int y1, int x0, int x1) {
    int n = x1 - x0;
    t_source.resize(static_cast<std::size_t>(n));
    for (int y = y0; y < y1; ++y) {
      // Samples at the middle of each target pixel. Two source rows on four target rows give 0, 0,
      // 1, 1, and the result always stays below sh.
      int k = static_cast<int>((2LL * (y - d.top) + 1) * sh / (2LL * dh));
      int srow = sr.top + (flipY ? sh - 1 - k : k);
      if (srow != lastRow) {
        std::fill(t_row.begin(), t_row.end(), 0u);
        FetchRow(src.px, srow, sr.left, sw, t_row.data(), src.mono0, src.mono1);
        lastRow = srow;
      }
      for (int i = 0; i < n; ++i) {
        int c = static_cast<int>((2LL * (x0 - d.left + i) + 1) * sw / (2LL * dw));
        // Mirroring only turns the index round, so the fetched row serves both directions.
        t_source[static_cast<std::size_t>(i)] = t_row[static_cast<std::size_t>(flipX ? sw - 1 - c : c)];
      }
      ApplyRop3(px, y, x0, n, rop, usesPattern ? PatternRow(s, brush, y, x0, n) : nullptr, t_source.data(),
                src.monoBk);
    }
    lastRow = INT_MIN;
  });
}

Source SourceOf(const GdiDCState& dst, const GdiDCState& src) {
  Source so;
  so.px = src.surface->pixels;
  // On a one-bit target the bits must pass unchanged, so they stand for black and white. On a
  // colour target, 0 bits take the target's text colour and 1 bits its background colour.
  if (dst.surface && dst.surface->pixels.fmt == Fmt::Mono) {
    so.mono0 = 0;
    so.mono1 = 0xFFFFFF;
  } else {
    so.mono0 = ToPix(dst.v.textColor);
    so.mono1 = ToPix(dst.v.bkColor);
  }
  // For a colour source, pixels in the source DC's background colour become 1 on a one-bit target.
  // A one-bit source uses the colour of its own 1 bits, so they stay 1.
  so.monoBk = so.px.fmt == Fmt::Mono ? so.mono1 : ToPix(src.v.bkColor);
  return so;
}

}  // namespace

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  GdiDCState& s = *m_pState;
  if (!s.surface) return FALSE;
  // The third byte of rop is the operation's truth table: PATCOPY, 0x00F00021, gives 0xF0.
  // Negative sizes are allowed, as DeviceRect puts the corners in order.
  PatDeviceRegion(s, Region::FromRect(DeviceRect(s, x, y, x + width, y + height)), static_cast<BYTE>(rop >> 16),
                  s.v.brush.get());
  return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
  BYTE code = static_cast<BYTE>(rop >> 16);
  // Operations that ignore the source never look at src, so it may be null for them.
  if (!RopUsesSource(code)) return PatBlt(x, y, width, height, rop);
  return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                     int srcHeight, DWORD rop) {
  GdiDCState& s = *m_pState;
  BYTE code = static_cast<BYTE>(rop >> 16);
  if (!s.surface) return FALSE;
  if (!RopUsesSource(code)) return PatBlt(x, y, width, height, rop);
  // The source has to have pixels that can be read; a surface reached only through a painter
  // cannot be copied from.
  if (!src || !src->m_pState->surface || !src->m_pState->surface->Raster()) return FALSE;
  GdiDCState& ss = *src->m_pState;
  Mapping dm = MappingOf(s), sm = MappingOf(ss);
  // Both corners are mapped instead of a corner and a size, so a negative width or a flipped axis
  // shows up as exchanged corners, which StretchCore reads as mirroring.
  POINT da = dm.ToDevice(POINT{x, y}), db = dm.ToDevice(POINT{x + width, y + height});
  POINT sa = sm.ToDevice(POINT{xSrc, ySrc}), sb = sm.ToDevice(POINT{xSrc + srcWidth, ySrc + srcHeight});
  Source so = SourceOf(s, ss);
  QImage hold;
  if (ss.surface == s.surface) {
    // Copying within one surface: take the source first.
    RECT sr = NormalRect(sa, sb);
    // The copy already holds the translated colours, so its pixels need no second translation;
    // monoBk stays, since it is compared with those same colours.
    hold = Snapshot(so, sr.left, sr.top, sr.right - sr.left, sr.bottom - sr.top);
    if (hold.isNull()) return FALSE;
    so.px = PixelsOf(&hold, false);
    so.mono0 = 0;
    so.mono1 = 0xFFFFFF;
    // The corners move to the copy's origin but keep their order, so a mirrored copy stays
    // mirrored.
    sa = POINT{sa.x - sr.left, sa.y - sr.top};
    sb = POINT{sb.x - sr.left, sb.y - sr.top};
  }
  StretchCore(s, da, db, so, sa, sb, code, s.v.stretchMode == HALFTONE);
  return TRUE;
}

namespace {

// A packed device-independent bitmap as a source (no copy except 4 bits).
bool DibSource(const BITMAPINFO* info, const void* bits, QImage& hold, Source& so, bool& bottomUp) {
  if (!info || !bits) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Accepts uncompressed bitmaps only, with sides up to 65535. A negative height is valid and
  // means that the top row comes first.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biWidth > 65535 || h.biHeight == 0 ||
      h.biHeight < -65535 || h.biHeight > 65535 || h.biCompression != BI_RGB)
    return false;
  int w = h.biWidth, ht = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  bottomUp = h.biHeight > 0;
  int bc = h.biBitCount;
  int stride = DibStride(w, bc);
  const auto* data = static_cast<const uchar*>(bits);
  // The palette follows the header at the size the header states, which also works for the longer
  // header versions.
  const auto* pal = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const char*>(info) + h.biSize);
  // biClrUsed 0 means a full palette, so 256 entries at 8 bits; a larger count than the depth can
  // address is cut to that number.
  int colors = bc <= 8 ? (h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << bc)) : (1 << bc)) : 0;
  QList<QRgb> table;
  for (int i = 0; i < colors; ++i) table.push_back(qRgb(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue));
  switch (bc) {
    case 1:
      // The image only wraps the caller's memory, so bits must stay valid until the drawing is
      // done; the same holds for depths from 8 bits up.
      hold = QImage(data, w, ht, stride, QImage::Format_Mono);
      while (table.size() < 2) table.push_back(table.empty() ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
      hold.setColorTable(table);
      // One-bit pixels get their colours from the Source and not from the image, so the palette is
      // handed over here.
      so.mono0 = table[0] & 0xFFFFFF;
      so.mono1 = table[1] & 0xFFFFFF;
      break;
    case 4: {
      hold = QImage(w, ht, QImage::Format_Indexed8);
      if (hold.isNull()) return false;
      for (int y = 0; y < ht; ++y) {
        const uchar* in = data + static_cast<qsizetype>(y) * stride;
        uchar* out = hold.scanLine(y);
        // Each byte holds two pixels with the left one in the high half: x 0 takes the upper four
        // bits of byte 0 and x 1 the lower four.
        for (int x = 0; x < w; ++x) out[x] = (x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4);
      }
      while (table.size() < 16) table.push_back(qRgb(0, 0, 0));
      hold.setColorTable(table);
      break;
    }
    case 8:
      hold = QImage(data, w, ht, stride, QImage::Format_Indexed8);
      while (table.size() < 256) table.push_back(qRgb(0, 0, 0));
      hold.setColorTable(table);
      break;
    case 16: hold = QImage(data, w, ht, stride, QImage::Format_RGB555); break;
    case 24: hold = QImage(data, w, ht, stride, QImage::Format_BGR888); break;
    case 32: hold = QImage(data, w, ht, stride, QImage::Format_RGB32); break;
    default: return false;
  }
  if (hold.isNull()) return false;
  // The image has its rows in memory order. bottomUp makes the view count from the other end, so
  // the rest of the code sees row 0 at the top.
  so.px = PixelsOf(&hold, bottomUp);
  so.monoBk = so.mono1;
  return true;
}

}  // namespace

int CDC::StretchDIBits(int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                       const void* bits, const BITMAPINFO* info, UINT, DWORD rop) {
  GdiDCState& s = *m_pState;
  if (!s.surface) return 0;
  QImage hold;
  Source so;
  bool bottomUp = false;
  if (!DibSource(info, bits, hold, so, bottomUp)) return 0;
  // ySrc counts from the bottom row of a bottom-up bitmap.
  int top = bottomUp ? so.px.height - ySrc - srcHeight : ySrc;
  Mapping dm = MappingOf(s);
  POINT da = dm.ToDevice(POINT{x, y}), db = dm.ToDevice(POINT{x + width, y + height});
  // top is now counted from the upper edge: with 100 rows stored bottom-up, ySrc 10 and srcHeight
  // 20 give 70, so rows 70 to 89 are drawn.
  StretchCore(s, da, db, so, POINT{xSrc, top}, POINT{xSrc + srcWidth, top + srcHeight}, static_cast<BYTE>(rop >> 16),
              s.v.stretchMode == HALFTONE);
  // Reports the rows asked for, even if clipping hid some of them; 0 is kept for a missing surface
  // or an unusable bitmap.
  return std::abs(srcHeight);
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan, UINT lines,
                           const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || lines == 0) return 0;
  // The bits hold scan lines startScan to startScan + lines - 1 only.
  std::vector<char> copy(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  // Header and palette together. The palette is counted only for depths up to 8 bits and never
  // beyond 256 entries.
  std::size_t headerBytes = info->bmiHeader.biSize + (info->bmiHeader.biBitCount <= 8
                                ? std::min<DWORD>(info->bmiHeader.biClrUsed ? info->bmiHeader.biClrUsed : (1u << info->bmiHeader.biBitCount), 256u) * sizeof(RGBQUAD)
                                : 0);
  if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biSize > 1024) return 0;
  copy.resize(headerBytes);
  // The height has to be changed for the partial bitmap, and info belongs to the caller, so a
  // private copy is edited.
  std::memcpy(copy.data(), info, headerBytes);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
  int fullHeight = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  // Lines past the end of the bitmap are dropped: with a height of 100 and startScan 90, 20 lines
  // become 10. A start beyond the end leaves none.
  if (static_cast<long long>(startScan) + lines > fullHeight) lines = fullHeight > static_cast<int>(startScan) ? fullHeight - startScan : 0;
  if (!lines) return 0;
  // The sign is kept because it tells the order of the rows.
  h->biHeight = h->biHeight < 0 ? -static_cast<LONG>(lines) : static_cast<LONG>(lines);
  // In a bottom-up bitmap ySrc counts from the bottom of the full picture, while the bits begin at
  // startScan: row 40 with startScan 30 is row 10 of what was passed.
  int ys = h->biHeight > 0 ? ySrc - static_cast<int>(startScan) : ySrc;
  int drawn = StretchDIBits(x, y, static_cast<int>(width), static_cast<int>(height), xSrc, ys, static_cast<int>(width),
                            static_cast<int>(height), bits, reinterpret_cast<BITMAPINFO*>(copy.data()), usage, SRCCOPY);
  // Success is reported as the number of scan lines used after the limit above, not as the height
  // drawn.
  return drawn ? static_cast<int>(lines) : 0;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth, int srcHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  // A null handle gives 0, the same answer as a failed drawing.
  return hdc ? hdc->StretchDIBits(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, bits, info, usage, rop) : 0;
}
