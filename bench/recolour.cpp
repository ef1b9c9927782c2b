// Recolouring a 12-megapixel picture item (4000 x 3000, on the front cover
// of the rich design at zoom 20) as the hue, saturation and lightness
// sliders do it: the worker's time for one picture, and the longest time
// the main thread spends in one event (a slider change, a 10 ms timer tick
// that shows a picture and re-renders the sheet) while the worker runs. The
// goal is no such stall over 16 ms. For comparison: the same picture made
// on the main thread, as a synchronous redraw would make it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "editing/ViewImage.h"
#include "render_rich.h"
#include "synthetic_photo.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class TimerHost : public CEditingHost {};

// The rich design with the photograph on the front cover, selected and
// shown once, so that its screen picture is there.
struct RecolourBench {
  RecolourBench() {
    d.view.SetEditingHost(&host);
    d.Show("Front Cover", 20);
    item = d.Add("Image", "Front Cover", "", 500, 400, 4000, 3000, 0);
    item->m_strName = "Image(1)";
    auto* photo = new CxImage;
    FillSyntheticPhoto(*photo);
    item->m_pImage = photo;
    d.view.SelectItem("Image(1)", FALSE);
    d.view.Redraw(nullptr, TRUE);
    // The real renderer, timed.
    SetRecolourRenderer(d.view, [this](const CHslRequest& r, CxImage& out, std::shared_ptr<const CxImage>& base) {
      const auto t0 = Clock::now();
      const bool ok = CHslRecolourWorker::Render(r, out, base);
      workerNs += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
      ++pictures;
      return ok;
    });
  }

  // One slider drag: a change every 16 ms, the timer every 10 ms, until
  // the last picture is shown. The longest single main-thread event.
  double Drag(int changes, int start) {
    CObjectEditor& editor = d.view.Editor();
    double longest = 0;
    auto timed = [&](auto&& f, double& own) {
      const auto t0 = Clock::now();
      f();
      const double ms = Ms(Clock::now() - t0);
      longest = std::max(longest, ms);
      own = std::max(own, ms);
      events.push_back(ms);
    };
    const auto begin = Clock::now();
    auto nextChange = begin, nextTick = begin + std::chrono::milliseconds(10);
    int done = 0;
    for (;;) {
      const auto now = Clock::now();
      if (done < changes && now >= nextChange) {
        const int v = start + done;
        timed([&] { editor.SetImageHSL(v * 7 % 360, v % 100 - 50, v % 40 - 20, done == 0); }, longestChange);
        ++done;
        nextChange += std::chrono::milliseconds(16);
      }
      if (now >= nextTick) {
        timed([&] { editor.OnRecolourTimer(); }, longestTick);
        nextTick += std::chrono::milliseconds(10);
        if (done == changes && !host.TimerRunning(TIMER_RECOLOUR)) break;
      }
      std::this_thread::sleep_until(std::min(done < changes ? nextChange : nextTick, nextTick));
    }
    return longest;
  }

  renderbench::Design d;
  TimerHost host;
  CRichChild* item = nullptr;
  double longestChange = 0, longestTick = 0;  // the two kinds of event
  std::vector<double> events;                 // every main-thread event, ms
  std::atomic<long long> workerNs{0};
  std::atomic<int> pictures{0};
};

RecolourBench& Bench() {
  static RecolourBench b;
  return b;
}

void Reset(RecolourBench& b) {
  b.workerNs = 0;
  b.pictures = 0;
  b.longestChange = b.longestTick = 0;
  b.events.clear();
}

// The share-th fraction of the main-thread events took at most this long.
double Percentile(std::vector<double> v, double share) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(share * static_cast<double>(v.size() - 1))];
}

void Report(benchmark::State& state, RecolourBench& b, double longest) {
  if (b.pictures) state.counters["worker_ms_per_picture"] = b.workerNs / 1e6 / b.pictures;
  state.counters["pictures_per_run"] = static_cast<double>(b.pictures) / static_cast<double>(state.iterations());
  state.counters["longest_stall_ms"] = longest;
  state.counters["longest_change_ms"] = b.longestChange;
  state.counters["longest_tick_ms"] = b.longestTick;
  state.counters["event_p50_ms"] = Percentile(b.events, 0.5);
  state.counters["event_p99_ms"] = Percentile(b.events, 0.99);
}

// One change and its picture.
void BM_Recolour12MpxOneChange(benchmark::State& state) {
  RecolourBench& b = Bench();
  Reset(b);
  double longest = 0;
  int start = 1;
  for (auto _ : state) longest = std::max(longest, b.Drag(1, start++));
  Report(state, b, longest);
}
BENCHMARK(BM_Recolour12MpxOneChange)->Unit(benchmark::kMillisecond)->Iterations(20);

// A drag of 30 changes at 60 per second: requests coalesce.
void BM_Recolour12MpxSliderDrag(benchmark::State& state) {
  RecolourBench& b = Bench();
  Reset(b);
  double longest = 0;
  int start = 100;
  for (auto _ : state) {
    longest = std::max(longest, b.Drag(30, start));
    start += 30;
  }
  Report(state, b, longest);
}
BENCHMARK(BM_Recolour12MpxSliderDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first change of a picture whose screen picture is already
// recoloured (a design opened with colours set): the picture's bytes go to
// the worker a slice per timer tick.
void BM_Recolour12MpxFirstChangeOfAColouredPicture(benchmark::State& state) {
  RecolourBench& b = Bench();
  Reset(b);
  double longest = 0;
  int start = 1000;
  for (auto _ : state) {
    ViewRecolour(b.d.view).bases.clear();
    longest = std::max(longest, b.Drag(1, start++));
  }
  Report(state, b, longest);
}
BENCHMARK(BM_Recolour12MpxFirstChangeOfAColouredPicture)->Unit(benchmark::kMillisecond)->Iterations(10);

// A timer tick's redraw alone: the sheet rendered again from the kept
// screen pictures.
void BM_RedrawSheetWithRecolouredPhoto(benchmark::State& state) {
  RecolourBench& b = Bench();
  for (auto _ : state) b.d.view.Redraw(b.item, TRUE);
}
BENCHMARK(BM_RedrawSheetWithRecolouredPhoto)->Unit(benchmark::kMillisecond);

// For comparison: the picture made on the main thread by a redraw.
void BM_Recolour12MpxOnTheMainThread(benchmark::State& state) {
  RecolourBench& b = Bench();
  int v = 0;
  for (auto _ : state) {
    b.item->m_nHue = (++v * 13) % 360;
    b.d.view.ForgetImageCache(b.item);
    b.d.view.Redraw(b.item, TRUE);
  }
}
BENCHMARK(BM_Recolour12MpxOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
