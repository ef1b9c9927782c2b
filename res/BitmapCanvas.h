// What the program's drawn bitmaps share: a canvas of red-green-blue
// pixels with magenta as the key colour, its shapes (anti-aliased by
// sampling), the disc every picture of a CD uses, the 24-bit BMP file
// written from it, and the cache that makes each bitmap once.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Core.h"

namespace resdraw {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kMagenta{255, 0, 255};
inline bool IsMagenta(const Rgb& c) { return c.r == 255 && c.g == 0 && c.b == 255; }

// A 24-bit bottom-up BMP file of w x h pixels, pixel(x, y) giving each.
template <class Pixel>
std::vector<BYTE> BmpFile(int w, int h, Pixel pixel) {
  const int stride = (w * 3 + 3) & ~3;
  const auto imageSize = static_cast<std::uint32_t>(stride * h);
  std::vector<BYTE> out(54 + imageSize, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, static_cast<std::uint32_t>(out.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(h));
  out[26] = 1;
  out[28] = 24;
  put32(34, imageSize);
  put32(38, 3780);
  put32(42, 3780);
  for (int y = 0; y < h; ++y) {
    BYTE* row = &out[54 + static_cast<std::size_t>(h - 1 - y) * stride];
    for (int x = 0; x < w; ++x) {
      const Rgb p = pixel(x, y);
      row[x * 3 + 0] = static_cast<BYTE>(std::clamp(p.b, 0, 255));
      row[x * 3 + 1] = static_cast<BYTE>(std::clamp(p.g, 0, 255));
      row[x * 3 + 2] = static_cast<BYTE>(std::clamp(p.r, 0, 255));
    }
  }
  return out;
}

class Canvas {
 public:
  Canvas(int w, int h, Rgb fill = kMagenta) : m_w(w), m_h(h), m_px(static_cast<std::size_t>(w) * h, fill) {}
  int W() const { return m_w; }
  int H() const { return m_h; }
  Rgb Get(int x, int y) const { return m_px[static_cast<std::size_t>(y) * m_w + x]; }
  void Set(int x, int y, Rgb c) {
    if (x >= m_ox && y >= m_oy && x < m_ox + m_cw && y < m_oy + m_ch && x < m_w && y < m_h && x >= 0 && y >= 0)
      m_px[static_cast<std::size_t>(y) * m_w + x] = c;
  }
  // Blends over what is there; over magenta the colour is taken whole once
  // it covers half the pixel (the key colour must stay exact).
  void Blend(int x, int y, Rgb c, double a) {
    if (a <= 0 || x < std::max(0, m_ox) || y < std::max(0, m_oy) || x >= std::min(m_w, m_ox + m_cw) ||
        y >= std::min(m_h, m_oy + m_ch))
      return;
    Rgb& p = m_px[static_cast<std::size_t>(y) * m_w + x];
    a = std::min(1.0, a);
    if (IsMagenta(p)) {
      if (a >= 0.5) p = c;
      return;
    }
    p.r = static_cast<int>(std::lround(p.r + (c.r - p.r) * a));
    p.g = static_cast<int>(std::lround(p.g + (c.g - p.g) * a));
    p.b = static_cast<int>(std::lround(p.b + (c.b - p.b) * a));
  }
  // Drawing is clipped to one cell of a strip.
  void Cell(int ox, int oy, int cw, int ch) {
    m_ox = ox;
    m_oy = oy;
    m_cw = cw;
    m_ch = ch;
  }
  void NoCell() { Cell(0, 0, m_w, m_h); }

  void FillRect(double x0, double y0, double x1, double y1, Rgb c) {
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
      for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
        const double cx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
        const double cy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        Blend(x, y, c, cx * cy);
      }
  }
  void Frame(double x0, double y0, double x1, double y1, double t, Rgb c) {
    FillRect(x0, y0, x1, y0 + t, c);
    FillRect(x0, y1 - t, x1, y1, c);
    FillRect(x0, y0 + t, x0 + t, y1 - t, c);
    FillRect(x1 - t, y0 + t, x1, y1 - t, c);
  }
  // A vertical gradient from top to bottom colour.
  void Gradient(double x0, double y0, double x1, double y1, Rgb top, Rgb bottom) {
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
      const double t = (y - y0) / std::max(1.0, y1 - y0 - 1);
      const Rgb c{static_cast<int>(top.r + (bottom.r - top.r) * t), static_cast<int>(top.g + (bottom.g - top.g) * t),
                  static_cast<int>(top.b + (bottom.b - top.b) * t)};
      FillRect(x0, y, x1, y + 1, c);
    }
  }
  // Ring between radii r0 and r1 (r0 = 0: a disc), 4 x 4 samples a pixel.
  void Ring(double cx, double cy, double r0, double r1, Rgb c) {
    Sampled(static_cast<int>(cx - r1 - 1), static_cast<int>(cy - r1 - 1), static_cast<int>(cx + r1 + 1),
            static_cast<int>(cy + r1 + 1), c, [&](double px, double py) {
              const double dx = px - cx, dy = py - cy;
              const double d = std::sqrt(dx * dx + dy * dy);
              return d <= r1 && d >= r0;
            });
  }
  // A hole: every pixel whose centre lies within r becomes the key colour
  // exactly (no blended fringe of it).
  void Punch(double cx, double cy, double r) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (dx * dx + dy * dy <= r * r) Set(x, y, kMagenta);
      }
  }
  // A thick line with round ends.
  void Line(double x0, double y0, double x1, double y1, double w, Rgb c) {
    const double minx = std::min(x0, x1) - w, maxx = std::max(x0, x1) + w;
    const double miny = std::min(y0, y1) - w, maxy = std::max(y0, y1) + w;
    const double lx = x1 - x0, ly = y1 - y0, len2 = std::max(1e-9, lx * lx + ly * ly);
    Sampled(static_cast<int>(minx), static_cast<int>(miny), static_cast<int>(maxx), static_cast<int>(maxy), c,
            [&](double px, double py) {
              double t = ((px - x0) * lx + (py - y0) * ly) / len2;
              t = std::clamp(t, 0.0, 1.0);
              const double dx = px - (x0 + t * lx), dy = py - (y0 + t * ly);
              return dx * dx + dy * dy <= w * w / 4;
            });
  }
  // A filled polygon (even-odd), 4 x 4 samples a pixel.
  void Polygon(const std::vector<std::pair<double, double>>& pts, Rgb c) {
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (auto& p : pts) {
      minx = std::min(minx, p.first);
      maxx = std::max(maxx, p.first);
      miny = std::min(miny, p.second);
      maxy = std::max(maxy, p.second);
    }
    Sampled(static_cast<int>(minx), static_cast<int>(miny), static_cast<int>(maxx), static_cast<int>(maxy), c,
            [&](double px, double py) {
              bool inside = false;
              for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const auto& a = pts[i];
                const auto& b = pts[j];
                if ((a.second > py) != (b.second > py) &&
                    px < (b.first - a.first) * (py - a.second) / (b.second - a.second) + a.first)
                  inside = !inside;
              }
              return inside;
            });
  }
  // Every pixel through f, magenta kept.
  template <class F>
  void Map(F f) {
    for (Rgb& p : m_px)
      if (!IsMagenta(p)) p = f(p);
  }

  std::vector<BYTE> ToBmp() const {
    return BmpFile(m_w, m_h, [this](int x, int y) { return m_px[static_cast<std::size_t>(y) * m_w + x]; });
  }

 private:
  // Blends c into each pixel from (x0, y0) to (x1, y1), both ends in, by the
  // share of its 4 x 4 samples (px, py) that inside holds.
  template <class Inside>
  void Sampled(int x0, int y0, int x1, int y1, Rgb c, Inside inside) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        int in = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++in;
        Blend(x, y, c, in / 16.0);
      }
  }

  int m_w, m_h;
  std::vector<Rgb> m_px;
  int m_ox = 0, m_oy = 0, m_cw = 1 << 20, m_ch = 1 << 20;
};

