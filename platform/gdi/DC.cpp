// CDC: state, selection, mapping, clipping, shapes, fills and block
// transfers. Text lives in Text.cpp, icons in ImageList.cpp.
#include <QPagedPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gdi/DCInternal.h"

using namespace gdi;

namespace gdi {

// Rounds half away from zero by working on magnitudes and putting the sign back at the end: 5 * 1
// / 2 gives 3 and -5 * 1 / 2 gives -3. A zero divisor gives 0 instead of trapping, which DPtoLP
// relies on when a scale is zero. The product a * b has to fit in 64 bits.
long long MulDivRound(long long a, long long b, long long c) {
  if (c == 0) return 0;
  long long n = a * b;
  bool neg = (n < 0) != (c < 0);
  long long an = n < 0 ? -n : n;
  long long ac = c < 0 ? -c : c;
  long long q = (an + ac / 2) / ac;
  return neg ? -q : q;
}

// Reduces the mapping mode to one fraction per axis, device units over logical units. The stored
// extents are read just for the isotropic and anisotropic modes.
Mapping MappingOf(const GdiDCState& s) {
  const GdiDCValues& v = s.v;
  Mapping m;
  m.wo = v.windowOrg;
  m.vo = v.viewportOrg;
  // The metric and English modes count y upwards, hence the negative y numerator. At 96 dpi in
  // MM_LOMETRIC, x = 254 maps to 96 and y = 100 maps to -38, before the origins are applied.
  auto fixed = [&](long long unitsPerInch) {
    m.xNum = s.dpiX;
    m.xDen = unitsPerInch;
    m.yNum = -s.dpiY;
    m.yDen = unitsPerInch;
  };
  switch (v.mapMode) {
    case MM_LOMETRIC: fixed(254); break;
    case MM_HIMETRIC: fixed(2540); break;
    case MM_LOENGLISH: fixed(100); break;
    case MM_HIENGLISH: fixed(1000); break;
    case MM_TWIPS: fixed(1440); break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
      m.xNum = v.viewportExt.cx;
      m.xDen = v.windowExt.cx;
      m.yNum = v.viewportExt.cy;
      m.yDen = v.windowExt.cy;
      // With a window of 100 x 100 and a viewport of 200 x 50 the scales are 2 and 0.5, so xNum
      // becomes 50 and both axes scale by 0.5. The stored extents stay as set; the adjustment is
      // made again on each call.
      if (v.mapMode == MM_ISOTROPIC && m.xDen && m.yDen) {
        // Equal units: the axis with the larger scale is brought down to the other.
        double sx = std::fabs(double(m.xNum) / m.xDen), sy = std::fabs(double(m.yNum) / m.yDen);
        if (sx > sy) m.xNum = static_cast<long long>(std::llround(m.xDen * sy)) * (m.xNum < 0 ? -1 : 1);
        else if (sy > sx) m.yNum = static_cast<long long>(std::llround(m.yDen * sx)) * (m.yNum < 0 ? -1 : 1);
      }
      // Transform and the scale helpers divide by these in floating point without a check of their
      // own, so a zero must not leave this function.
      if (!m.xDen) m.xDen = 1;
      if (!m.yDen) m.yDen = 1;
      break;
    }
    // MM_TEXT keeps the 1/1 fractions, so just the origins shift the coordinates.
    default: break;
  }
  return m;
}

// The floating-point twin of ToDevice, without its rounding. The origins fold into the
// translation: with wo.x = 10, vo.x = 5 and a scale of 2 it is 5 - 20 = -15, so logical 10 lands
// on device 5.
QTransform Mapping::Transform() const {
  double sx = double(xNum) / xDen, sy = double(yNum) / yDen;
  return QTransform(sx, 0, 0, sy, vo.x - wo.x * sx, vo.y - wo.y * sy);
}

