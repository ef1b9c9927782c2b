// WMF and EMF pictures: records checked with libuemf's record checks and
// read field by field with bounds, then played through our own device
// context onto a white 24-bit picture. Coordinates are mapped here (the
// metafile's window and viewport, the world transform of EMF, then the
// picture's scale), so the DC draws in plain pixels. Played: lines, poly
// lines and polygons (beziers flattened), rectangles, rounded rectangles,
// ellipses, paths, text, DIBs, pens, brushes, fonts, clipping by rectangles,
// saved states. Anything else is skipped.
#include <uemf.h>
#include <uemf_safe.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/gdi/DC.h"
#include "platform/image/Codecs.h"
#include "platform/strings/String.h"

namespace ximage {
namespace {

// The longest side of a played picture.
constexpr double kMaxPlayedSide = 4096;
// Records, points and objects a metafile may hold before it is refused.
constexpr size_t kMaxRecords = 1u << 20;
constexpr size_t kMaxPoints = 1u << 20;
// Bounds the slot number, not the count in use, because the object table is sized to the highest
// slot.
constexpr size_t kMaxObjects = 1u << 16;
// Pixels the shapes of one metafile may cover in all, so that a file of
// endless full-picture shapes cannot keep the decoder busy.
constexpr double kMaxCoveredPixels = 1e8;

// An affine transform for row vectors: x' = x * m11 + y * m21 + dx and y' = x * m12 + y * m22 +
// dy. The defaults leave a point where it is.
struct Xform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  Xform Then(const Xform& b) const {  // this, then b
    // The order counts. Doubling and then moving by 10 gives dx 10 and takes x 5 to 20; moving
    // first and then doubling gives dx 20 and takes it to 30.
    Xform r;
    r.m11 = m11 * b.m11 + m12 * b.m21;
    r.m12 = m11 * b.m12 + m12 * b.m22;
    r.m21 = m21 * b.m11 + m22 * b.m21;
    r.m22 = m21 * b.m12 + m22 * b.m22;
    r.dx = dx * b.m11 + dy * b.m21 + b.dx;
    r.dy = dx * b.m12 + dy * b.m22 + b.dy;
    return r;
  }
};

// The mapping and text settings that Save and Restore copy as a whole. The window values (wox to
// wey) and viewport values (vox to vey) feed Map. After a change to an extent, the mode or the
// world transform the caller runs Remap, since pen and font sizes in the DC were computed from the
// old ones.
struct MapState {
  int mode = MM_TEXT;
  double wox = 0, woy = 0, wex = 1, wey = 1;
  double vox = 0, voy = 0, vex = 1, vey = 1;
  Xform world;
  COLORREF text = RGB(0, 0, 0), bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  UINT align = TA_LEFT | TA_TOP;
  POINT cur{0, 0};
};

// A created object: a pen, a brush, a font, or a slot that holds something
// this player does not draw with (palette, region, pattern).
struct Object {
  enum Kind { Pen, Brush, Font, Other } kind = Other;
  int penStyle = PS_SOLID;
  double penWidth = 0;  // logical units
  COLORREF color = 0;
  bool nullBrush = false;
  LOGFONT font{};
};

// Plays drawing calls in logical units onto a DC that works in pixels. The record loops change the
// mapping through State, fill the object table and call the drawing methods. These map their
// points and, pixels and clipping apart, charge Cost before they draw; lines and outlines are
// stored instead while a path is open. The selected pen, brush and font are kept as logical
// copies, from which Apply builds the DC's objects at the current scale.
class Player {
 public:
  // The budget is the larger of 1e8 pixels and 64 full pictures: 1000 x 1000 stays at 1e8, 4096 x
  // 4096 gets about 1.07e9. It is computed from m_area, so m_area has to stay declared ahead of
  // it.
  Player(CDC& dc, long width, long height)
      : m_dc(dc), m_area(double(width) * height), m_budget(std::max(kMaxCoveredPixels, 64 * m_area)),
        m_maxGlyph(static_cast<LONG>(std::min<double>(kMaxPlayedSide, 2.0 * std::max(width, height)))) {}

  // Counts the pixels a shape can cover (its box within the picture).
  void Cost(POINT a, POINT b) {
    // Both ends count, hence the + 1. The box is charged as one full picture at most, and the 16
    // added makes thin or tiny shapes count too: (0,0) to (99,49) costs 100 * 50 + 16 = 5016 if
    // the picture is that large.
    double w = std::min<double>(std::abs(double(b.x) - a.x) + 1, m_area), h = std::min<double>(std::abs(double(b.y) - a.y) + 1, m_area);
    m_covered += std::min(w * h, m_area) + 16;
    if (m_covered > m_budget) Fail("metafile too complex");
  }
  void Cost(const std::vector<POINT>& pts) {
    if (pts.empty()) return;
    POINT lo = pts[0], hi = pts[0];
    for (const POINT& q : pts) {
      lo.x = std::min(lo.x, q.x), lo.y = std::min(lo.y, q.y);
      hi.x = std::max(hi.x, q.x), hi.y = std::max(hi.y, q.y);
    }
    Cost(lo, hi);
    // Points are charged as well as the box, so a long list inside a small area still uses up the
    // budget.
    m_covered += double(pts.size());
  }

  // Device = ((logical through world) - window origin) * viewport / window
  // extent + viewport origin, then the reference device to picture scale.
  void SetReference(double scaleX, double scaleY, double offX, double offY) {
    m_refSx = scaleX, m_refSy = scaleY, m_refOx = offX, m_refOy = offY;
  }

  // Takes a logical point through world transform, window and viewport, and reference scale to a
  // whole pixel. With window origin 0, window extent 1000 and viewport extent 500, x 200 lands on
  // 100 before the reference step. MM_TEXT uses the origins alone and leaves the extents out.
  POINT Map(double x, double y) const {
    const MapState& s = m_state;
    double wx = x * s.world.m11 + y * s.world.m21 + s.world.dx;
    double wy = x * s.world.m12 + y * s.world.m22 + s.world.dy;
    double dx = wx, dy = wy;
    if (s.mode != MM_TEXT) {
      // A window extent of zero counts as scale 1, which avoids the division.
      double ex = s.wex ? s.vex / s.wex : 1, ey = s.wey ? s.vey / s.wey : 1;
      if (s.mode == MM_ISOTROPIC) {
        // Isotropic takes the smaller scale for both axes but keeps each axis's direction: 2 and
        // -0.5 become 0.5 and -0.5.
        double e = std::min(std::fabs(ex), std::fabs(ey));
        ex = ex < 0 ? -e : e;
        ey = ey < 0 ? -e : e;
      }
      dx = (wx - s.wox) * ex + s.vox;
      dy = (wy - s.woy) * ey + s.voy;
    } else {
      dx = wx - s.wox + s.vox;
      dy = wy - s.woy + s.voy;
    }
    double px = (dx - m_refOx) * m_refSx, py = (dy - m_refOy) * m_refSy;
    // The limit keeps the rounded value within LONG and leaves room for sums and differences of
    // coordinates.
    px = std::clamp(px, -1e6, 1e6);
    py = std::clamp(py, -1e6, 1e6);
    return POINT{static_cast<LONG>(std::lround(px)), static_cast<LONG>(std::lround(py))};
  }

