/*
 * Shifts colours in hue, saturation and lightness, using tables for the precomputed parts. The
 * public routines bring the three changes into range and pass each colour to AdjustTriple. That
 * converts it to HSL, adds the hue, looks up the new saturation, converts back and only then adds
 * the lightness to the channels. Results are truncated to whole numbers at each conversion, so a
 * colour may not come back exactly.
 */
#include "design/ColorAdjust.h"

#include <algorithm>
#include <cmath>

void CColorTables::Build() {
  // The index is the sum of the largest and smallest channel, 0 to 510.
  for (int k = 0; k < 511; ++k) m_lightTable[k] = 100 * k / 510;
  m_hueStepTable[0] = 0.0f;
  for (int d = 1; d < 256; ++d) m_hueStepTable[d] = 60.0f / static_cast<float>(d);
  // The floor of 2 keeps the weight above zero and the logarithm finite for s 0 and 1.
  for (int s = 0; s <= 100; ++s)
    m_satWeightTable[s] = static_cast<float>(std::log(static_cast<double>(std::max(s, 2))) / std::log(100.0));
  for (int s = 0; s <= 100; ++s)
    for (int j = 0; j <= 200; ++j) {
      // Strong colours move further than weak ones: with a change of +50, s = 50 has weight 0.85
      // and becomes 92. A grey (s = 0) still rises to 15 at +100.
      const float v = static_cast<float>(s) + static_cast<float>(j - 100) * m_satWeightTable[s];
      m_satTable[s][j] = std::clamp(static_cast<int>(v), 0, 100);
    }
  for (int j = 1; j < 200; ++j) m_lightOffsetTable[j] = static_cast<int>((j - 100) * 2.4);
  // The factor 2.4 would end at 240; the full 255 makes -100 give black and +100 white whatever
  // the channel was.
  m_lightOffsetTable[0] = -255;
  m_lightOffsetTable[200] = 255;
}

const CColorTables& ColorTables() {
  // The language makes this first construction safe against several threads calling at once.
  static const CColorTables tables;
  return tables;
}

int NormalizeHue(int hue) {
  // The remainder keeps the sign of hue, so -30 stays -30 here and becomes 330 below.
  hue %= 360;
  return hue < 0 ? hue + 360 : hue;
}

int ClampPercent(int value) { return std::clamp(value, -100, 100); }

void RgbToHsl(int r, int g, int b, int* h, int* s, int* l, const CColorTables& t) {
  r = std::clamp(r, 0, 255);
  g = std::clamp(g, 0, 255);
  b = std::clamp(b, 0, 255);
  const int mx = std::max({r, g, b});
  const int mn = std::min({r, g, b});
  *l = t.m_lightTable[mx + mn];
  if (mx == mn) {
    *h = 0;
    *s = 0;
    return;
  }
  // The channels differ here, so d is at least 1 and neither divisor below can be zero.
  const int d = mx - mn;
  *s = *l < 50 ? d * 100 / (mx + mn) : d * 100 / (510 - mx - mn);
  // Example: (255, 128, 0) has d = 255, so v = 128 * 60 / 255 = 30.1 and the hue is 30, with s =
  // 100 and l = 50.
  const float x = t.m_hueStepTable[d];
  float v;
  if (mx == r) {
    v = static_cast<float>(g - b) * x;
    // Between magenta and red the difference is negative; the full turn keeps the hue in 0..359.
    if (b > g) v += 360.0f;
  } else if (mx == g) {
    v = static_cast<float>(b - r) * x + 120.0f;
  } else {
    v = static_cast<float>(r - g) * x + 240.0f;
  }
  *h = static_cast<int>(v);
}

void HslToRgb(int h, int s, int l, int* r, int* g, int* b) {
  if (s == 0) {
    // Truncation makes l = 100 give 254, not 255.
    const int v = static_cast<int>(static_cast<double>(l) * static_cast<double>(2.55f));
    *r = *g = *b = v;
    return;
  }
  const float S = static_cast<float>(s) * 0.01f;
  const float L = static_cast<float>(l) * 0.01f;
  const float F = static_cast<float>(h) * (1.0f / 60.0f);
  // m1 is the lowest channel and m2 the highest, with L halfway between; the third channel runs
  // between them with the hue. Hue 30, s 100, l 50 gives m1 = 0, m2 = 1 and (255, 127, 0).
  const float m1 = L < 0.5f ? L * (1.0f - S) : L - S * (1.0f - L);
  const float m2 = 2.0f * L - m1;
  const float D = m2 - m1;
  float cr, cg, cb;
  switch (h / 60) {
    case 0: cr = m2; cg = m1 + F * D; cb = m1; break;
    case 1: cr = m1 + (2.0f - F) * D; cg = m2; cb = m1; break;
    case 2: cr = m1; cg = m2; cb = m1 + (F - 2.0f) * D; break;
    case 3: cr = m1; cg = m1 + (4.0f - F) * D; cb = m2; break;
    case 4: cr = m1 + (F - 4.0f) * D; cg = m1; cb = m2; break;
    default: cr = m2; cg = m1; cb = m1 + (6.0f - F) * D; break;
  }
  *r = static_cast<int>(cr * 255.0f);
  *g = static_cast<int>(cg * 255.0f);
  *b = static_cast<int>(cb * 255.0f);
}

