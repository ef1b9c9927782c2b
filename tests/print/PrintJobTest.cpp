// Print jobs of a design on the stopped queue of the private print server
// (and on the driverless printer), read back from the spool: the paper, the
// text, where a mark lands with and without calibration offsets on every
// page, the job's options, the disc tray page and a disc-size medium.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#include "platform/print/PrintSystem.h"
#include "platform/print/PrinterDevice.h"
#include "print/PrintContext.h"
#include "print/PrintInfo.h"
#include "print/PrintJob.h"
#include "print/PrinterRecords.h"
#include "shell/Settings.h"
#include "tests/design/RenderTestSupport.h"
#include "tests/print/PdfSupport.h"
#include "tests/print/PrintTestSupport.h"

namespace {

class PrintJobTest : public ::testing::Test, public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    records = std::make_unique<CPrinterRecords>();
    records->AttachPrinterRecords(&settings, dir.Path(), {});
    auto* d = new CPrintDriver;
    const int held = records->FindInstalledPrinter("Vinacle_Held");
    ASSERT_GE(held, 0);
    ASSERT_TRUE(records->m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames, held));
    d->m_hDevModeCD = CopyGlobalBlock(d->m_hDevMode);
    records->m_printDrivers.Add(d);
    records->SelectPrintDriver(FALSE);
    driver = d;
    old = PrintContext();
    PrintContext() = CPrintContext{&view, &settings, records.get(), nullptr};
    settings.m_bPrintFront = 1;
    settings.m_bPrintBack = 0;
    settings.m_bPrintDisc1 = 0;
    settings.m_bPrintDisc2 = 0;
    for (BYTE& o : settings.m_bPrintOptions) o = 0;
    settings.m_nOverlapFront = settings.m_nOverlapBack = settings.m_nOverlapDisc = 0;
    settings.m_nCopies = 2;
    // A black square 0.5 in from the front cover's corner, and the artist.
    mark = AddImage("Front Cover", 500, 500, 400, 400, rendertest::SolidPicture(8, 8, RGB(0, 0, 0)));
    Add("Text", "Front Cover", "The Band\b", 1500, 1500, 3000, 600, 240);
  }
  void TearDown() override { PrintContext() = old; }

  // The job's spooled document.
  std::string Print(PrintJobResult& result) {
    EXPECT_TRUE(CPrintJob::PrintPages(view, FALSE, &result));
    EXPECT_EQ(result.state, PrintJobState::Held);
    return pdftest::SpoolFile(result.jobId);
  }
  // Where the square lands on the upright paper at 200 dpi, looked for near
  // (x, bottom): away from the text.
  QRect Mark(const std::string& pdf, int x, int bottom) {
    const QImage page = pdftest::Raster(pdf, 1, 200);
    return pdftest::DarkBox(page, QRect(x - 30, bottom - 110, 140, 140));
  }

  PrintTempDir dir;
  CSettings settings;
  std::unique_ptr<CPrinterRecords> records;
  CPrintDriver* driver = nullptr;
  CRichChild* mark = nullptr;
  CPrintContext old;
};

TEST_F(PrintJobTest, AFrontCoverGoesOnTheLetterSheetWhereTheTemplatePutsIt) {
  driver->SetMediaType(false, 257);
  driver->SetPaperSource(false, 257);
  PrintJobResult job;
  const std::string pdf = Print(job);
  ASSERT_EQ(pdftest::PageCount(pdf), 1);
  // The cover sheet is Letter turned a quarter: the PDF page is the paper.
  EXPECT_EQ(pdftest::PageSize(pdf, 1), "612 x 792");
  EXPECT_NE(pdftest::Text(pdf).find("The Band"), std::string::npos);
  auto options = pdftest::JobOptions("Vinacle_Held", job.jobId);
  EXPECT_EQ(options["copies"], "2");
  EXPECT_EQ(options["media"], "na_letter_8.5x11in");
  EXPECT_EQ(options["MediaType"], "Glossy");
  EXPECT_EQ(options["InputSlot"], "Tray1");

  // The sheet's (X, Y) in thousandths of an inch lies on the upright paper
  // at (Y, 11000 - X): the page is turned with its left edge at the bottom.
  const int X = mark->m_nLeft, Y = mark->m_nTop;
  const QRect at = Mark(pdf, Y / 5, (11000 - X) / 5);
  EXPECT_NEAR(at.left(), Y / 5, 2);
  EXPECT_NEAR(at.bottom() + 1, (11000 - X) / 5, 2);
  EXPECT_NEAR(at.width(), 80, 2);

  // Offsets (2, -1): the landscape print moves 25 left and 50 up.
  driver->m_nOffsetX = 2;
  driver->m_nOffsetY = -1;
  const QRect moved = Mark(Print(job), Y / 5, (11000 - X) / 5);
  EXPECT_NEAR(moved.left(), (Y - 50) / 5, 2);
  EXPECT_NEAR(moved.bottom() + 1, (11000 - (X - 25)) / 5, 2);
}

