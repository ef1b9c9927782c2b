// The driverless printer of the private print server: ippeveprinter with
// the lists of tests/data/print/disc-everywhere.conf, added as the queue
// Vinacle_Driverless by "lpadmin -m everywhere", and what its jobs carry
// when they reach it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gdi/QtBridge.h"
#include "platform/print/PrinterDC.h"
#include "platform/print/PrinterDevice.h"
#include "platform/system/MessageBox.h"
#include "tests/platform/print/PrinterEnd.h"

namespace {

// Without CUPS_SERVER the tests are skipped, but with it a missing VINACLE_IPP_PRINTER is a
// failure, because ReceivedJob reads the printer's address from it and would return an empty job.
// Either outcome in SetUp keeps the test body from running.
class DriverlessPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    ASSERT_NE(std::getenv("VINACLE_IPP_PRINTER"), nullptr) << "the test script started no driverless printer";
    gdi::EnsureGuiApplication();
  }
};

// The printer's device mode with the paper of that size, and the media
// source and type of those keywords.
std::vector<BYTE> DevModeWith(const char* printer, int width, const char* source, const char* type) {
  // The checks here are EXPECT, since the ASSERT macros return without a value and so cannot stand
  // in a function that returns one.
  PrinterCapabilities caps;
  EXPECT_TRUE(GetPrintSystem().GetCapabilities(printer, caps));
  // With a null buffer and mode 0 the call only gives the byte count; the second call fills a
  // buffer of that size with the queue's defaults.
  LONG size = DocumentProperties(GetPrintSystem(), printer, nullptr, 0, nullptr, 0, 0);
  std::vector<BYTE> out(size > 0 ? static_cast<std::size_t>(size) : 0);
  auto* dm = reinterpret_cast<DEVMODE*>(out.data());
  EXPECT_EQ(DocumentProperties(GetPrintSystem(), printer, dm, out.size(), nullptr, 0, DM_OUT_BUFFER), IDOK);
  // Widths are in hundredths of a millimetre, so 12000 is 120 mm. The loop does not stop at a
  // match: of several papers with one width the last is taken, and with none the queue's default
  // paper stays.
  for (std::size_t i = 0; i < caps.media.size(); ++i)
    if (caps.media[i].width == width) dm->dmPaperSize = PaperIdOf(caps, i);
  // A tray's id is its place in the list on top of DMBIN_USER. On the driverless queue, with auto,
  // main and disc, "disc" has index 2 and becomes DMBIN_USER + 2.
  for (std::size_t i = 0; i < caps.mediaSources.size(); ++i)
    if (caps.mediaSources[i].keyword == source) dm->dmDefaultSource = static_cast<short>(DMBIN_USER + i);
  for (std::size_t i = 0; i < caps.mediaTypes.size(); ++i)
    if (caps.mediaTypes[i].keyword == type) dm->dmMediaType = static_cast<DWORD>(DMMEDIA_USER + i);
  return out;
}

// Prints a page with that device mode; the job's id.
int PrintPage(const char* printer, const char* title, std::vector<BYTE>& dm) {
  CPrinterDC dc;
  EXPECT_TRUE(dc.CreatePrinterDC(printer, reinterpret_cast<DEVMODE*>(dm.data()), dm.size()));
  EXPECT_GT(dc.StartDoc(title), 0);
  EXPECT_GT(dc.StartPage(), 0);
  dc.FillSolidRect(300, 300, 60, 60, RGB(0, 0, 0));
  EXPECT_GT(dc.EndPage(), 0);
  // A queue's refusal shows at EndDoc rather than at the earlier calls, so the job's message is
  // printed here.
  EXPECT_GT(dc.EndDoc(), 0) << dc.GetJobResult().message.GetString();
  return dc.GetJobResult().jobId;
}

// Keeps the list's order, so comparing the result also checks the order from which DevModeWith
// derives its ids.
std::vector<CString> Keywords(const std::vector<PrinterChoice>& list) {
  std::vector<CString> out;
  for (const auto& c : list) out.push_back(c.keyword);
  return out;
}

}  // namespace

