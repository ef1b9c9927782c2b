// Fonts and text: LOGFONT to faces, metrics without hinting (the same at
// every resolution and on every machine with the same fonts), TextOut at a
// turned reference point, DrawText.
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/gdi/DCInternal.h"

using namespace gdi;

namespace gdi {

namespace {

// Matches the face name without regard to case and swaps known names for the metric families in
// the table. Other names go to Qt as they are, converted to UTF-8.
QString FamilyFor(const char* face) {
  struct Alias { const char* face; const char* family; };
  static const Alias aliases[] = {
      {"Arial", "Liberation Sans"},
      {"Helvetica", "Liberation Sans"},
      {"Arial Narrow", "Liberation Sans Narrow"},
      {"Times New Roman", "Liberation Serif"},
      {"Times", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Courier", "Liberation Mono"},
      {"MS Sans Serif", "Liberation Sans"},
      {"MS Shell Dlg", "Liberation Sans"},
      {"MS Shell Dlg 2", "Liberation Sans"},
      {"Microsoft Sans Serif", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},
      {"Segoe UI", "Liberation Sans"},
      {"Verdana", "Liberation Sans"},
      {"System", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  // strnlen bounds the read, so a name that fills the array without a terminator is handled too.
  std::string f(face, strnlen(face, LF_FACESIZE));
  for (const Alias& a : aliases)
    if (strcasecmp(a.face, f.c_str()) == 0) return QString::fromLatin1(a.family);
  std::string utf8 = CString(f).ToUtf8();
  return utf8.empty() ? QString("Liberation Sans") : QString::fromStdString(utf8);
}

// The size faces are matched at, and metrics in font units are read at.
constexpr double kReferencePixels = 1000.0;

// Two fonts share a key when name, weight, slant and size agree. Underline and strike-out are left
// out because DrawRun paints them as rectangles and the glyphs do not differ. The size goes in as
// millionths of a pixel: "Arial" at 400, upright, 12.5 pixels gives "Arial|400|0|12500000".
std::string RawKey(const LOGFONT& lf, double px) {
  // Made for every piece of text drawn: integers only, no float formatting.
  std::string k(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  k += '|';
  k += std::to_string(static_cast<int>(lf.lfWeight));
  k += lf.lfItalic ? "|1|" : "|0|";
  k += std::to_string(std::llround(px * 1e6));
  return k;
}

// The face of a family, weight and slant at the reference size, matched by
// the font configuration once a thread; other sizes are copies of it.
const QRawFont& FaceFor(const LOGFONT& lf) {
  // One map per thread, so no lock is needed. Entries are not erased while the thread runs, and an
  // unordered_map keeps its elements in place when it grows, so the returned reference stays good
  // for the thread's life.
  thread_local std::unordered_map<std::string, QRawFont> faces;
  std::string key = RawKey(lf, kReferencePixels);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  return faces.emplace(key, QRawFont::fromFont(MakeQFont(lf, kReferencePixels))).first->second;
}

// Gives the face at an exact, possibly fractional size, from a cache per thread. The reference
// holds until the cache is emptied, which a later call for an uncached size may do, so use it at
// once or copy it.
const QRawFont& RawFor(const LOGFONT& lf, double px) {
  thread_local std::unordered_map<std::string, QRawFont> cache;
  static const QRawFont none;
  // Qt's fonts need the application object; before it exists callers get an invalid font and must
  // check isValid.
  if (!QCoreApplication::instance()) return none;
  std::string key = RawKey(lf, px);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (cache.size() > 512) cache.clear();
  // Takes a copy, so that setting the size leaves the shared reference face as it was.
  QRawFont raw = FaceFor(lf);
  if (raw.isValid()) raw.setPixelSize(px);
  if (!raw.isValid()) {
    // When the reference face is unusable, the font is matched at the wanted size instead.
    // MakeQFont rounds to whole pixels, so the exact size is set again afterwards. A result that
    // is still invalid is cached as well.
    raw = QRawFont::fromFont(MakeQFont(lf, px));
    if (raw.isValid()) raw.setPixelSize(px);
  }
  return cache.emplace(key, raw).first->second;
}

// Fills in the metrics and the 256 widths on first use. The lock lets several threads share one
// font: the first measures and the others find measured set. If no face is available the flag
// stays clear and the next call tries again.
void Measure(GdiFontData* f) {
  std::lock_guard<std::mutex> lock(f->measureLock);
  if (f->measured) return;
  const QRawFont& raw = RawFor(f->lf, f->pixelSize);
  if (!raw.isValid()) return;
  f->ascent = static_cast<int>(std::lround(raw.ascent()));
  f->descent = static_cast<int>(std::lround(raw.descent()));
  f->leading = static_cast<int>(std::lround(std::max<qreal>(0, raw.leading())));
  QString all;
  // ToUnicode gives exactly one UTF-16 unit per code, so glyph c in the lists below belongs to
  // character code c.
  for (int c = 0; c < 256; ++c) all.append(QChar(ToUnicode(static_cast<unsigned char>(c))));
  QList<quint32> glyphs = raw.glyphIndexesForString(all);
  QList<QPointF> adv = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
  int maxW = 0;
  for (int c = 0; c < 256 && c < adv.size(); ++c) {
    int w = static_cast<int>(std::lround(adv[c].x()));
    // Control codes get no width, so a stray one does not move the text after it.
    f->widths[c] = c < 32 ? 0 : w;
    maxW = std::max(maxW, f->widths[c]);
  }
  f->maxWidth = static_cast<int>(std::lround(std::max<qreal>(raw.maxCharWidth(), maxW)));
  // The average of the lower-case letters weighted as the system does it is
  // close to the width of 'x'; take the letters' mean.
  int sum = 0;
  for (int c = 'a'; c <= 'z'; ++c) sum += f->widths[c];
  // The 13 is half of 26 and rounds to nearest: a sum of 195 gives 208 / 26 = 8 for a mean of 7.5.
  f->aveWidth = (sum + 13) / 26;
  f->measured = true;
}

}  // namespace

// Maps one byte to one UTF-16 unit. A code point that would need two becomes a question mark,
// since Measure and DrawRun match glyphs to bytes by index.
char16_t ToUnicode(unsigned char ch) {
  char32_t u = Cp1252ToUnicode(ch);
  return u > 0xFFFF ? u'?' : static_cast<char16_t>(u);
}

QFont MakeQFont(const LOGFONT& lf, double pixelSize) {
  QFont f(FamilyFor(lf.lfFaceName));
  // QFont takes whole pixels and needs at least 1. The fraction lost here is put back by RawFor
  // through setPixelSize.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  // A weight of zero or less means "don't care" and becomes normal, 400; others are held within
  // 100 to 900.
  int w = lf.lfWeight <= 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 100, 900);
  f.setWeight(static_cast<QFont::Weight>(w));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  // Without kerning or hinting a character's advance does not depend on its neighbours or on the
  // pixel grid, which fits text widths that are summed one character at a time.
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

// Turns lfHeight into an em size in pixels. A negative height is the em size itself; a positive
// one is a cell height, and zero stands for a cell of 16.
double PixelSizeFor(const LOGFONT& lf) {
  if (lf.lfHeight < 0) return -static_cast<double>(lf.lfHeight);
  double cell = lf.lfHeight > 0 ? lf.lfHeight : 16.0;
  // A cell height: the em is the cell less the internal leading.
  LOGFONT probe = lf;
  const QRawFont& raw = RawFor(probe, kReferencePixels);
  if (!raw.isValid()) return cell * 0.87;
  double total = raw.ascent() + raw.descent();
  // At the reference size the cell is ascent plus descent, so the ratio scales down from there: if
  // they total 1150, a cell of 23 gives 23 * 1000 / 1150 = 20 pixels. The 1000 has to stay equal
  // to kReferencePixels.
  return total > 0 ? cell * 1000.0 / total : cell;
}

const QRawFont& RawFont(const GdiFontData* font) { return RawFor(font->lf, font->pixelSize); }

FontMetrics MetricsOf(const GdiFontData* font) {
  // The font is const to callers, but its metrics are worked out on first request, so the const is
  // cast away to fill them in.
  auto* f = const_cast<GdiFontData*>(font);
  Measure(f);
  FontMetrics m;
  m.ascent = f->ascent;
  m.descent = f->descent;
  m.height = f->ascent + f->descent;
  // The part of the cell beyond the em: height 23 with a 20 pixel em leaves 3. It is held at zero
  // for faces whose cell is smaller than the em.
  m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(f->pixelSize)));
  m.externalLeading = f->leading;
  m.aveWidth = f->aveWidth;
  m.maxWidth = f->maxWidth;
  return m;
}

int CharWidth(const GdiFontData* font, unsigned char ch) {
  auto* f = const_cast<GdiFontData*>(font);
  Measure(f);
  return f->widths[ch];
}

}  // namespace gdi

// ---- CFont ----

namespace {

// Gives each font made by SetFont its own number; atomic because fonts may be created on several
// threads.
std::atomic<std::uint64_t> g_fontSerial{1};

// Makes a new font object every time, unlike the region code, which refills the old one, so the
// handle changes. The new object is complete before the old one is deleted, so lf may refer to
// data inside the old font.
BOOL SetFont(CFont* self, const LOGFONT& lf) {
  auto* d = new GdiFontData;
  d->lf = lf;
  d->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  // The size is found from the stored copy, whose name has just been terminated, and must be known
  // before the QFont is built.
  d->pixelSize = PixelSizeFor(d->lf);
  d->qfont = MakeQFont(d->lf, d->pixelSize);
  d->serial = g_fontSerial++;
  if (self->m_hObject) self->DeleteObject();
  self->m_hObject = d;
  return TRUE;
}

}  // namespace

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return lf ? SetFont(this, *lf) : FALSE; }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  // The structure was zeroed above, so copying at most LF_FACESIZE - 1 characters leaves a
  // terminator.
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return SetFont(this, lf);
}

