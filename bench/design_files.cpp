// Saving and opening a large design: 200 items (texts with runs, track
// lists, part items) and two pictures, a 4-megapixel JPEG kept as its bytes
// and a 2-megapixel PNG encoded afresh on every save.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/Core.h"
#include "platform/image/xImage.h"

namespace {

class BenchHost : public CDesignHost {
 public:
  BenchHost() {
    // mkdtemp writes the chosen name over the X's, so the template must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vinacle-bench-XXXXXX";
    root = mkdtemp(tmpl);
  }
  ~BenchHost() override { std::filesystem::remove_all(root); }
  CString DataFolder() override { return CString(root.c_str()) + "/data"; }
  CString ProgramFolder() override { return CString(root.c_str()) + "/program"; }
  CString SharedFolder() override { return CString(); }
  CString DefaultDesignFolder() override { return CString(root.c_str()) + "/labels"; }
  int& LastJewelTemplate() override { return a; }
  int& LastDvdTemplate() override { return b; }
  int& DiscPosition() override { return c; }
  int ShowMessage(const CString&, int, const CString&) override { return 1; }
  std::string root;
  int a = -1, b = -1, c = 1;
};

// A picture with detail everywhere, so that the codecs have work to do.
std::unique_ptr<CxImage> Picture(DWORD w, DWORD h) {
  auto image = std::make_unique<CxImage>();
  image->Create(w, h, 24);
  for (DWORD y = 0; y < h; ++y) {
    // Rows are fetched one by one because they are padded to four bytes: 2309 pixels take 6927
    // bytes, stored as 6928. The casts keep the low byte, so at y = 0 the first channel of x = 40
    // is 280 - 256 = 24.
    BYTE* row = image->GetBits(y);
    for (DWORD x = 0; x < w; ++x) {
      row[3 * x] = static_cast<BYTE>(x * 7 + y);
      row[3 * x + 1] = static_cast<BYTE>((x ^ y) * 3);
      row[3 * x + 2] = static_cast<BYTE>(y * 5 + (x >> 3));
    }
  }
  return image;
}

struct LargeDesign {
  // The order of these members matters: view takes the host's address and doc the view's.
  // Destruction runs backwards, so the temporary folder is removed last.
  BenchHost host;
  CTavrel6View view{&host};
  CTavrel6Doc doc{&view};
  std::string path;

  LargeDesign() {
    view.LoadTemplates();
    view.m_strDiscMode = "Single";
    view.m_strCaseType = "Jewel";
    view.CreatePages();
    // The bound is the size of the list, not i, so items already there after CreatePages count
    // towards the 198. The two pictures below bring it to 200, the number the open benchmark
    // checks.
    for (int i = 0; view.m_items.GetSize() < 198; ++i) {
      auto* item = new CRichChild;
      const bool track = i % 4 == 0;
      item->m_strName = FormatC(track ? "Track List(%d)" : "Text %d", i);
      item->m_strKind = track ? "Track" : "Text";
      item->m_strPart = "Front Cover";
      item->m_strSheet = "2";
      item->m_nLeft = 100 + i;
      item->m_nWidth = 3000;
      item->m_nHeight = 800;
      CString text;
      for (int t = 1; t <= (track ? 20 : 1); ++t)
        text += track ? FormatC("%d. \bTrack title number %d\b 3:%02d\b", t, t, t) : CString("Some label text\b");
      item->SetText(text);
      CString fonts = "0\bArial\b120\b700\b0\b";
      CString colors = "0\b255000000\b";
      // Positions come from m_arChars, so the text has to be set first. After the run at 0 a new
      // one starts at 5, 14, 23 and so on. Each colour is three numbers padded to three digits: k
      // = 14 gives 014020030.
      for (int k = 5; k < item->m_arChars.GetSize(); k += 9) {
        fonts += FormatC("%d\bTimes New Roman\b%d\b400\b1\b", k, 100 + k);
        colors += FormatC("%d\b%.3d%.3d%.3d\b", k, k % 256, 20, 30);
      }
      item->SetFontRuns(fonts);
      item->SetColorRuns(colors);
      item->m_arUnderline.SetSize(item->m_arChars.GetSize());
      view.m_items.Add(item);
    }
    std::vector<BYTE> jpeg;
    Picture(2309, 1732)->Encode(jpeg, CXIMAGE_FORMAT_JPG);
    auto* photo = new CRichChild;
    photo->m_strName = "Image(1)";
    photo->m_strKind = "Image";
    photo->m_pImage = CPictureCodec::Get().Decode(jpeg.data(), static_cast<DWORD>(jpeg.size()), PICTURE_JPEG);
    photo->m_nJpegSize = static_cast<int>(jpeg.size());
    // The item gets its own copy, as the vector ends with this constructor; m_nJpegSize must match
    // its length.
    photo->m_pJpegData = new BYTE[jpeg.size()];
    std::copy(jpeg.begin(), jpeg.end(), photo->m_pJpegData);
    view.m_items.Add(photo);
    auto* png = new CRichChild;
    png->m_strName = "Image(2)";
    png->m_strKind = "Image";
    std::unique_ptr<CxImage> pngImage = Picture(1633, 1225);
    pngImage->SetType(CXIMAGE_FORMAT_PNG);
    // release() hands the image over to the item; otherwise the unique_ptr would delete it at the
    // end of the constructor.
    png->m_pImage = pngImage.release();
    view.m_items.Add(png);
    path = host.root + "/large.vnl";
  }
};

LargeDesign& Design() {
  // Built on the first call and shared by both benchmarks, each of which calls this ahead of its
  // loop, so building is not timed.
  static LargeDesign design;
  return design;
}

void BM_SaveLargeDesign(benchmark::State& state) {
  LargeDesign& d = Design();
  for (auto _ : state) {
    if (!d.doc.SaveDesignFile(d.path.c_str())) state.SkipWithError("save failed");
  }
  CFile file(d.path.c_str(), CFile::modeRead);
  state.counters["file_MB"] = static_cast<double>(file.GetLength()) / 1e6;
}
BENCHMARK(BM_SaveLargeDesign)->Unit(benchmark::kMillisecond);

void BM_OpenLargeDesign(benchmark::State& state) {
  LargeDesign& d = Design();
  // When the open benchmark runs alone, no save has made the file yet.
  if (!FileExists(d.path.c_str())) d.doc.SaveDesignFile(d.path.c_str());
  BenchHost host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  CTavrel6Doc doc(&view);
  for (auto _ : state) {
    CFile file(d.path.c_str(), CFile::modeRead);
    doc.SetPathName(d.path.c_str(), FALSE);
    doc.ReadDesign(&file);
    // Every round reads into the same view, so this also catches items piling up from one round to
    // the next.
    if (view.m_items.GetSize() != 200) state.SkipWithError("open failed");
  }
}
BENCHMARK(BM_OpenLargeDesign)->Unit(benchmark::kMillisecond);

}  // namespace
