// The installed printers of a real print server: the private one that
// scripts/with-test-services.sh starts, with the queues Vinacle_Disc (made
// from tests/data/print/disc-printer.ppd, the default), Vinacle_Plain and
// vinacle_lower (both plain-printer.ppd), and the others the script makes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/print/PrinterDevice.h"
#include "print/PrinterRecords.h"
#include "tests/print/PrintTestSupport.h"

namespace {

// The names the print server gives are those of an English desktop.
class EnglishNames : public ::testing::Environment {
 public:
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they must go before LANG can decide the
  // language.
  void SetUp() override {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "en_US.UTF-8", 1);
  }
};
// Registered while globals are initialised, so SetUp runs before the first test asks the print
// server for names. The test framework owns the object.
const auto* const g_english = ::testing::AddGlobalTestEnvironment(new EnglishNames);

// Skips each test of the fixture unless CUPS_SERVER is set, since the expected queues exist only
// on the private server and the machine's own printers would not match.
class CupsPrinters : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("CUPS_SERVER")) GTEST_SKIP() << "no private print server (CUPS_SERVER is not set)";
  }
};

// The pointer leads into caps.media, so it holds only as long as caps is neither changed nor
// destroyed. Null means the keyword is not listed.
const PrinterMedia* FindMedia(const PrinterCapabilities& caps, const char* keyword) {
  for (const auto& m : caps.media)
    if (m.keyword == keyword) return &m;
  return nullptr;
}

// Keeps the order of the list, so a comparison checks the sequence as well as the contents.
std::vector<CString> Keywords(const std::vector<PrinterChoice>& list) {
  std::vector<CString> out;
  for (const auto& c : list) out.push_back(c.keyword);
  return out;
}

}  // namespace

TEST_F(CupsPrinters, ListsTheQueuesInTheServersOrder) {
  CPrinterList list;
  std::vector<CString> names;
  // (A queue that a test makes and removes again may come and go meanwhile.)
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetPrinterName(i).Find("Vinacle_Gone") != 0) names.push_back(list.GetPrinterName(i));
  // The order ignores case, which puts vinacle_lower between Held and NoPdf. Vinacle_Photo/cd is
  // an instance of a queue, with options of its own, and is listed as a printer in its own right.
  EXPECT_EQ(names, (std::vector<CString>{"Vinacle_Args", "Vinacle_Disc", "Vinacle_Driverless", "Vinacle_Held",
                                         "vinacle_lower", "Vinacle_NoPdf", "Vinacle_Photo", "Vinacle_Photo/cd",
                                         "Vinacle_Plain", "Vinacle_Refuse"}));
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
  // 792 / 72 is 11 inches, times 2540 gives 27940; the margin of 18 points is a quarter inch, 635.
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
  // The version has to tell printers with different capabilities apart.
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
    // A quarter inch is 75 pixels, one more makes 76, and 76 / 300 in is 253 thousandths, rounded
    // down. On the right, 2550 - 76 = 2474 pixels give 8246.
    EXPECT_EQ(letter.left, 253);
    EXPECT_EQ(letter.top, 253);
    EXPECT_EQ(letter.right, 8246);
    EXPECT_EQ(letter.bottom, 10746);
    RECT a4 = records.GetPrintableRect(8268, 11693);
    EXPECT_EQ(a4.left, 253);
    // 2479 - 76 = 2403 pixels, which is 8010 thousandths; the bottom is 3508 - 76 = 3432 pixels,
    // or 11440.
    EXPECT_EQ(a4.right, 8010);
    EXPECT_EQ(a4.bottom, 11440);

    CStringArray names;
    CDWordArray ids;
    ASSERT_TRUE(records.GetCapabilityList("bin", TRUE, names, ids));
    ASSERT_EQ(names.GetSize(), 3);
    // The disc tray is third in the source list, at index 2, and its id is 256 + 2. The printable
    // disc is third among the media types too, hence 258 for both settings below.
    EXPECT_EQ(ids[2], 258u);
    records.GetCurrentPrintDriver()->SetPaperSource(true, 258);
    records.GetCurrentPrintDriver()->SetMediaType(true, 258);
    // The choices must be put into the device mode before m_hDevModeCD is read, since the job
    // options are made from that block.
    records.UpdateDevMode(TRUE);
    HGLOBAL disc = records.GetCurrentPrintDriver()->m_hDevModeCD;
    std::vector<std::pair<CString, CString>> options;
    ASSERT_TRUE(GetJobOptions(GetPrintSystem(), "Vinacle_Disc", reinterpret_cast<DEVMODE*>(disc->bytes.data()),
                              GlobalSize(disc), options));
    // The ids have to come back as the PPD's own option names. Their place in the list is left
    // open, so they are searched for.
    EXPECT_NE(std::find(options.begin(), options.end(), std::make_pair(CString("InputSlot"), CString("CDTray"))),
              options.end());
    EXPECT_NE(std::find(options.begin(), options.end(), std::make_pair(CString("MediaType"), CString("PrintableCD"))),
              options.end());
    // Writes the records into settings, which outlives this block; the second CPrinterRecords
    // below has only settings and the folder to go by.
    records.SerializePrintDrivers(TRUE);
  }
  // The next start keeps the record: the queue is the same printer.
  CPrinterRecords again;
  again.AttachPrinterRecords(&settings, dir.Path(), {});
  again.InitPrinters();
  // Still one record: starting again must not add the default queue a second time.
  ASSERT_EQ(again.m_printDrivers.GetSize(), 1);
  // kRead asks for the stored value instead of setting one, so 258 here shows that the disc's
  // paper source survived the restart.
  EXPECT_EQ(again.GetCurrentPrintDriver()->SetPaperSource(true, CPrintDriver::kRead), 258);
}

