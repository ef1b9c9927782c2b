// A design of twenty 12-megapixel JPEG pictures on the front cover, as
// Insert > Image puts them there: opening it (the pictures decoded side by
// side), saving it (each picture written as its kept bytes), and its first
// show at a zoom (every picture stretched for the canvas).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/ToolHost.h"
#include "design/PictureCodec.h"
#include "platform/image/xImage.h"
#include "synthetic_photo.h"

namespace gdi {
void EnsureGuiApplication();
}

namespace {

constexpr int kPictures = 20;

// The design written once to a file of its own.
struct PhotoDesign {
  std::filesystem::path folder;
  std::string path;
  PhotoDesign() {
    gdi::EnsureGuiApplication();
    char tmpl[] = "/tmp/vinacle-bench-photos-XXXXXX";
    folder = mkdtemp(tmpl);
    path = (folder / "photos.vnl").string();
    CToolDesign d;
    d.view.m_strDiscMode = "Single";
    d.view.m_strCaseType = "Jewel";
    d.view.CreatePages();
    CRichChild* cover = d.view.FindItem("Front Cover");
    const std::vector<BYTE>& jpeg = SyntheticPhotoJpeg();
    for (int i = 0; i < kPictures; ++i) {
      auto* item = new CRichChild;
      item->m_strName = "Image";
      d.view.MakeUniqueItemName(item->m_strName);
      item->m_strKind = "Image";
      item->m_strPart = "Front Cover";
      item->m_strSheet = "2";
      item->m_nLeft = cover->m_nLeft + (i % 5) * 900;
      item->m_nTop = cover->m_nTop + (i / 5) * 1100;
      item->m_nWidth = 1500;
      item->m_nHeight = 1125;
      item->m_bAspectRatio = 1;
      item->m_pImage = CPictureCodec::Get().Decode(jpeg.data(), static_cast<DWORD>(jpeg.size()), PICTURE_JPEG);
      item->m_pJpegData = new BYTE[jpeg.size()];
      std::copy(jpeg.begin(), jpeg.end(), item->m_pJpegData);
      item->m_nJpegSize = static_cast<int>(jpeg.size());
      d.view.m_items.Add(item);
    }
    d.view.m_strPart = "Front Cover";
    d.view.m_strSheet = "2";
    d.doc.SaveDesignFile(path.c_str());
  }
  ~PhotoDesign() { std::filesystem::remove_all(folder); }
};

PhotoDesign& Photos() {
  static PhotoDesign design;
  return design;
}

// A design opened from the file; show: zoomed to fit and shown as File > Open does.
void Open(CToolDesign& d, const std::string& path, bool show) {
  d.doc.m_bShowAfterLoad = show ? 1 : 0;
  CFile file(path.c_str(), CFile::modeRead);
  d.doc.SetPathName(path.c_str(), FALSE);
  d.doc.ReadDesign(&file);
}

void BM_OpenPhotos(benchmark::State& state) {
  PhotoDesign& p = Photos();
  const bool show = state.range(0) != 0;
  for (auto _ : state) {
    CToolDesign d;
    d.view.InitViewMetrics(96, 96);
    d.view.CreatePageBitmaps(nullptr);
    Open(d, p.path, show);
    if (d.view.m_items.GetSize() < kPictures) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_OpenPhotos)->ArgName("shown")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePhotos(benchmark::State& state) {
  PhotoDesign& p = Photos();
  CToolDesign d;
  Open(d, p.path, false);
  const std::string out = (p.folder / "saved.vnl").string();
  for (auto _ : state)
    if (!d.doc.SaveDesignFile(out.c_str())) state.SkipWithError("save failed");
}
BENCHMARK(BM_SavePhotos)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first show at a zoom: every picture stretched for the canvas once.
void BM_FirstShowAtZoom(benchmark::State& state) {
  PhotoDesign& p = Photos();
  CToolDesign d;
  d.view.InitViewMetrics(96, 96);
  d.view.CreatePageBitmaps(nullptr);
  Open(d, p.path, false);
  const int zoom = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    for (CObject* obj : d.view.m_items) d.view.ForgetImageCache(static_cast<CRichChild*>(obj));
    state.ResumeTiming();
    d.view.m_nZoom = zoom;
    d.view.EmptyDiscRegions();
    d.view.SelectPart("Front Cover");
    d.view.ShowPage("Front Cover");
  }
}
BENCHMARK(BM_FirstShowAtZoom)->ArgName("zoom")->Arg(2)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
