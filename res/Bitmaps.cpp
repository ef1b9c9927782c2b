// The program's bitmaps, drawn here: the two background patterns, the icon
// strips, the panel mark and the check-box images. Each is made once, as a
// 24-bit BMP file in memory, when first asked for.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "res/ControlIds.h"
#include "res/DiscIds.h"
#include "res/Resources.h"
#include "res/ShellIds.h"

namespace {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kMagenta{255, 0, 255};

class Canvas {
 public:
  Canvas(int w, int h, Rgb fill) : m_w(w), m_h(h), m_px(static_cast<std::size_t>(w) * h, fill) {}
  int W() const { return m_w; }
  int H() const { return m_h; }
  void Set(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_px[static_cast<std::size_t>(y) * m_w + x] = c;
  }
  Rgb Get(int x, int y) const { return m_px[static_cast<std::size_t>(y) * m_w + x]; }
  // Blends c over the pixel with coverage a (0..1).
  void Blend(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h || a <= 0) return;
    if (a > 1) a = 1;
    Rgb& p = m_px[static_cast<std::size_t>(y) * m_w + x];
    p.r = static_cast<int>(std::lround(p.r + (c.r - p.r) * a));
    p.g = static_cast<int>(std::lround(p.g + (c.g - p.g) * a));
    p.b = static_cast<int>(std::lround(p.b + (c.b - p.b) * a));
  }
  std::vector<BYTE> ToBmp() const {
    const int stride = (m_w * 3 + 3) & ~3;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * m_h);
    std::vector<BYTE> out(54 + imageSize, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<std::uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(m_w));
    put32(22, static_cast<std::uint32_t>(m_h));
    out[26] = 1;
    out[28] = 24;
    put32(34, imageSize);
    put32(38, 3780);
    put32(42, 3780);
    for (int y = 0; y < m_h; ++y) {
      BYTE* row = &out[54 + static_cast<std::size_t>(m_h - 1 - y) * stride];
      for (int x = 0; x < m_w; ++x) {
        const Rgb& p = m_px[static_cast<std::size_t>(y) * m_w + x];
        row[x * 3 + 0] = static_cast<BYTE>(std::clamp(p.b, 0, 255));
        row[x * 3 + 1] = static_cast<BYTE>(std::clamp(p.g, 0, 255));
        row[x * 3 + 2] = static_cast<BYTE>(std::clamp(p.r, 0, 255));
      }
    }
    return out;
  }

 private:
  int m_w, m_h;
  std::vector<Rgb> m_px;
};

// A repeatable pseudo-random value for a lattice point (0..1).
double Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// Value noise that tiles with periods px and py (in lattice cells).
double TileNoise(double x, double y, int px, int py, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int i, int j) { return Hash(((i % px) + px) % px, ((j % py) + py) % py, seed); };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// A brushed, softly mottled grey that tiles seamlessly at 400 x 200.
Canvas Pattern(int base, int seed, Rgb tint) {
  Canvas c(400, 200, Rgb{base, base, base});
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      double n = 0, amp = 1, total = 0;
      for (int o = 0; o < 4; ++o) {
        const int cells = 5 << o;  // 400 / 80 ... fine detail
        n += amp * TileNoise(x * cells / 400.0 * 2, y * cells / 200.0, cells * 2, cells, seed + o);
        total += amp;
        amp *= 0.55;
      }
      n = n / total - 0.5;
      // Fine horizontal grain, periodic over the tile width.
      const double grain = TileNoise(x / 2.0, y * 1.5, 200, 300, seed + 9) - 0.5;
      const double v = base + n * 26 + grain * 7;
      c.Set(x, y, Rgb{static_cast<int>(v + tint.r), static_cast<int>(v + tint.g), static_cast<int>(v + tint.b)});
    }
  return c;
}

// An anti-aliased disc (a CD seen from the front) in a square of side s at (x, y).
void DrawDisc(Canvas& c, int ox, int oy, int s) {
  const double cx = ox + s / 2.0, cy = oy + s / 2.0, R = s / 2.0 - 0.5, hole = s * 0.12, hub = s * 0.24;
  for (int y = oy; y < oy + s; ++y)
    for (int x = ox; x < ox + s; ++x) {
      double cover = 0;
      Rgb col{0, 0, 0};
      double rs = 0, gs = 0, bs = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
          const double d = std::sqrt(px * px + py * py);
          if (d > R || d < hole) continue;
          cover += 1.0 / 16;
          Rgb p;
          if (d < hub) {
            p = Rgb{222, 226, 232};
          } else if (d > R - 0.9) {
            p = Rgb{120, 126, 136};
          } else {
            // Silver with a rainbow sheen along the diagonal.
            const double ang = std::atan2(py, px);
            const double sheen = std::pow(std::fabs(std::cos(ang - 0.8)), 6);
            const double t = (d - hub) / (R - hub);
            p = Rgb{static_cast<int>(190 - 30 * t + 50 * sheen * std::sin(t * 6.0)),
                    static_cast<int>(196 - 28 * t + 45 * sheen * std::sin(t * 6.0 + 2.1)),
                    static_cast<int>(206 - 20 * t + 45 * sheen * std::sin(t * 6.0 + 4.2))};
          }
          rs += p.r / 16.0;
          gs += p.g / 16.0;
          bs += p.b / 16.0;
        }
      if (cover > 0) {
        col = Rgb{static_cast<int>(rs / cover), static_cast<int>(gs / cover), static_cast<int>(bs / cover)};
        if (cover >= 0.5) c.Set(x, y, col);
        else c.Blend(x, y, col, cover * 2);
      }
    }
}

