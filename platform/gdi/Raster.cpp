// The pixel engine: reading and writing rows of the supported formats,
// raster operations and mix modes, and surfaces with their painters.
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/GdiInternal.h"

namespace gdi {

// The three 32-bit layouts share one value because the engine reads only their low 24 bits and
// writes the top byte as 0xFF. Formats mapped to Other can be read by FetchRow but are left
// unchanged by ModifyRow.
Fmt FormatOf(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return Fmt::Rgb32;
    case QImage::Format_BGR888:
      return Fmt::Bgr24;
    case QImage::Format_RGB888:
      return Fmt::Rgb24;
    case QImage::Format_Mono:
      return Fmt::Mono;
    case QImage::Format_Indexed8:
      return Fmt::Indexed8;
    case QImage::Format_Invalid:
      return Fmt::None;
    default:
      return Fmt::Other;
  }
}

Pixels PixelsOf(QImage* image, bool bottomUp) {
  Pixels p;
  if (!image || image->isNull()) return p;
  // constBits: never detach, so that the pixels stay where the painter and the
  // program's bit pointers see them.
  uchar* bits = const_cast<uchar*>(image->constBits());
  qsizetype bpl = image->bytesPerLine();
  p.width = image->width();
  p.height = image->height();
  p.fmt = FormatOf(*image);
  p.image = image;
  // Row 0 must be the picture's top, which is stored last. With 4 rows of 16 bytes, base is bits +
  // 48 and stride is -16, so row 3 lands on bits.
  if (bottomUp) {
    p.base = bits + bpl * (p.height - 1);
    p.stride = -bpl;
  } else {
    p.base = bits;
    p.stride = bpl;
  }
  return p;
}

// Compares colour only, ignoring the top byte: a pixel equal to whiteWhen gives 1, any other
// colour gives 0.
std::uint32_t MonoValue(std::uint32_t pix, std::uint32_t whiteWhen) {
  return (pix & 0xFFFFFF) == (whiteWhen & 0xFFFFFF) ? 1u : 0u;
}

// Reads n pixels from column x into out as 0x00RRGGBB. Entries that fall outside the image are not
// written, so the caller must fill out beforehand if it uses them. With x = -2, n = 5 and width
// 10, columns 0 to 2 go to out[2] to out[4].
void FetchRow(const Pixels& px, int y, int x, int n, std::uint32_t* out, std::uint32_t mono0, std::uint32_t mono1) {
  if (y < 0 || y >= px.height) return;
  int start = x < 0 ? -x : 0;
  int end = x + n > px.width ? px.width - x : n;
  if (start >= end) return;
  const uchar* row = px.Row(y);
  switch (px.fmt) {
    case Fmt::Rgb32: {
      const auto* r = reinterpret_cast<const std::uint32_t*>(row);
      for (int i = start; i < end; ++i) out[i] = r[x + i] & 0xFFFFFF;
      break;
    }
    case Fmt::Bgr24:
      for (int i = start; i < end; ++i) {
        const uchar* p = row + 3 * (x + i);
        out[i] = p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16);
      }
      break;
    case Fmt::Rgb24:
      for (int i = start; i < end; ++i) {
        const uchar* p = row + 3 * (x + i);
        out[i] = p[2] | (p[1] << 8) | (std::uint32_t(p[0]) << 16);
      }
      break;
    case Fmt::Mono:
      for (int i = start; i < end; ++i) {
        int xx = x + i;
        // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by 5. The
        // caller supplies the colours for 0 and 1; the image's colour table is not used.
        out[i] = ((row[xx >> 3] >> (7 - (xx & 7))) & 1) ? mono1 : mono0;
      }
      break;
    case Fmt::Indexed8: {
      const QList<QRgb> table = px.image->colorTable();
      for (int i = start; i < end; ++i) {
        int idx = row[x + i];
        // An index beyond the colour table reads as black.
        out[i] = idx < table.size() ? (table[idx] & 0xFFFFFF) : 0;
      }
      break;
    }
    case Fmt::Other:
      for (int i = start; i < end; ++i) {
        int yy = px.stride < 0 ? px.height - 1 - y : y;
        out[i] = px.image->pixel(x + i, yy) & 0xFFFFFF;
      }
      break;
    case Fmt::None:
      break;
  }
}