TEST_F(PrintJobTest, TheDiscTrayPageUsesTheDiscDeviceModeAsItIs) {
  // A disc-printer template: a 5.5 in sheet, disc 1 printed 1 in from the
  // tray page's corner.
  CLabelDim* disc = view.GetTemplate(view.m_nDiscTemplate);
  ASSERT_NE(disc, nullptr);
  disc->m_nPage1Width = disc->m_nPage1Height = 5500;
  disc->m_rcSaved[0].left = disc->m_nLeft1 + 300;
  disc->m_rcSaved[0].top = disc->m_nTop1 + 200;
  settings.m_bPrintFront = 0;
  settings.m_bPrintDisc1 = 1;
  driver->SetMediaType(true, 258);
  driver->SetPaperSource(true, 258);
  auto* dm = reinterpret_cast<DEVMODE*>(driver->m_hDevModeCD->bytes.data());
  dm->dmPaperSize = 256;  // the 5.5 x 5.5 in tray page
  records->UpdateDevMode(TRUE);
  CRichChild* d1 = view.FindItem("Disc 1");
  const int left = d1->m_nLeft;
  PrintJobResult job;
  const std::string pdf = Print(job);
  EXPECT_EQ(pdftest::PageSize(pdf, 1), "396 x 396");
  auto options = pdftest::JobOptions("Vinacle_Held", job.jobId);
  EXPECT_EQ(options["media"], "custom_5.5x5.5in_5.5x5.5in");
  EXPECT_EQ(options["MediaType"], "PrintableCD");
  EXPECT_EQ(options["InputSlot"], "CDTray");
  // The disc items are back where they were, undo recording on again.
  EXPECT_EQ(d1->m_nLeft, left);
  EXPECT_EQ(view.m_bRecordUndo, 1);
}

TEST_F(PrintJobTest, NoPrinterSaysSoAndPrintsNothing) {
  records->m_bNoPrinter = 1;
  PrintJobResult job;
  EXPECT_FALSE(CPrintJob::PrintPages(view, FALSE, &job));
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "All printers are currently offline.");
}

}  // namespace

