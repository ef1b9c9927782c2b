// The installed printers of a real print server: the private one that
// scripts/with-test-services.sh starts, with the queues Vinacle_Disc (made
// from tests/data/print/disc-printer.ppd, the default), Vinacle_Plain and
// vinacle_lower (both plain-printer.ppd).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/print/PrinterDevice.h"
#include "print/PrinterRecords.h"
#include "tests/print/PrintTestSupport.h"

namespace {

class CupsPrinters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
  }
};

const PrinterMedia* FindMedia(const PrinterCapabilities& caps, const char* keyword) {
  for (const auto& m : caps.media)
    if (m.keyword == keyword) return &m;
  return nullptr;
}

std::vector<CString> Keywords(const std::vector<PrinterChoice>& list) {
  std::vector<CString> out;
  for (const auto& c : list) out.push_back(c.keyword);
  return out;
}

}  // namespace

TEST_F(CupsPrinters, ListsTheQueuesInTheServersOrder) {
  CPrinterList list;
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetPrinterName(0), "Vinacle_Disc");
  EXPECT_EQ(list.GetPrinterName(1), "vinacle_lower");
  EXPECT_EQ(list.GetPrinterName(2), "Vinacle_Plain");
  EXPECT_NE(list.GetPortName(0).Find("/dev/null"), -1);
  EXPECT_EQ(GetPrintSystem().GetDefaultPrinter(), "Vinacle_Disc");
}

TEST_F(CupsPrinters, CapabilitiesAreThoseThePpdDeclares) {
  PrinterCapabilities caps;
  ASSERT_TRUE(GetPrintSystem().GetCapabilities("Vinacle_Disc", caps));
  EXPECT_EQ(caps.makeAndModel, "Testworks Disc Test Printer");
  ASSERT_EQ(caps.media.size(), 3u);
  const PrinterMedia* letter = FindMedia(caps, "na_letter_8.5x11in");
  const PrinterMedia* disc = FindMedia(caps, "custom_5.5x5.5in_5.5x5.5in");
  ASSERT_NE(letter, nullptr);
  ASSERT_NE(FindMedia(caps, "iso_a4_210x297mm"), nullptr);
  ASSERT_NE(disc, nullptr);
  // 612 x 792 points with 18-point margins, in hundredths of a millimetre.
  EXPECT_EQ(letter->width, 21590);
  EXPECT_EQ(letter->length, 27940);
  EXPECT_EQ(letter->left, 635);
  EXPECT_EQ(letter->top, 635);
  EXPECT_EQ(disc->width, 13970);
  EXPECT_EQ(disc->bottom, 635);
  EXPECT_EQ(Keywords(caps.mediaTypes), (std::vector<CString>{"stationery", "photographic-glossy", "printable-cd"}));
  EXPECT_EQ(Keywords(caps.mediaSources), (std::vector<CString>{"auto", "tray-1", "disc"}));
  EXPECT_EQ(caps.mediaDefault, "na_letter_8.5x11in");
  EXPECT_EQ(caps.xdpi, 300);

  PrinterCapabilities plain;
  ASSERT_TRUE(GetPrintSystem().GetCapabilities("Vinacle_Plain", plain));
  ASSERT_EQ(plain.media.size(), 1u);
  // Without margins the print server calls it borderless.
  EXPECT_EQ(plain.media[0].keyword.Left(17), "na_legal_8.5x14in");
  EXPECT_EQ(plain.media[0].length, 35560);
  EXPECT_EQ(plain.media[0].left, 0);
  EXPECT_TRUE(plain.mediaTypes.empty());
  EXPECT_TRUE(plain.mediaSources.empty());
  EXPECT_NE(PrinterDriverVersion(caps), PrinterDriverVersion(plain));
  EXPECT_FALSE(GetPrintSystem().GetCapabilities("Vinacle_Missing", plain));
}

