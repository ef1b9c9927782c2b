// Inside the drawing platform: the objects behind the handles, surfaces,
// the DC state and the pixel engine. Qt types allowed; platform/gdi only.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/QtBridge.h"

namespace gdi {

// ---- Regions: bands of rows with equal spans ----
struct Band {
  int top;
  int bottom;
  std::vector<int> x;  // pairs: left, right (exclusive), sorted, disjoint, not touching
};

class Region {
 public:
  std::vector<Band> bands;  // sorted by top, disjoint, coalesced

  static Region FromRect(int l, int t, int r, int b);
  static Region FromRect(const RECT& r) { return FromRect(r.left, r.top, r.right, r.bottom); }
  // One span per row starting at row top (empty spans skipped).
  static Region FromRows(int top, const std::vector<EllipseSpan>& rows);
  static Region FromRects(const RECT* rects, int count);
  static Region Ellipse(int l, int t, int r, int b);

  bool Empty() const { return bands.empty(); }
  RECT Box() const;
  int Kind() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
  bool Contains(int x, int y) const;
  bool IntersectsRect(const RECT& r) const;
  void Offset(int dx, int dy);
  std::vector<RECT> Rects() const;
  bool operator==(const Region& o) const;

  static Region Combine(const Region& a, const Region& b, int mode);
  Region operator&(const Region& o) const { return Combine(*this, o, RGN_AND); }
  Region operator|(const Region& o) const { return Combine(*this, o, RGN_OR); }
  Region operator-(const Region& o) const { return Combine(*this, o, RGN_DIFF); }

  // Calls fn(y0, y1, x0, x1) for every part of the region inside rect.
  template <class Fn>
  void ForEachIn(const RECT& r, Fn fn) const;
  // Rows [index of the first band that may reach y).
  std::size_t FirstBandAtOrBelow(int y) const;

  // Appends a band, coalescing with the last when adjacent and equal.
  void PushBand(int top, int bottom, std::vector<int>&& x);
};

template <class Fn>
void Region::ForEachIn(const RECT& r, Fn fn) const {
  if (r.left >= r.right || r.top >= r.bottom) return;
  for (std::size_t i = FirstBandAtOrBelow(r.top); i < bands.size(); ++i) {
    const Band& b = bands[i];
    if (b.top >= r.bottom) break;
    int y0 = b.top > r.top ? b.top : r.top;
    int y1 = b.bottom < r.bottom ? b.bottom : r.bottom;
    if (y0 >= y1) continue;
    for (std::size_t k = 0; k + 1 < b.x.size(); k += 2) {
      int x0 = b.x[k] > r.left ? b.x[k] : r.left;
      int x1 = b.x[k + 1] < r.right ? b.x[k + 1] : r.right;
      if (x0 < x1) fn(y0, y1, x0, x1);
    }
  }
}

// ---- Objects behind handles ----
class Surface;

}  // namespace gdi

struct GdiObjectData {
  explicit GdiObjectData(UINT kind);
  virtual ~GdiObjectData();
  GdiObjectData(const GdiObjectData&) = delete;
  GdiObjectData& operator=(const GdiObjectData&) = delete;

  void AddRef() {
    if (!stock) refs.fetch_add(1, std::memory_order_relaxed);
  }
  void Release();

  const UINT kind;
  bool stock = false;
  bool handleDeleted = false;
  std::atomic<int> refs{1};
  std::unique_ptr<CGdiObject> wrapper;  // FromHandle's non-owning wrapper
  std::mutex wrapperLock;
};

// Pixel buffers: from calloc, or mapped when large (mapped bytes).
struct BufferDeleter {
  std::size_t mapped = 0;
  void operator()(uchar* p) const;
};
using BitmapBuffer = std::unique_ptr<uchar, BufferDeleter>;

struct GdiBitmapData : GdiObjectData {
  GdiBitmapData() : GdiObjectData(OBJ_BITMAP) {}
  ~GdiBitmapData() override;
  BitmapBuffer buffer;
  QImage image;  // over buffer; never copied
  bool bottomUp = false;
  bool dibSection = false;
  int bitCount = 32;
  std::atomic<GdiDCState*> selectedIn{nullptr};
  std::shared_ptr<gdi::Surface> surface;  // made on first selection
  std::mutex surfaceLock;
};

