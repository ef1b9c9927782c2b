/*
 * Builds the button's two faces as 8-bit palette images. BuildShade writes a grey ramp into the
 * palette, tints it, fills the pixels with indices into that ramp plus noise, and finally copies
 * the result to the hover face, whose palette it blends toward white. Both faces thus hold the
 * same pixels and differ in palette alone. SetShade takes the size from the window, so it has to
 * run after the window has its final size.
 */
#include "controls/ShadeButton.h"

#include <algorithm>
#include <cstdlib>
#include <random>

CShadeButton::~CShadeButton() {
  m_dNormal.Destroy();
  m_dOver.Destroy();
}

void CShadeButton::SetShade(UINT effect, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color) {
  CRect r;
  GetWindowRect(&r);
  BuildShade(r.Width(), r.Height(), effect, granularity, highlight, coloring, color);
}

void CShadeButton::BuildShade(int W, int H, UINT effect, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color) {
  m_dNormal.Destroy();
  m_dOver.Destroy();
  if (!m_dNormal.Create(W, H, 8)) return;  // nothing to shade for an empty size

  const int g = granularity;
  // Scales the random numbers so that noise() is centred on zero: with g = 8, N is 2047, rnd() / N
  // runs from 0 to 16 and the noise from -8 to 8. The max keeps a granularity of 0 from dividing
  // by zero.
  const int N = 32767 / std::max(1, 2 * g);
  // Seeded once per thread and carried on from call to call, so buttons built one after another
  // get different grain.
  thread_local std::minstd_rand engine(12345);
  std::uniform_int_distribution<int> dist(0, 32767);
  auto rnd = [&] { return dist(engine); };
  auto noise = [&] { return rnd() / N - g; };

  // Index 0 is grey 128, index 128 is 185 and index 255 is white. The second loop writes entry 128
  // again with the same 185.
  for (int i = 0; i <= 128; ++i) {
    const int v = (128 * (128 - i) + 185 * i) / 128;
    m_dNormal.SetPaletteEntry(i, static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v));
  }
  for (int k = 1; k <= 128; ++k) {
    const int v = (185 * (128 - k) + 255 * k) / 128;
    m_dNormal.SetPaletteEntry(127 + k, static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v));
  }
  m_dNormal.BlendPalette(color, std::min<int>(coloring, 100));

  // Flat in the middle and steep at the ends: cube(64) is 16, cube(127) is 125.
  auto cube = [](int t) { return ((t * t * t) / 128) / 128; };
  // Stored row r (0 = bottom), column j.
  BYTE* bits = m_dNormal.GetBits();
  const int stride = m_dNormal.m_nStride;
  auto at = [&](int r, int j) -> BYTE& { return bits[static_cast<std::size_t>(r) * stride + j]; };
  // Only the low byte is kept, so a value past either end of the ramp wraps round. The g left free
  // at both ends of the gradients is room for the noise.
  auto set = [&](int r, int j, int v) { at(r, j) = static_cast<BYTE>(v & 0xFF); };
  auto add = [&](int r, int j, int d) { at(r, j) = static_cast<BYTE>((at(r, j) + d) & 0xFF); };

  switch (effect) {
    case 1: {
      const int a = (255 - 2 * g) / 2;
      // Row 0 is the bottom, so this lightens toward the top left: with g = 8, a is 119 and the
      // index goes from about 8 to about 246 before noise.
      for (int r = 0; r < H; ++r)
        for (int j = 0; j < W; ++j) set(r, j, g + (a * r) / H + (a * (W - j)) / W + noise());
      break;
    }
    case 2:
      for (int r = 0; r < H; ++r)
        for (int j = 0; j < W; ++j) set(r, j, g + ((255 - 2 * g) * r) / H + noise());
      break;
    case 3:
      for (int r = 0; r < H; ++r)
        for (int j = 0; j < W; ++j) set(r, j, g + ((255 - 2 * g) * (W - j)) / W + noise());
      break;
    case 4:
      for (int r = 0; r < H; ++r) {
        const int t = 255 * r / H - 127;
        for (int j = 0; j < W; ++j) set(r, j, (cube(t) * (128 - g)) / 128 + 128 + noise());
      }
      break;
    case 5:
      for (int j = 0; j < W; ++j) {
        const int t = 255 * (W - j) / W - 127;
        for (int r = 0; r < H; ++r) set(r, j, (cube(t) * (128 - g)) / 128 + 128 + noise());
      }
      break;
    case 6:
      for (int r = 0; r < H; ++r) {
        const int t = 255 * r / H - 127;
        for (int j = 0; j < W; ++j) {
          const int u = 255 * (W - j) / W - 127;
          const int s = cube(t) + cube(u);
          int v = (s * (128 - g)) / 128 + 128;
          v = std::max(g, std::min(255 - g, v));
          set(r, j, v + noise());
        }
      }
      break;
    case 7: {
      for (int r = 0; r < H; ++r) {
        const int t = 255 * r / H - 127;
        for (int j = 0; j < W; ++j) set(r, j, ((cube(t) * (64 - g) * 2) / 128) + 128 + noise());
      }
      // The hard edges need room: no division by a zero width or height.
      const int d = std::min(16, W / 6);
      // The square of half the height, which makes the edges bow: e is W / 2 - d at mid-height and
      // W / 2 at the bottom row. With W = 96 the side bands are about 16 pixels wide in the middle
      // and taper off toward the corners.
      const int A = H * H / 4;
      if (d > 0 && A > 0) {
        for (int r = 0; r < H; ++r) {
          const int y = r - H / 2;
          const int e = W / 2 - d + (d * y * y) / A;
          for (int j = 0; j < W; ++j) {
            const int x = j - W / 2;
            if (x > e) set(r, j, g + ((W - j) * 128) / d);
            else if (x + e < 0) set(r, j, (255 - g) - (j * 128) / d);
          }
        }
      }
      for (int r = 0; r < H; ++r)
        for (int j = 0; j < W; ++j) add(r, j, noise());
      break;
    }
    case 8: {
      m_dNormal.Clear(0);
      const int qx = std::max(1, 32767 / W), qy = std::max(1, 32767 / H), ql = std::max(1, 32767 / std::min(W, H));
      for (int k = 0; k < 200; ++k) {
        const int x = rnd() / qx, y = rnd() / qy, len = rnd() / ql, c = rnd() / 819;
        for (int i = 0; i < len / 2; ++i) {
          // Pixels outside the image are skipped.
          if (x - i > 0 && y + i < H) m_dNormal.SetPixelIndex(x - i, y + i, static_cast<BYTE>(c));
          if (x + i < W && y - i > 0) m_dNormal.SetPixelIndex(W - x + i, y - i, static_cast<BYTE>(c));
        }
      }
      // The strokes use indices up to 32767 / 819 = 40 and the grain adds up to 2 * g, so both
      // come off the range first. With g = 8, a is 99 and the sum stays within 40 + 198 + 16 =
      // 254.
      const int a = (255 - 2 * g - 40) / 2;
      for (int r = 0; r < H; ++r)
        for (int j = 0; j < W; ++j) add(r, j, (a * r) / H + (a * (W - j)) / W + rnd() / N);
      break;
    }
    default:
      for (int r = 0; r < H; ++r)
        for (int j = 0; j < W; ++j) set(r, j, 128 + noise());
      break;
  }

  m_dOver.CopyFrom(m_dNormal);
  m_dOver.BlendPalette(RGB(255, 255, 255), std::min<int>(highlight, 100));
}

int CShadeButton::OnDrawBackground(CDC* dc, CRect*) {
  // The pressed state counts only while the pointer is over the button; it shifts the lighter face
  // one pixel right and down.
  if (!m_bHover) m_dNormal.Draw(dc, 0, 0);
  else if (m_bPressed) m_dOver.Draw(dc, 1, 1);
  else m_dOver.Draw(dc, 0, 0);
  return 0;
}

int CShadeButton::OnDrawBorder(CDC* dc, CRect* rect) {
  CIconButton::OnDrawBorder(dc, rect);
  return 0;
}