// Small glyphs of the icon strips: a rounded tile with a mark of its own.
void DrawGlyph(Canvas& c, int ox, int oy, int s, int index) {
  static const Rgb kColors[] = {{58, 110, 165}, {84, 140, 70}, {180, 110, 40}, {150, 60, 60},
                                {110, 80, 150}, {60, 130, 140}, {120, 120, 120}};
  const Rgb col = kColors[index % 7];
  const Rgb dark{col.r * 2 / 3, col.g * 2 / 3, col.b * 2 / 3};
  for (int y = 1; y < s - 1; ++y)
    for (int x = 1; x < s - 1; ++x) {
      const bool corner = (x == 1 || x == s - 2) && (y == 1 || y == s - 2);
      if (corner) continue;
      const bool edge = x == 1 || y == 1 || x == s - 2 || y == s - 2;
      const double shade = 1.15 - 0.3 * y / s;
      c.Set(ox + x, oy + y,
            edge ? dark
                 : Rgb{std::min(255, static_cast<int>(col.r * shade)), std::min(255, static_cast<int>(col.g * shade)),
                       std::min(255, static_cast<int>(col.b * shade))});
    }
  // The mark: one of several white shapes.
  const int m = s / 2;
  const Rgb w{250, 250, 250};
  switch ((index / 7) % 4) {
    case 0:
      for (int i = 4; i < s - 4; ++i) c.Set(ox + i, oy + m, w), c.Set(ox + m, oy + i, w);
      break;
    case 1:
      for (int i = 4; i < s - 4; ++i) c.Set(ox + i, oy + i, w), c.Set(ox + s - 1 - i, oy + i, w);
      break;
    case 2:
      for (int y = 4; y < s - 4; ++y)
        for (int x = 4; x < s - 4; ++x)
          if (x == 4 || y == 4 || x == s - 5 || y == s - 5) c.Set(ox + x, oy + y, w);
      break;
    default:
      for (int y = m - 2; y <= m + 1; ++y)
        for (int x = m - 2; x <= m + 1; ++x) c.Set(ox + x, oy + y, w);
      break;
  }
}

Canvas IconStrip(int count, int size, int discIndex) {
  Canvas c(count * size, size, kMagenta);
  for (int i = 0; i < count; ++i) {
    if (i == discIndex) DrawDisc(c, i * size, 0, size);
    else DrawGlyph(c, i * size, 0, size, i);
  }
  return c;
}

// The grip mark of panel edges: a column of raised dots.
Canvas BarMark() {
  Canvas c(11, 93, kMagenta);
  for (int y = 4; y < 90; y += 4) {
    c.Set(4, y, Rgb{255, 255, 255});
    c.Set(5, y + 1, Rgb{96, 96, 96});
    c.Set(5, y, Rgb{200, 200, 200});
    c.Set(4, y + 1, Rgb{150, 150, 150});
  }
  return c;
}

Canvas CheckBox(int kind) {
  Canvas c(13, 13, kMagenta);
  const Rgb frame = kind == 2 ? Rgb{160, 160, 160} : Rgb{90, 90, 90};
  const Rgb inside = kind == 2 ? Rgb{225, 225, 225} : Rgb{250, 250, 250};
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) c.Set(x, y, (x == 0 || y == 0 || x == 12 || y == 12) ? frame : inside);
  if (kind == 1) {
    const Rgb tick{30, 30, 30};
    for (int i = 0; i < 3; ++i) {
      c.Set(3 + i, 6 + i, tick);
      c.Set(3 + i, 7 + i, tick);
    }
    for (int i = 0; i < 5; ++i) {
      c.Set(6 + i, 7 - i, tick);
      c.Set(6 + i, 8 - i, tick);
    }
  }
  return c;
}

Canvas AppIcon() {
  Canvas c(32, 32, kMagenta);
  DrawDisc(c, 0, 0, 32);
  return c;
}

std::mutex g_mutex;
std::map<UINT, std::vector<BYTE>>& Cache() {
  static std::map<UINT, std::vector<BYTE>> cache;
  return cache;
}

bool Make(UINT id, std::vector<BYTE>& out) {
  switch (id) {
    case IDB_PATTERN1: out = Pattern(186, 11, Rgb{-2, 0, 3}).ToBmp(); return true;
    case IDB_PATTERN2: out = Pattern(150, 23, Rgb{-3, -1, 3}).ToBmp(); return true;
    case IDB_DIALOG_ICONS: out = IconStrip(26, 16, 18).ToBmp(); return true;
    case IDB_TOOL_ICONS: out = IconStrip(41, 19, -1).ToBmp(); return true;
    case IDB_BAR_MARK: out = BarMark().ToBmp(); return true;
    case IDB_CHECK_EMPTY: out = CheckBox(0).ToBmp(); return true;
    case IDB_CHECK_TICKED: out = CheckBox(1).ToBmp(); return true;
    case IDB_CHECK_DISABLED: out = CheckBox(2).ToBmp(); return true;
    case IDR_MAINFRAME: out = AppIcon().ToBmp(); return true;
    default: return false;
  }
}

}  // namespace

bool LoadProgramBitmap(UINT id, const BYTE** data, std::size_t* size) {
  if (LoadShellBitmap(id, data, size)) return true;  // the frame's, bars' and splash's
  if (LoadControlBitmap(id, data, size)) return true;  // the colour bar's and Custom Color dialog's
  if (LoadDiscBitmap(id, data, size)) return true;   // the Read CD track list's
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Cache().find(id);
  if (it == Cache().end()) {
    std::vector<BYTE> bytes;
    if (!Make(id, bytes)) return false;
    it = Cache().emplace(id, std::move(bytes)).first;
  }
  *data = it->second.data();
  *size = it->second.size();
  return true;
}
