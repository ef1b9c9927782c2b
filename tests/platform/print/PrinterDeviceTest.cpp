/*
 * Checks how a printer's capabilities become a device mode block, and how that block becomes page
 * metrics and job options. Most tests build their own fake print system with one printer, get a
 * default block through DevModeOf, change fields in place through Dm, and hand the block back with
 * its byte size. The remaining tests give hand-made blocks or capability lists straight to the
 * functions that check or number them. No print server is needed, so nothing here is skipped.
 */
#include "platform/print/PrinterDevice.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/print/FakePrintSystem.h"
#include "platform/system/MessageBox.h"

namespace {

// Each test makes its own, so a change to the system does not reach the next test. "Disc" is the
// one printer it holds; the tests use "Other" for a name it does not know.
struct Printer {
  CFakePrintSystem system;
  Printer() { system.AddPrinter("Disc").caps = CFakePrintSystem::DiscPrinterCaps("Maker Disc"); }
};

// Asks for the size first, then fills a buffer of exactly that size. With an input block the call
// also gets DM_IN_BUFFER, which makes it take over the input's fields; without one the result is
// the printer's defaults. The 356 bytes are 156 of DEVMODE and 200 of driver data.
std::vector<BYTE> DevModeOf(CPrintSystem& system, const char* device, const DEVMODE* in = nullptr,
                            std::size_t inSize = 0) {
  LONG size = DocumentProperties(system, device, nullptr, 0, nullptr, 0, 0);
  EXPECT_EQ(size, 356);
  std::vector<BYTE> out(static_cast<std::size_t>(size > 0 ? size : 0));
  EXPECT_EQ(DocumentProperties(system, device, reinterpret_cast<DEVMODE*>(out.data()), out.size(), in, inSize,
                               DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0)),
            IDOK);
  return out;
}

// Refers to the vector's own bytes, so writes change the block, and the reference is void once the
// vector is resized or given new storage.
DEVMODE& Dm(std::vector<BYTE>& b) { return *reinterpret_cast<DEVMODE*>(b.data()); }
// The driver's data lies directly behind the DEVMODE, at byte 156.
const DEVMODE_CUPS& Extra(const std::vector<BYTE>& b) {
  return *reinterpret_cast<const DEVMODE_CUPS*>(b.data() + sizeof(DEVMODE));
}

}  // namespace

TEST(PrinterDevice, DefaultsOfThePrinter) {
  Printer p;
  std::vector<BYTE> b = DevModeOf(p.system, "Disc");
  const DEVMODE& dm = *reinterpret_cast<const DEVMODE*>(b.data());
  EXPECT_STREQ(reinterpret_cast<const char*>(dm.dmDeviceName), "Disc");
  EXPECT_EQ(dm.dmSize, 156);
  EXPECT_EQ(dm.dmDriverExtra, 200);
  EXPECT_EQ(dm.dmDriverVersion, PrinterDriverVersion(p.system.m_printers[0].caps));
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
  // Device mode lengths are in tenths of a millimetre: 8.5 inches are 215.9 mm, so 2159. The media
  // lists count in hundredths instead.
  EXPECT_EQ(dm.dmPaperWidth, 2159);
  EXPECT_EQ(dm.dmPaperLength, 2794);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmCopies, 1);
  // It names no default media type or tray: no media type, its "auto" tray.
  EXPECT_EQ(dm.dmMediaType, 0u);
  // Tray ids start at 256, so this is the first source of the list.
  EXPECT_EQ(dm.dmDefaultSource, 256);
  EXPECT_EQ(dm.dmPrintQuality, 300);
  EXPECT_EQ(std::string(Extra(b).signature, 4), "VCUP");
  EXPECT_STREQ(Extra(b).media, "na_letter_8.5x11in");
  EXPECT_STREQ(Extra(b).mediaType, "");
  EXPECT_STREQ(Extra(b).mediaSource, "auto");
  // An unknown printer fails even when only the size is asked for.
  EXPECT_EQ(DocumentProperties(p.system, "Other", nullptr, 0, nullptr, 0, 0), -1);
}

