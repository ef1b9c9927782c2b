// Resampling: separable filters with precomputed fixed-point weights per
// output column and row. Shrinking averages the covered area; enlarging
// interpolates bilinearly or with a cubic (Catmull-Rom) kernel; samples
// beyond the edges repeat the edge pixels (folded into the edge taps once,
// so the loops never clamp). The horizontal pass keeps only the few rows
// that the vertical taps of one output row need; large pictures are made in
// bands of rows on several threads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/image/Codecs.h"

namespace {

constexpr int kWeightBits = 14;
constexpr int32_t kOne = 1 << kWeightBits;

// Taps of one axis: for output i, count[i] weights from source first[i] on.
struct Taps {
  std::vector<int> first, count;
  std::vector<size_t> offset;
  std::vector<int32_t> w;
  int maxCount = 1;
};

float Cubic(float x) {
  x = std::fabs(x);
  if (x < 1) return (1.5f * x - 2.5f) * x * x + 1;
  if (x < 2) return ((-0.5f * x + 2.5f) * x - 4) * x + 2;
  return 0;
}

// Weights from source size n to size m.
Taps MakeTaps(long n, long m, int mode) {
  Taps taps;
  taps.first.resize(static_cast<size_t>(m));
  taps.count.resize(static_cast<size_t>(m));
  taps.offset.resize(static_cast<size_t>(m));
  const double scale = static_cast<double>(n) / m;
  std::vector<double> wf;
  std::vector<int32_t> fixed;
  for (long i = 0; i < m; ++i) {
    long lo;
    wf.clear();
    if (mode == CxImage::IM_NEAREST) {
      lo = std::min<long>(n - 1, static_cast<long>((i + 0.5) * scale));
      wf.push_back(1.0);
    } else if (scale > 1.0) {
      // Area average of [i * scale, (i + 1) * scale).
      const double a = i * scale, b = (i + 1) * scale;
      lo = static_cast<long>(std::floor(a));
      const long hi = std::min<long>(n, static_cast<long>(std::ceil(b)));
      for (long k = lo; k < hi; ++k) wf.push_back(std::min<double>(b, k + 1) - std::max<double>(a, k));
    } else {
      const double center = (i + 0.5) * scale - 0.5;
      const int radius = mode == CxImage::IM_BICUBIC ? 2 : 1;
      lo = static_cast<long>(std::floor(center)) - radius + 1;
      for (long k = lo; k < lo + 2 * radius; ++k) {
        const double d = center - k;
        wf.push_back(mode == CxImage::IM_BICUBIC ? Cubic(static_cast<float>(d)) : std::max(0.0, 1 - std::fabs(d)));
      }
    }
    // Fold the taps beyond the edges into the edge pixels.
    const long a = std::clamp<long>(lo, 0, n - 1);
    const long b = std::clamp<long>(lo + static_cast<long>(wf.size()) - 1, 0, n - 1);
    std::vector<double> folded(static_cast<size_t>(b - a + 1), 0.0);
    double sum = 0;
    for (size_t k = 0; k < wf.size(); ++k) {
      const long s = std::clamp<long>(lo + static_cast<long>(k), a, b);
      folded[static_cast<size_t>(s - a)] += wf[k];
      sum += wf[k];
    }
    if (sum == 0) sum = 1;
    fixed.assign(folded.size(), 0);
    int32_t total = 0;
    size_t largest = 0;
    for (size_t k = 0; k < folded.size(); ++k) {
      fixed[k] = static_cast<int32_t>(std::lround(folded[k] / sum * kOne));
      total += fixed[k];
      if (std::abs(fixed[k]) > std::abs(fixed[largest])) largest = k;
    }
    fixed[largest] += kOne - total;  // the weights add up to one exactly
    taps.first[static_cast<size_t>(i)] = static_cast<int>(a);
    taps.count[static_cast<size_t>(i)] = static_cast<int>(fixed.size());
    taps.offset[static_cast<size_t>(i)] = taps.w.size();
    taps.w.insert(taps.w.end(), fixed.begin(), fixed.end());
    taps.maxCount = std::max(taps.maxCount, static_cast<int>(fixed.size()));
  }
  return taps;
}

inline BYTE FromFixed(int64_t acc) {
  const int64_t v = (acc + (int64_t(1) << (2 * kWeightBits - 1))) >> (2 * kWeightBits);
  return static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// One source row filtered horizontally into ch ints per output pixel.
void FilterRow(const BYTE* p, const BYTE* alpha, const Taps& tx, long newx, int ch, int32_t* dst) {
  for (long x = 0; x < newx; ++x) {
    const size_t i = static_cast<size_t>(x);
    const int32_t* w = tx.w.data() + tx.offset[i];
    const int n = tx.count[i];
    const BYTE* s = p + 3 * static_cast<size_t>(tx.first[i]);
    int32_t b = 0, g = 0, r = 0;
    for (int k = 0; k < n; ++k, s += 3) {
      b += w[k] * s[0];
      g += w[k] * s[1];
      r += w[k] * s[2];
    }
    int32_t* d = dst + static_cast<size_t>(x) * ch;
    d[0] = b;
    d[1] = g;
    d[2] = r;
    if (alpha) {
      const BYTE* a = alpha + tx.first[i];
      int32_t v = 0;
      for (int k = 0; k < n; ++k) v += w[k] * a[k];
      d[3] = v;
    }
  }
}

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
  const Taps tx = MakeTaps(sw, newx, interpolation), ty = MakeTaps(sh, newy, interpolation);

  CxImage result;
  if (!result.Create(static_cast<DWORD>(newx), static_cast<DWORD>(newy), 24, m_type)) {
    m_lastError = result.GetLastError();
    return false;
  }
  if (alpha) result.AlphaCreate();

  // Output rows [y0, y1): the horizontally filtered source rows in use sit
  // in a ring, source row r in slot r % K.
  auto band = [&](long y0, long y1) {
    const int K = ty.maxCount;
    const size_t rowInts = static_cast<size_t>(newx) * ch;
    std::vector<int32_t> rows(rowInts * static_cast<size_t>(K));
    std::vector<long> slotRow(static_cast<size_t>(K), -1);
    std::vector<const int32_t*> use(static_cast<size_t>(K));
    for (long y = y0; y < y1; ++y) {
      const size_t iy = static_cast<size_t>(y);
      const int n = ty.count[iy];
      const int32_t* w = ty.w.data() + ty.offset[iy];
      for (int k = 0; k < n; ++k) {
        const long r = ty.first[iy] + k;
        const size_t slot = static_cast<size_t>(r % K);
        int32_t* row = rows.data() + slot * rowInts;
        if (slotRow[slot] != r) {
          FilterRow(src->GetBits(static_cast<DWORD>(sh - 1 - r)), alpha ? AlphaGetPointer(0, r) : nullptr, tx,
                    newx, ch, row);
          slotRow[slot] = r;
        }
        use[static_cast<size_t>(k)] = row;
      }
      BYTE* d = result.GetBits(static_cast<DWORD>(newy - 1 - y));
      BYTE* a = alpha ? result.AlphaGetPointer(0, y) : nullptr;
      for (long x = 0; x < newx; ++x) {
        const size_t o = static_cast<size_t>(x) * ch;
        int64_t acc[4] = {0, 0, 0, 0};
        for (int k = 0; k < n; ++k) {
          const int32_t* m = use[static_cast<size_t>(k)] + o;
          acc[0] += static_cast<int64_t>(w[k]) * m[0];
          acc[1] += static_cast<int64_t>(w[k]) * m[1];
          acc[2] += static_cast<int64_t>(w[k]) * m[2];
          if (a) acc[3] += static_cast<int64_t>(w[k]) * m[3];
        }
        d[3 * x] = FromFixed(acc[0]);
        d[3 * x + 1] = FromFixed(acc[1]);
        d[3 * x + 2] = FromFixed(acc[2]);
        if (a) a[x] = FromFixed(acc[3]);
      }
    }
  };
  // Large pictures in bands on several threads (each band its own ring).
  const long long work = static_cast<long long>(newx) * newy + static_cast<long long>(sw) * sh;
  const long bands = static_cast<long>(std::min<long long>(
      {std::max(1u, std::min(8u, std::thread::hardware_concurrency())), std::max(1LL, work / (1 << 19)), newy}));
  std::vector<std::thread> threads;
  for (long i = 1; i < bands; ++i) threads.emplace_back(band, newy * i / bands, newy * (i + 1) / bands);
  band(0, newy / bands);
  for (auto& t : threads) t.join();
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
