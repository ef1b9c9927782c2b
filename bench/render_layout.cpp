// Laying out a 99-track list with the real fonts, in the flowing layout and
// in the table, with and without automatic fitting.
#include <benchmark/benchmark.h>

#include "render_rich.h"

namespace {

void Layout99(benchmark::State& state, const char* layout) {
  static renderbench::Design d;
  CRichChild* item = d.Add("Track", "Back Cover", renderbench::Tracks(99), 600, 300, 4700, 4000, 80);
  item->m_strTextLayout = layout;
  item->m_bAutoFit = static_cast<int>(state.range(0));
  for (auto _ : state) {
    item->FreeLayout();
    d.view.MeasureItem(item);
    benchmark::DoNotOptimize(item->m_arCharRects.GetSize());
  }
}

void BM_TrackList99(benchmark::State& state) { Layout99(state, "2 Columns"); }
void BM_TrackTable99(benchmark::State& state) { Layout99(state, "Table Format"); }
BENCHMARK(BM_TrackList99)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrackTable99)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
