// A print job of a jewel case's front and back cover, each with a
// 12-megapixel background picture, from OK to the job taken by the private
// print server (run under scripts/with-test-services.sh: the stopped queue
// Vinacle_Held keeps the jobs), and the size of the PDF it sent.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "print/PrintContext.h"
#include "print/PrintJob.h"
#include "print/PrinterRecords.h"
#include "render_rich.h"
#include "shell/Settings.h"
#include "tests/print/PdfSupport.h"

namespace {

// A picture like a photograph: smooth shading with grain.
CxImage* Photo(int w, int h) {
  auto* image = new CxImage;
  image->Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  unsigned seed = 12345;
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int grain = static_cast<int>((seed >> 16) & 15);
      image->SetPixelColor(x, y, RGB((x * 200 / w + grain) & 255, (y * 180 / h + grain) & 255, (128 + grain) & 255));
    }
  return image;
}

void BM_PrintJewelCovers(benchmark::State& state) {
  if (!std::getenv("CUPS_SERVER")) {
    state.SkipWithError("no private print server: run under scripts/with-test-services.sh");
    return;
  }
  renderbench::Design d;
  for (const char* part : {"Front Cover", "Back Cover"}) {
    CRichChild* bg = d.Add("Image", part, "", 0, 0, d.view.FindItem(part)->m_nWidth,
                           d.view.FindItem(part)->m_nHeight, 0);
    bg->m_pImage = Photo(4000, 3000);
    bg->m_nBackground = 1;
  }
  CSettings settings;
  settings.m_bPrintFront = settings.m_bPrintBack = 1;
  settings.m_bPrintDisc1 = settings.m_bPrintDisc2 = 0;
  settings.m_nCopies = 1;
  char dir[] = "/tmp/vinacle-bench-XXXXXX";
  mkdtemp(dir);
  CPrinterRecords records;
  records.AttachPrinterRecords(&settings, dir, {});
  auto* driver = new CPrintDriver;
  if (!records.m_printers.GetPrinterDevice(&driver->m_hDevMode, &driver->m_hDevNames,
                                           records.FindInstalledPrinter("Vinacle_Held"))) {
    state.SkipWithError("no queue Vinacle_Held");
    delete driver;
    return;
  }
  driver->m_hDevModeCD = CopyGlobalBlock(driver->m_hDevMode);
  records.m_printDrivers.Add(driver);
  records.SelectPrintDriver(FALSE);
  PrintContext() = CPrintContext{&d.view, &settings, &records, nullptr};
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    PrintJobResult job;
    if (!CPrintJob::PrintPages(d.view, FALSE, &job)) {
      state.SkipWithError("the job was not taken");
      break;
    }
    std::error_code ec;
    bytes = std::filesystem::file_size(pdftest::SpoolFile(job.jobId), ec);
  }
  state.counters["pdf_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  PrintContext() = CPrintContext{};
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrintJewelCovers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