TEST_F(CupsPrinters, StartUpRecordsTheDefaultQueueAndMeasuresIt) {
  PrintTempDir dir;
  CSettings settings;
  {
    CPrinterRecords records;
    records.AttachPrinterRecords(&settings, dir.Path(), {});
    records.InitPrinters();
    ASSERT_EQ(records.m_bNoPrinter, 0);
    ASSERT_EQ(records.m_printDrivers.GetSize(), 1);
    EXPECT_EQ(records.GetCurrentPrintDriver()->GetDeviceName(), "Vinacle_Disc");
    // 300 dpi and 0.25 in margins: one pixel inside them, in thousandths of
    // an inch. Letter is 2550 x 3300 pixels, the PPD's A4 (595 x 842 points)
    // 2479 x 3508.
    RECT letter = records.GetPrintableRect(8500, 11000);
    EXPECT_EQ(letter.left, 253);
    EXPECT_EQ(letter.top, 253);
    EXPECT_EQ(letter.right, 8246);
    EXPECT_EQ(letter.bottom, 10746);
    RECT a4 = records.GetPrintableRect(8268, 11693);
    EXPECT_EQ(a4.left, 253);
    EXPECT_EQ(a4.right, 8010);
    EXPECT_EQ(a4.bottom, 11440);

    CStringArray names;
    CDWordArray ids;
    ASSERT_TRUE(records.GetCapabilityList("bin", TRUE, names, ids));
    ASSERT_EQ(names.GetSize(), 3);
    EXPECT_EQ(ids[2], 258u);
    records.GetCurrentPrintDriver()->SetPaperSource(true, 258);
    records.GetCurrentPrintDriver()->SetMediaType(true, 258);
    records.UpdateDevMode(TRUE);
    HGLOBAL disc = records.GetCurrentPrintDriver()->m_hDevModeCD;
    std::vector<std::pair<CString, CString>> options;
    ASSERT_TRUE(GetJobOptions(GetPrintSystem(), "Vinacle_Disc", reinterpret_cast<DEVMODE*>(disc->bytes.data()),
                              GlobalSize(disc), options));
    EXPECT_NE(std::find(options.begin(), options.end(), std::make_pair(CString("media-source"), CString("disc"))),
              options.end());
    EXPECT_NE(std::find(options.begin(), options.end(),
                        std::make_pair(CString("media-type"), CString("printable-cd"))),
              options.end());
    records.SerializePrintDrivers(TRUE);
  }
  // The next start keeps the record: the queue is the same printer.
  CPrinterRecords again;
  again.AttachPrinterRecords(&settings, dir.Path(), {});
  again.InitPrinters();
  ASSERT_EQ(again.m_printDrivers.GetSize(), 1);
  EXPECT_EQ(again.GetCurrentPrintDriver()->SetPaperSource(true, CPrintDriver::kRead), 258);
}

TEST_F(CupsPrinters, APrinterWithoutListsOffersNone) {
  PrintTempDir dir;
  CSettings settings;
  CPrinterRecords records;
  records.AttachPrinterRecords(&settings, dir.Path(), {});
  auto* d = new CPrintDriver;
  int plain = records.FindInstalledPrinter("Vinacle_Plain");
  ASSERT_GE(plain, 0);
  ASSERT_TRUE(records.m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames, plain));
  records.m_printDrivers.Add(d);
  CStringArray names;
  CDWordArray ids;
  EXPECT_FALSE(records.GetCapabilityList("media", FALSE, names, ids));
  EXPECT_FALSE(records.GetCapabilityList("bin", FALSE, names, ids));
  ASSERT_TRUE(records.GetCapabilityList("paper", FALSE, names, ids));
  ASSERT_EQ(ids.GetSize(), 1);
  EXPECT_EQ(ids[0], 5u);  // Legal
  // Its whole page is printable; A4, which it does not list, too.
  records.SelectPrintDriver(FALSE);
  RECT a4 = records.GetPrintableRect(8268, 11693);
  EXPECT_EQ(a4.left, 3);
  EXPECT_EQ(a4.top, 3);
}