struct GdiPenData : GdiObjectData {
  GdiPenData() : GdiObjectData(OBJ_PEN) {}
  int style = PS_SOLID;  // with end cap and join bits
  int width = 0;
  COLORREF color = 0;
  int Style() const { return style & PS_STYLE_MASK; }
};

struct GdiBrushData : GdiObjectData {
  GdiBrushData() : GdiObjectData(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  QImage pattern;  // RGB32, BS_PATTERN
};

struct GdiFontData : GdiObjectData {
  GdiFontData() : GdiObjectData(OBJ_FONT) {}
  LOGFONT lf{};
  QFont qfont;
  double pixelSize = 16.0;  // em size in logical units
  std::uint64_t serial = 0;
  // Measured once, on first use (the same on every thread).
  std::mutex measureLock;
  bool measured = false;
  int ascent = 0, descent = 0, leading = 0, aveWidth = 0, maxWidth = 0;
  int widths[256] = {};
};

struct GdiRegionData : GdiObjectData {
  GdiRegionData() : GdiObjectData(OBJ_REGION) {}
  gdi::Region rgn;
};

constexpr UINT OBJ_ICON_INTERNAL = 100;
struct GdiIconData : GdiObjectData {
  GdiIconData() : GdiObjectData(OBJ_ICON_INTERNAL) {}
  QImage image;  // ARGB32, alpha 0 or 255
};

namespace gdi {

// Handle bookkeeping.
bool IsLive(const GdiObjectData* h);
GdiObjectData* Stock(int index);
GdiBitmapData* StockBitmap();  // the 1 x 1 monochrome bitmap of new memory DCs
GdiBrushData* SysColorBrush(int index);

// A counted reference to an object behind a handle.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : m_p(p) { if (m_p) m_p->AddRef(); }
  Ref(const Ref& o) : Ref(o.m_p) {}
  Ref(Ref&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
  ~Ref() { if (m_p) m_p->Release(); }
  Ref& operator=(Ref o) { std::swap(m_p, o.m_p); return *this; }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  void reset() { Ref().swap(*this); }
  void swap(Ref& o) { std::swap(m_p, o.m_p); }

 private:
  T* m_p = nullptr;
};

// Bitmap creation: a buffer of the given layout, zero-filled; null on failure.
GdiBitmapData* NewBitmap(int width, int height, int bitCount, bool bottomUp, bool dibSection,
                         const RGBQUAD* palette, int paletteCount);

// ---- Pixel formats the engine reads and writes ----
enum class Fmt { None, Rgb32, Bgr24, Rgb24, Mono, Indexed8, Other };
Fmt FormatOf(const QImage& image);

// Rows addressed in device order (row 0 at the top of the picture), whatever
// the memory order.
struct Pixels {
  uchar* base = nullptr;   // device row 0
  qsizetype stride = 0;    // bytes from one device row to the next (negative for bottom-up)
  int width = 0;
  int height = 0;
  Fmt fmt = Fmt::None;
  const QImage* image = nullptr;  // for colour tables
  uchar* Row(int y) const { return base + stride * y; }
};
Pixels PixelsOf(QImage* image, bool bottomUp);

// A drawable: the raster image or paint device, shared by every DC on it.
class Surface {
 public:
  Surface(QImage* image, bool bottomUp, DeviceKind kind);
  Surface(QPaintDevice* device, DeviceKind kind);
  ~Surface();

  QImage* image = nullptr;        // raster pixels, or null
  QPaintDevice* device = nullptr; // what the painter paints on
  bool bottomUp = false;
  DeviceKind kind;
  int width = 0;
  int height = 0;
  // Device pixels to the paint device's: the flip of a bottom-up image, or a
  // printer page placed (and turned) on its paper.
  QTransform toPaint;
  QTransform DeviceToPaint() const {
    return bottomUp ? QTransform(1, 0, 0, -1, 0, height) : toPaint;
  }

  // Wrapped images end their painter after each operation, so that their
  // owner may paint on them between operations.
  bool transient = false;
  // The stock bitmap of new memory DCs: shared by every thread, never drawn on.
  bool readOnly = false;

  bool Raster() const {
    return !readOnly && image != nullptr && pixels.fmt != Fmt::None && pixels.fmt != Fmt::Other;
  }
  Pixels pixels;

  // The painter, begun on first use; user is the DC whose state it holds.
  QPainter* Painter(const GdiDCState* user, bool* stateLost);
  void EndPainter();
  const GdiDCState* painterUser = nullptr;