// The points may be any two opposite corners. This matters after mapping, since a negative y scale
// swaps top and bottom.
RECT NormalRect(const POINT& a, const POINT& b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace gdi

// Computed on first use and cached in visible. A missing system or user clip means no restriction,
// while a missing surface gives an empty rectangle. The result refers to the cache itself, so
// don't hold it across a change of clip or surface.
const Region& GdiDCState::Visible() const {
  if (!visible) {
    Region r = Region::FromRect(SurfaceRect());
    if (systemClip) r = r & *systemClip;
    if (v.clip) r = r & *v.clip;
    visible = std::move(r);
  }
  return *visible;
}

RECT GdiDCState::SurfaceRect() const {
  if (!surface) return RECT{0, 0, 0, 0};
  return RECT{0, 0, surface->width, surface->height};
}

namespace gdi {

// Resets the values and drops every saved level, but leaves surface, bitmap and resolution alone.
// Callers that replace the surface run LeaveSurface first.
void InitDefaults(GdiDCState& s) {
  s.v = GdiDCValues();
  s.v.pen = Ref<GdiPenData>(static_cast<GdiPenData*>(Stock(BLACK_PEN)));
  s.v.brush = Ref<GdiBrushData>(static_cast<GdiBrushData*>(Stock(WHITE_BRUSH)));
  s.v.font = Ref<GdiFontData>(static_cast<GdiFontData*>(Stock(SYSTEM_FONT)));
  s.saved.clear();
}

// Must run before the DC takes another surface or goes away. The painter is ended while the
// surface is still held, and only if this DC is its current user, because several DCs can share
// the stock bitmap's surface. Clearing selectedIn lets another DC select the bitmap; stock bitmaps
// are not claimed, so there is nothing to clear.
void LeaveSurface(GdiDCState& s) {
  if (s.surface && s.surface->painterUser == &s) s.surface->EndPainter();
  if (s.bitmap && !s.bitmap->stock) s.bitmap->selectedIn.store(nullptr);
  s.surface.reset();
  s.bitmap.reset();
  s.ClipChanged();
}

QPainter* PainterFor(GdiDCState& s) {
  if (!s.surface) return nullptr;
  bool lost = false;
  QPainter* p = s.surface->Painter(&s, &lost);
  if (!p) return nullptr;
  // The clip and transform are set up again only when needed. On other calls the painter comes
  // back as it was left, so code that changes its hints, opacity or composition mode has to
  // restore them.
  if (lost || s.painterDirty) {
    const QTransform toMemory = s.surface->DeviceToPaint();
    // Qt applies the current transform to a clip as it is set, and these rectangles are already in
    // device units, so the transform has to be identity until the clip is in place.
    p->setWorldTransform(QTransform());
    const Region& vis = s.Visible();
    RECT full = s.SurfaceRect();
    // When the whole surface is visible no clip is needed, and clipping is switched off.
    if (vis.Kind() == SIMPLEREGION && vis.Box().left == full.left && vis.Box().top == full.top &&
        vis.Box().right == full.right && vis.Box().bottom == full.bottom) {
      p->setClipping(false);
    } else {
      QRegion q;
      std::vector<RECT> rects = vis.Rects();
      std::vector<QRect> qr;
      qr.reserve(rects.size());
      for (const RECT& r : rects) {
        QRect d(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // Bottom-up images store rows in reverse, so the rectangle is mirrored. QRect::bottom() is
        // the last row inside: at height 100, rows 10 to 29 become 100 - 29 - 1 = 70 to 89.
        if (s.surface->bottomUp) d = QRect(d.left(), s.surface->height - d.bottom() - 1, d.width(), d.height());
        else if (!s.surface->toPaint.isIdentity()) d = s.surface->toPaint.mapRect(d);
        qr.push_back(d);
      }
      q.setRects(qr.data(), static_cast<int>(qr.size()));
      p->setClipRegion(q);
      // With nothing visible, an explicit zero-size clip keeps drawing out.
      if (rects.empty()) p->setClipRect(QRect(0, 0, 0, 0));
    }
    // Qt applies the left factor first: logical to device units, then device to the image's own
    // layout.
    p->setWorldTransform(MappingOf(s).Transform() * toMemory);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setOpacity(1.0);
    s.painterDirty = false;
  }
  return p;
}

QColor QColorOf(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace gdi

// ---------------------------------------------------------------------------

CDC::CDC() : m_pState(std::make_unique<GdiDCState>()) { InitDefaults(*m_pState); }

// Releases the claim on the selected bitmap. Otherwise its selectedIn would keep pointing at this
// dead state and no other DC could select it.
CDC::~CDC() { LeaveSurface(*m_pState); }

BOOL CDC::IsValid() const { return m_pState->surface != nullptr; }

// Can be called on a DC already in use: the old surface is left and all drawing state starts
// afresh.
BOOL CDC::CreateCompatibleDC(CDC* dc) {
  GdiDCState& s = *m_pState;
  LeaveSurface(s);
  InitDefaults(s);
  s.memoryDC = true;
  s.kind = DeviceKind::Memory;
  // Asked through GetDeviceCaps, so any override set on dc carries over into the resolution. The
  // overrides themselves are not copied.
  s.dpiX = dc ? dc->GetDeviceCaps(LOGPIXELSX) : ScreenDpi();
  s.dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : ScreenDpi();
  s.capOverride.clear();
  s.systemClip.reset();
  GdiBitmapData* stock = StockBitmap();
  s.bitmap = Ref<GdiBitmapData>(stock);
  {
    // The stock bitmap is shared between DCs that may live on different threads, so its surface is
    // created once under the lock. It is marked read-only because it belongs to no single DC.
    std::lock_guard<std::mutex> lock(stock->surfaceLock);
    if (!stock->surface) {
      stock->surface = std::make_shared<Surface>(&stock->image, false, DeviceKind::Memory);
      stock->surface->readOnly = true;
    }
  }
  s.surface = stock->surface;
  s.valid = true;
  s.ClipChanged();
  return TRUE;
}

// Also drops the references that kept displaced objects alive, so pointers returned earlier by
// SelectObject should no longer be used. A second call returns FALSE.
BOOL CDC::DeleteDC() {
  GdiDCState& s = *m_pState;
  bool had = s.valid;
  LeaveSurface(s);
  InitDefaults(s);
  s.lastPen.reset();
  s.lastBrush.reset();
  s.lastFont.reset();
  s.lastBitmap.reset();
  s.valid = false;
  s.memoryDC = false;
  return had ? TRUE : FALSE;
}

// Levels count from 1. The copy holds references to pen, brush and font, so they outlive a later
// selection. The selected bitmap is not part of v and is not saved.
int CDC::SaveDC() {
  m_pState->saved.push_back(m_pState->v);
  return static_cast<int>(m_pState->saved.size());
}

BOOL CDC::RestoreDC(int level) {
  GdiDCState& s = *m_pState;
  int n = static_cast<int>(s.saved.size());
  // Negative levels count back from the newest: with three saved, -1 becomes 3 and -3 becomes 1.
  if (level < 0) level = n + 1 + level;
  if (level <= 0 || level > n) return FALSE;
  s.v = s.saved[static_cast<std::size_t>(level - 1)];
  // The restored level and those above it are discarded: restoring level 2 of 3 leaves only level
  // 1.
  s.saved.resize(static_cast<std::size_t>(level - 1));
  s.ClipChanged();
  return TRUE;
}

// ---- Objects ----

CPen* CDC::SelectObject(CPen* pen) {
  if (!pen || !pen->m_hObject || pen->m_hObject->kind != OBJ_PEN) return nullptr;
  GdiDCState& s = *m_pState;
  // Holding the displaced pen here keeps the returned pointer usable until the next pen is
  // selected. The brush and font versions work the same way.
  s.lastPen = s.v.pen;
  s.v.pen = Ref<GdiPenData>(static_cast<GdiPenData*>(pen->m_hObject));
  s.styleStep = 0;
  return s.lastPen ? CPen::FromHandle(s.lastPen.get()) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) {
  if (!brush || !brush->m_hObject || brush->m_hObject->kind != OBJ_BRUSH) return nullptr;
  GdiDCState& s = *m_pState;
  s.lastBrush = s.v.brush;
  s.v.brush = Ref<GdiBrushData>(static_cast<GdiBrushData*>(brush->m_hObject));
  return s.lastBrush ? CBrush::FromHandle(s.lastBrush.get()) : nullptr;
}

CFont* CDC::SelectObject(CFont* font) {
  if (!font || !font->m_hObject || font->m_hObject->kind != OBJ_FONT) return nullptr;
  GdiDCState& s = *m_pState;
  s.lastFont = s.v.font;
  s.v.font = Ref<GdiFontData>(static_cast<GdiFontData*>(font->m_hObject));
  return s.lastFont ? CFont::FromHandle(s.lastFont.get()) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  GdiDCState& s = *m_pState;
  if (!bitmap || !bitmap->m_hObject || bitmap->m_hObject->kind != OBJ_BITMAP || !s.memoryDC) return nullptr;
  auto* d = static_cast<GdiBitmapData*>(bitmap->m_hObject);
  // Reselecting the current bitmap has to be caught here: selectedIn already names this DC, so the
  // claim below would fail and return null.
  if (d == s.bitmap.get()) return bitmap;
  if (!d->stock) {
    GdiDCState* expected = nullptr;
    // The atomic exchange lets just one DC win the bitmap, even across threads. It comes before
    // LeaveSurface, so a refusal leaves the current selection intact.
    if (!d->selectedIn.compare_exchange_strong(expected, &s)) return nullptr;  // selected elsewhere
  }
  // LeaveSurface drops the DC's own reference, so the outgoing bitmap is held here first.
  Ref<GdiBitmapData> old = s.bitmap;
  LeaveSurface(s);
  s.bitmap = Ref<GdiBitmapData>(d);
  {
    std::lock_guard<std::mutex> lock(d->surfaceLock);
    // The surface stays with the bitmap after deselection and is reused the next time.
    if (!d->surface) {
      d->surface = std::make_shared<Surface>(&d->image, d->bottomUp, DeviceKind::Memory);
      d->surface->readOnly = d->stock;
    }
  }
  s.surface = d->surface;
  s.ClipChanged();
  // Replaced last, when s.bitmap already holds d, because d may be the very bitmap lastBitmap was
  // keeping alive.
  s.lastBitmap = old;
  return old ? CBitmap::FromHandle(old.get()) : nullptr;
}

// Dispatches on the kind stored in the handle, not on the wrapper's type.
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (!object || !object->m_hObject) return nullptr;
  switch (object->m_hObject->kind) {
    case OBJ_PEN: return SelectObject(static_cast<CPen*>(CGdiObject::FromHandle(object->m_hObject)));
    case OBJ_BRUSH: return SelectObject(static_cast<CBrush*>(CGdiObject::FromHandle(object->m_hObject)));
    case OBJ_FONT: return SelectObject(static_cast<CFont*>(CGdiObject::FromHandle(object->m_hObject)));
    case OBJ_BITMAP: return SelectObject(static_cast<CBitmap*>(CGdiObject::FromHandle(object->m_hObject)));
    // A region is copied into the clip and displaces no object, so null here does not mean
    // failure.
    case OBJ_REGION: SelectClipRgn(static_cast<CRgn*>(object)); return nullptr;
    default: return nullptr;
  }
}

CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ h = GetStockObject(index);
  if (!h) return nullptr;
  return SelectObject(CGdiObject::FromHandle(h));
}

CPen* CDC::GetCurrentPen() const { return m_pState->v.pen ? CPen::FromHandle(m_pState->v.pen.get()) : nullptr; }
CBrush* CDC::GetCurrentBrush() const {
  return m_pState->v.brush ? CBrush::FromHandle(m_pState->v.brush.get()) : nullptr;
}
CFont* CDC::GetCurrentFont() const { return m_pState->v.font ? CFont::FromHandle(m_pState->v.font.get()) : nullptr; }
CBitmap* CDC::GetCurrentBitmap() const {
  return m_pState->bitmap ? CBitmap::FromHandle(m_pState->bitmap.get()) : nullptr;
}

// ---- Colours and modes ----

COLORREF CDC::SetTextColor(COLORREF c) { return std::exchange(m_pState->v.textColor, c & 0xFFFFFF); }
COLORREF CDC::GetTextColor() const { return m_pState->v.textColor; }
// The top byte is dropped, so a colour set here cannot be mistaken for CLR_INVALID, which the free
// form returns for a null HDC.
COLORREF CDC::SetBkColor(COLORREF c) { return std::exchange(m_pState->v.bkColor, c & 0xFFFFFF); }
COLORREF CDC::GetBkColor() const { return m_pState->v.bkColor; }
// An unknown mode changes nothing and returns 0, which is no valid mode. SetROP2,
// SetStretchBltMode and SetPolyFillMode follow the same rule.
int CDC::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return std::exchange(m_pState->v.bkMode, mode);
}
int CDC::GetBkMode() const { return m_pState->v.bkMode; }
int CDC::SetROP2(int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(m_pState->v.rop2, mode);
}
int CDC::GetROP2() const { return m_pState->v.rop2; }
int CDC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return std::exchange(m_pState->v.stretchMode, mode);
}
int CDC::GetStretchBltMode() const { return m_pState->v.stretchMode; }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(m_pState->v.textAlign, flags); }
UINT CDC::GetTextAlign() const { return m_pState->v.textAlign; }
CPoint CDC::SetBrushOrg(int x, int y) { return CPoint(std::exchange(m_pState->v.brushOrg, POINT{x, y})); }
CPoint CDC::GetBrushOrg() const { return CPoint(m_pState->v.brushOrg); }
int CDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return std::exchange(m_pState->v.polyFillMode, mode);
}
int CDC::GetPolyFillMode() const { return m_pState->v.polyFillMode; }

