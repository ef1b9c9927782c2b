// Rendering the rich design's front cover and disc into their page bitmaps
// (both passes of the current sheet) at zoom 10 and 20, and into 600-dpi
// bitmaps; layout is done once before, as on the canvas.
#include <benchmark/benchmark.h>

#include "render_rich.h"

namespace {

renderbench::Design& Rich() {
  static renderbench::Design design;
  return design;
}

void PagesAtZoom(benchmark::State& state, const char* part) {
  renderbench::Design& d = Rich();
  d.Show(part, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    d.view.RenderPages(1044);
    d.view.RenderPages(1045);
  }
}

void BM_FrontCoverPage(benchmark::State& state) { PagesAtZoom(state, "Front Cover"); }
void BM_DiscPage(benchmark::State& state) { PagesAtZoom(state, "Disc 1"); }
BENCHMARK(BM_FrontCoverPage)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscPage)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_Export600(benchmark::State& state) {
  renderbench::Design& d = Rich();
  for (auto _ : state) {
    CBitmap* bitmap = d.view.RenderPage(static_cast<int>(state.range(0)), 2, 1, 0, RGB(255, 255, 255), 0);
    benchmark::DoNotOptimize(bitmap);
    delete bitmap;
  }
}
BENCHMARK(BM_Export600)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