  // A length in logical units as picture pixels (mean of both axes).
  double Scale() const {
    // Measuring over 1000 units keeps the effect of rounding to whole pixels small, and the
    // difference cancels the offsets. Scales of 0.5 across and 0.25 down give (500 + 250) / 2000 =
    // 0.375.
    POINT a = Map(0, 0), b = Map(1000, 1000);
    return (std::fabs(double(b.x - a.x)) + std::fabs(double(b.y - a.y))) / 2000.0;
  }
  double ScaleY() const {
    POINT a = Map(0, 0), b = Map(0, 1000);
    return std::fabs(double(b.y - a.y)) / 1000.0;
  }

  MapState& State() { return m_state; }

  // ---- objects
  void Create(size_t slot, const Object& o) {
    // Tested before the resize, so a huge slot number cannot size the table. A slot in use is
    // replaced, and slots skipped over stay null.
    if (slot >= kMaxObjects) Fail("too many metafile objects");
    if (slot >= m_objects.size()) m_objects.resize(slot + 1);
    m_objects[slot] = std::make_unique<Object>(o);
  }
  // WMF create records carry no number: an object takes the lowest free slot and later records
  // count on that. After three creates and a delete of 1, the next object becomes 1.
  size_t FreeSlot() const {
    for (size_t i = 0; i < m_objects.size(); ++i)
      if (!m_objects[i]) return i;
    return m_objects.size();
  }
  void Delete(size_t slot) {
    if (slot >= m_objects.size() || !m_objects[slot]) return;
    // The selection keeps its copy, as a selected object stays in use.
    m_objects[slot].reset();
  }
  void Select(size_t slot) {
    if (slot >= m_objects.size() || !m_objects[slot]) return;
    const Object& o = *m_objects[slot];
    if (o.kind == Object::Pen) m_pen = o;
    if (o.kind == Object::Brush) m_brush = o;
    if (o.kind == Object::Font) m_font = o;
    Apply();
  }
  void SelectStock(DWORD index) {
    Object o;
    // The mask removes the bit that marks a stock object in EMF. Each case starts from a fresh
    // Object, so a stock pen is solid with width 0 unless it is NULL_PEN; stock fonts and palettes
    // fall to default and change nothing.
    switch (index & 0x7FFFFFFF) {
      case WHITE_BRUSH: o.kind = Object::Brush, o.color = RGB(255, 255, 255); m_brush = o; break;
      case LTGRAY_BRUSH: o.kind = Object::Brush, o.color = RGB(192, 192, 192); m_brush = o; break;
      case GRAY_BRUSH: o.kind = Object::Brush, o.color = RGB(128, 128, 128); m_brush = o; break;
      case DKGRAY_BRUSH: o.kind = Object::Brush, o.color = RGB(64, 64, 64); m_brush = o; break;
      case BLACK_BRUSH: o.kind = Object::Brush, o.color = 0; m_brush = o; break;
      case NULL_BRUSH: o.kind = Object::Brush, o.nullBrush = true; m_brush = o; break;
      case WHITE_PEN: o.kind = Object::Pen, o.color = RGB(255, 255, 255); m_pen = o; break;
      case BLACK_PEN: o.kind = Object::Pen, o.color = 0; m_pen = o; break;
      case NULL_PEN: o.kind = Object::Pen, o.penStyle = PS_NULL; m_pen = o; break;
      default: return;
    }
    Apply();
  }

  // Makes the DC's pen, brush and font match the selection at the current
  // scale.
  void Apply() {
    // A width that rounds to 0 is still drawn one pixel wide: at scale 0.1, 20 units give 2
    // pixels, while 3 units give 0 and then 1.
    int width = static_cast<int>(std::lround(m_pen.penWidth * Scale()));
    int style = m_pen.penStyle & PS_STYLE_MASK;
    if (style > PS_INSIDEFRAME) style = PS_SOLID;
    // Dashes exist for pens one pixel wide, so wider ones are drawn solid; PS_NULL and
    // PS_INSIDEFRAME keep their meaning at any width.
    if (width > 1 && style != PS_NULL && style != PS_INSIDEFRAME) style = PS_SOLID;
    auto pen = std::make_unique<CPen>(style, std::max(width, 1), m_pen.color);
    // The new pen is selected before m_dcPen is replaced, because the assignment destroys the old
    // pen, which must no longer be in the DC by then. Brush and font follow the same order.
    m_dc.SelectObject(pen.get());
    m_dcPen = std::move(pen);
    auto brush = std::make_unique<CBrush>();
    if (m_brush.nullBrush)
      brush->CreateStockObject(NULL_BRUSH);
    else
      brush->CreateSolidBrush(m_brush.color);
    m_dc.SelectObject(brush.get());
    m_dcBrush = std::move(brush);
    // Starts from the logical font each time, so repeated calls do not scale an already scaled
    // size.
    LOGFONT lf = m_font.font;
    double sy = ScaleY();
    lf.lfHeight = static_cast<LONG>(std::lround(lf.lfHeight * sy));
    // Height 0 would ask for a default size, so a font that rounds to nothing becomes one pixel
    // high. The sign is kept, as it tells character height from cell height.
    if (lf.lfHeight == 0) lf.lfHeight = m_font.font.lfHeight < 0 ? -1 : (m_font.font.lfHeight > 0 ? 1 : 0);
    lf.lfWidth = static_cast<LONG>(std::lround(lf.lfWidth * sy));
    // No glyph larger than the largest picture.
    const LONG most = m_maxGlyph;
    lf.lfHeight = std::clamp(lf.lfHeight, -most, most);
    lf.lfWidth = std::clamp(lf.lfWidth, 0, most);
    m_fontPixels = std::max<double>(std::abs(lf.lfHeight), 1);
    if (!lf.lfFaceName[0]) std::strcpy(lf.lfFaceName, "Arial");
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    m_dc.SelectObject(font.get());
    m_dcFont = std::move(font);
  }
  // After a mapping change the sizes of pens and fonts change too.
  void Remap() { Apply(); }

  // ---- drawing
  bool InPath() const { return m_inPath; }
  void BeginPath() {
    // While this is set, lines and shapes go to m_figures as pixels and are not drawn. They are
    // mapped when recorded, so a later mapping change does not move them.
    m_inPath = true;
    m_figures.clear();
  }
  void EndPath() { m_inPath = false; }
  void CloseFigure() {
    if (!m_figures.empty()) m_figureClosed = true;
  }

  void MoveTo(double x, double y) {
    m_state.cur = POINT{static_cast<LONG>(x), static_cast<LONG>(y)};
    // The position is kept in logical units and mapped when used, so a mapping change between move
    // and line affects the start point as well.
    m_curX = x, m_curY = y;
    if (m_inPath) m_figures.push_back({Map(x, y)});
  }
  void LineTo(double x, double y) {
    POINT from = Map(m_curX, m_curY), to = Map(x, y);
    m_curX = x, m_curY = y;
    if (m_inPath) {
      if (m_figures.empty()) m_figures.push_back({from});
      AddPoint(to);
      return;
    }
    Cost(from, to);
    // The DC's own position is not kept in step, so it is set for each line.
    m_dc.MoveTo(from.x, from.y);
    m_dc.LineTo(to.x, to.y);
  }