// ---- Mapping ----

int CDC::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  GdiDCState& s = *m_pState;
  int old = s.v.mapMode;
  s.v.mapMode = mode;
  // Coming from a fixed mode, extents start at 1:1 so that older ones don't apply by surprise.
  // Switching over from MM_ANISOTROPIC keeps them.
  if (mode == MM_ISOTROPIC && old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
    s.v.windowExt = SIZE{1, 1};
    s.v.viewportExt = SIZE{1, 1};
  }
  s.MappingChanged();
  return old;
}
int CDC::GetMapMode() const { return m_pState->v.mapMode; }
CPoint CDC::SetWindowOrg(int x, int y) {
  m_pState->MappingChanged();
  return CPoint(std::exchange(m_pState->v.windowOrg, POINT{x, y}));
}
CPoint CDC::OffsetWindowOrg(int dx, int dy) {
  POINT o = m_pState->v.windowOrg;
  return SetWindowOrg(o.x + dx, o.y + dy);
}
CPoint CDC::GetWindowOrg() const { return CPoint(m_pState->v.windowOrg); }
CPoint CDC::SetViewportOrg(int x, int y) {
  m_pState->MappingChanged();
  return CPoint(std::exchange(m_pState->v.viewportOrg, POINT{x, y}));
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT o = m_pState->v.viewportOrg;
  return SetViewportOrg(o.x + dx, o.y + dy);
}
CPoint CDC::GetViewportOrg() const { return CPoint(m_pState->v.viewportOrg); }
// In the fixed modes the call is ignored and returns the stored extent. A zero extent is refused
// with (0, 0), since it would become a divisor.
CSize CDC::SetWindowExt(int cx, int cy) {
  GdiDCState& s = *m_pState;
  CSize old(s.v.windowExt);
  if (s.v.mapMode != MM_ISOTROPIC && s.v.mapMode != MM_ANISOTROPIC) return old;
  if (cx == 0 || cy == 0) return CSize(0, 0);
  s.v.windowExt = SIZE{cx, cy};
  s.MappingChanged();
  return old;
}
CSize CDC::GetWindowExt() const {
  Mapping m = MappingOf(*m_pState);
  return CSize(static_cast<int>(m.xDen), static_cast<int>(m.yDen));
}
CSize CDC::SetViewportExt(int cx, int cy) {
  GdiDCState& s = *m_pState;
  CSize old(s.v.viewportExt);
  if (s.v.mapMode != MM_ISOTROPIC && s.v.mapMode != MM_ANISOTROPIC) return old;
  if (cx == 0 || cy == 0) return CSize(0, 0);
  s.v.viewportExt = SIZE{cx, cy};
  s.MappingChanged();
  return old;
}
// Reports the extent in effect, not the stored one. In MM_ISOTROPIC, 200 x 50 against a 100 x 100
// window reads back as 50 x 50; in MM_LOMETRIC at 96 dpi the result is 96 x -96. GetWindowExt
// likewise gives the effective divisors.
CSize CDC::GetViewportExt() const {
  Mapping m = MappingOf(*m_pState);
  return CSize(static_cast<int>(m.xNum), static_cast<int>(m.yNum));
}