namespace {

// The crosshair's horizontal line on a page rastered at 200 dpi: the rows
// and columns of the longest dark run near the middle.
QRect Crosshair(const std::string& pdf) {
  const QImage page = pdftest::Raster(pdf, 1, 200);
  QRect best;
  for (int y = 0; y < page.height(); ++y) {
    int run = 0, start = 0;
    for (int x = 0; x <= page.width(); ++x) {
      const bool dark = x < page.width() && qGray(page.pixel(x, y)) < 128;
      if (dark) {
        if (!run) start = x;
        ++run;
      } else if (run) {
        if (run > best.width() + 2) best = QRect(start, y, run, 1);
        else if (best.width() && std::abs(run - best.width()) <= 2 && start == best.left()) best.setBottom(y);
        run = 0;
      }
    }
  }
  return best;
}

TEST_F(PrintJobTest, TheCalibrationSheetMovesWithTheOffsets) {
  PrintJobResult job;
  ASSERT_TRUE(CPrintJob::PrintPages(view, TRUE, &job));
  const std::string pdf = pdftest::SpoolFile(job.jobId);
  EXPECT_EQ(pdftest::PageSize(pdf, 1), "612 x 792");
  const std::string text = pdftest::Text(pdf);
  EXPECT_NE(text.find("Vinacle Printer Calibration"), std::string::npos);
  for (const char* label : {"-40", "-10", "10", "40", "Horizontal", "Vertical", "^ ^ ^ Top ^ ^ ^"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
  EXPECT_EQ(pdftest::JobOptions("Vinacle_Held", job.jobId)["copies"], "1");
  // The horizontal line runs 1.5 in either side of the page's centre.
  const QRect line = Crosshair(pdf);
  EXPECT_NEAR(line.left(), 550, 2);
  EXPECT_NEAR(line.width(), 600, 3);
  EXPECT_NEAR(line.center().y(), 1100, 2);
  // Offsets (2, -1) move the portrait sheet 50 thousandths right, 25 up.
  driver->m_nOffsetX = 2;
  driver->m_nOffsetY = -1;
  ASSERT_TRUE(CPrintJob::PrintPages(view, TRUE, &job));
  const QRect moved = Crosshair(pdftest::SpoolFile(job.jobId));
  EXPECT_NEAR(moved.left(), 560, 2);
  EXPECT_NEAR(moved.center().y(), 1095, 2);
}

TEST_F(PrintJobTest, OnAFourPaperTheDiscPrinterSheetKeepsTheLetterCentre) {
  // The calibration of a disc-printer template assumes a Letter page, so on
  // A4 paper the crosshair stands at Letter's centre, about 0.12 in left of
  // and 0.35 in above A4's.
  CLabelDim* disc = view.GetTemplate(view.m_nDiscTemplate);
  disc->m_nPage1Width = disc->m_nPage1Height = 5500;
  auto* dm = reinterpret_cast<DEVMODE*>(driver->m_hDevMode->bytes.data());
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmFields |= DM_PAPERSIZE;
  records->UpdateDevMode(FALSE);
  PrintJobResult job;
  ASSERT_TRUE(CPrintJob::PrintPages(view, TRUE, &job));
  const std::string pdf = pdftest::SpoolFile(job.jobId);
  EXPECT_EQ(pdftest::PageSize(pdf, 1), "595 x 842");
  const QRect line = Crosshair(pdf);
  EXPECT_NEAR(line.center().x(), 850, 2);
  EXPECT_NEAR(line.center().y(), 1100, 2);
}

TEST_F(PrintJobTest, AStoppedQueueKeepsTheJobAndSaysSo) {
  PrintJobResult job;
  ASSERT_TRUE(CPrintJob::PrintPages(view, FALSE, &job));
  EXPECT_EQ(job.state, PrintJobState::Held);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text,
            "The printer \"Vinacle_Held\" is stopped. The job waits in its queue until the printer is started again.");
}

}  // namespace

namespace {

// The widths and heights of the pictures a PDF holds.
std::vector<std::pair<int, int>> Pictures(const std::string& pdf) {
  std::vector<std::pair<int, int>> out;
  std::istringstream lines(pdftest::Run("pdfimages -list '" + pdf + "'"));
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    int page, num, w, h;
    std::string type;
    if (f >> page >> num >> type >> w >> h && type == "image") out.emplace_back(w, h);
  }
  return out;
}

TEST_F(PrintJobTest, PicturesGoAtTheirOwnResolutionUpToThePrinters) {
  // 2400 x 1800 pixels shown 1 x 0.75 in on a 300-dpi printer.
  AddImage("Front Cover", 6000, 2500, 1000, 750, rendertest::SolidPicture(2400, 1800, RGB(0, 120, 200)));
  PrintJobResult job;
  const std::string pdf = Print(job);
  auto pictures = Pictures(pdf);
  std::sort(pictures.begin(), pictures.end());
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0], std::make_pair(8, 8));
  EXPECT_EQ(pictures[1], std::make_pair(300, 225));
}

}  // namespace

namespace {

TEST_F(PrintJobTest, CopiesAreHeldTo1Through999) {
  for (auto [typed, sent] : {std::pair<int, const char*>{0, "1"}, {99999, "999"}}) {
    settings.m_nCopies = typed;
    PrintJobResult job;
    ASSERT_TRUE(CPrintJob::PrintPages(view, FALSE, &job));
    EXPECT_EQ(pdftest::JobOptions("Vinacle_Held", job.jobId)["copies"], sent) << typed;
  }
}

TEST_F(PrintJobTest, APageThatCannotBeSetUpEndsTheJob) {
  CPrintInfo info;
  info.m_devMode = driver->m_hDevMode->bytes;
  info.m_nCurPage = 2;
  info.m_resetDC = [](const DEVMODE*, std::size_t) { return FALSE; };
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  EXPECT_FALSE(view.OnPrepareDC(&dc, &info));
  EXPECT_FALSE(info.m_bContinuePrinting);
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "The printer could not be set up for this page. Nothing more is printed.");
}

}  // namespace

