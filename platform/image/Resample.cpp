// Resampling: separable filters with precomputed fixed-point weights per
// output column and row. Shrinking averages the covered area; enlarging
// interpolates bilinearly or with a cubic (Catmull-Rom) kernel; samples
// beyond the edges repeat the edge pixels (folded into the edge taps once,
// so the loops never clamp). The horizontal pass keeps only the few rows
// that the vertical taps of one output row need; large pictures are made in
// bands of rows on several threads. Bilinear enlarging (two taps each way)
// runs in 16-bit steps: the horizontal pass keeps 7 bits below the point,
// which moves a value by at most 1 against the exact sums of the general
// loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/image/Codecs.h"
#include "platform/system/WorkerPool.h"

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

// Weights from source size n to size m, for outputs [from, to) (entry 0
// is output from).
Taps MakeTaps(long n, long m, int mode, long from, long to) {
  Taps taps;
  taps.first.resize(static_cast<size_t>(to - from));
  taps.count.resize(static_cast<size_t>(to - from));
  taps.offset.resize(static_cast<size_t>(to - from));
  const double scale = static_cast<double>(n) / m;
  std::vector<double> wf, folded;
  std::vector<int32_t> fixed;
  for (long i = from; i < to; ++i) {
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
    folded.assign(static_cast<size_t>(b - a + 1), 0.0);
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
    const size_t e = static_cast<size_t>(i - from);
    taps.first[e] = static_cast<int>(a);
    taps.count[e] = static_cast<int>(fixed.size());
    taps.offset[e] = taps.w.size();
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

// Bilinear enlarging: per output column the byte offsets of its two
// source pixels and their weights (the second 0 where one pixel serves).
struct TwoTaps {
  std::vector<int32_t> at0, at1;
  std::vector<int16_t> w0, w1;
  static bool Fit(const Taps& t) { return t.maxCount <= 2; }
  TwoTaps(const Taps& t, int step) {
    const size_t m = t.first.size();
    at0.resize(m);
    at1.resize(m);
    w0.resize(m);
    w1.resize(m);
    for (size_t i = 0; i < m; ++i) {
      const int32_t* w = t.w.data() + t.offset[i];
      at0[i] = step * t.first[i];
      at1[i] = step * (t.first[i] + (t.count[i] > 1 ? 1 : 0));
      w0[i] = static_cast<int16_t>(w[0]);
      w1[i] = static_cast<int16_t>(t.count[i] > 1 ? w[1] : 0);
    }
  }
};

// One source row through the horizontal taps: three values a pixel, each
// the weighted sum with 7 bits below the point (at most 255 x 128).
void FilterRow2(const BYTE* p, const TwoTaps& tx, int16_t* dst) {
  const size_t m = tx.at0.size();
  for (size_t x = 0; x < m; ++x) {
    const BYTE* a = p + tx.at0[x];
    const BYTE* b = p + tx.at1[x];
    const int32_t w0 = tx.w0[x], w1 = tx.w1[x];
    dst[3 * x] = static_cast<int16_t>((w0 * a[0] + w1 * b[0] + 64) >> 7);
    dst[3 * x + 1] = static_cast<int16_t>((w0 * a[1] + w1 * b[1] + 64) >> 7);
    dst[3 * x + 2] = static_cast<int16_t>((w0 * a[2] + w1 * b[2] + 64) >> 7);
  }
}

// Two filtered rows mixed into n bytes of output.
void MixRows2(const int16_t* r0, const int16_t* r1, int w0, int w1, BYTE* d, size_t n) {
  // Values with 7 bits below the point times weights of 14: 21 bits.
  static_assert(kWeightBits == 14, "the shifts below assume weights of 14 bits");
  size_t i = 0;
#if defined(__SSE2__)
  // pmaddwd: r0 x w0 + r1 x w1 for four values at once, eight a step.
  const __m128i w = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(w1)) << 16) |
                                                        static_cast<uint16_t>(w0)));
  const __m128i round = _mm_set1_epi32(1 << 20);
  for (; i + 16 <= n; i += 16) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i + 8));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i + 8));
    auto mix = [&](__m128i a, __m128i b) {
      const __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), w), round), 21);
      const __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(a, b), w), round), 21);
      return _mm_packs_epi32(lo, hi);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(mix(a0, b0), mix(a1, b1)));
  }
