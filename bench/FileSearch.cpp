// Listing a folder tree of pictures the way the image gallery does: every
// file met is handed to a sink as it is found.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "disc/FileFinder.h"

namespace fs = std::filesystem;

namespace {

class CountingSink : public CFileFoundSink {
 public:
  void FileFound(const CString&, const CString&, DWORD size) override {
    ++count;
    bytes += size;
  }
  long count = 0;
  unsigned long long bytes = 0;
};

// 20 folders of files, a quarter of them pictures.
fs::path MakeTree(int filesPerFolder) {
  fs::path root = fs::temp_directory_path() / ("vinacle-bench-search-" + std::to_string(std::random_device{}()));
  for (int f = 0; f < 20; ++f) {
    fs::path folder = root / ("folder" + std::to_string(f)) / "sub";
    fs::create_directories(folder);
    for (int i = 0; i < filesPerFolder; ++i) {
      const char* ext = i % 4 == 0 ? ".JPG" : i % 4 == 1 ? ".png" : i % 4 == 2 ? ".txt" : ".doc";
      std::ofstream(folder / ("file" + std::to_string(i) + ext)) << "x";
    }
  }
  return root;
}

void BM_GallerySearch(benchmark::State& state) {
  fs::path root = MakeTree(static_cast<int>(state.range(0)));
  long found = 0;
  for (auto _ : state) {
    CountingSink sink;
    CFileFinder finder;
    finder.m_bRecursive = TRUE;
    finder.SetSink(&sink);
    finder.SetFolder(root.string().c_str(), "*.jpg;*.png;*.gif;*.bmp");
    found = sink.count;
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.counters["files"] = static_cast<double>(found);
  state.SetItemsProcessed(state.iterations() * 20 * state.range(0));
  fs::remove_all(root);
}
BENCHMARK(BM_GallerySearch)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