TEST_F(CupsPrinters, APrinterWithoutListsOffersNone) {
  PrintTempDir dir;
  CSettings settings;
  CPrinterRecords records;
  records.AttachPrinterRecords(&settings, dir.Path(), {});
  // The record is built by hand because InitPrinters would take the default queue, Vinacle_Disc,
  // which does have lists.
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
  // Without a margin only the one pixel inside the edge is left: 1/300 in is 3 thousandths,
  // rounded down.
  EXPECT_EQ(a4.left, 3);
  EXPECT_EQ(a4.top, 3);
}

// A PPD queue shows its PPD's texts; a driverless queue, whose PPD the print
// server wrote without texts, the print server's localisation.
TEST_F(CupsPrinters, NamesAreTheQueuesOwn) {
  struct Case {
    const char* queue;
    const char* list;
    const char* keyword;
    const char* text;
  } cases[] = {
      {"Vinacle_Disc", "media", "na_letter_8.5x11in", "Letter"},
      {"Vinacle_Disc", "media", "iso_a4_210x297mm", "A4"},
      {"Vinacle_Disc", "media", "custom_5.5x5.5in_5.5x5.5in", "Disc Tray Page"},
      {"Vinacle_Disc", "type", "photographic-glossy", "Glossy Photo Paper"},
      {"Vinacle_Disc", "type", "printable-cd", "Printable Disc"},
      {"Vinacle_Disc", "source", "tray-1", "Tray 1"},
      {"Vinacle_Disc", "source", "disc", "Disc Tray"},
      {"Vinacle_Photo", "media", "na_letter_8.5x11in_borderless", "Letter (Borderless)"},
      {"Vinacle_Driverless", "media", "na_letter_8.5x11in", "Letter"},
      {"Vinacle_Driverless", "type", "photographic-glossy", "Glossy Photo Paper"},
      {"Vinacle_Driverless", "type", "disc", "Optical Disc"},
      {"Vinacle_Driverless", "source", "main", "Main"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + " " + c.keyword);
    PrinterCapabilities caps;
    ASSERT_TRUE(GetPrintSystem().GetCapabilities(c.queue, caps));
    // Stays in place when the keyword is not found, so the failure shows a missing entry rather
    // than a wrong text.
    CString text = "(missing)";
    if (std::string(c.list) == "media") {
      if (const PrinterMedia* m = FindMedia(caps, c.keyword)) text = m->text;
    } else {
      for (const auto& choice : std::string(c.list) == "type" ? caps.mediaTypes : caps.mediaSources)
        if (choice.keyword == c.keyword) text = choice.text;
    }
    EXPECT_EQ(text, c.text);
  }
  // The lists the media dialog shows.
  char names[4 * 64];
  // Four names for three media types: Glossy Photo Paper is second among the queue's types but
  // third here, so one entry comes before them. Each name fills a field of 64 characters, which is
  // why the third starts at 2 * 64.
  ASSERT_EQ(DeviceCapabilities(GetPrintSystem(), "Vinacle_Disc", "", DC_MEDIATYPENAMES, names, sizeof names, nullptr), 4);
  EXPECT_STREQ(names + 2 * 64, "Glossy Photo Paper");
}