// Here lfHeight is in tenths of a point. An inch has 720 of those, so 120 (12 points) at 96 dpi is
// 96 * 120 / 720 = 16 device pixels.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
  if (!lf) return FALSE;
  LOGFONT l = *lf;
  // Tenths of a point to device pixels, then to the DC's logical units.
  int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : ScreenDpi();
  POINT pt{0, static_cast<LONG>((static_cast<long long>(dpi) * l.lfHeight) / 720)};
  POINT org{0, 0};
  if (dc) {
    dc->DPtoLP(&pt);
    // DPtoLP moves points, not lengths. Converting the origin as well and subtracting it cancels
    // any shift of the mapping and leaves the scaled height.
    dc->DPtoLP(&org);
  }
  // The negative sign marks an em height for PixelSizeFor, and abs copes with mappings whose y
  // axis points up.
  l.lfHeight = -std::abs(pt.y - org.y);
  return SetFont(this, l);
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCTSTR faceName, CDC* dc) {
  LOGFONT lf{};
  lf.lfHeight = pointSizeTenths;
  lf.lfCharSet = DEFAULT_CHARSET;
  if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreatePointFontIndirect(&lf, dc);
}

int CFont::GetLogFont(LOGFONT* out) const {
  auto* d = static_cast<GdiFontData*>(m_hObject);
  if (!d || !out) return 0;
  *out = d->lf;
  return sizeof(LOGFONT);
}