namespace {

// Combines pattern, source and destination bit by bit. The code is a truth table: its bit number
// is 4 for P plus 2 for S plus 1 for D. The switch holds shortcuts that give the same result as
// the loop below.
inline std::uint32_t Rop3(BYTE code, std::uint32_t P, std::uint32_t S, std::uint32_t D) {
  switch (code) {
    case 0xCC: return S;
    case 0x66: return S ^ D;
    case 0x88: return S & D;
    case 0xEE: return S | D;
    case 0x33: return ~S;
    case 0x55: return ~D;
    case 0xF0: return P;
    case 0x5A: return P ^ D;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    case 0x44: return S & ~D;
    case 0x11: return ~(S | D);
    case 0xC0: return P & S;
    case 0xBB: return ~S | D;
    case 0xFB: return P | ~S | D;
    // The source acts as a mask: D stays where S is 1, and P shows where S is 0. The next case
    // picks P where S is 1 and keeps D elsewhere.
    case 0xB8: return ((P ^ D) & S) ^ P;
    case 0xE2: return ((D ^ P) & S) ^ D;
    default: break;
  }
  // Each set bit of the code adds one combination of the inputs. For 0x80 only bit 7 is set, which
  // leaves P & S & D.
  std::uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  return r;
}

inline std::uint32_t Rop2(int mode, std::uint32_t P, std::uint32_t D) {
  switch (mode) {
    case R2_COPYPEN: return P;
    case R2_XORPEN: return P ^ D;
    case R2_NOT: return ~D;
    case R2_NOP: return D;
    default: break;
  }
  // Modes count from 1, so mode - 1 is a four-entry truth table with P worth 2 and D worth 1.
  // R2_MASKPEN is 9, giving code 8: only bit 3 is set, hence P & D.
  int code = mode - 1;
  std::uint32_t r = 0;
  for (int i = 0; i < 4; ++i)
    if ((code >> i) & 1) r |= ((i & 2) ? P : ~P) & ((i & 1) ? D : ~D);
  return r;
}

// Clips the run to the image, then replaces each pixel with op(i, old value). The op is passed by
// value, so the offset set by skip lasts for this row only.
template <class Op>
void ModifyRow(const Pixels& px, int y, int x, int n, Op op) {
  if (y < 0 || y >= px.height || n <= 0) return;
  // The op must learn how many pixels were cut off on the left, or pattern and source would slide.
  // With x = -3 and n = 10 it skips 3, and the first visible pixel uses entry 3.
  if (x < 0) { op.skip(-x); n += x; x = 0; }
  if (x + n > px.width) n = px.width - x;
  if (n <= 0) return;
  uchar* row = px.Row(y);
  switch (px.fmt) {
    case Fmt::Rgb32: {
      auto* r = reinterpret_cast<std::uint32_t*>(row) + x;
      // The op sees and returns colour bits only; the top byte is put back as 0xFF whatever the
      // operation made of it.
      for (int i = 0; i < n; ++i) r[i] = (op(i, r[i] & 0xFFFFFF) & 0xFFFFFF) | 0xFF000000u;
      break;
    }
    case Fmt::Bgr24: {
      uchar* p = row + 3 * x;
      for (int i = 0; i < n; ++i, p += 3) {
        std::uint32_t v = op(i, p[0] | (p[1] << 8) | (std::uint32_t(p[2]) << 16));
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[2] = (v >> 16) & 0xFF;
      }
      break;
    }
    case Fmt::Rgb24: {
      uchar* p = row + 3 * x;
      for (int i = 0; i < n; ++i, p += 3) {
        std::uint32_t v = op(i, p[2] | (p[1] << 8) | (std::uint32_t(p[0]) << 16));
        p[2] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
        p[0] = (v >> 16) & 0xFF;
      }
      break;
    }
    case Fmt::Mono:
      // Monochrome values run as 0 or all ones; the result's low bit is stored.
      for (int i = 0; i < n; ++i) {
        int xx = x + i;
        uchar& b = row[xx >> 3];
        uchar bit = static_cast<uchar>(0x80 >> (xx & 7));
        std::uint32_t d = (b & bit) ? 0xFFFFFFFFu : 0u;
        std::uint32_t v = op(i, d);
        if (v & 1) b |= bit; else b &= static_cast<uchar>(~bit);
      }
      break;
    default:
      break;  // not drawable by the engine
  }
}

// Feeds Rop3 for one row. A null pattern or source counts as 0, and off shifts both arrays after
// clipping on the left.
struct RopOp {
  BYTE code;
  const std::uint32_t* P;
  const std::uint32_t* S;
  bool mono;
  std::uint32_t monoBk;
  int off = 0;
  void skip(int k) { off += k; }
  std::uint32_t operator()(int i, std::uint32_t d) const {
    std::uint32_t p = P ? P[i + off] : 0;
    std::uint32_t s = S ? S[i + off] : 0;
    if (mono) {
      // On a monochrome target the pattern goes by brightness: 0x808080 sums to 384 and becomes
      // all ones, 0x7F7F7F sums to 381 and becomes 0.
      p = P ? ((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384) ? ~0u : 0u) : 0;
      // The source goes by colour instead: only pixels equal to the background colour become ones.
      s = S ? (MonoValue(s, monoBk) ? ~0u : 0u) : 0;
    }
    return Rop3(code, p, s, d);
  }
};

// The two-operand counterpart of RopOp: takes the pattern entry if there is a pattern, else the
// solid pen colour.
struct Rop2Op {
  int mode;
  std::uint32_t pen;
  const std::uint32_t* P;
  bool mono;
  int off = 0;
  void skip(int k) { off += k; }
  std::uint32_t operator()(int i, std::uint32_t d) const {
    std::uint32_t p = P ? P[i + off] : pen;
    if (mono) p = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384) ? ~0u : 0u;
    return Rop2(mode, p, d);
  }
};

}  // namespace

