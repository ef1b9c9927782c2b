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

class DriverlessPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    ASSERT_NE(std::getenv("VINACLE_IPP_PRINTER"), nullptr) << "the test script started no driverless printer";
    gdi::EnsureGuiApplication();
  }
};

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
  EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{12000, 12000}, {12700, 12700}, {21000, 29700}, {21590, 27940}}));
  EXPECT_EQ(Keywords(caps.mediaTypes), (std::vector<CString>{"stationery", "photographic-glossy", "disc"}));
  EXPECT_EQ(Keywords(caps.mediaSources), (std::vector<CString>{"auto", "main", "disc"}));
  EXPECT_EQ(caps.mediaDefault, "na_letter_8.5x11in");
  EXPECT_EQ(caps.mediaTypeDefault, "");
  EXPECT_EQ(caps.mediaSourceDefault, "");
}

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
  const auto job = printerend::ReceivedJob("Driverless plain job");
  ASSERT_FALSE(job.empty());
  EXPECT_NE(job.at("media-col").find("x-dimension=21590 y-dimension=27940"), std::string::npos) << job.at("media-col");
}