BOOL CFont::Attach(HFONT h) { return CGdiObject::Attach(h); }
HFONT CFont::Detach() { return static_cast<HFONT>(CGdiObject::Detach()); }
HFONT CFont::GetSafeHandle() const { return static_cast<HFONT>(m_hObject); }
CFont* CFont::FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }

// ---- Text output ----

namespace {

// Advances in dx, when given, replace the font's own widths and must cover n characters. DrawRun
// steps through glyphs by the same rule, so the width measured here is the width drawn.
int RunWidth(const GdiFontData* f, const unsigned char* t, int n, const int* dx) {
  int w = 0;
  for (int i = 0; i < n; ++i) w += dx ? dx[i] : CharWidth(f, t[i]);
  return w;
}

// Qt draws glyphs above this size as outlines, and shares the filling of an
// outline out to its global thread pool a batch of spans at a time, unless
// the painting thread is one of that pool's. For text that large the
// hand-overs cost more than the filling, so its glyphs are drawn from one
// of the pool's threads while this one waits: the same pixels, a third
// sooner.
constexpr double kOutlineGlyphPixels = 64.0;

void DrawGlyphs(QPainter& p, const QGlyphRun& run, double pixelSize) {
  QThreadPool* pool = QThreadPool::globalInstance();
  // The square root of the determinant is the mean linear scale, which rotation does not affect. A
  // 20 pixel font under a fourfold zoom has determinant 16 and scale 4, so it counts as 80 and
  // passes the limit of 64.
  const double scale = std::sqrt(std::abs(p.combinedTransform().determinant()));
  if (pixelSize * scale < kOutlineGlyphPixels || p.paintEngine()->type() != QPaintEngine::Raster || !pool ||
      pool->contains(QThread::currentThread())) {
    p.drawGlyphRun(QPointF(0, 0), run);
    return;
  }
  std::mutex lock;
  std::condition_variable ended;
  bool drawn = false;
  // The task uses this function's locals and the caller's painter by reference, so the function
  // must not return before drawn is set. The painter has one user at a time because this thread is
  // blocked meanwhile.
  pool->start([&] {
    p.drawGlyphRun(QPointF(0, 0), run);
    std::lock_guard<std::mutex> hold(lock);
    drawn = true;
    // Notified with the lock still held, so the waiting thread cannot go on and destroy the
    // condition variable during the call.
    ended.notify_one();
  });
  std::unique_lock<std::mutex> wait(lock);
  // The predicate covers a task that finished before the wait began as well as spurious wake-ups.
  ended.wait(wait, [&] { return drawn; });
}

// Draws a run with its reference point at logical (x, y).
bool DrawRun(GdiDCState& s, int x, int y, const unsigned char* text, int n, const int* dx, UINT options,
             const RECT* rect, int underlineIndex = -1) {
  const GdiFontData* f = s.v.font.get();
  if (!f || !s.surface) return false;
  QPainter* p = PainterFor(s);
  if (!p) return false;
  FontMetrics m = MetricsOf(f);
  int total = RunWidth(f, text, n, dx);
  UINT align = s.v.textAlign;
  if (align & TA_UPDATECP) {
    x = s.v.current.x;
    y = s.v.current.y;
  }
  int start = 0;
  // The flag values share bits: TA_CENTER contains TA_RIGHT, and TA_BASELINE contains TA_BOTTOM.
  // The wider one is therefore compared as a whole and tested first.
  if ((align & TA_CENTER) == TA_CENTER) start = -total / 2;
  else if (align & TA_RIGHT) start = -total;
  // The distance from the reference point down to the baseline. With ascent 15 and descent 4, top
  // alignment gives 15 and bottom alignment -4, which ends the descenders at the reference point.
  int baseline;
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = 0;
  else if (align & TA_BOTTOM) baseline = -m.descent;
  else baseline = m.ascent;

  p->save();
  // The caller's rectangle is in logical coordinates and does not turn with the text, so filling
  // and clipping come before translate and rotate.
  if (rect && (options & ETO_OPAQUE))
    p->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), QColorOf(s.v.bkColor));
  if (rect && (options & ETO_CLIPPED))
    p->setClipRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), Qt::IntersectClip);
  p->translate(x, y);
  // Escapement is in tenths of a degree counter-clockwise, while the painter turns clockwise,
  // hence the sign: 900 becomes -90 and the text runs upwards.
  if (f->lf.lfEscapement) p->rotate(-f->lf.lfEscapement / 10.0);
  // The text's own background is skipped when the rectangle has already been filled. It is drawn
  // after the rotation, so it turns with the text.
  if (s.v.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)))
    p->fillRect(QRect(start, baseline - m.ascent, total, m.height), QColorOf(s.v.bkColor));
  const QRawFont& raw = RawFont(f);
  if (raw.isValid() && n > 0) {
    QString str;
    str.reserve(n);
    for (int i = 0; i < n; ++i) str.append(QChar(ToUnicode(text[i])));
    QList<quint32> glyphs = raw.glyphIndexesForString(str);
    QList<QPointF> pos;
    pos.reserve(glyphs.size());
    int cx = start;
    // Glyphs are placed by the same whole-pixel widths that RunWidth adds up, so the run ends at
    // start + total, where the background and underline end too.
    for (int i = 0; i < n && i < glyphs.size(); ++i) {
      pos.append(QPointF(cx, baseline));
      cx += dx ? dx[i] : CharWidth(f, text[i]);
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(pos);
    p->setPen(QColorOf(s.v.textColor));
    DrawGlyphs(*p, run, f->pixelSize);
    // Lines are at least one pixel thick, so that they do not vanish at small sizes.
    double thick = std::max<qreal>(1.0, std::round(raw.lineThickness()));
    if (f->lf.lfUnderline) {
      double uy = baseline + std::max<qreal>(1.0, std::round(raw.underlinePosition()));
      p->fillRect(QRectF(start, uy, total, thick), QColorOf(s.v.textColor));
    }
    if (f->lf.lfStrikeOut) {
      // A third of the ascent above the baseline: 5 pixels for an ascent of 15.
      double sy = baseline - std::round(m.ascent / 3.0);
      p->fillRect(QRectF(start, sy, total, thick), QColorOf(s.v.textColor));
    }
    if (underlineIndex >= 0 && underlineIndex < n) {
      int ux = start;
      // Adds up the advances before the marked character to find where its line starts.
      for (int i = 0; i < underlineIndex; ++i) ux += dx ? dx[i] : CharWidth(f, text[i]);
      int uw = dx ? dx[underlineIndex] : CharWidth(f, text[underlineIndex]);
      double uy = baseline + std::max<qreal>(1.0, std::round(raw.underlinePosition()));
      p->fillRect(QRectF(ux, uy, uw, thick), QColorOf(s.v.textColor));
    }
  }
  p->restore();
  FinishPaint(s);
  if (align & TA_UPDATECP) s.v.current.x += total;
  return true;
}

}  // namespace

BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString(), text.GetLength()); }

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
  if (!text || count < 0) return FALSE;
  return DrawRun(*m_pState, x, y, reinterpret_cast<const unsigned char*>(text), count, nullptr, 0, nullptr);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx) {
  return ExtTextOut(x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx) {
  // Null text is fine with a count of zero, which lets a caller use ETO_OPAQUE just to fill the
  // rectangle.
  if (!text && count) return FALSE;
  return DrawRun(*m_pState, x, y, reinterpret_cast<const unsigned char*>(text ? text : ""), static_cast<int>(count), dx,
                 options, rect);
}

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  const GdiFontData* f = m_pState->v.font.get();
  if (!f) return CSize();
  FontMetrics m = MetricsOf(f);
  // Empty text still reports the line height, with width 0.
  if (!text || count <= 0) return CSize(0, m.height);
  return CSize(RunWidth(f, reinterpret_cast<const unsigned char*>(text), count, nullptr), m.height);
}

CSize CDC::GetTabbedTextExtent(const CString& text, int tabCount, const int* tabStops) const {
  const GdiFontData* f = m_pState->v.font.get();
  if (!f) return CSize();
  FontMetrics m = MetricsOf(f);
  // A single stop is a repeating distance. With several stops, or none, the repeating step is
  // eight average characters, and so it is when the single stop is not positive.
  int step = (tabCount == 1 && tabStops) ? tabStops[0] : 8 * std::max(1, m.aveWidth);
  if (step <= 0) step = 8 * std::max(1, m.aveWidth);
  int x = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    unsigned char c = static_cast<unsigned char>(text.GetString()[i]);
    if (c == '\t') {
      int next = -1;
      if (tabCount > 1 && tabStops)
        for (int k = 0; k < tabCount; ++k)
          if (tabStops[k] > x) { next = tabStops[k]; break; }
      // Past the last listed stop the text goes on to the next multiple of step. With step 56, x =
      // 60 moves to 112, and so does x = 56, because a tab always advances.
      x = next >= 0 ? next : (x / step + 1) * step;
    } else {
      x += CharWidth(f, c);
    }
  }
  return CSize(x, m.height);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const {
  const GdiFontData* f = m_pState->v.font.get();
  if (!f || !tm) return FALSE;
  FontMetrics m = MetricsOf(f);
  std::memset(tm, 0, sizeof(*tm));
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = m.externalLeading;
  tm->tmAveCharWidth = m.aveWidth;
  tm->tmMaxCharWidth = m.maxWidth;
  // A weight of 0 in the font's description is reported as normal.
  tm->tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 32;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = f->lf.lfItalic;
  tm->tmUnderlined = f->lf.lfUnderline;
  tm->tmStruckOut = f->lf.lfStrikeOut;
  // Judged by one narrow and one wide letter; equal widths are taken to mean a fixed-pitch face.
  bool fixed = CharWidth(f, 'i') == CharWidth(f, 'W');
  // As the system has it, the low bit set means variable pitch.
  tm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 0x06);
  tm->tmCharSet = f->lf.lfCharSet;
  return TRUE;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const {
  const GdiFontData* f = m_pState->v.font.get();
  // The widths array needs last - first + 1 entries; codes beyond a single byte are refused.
  if (!f || !widths || first > last || last > 255) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = CharWidth(f, static_cast<unsigned char>(c));
  return TRUE;
}

