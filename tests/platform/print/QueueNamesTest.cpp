// The names of papers, media types and sources under the C locale, where
// libcups has no catalogue: the queues of the private print server still
// show their own (a PPD's texts, a driverless queue's PPD names), never the
// print server's keywords or bare sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/print/PrinterDevice.h"

namespace {

class QueueNames : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
    // libcups takes its language from here once, at its first use.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C", 1);
  }
};

std::vector<std::string> Names(const char* printer, WORD capability, int width) {
  std::vector<std::string> out;
  const int count = DeviceCapabilities(GetPrintSystem(), printer, "", capability, nullptr, 0, nullptr);
  if (count <= 0) return out;
  std::vector<char> names(static_cast<std::size_t>(count * width));
  DeviceCapabilities(GetPrintSystem(), printer, "", capability, names.data(), names.size(), nullptr);
  for (int i = 0; i < count; ++i) out.emplace_back(names.data() + i * width);
  return out;
}

}  // namespace

TEST_F(QueueNames, TheDriverListsTheQueuesOwnNames) {
  struct Case {
    const char* printer;
    WORD capability;
    std::vector<std::string> names;
  } cases[] = {
      // The print server lists papers by keyword.
      {"Vinacle_Disc", DC_PAPERNAMES, {"Disc Tray Page", "A4", "Letter"}},
      {"Vinacle_Disc", DC_MEDIATYPENAMES, {"Automatic", "Plain Paper", "Glossy Photo Paper", "Printable Disc"}},
      {"Vinacle_Disc", DC_BINNAMES, {"Automatic", "Tray 1", "Disc Tray"}},
      {"Vinacle_Driverless", DC_MEDIATYPENAMES, {"Automatic", "Stationery", "PhotographicGlossy", "Disc"}},
      {"Vinacle_Driverless", DC_BINNAMES, {"Auto", "Main", "Disc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.printer) + " " + std::to_string(c.capability));
    EXPECT_EQ(Names(c.printer, c.capability, c.capability == DC_BINNAMES ? 24 : 64), c.names);
  }
  const std::vector<std::string> papers = Names("Vinacle_Driverless", DC_PAPERNAMES, 64);
  EXPECT_NE(std::find(papers.begin(), papers.end(), "Letter"), papers.end());
  EXPECT_NE(std::find(papers.begin(), papers.end(), "A4"), papers.end());
  // A size of its own by its dimensions.
  EXPECT_NE(std::find(papers.begin(), papers.end(), "120 x 120 mm"), papers.end());
}