TEST_F(CupsPrinters, TheUsersOwnOptionsAndInstancesMakeTheDeviceMode) {
  PrinterCapabilities photo, cd;
  ASSERT_TRUE(GetPrintSystem().GetCapabilities("Vinacle_Photo", photo));
  // The same queue asked for through its instance: paper, media type, source and copies come from
  // the options saved for cd, while the plain name keeps A4 and one copy.
  ASSERT_TRUE(GetPrintSystem().GetCapabilities("Vinacle_Photo/cd", cd));
  EXPECT_EQ(photo.mediaDefault, "iso_a4_210x297mm");
  EXPECT_EQ(photo.copiesDefault, 1);
  EXPECT_EQ(cd.mediaDefault, "na_letter_8.5x11in_borderless");
  EXPECT_EQ(cd.mediaTypeDefault, "printable-cd");
  EXPECT_EQ(cd.mediaSourceDefault, "disc");
  EXPECT_EQ(cd.copiesDefault, 2);

  CPrinterList list;
  HGLOBAL devMode = nullptr, devNames = nullptr;
  int index = -1;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetPrinterName(i) == "Vinacle_Photo/cd") index = i;
  ASSERT_TRUE(list.GetPrinterDevice(&devMode, &devNames, index));
  const auto* dm = reinterpret_cast<const DEVMODE*>(devMode->bytes.data());
  EXPECT_EQ(dm->dmCopies, 2);
  // 256 plus the position in the queue's list, here 2 for both the media type and the source.
  EXPECT_EQ(dm->dmMediaType, 258u);
  EXPECT_EQ(dm->dmDefaultSource, 258);
  std::vector<std::pair<CString, CString>> options;
  ASSERT_TRUE(GetJobOptions(GetPrintSystem(), "Vinacle_Photo/cd", dm, GlobalSize(devMode), options));
  EXPECT_EQ(options[0], std::make_pair(CString("media"), CString("na_letter_8.5x11in_borderless")));
  PrinterMetrics metrics;
  ASSERT_TRUE(GetPrinterMetrics(GetPrintSystem(), "Vinacle_Photo/cd", dm, GlobalSize(devMode), metrics));
  // The instance's default paper is borderless, so printing starts at the very edge of the sheet.
  EXPECT_EQ(metrics.physicalOffsetX, 0);
  // GetPrinterDevice hands both blocks to the caller, who has to free them.
  GlobalFree(devMode);
  GlobalFree(devNames);
}

TEST_F(CupsPrinters, EachSizeOfOnePaperHasItsOwnIdAndMetrics) {
  PrinterCapabilities caps;
  ASSERT_TRUE(GetPrintSystem().GetCapabilities("Vinacle_Photo", caps));
  std::vector<short> ids;
  for (std::size_t i = 0; i < caps.media.size(); ++i) ids.push_back(PaperIdOf(caps, i));
  ASSERT_EQ(caps.media.size(), 3u);
  // The bordered Letter keeps the standard id, the borderless one has its own.
  int bordered = -1, borderless = -1;
  for (std::size_t i = 0; i < caps.media.size(); ++i) {
    if (caps.media[i].keyword == "na_letter_8.5x11in") bordered = static_cast<int>(i);
    if (caps.media[i].keyword == "na_letter_8.5x11in_borderless") borderless = static_cast<int>(i);
  }
  ASSERT_GE(bordered, 0);
  // The borderless Letter must come after the bordered one in the list; its id is made from that
  // position, so at index 1 it would be DMPAPER_USER + 1.
  ASSERT_GT(borderless, bordered);
  EXPECT_EQ(ids[bordered], DMPAPER_LETTER);
  EXPECT_EQ(ids[borderless], DMPAPER_USER + borderless);

  // Called without buffers and with mode 0, DocumentProperties returns the size a full device mode
  // needs, which can exceed sizeof(DEVMODE).
  std::vector<BYTE> out(static_cast<std::size_t>(
      DocumentProperties(GetPrintSystem(), "Vinacle_Photo", nullptr, 0, nullptr, 0, 0)));
  auto* dm = reinterpret_cast<DEVMODE*>(out.data());
  for (auto [id, offsetY] : {std::pair<short, int>{ids[borderless], 0}, {DMPAPER_LETTER, 150}}) {
    DEVMODE in{};
    in.dmSize = sizeof in;
    // Marks the paper size as the one field that counts in the input; the rest of the zeroed
    // structure is not a request.
    in.dmFields = DM_PAPERSIZE;
    in.dmPaperSize = id;
    // With both flags the input is merged into the queue's settings and the complete mode is
    // written to dm, from which the metrics are then taken.
    ASSERT_EQ(DocumentProperties(GetPrintSystem(), "Vinacle_Photo", dm, out.size(), &in, sizeof in,
                                 DM_IN_BUFFER | DM_OUT_BUFFER),
              IDOK);
    EXPECT_EQ(dm->dmPaperSize, id);
    PrinterMetrics m;
    ASSERT_TRUE(GetPrinterMetrics(GetPrintSystem(), "Vinacle_Photo", dm, out.size(), m));
    // 600 dpi; the bordered Letter has a quarter inch at the top.
    EXPECT_EQ(m.physicalOffsetY, offsetY) << id;
    // 11 in at 600 dpi. The sheet is equally long for both ids, so only the offset tells them
    // apart: a quarter inch is 150 pixels.
    EXPECT_EQ(m.physicalHeight, 6600);
  }
}
