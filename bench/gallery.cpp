// The Images panel on a folder of 500 pictures, half of them 12-megapixel
// JPEG photographs (4000 x 3000), the rest smaller pictures of the other
// formats, made at start in a temporary folder (the photographs are four
// distinct files, linked under 250 names). Measured on the offscreen
// platform with the real gallery window: the time until the first screen of
// thumbnails is drawn, the time until the thumbnails of the whole folder
// are made, and the process's peak memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/gdi/QtBridge.h"
#include "platform/image/xImage.h"
#include "platform/window/WinApp.h"
#include "shell/ImageGallery.h"

namespace fs = std::filesystem;

namespace {

class Panel : public CImageGalleryHost {
 public:
  CScrollBar* GalleryScrollBar() override { return &bar; }
  void SetGalleryCaption(const CString&) override {}
  void RedrawGalleryPanel() override {}
  CScrollBar bar;
};

// The gallery in a panel 400 pixels wide and 800 high beside the panel's
// scroll bar, destroyed with it.
struct PanelGallery {
  PanelGallery() {
    parent.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 800), nullptr, 0);
    host.bar.Create(WS_CHILD | SBS_VERT, CRect(380, 0, 397, 800), &parent, 0);
    gallery.CreateGallery(&parent, &host, nullptr);
    gallery.MoveWindow(0, 0, 351, 800);
  }
  ~PanelGallery() {
    gallery.DestroyWindow();
    parent.DestroyWindow();
  }
  CWnd parent;
  Panel host;
  CImageGallery gallery;
};

CxImage Photo(int seed) {
  CxImage img;
  img.Create(4000, 3000, 24);
  for (DWORD y = 0; y < 3000; ++y) {
    BYTE* p = img.GetBits(y);
    for (DWORD x = 0; x < 4000; ++x, p += 3) {
      p[0] = static_cast<BYTE>((x * 255) / 4000 + seed * 40);
      p[1] = static_cast<BYTE>((y * 255) / 3000);
      p[2] = static_cast<BYTE>(((x ^ (y + seed)) & 0x3F) + 96);
    }
  }
  return img;
}

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vinacle-bench-gallery-" + std::to_string(::getpid()));
    fs::create_directories(d);
    char name[64];
    for (int i = 0; i < 4; ++i) {
      CxImage img = Photo(i);
      img.SetJpegQuality(90);
      std::snprintf(name, sizeof name, "photo-source-%d.bin", i);
      img.Save((d / name).string().c_str(), CXIMAGE_FORMAT_JPG);
    }
    for (int i = 0; i < 250; ++i) {
      std::snprintf(name, sizeof name, "p%03d-photo.jpg", 2 * i);
      char source[64];
      std::snprintf(source, sizeof source, "photo-source-%d.bin", i % 4);
      fs::create_hard_link(d / source, d / name);
    }
    // The other half: 640 x 480 pictures in the other formats.
    const DWORD types[] = {CXIMAGE_FORMAT_PNG, CXIMAGE_FORMAT_BMP, CXIMAGE_FORMAT_GIF, CXIMAGE_FORMAT_TIF};
    const char* exts[] = {"png", "bmp", "gif", "tif"};
    CxImage small;
    Photo(1).Resample(640, 480, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &small);
    for (int k = 0; k < 4; ++k) {
      CxImage copy(small);
      if (types[k] == CXIMAGE_FORMAT_GIF) copy.DecreaseBpp(8);
      std::snprintf(name, sizeof name, "small-source-%d.bin", k);
      copy.Save((d / name).string().c_str(), types[k]);
    }
    for (int i = 0; i < 250; ++i) {
      std::snprintf(name, sizeof name, "p%03d-small.%s", 2 * i + 1, exts[i % 4]);
      char source[64];
      std::snprintf(source, sizeof source, "small-source-%d.bin", i % 4);
      fs::create_hard_link(d / source, d / name);
    }
    return d;
  }();
  return dir;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  }
};

double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