int CDC::GetTextFace(int count, LPTSTR face) const {
  const GdiFontData* f = m_pState->v.font.get();
  if (!f || !face || count <= 0) return 0;
  int n = static_cast<int>(strnlen(f->lf.lfFaceName, LF_FACESIZE));
  // The buffer size includes the terminator and the returned length does not: "Arial" with count 5
  // gives "Aria" and 4. The name is the one requested, not the family that FamilyFor puts in its
  // place.
  n = std::min(n, count - 1);
  std::memcpy(face, f->lf.lfFaceName, static_cast<std::size_t>(n));
  face[n] = 0;
  return n;
}

CString CDC::GetTextFace() const {
  const GdiFontData* f = m_pState->v.font.get();
  return f ? CString(f->lf.lfFaceName, static_cast<int>(strnlen(f->lf.lfFaceName, LF_FACESIZE))) : CString();
}

// ---- DrawText ----

namespace {

// One paragraph or one finished output line. The underline index counts characters of text after
// prefixes and tabs are resolved, and has to be rebased or cleared whenever text is cut.
struct Line {
  std::string text;
  int underline = -1;  // index of the mnemonic character
  int width = 0;
};

int Width(const GdiFontData* f, const std::string& s) {
  return RunWidth(f, reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()), nullptr);
}

}  // namespace

