// Resampling: separable filters with precomputed weights per output column
// and row. Shrinking averages the covered area; enlarging interpolates
// bilinearly or with a cubic (Catmull-Rom) kernel; samples beyond the edges
// repeat the edge pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/image/Codecs.h"

namespace {

struct Taps {
  int first;
  std::vector<float> w;
};

float Cubic(float x) {
  x = std::fabs(x);
  if (x < 1) return (1.5f * x - 2.5f) * x * x + 1;
  if (x < 2) return ((-0.5f * x + 2.5f) * x - 4) * x + 2;
  return 0;
}

// Taps for one axis: dst positions from src size n to size m.
std::vector<Taps> MakeTaps(long n, long m, int mode) {
  std::vector<Taps> taps(static_cast<size_t>(m));
  const double scale = static_cast<double>(n) / m;
  for (long i = 0; i < m; ++i) {
    Taps& t = taps[static_cast<size_t>(i)];
    if (mode == CxImage::IM_NEAREST) {
      t.first = std::min<long>(n - 1, static_cast<long>((i + 0.5) * scale));
      t.w.assign(1, 1.0f);
      continue;
    }
    if (scale > 1.0) {
      // Area average of [i * scale, (i + 1) * scale).
      double a = i * scale, b = (i + 1) * scale;
      long lo = static_cast<long>(std::floor(a)), hi = std::min<long>(n, static_cast<long>(std::ceil(b)));
      t.first = lo;
      double sum = 0;
      for (long k = lo; k < hi; ++k) {
        double cover = std::min<double>(b, k + 1) - std::max<double>(a, k);
        t.w.push_back(static_cast<float>(cover));
        sum += cover;
      }
      for (float& v : t.w) v = static_cast<float>(v / sum);
      continue;
    }
    const double center = (i + 0.5) * scale - 0.5;
    const int radius = mode == CxImage::IM_BICUBIC ? 2 : 1;
    long lo = static_cast<long>(std::floor(center)) - radius + 1;
    t.first = lo;
    double sum = 0;
    for (long k = lo; k < lo + 2 * radius; ++k) {
      double d = center - k;
      float v = mode == CxImage::IM_BICUBIC ? Cubic(static_cast<float>(d)) : static_cast<float>(std::max(0.0, 1 - std::fabs(d)));
      t.w.push_back(v);
      sum += v;
    }
    for (float& v : t.w) v = static_cast<float>(v / sum);
  }
  return taps;
}

inline BYTE ToByte(float v) { return static_cast<BYTE>(v <= 0 ? 0 : v >= 255 ? 255 : v + 0.5f); }

}  // namespace

bool CxImage::Resample(long newx, long newy, int interpolation, int /*overflow*/, CxImage* out) {
  if (!IsValid()) {
    m_lastError = "no image";
    return false;
  }
  if (newx <= 0 || newy <= 0 || newx > ximage::kMaxSide || newy > ximage::kMaxSide) {
    m_lastError = "invalid size";
    return false;
  }
  const CxImage* src = this;
  CxImage expanded;
  if (GetBpp() < 24) {
    expanded = *this;
    if (!expanded.IncreaseBpp(24)) {
      m_lastError = expanded.GetLastError();
      return false;
    }
    src = &expanded;
  }
  const long sw = static_cast<long>(GetWidth()), sh = static_cast<long>(GetHeight());
  const bool alpha = AlphaIsValid();
  const int ch = alpha ? 4 : 3;
  const std::vector<Taps> tx = MakeTaps(sw, newx, interpolation), ty = MakeTaps(sh, newy, interpolation);

  // Horizontal pass: sh rows of newx pixels, top row first.
  std::vector<float> mid(static_cast<size_t>(newx) * sh * ch);
  std::vector<float> line(static_cast<size_t>(sw) * ch);
  for (long y = 0; y < sh; ++y) {
    const BYTE* p = src->GetBits(static_cast<DWORD>(sh - 1 - y));
    const BYTE* a = alpha ? AlphaGetPointer(0, y) : nullptr;
    for (long x = 0; x < sw; ++x) {
      line[x * ch] = p[3 * x];
      line[x * ch + 1] = p[3 * x + 1];
      line[x * ch + 2] = p[3 * x + 2];
      if (a) line[x * ch + 3] = a[x];
    }
    float* dst = mid.data() + static_cast<size_t>(y) * newx * ch;
    for (long x = 0; x < newx; ++x) {
      const Taps& t = tx[static_cast<size_t>(x)];
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < t.w.size(); ++k) {
        long s = std::clamp<long>(t.first + static_cast<long>(k), 0, sw - 1);
        for (int c = 0; c < ch; ++c) acc[c] += t.w[k] * line[s * ch + c];
      }
      for (int c = 0; c < ch; ++c) dst[x * ch + c] = acc[c];
    }
  }

  CxImage result;
  if (!result.Create(static_cast<DWORD>(newx), static_cast<DWORD>(newy), 24, m_type)) {
    m_lastError = result.GetLastError();
    return false;
  }
  if (alpha) result.AlphaCreate();
  for (long y = 0; y < newy; ++y) {
    const Taps& t = ty[static_cast<size_t>(y)];
    BYTE* d = result.GetBits(static_cast<DWORD>(newy - 1 - y));
    BYTE* a = alpha ? result.AlphaGetPointer(0, y) : nullptr;
    for (long x = 0; x < newx; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < t.w.size(); ++k) {
        long s = std::clamp<long>(t.first + static_cast<long>(k), 0, sh - 1);
        const float* m = mid.data() + (static_cast<size_t>(s) * newx + x) * ch;
        for (int c = 0; c < ch; ++c) acc[c] += t.w[k] * m[c];
      }
      d[3 * x] = ToByte(acc[0]);
      d[3 * x + 1] = ToByte(acc[1]);
      d[3 * x + 2] = ToByte(acc[2]);
      if (a) a[x] = ToByte(acc[3]);
    }
  }
  result.m_xdpi = m_xdpi;
  result.m_ydpi = m_ydpi;
  result.SetXDPI(m_xdpi);
  result.SetYDPI(m_ydpi);
  result.m_jpegQuality = m_jpegQuality;
  result.m_enabled = m_enabled;
  if (m_transIndex >= 0) {
    result.m_transIndex = m_transIndex;
    result.m_transColor = src->GetTransColor();
  }
  if (out)
    *out = std::move(result);
  else
    *this = std::move(result);
  return true;
}