#endif
  for (; i < n; ++i) {
    const int v = (w0 * r0[i] + w1 * r1[i] + (1 << 20)) >> 21;
    d[i] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
}

thread_local bool t_oneThread = false;

}  // namespace

ximage::OneThreadResampling::OneThreadResampling() : m_bSaved(t_oneThread) { t_oneThread = true; }
ximage::OneThreadResampling::~OneThreadResampling() { t_oneThread = m_bSaved; }

bool CxImage::Resample(long newx, long newy, int interpolation, int /*overflow*/, CxImage* out) {
  CxImage result;
  if (!ResamplePart(newx, newy, RECT{0, 0, static_cast<LONG>(newx), static_cast<LONG>(newy)}, interpolation,
                    result)) {
    if (!IsValid()) m_lastError = "no image";
    else m_lastError = result.GetLastError();
    return false;
  }
  if (out)
    *out = std::move(result);
  else
    *this = std::move(result);
  return true;
}

bool CxImage::ResamplePart(long newx, long newy, const RECT& part, int interpolation, CxImage& out) const {
  if (!IsValid()) {
    out.m_lastError = "no image";
    return false;
  }
  if (newx <= 0 || newy <= 0 || newx > ximage::kMaxSide || newy > ximage::kMaxSide || part.left < 0 ||
      part.top < 0 || part.right > newx || part.bottom > newy || part.left >= part.right || part.top >= part.bottom) {
    out.m_lastError = "invalid size";
    return false;
  }
  const CxImage* src = this;
  CxImage expanded;
  if (GetBpp() < 24) {
    expanded = *this;
    if (!expanded.IncreaseBpp(24)) {
      out.m_lastError = expanded.GetLastError();
      return false;
    }
    src = &expanded;
  }
  const long sw = static_cast<long>(GetWidth()), sh = static_cast<long>(GetHeight());
  const long px0 = part.left, py0 = part.top, pw = part.right - part.left, ph = part.bottom - part.top;
  const bool alpha = AlphaIsValid();
  const int ch = alpha ? 4 : 3;
  const Taps tx = MakeTaps(sw, newx, interpolation, px0, part.right);
  const Taps ty = MakeTaps(sh, newy, interpolation, py0, part.bottom);
  // The cubic kernel's negative weights could leave 16 bits.
  const bool twoTaps = !alpha && interpolation != IM_BICUBIC && TwoTaps::Fit(tx) && TwoTaps::Fit(ty);

  // Made where it goes (the caller's band keeps its buffer from band to
  // band), unless it is this picture itself.
  CxImage own;
  CxImage& result = &out == this ? own : out;
  // Every pixel is written below; only the rows' filler bytes are set.
  if (!ximage::CreateForDecoding(result, static_cast<DWORD>(pw), static_cast<DWORD>(ph), 24, m_type)) {
    out.m_lastError = result.GetLastError();
    return false;
  }
  if (alpha) result.AlphaCreate();

  // Output rows [y0, y1) of the part: the horizontally filtered source
  // rows in use sit in a ring, source row r in slot r % K.
  auto band = [&](long y0, long y1) {
    const int K = ty.maxCount;
    const size_t rowInts = static_cast<size_t>(pw) * ch;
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
          FilterRow(src->GetBits(static_cast<DWORD>(sh - 1 - r)), alpha ? AlphaGetPointer(0, r) : nullptr, tx, pw,
                    ch, row);
          slotRow[slot] = r;
        }
        use[static_cast<size_t>(k)] = row;
      }
      BYTE* d = result.GetBits(static_cast<DWORD>(ph - 1 - y));
      BYTE* a = alpha ? result.AlphaGetPointer(0, y) : nullptr;
      for (long x = 0; x < pw; ++x) {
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
  // The same in 16-bit steps for two taps each way.
  const std::unique_ptr<TwoTaps> tx2(twoTaps ? new TwoTaps(tx, 3) : nullptr);
  auto band2 = [&](long y0, long y1) {
    const size_t rowValues = static_cast<size_t>(pw) * 3;
    std::vector<int16_t> rows(rowValues * 2);
    long slotRow[2] = {-1, -1};
    for (long y = y0; y < y1; ++y) {
      const size_t iy = static_cast<size_t>(y);
      const int32_t* w = ty.w.data() + ty.offset[iy];
      const int n = ty.count[iy];
      const int16_t* use[2];
      for (int k = 0; k < n; ++k) {
        const long r = ty.first[iy] + k;
        int16_t* row = rows.data() + static_cast<size_t>(r & 1) * rowValues;
        if (slotRow[r & 1] != r) {
          FilterRow2(src->GetBits(static_cast<DWORD>(sh - 1 - r)), *tx2, row);
          slotRow[r & 1] = r;
        }
        use[k] = row;
      }
      if (n == 1) use[1] = use[0];
      MixRows2(use[0], use[1], w[0], n > 1 ? w[1] : 0, result.GetBits(static_cast<DWORD>(ph - 1 - y)), rowValues);
    }
  };
  // Large pictures in bands on several threads (each band its own ring),
  // each worth at least 128 K pixels of work.
  const long long sourceRows = ty.first.back() + ty.count.back() - ty.first.front();
  const long long work = static_cast<long long>(pw) * ph + static_cast<long long>(sw) * sourceRows;
  const long bands = t_oneThread ? 1
                                 : static_cast<long>(std::min<long long>(
                                       {static_cast<long long>(std::min<size_t>(8, AfxPieceThreads())),
                                        std::max(1LL, work / (1 << 17)), ph}));
  // Shrinking both ways: each output row sums its source rows first, whole
  // rows in a straight loop, then its columns. The integer sums are those
  // of the other order, so the pixels are the same.
  const bool rowsFirst = !alpha && !twoTaps && newx < sw && newy < sh;
  // The source columns the part's outputs use.
  const size_t firstColumn = static_cast<size_t>(tx.first.front());
  const size_t columns = static_cast<size_t>(tx.first.back() + tx.count.back()) - firstColumn;
  auto bandRows = [&](long y0, long y1) {
    const size_t values = columns * 3;
    std::vector<int32_t> sum(values);
    for (long y = y0; y < y1; ++y) {
      const size_t iy = static_cast<size_t>(y);
      const int32_t* wy = ty.w.data() + ty.offset[iy];
      std::fill(sum.begin(), sum.end(), 0);
      for (int j = 0; j < ty.count[iy]; ++j) {
        const BYTE* row = src->GetBits(static_cast<DWORD>(sh - 1 - (ty.first[iy] + j))) + 3 * firstColumn;
        const int32_t w = wy[j];
        int32_t* acc = sum.data();
        for (size_t i = 0; i < values; ++i) acc[i] += w * row[i];
      }
      BYTE* d = result.GetBits(static_cast<DWORD>(ph - 1 - y));
      for (long x = 0; x < pw; ++x) {
        const size_t ix = static_cast<size_t>(x);
        const int32_t* wx = tx.w.data() + tx.offset[ix];
        const int32_t* m = sum.data() + 3 * (static_cast<size_t>(tx.first[ix]) - firstColumn);
        int64_t b = 0, g = 0, r = 0;
        for (int k = 0; k < tx.count[ix]; ++k, m += 3) {
          b += static_cast<int64_t>(wx[k]) * m[0];
          g += static_cast<int64_t>(wx[k]) * m[1];
          r += static_cast<int64_t>(wx[k]) * m[2];
        }
        d[3 * x] = FromFixed(b);
        d[3 * x + 1] = FromFixed(g);
        d[3 * x + 2] = FromFixed(r);
      }
    }
  };
  auto run = [&](long y0, long y1) {
    if (twoTaps)
      band2(y0, y1);
    else if (rowsFirst)
      bandRows(y0, y1);
    else
      band(y0, y1);
  };
  AfxRunInPieces(static_cast<size_t>(bands), [&](size_t i) {
    const long piece = static_cast<long>(i);
    run(ph * piece / bands, ph * (piece + 1) / bands);
  });
  result.SetXDPI(m_xdpi);
  result.SetYDPI(m_ydpi);
  result.m_jpegQuality = m_jpegQuality;
  result.m_enabled = m_enabled;
  result.m_transIndex = m_transIndex >= 0 ? m_transIndex : -1;
  result.m_transColor = m_transIndex >= 0 ? src->GetTransColor() : RGBQUAD{0, 0, 0, 0};
  result.m_lastError.clear();
  if (&result != &out) out = std::move(result);
  return true;
}
