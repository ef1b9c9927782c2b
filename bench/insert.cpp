// What a user waits for after choosing a picture in Insert > Image: a
// 12-megapixel JPEG (4000 x 3000, written at start by the kit's own encoder
// into a temporary folder) read, decoded, kept with its file bytes, placed
// on the front cover as one undo step and the sheet rendered again at zoom
// 20. For comparison: decoding the file alone, and rendering the sheet that
// holds the picture.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editing/EditingHost.h"
#include "platform/files/File.h"
#include "render_rich.h"
#include "synthetic_photo.h"

namespace {

// The photograph's file, made once; the folder goes when the program ends.
struct Photo {
  Photo() {
    char tmpl[] = "/tmp/vinacle-bench-insert-XXXXXX";
    folder = mkdtemp(tmpl);
    path = folder + "/photo.jpg";
    CxImage img;
    FillSyntheticPhoto(img);
    img.SetJpegQuality(90);
    ok = img.Save(path.c_str(), CXIMAGE_FORMAT_JPG);
  }
  ~Photo() { std::system(("rm -rf '" + folder + "'").c_str()); }
  std::string folder, path;
  bool ok = false;
};

const Photo& ThePhoto() {
  static const Photo photo;
  return photo;
}

class PickHost : public CEditingHost {
 public:
  BOOL ChooseImageFile(CString& /*folder*/, CString& chosen) override {
    chosen = path.c_str();
    return TRUE;
  }
  std::string path;
};

struct InsertBench {
  InsertBench() {
    host.path = ThePhoto().path;
    d.view.SetEditingHost(&host);
    d.Show("Front Cover", 20);
  }
  renderbench::Design d;
  PickHost host;
};

void BM_InsertJpeg12Mpx(benchmark::State& state) {
  if (!ThePhoto().ok) {
    state.SkipWithError("the photograph could not be written");
    return;
  }
  static InsertBench b;
  CTavrel6View& view = b.d.view;
  for (auto _ : state) {
    view.InsertItem("Image");
    state.PauseTiming();
    CRichChild* item = view.FindItem("Image(1)");
    if (!item || !item->m_pImage || item->m_nJpegSize == 0) {
      state.SkipWithError("the picture did not come in");
      break;
    }
    view.OnEditUndo();
    view.ClearUndoHistory();
    view.SelectItem("Front Cover", FALSE);
    state.ResumeTiming();
  }
  CFile file;
  if (file.Open(ThePhoto().path.c_str(), CFile::modeRead))
    state.SetLabel(std::to_string(file.GetLength() / 1024) + " KiB file, 12 Mpx");
}
BENCHMARK(BM_InsertJpeg12Mpx)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg12MpxFile(benchmark::State& state) {
  if (!ThePhoto().ok) {
    state.SkipWithError("the photograph could not be written");
    return;
  }
  for (auto _ : state) {
    CxImage img;
    const bool ok = img.Load(ThePhoto().path.c_str(), CXIMAGE_FORMAT_JPG);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("decode failed");
  }
}
BENCHMARK(BM_DecodeJpeg12MpxFile)->Unit(benchmark::kMillisecond);

// The front sheet rendered again once the picture is on it.
void BM_RenderSheetWithPhoto(benchmark::State& state) {
  if (!ThePhoto().ok) {
    state.SkipWithError("the photograph could not be written");
    return;
  }
  static InsertBench b;
  CTavrel6View& view = b.d.view;
  if (!view.FindItem("Image(1)")) view.InsertItem("Image");
  for (auto _ : state) {
    view.RenderPages(1044);
    view.RenderPages(1045);
  }
}
BENCHMARK(BM_RenderSheetWithPhoto)->Unit(benchmark::kMillisecond);

}  // namespace