TEST_F(DriverlessPrinter, TheQueueOffersThePrintersListsAndNoDefaultSourceOrType) {
  PrinterCapabilities caps;
  ASSERT_TRUE(GetPrintSystem().GetCapabilities("Vinacle_Driverless", caps));
  std::vector<std::pair<int, int>> sizes;
  for (const auto& m : caps.media) sizes.emplace_back(m.width, m.length);
  std::sort(sizes.begin(), sizes.end());
  // Sorted by width, then length: 120 mm square, 5 inches square (5 x 2540 = 12700), A4 and
  // Letter.
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{12000, 12000}, {12700, 12700}, {21000, 29700}, {21590, 27940}}));
  EXPECT_EQ(Keywords(caps.mediaTypes), (std::vector<CString>{"stationery", "photographic-glossy", "disc"}));
  EXPECT_EQ(Keywords(caps.mediaSources), (std::vector<CString>{"auto", "main", "disc"}));
  EXPECT_EQ(caps.mediaDefault, "na_letter_8.5x11in");
  EXPECT_EQ(caps.mediaTypeDefault, "");
  EXPECT_EQ(caps.mediaSourceDefault, "");
}

// Sends the queue's untouched default device mode. The steps are written out with ASSERT instead
// of going through PrintPage, so the test stops at the first that fails and does not wait for a
// job that was never sent.
TEST_F(DriverlessPrinter, APdfJobReachesThePrinter) {
  LONG size = DocumentProperties(GetPrintSystem(), "Vinacle_Driverless", nullptr, 0, nullptr, 0, 0);
  ASSERT_GT(size, 0);
  std::vector<BYTE> dm(static_cast<std::size_t>(size));
  ASSERT_EQ(DocumentProperties(GetPrintSystem(), "Vinacle_Driverless", reinterpret_cast<DEVMODE*>(dm.data()),
                               dm.size(), nullptr, 0, DM_OUT_BUFFER),
            IDOK);
  CPrinterDC dc;
  ASSERT_TRUE(dc.CreatePrinterDC("Vinacle_Driverless", reinterpret_cast<DEVMODE*>(dm.data()), dm.size()));
  ASSERT_GT(dc.StartDoc("Driverless plain job"), 0);
  ASSERT_GT(dc.StartPage(), 0);
  dc.FillSolidRect(300, 300, 60, 60, RGB(0, 0, 0));
  ASSERT_GT(dc.EndPage(), 0);
  ASSERT_GT(dc.EndDoc(), 0) << dc.GetJobResult().message.GetString();
  // ReceivedJob finds the job by its title alone, so each test here needs a title of its own.
  const auto job = printerend::ReceivedJob("Driverless plain job");
  ASSERT_FALSE(job.empty());
  // The default paper is Letter: 8.5 x 2540 = 21590 and 11 x 2540 = 27940.
  EXPECT_NE(job.at("media-col").find("x-dimension=21590 y-dimension=27940"), std::string::npos) << job.at("media-col");
}

TEST_F(DriverlessPrinter, TheChosenTrayAndMediaTypeReachThePrinter) {
  std::vector<BYTE> dm = DevModeWith("Vinacle_Driverless", 12000, "disc", "disc");
  PrintPage("Vinacle_Driverless", "Driverless disc job", dm);
  const auto job = printerend::ReceivedJob("Driverless disc job");
  // An empty map means that no such job came in time; at() below would throw on it.
  ASSERT_FALSE(job.empty());
  const std::string col = job.at("media-col");
  EXPECT_NE(col.find("media-source=disc"), std::string::npos) << col;
  EXPECT_NE(col.find("media-type=disc"), std::string::npos) << col;
  EXPECT_NE(col.find("x-dimension=12000 y-dimension=12000"), std::string::npos) << col;
}

// The device mode is chosen by print server keywords, but the filter has to see the PPD's own
// words: tray-1 becomes Tray1, photographic-glossy becomes Glossy, and the paper 139.7 mm wide
// becomes Disc.
TEST_F(DriverlessPrinter, APpdQueuesDriverGetsThePpdsTrayAndMediaType) {
  std::vector<BYTE> dm = DevModeWith("Vinacle_Args", 13970, "tray-1", "photographic-glossy");
  // The id is needed because the filter's options are looked up by job number, not by title.
  const int id = PrintPage("Vinacle_Args", "PPD tray job", dm);
  const std::string options = printerend::FilterOptions(id);
  ASSERT_FALSE(options.empty()) << "the filter of job " << id << " did not run";
  EXPECT_EQ(printerend::Option(options, "InputSlot"), "Tray1") << options;
  EXPECT_EQ(printerend::Option(options, "MediaType"), "Glossy") << options;
  EXPECT_EQ(printerend::Option(options, "PageSize"), "Disc") << options;
}