// Fills n pixels of three bytes each. n must not be negative, since it is turned into an unsigned
// size. Equal bytes, as in any grey, need only a memset.
void FillRow24(uchar* p, int n, uchar b0, uchar b1, uchar b2) {
  std::size_t bytes = 3 * static_cast<std::size_t>(n);
  if (b0 == b1 && b1 == b2) {
    std::memset(p, b0, bytes);
    return;
  }
  // Sixteen pixels at a time: 48 bytes, a whole number of both.
  uchar run[48];
  for (int i = 0; i < 16; ++i) {
    run[3 * i] = b0;
    run[3 * i + 1] = b1;
    run[3 * i + 2] = b2;
  }
  for (; bytes >= sizeof run; bytes -= sizeof run, p += sizeof run) std::memcpy(p, run, sizeof run);
  // The rest is shorter than one run and starts on a pixel boundary, so the head of the run fits.
  // For 20 pixels, 60 bytes, one run is copied and then 12 bytes.
  std::memcpy(p, run, bytes);
}

// The pattern matters if the table's half for P = 1 differs from the half for P = 0. 0xF0 compares
// F with 0 and gives true; 0xCC compares C with C and gives false.
bool RopUsesPattern(BYTE rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
// The same test for the source: entries with S = 1 are shifted onto those with S = 0. For 0xCC
// this compares 0x33 with 0, so the source is used.
bool RopUsesSource(BYTE rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }

// Entry i of pattern and source belongs to column x + i, even when the run is clipped. The direct
// cases read their array without a null test, so the caller must supply whichever the operation
// uses.
void ApplyRop3(const Pixels& px, int y, int x, int n, BYTE rop, const std::uint32_t* pattern,
               const std::uint32_t* source, std::uint32_t monoSourceBk) {
  bool mono = px.fmt == Fmt::Mono;
  if (px.fmt == Fmt::Rgb32 && y >= 0 && y < px.height) {
    // The common cases, straight on the 32-bit rows.
    int s = x < 0 ? -x : 0;
    int e = x + n > px.width ? px.width - x : n;
    auto* r = reinterpret_cast<std::uint32_t*>(px.Row(y)) + x;
    switch (rop) {
      case 0x55:
        // Flips the three colour bytes and leaves the top byte alone.
        for (int i = s; i < e; ++i) r[i] ^= 0x00FFFFFFu;
        return;
      case 0x66:
        for (int i = s; i < e; ++i) r[i] ^= source[i] & 0x00FFFFFFu;
        return;
      case 0xCC:
        for (int i = s; i < e; ++i) r[i] = source[i] | 0xFF000000u;
        return;
      case 0xF0:
        for (int i = s; i < e; ++i) r[i] = pattern[i] | 0xFF000000u;
        return;
      default:
        break;
    }
  }
  if (px.fmt == Fmt::Bgr24 && y >= 0 && y < px.height) {
    int s = x < 0 ? -x : 0;
    int e = x + n > px.width ? px.width - x : n;
    uchar* r = px.Row(y) + 3 * x;
    switch (rop) {
      case 0x55:
        for (int i = 3 * s; i < 3 * e; ++i) r[i] = static_cast<uchar>(~r[i]);
        return;
      case 0xCC:
        for (int i = s; i < e; ++i) {
          std::uint32_t v = source[i];
          r[3 * i] = v & 0xFF;
          r[3 * i + 1] = (v >> 8) & 0xFF;
          r[3 * i + 2] = (v >> 16) & 0xFF;
        }
        return;
      case 0x66:
        for (int i = s; i < e; ++i) {
          std::uint32_t v = source[i];
          r[3 * i] ^= v & 0xFF;
          r[3 * i + 1] ^= (v >> 8) & 0xFF;
          r[3 * i + 2] ^= (v >> 16) & 0xFF;
        }
        return;
      default:
        break;
    }
  }
  // Takes all that the direct cases did not return from, including monochrome and Rgb24 rows.
  ModifyRow(px, y, x, n, RopOp{rop, pattern, source, mono, monoSourceBk});
}

// Solid copies on 32-bit and 24-bit rows are filled directly; other modes, patterns and monochrome
// go pixel by pixel through Rop2Op.
void ApplyRop2(const Pixels& px, int y, int x, int n, int mode, std::uint32_t pen, const std::uint32_t* pattern) {
  if (mode == R2_COPYPEN && !pattern && px.fmt == Fmt::Rgb32 && y >= 0 && y < px.height) {
    int s = x < 0 ? -x : 0;
    int e = x + n > px.width ? px.width - x : n;
    auto* r = reinterpret_cast<std::uint32_t*>(px.Row(y)) + x;
    // The max keeps the range empty when the run lies wholly outside: x = -5 with n = 3 gives s =
    // 5 and e = 3, and nothing is filled.
    std::fill(r + s, r + std::max(s, e), (pen & 0xFFFFFF) | 0xFF000000u);
    return;
  }
  if (mode == R2_COPYPEN && !pattern && (px.fmt == Fmt::Bgr24 || px.fmt == Fmt::Rgb24) && y >= 0 && y < px.height) {
    int s = x < 0 ? -x : 0;
    int e = x + n > px.width ? px.width - x : n;
    // FillRow24 needs a count that is not negative, so an empty run must stop here.
    if (s >= e) return;
    const uchar lo = pen & 0xFF, mid = (pen >> 8) & 0xFF, hi = (pen >> 16) & 0xFF;
    // The pen is 0xRRGGBB. Bgr24 stores its low byte first, Rgb24 its high byte, hence the
    // reversed arguments.
    if (px.fmt == Fmt::Bgr24)
      FillRow24(px.Row(y) + 3 * (x + s), e - s, lo, mid, hi);
    else
      FillRow24(px.Row(y) + 3 * (x + s), e - s, hi, mid, lo);
    return;
  }
  ModifyRow(px, y, x, n, Rop2Op{mode, pen, pattern, px.fmt == Fmt::Mono});
}

// ---- Surfaces ----

Surface::Surface(QImage* img, bool up, DeviceKind k) : image(img), device(img), bottomUp(up), kind(k) {
  pixels = PixelsOf(img, up);
  width = img ? img->width() : 0;
  height = img ? img->height() : 0;
}

Surface::Surface(QPaintDevice* dev, DeviceKind k) : device(dev), kind(k) {
  width = dev ? dev->width() : 0;
  height = dev ? dev->height() : 0;
}

Surface::~Surface() { EndPainter(); }

// Starts the painter on first use and shares it among the DCs on this surface. When stateLost
// comes back true, the caller must set up its pen, clip and mapping again.
QPainter* Surface::Painter(const GdiDCState* user, bool* stateLost) {
  *stateLost = false;
  if (!device || readOnly) return nullptr;
  // QPainter cannot paint on Indexed8 images, and Mono is refused here too, so callers must be
  // ready for null.
  if (image && (pixels.fmt == Fmt::Indexed8 || pixels.fmt == Fmt::Mono)) return nullptr;
  if (!m_painter) m_painter = std::make_unique<QPainter>();
  if (!m_painter->isActive()) {
    if (!m_painter->begin(device)) return nullptr;
    *stateLost = true;
    // A newly begun painter has Qt's default settings, so no DC may count as its user yet.
    painterUser = nullptr;
  }
  // Another DC drew last, and its settings are still on the painter.
  if (painterUser != user) {
    *stateLost = true;
    painterUser = user;
  }
  return m_painter.get();
}

// Only ends the painting; the QPainter object is kept for the next begin. Clearing the user makes
// the next Painter call report the state as lost.
void Surface::EndPainter() {
  if (m_painter && m_painter->isActive()) m_painter->end();
  painterUser = nullptr;
}

namespace {
std::mutex& SurfaceLock() {
  static std::mutex m;
  return m;
}
// Maps the address of an image or device to its surface. The weak pointers do not keep a surface
// alive, so it goes when its last holder lets go. Access it only under SurfaceLock.
std::unordered_map<const void*, std::weak_ptr<Surface>>& SurfaceMap() {
  static std::unordered_map<const void*, std::weak_ptr<Surface>> m;
  return m;
}
}  // namespace

// Gives DCs on the same image one common surface, and so one painter. The image must not be null.
// A surface that is found keeps the kind it was made with.
std::shared_ptr<Surface> Surface::ForImage(QImage* image, DeviceKind kind) {
  std::lock_guard<std::mutex> lock(SurfaceLock());
  auto& m = SurfaceMap();
  auto it = m.find(image);
  if (it != m.end()) {
    if (auto s = it->second.lock()) {
      // The same address may now hold a resized image or another buffer, so size and pixel pointer
      // must still match. If not, a new surface takes over the entry.
      if (s->image == image && s->width == image->width() && s->height == image->height() &&
          s->pixels.base == PixelsOf(image, false).base)
        return s;
    }
  }
  auto s = std::make_shared<Surface>(image, false, kind);
  s->transient = true;
  m[image] = s;
  return s;
}

// A paint device accepts only one active painter at a time, so DCs on the same device must share
// its surface.
std::shared_ptr<Surface> Surface::ForDevice(QPaintDevice* device, DeviceKind kind) {
  std::lock_guard<std::mutex> lock(SurfaceLock());
  auto& m = SurfaceMap();
  auto it = m.find(device);
  if (it != m.end()) {
    if (auto s = it->second.lock()) return s;
  }
  auto s = std::make_shared<Surface>(device, kind);
  m[device] = s;
  return s;
}

// Screen resolution, with 96 as the fallback; a cached 0 means not asked yet. The screen is
// queried only on the application's thread, and only that answer is stored, so an early call from
// a worker does not fix 96 for good.
int ScreenDpi() {
  static std::atomic<int> cached{0};
  int v = cached.load();
  if (v) return v;
  v = 96;
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QThread::currentThread() == app->thread()) {
      if (QScreen* s = QGuiApplication::primaryScreen()) v = qRound(s->logicalDotsPerInchY());
      if (v <= 0) v = 96;
      cached.store(v);
    }
  }
  return v;
}

// Queried afresh on each call, so it follows a change of screen mode. Without a GUI application or
// primary screen, or on another thread, it returns a fixed size.
QSize ScreenSize() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QThread::currentThread() == app->thread())
      if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
  }
  return QSize(1920, 1080);
}

}  // namespace gdi