namespace {

// A black square on each chosen part, and where it must land on its page.
struct PageMark {
  const char* part;
  int page;       // of the job
  bool landscape; // the sheet is turned on the upright paper
  CRichChild* item;
};

// Where a square at the sheet's (X, Y) lands on the upright paper at 200 dpi,
// moved by the calibration offsets (ox, oy) as a print of that page moves.
QRect Expected(const PageMark& m, int ox, int oy) {
  int x = m.item->m_nLeft, y = m.item->m_nTop;
  const int size = m.item->m_nWidth;
  if (!m.landscape) return QRect((x + 25 * ox) / 5, (y + 25 * oy) / 5, size / 5, size / 5);
  x += 25 * oy;
  y -= 25 * ox;
  return QRect(y / 5, (11000 - x - size) / 5, size / 5, size / 5);
}

TEST_F(PrintJobTest, EveryPageOfAJobPutsItsPartsWhereTheTemplateDoes) {
  // Square 0.4 in, inside each part and, on the disc, inside its ring.
  auto square = [&](const char* part, int l, int t) {
    return AddImage(part, l, t, 400, 400, rendertest::SolidPicture(8, 8, RGB(0, 0, 0)));
  };
  PageMark disc{"Disc 1", 1, false, square("Disc 1", 2112, 300)};
  PageMark front{"Front Cover", 2, true, mark};
  PageMark back{"Back Cover", 3, false, square("Back Cover", 500, 500)};
  struct Job {
    BYTE front, back, disc;
    std::vector<PageMark> marks;
  };
  PageMark backOnPage2 = back;
  backOnPage2.page = 2;
  const std::vector<Job> jobs = {
      {1, 0, 1, {disc, front}},
      {0, 1, 1, {disc, backOnPage2}},
      {1, 1, 1, {disc, front, back}},
  };
  for (auto [ox, oy] : {std::pair{0, 0}, {4, -2}}) {
    driver->m_nOffsetX = ox;
    driver->m_nOffsetY = oy;
    for (const Job& job : jobs) {
      SCOPED_TRACE(testing::Message() << "offsets " << ox << "," << oy << ", pages " << job.marks.size());
      settings.m_bPrintFront = job.front;
      settings.m_bPrintBack = job.back;
      settings.m_bPrintDisc1 = job.disc;
      PrintJobResult result;
      const std::string pdf = Print(result);
      ASSERT_EQ(pdftest::PageCount(pdf), static_cast<int>(job.marks.size()));
      for (const PageMark& m : job.marks) {
        SCOPED_TRACE(m.part);
        EXPECT_EQ(pdftest::PageSize(pdf, m.page), "612 x 792");
        const QRect want = Expected(m, ox, oy);
        const QRect at = pdftest::DarkBox(pdftest::Raster(pdf, m.page, 200), want.adjusted(-60, -60, 60, 60));
        EXPECT_NEAR(at.left(), want.left(), 2);
        EXPECT_NEAR(at.top(), want.top(), 2);
        EXPECT_NEAR(at.width(), want.width(), 2);
      }
    }
  }
}

}  // namespace