TEST(PrinterDevice, InputFieldsAreTakenAsFarAsThePrinterSupportsThem) {
  Printer p;
  std::vector<BYTE> in = DevModeOf(p.system, "Disc");
  DEVMODE& dm = Dm(in);
  dm.dmPaperSize = DMPAPER_A4;
  // Ids start at 256, so 258 is the third media type, "printable-cd".
  dm.dmMediaType = 258;
  dm.dmDefaultSource = 0;  // the printer's choice: its "auto" tray
  // Too many copies are cut to 999, not refused; the orientation 7, which is neither portrait nor
  // landscape, falls back to portrait.
  dm.dmCopies = 5000;
  dm.dmOrientation = 7;
  std::vector<BYTE> out = DevModeOf(p.system, "Disc", &dm, in.size());
  EXPECT_EQ(Dm(out).dmPaperSize, DMPAPER_A4);
  EXPECT_STREQ(Extra(out).media, "iso_a4_210x297mm");
  EXPECT_STREQ(Extra(out).mediaType, "printable-cd");
  EXPECT_EQ(Dm(out).dmDefaultSource, 256);
  EXPECT_STREQ(Extra(out).mediaSource, "auto");
  EXPECT_EQ(Dm(out).dmCopies, 999);
  EXPECT_EQ(Dm(out).dmOrientation, DMORIENT_PORTRAIT);

  // Fields not named in dmFields keep the printer's defaults.
  dm.dmFields = DM_COPIES;
  // The input still holds A4 and media type 258, but with only DM_COPIES set they must not come
  // through.
  dm.dmCopies = 2;
  out = DevModeOf(p.system, "Disc", &dm, in.size());
  EXPECT_EQ(Dm(out).dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(Dm(out).dmMediaType, 0u);
  EXPECT_EQ(Dm(out).dmCopies, 2);
}

TEST(PrinterDevice, BadBuffersAreRefused) {
  Printer p;
  std::vector<BYTE> good = DevModeOf(p.system, "Disc");
  // One byte short of the 356 needed.
  std::vector<BYTE> out(355);
  EXPECT_EQ(DocumentProperties(p.system, "Disc", reinterpret_cast<DEVMODE*>(out.data()), out.size(), nullptr, 0,
                               DM_OUT_BUFFER),
            -1);
  out.resize(356);
  std::vector<BYTE> lying = good;
  // The header now claims 156 + 4000 = 4156 bytes while the buffer holds 356; trusting it would
  // mean reading past the end.
  Dm(lying).dmDriverExtra = 4000;
  EXPECT_EQ(DocumentProperties(p.system, "Disc", reinterpret_cast<DEVMODE*>(out.data()), out.size(), &Dm(lying),
                               lying.size(), DM_IN_BUFFER | DM_OUT_BUFFER),
            -1);
  // The buffer began as zeros, so this shows that neither refused call wrote a byte of it.
  EXPECT_EQ(std::count(out.begin(), out.end(), 0), 356);
}

TEST(PrinterDevice, BlockChecks) {
  std::vector<BYTE> mode(356, 0);
  DEVMODE dm{};
  dm.dmSize = 156;
  dm.dmDriverExtra = 200;
  std::memcpy(mode.data(), &dm, sizeof dm);
  EXPECT_TRUE(IsValidDevMode(mode.data(), mode.size()));
  // 355 bytes hold the header but not all of its 200 extra bytes; 100 do not even hold the header.
  EXPECT_FALSE(IsValidDevMode(mode.data(), 355));
  EXPECT_FALSE(IsValidDevMode(mode.data(), 100));
  dm.dmSize = 100;
  std::memcpy(mode.data(), &dm, sizeof dm);
  EXPECT_FALSE(IsValidDevMode(mode.data(), mode.size()));
  EXPECT_EQ(GetCupsExtra(reinterpret_cast<DEVMODE*>(mode.data()), mode.size()), nullptr);

  // Four 16-bit offsets, low byte first, then the strings. The offsets 8, 10 and 12 point at "a",
  // "b" and "c", each with its closing zero, which makes 14 bytes in all.
  const BYTE names[] = {8, 0, 10, 0, 12, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0};
  EXPECT_TRUE(IsValidDevNames(names, sizeof names));
  EXPECT_FALSE(IsValidDevNames(names, sizeof names - 1));  // "c" without its zero
  BYTE outside[sizeof names];
  std::memcpy(outside, names, sizeof names);
  // Byte 4 is the low byte of the third offset; 40 lies beyond the 14 bytes.
  outside[4] = 40;
  EXPECT_FALSE(IsValidDevNames(outside, sizeof outside));
  outside[4] = 2;  // inside the header
  EXPECT_FALSE(IsValidDevNames(outside, sizeof outside));
}

TEST(PrinterDevice, CapabilitiesAreWrittenOnlyIntoABufferThatHoldsThem) {
  Printer p;
  // The media types start with the printer's own choice; the trays have an
  // "auto" of their own.
  EXPECT_EQ(DeviceCapabilities(p.system, "Disc", "", DC_MEDIATYPENAMES, nullptr, 0, nullptr), 4);
  EXPECT_EQ(DeviceCapabilities(p.system, "Disc", "", DC_BINNAMES, nullptr, 0, nullptr), 3);
  EXPECT_EQ(DeviceCapabilities(p.system, "Disc", "", 99, nullptr, 0, nullptr), -1);
  EXPECT_EQ(DeviceCapabilities(p.system, "Other", "", DC_BINS, nullptr, 0, nullptr), -1);
  // Four names of 64 bytes each need 256, so this buffer is one byte short; the x's show that no
  // name is written before the size is checked.
  std::vector<char> names(4 * 64 - 1, 'x');
  EXPECT_EQ(DeviceCapabilities(p.system, "Disc", "", DC_MEDIATYPENAMES, names.data(), names.size(), nullptr), -1);
  EXPECT_EQ(std::count(names.begin(), names.end(), 'x'), 4 * 64 - 1);
  names.resize(4 * 64);
  ASSERT_EQ(DeviceCapabilities(p.system, "Disc", "", DC_MEDIATYPENAMES, names.data(), names.size(), nullptr), 4);
  EXPECT_STREQ(names.data(), "Automatic");
  // Names stand at fixed steps of 64 bytes, so the third begins at byte 128.
  EXPECT_STREQ(names.data() + 2 * 64, "Glossy Photo Paper");
  DWORD types[4];
  ASSERT_EQ(DeviceCapabilities(p.system, "Disc", "", DC_MEDIATYPES, reinterpret_cast<char*>(types), sizeof types,
                               nullptr),
            4);
  EXPECT_EQ(types[0], 0u);
  // Entry 0 is the printer's own choice with id 0, which shifts the rest by one: the second type
  // of the printer's list is entry 2 and has id 256 + 1.
  EXPECT_EQ(types[2], 257u);
  WORD papers[3];
  ASSERT_EQ(DeviceCapabilities(p.system, "Disc", "", DC_PAPERS, reinterpret_cast<char*>(papers), sizeof papers,
                               nullptr),
            3);
  EXPECT_EQ(papers[0], DMPAPER_LETTER);
  EXPECT_EQ(papers[1], DMPAPER_A4);
  // A size that is no standard paper gets 256 plus its index, here 256 + 2.
  EXPECT_EQ(papers[2], 258);
}

TEST(PrinterDevice, DriverVersionFollowsThePrintersLists) {
  PrinterCapabilities a = CFakePrintSystem::DiscPrinterCaps("Maker Disc");
  PrinterCapabilities b = a;
  EXPECT_EQ(PrinterDriverVersion(a), PrinterDriverVersion(b));
  b.mediaSources.pop_back();
  EXPECT_NE(PrinterDriverVersion(a), PrinterDriverVersion(b));
  // Starting again from a copy of the first list keeps each change on its own.
  b = a;
  b.makeAndModel = "Maker Disc II";
  EXPECT_NE(PrinterDriverVersion(a), PrinterDriverVersion(b));
  b = a;
  b.copiesDefault = 3;  // a default is not the driver
  EXPECT_EQ(PrinterDriverVersion(a), PrinterDriverVersion(b));
}

TEST(PrinterDevice, MetricsOfAPageAndItsJobOptions) {
  Printer p;
  std::vector<BYTE> b = DevModeOf(p.system, "Disc");
  PrinterMetrics m;
  ASSERT_TRUE(GetPrinterMetrics(p.system, "Disc", &Dm(b), b.size(), m));
  EXPECT_EQ(m.GetDeviceCaps(LOGPIXELSX), 300);
  // 8.5 inches at 300 dpi are 2550 pixels. A quarter-inch margin is 75, so the printable width is
  // 2550 - 2 x 75 = 2400.
  EXPECT_EQ(m.GetDeviceCaps(PHYSICALWIDTH), 2550);
  EXPECT_EQ(m.GetDeviceCaps(PHYSICALHEIGHT), 3300);
  EXPECT_EQ(m.GetDeviceCaps(PHYSICALOFFSETX), 75);
  EXPECT_EQ(m.GetDeviceCaps(HORZRES), 2400);
  EXPECT_EQ(m.GetDeviceCaps(VERTRES), 3150);
  // Landscape swaps the sides: 3300 wide, less two margins of 75, leaves 3150.
  Dm(b).dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_TRUE(GetPrinterMetrics(p.system, "Disc", &Dm(b), b.size(), m));
  EXPECT_EQ(m.GetDeviceCaps(PHYSICALWIDTH), 3300);
  EXPECT_EQ(m.GetDeviceCaps(HORZRES), 3150);

  Dm(b).dmCopies = 3;
  Dm(b).dmMediaType = 0;
  std::vector<std::pair<CString, CString>> options;
  ASSERT_TRUE(GetJobOptions(p.system, "Disc", &Dm(b), b.size(), options));
  // The list is compared in order. The sheet keeps its portrait dimensions, and landscape is told
  // only by orientation-requested 4; media type 0 leaves media-type out of media-col. The margins
  // of 635 are a quarter inch in hundredths of a millimetre.
  std::vector<std::pair<CString, CString>> expected = {
      {"media", "na_letter_8.5x11in"},
      {"media-col",
       "{media-size={x-dimension=21590 y-dimension=27940} media-bottom-margin=635 media-left-margin=635 "
       "media-right-margin=635 media-top-margin=635 media-source=auto}"},
      {"copies", "3"},
      {"orientation-requested", "4"}};
  EXPECT_EQ(options, expected);
  EXPECT_FALSE(GetPrinterMetrics(p.system, "Other", &Dm(b), b.size(), m));
}

TEST(PrinterPapers, OnlyTheFirstSizeOfAStandardPaperHasItsId) {
  PrinterCapabilities caps;
  caps.media = {{"iso_a4_210x297mm", "A4", 21000, 29700, 300, 300, 300, 300},
                {"na_letter_8.5x11in_borderless", "US Letter (Borderless)", 21590, 27940, 0, 0, 0, 0},
                {"na_letter_8.5x11in", "US Letter", 21590, 27940, 635, 635, 635, 635},
                {"iso_a4_210x297mm_borderless", "A4 (Borderless)", 21000, 29700, 0, 0, 0, 0}};
  EXPECT_EQ(PaperIdOf(caps, 0), DMPAPER_A4);
  // The borderless Letter comes before the plain one and so takes the standard id; the plain one,
  // at index 2, gets a user id. Position decides, not the name, and no two entries share an id.
  EXPECT_EQ(PaperIdOf(caps, 1), DMPAPER_LETTER);
  EXPECT_EQ(PaperIdOf(caps, 2), DMPAPER_USER + 2);
  EXPECT_EQ(PaperIdOf(caps, 3), DMPAPER_USER + 3);
}