namespace {

inline BYTE AddClamped(int v, int offset) { return static_cast<BYTE>(std::clamp(v + offset, 0, 255)); }

// One colour through the tables: hue and saturation in range, lightness as
// a channel offset afterwards.
inline void AdjustTriple(int& a, int& b, int& c, int hue, int saturation, int lightness, const CColorTables& t) {
  int h, s, l;
  RgbToHsl(a, b, c, &h, &s, &l, t);
  // One correction by 360 is enough, since both hues are already in 0..359.
  h += hue;
  if (h > 359)
    h -= 360;
  else if (h < 0)
    h += 360;
  s = std::clamp(t.m_satTable[s][100 + saturation], 0, 100);
  HslToRgb(h, s, l, &a, &b, &c);
  // Lightness is an offset on the finished channels, not a change of l: +10 adds 24 to each, and
  // 240 stops at 255.
  if (lightness != 0) {
    const int o = t.m_lightOffsetTable[100 + lightness];
    a = AddClamped(a, o);
    b = AddClamped(b, o);
    c = AddClamped(c, o);
  } else {
    a = std::clamp(a, 0, 255);
    b = std::clamp(b, 0, 255);
    c = std::clamp(c, 0, 255);
  }
}

}  // namespace

void AdjustPixel24(const BYTE* src, BYTE* dst, int hue, int saturation, int lightness, const CColorTables& t) {
  hue = NormalizeHue(hue);
  saturation = ClampPercent(saturation);
  lightness = ClampPercent(lightness);
  // Without a hue or saturation change the HSL round trip is skipped, so its truncation does not
  // alter the channels.
  if (hue == 0 && saturation == 0) {
    if (lightness == 0) {
      if (dst != src) { dst[0] = src[0]; dst[1] = src[1]; dst[2] = src[2]; }
      return;
    }
    const int o = t.m_lightOffsetTable[100 + lightness];
    dst[0] = AddClamped(src[0], o);
    dst[1] = AddClamped(src[1], o);
    dst[2] = AddClamped(src[2], o);
    return;
  }
  int a = src[0], b = src[1], c = src[2];
  AdjustTriple(a, b, c, hue, saturation, lightness, t);
  dst[0] = static_cast<BYTE>(a);
  dst[1] = static_cast<BYTE>(b);
  dst[2] = static_cast<BYTE>(c);
}

void AdjustPaletteEntry(const RGBQUAD& src, RGBQUAD& dst, int hue, int saturation, int lightness,
                        const CColorTables& t) {
  int r = src.rgbRed, g = src.rgbGreen, b = src.rgbBlue;
  // There is no shortcut here: even a zero change goes through HSL and its rounding.
  AdjustTriple(r, g, b, NormalizeHue(hue), ClampPercent(saturation), ClampPercent(lightness), t);
  const BYTE reserved = src.rgbReserved;
  dst.rgbRed = static_cast<BYTE>(r);
  dst.rgbGreen = static_cast<BYTE>(g);
  dst.rgbBlue = static_cast<BYTE>(b);
  dst.rgbReserved = reserved;
}

void AdjustRows24(const BYTE* src, BYTE* dst, int stride, int x0, int row0, int x1, int row1, int hue,
                  int saturation, int lightness, const CColorTables& t) {
  if (!src || !dst || x1 <= x0 || row1 <= row0) return;
  hue = NormalizeHue(hue);
  saturation = ClampPercent(saturation);
  lightness = ClampPercent(lightness);
  if (hue == 0 && saturation == 0 && lightness == 0) {
    if (src != dst)
      for (int row = row0; row < row1; ++row)
        std::copy(src + row * static_cast<std::ptrdiff_t>(stride) + x0 * 3,
                  src + row * static_cast<std::ptrdiff_t>(stride) + x1 * 3,
                  dst + row * static_cast<std::ptrdiff_t>(stride) + x0 * 3);
    return;
  }
  for (int row = row0; row < row1; ++row) {
    // The offset is computed in ptrdiff_t so that row * stride is not limited to the range of int.
    const BYTE* s = src + row * static_cast<std::ptrdiff_t>(stride) + x0 * 3;
    BYTE* d = dst + row * static_cast<std::ptrdiff_t>(stride) + x0 * 3;
    for (int x = x0; x < x1; ++x, s += 3, d += 3) AdjustPixel24(s, d, hue, saturation, lightness, t);
  }
}

void AdjustPalette(const RGBQUAD* src, RGBQUAD* dst, int count, int hue, int saturation, int lightness,
                   const CColorTables& t) {
  if (!src || !dst) return;
  for (int i = 0; i < count; ++i) AdjustPaletteEntry(src[i], dst[i], hue, saturation, lightness, t);
}