namespace {

// The newest document of the program's jobs ("Vinacle") the driverless
// printer kept, waiting up to 20 s for one newer than since. The printer
// names each "ID-vinacle.pdf"; tests running beside this one send it jobs
// under titles of their own.
std::string NewestReceived(std::filesystem::file_time_type since) {
  const char* folder = std::getenv("VINACLE_IPP_PRINTER_SPOOL");
  if (!folder) return {};
  const auto ours = [](const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    constexpr std::string_view kEnd = "-vinacle.pdf";
    return name.size() > kEnd.size() && name.compare(name.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
  };
  for (int i = 0; i < 100; ++i) {
    std::string best;
    std::filesystem::file_time_type when = since;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (ours(e.path()) && e.last_write_time() > when) {
        when = e.last_write_time();
        best = e.path().string();
      }
    if (!best.empty()) return best;
    usleep(200000);
  }
  return {};
}

// A disc-printer template prints a disc on a disc-size medium of the disc
// device mode as on the tray: centred on the medium, the offsets on top.
TEST_F(PrintJobTest, ADiscOnADiscSizeMediumLandsCentredOnIt) {
  CLabelDim* disc = view.GetTemplate(view.m_nDiscTemplate);
  disc->m_nPage1Width = disc->m_nPage1Height = 5500;
  disc->m_nLeft1 = disc->m_nTop1 = (5500 - disc->m_nWidth1) / 2;
  disc->m_rcSaved[0].left = 1938;
  disc->m_rcSaved[0].top = 688;
  view.ApplyTemplate(FALSE);
  settings.m_bPrintFront = 0;
  settings.m_bPrintDisc1 = 1;
  settings.m_bPrintOnCD = 1;
  CRichChild* d1 = view.FindItem("Disc 1");
  CRichChild* square = AddImage("Disc 1", 2112, 300, 400, 400, rendertest::SolidPicture(8, 8, RGB(0, 0, 0)));
  const int left = d1->m_nLeft;
  struct Medium {
    const char* queue;
    int size;             // of the square disc medium, hundredths of a millimetre
    const char* page;     // the PDF page, points
  };
  std::vector<Medium> media = {{"Vinacle_Held", 13970, "396 x 396"}};
  if (std::getenv("VINACLE_IPP_PRINTER")) media.push_back({"Vinacle_Driverless", 12000, "340.157 x 340.157"});
  for (const Medium& m : media) {
    SCOPED_TRACE(m.queue);
    // The queue's record, its disc device mode on the disc medium.
    auto* d = new CPrintDriver;
    const int installed = records->FindInstalledPrinter(m.queue);
    ASSERT_GE(installed, 0) << "no queue " << m.queue;
    ASSERT_TRUE(records->m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames, installed));
    d->m_hDevModeCD = CopyGlobalBlock(d->m_hDevMode);
    records->m_nCurPrintDriver = static_cast<int>(records->m_printDrivers.Add(d));
    records->SelectPrintDriver(FALSE);
    PrinterCapabilities caps;
    ASSERT_TRUE(GetPrintSystem().GetCapabilities(m.queue, caps));
    short id = 0;
    for (std::size_t i = 0; i < caps.media.size(); ++i)
      if (caps.media[i].width == m.size && caps.media[i].length == m.size) id = PaperIdOf(caps, i);
    ASSERT_NE(id, 0) << m.size;
    auto* dm = reinterpret_cast<DEVMODE*>(d->m_hDevModeCD->bytes.data());
    dm->dmPaperSize = id;
    dm->dmFields |= DM_PAPERSIZE;
    records->UpdateDevMode(TRUE);
    for (auto [ox, oy] : {std::pair{0, 0}, {4, -2}}) {
      SCOPED_TRACE(testing::Message() << "offsets " << ox << "," << oy);
      d->m_nOffsetX = ox;
      d->m_nOffsetY = oy;
      const auto since = std::filesystem::file_time_type::clock::now();
      PrintJobResult job;
      ASSERT_TRUE(CPrintJob::PrintPages(view, FALSE, &job));
      const std::string pdf =
          job.state == PrintJobState::Held ? pdftest::SpoolFile(job.jobId) : NewestReceived(since);
      ASSERT_FALSE(pdf.empty());
      ASSERT_EQ(pdftest::PageSize(pdf, 1), m.page);
      // The medium in thousandths of an inch, the disc centred on it.
      const int side = std::atoi(m.page) * 1000 / 72;
      const int x = (side - disc->m_nWidth1) / 2 + (square->m_nLeft - d1->m_nLeft) + 25 * ox;
      const int y = (side - disc->m_nWidth1) / 2 + (square->m_nTop - d1->m_nTop) + 25 * oy;
      const QRect want(x / 5, y / 5, 80, 80);
      const QImage page = pdftest::Raster(pdf, 1, 200);
      const QRect at = pdftest::DarkBox(page, want.adjusted(-60, -60, 60, 60) & page.rect());
      EXPECT_NEAR(at.left(), want.left(), 2);
      EXPECT_NEAR(at.top(), want.top(), 2);
      EXPECT_NEAR(at.width(), want.width(), 2);
    }
  }
  // The design is as it was.
  EXPECT_EQ(d1->m_nLeft, left);
}

}  // namespace
