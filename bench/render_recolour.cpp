// Recolouring a 2-megapixel true-colour picture through the lookup tables.
#include <benchmark/benchmark.h>

#include <vector>

#include "design/ColorAdjust.h"

namespace {

void BM_Recolour2MP(benchmark::State& state) {
  const int w = 1632, h = 1224;  // 2 million pixels
  // Rows are rounded up to a multiple of 4 bytes; 1632 * 3 = 4896 already is one, so no padding is
  // added here.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<BYTE> src(static_cast<std::size_t>(stride) * h), dst(src.size());
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>((i * 37) ^ (i >> 7));
  const CColorTables& t = ColorTables();
  for (auto _ : state) {
    AdjustRows24(src.data(), dst.data(), stride, 0, 0, w, h, 40, 20, static_cast<int>(state.range(0)), t);
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetItemsProcessed(state.iterations() * w * h);
}
// The argument becomes the last of the three adjustment values, so the runs compare 0 with 10
// while 40 and 20 stay fixed.
BENCHMARK(BM_Recolour2MP)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