void CDC::LPtoDP(LPPOINT p, int n) const {
  if (!p) return;
  Mapping m = MappingOf(*m_pState);
  for (int i = 0; i < n; ++i) p[i] = m.ToDevice(p[i]);
}
// Treats the rectangle as two points, top left and bottom right. It is not normalised, so top can
// exceed bottom when y is flipped.
void CDC::LPtoDP(LPRECT r) const {
  if (!r) return;
  LPtoDP(reinterpret_cast<LPPOINT>(r), 2);
}
// A size ignores both origins but keeps the sign of the scale: in MM_LOMETRIC at 96 dpi, cy = 254
// becomes -96.
void CDC::LPtoDP(SIZE* sz) const {
  if (!sz) return;
  Mapping m = MappingOf(*m_pState);
  sz->cx = static_cast<LONG>(MulDivRound(sz->cx, m.xNum, m.xDen));
  sz->cy = static_cast<LONG>(MulDivRound(sz->cy, m.yNum, m.yDen));
}
// Not an exact inverse of LPtoDP where a pixel spans several units. In MM_TWIPS at 96 dpi a pixel
// is 15 units, so 8 goes to pixel 1 and comes back as 15.
void CDC::DPtoLP(LPPOINT p, int n) const {
  if (!p) return;
  Mapping m = MappingOf(*m_pState);
  for (int i = 0; i < n; ++i) p[i] = m.ToLogical(p[i]);
}
void CDC::DPtoLP(LPRECT r) const {
  if (!r) return;
  DPtoLP(reinterpret_cast<LPPOINT>(r), 2);
}
void CDC::DPtoLP(SIZE* sz) const {
  if (!sz) return;
  Mapping m = MappingOf(*m_pState);
  sz->cx = static_cast<LONG>(MulDivRound(sz->cx, m.xDen, m.xNum));
  sz->cy = static_cast<LONG>(MulDivRound(sz->cy, m.yDen, m.yNum));
}

