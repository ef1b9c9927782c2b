// Exporting the rich design's disc (with a 1400 x 1400 background picture)
// and its front cover at 600 dots per inch to PNG and JPEG, from "Save
// Image" to the file closed: the allocation worker, the render, the save
// worker. The counter peak_MB is the resident memory the export adds at its
// peak above what the program held before it, render_peak_MB the peak
// reached by the time the render returned.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "print/ExportJob.h"
#include "render_rich.h"

namespace {

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(key);
  while (std::getline(in, line))
    if (line.compare(0, n, key) == 0) return std::atol(line.c_str() + n + 1);
  return 0;
}

// Starts a new peak: the kernel resets VmHWM to the current size.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

int Wait(CExportJob& job) {
  while (job.State() == CExportJob::kWorking) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return job.State();
}

struct RichDesign : renderbench::Design {
  RichDesign() {
    auto* picture = new CxImage;
    picture->Create(1400, 1400, 24);
    // Photograph-like: smooth shading with a little grain.
    unsigned seed = 12345;
    for (long y = 0; y < 1400; ++y)
      for (long x = 0; x < 1400; ++x) {
        seed = seed * 1103515245u + 12345u;
        const int grain = static_cast<int>((seed >> 16) % 9) - 4;
        auto c = [&](double v) { return static_cast<BYTE>(std::clamp(static_cast<int>(v) + grain, 0, 255)); };
        picture->SetPixelColor(x, y, RGB(c(120 + 100 * std::sin(x / 180.0) * std::cos(y / 250.0)),
                                         c(90 + y / 11.0), c(200 - x / 9.0)));
      }
    CRichChild* disc = view.FindItem("Disc 1");
    CRichChild* bg = Add("Image", "Disc 1", "", 0, 0, disc->m_nWidth, disc->m_nWidth, 0);
    bg->m_pImage = picture;
    bg->m_nBackground = 1;
  }
};

void BM_Export600(benchmark::State& state) {
  RichDesign d;
  const int part = static_cast<int>(state.range(0));
  const int type = static_cast<int>(state.range(1));
  const std::string path = std::string("/tmp/vinacle-bench-export") + (type == CXIMAGE_FORMAT_PNG ? ".png" : ".jpg");
  // The screen's pages as the program holds them before the export.
  d.view.RenderPages(1044);
  double peak = 0, renderPeak = 0, allocMs = 0, renderMs = 0, saveMs = 0;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  for (auto _ : state) {
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    const CSize size = ExportImageSize(d.view, part, 600, 0);
    const auto t0 = Clock::now();
    CExportJob job(size.cx, size.cy, 600, type, path.c_str());
    job.StartAllocation();
    if (Wait(job) != CExportJob::kAllocated || !job.Allocated()) {
      state.SkipWithError("allocation failed");
      break;
    }
    const auto t1 = Clock::now();
    job.TakeAllocation();
    CBitmap* bitmap = RenderExportPart(d.view, part, 2, 0, 0);
    const auto t2 = Clock::now();
    renderPeak = std::max(renderPeak, (StatusKb("VmHWM:") - before) / 1024.0);
    job.StartSave(bitmap);
    const int end = Wait(job);
    const auto t3 = Clock::now();
    allocMs += ms(t0, t1);
    renderMs += ms(t1, t2);
    saveMs += ms(t2, t3);
    if (end != CExportJob::kSaved) {
      state.SkipWithError("save failed");
      break;
    }
    peak = std::max(peak, (StatusKb("VmHWM:") - before) / 1024.0);
  }
  state.counters["peak_MB"] = peak;
  state.counters["render_peak_MB"] = renderPeak;  // the part of it reached while rendering
  state.counters["alloc_ms"] = benchmark::Counter(allocMs, benchmark::Counter::kAvgIterations);
  state.counters["render_ms"] = benchmark::Counter(renderMs, benchmark::Counter::kAvgIterations);
  state.counters["save_ms"] = benchmark::Counter(saveMs, benchmark::Counter::kAvgIterations);
  std::remove(path.c_str());
}

}  // namespace

BENCHMARK(BM_Export600)
    ->ArgNames({"part", "type"})
    ->Args({2, CXIMAGE_FORMAT_PNG})
    ->Args({2, CXIMAGE_FORMAT_JPG})
    ->Args({0, CXIMAGE_FORMAT_PNG})
    ->Args({0, CXIMAGE_FORMAT_JPG})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