  // Surfaces over wrapped images and devices, shared by the DCs that wrap them.
  static std::shared_ptr<Surface> ForImage(QImage* image, DeviceKind kind);
  static std::shared_ptr<Surface> ForDevice(QPaintDevice* device, DeviceKind kind);

 private:
  std::unique_ptr<QPainter> m_painter;
};

// Colour values inside the engine: 0x00RRGGBB.
inline std::uint32_t ToPix(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF FromPix(std::uint32_t p) {
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Reads n pixels of row y from x on as 0x00RRGGBB; monochrome pixels give
// mono0 and mono1. Pixels outside the surface are left as they are in out.
void FetchRow(const Pixels& px, int y, int x, int n, std::uint32_t* out, std::uint32_t mono0,
              std::uint32_t mono1);
// Where a colour meets a monochrome surface: 1 for white (or the given
// background colour for blits), 0 otherwise.
std::uint32_t MonoValue(std::uint32_t pix, std::uint32_t whiteWhen);

// Raster operation over a run of destination pixels: the pattern and source
// run values (either may be null: not used by the operation).
void ApplyRop3(const Pixels& px, int y, int x, int n, BYTE rop, const std::uint32_t* pattern,
               const std::uint32_t* source, std::uint32_t monoSourceBk);
// A mix mode with one pen colour over a run (or pattern values when given).
void ApplyRop2(const Pixels& px, int y, int x, int n, int mode, std::uint32_t pen,
               const std::uint32_t* pattern = nullptr);
// n pixels of three bytes each, b0 b1 b2 in memory order.
void FillRow24(uchar* p, int n, uchar b0, uchar b1, uchar b2);
// Does the operation read the pattern, the source, the destination?
bool RopUsesPattern(BYTE rop);
bool RopUsesSource(BYTE rop);

// ---- Polygon rasteriser: pixel centres inside, in device units ----
// Rows outside [clipTop, clipBottom) are left out.
Region PolygonRegion(const std::vector<QPointF>& points, int fillMode, int clipTop = INT_MIN, int clipBottom = INT_MAX);

// ---- Fonts ----
const QRawFont& RawFont(const GdiFontData* font);  // per thread
QFont MakeQFont(const LOGFONT& lf, double pixelSize);
double PixelSizeFor(const LOGFONT& lf);
struct FontMetrics {
  int ascent, descent, height, internalLeading, externalLeading, aveWidth, maxWidth;
};
FontMetrics MetricsOf(const GdiFontData* font);
int CharWidth(const GdiFontData* font, unsigned char ch);
char16_t ToUnicode(unsigned char ch);

// The screen's resolution (96 unless the application says otherwise).
int ScreenDpi();
QSize ScreenSize();

}  // namespace gdi

// The state of one DC.
struct GdiDCValues {
  gdi::Ref<GdiPenData> pen;
  gdi::Ref<GdiBrushData> brush;
  gdi::Ref<GdiFontData> font;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int polyFillMode = ALTERNATE;
  POINT brushOrg{0, 0};
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  SIZE windowExt{1, 1};
  SIZE viewportExt{1, 1};
  POINT current{0, 0};
  std::optional<gdi::Region> clip;  // device units; none: everything
};

struct GdiDCState {
  GdiDCValues v;
  std::vector<GdiDCValues> saved;
  bool valid = false;
  bool memoryDC = false;
  gdi::Ref<GdiBitmapData> bitmap;  // memory DCs
  std::shared_ptr<gdi::Surface> surface;
  gdi::DeviceKind kind = gdi::DeviceKind::Memory;
  int dpiX = 96;
  int dpiY = 96;
  std::optional<gdi::Region> systemClip;
  std::map<int, int> capOverride;
  gdi::DocumentSink* sink = nullptr;
  int styleStep = 0;  // position in a dashed pen's pattern
  // What the last selection of each kind displaced, kept alive a while.
  gdi::Ref<GdiPenData> lastPen;
  gdi::Ref<GdiBrushData> lastBrush;
  gdi::Ref<GdiFontData> lastFont;
  gdi::Ref<GdiBitmapData> lastBitmap;
  // The visible area (device units), rebuilt when the clip changes.
  mutable std::optional<gdi::Region> visible;
  mutable bool painterDirty = true;

  void ClipChanged() { visible.reset(); painterDirty = true; }
  void MappingChanged() { painterDirty = true; }
  const gdi::Region& Visible() const;
  RECT SurfaceRect() const;
};