// An override wins over anything computed below. Only a printer or PDF DC with a paint device
// reports that device's size; other DCs, memory DCs included, report the screen's, not their
// bitmap's.
int CDC::GetDeviceCaps(int index) const {
  const GdiDCState& s = *m_pState;
  auto ov = s.capOverride.find(index);
  if (ov != s.capOverride.end()) return ov->second;
  const bool paged = s.kind == DeviceKind::Printer || s.kind == DeviceKind::Pdf;
  QPaintDevice* dev = s.surface && !s.surface->image ? s.surface->device : nullptr;
  int dpiX = s.dpiX, dpiY = s.dpiY;
  int w, h;
  if (paged && dev) {
    w = dev->width();
    h = dev->height();
  } else {
    QSize scr = ScreenSize();
    w = scr.width();
    h = scr.height();
  }
  int physW = w, physH = h, offX = 0, offY = 0;
  if (paged && dev) {
    if (auto* pd = dynamic_cast<QPagedPaintDevice*>(dev)) {
      QPageLayout layout = pd->pageLayout();
      QRect full = layout.fullRectPixels(dpiX);
      QRect paint = layout.paintRectPixels(dpiX);
      physW = full.width();
      physH = full.height();
      // The offset is the unprintable margin: the distance from the paper's corner to the corner
      // of the paint area.
      offX = paint.left() - full.left();
      offY = paint.top() - full.top();
    }
  }
  switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return paged ? DT_RASPRINTER : DT_RASDISPLAY;
    // Pixels to millimetres: 1920 pixels at 96 dpi give 508. An unknown resolution of 0 gives 0
    // instead of a division by zero.
    case HORZSIZE: return dpiX ? static_cast<int>(std::lround(w * 25.4 / dpiX)) : 0;
    case VERTSIZE: return dpiY ? static_cast<int>(std::lround(h * 25.4 / dpiY)) : 0;
    case HORZRES: return w;
    case VERTRES: return h;
    case DESKTOPHORZRES: return w;
    case DESKTOPVERTRES: return h;
    case BITSPIXEL: return paged ? 24 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return paged ? physW : 0;
    case PHYSICALHEIGHT: return paged ? physH : 0;
    case PHYSICALOFFSETX: return paged ? offX : 0;
    case PHYSICALOFFSETY: return paged ? offY : 0;
    case SCALINGFACTORX:
    case SCALINGFACTORY: return 0;
    case VREFRESH: return paged ? 0 : 60;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (paged ? RC_BANDING : 0);
    default: return 0;
  }
}