  // With fromCurrent the current position becomes the first point and the last point becomes the
  // new position. Without it the current position is neither used nor moved. An empty list does
  // nothing at all.
  void Poly(const std::vector<std::pair<double, double>>& pts, bool closed, bool fromCurrent) {
    if (pts.empty()) return;
    std::vector<POINT> dev;
    if (fromCurrent) dev.push_back(Map(m_curX, m_curY));
    for (auto& p : pts) dev.push_back(Map(p.first, p.second));
    if (fromCurrent) m_curX = pts.back().first, m_curY = pts.back().second;
    if (m_inPath) {
      if (fromCurrent && !m_figures.empty()) {
        for (size_t i = 1; i < dev.size(); ++i) AddPoint(dev[i]);
      } else {
        m_figures.push_back(dev);
      }
      return;
    }
    Cost(dev);
    if (closed)
      m_dc.Polygon(dev.data(), static_cast<int>(dev.size()));
    else
      m_dc.Polyline(dev.data(), static_cast<int>(dev.size()));
  }

  // Cubic beziers: start point, then three points a curve.
  static std::vector<std::pair<double, double>> Flatten(double sx, double sy,
                                                        const std::vector<std::pair<double, double>>& pts) {
    std::vector<std::pair<double, double>> out;
    // Three points make a curve, and a remainder of one or two is left out: 7 points give two
    // curves.
    for (size_t i = 0; i + 2 < pts.size(); i += 3) {
      double x0 = sx, y0 = sy;
      auto [x1, y1] = pts[i];
      auto [x2, y2] = pts[i + 1];
      auto [x3, y3] = pts[i + 2];
      // Each curve becomes 16 lines. k starts at 1 because the start point is already the end of
      // the curve before, and k 16 gives t 1, exactly the end point.
      for (int k = 1; k <= 16; ++k) {
        double t = k / 16.0, u = 1 - t;
        out.emplace_back(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
                         u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
      }
      sx = x3, sy = y3;
    }
    return out;
  }
  // Flattens the curves and passes them to Poly. With fromCurrent the list holds control and end
  // points alone; otherwise its first point is the start, taken out before flattening and put back
  // in front afterwards, because Flatten leaves the start out. With fromCurrent Poly adds the
  // start itself.
  void Bezier(const std::vector<std::pair<double, double>>& pts, bool fromCurrent) {
    if (pts.empty()) return;
    std::vector<std::pair<double, double>> flat;
    double sx, sy;
    std::vector<std::pair<double, double>> rest = pts;
    if (fromCurrent) {
      sx = m_curX, sy = m_curY;
    } else {
      sx = pts[0].first, sy = pts[0].second;
      rest.erase(rest.begin());
    }
    flat = Flatten(sx, sy, rest);
    if (!fromCurrent) flat.insert(flat.begin(), {sx, sy});
    Poly(flat, false, fromCurrent);
  }

  void FillPath(bool fill, bool stroke) {
    m_inPath = false;
    for (auto& f : m_figures) {
      if (f.size() < 2) continue;
      Cost(f);
      if (fill) {
        CPen* old = nullptr;
        // Polygon outlines with the selected pen, so filling alone needs a null pen. The old pen
        // goes back before none leaves scope. With fill and stroke together one Polygon call does
        // both.
        CPen none(PS_NULL, 1, 0);
        if (!stroke) old = m_dc.SelectObject(&none);
        m_dc.Polygon(f.data(), static_cast<int>(f.size()));
        if (old) m_dc.SelectObject(old);
      } else if (stroke) {
        m_dc.Polyline(f.data(), static_cast<int>(f.size()));
      }
    }
    m_figures.clear();
  }

  // kind 0 is a rectangle, 1 an ellipse and 2 a rounded rectangle with corner size cw by ch. The
  // corners are sorted after mapping because a negative extent can swap left with right or top
  // with bottom. In an open path the box goes in as five points, the first repeated at the end.
  void Shape(int kind, double l, double t, double r, double b, double cw = 0, double ch = 0) {
    POINT a = Map(l, t), c = Map(r, b);
    int x1 = std::min(a.x, c.x), x2 = std::max(a.x, c.x), y1 = std::min(a.y, c.y), y2 = std::max(a.y, c.y);
    if (m_inPath) {
      m_figures.push_back({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
      return;
    }
    Cost(POINT{x1, y1}, POINT{x2, y2});
    if (kind == 0) m_dc.Rectangle(x1, y1, x2, y2);
    if (kind == 1) m_dc.Ellipse(x1, y1, x2, y2);
    if (kind == 2) {
      int rw = static_cast<int>(std::lround(cw * Scale())), rh = static_cast<int>(std::lround(ch * Scale()));
      m_dc.RoundRect(x1, y1, x2, y2, rw, rh);
    }
  }

  void Text(double x, double y, const CString& text, bool updateCp) {
    POINT p = updateCp ? Map(m_curX, m_curY) : Map(x, y);
    m_dc.SetTextColor(m_state.text);
    m_dc.SetBkColor(m_state.bk);
    m_dc.SetBkMode(m_state.bkMode == TRANSPARENT ? TRANSPARENT : OPAQUE);
    // TA_UPDATECP is removed because the position is passed in pixels with each call and the DC's
    // own is not maintained.
    m_dc.SetTextAlign(m_state.align & ~TA_UPDATECP);
    const LONG em = static_cast<LONG>(m_fontPixels);
    // Each character is charged as a square of the font height, so ten characters at 20 pixels
    // cost a box of about 200 x 20.
    Cost(p, POINT{p.x + em * text.GetLength(), p.y + em});
    m_dc.TextOut(p.x, p.y, text);
  }

  void Pixel(double x, double y, COLORREF c) {
    POINT p = Map(x, y);
    m_dc.SetPixel(p.x, p.y, c);
  }

  // The source rectangle counts rows from the bottom (the DIB call's
  // arguments) or from the top (a bitmap's).
  void Dib(double x, double y, double cx, double cy, long sx, long sy, long scx, long scy, const BYTE* dib,
           size_t size, DWORD rop, bool fromBottom) {
    CxImage img;
    DecodeDib(img, dib, size, false);
    // Both corners are mapped, so width and height may turn out negative in pixels; StretchDIBits
    // then mirrors the picture.
    POINT a = Map(x, y), b = Map(x + cx, y + cy);
    Cost(a, b);
    // Source rows count from the bottom for the DIB call.
    long h = static_cast<long>(img.GetHeight());
    if (scx <= 0 || scy <= 0) scx = static_cast<long>(img.GetWidth()), scy = h, sx = 0, sy = 0, fromBottom = true;
    // Turns a row counted from the top into one counted from the bottom, as the call expects:
    // height 100, sy 10 and scy 30 give 60.
    if (!fromBottom) sy = h - sy - scy;
    m_dc.SetStretchBltMode(HALFTONE);
    ::StretchDIBits(&m_dc, a.x, a.y, b.x - a.x, b.y - a.y, sx, sy, scx, scy, img.GetBits(),
                    reinterpret_cast<const BITMAPINFO*>(img.GetDIB()), DIB_RGB_COLORS, rop ? rop : SRCCOPY);
  }

  void ClipRect(bool intersect, double l, double t, double r, double b) {
    POINT a = Map(l, t), c = Map(r, b);
    int x1 = std::min(a.x, c.x), x2 = std::max(a.x, c.x), y1 = std::min(a.y, c.y), y2 = std::max(a.y, c.y);
    if (intersect)
      m_dc.IntersectClipRect(x1, y1, x2, y2);
    else
      m_dc.ExcludeClipRect(x1, y1, x2, y2);
  }

  void Save() {
    if (m_saved.size() > 1000) Fail("too many saved states");
    // DC state and own state are pushed together, so one RestoreDC belongs to each entry of
    // m_saved.
    m_dc.SaveDC();
    m_saved.push_back({m_state, m_pen, m_brush, m_font});
  }
  void Restore(long relative) {
    // Negative counts back from the latest state, positive names a state counted from the first:
    // with 5 saved, -1 pops one and 2 pops four. Zero asks for more than there are and is ignored,
    // as is a number out of range.
    long n = relative < 0 ? -relative : static_cast<long>(m_saved.size()) - relative + 1;
    if (n <= 0 || n > static_cast<long>(m_saved.size())) return;
    for (long i = 0; i < n; ++i) {
      Saved s = m_saved.back();
      m_saved.pop_back();
      m_state = s.state, m_pen = s.pen, m_brush = s.brush, m_font = s.font;
      m_dc.RestoreDC(-1);
    }
    Apply();
  }

  double CurX() const { return m_curX; }
  double CurY() const { return m_curY; }

 private:
  void AddPoint(POINT p) {
    if (m_figureClosed && !m_figures.empty()) {
      m_figures.push_back({m_figures.back().back()});
      m_figureClosed = false;
    }
    if (m_figures.empty()) m_figures.push_back({});
    // A figure grows over many records, so the limit on a single record's count is not enough.
    if (m_figures.back().size() >= kMaxPoints) Fail("path too long");
    m_figures.back().push_back(p);
  }

  struct Saved {
    MapState state;
    Object pen, brush, font;
  };
  CDC& m_dc;
  double m_area;
  double m_budget;
  LONG m_maxGlyph;
  double m_covered = 0;
  double m_fontPixels = 16;
  double m_refSx = 1, m_refSy = 1, m_refOx = 0, m_refOy = 0;
  MapState m_state;
  // The index is the object's number in the file; null marks a free slot.
  std::vector<std::unique_ptr<Object>> m_objects;
  Object m_pen{Object::Pen, PS_SOLID, 0, 0, false, {}};
  Object m_brush{Object::Brush, 0, 0, RGB(255, 255, 255), false, {}};
  Object m_font{Object::Font, 0, 0, 0, false, {}};
  // The DC refers to these three while they are selected, so they have to live until others take
  // their place.
  std::unique_ptr<CPen> m_dcPen;
  std::unique_ptr<CBrush> m_dcBrush;
  std::unique_ptr<CFont> m_dcFont;
  std::vector<Saved> m_saved;
  bool m_inPath = false, m_figureClosed = false;
  std::vector<std::vector<POINT>> m_figures;
  double m_curX = 0, m_curY = 0;
};

// A white 24-bit bottom-up surface of the picture's size, with a DC on it.
struct Surface {
  CDC dc;
  CBitmap bitmap;
  BYTE* bits = nullptr;
  CBitmap* old = nullptr;
  Surface(long w, long h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes the rows bottom-up, as CxImage stores them, which CopyOut relies on.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* p = nullptr;
    HBITMAP hb = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    if (!hb || !p) Fail("not enough memory");
    bitmap.Attach(hb);
    bits = static_cast<BYTE*>(p);
    if (!dc.CreateCompatibleDC(nullptr)) Fail("no device context");
    old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  }
  ~Surface() {
    // The bitmap has to leave the DC before both are destroyed.
    if (old) dc.SelectObject(old);
    dc.DeleteDC();
  }
};

void CopyOut(Surface& s, CxImage& img, long w, long h) {
  if (!img.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24, CXIMAGE_FORMAT_WMF)) Fail("not enough memory");
  // Both sides have 24 bits, the same width and rows padded to 4 bytes (5 pixels take 16 bytes),
  // so one block copy is enough.
  std::memcpy(img.GetBits(), s.bits, static_cast<size_t>(img.GetEffWidth()) * h);
}

// The played size: the metafile's size at 96 dots per inch, no side above
// kMaxPlayedSide.
void PlayedSize(double widthInches, double heightInches, long& w, long& h) {
  // Written as !(x > 0) so that NaN fails too.
  if (!(widthInches > 0) || !(heightInches > 0) || widthInches > 1e4 || heightInches > 1e4)
    Fail("metafile has no size");
  double pw = widthInches * 96, ph = heightInches * 96;
  // One factor for both sides keeps the shape: 100 x 50 inches are 9600 x 4800 pixels and come out
  // as 4096 x 2048.
  double f = std::min(1.0, kMaxPlayedSide / std::max(pw, ph));
  w = std::max(1L, std::lround(pw * f));
  h = std::max(1L, std::lround(ph * f));
}

// Reads the wide font record field by field in its stored order, so the reader has to stand on the
// height. The face name has 32 UTF-16 units and ends at the first zero; units after that are left
// unread.
LOGFONT FontFromWide(ByteReader& in) {
  LOGFONT lf{};
  lf.lfHeight = in.S32();
  lf.lfWidth = in.S32();
  lf.lfEscapement = in.S32();
  lf.lfOrientation = in.S32();
  lf.lfWeight = in.S32();
  lf.lfItalic = in.U8();
  lf.lfUnderline = in.U8();
  lf.lfStrikeOut = in.U8();
  lf.lfCharSet = in.U8();
  in.Skip(4);
  std::u16string face;
  for (int i = 0; i < 32; ++i) {
    char16_t c = in.U16();
    if (!c) break;
    face.push_back(c);
  }
  CString f = CString::FromUtf16(face);
  std::strncpy(lf.lfFaceName, f.GetString(), LF_FACESIZE - 1);
  return lf;
}

// ---- EMF

void PlayEmf(CxImage& img, const BYTE* data, size_t size) {
  ByteReader head(data, size);
  if (head.U32() != U_EMR_HEADER) Fail("not an EMF file");
  const DWORD headerSize = head.U32();
  // The fixed part of the header takes 88 bytes, and the reads below stay within it.
  if (headerSize < 88 || headerSize > size) Fail("bad EMF header");
  LONG bounds[4], frame[4];
  for (LONG& v : bounds) v = head.S32();
  for (LONG& v : frame) v = head.S32();
  head.U32();  // signature
  head.U32();
  if (head.U32() > size) Fail("truncated EMF data");
  head.U32();  // records
  head.U16();
  head.U16();
  head.U32();
  head.U32();
  head.U32();
  LONG devW = head.S32(), devH = head.S32(), mmW = head.S32(), mmH = head.S32();
  if (devW <= 0 || devH <= 0 || mmW <= 0 || mmH <= 0) Fail("bad EMF reference device");
  // The frame is in hundredths of a millimetre.
  long w, h;
  // 2540 hundredths of a millimetre make an inch: a frame 25400 wide is 10 inches and 960 pixels.
  PlayedSize((frame[2] - frame[0]) / 2540.0, (frame[3] - frame[1]) / 2540.0, w, h);
  Surface surface(w, h);
  Player p(surface.dc, w, h);
  // Reference device pixels to picture pixels.
  const double refPxPerMmX = double(devW) / mmW, refPxPerMmY = double(devH) / mmH;
  // The frame moves to reference pixels here. With 1920 pixels over 480 mm, 4 per mm, a left edge
  // of 1000 lies at 40 and a width of 25400 is 1016, so a picture 960 wide gets the scale 960 /
  // 1016.
  const double frameLeft = frame[0] / 100.0 * refPxPerMmX, frameTop = frame[1] / 100.0 * refPxPerMmY;
  const double frameW = (frame[2] - frame[0]) / 100.0 * refPxPerMmX, frameH = (frame[3] - frame[1]) / 100.0 * refPxPerMmY;
  p.SetReference(frameW > 0 ? w / frameW : 1, frameH > 0 ? h / frameH : 1, frameLeft, frameTop);
  // Needs the reference scale, so it follows SetReference; from here on the DC has the default
  // pen, brush and font.
  p.Apply();

  size_t pos = 0, records = 0;
  auto points16 = [](ByteReader& in, DWORD n) {
    // n is limited first, so that n * 4 cannot overflow before it is compared with the bytes left.
    if (n > kMaxPoints || n * 4 > in.Left()) Fail("bad point count");
    std::vector<std::pair<double, double>> pts(n);
    for (auto& q : pts) q.first = static_cast<short>(in.U16()), q.second = static_cast<short>(in.U16());
    return pts;
  };
  auto points32 = [](ByteReader& in, DWORD n) {
    if (n > kMaxPoints || n * 8 > in.Left()) Fail("bad point count");
    std::vector<std::pair<double, double>> pts(n);
    for (auto& q : pts) q.first = in.S32(), q.second = in.S32();
    return pts;
  };
  while (pos + 8 <= size) {
    if (++records > kMaxRecords) Fail("too many EMF records");
    const BYTE* rec = data + pos;
    ByteReader r(rec, size - pos);
    const DWORD type = r.U32(), recSize = r.U32();
    // A size of at least 8 makes each turn move forward, and the last test keeps the record inside
    // the data.
    if (recSize < 8 || recSize % 4 || recSize > size - pos) Fail("bad EMF record size");
    // Types beyond those the library checks are skipped unread (it would only
    // warn about them).
    if (type < U_EMR_MIN || type > 104) {
      pos += recSize;
      continue;
    }
    if (!U_emf_record_safe(reinterpret_cast<const char*>(rec))) Fail("bad EMF record");
    // The reader starts behind type and size and ends with the record, so fields are counted from
    // there and cannot run into the next record.
    ByteReader in(rec + 8, recSize - 8);
    // Moved on before the switch, so that the end record can set pos to size and stop the loop.
    pos += recSize;
    auto rect = [&](double v[4]) {
      for (int i = 0; i < 4; ++i) v[i] = in.S32();
    };
    switch (type) {
      case U_EMR_EOF: pos = size; break;
      case U_EMR_SETWINDOWEXTEX: p.State().wex = in.S32(), p.State().wey = in.S32(); p.Remap(); break;
      // An origin shifts points without changing sizes, so pen and font need no Remap.
      case U_EMR_SETWINDOWORGEX: p.State().wox = in.S32(), p.State().woy = in.S32(); break;
      case U_EMR_SETVIEWPORTEXTEX: p.State().vex = in.S32(), p.State().vey = in.S32(); p.Remap(); break;
      case U_EMR_SETVIEWPORTORGEX: p.State().vox = in.S32(), p.State().voy = in.S32(); break;
      case U_EMR_SETMAPMODE: {
        DWORD m = in.U32();
        // Modes other than these two are played as MM_TEXT, one unit to a pixel of the reference
        // device.
        p.State().mode = (m == MM_ISOTROPIC || m == MM_ANISOTROPIC) ? static_cast<int>(m) : MM_TEXT;
        p.Remap();
        break;
      }
      case U_EMR_SETWORLDTRANSFORM:
      case U_EMR_MODIFYWORLDTRANSFORM: {
        float f[6];
        for (float& v : f) {
          DWORD bits = in.U32();
          std::memcpy(&v, &bits, 4);
          if (!std::isfinite(v)) v = 0;
        }
        Xform x{f[0], f[1], f[2], f[3], f[4], f[5]};
        // The set record has no mode field and acts as mode 4, replace. In the other record the
        // mode stands behind the matrix, so it is read here and not earlier.
        DWORD mode = type == U_EMR_SETWORLDTRANSFORM ? 4 : in.U32();
        Xform& w0 = p.State().world;
        // 1 resets to identity, 2 applies the new transform before the present one and 3 after it.
        // Values other than 1 to 4 change nothing.
        if (mode == 1) w0 = Xform{};
        else if (mode == 2) w0 = x.Then(w0);
        else if (mode == 3) w0 = w0.Then(x);
        else if (mode == 4) w0 = x;
        p.Remap();
        break;
      }
      case U_EMR_SETBKMODE: p.State().bkMode = static_cast<int>(in.U32()); break;
      case U_EMR_SETTEXTALIGN: p.State().align = in.U32(); break;
      case U_EMR_SETTEXTCOLOR: p.State().text = in.U32() & 0xFFFFFF; break;
      case U_EMR_SETBKCOLOR: p.State().bk = in.U32() & 0xFFFFFF; break;
      case U_EMR_SETPOLYFILLMODE: surface.dc.SetPolyFillMode(static_cast<int>(in.U32())); break;
      case U_EMR_SETROP2: surface.dc.SetROP2(static_cast<int>(in.U32())); break;
      case U_EMR_MOVETOEX: {
        // The reads are done in declarations, which run in order; as call arguments their order
        // would be open.
        double x = in.S32(), y = in.S32();
        p.MoveTo(x, y);
        break;
      }
      case U_EMR_LINETO: {
        double x = in.S32(), y = in.S32();
        p.LineTo(x, y);
        break;
      }
      case U_EMR_SETPIXELV: {
        double x = in.S32(), y = in.S32();
        p.Pixel(x, y, in.U32() & 0xFFFFFF);
        break;
      }
      case U_EMR_RECTANGLE:
      case U_EMR_ELLIPSE: {
        double v[4];
        rect(v);
        p.Shape(type == U_EMR_RECTANGLE ? 0 : 1, v[0], v[1], v[2], v[3]);
        break;
      }
      case U_EMR_ROUNDRECT: {
        double v[4];
        rect(v);
        double cw = in.S32(), ch = in.S32();
        p.Shape(2, v[0], v[1], v[2], v[3], cw, ch);
        break;
      }
      case U_EMR_POLYGON16:
      case U_EMR_POLYLINE16:
      case U_EMR_POLYLINETO16:
      case U_EMR_POLYBEZIER16:
      case U_EMR_POLYBEZIERTO16:
      case U_EMR_POLYGON:
      case U_EMR_POLYLINE:
      case U_EMR_POLYLINETO:
      case U_EMR_POLYBEZIER:
      case U_EMR_POLYBEZIERTO: {
        in.Skip(16);
        DWORD n = in.U32();
        // The five 16-bit types have numbers from U_EMR_POLYBEZIER16 up, above the 32-bit ones, so
        // one comparison tells them apart.
        const bool small = type >= U_EMR_POLYBEZIER16;
        auto pts = small ? points16(in, n) : points32(in, n);
        if (type == U_EMR_POLYGON16 || type == U_EMR_POLYGON) p.Poly(pts, true, false);
        else if (type == U_EMR_POLYLINE16 || type == U_EMR_POLYLINE) p.Poly(pts, false, false);
        else if (type == U_EMR_POLYLINETO16 || type == U_EMR_POLYLINETO) p.Poly(pts, false, true);
        else if (type == U_EMR_POLYBEZIER16 || type == U_EMR_POLYBEZIER) p.Bezier(pts, false);
        else p.Bezier(pts, true);
        break;
      }
      case U_EMR_POLYPOLYGON16:
      case U_EMR_POLYPOLYLINE16:
      case U_EMR_POLYPOLYGON:
      case U_EMR_POLYPOLYLINE: {
        in.Skip(16);
        DWORD polys = in.U32(), total = in.U32();
        if (polys > kMaxPoints || polys * 4 > in.Left()) Fail("bad polygon count");
        std::vector<DWORD> counts(polys);
        // A 64-bit sum cannot wrap round to match total, and once it matches, each slice below
        // lies within pts.
        unsigned long long sum = 0;
        for (DWORD& c : counts) sum += (c = in.U32());
        if (sum != total) Fail("bad polygon count");
        const bool small = type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYPOLYLINE16;
        auto pts = small ? points16(in, total) : points32(in, total);
        const bool closed = type == U_EMR_POLYPOLYGON16 || type == U_EMR_POLYPOLYGON;
        size_t at = 0;
        for (DWORD c : counts) {
          std::vector<std::pair<double, double>> one(pts.begin() + static_cast<long>(at), pts.begin() + static_cast<long>(at + c));
          p.Poly(one, closed, false);
          at += c;
        }
        break;
      }
      case U_EMR_BEGINPATH: p.BeginPath(); break;
      case U_EMR_ENDPATH: p.EndPath(); break;
      case U_EMR_CLOSEFIGURE: p.CloseFigure(); break;
      case U_EMR_FILLPATH: p.FillPath(true, false); break;
      case U_EMR_STROKEPATH: p.FillPath(false, true); break;
      case U_EMR_STROKEANDFILLPATH: p.FillPath(true, true); break;
      case U_EMR_ABORTPATH: p.EndPath(); break;
      case U_EMR_SAVEDC: p.Save(); break;
      case U_EMR_RESTOREDC: p.Restore(in.S32()); break;
      case U_EMR_INTERSECTCLIPRECT:
      case U_EMR_EXCLUDECLIPRECT: {
        double v[4];
        rect(v);
        p.ClipRect(type == U_EMR_INTERSECTCLIPRECT, v[0], v[1], v[2], v[3]);
        break;
      }
      case U_EMR_SELECTOBJECT: {
        DWORD ih = in.U32();
        if (ih & U_STOCK_OBJECT)
          p.SelectStock(ih);
        else
          p.Select(ih);
        break;
      }
      case U_EMR_DELETEOBJECT: p.Delete(in.U32()); break;
      case U_EMR_CREATEPEN: {
        DWORD ih = in.U32();
        Object o;
        o.kind = Object::Pen;
        o.penStyle = static_cast<int>(in.U32());
        o.penWidth = in.S32();
        // The width is stored as a point; its y is read to reach the colour.
        in.S32();
        o.color = in.U32() & 0xFFFFFF;
        p.Create(ih, o);
        break;
      }
      case U_EMR_EXTCREATEPEN: {
        DWORD ih = in.U32();
        in.Skip(16);
        Object o;
        o.kind = Object::Pen;
        o.penStyle = static_cast<int>(in.U32());
        o.penWidth = in.U32();
        DWORD brushStyle = in.U32();
        o.color = in.U32() & 0xFFFFFF;
        if (brushStyle == BS_NULL) o.penStyle = PS_NULL;
        p.Create(ih, o);
        break;
      }
      case U_EMR_CREATEBRUSHINDIRECT: {
        DWORD ih = in.U32();
        Object o;
        o.kind = Object::Brush;
        DWORD style = in.U32();
        o.color = in.U32() & 0xFFFFFF;
        o.nullBrush = style == BS_NULL;
        p.Create(ih, o);
        break;
      }
      case U_EMR_CREATEDIBPATTERNBRUSHPT:
      case U_EMR_CREATEMONOBRUSH: {
        Object o;  // drawn as a grey brush
        o.kind = Object::Brush;
        o.color = RGB(128, 128, 128);
        p.Create(in.U32(), o);
        break;
      }
      case U_EMR_EXTCREATEFONTINDIRECTW: {
        DWORD ih = in.U32();
        Object o;
        o.kind = Object::Font;
        o.font = FontFromWide(in);
        p.Create(ih, o);
        break;
      }
      // An empty object holds the number; selecting it leaves pen, brush and font as they are.
      case U_EMR_CREATEPALETTE: p.Create(in.U32(), Object{}); break;
      case U_EMR_EXTTEXTOUTW:
      case U_EMR_EXTTEXTOUTA: {
        // Steps over the bounds, then the graphics mode and two scale factors.
        in.Skip(16 + 12);
        double x = in.S32(), y = in.S32();
        DWORD chars = in.U32(), offString = in.U32();
        // chars is limited before it is doubled and offString is compared before it is subtracted,
        // so neither can wrap. offString counts from the start of the record, which is why the
        // text is taken from rec and not from in.
        if (chars > 65536 || offString > recSize || (type == U_EMR_EXTTEXTOUTW ? chars * 2 : chars) > recSize - offString)
          Fail("bad EMF text");
        CString text;
        if (type == U_EMR_EXTTEXTOUTW) {
          std::u16string u(chars, u'\0');
          for (DWORD i = 0; i < chars; ++i) u[i] = static_cast<char16_t>(rec[offString + 2 * i] | (rec[offString + 2 * i + 1] << 8));
          text = CString::FromUtf16(u);
        } else {
          text = CString(reinterpret_cast<const char*>(rec + offString), static_cast<int>(chars));
        }
        p.Text(x, y, text, (p.State().align & TA_UPDATECP) != 0);
        break;
      }
      case U_EMR_STRETCHDIBITS: {
        in.Skip(16);
        double x = in.S32(), y = in.S32();
        long sx = in.S32(), sy = in.S32(), scx = in.S32(), scy = in.S32();
        DWORD offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
        in.U32();
        DWORD rop = in.U32();
        double cx = in.S32(), cy = in.S32();
        // A bad range drops this record and play goes on.
        if (!cbBmi || offBmi > recSize || cbBmi > recSize - offBmi || offBits > recSize || cbBits > recSize - offBits)
          break;
        // Header and bits may lie apart; join them as one packed DIB.
        std::vector<BYTE> dib(rec + offBmi, rec + offBmi + cbBmi);
        dib.insert(dib.end(), rec + offBits, rec + offBits + cbBits);
        p.Dib(x, y, cx, cy, sx, sy, scx, scy, dib.data(), dib.size(), rop, true);
        break;
      }
      case U_EMR_BITBLT:
      case U_EMR_STRETCHBLT: {
        in.Skip(16);
        double x = in.S32(), y = in.S32(), cx = in.S32(), cy = in.S32();
        DWORD rop = in.U32();
        long sx = in.S32(), sy = in.S32();
        in.Skip(24 + 4 + 4);
        DWORD offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
        // A plain blit has no source size of its own and takes the destination's.
        long scx = static_cast<long>(cx), scy = static_cast<long>(cy);
        if (type == U_EMR_STRETCHBLT) scx = in.S32(), scy = in.S32();
        if (!cbBmi) break;  // a pattern fill without bitmap
        if (offBmi > recSize || cbBmi > recSize - offBmi || offBits > recSize || cbBits > recSize - offBits) break;
        std::vector<BYTE> dib(rec + offBmi, rec + offBmi + cbBmi);
        dib.insert(dib.end(), rec + offBits, rec + offBits + cbBits);
        p.Dib(x, y, cx, cy, sx, sy, scx, scy, dib.data(), dib.size(), rop, false);
        break;
      }
      default: break;
    }
  }
  CopyOut(surface, img, w, h);
}

// ---- WMF

void PlayWmf(CxImage& img, const BYTE* data, size_t size) {
  ByteReader in0(data, size);
  size_t pos = 0;
  double bbl = 0, bbt = 0, bbr = 0, bbb = 0, inch = 0;
  bool placeable = false;
  if (size >= 22 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A) {
    in0.Skip(6);
    bbl = static_cast<short>(in0.U16());
    bbt = static_cast<short>(in0.U16());
    bbr = static_cast<short>(in0.U16());
    bbb = static_cast<short>(in0.U16());
    inch = in0.U16();
    placeable = true;
    pos = 22;
  }
  U_WMRPLACEABLE placeableHeader{};
  U_WMRHEADER header{};
  // The library's parse serves as a check; the header fields are read again below and neither
  // result is used.
  if (!wmfheader_get(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data + size), &placeableHeader,
                     &header))
    Fail("not a WMF file");
  ByteReader hdr(data + pos, size - pos);
  WORD type = hdr.U16(), headerWords = hdr.U16();
  if ((type != 1 && type != 2) || headerWords != 9) Fail("not a WMF file");
  hdr.U16();
  // The size is a 32-bit count of 16-bit words, read in two halves with the low one first.
  DWORD fileWords = hdr.U16();
  fileWords |= static_cast<DWORD>(hdr.U16()) << 16;
  // Writers differ on whether the size counts the placeable header.
  if (static_cast<unsigned long long>(fileWords) * 2 > size) Fail("truncated WMF data");
  pos += 18;

  // The logical window: from the placeable header, else the first window
  // records.
  double wox = bbl, woy = bbt, wex = bbr - bbl, wey = bbb - bbt;
  if (!placeable) {
    bool haveExt = false;
    // Runs ahead with its own position and draws nothing; pos stays, so the same records are
    // played later. It stops at the first extent, the end record or a bad size.
    for (size_t q = pos; q + 6 <= size;) {
      ByteReader r(data + q, size - q);
      DWORD words = r.U32();
      WORD fn = r.U16();
      if (words < 3 || words > (size - q) / 2) break;
      if ((fn & 0xFF) == U_WMR_SETWINDOWEXT && words >= 5) {
        wey = static_cast<short>(r.U16());
        wex = static_cast<short>(r.U16());
        haveExt = true;
        break;
      }
      if ((fn & 0xFF) == U_WMR_SETWINDOWORG && words >= 5) {
        woy = static_cast<short>(r.U16());
        wox = static_cast<short>(r.U16());
      }
      if (fn == 0) break;
      q += words * 2;
    }
    if (!haveExt) Fail("WMF without size");
    // With 96 units to the inch one unit is one pixel: an extent of 800 x 600 gives that size.
    inch = 96;
  }
  if (inch <= 0) inch = 1440;
  long w, h;
  // Extents may be negative when an axis runs the other way; the size needs their amount, and the
  // sign stays in the window values.
  PlayedSize(std::fabs(wex) / inch, std::fabs(wey) / inch, w, h);
  Surface surface(w, h);
  Player p(surface.dc, w, h);
  // Window to picture: the metafile's own window records map through
  // MM_ANISOTROPIC with the picture as viewport.
  p.State().mode = MM_ANISOTROPIC;
  p.State().wox = wox, p.State().woy = woy, p.State().wex = wex ? wex : 1, p.State().wey = wey ? wey : 1;
  // The viewport is the whole picture and no record handled below changes it, so a new window
  // extent rescales the drawing. A window from 0 with extent 2000 on a width of 400 takes x 500 to
  // 100.
  p.State().vex = w, p.State().vey = h;
  p.Apply();

  size_t records = 0;
  auto rect16 = [](ByteReader& r, double v[4]) {  // stored bottom, right, top, left
    v[3] = static_cast<short>(r.U16());
    v[2] = static_cast<short>(r.U16());
    v[1] = static_cast<short>(r.U16());
    v[0] = static_cast<short>(r.U16());
  };
  auto pts16 = [](ByteReader& r, DWORD n) {
    if (n * 4 > r.Left()) Fail("bad point count");
    std::vector<std::pair<double, double>> v(n);
    for (auto& q : v) q.first = static_cast<short>(r.U16()), q.second = static_cast<short>(r.U16());
    return v;
  };
  while (pos + 6 <= size) {
    if (++records > kMaxRecords) Fail("too many WMF records");
    const char* rec = reinterpret_cast<const char*>(data + pos);
    // The result is tested after fn, so an end record stops play whatever the check says.
    size_t safe = U_WMRRECSAFE_get(rec, reinterpret_cast<const char*>(data + size));
    ByteReader r0(data + pos, size - pos);
    DWORD words = r0.U32();
    WORD fn = r0.U16();
    if (fn == 0) break;  // end of file
    if (!safe || words < 3 || words > (size - pos) / 2) Fail("bad WMF record size");
    // The size counts words and includes the 6 bytes of size and function; 3 words leave no
    // parameters.
    ByteReader r(data + pos + 6, words * 2 - 6);
    const BYTE* params = data + pos + 6;
    const size_t paramBytes = words * 2 - 6;
    pos += words * 2;
    switch (fn & 0xFF) {
      case U_WMR_SETWINDOWORG: p.State().woy = static_cast<short>(r.U16()), p.State().wox = static_cast<short>(r.U16()); break;
      case U_WMR_SETWINDOWEXT: {
        double ey = static_cast<short>(r.U16()), ex = static_cast<short>(r.U16());
        // A zero extent is ignored and the last good one stays.
        if (ex && ey) p.State().wex = ex, p.State().wey = ey;
        p.Remap();
        break;
      }
      case U_WMR_SETBKCOLOR: p.State().bk = r.U32() & 0xFFFFFF; break;
      case U_WMR_SETTEXTCOLOR: p.State().text = r.U32() & 0xFFFFFF; break;
      case U_WMR_SETBKMODE: p.State().bkMode = r.U16(); break;
      case U_WMR_SETTEXTALIGN: p.State().align = r.U16(); break;
      case U_WMR_SETROP2: surface.dc.SetROP2(r.U16()); break;
      case U_WMR_SETPOLYFILLMODE: surface.dc.SetPolyFillMode(r.U16()); break;
      case U_WMR_MOVETO: {
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        p.MoveTo(x, y);
        break;
      }
      case U_WMR_LINETO: {
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        p.LineTo(x, y);
        break;
      }
      case U_WMR_SETPIXEL: {
        COLORREF c = r.U32() & 0xFFFFFF;
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        p.Pixel(x, y, c);
        break;
      }
      case U_WMR_RECTANGLE:
      case U_WMR_ELLIPSE: {
        double v[4];
        rect16(r, v);
        p.Shape((fn & 0xFF) == U_WMR_RECTANGLE ? 0 : 1, v[0], v[1], v[2], v[3]);
        break;
      }
      case U_WMR_ROUNDRECT: {
        double ch = static_cast<short>(r.U16()), cw = static_cast<short>(r.U16());
        double v[4];
        rect16(r, v);
        p.Shape(2, v[0], v[1], v[2], v[3], cw, ch);
        break;
      }
      case U_WMR_POLYGON:
      case U_WMR_POLYLINE: {
        WORD n = r.U16();
        p.Poly(pts16(r, n), (fn & 0xFF) == U_WMR_POLYGON, false);
        break;
      }
      case U_WMR_POLYPOLYGON: {
        WORD polys = r.U16();
        std::vector<WORD> counts(polys);
        // The counts come first, then the points of the polygons in the same order; pts16 checks
        // each list against what is left.
        for (WORD& c : counts) c = r.U16();
        for (WORD c : counts) p.Poly(pts16(r, c), true, false);
        break;
      }
      case U_WMR_TEXTOUT: {
        WORD len = r.U16();
        // Text is padded to an even length, so 5 characters take 6 bytes and y starts on a word.
        const BYTE* s = r.Take((len + 1u) & ~1u);
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        p.Text(x, y, CString(reinterpret_cast<const char*>(s), len), (p.State().align & TA_UPDATECP) != 0);
        break;
      }
      case U_WMR_EXTTEXTOUT: {
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        WORD len = r.U16(), opts = r.U16();
        // The rectangle is present only with one of these flags; without the test the text would
        // start 8 bytes off.
        if (opts & (ETO_OPAQUE | ETO_CLIPPED)) r.Skip(8);
        const BYTE* s = r.Take(len);
        p.Text(x, y, CString(reinterpret_cast<const char*>(s), len), (p.State().align & TA_UPDATECP) != 0);
        break;
      }
      case U_WMR_SAVEDC: p.Save(); break;
      case U_WMR_RESTOREDC: p.Restore(static_cast<short>(r.U16())); break;
      case U_WMR_INTERSECTCLIPRECT:
      case U_WMR_EXCLUDECLIPRECT: {
        double v[4];
        rect16(r, v);
        p.ClipRect((fn & 0xFF) == U_WMR_INTERSECTCLIPRECT, v[0], v[1], v[2], v[3]);
        break;
      }
      case U_WMR_SELECTOBJECT: p.Select(r.U16()); break;
      case U_WMR_DELETEOBJECT: p.Delete(r.U16()); break;
      case U_WMR_CREATEPENINDIRECT: {
        Object o;
        o.kind = Object::Pen;
        o.penStyle = r.U16();
        o.penWidth = static_cast<short>(r.U16());
        r.U16();
        o.color = r.U32() & 0xFFFFFF;
        p.Create(p.FreeSlot(), o);
        break;
      }
      case U_WMR_CREATEBRUSHINDIRECT: {
        Object o;
        o.kind = Object::Brush;
        WORD style = r.U16();
        o.color = r.U32() & 0xFFFFFF;
        o.nullBrush = style == BS_NULL;
        p.Create(p.FreeSlot(), o);
        break;
      }
      case U_WMR_CREATEFONTINDIRECT: {
        Object o;
        o.kind = Object::Font;
        o.font.lfHeight = static_cast<short>(r.U16());
        o.font.lfWidth = static_cast<short>(r.U16());
        o.font.lfEscapement = static_cast<short>(r.U16());
        o.font.lfOrientation = static_cast<short>(r.U16());
        o.font.lfWeight = static_cast<short>(r.U16());
        o.font.lfItalic = r.U8();
        o.font.lfUnderline = r.U8();
        o.font.lfStrikeOut = r.U8();
        o.font.lfCharSet = r.U8();
        r.Skip(4);
        // The name may end with the record and be shorter than the field, so the copy takes what
        // is there, at most LF_FACESIZE - 1 bytes.
        size_t n = std::min<size_t>(r.Left(), LF_FACESIZE - 1);
        std::memcpy(o.font.lfFaceName, r.Take(n), n);
        o.font.lfFaceName[LF_FACESIZE - 1] = 0;
        p.Create(p.FreeSlot(), o);
        break;
      }
      case U_WMR_CREATEPALETTE:
      case U_WMR_CREATEPATTERNBRUSH:
      case U_WMR_DIBCREATEPATTERNBRUSH:
      case U_WMR_CREATEREGION: {
        Object o;
        // Palettes and regions stay Other. They still take a slot, because later objects would
        // otherwise get the wrong numbers.
        if ((fn & 0xFF) != U_WMR_CREATEPALETTE && (fn & 0xFF) != U_WMR_CREATEREGION) {
          o.kind = Object::Brush;
          o.color = RGB(128, 128, 128);
        }
        p.Create(p.FreeSlot(), o);
        break;
      }
      case U_WMR_STRETCHDIB: {
        DWORD rop = r.U32();
        r.U16();
        // The fields lie in reverse: heights before widths, source before destination.
        long scy = static_cast<short>(r.U16()), scx = static_cast<short>(r.U16());
        long sy = static_cast<short>(r.U16()), sx = static_cast<short>(r.U16());
        double cy = static_cast<short>(r.U16()), cx = static_cast<short>(r.U16());
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        // The bitmap is what remains of the record after the fields, so Pos is taken once they
        // have been read.
        p.Dib(x, y, cx, cy, sx, sy, scx, scy, params + r.Pos(), paramBytes - r.Pos(), rop, true);
        break;
      }
      case U_WMR_DIBSTRETCHBLT:
      case U_WMR_DIBBITBLT: {
        const bool stretch = (fn & 0xFF) == U_WMR_DIBSTRETCHBLT;
        // Without a bitmap the record is a pattern fill.
        const size_t noBitmapWords = stretch ? 14 : 12;
        // The fields take 11 words, or 13 with a source size, and the form without bitmap adds one
        // more; anything longer holds a bitmap.
        if (words <= noBitmapWords) break;
        DWORD rop = r.U32();
        long scy = 0, scx = 0;
        if (stretch) scy = static_cast<short>(r.U16()), scx = static_cast<short>(r.U16());
        long sy = static_cast<short>(r.U16()), sx = static_cast<short>(r.U16());
        double cy = static_cast<short>(r.U16()), cx = static_cast<short>(r.U16());
        double y = static_cast<short>(r.U16()), x = static_cast<short>(r.U16());
        if (!stretch) scx = static_cast<long>(cx), scy = static_cast<long>(cy);
        p.Dib(x, y, cx, cy, sx, sy, scx, scy, params + r.Pos(), paramBytes - r.Pos(), rop, false);
        break;
      }
      default: break;
    }
  }
  CopyOut(surface, img, w, h);
}

}  // namespace

// An EMF is recognised by a first record type of 1 and the mark at byte 40, which is why 44 bytes
// are needed. All else goes to PlayWmf, which makes its own checks and fails on foreign data.
void DecodeMetafile(CxImage& img, const BYTE* data, size_t size) {
  if (size >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0 && std::memcmp(data + 40, " EMF", 4) == 0)
    PlayEmf(img, data, size);
  else
    PlayWmf(img, data, size);
}

}  // namespace ximage