int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return DrawText(text.GetString(), text.GetLength(), rect, format);
}

// Runs in stages: split into paragraphs, wrap them into lines, shorten with an ellipsis, then
// either measure or draw. The return value is the height of the lines together, or 0 when text,
// rectangle or font is missing.
int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  GdiDCState& s = *m_pState;
  const GdiFontData* f = s.v.font.get();
  if (!text || !rect || !f) return 0;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  FontMetrics m = MetricsOf(f);
  int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  int tabWidth = 8 * std::max(1, m.aveWidth);
  // Bits 8 to 15 of the format give the tab distance in average characters, taken as at least 1.
  if (format & DT_TABSTOP) tabWidth = std::max(1, static_cast<int>((format >> 8) & 0xFF)) * std::max(1, m.aveWidth);
  const bool single = format & DT_SINGLELINE;
  const bool prefix = !(format & DT_NOPREFIX);
  const int boxWidth = rect->right - rect->left;

  // Paragraphs with the prefixes resolved and tabs expanded.
  std::vector<Line> paras(1);
  for (int i = 0; i < count; ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      if (single) continue;
      // A carriage return followed by a line feed is one break, not two.
      if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
      paras.emplace_back();
      continue;
    }
    Line& cur = paras.back();
    // "Save && &Exit" becomes "Save & Exit" with underline 7. The first mnemonic in a paragraph is
    // kept, a doubled sign yields one plain character, and a lone sign at the end is dropped.
    if (prefix && c == '&') {
      if (i + 1 < count && text[i + 1] == '&') {
        cur.text += '&';
        ++i;
      } else if (i + 1 < count) {
        if (cur.underline < 0 && !(format & DT_HIDEPREFIX)) cur.underline = static_cast<int>(cur.text.size());
      }
      continue;
    }
    if (c == '\t' && (format & DT_EXPANDTABS)) {
      int w = Width(f, cur.text);
      int next = (w / tabWidth + 1) * tabWidth;
      int sp = std::max(1, CharWidth(f, ' '));
      // Tabs turn into spaces, so the text lands on or just past the stop: at width 70 with stops
      // every 64 and a space of 5, twelve spaces lead to 130 for the stop at 128.
      while (w < next) {
        cur.text += ' ';
        w += sp;
      }
      continue;
    }
    cur.text += c;
  }

  // Lines: word wrap within the box.
  std::vector<Line> lines;
  for (Line& para : paras) {
    if (!(format & DT_WORDBREAK) || single) {
      para.width = Width(f, para.text);
      lines.push_back(para);
      continue;
    }
    const std::string& t = para.text;
    std::size_t pos = 0;
    // Runs at least once, so that an empty paragraph still takes up a line.
    do {
      std::size_t end = pos, lastBreak = std::string::npos;
      int w = 0;
      while (end < t.size()) {
        int cw = CharWidth(f, static_cast<unsigned char>(t[end]));
        if (t[end] == ' ') lastBreak = end;
        // Spaces may hang past the box, since they are trimmed from the line's end. With 10 pixels
        // a character and a box of 50, "one two" overflows at the "w", goes back to the space at 3
        // and gives "one" and "two". Requiring end > pos puts at least one character on a line.
        if (w + cw > boxWidth && end > pos && t[end] != ' ') {
          if (lastBreak != std::string::npos && lastBreak > pos) break;
          // A word longer than the box stays whole up to its end.
          while (end < t.size() && t[end] != ' ') w += CharWidth(f, static_cast<unsigned char>(t[end++]));
          lastBreak = end;
          break;
        }
        w += cw;
        ++end;
      }
      std::size_t cut = end >= t.size() ? t.size() : (lastBreak != std::string::npos ? lastBreak : end);
      Line l;
      l.text = t.substr(pos, cut - pos);
      while (!l.text.empty() && l.text.back() == ' ') l.text.pop_back();
      // The mnemonic goes to the line that holds its character, counted from that line's start.
      if (para.underline >= static_cast<int>(pos) && para.underline < static_cast<int>(cut))
        l.underline = para.underline - static_cast<int>(pos);
      l.width = Width(f, l.text);
      lines.push_back(l);
      // The next line begins after the spaces at the cut, so wrapped lines are not indented by
      // them.
      pos = cut;
      while (pos < t.size() && t[pos] == ' ') ++pos;
    } while (pos < t.size());
  }

  // Applied to each line wider than the box, wrapped or not. Characters are taken off the end
  // until the dots fit; in a very narrow box the dots alone remain.
  if (format & DT_END_ELLIPSIS) {
    for (Line& l : lines) {
      if (l.width <= boxWidth) continue;
      int ell = Width(f, "...");
      while (!l.text.empty() && Width(f, l.text) + ell > boxWidth) l.text.pop_back();
      l.text += "...";
      l.width = Width(f, l.text);
      // The three dots are not part of the original text, so a mnemonic at or beyond the kept
      // characters has been cut away. If "Settings" marked at 7 becomes "Set...", 7 is not below 3
      // and the mark is cleared.
      if (l.underline >= static_cast<int>(l.text.size()) - 3) l.underline = -1;
    }
  }

  int height = lineHeight * static_cast<int>(lines.size());
  // Measuring draws nothing. The top left corner stays and right and bottom are fitted to the
  // lines, which were wrapped to the width passed in.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }

  int y = rect->top;
  // Vertical placement applies to single-line text alone; several lines start at the top.
  if (single) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  // Each line's position is worked out here, so the DC's alignment is set aside for the loop.
  // Otherwise DrawRun would shift the text a second time or, with TA_UPDATECP, ignore the
  // position. It is put back afterwards.
  UINT oldAlign = s.v.textAlign;
  s.v.textAlign = TA_LEFT | TA_TOP;
  RECT clip = *rect;
  for (const Line& l : lines) {
    int x = rect->left;
    // For a line wider than the box the offset is negative, so it sticks out evenly on both sides,
    // and clipping trims it unless DT_NOCLIP is set.
    if (format & DT_CENTER) x = rect->left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    DrawRun(s, x, y, reinterpret_cast<const unsigned char*>(l.text.data()), static_cast<int>(l.text.size()), nullptr,
            (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, (format & DT_NOCLIP) ? nullptr : &clip, l.underline);
    y += lineHeight;
  }
  s.v.textAlign = oldAlign;
  return height;
}