int GetDeviceCaps(HDC hdc, int index) { return hdc ? hdc->GetDeviceCaps(index) : 0; }
int SetStretchBltMode(HDC hdc, int mode) { return hdc ? hdc->SetStretchBltMode(mode) : 0; }
// Failure is CLR_INVALID and not 0, because 0 is black, a valid previous colour.
COLORREF SetTextColor(HDC hdc, COLORREF c) { return hdc ? hdc->SetTextColor(c) : CLR_INVALID; }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return hdc ? hdc->SetBkColor(c) : CLR_INVALID; }

// ---- Printing ----

int CDC::StartDoc(LPCTSTR docName) { return m_pState->sink ? m_pState->sink->StartDoc(docName ? docName : "") : -1; }
// The clip is marked as changed even without a sink, so it is worked out again for the new page.
int CDC::StartPage() {
  m_pState->ClipChanged();
  return m_pState->sink ? m_pState->sink->StartPage() : -1;
}
int CDC::EndPage() { return m_pState->sink ? m_pState->sink->EndPage() : -1; }
int CDC::EndDoc() {
  // The painter must finish before the sink closes the document, as it may still be writing to the
  // device. AbortDoc keeps the same order.
  if (m_pState->surface) m_pState->surface->EndPainter();
  return m_pState->sink ? m_pState->sink->EndDoc() : -1;
}
int CDC::AbortDoc() {
  if (m_pState->surface) m_pState->surface->EndPainter();
  return m_pState->sink ? m_pState->sink->AbortDoc() : -1;
}
// Depends on the device kind alone, so it is TRUE even before StartDoc.
BOOL CDC::IsPrinting() const {
  return m_pState->kind == DeviceKind::Printer || m_pState->kind == DeviceKind::Pdf;
}