// A CD seen from the front: silver with a sheen, its hub rings and the hole
// in the key colour.
inline void Disc(Canvas& c, double cx, double cy, double r) {
  c.Ring(cx, cy, 0, r, Rgb{150, 156, 166});
  c.Ring(cx, cy, 0, r - 1.2, Rgb{200, 205, 212});
  c.Ring(cx, cy, r * 0.45, r * 0.8, Rgb{226, 232, 240});
  c.Ring(cx, cy, r * 0.30, r * 0.36, Rgb{170, 176, 186});
  c.Ring(cx, cy, r * 0.15, r * 0.22, Rgb{140, 146, 156});
  c.Punch(cx, cy, r * 0.17);
}

// Bitmaps made once, on first request, by make(id, bytes) (false: not one
// of this maker's). make runs outside the lock, so a maker may read other
// bitmaps while it draws.
class BitmapCache {
 public:
  template <class Make>
  bool Load(UINT id, const BYTE** data, std::size_t* size, Make make) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto it = m_cache.find(id);
      if (it != m_cache.end()) {
        *data = it->second.data();
        *size = it->second.size();
        return true;
      }
    }
    std::vector<BYTE> bytes;
    if (!make(id, bytes)) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_cache.emplace(id, std::move(bytes)).first;  // a racing maker's copy wins
    *data = it->second.data();
    *size = it->second.size();
    return true;
  }

 private:
  std::mutex m_mutex;
  std::map<UINT, std::vector<BYTE>> m_cache;
};

}  // namespace resdraw