void BM_GalleryFolderOf500(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  const fs::path& dir = Folder();
  static Cleanup cleanup;
  double firstScreen = 0, whole = 0;  // summed over the iterations
  for (auto _ : state) {
    PanelGallery panel;
    CImageGallery& gallery = panel.gallery;
    const auto start = std::chrono::steady_clock::now();
    gallery.StartSearch(dir.string().c_str(), "*.jpg;*.png;*.bmp;*.gif;*.tif", FALSE);
    // The first screen: every tile in sight shows its thumbnail.
    for (;;) {
      CWinApp::PumpMessages();
      int inSight = 0, drawn = 0;
      for (CImageThumb* cell : gallery.m_cells) {
        if (!cell->IsWindowVisible()) continue;
        CRect r;
        cell->GetWindowRect(&r);
        gallery.ScreenToClient(&r);
        if (r.top >= 800) continue;
        ++inSight;
        const CImageEntry* e = gallery.Images().GetAt(cell->m_nIndex);
        drawn += e && e->m_nState.load() == kEntryDrawn;
      }
      if (inSight >= 18 && drawn == inSight) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    firstScreen += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The whole folder: the worker renders every entry.
    while (gallery.Workers().m_bSearching.load()) CWinApp::PumpMessages();
    const int n = gallery.Images().GetCount();
    while (gallery.Workers().m_bThumbsRunning.load()) CWinApp::PumpMessages();
    gallery.Workers().SetShownRange(0, n - 1);
    gallery.Workers().StartThumbnails();
    for (;;) {
      CWinApp::PumpMessages();
      if (!gallery.Workers().m_bThumbsRunning.load()) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    whole += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    int failed = 0;
    for (int i = 0; i < n; ++i) failed += gallery.Images().GetAt(i)->m_nState.load() < kEntryReady;
    if (failed) state.SkipWithError("some thumbnails were not made");
  }
  // Averages over the iterations.
  state.counters["first_screen_ms"] = benchmark::Counter(firstScreen, benchmark::Counter::kAvgIterations);
  state.counters["whole_folder_ms"] = benchmark::Counter(whole, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_GalleryFolderOf500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

namespace {

long ResidentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A folder of 3000 pictures (links to the 640 x 480 ones of the folder
// above) scrolled through from top to bottom a screen at a time, each
// screen drawn: the tiles and thumbnails the gallery still holds at the
// end, and how much the process grew meanwhile.
void BM_GalleryScrollThrough3000(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  const fs::path& source = Folder();
  static Cleanup cleanup;
  const fs::path dir = source / "large";
  if (!fs::exists(dir)) {
    fs::create_directories(dir);
    const char* exts[] = {"png", "bmp", "gif", "tif"};
    char name[64], from[64];
    for (int i = 0; i < 3000; ++i) {
      std::snprintf(name, sizeof name, "s%04d.%s", i, exts[i % 4]);
      std::snprintf(from, sizeof from, "small-source-%d.bin", i % 4);
      fs::create_hard_link(source / from, dir / name);
    }
  }
  double held = 0, grown = 0, perPicture = 0;
  for (auto _ : state) {
    PanelGallery panel;
    CImageGallery& gallery = panel.gallery;
    gallery.StartSearch(dir.string().c_str(), "*.png;*.bmp;*.gif;*.tif", FALSE);
    auto settle = [&] {
      for (;;) {
        CWinApp::PumpMessages();
        if (!gallery.Workers().IsBusy() && !gallery.Workers().m_bGallerySearch.load() &&
            !gallery.Workers().m_bThumbsChanged.load())
          break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    };
    settle();
    const long before = ResidentKilobytes();
    const int n = gallery.Images().GetCount();
    const int rows = (n + 2) / 3;
    for (int offset = 0; offset < rows * 132; offset += 800) {
      gallery.OnVScroll(SB_THUMBTRACK, static_cast<UINT>(offset / gallery.m_nScrollUnit), nullptr);
      settle();
    }
    int holding = 0;
    for (int i = 0; i < n; ++i) {
      const CImageEntry* e = gallery.Images().GetAt(i);
      holding += e->m_pTile || e->m_pThumb;
    }
    held += holding;
    grown += (ResidentKilobytes() - before) / 1024.0;
    perPicture += (ResidentKilobytes() - before) / static_cast<double>(n);
  }
  state.counters["entries_holding_pictures"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
  state.counters["grown_MB"] = benchmark::Counter(grown, benchmark::Counter::kAvgIterations);
  state.counters["grown_KB_per_picture"] = benchmark::Counter(perPicture, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GalleryScrollThrough3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {

// One thumbnail of a photograph: the reduced decode and the shrink.
void BM_ThumbnailOfPhoto(benchmark::State& state) {
  const fs::path path = Folder() / "p000-photo.jpg";
  static Cleanup cleanup;
  for (auto _ : state) {
    CImageEntry entry;
    entry.m_strName = "p000-photo.jpg";
    entry.m_strPath = path.string().c_str();
    CGalleryWorkers::RenderEntry(entry);
    benchmark::DoNotOptimize(entry.m_pThumb);
  }
}
BENCHMARK(BM_ThumbnailOfPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
