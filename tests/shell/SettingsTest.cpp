/*
 * Checks the binary form of the settings record byte by byte, against files built by hand in three
 * layouts that grow at the end. The Load and Store helpers run a record through an archive in
 * memory, and the tests compare members or bytes on either side. They cover how a load falls back
 * from layout 3 to the older ones, what is kept of a cut file, which files are refused, and how
 * values out of range are corrected.
 */
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include "shell/SettingsStore.h"
#include "tests/shell/SettingsTestSupport.h"

namespace {

// The elements of a file with distinctive values, in the given layout.
std::vector<BYTE> SampleFile(int layout) {
  // The order of these calls is the file format; there are no names or tags in it, so one element
  // moved shifts the meaning of all that follow. Layout 1 ends after the window placement, layout
  // 2 adds 29 bytes, and layout 3 adds another 14.
  SettingsBytes f;
  f.str("E:").str("Millimeters").str("Default2.vnl").str("/cd/cdplayer.ini").str("host`80`").str("/pics");
  for (int v : {0, 3, 1, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}) f.byte(v);
  for (int v : {0, 1, 1, 0, 0}) f.byte(v);
  f.pt(10, 20).pt(30, 40);
  // Eight different colours, so that a swapped index would show: the last is 0x010203 * 8, or
  // 0x081018.
  for (int i = 0; i < 8; ++i) f.i32(0x010203 * (i + 1));
  f.str("/save").str("/open").str("/img");
  f.i32(2).i32(5);
  f.str("s2");
  f.pt(50, 60);
  for (int v : {0, 1, 2, 3, -1}) f.i32(v);
  f.str("/x.png").str("s1");
  // The window placement: flags, show command, minimised and maximised position, then the two
  // corners of the normal rectangle. Its length member is not stored.
  f.i32(2).i32(1).pt(1, 2).pt(3, 4).pt(100, 110).pt(900, 700);
  if (layout == 1) return f.b;
  f.pt(70, 80);  // the Read CD dialog, or the old print offsets in layout 2
  // Grid steps, disc position and the three overlaps. The back overlap comes before the front one:
  // 50 is back, 100 is front, 150 is disc.
  f.pt(250, 500).byte(2).i32(50).i32(100).i32(150);
  if (layout == 2) return f.b;
  f.byte(1).byte(0).i32(7).pt(90, 95);
  return f.b;
}

// The start record is taken by value, so a test can pass one with other values in it and see
// whether they survive the load.
CSettings Load(const std::vector<BYTE>& bytes, CSettings start = CSettings()) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load, 4096);
  start.Serialize(ar);
  return start;
}

std::vector<BYTE> Store(const CSettings& s) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store, 4096);
    EXPECT_TRUE(s.Store(ar));
    // The archive buffers what it writes. Closing it moves the last bytes into the file, and
    // without that Data() could return a record cut short.
    ar.Close();
  }
  return file.Data();
}

void ExpectPoint(const POINT& p, int x, int y) {
  EXPECT_EQ(p.x, x);
  EXPECT_EQ(p.y, y);
}

// Elements 1 to 59 as SampleFile writes them.
void ExpectSampleUpTo59(const CSettings& s) {
  EXPECT_EQ(s.m_strLastDrive, "E:");
  EXPECT_EQ(s.m_strUnits, "Millimeters");
  EXPECT_EQ(s.m_strTemplate, "Default2.vnl");
  EXPECT_EQ(s.m_strCDPlayerPath, "/cd/cdplayer.ini");
  EXPECT_EQ(s.m_strFreedbOptions, "host`80`");
  EXPECT_EQ(s.m_strBrowseDefaultPath, "/pics");
  EXPECT_EQ(s.m_bBrowseSubfolder, 0);
  EXPECT_EQ(s.m_nBrowseFilter, 3);
  EXPECT_EQ(s.m_bPrintFront, 1);
  EXPECT_EQ(s.m_bPrintDisc1, 0);
  EXPECT_EQ(s.m_bPrintDisc2, 1);
  EXPECT_EQ(s.m_bHelpScreen, 0);
  EXPECT_EQ(s.m_bShowGrid, 1);
  EXPECT_EQ(s.m_bFreedb, 0);
  EXPECT_EQ(s.m_bHelpCDPrinter, 0);
  EXPECT_EQ(s.m_bPrintOptions[0], 0);
  EXPECT_EQ(s.m_bPrintOptions[2], 1);
  ExpectPoint(s.m_ptColorDlg, 10, 20);
  ExpectPoint(s.m_ptPrintDlg, 30, 40);
  EXPECT_EQ(s.m_crCustom[7], 0x010203u * 8);
  EXPECT_EQ(s.m_strImageFolder, "/img");
  EXPECT_EQ(s.m_nJewelCoverTemplate, 2);
  EXPECT_EQ(s.m_nDvdCoverTemplate, 5);
  EXPECT_EQ(s.m_strSpare2, "s2");
  ExpectPoint(s.m_ptExportDlg, 50, 60);
  EXPECT_EQ(s.m_nExportChoice[3], 3);
  EXPECT_EQ(s.m_nExportChoice[4], -1);
  EXPECT_EQ(s.m_strExportPath, "/x.png");
  EXPECT_EQ(s.m_strSpare1, "s1");
  // The file holds no length, so the load has to set it; 44 is the size of a WINDOWPLACEMENT.
  EXPECT_EQ(s.m_wndPlacement.length, 44u);
  EXPECT_EQ(s.m_wndPlacement.flags, 2u);
  EXPECT_EQ(s.m_wndPlacement.showCmd, 1u);
  ExpectPoint(s.m_wndPlacement.ptMaxPosition, 3, 4);
  EXPECT_EQ(s.m_wndPlacement.rcNormalPosition.right, 900);
  EXPECT_EQ(s.m_wndPlacement.rcNormalPosition.bottom, 700);
}

}  // namespace

// Pins the default record to its exact bytes. A changed default, a new element or a different
// order fails here first, and each of them would also change what existing files mean.
TEST(Settings, DefaultRecordStoresAsTheElementTable) {
  SettingsBytes f;
  f.str("").str("Inches").str("Default1.vnl").str("").str("").str("");
  for (int v : {1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}) f.byte(v);
  for (int v : {1, 1, 0, 1, 1}) f.byte(v);
  f.pt(-1, -1).pt(-1, -1);
  for (int i = 0; i < 8; ++i) f.i32(0xFFFFFF);
  f.str("").str("").str("").i32(-1).i32(-1).str("").pt(-1, -1);
  for (int v : {2, 2, 1, 0, 0}) f.i32(v);
  f.str("").str("");
  f.i32(0).i32(3).pt(0, 0).pt(0, 0).pt(0, 0).pt(0, 0);
  f.pt(-1, -1).pt(100, 100).byte(1).i32(0).i32(0).i32(100);
  f.byte(0).byte(1).i32(1).pt(-1, -1);
  // Checks the table above before it is compared: 24 bytes for the first six strings, 24 single
  // bytes, and 173 for the rest. An empty string still takes one byte for its length.
  ASSERT_EQ(f.b.size(), 221u);
  EXPECT_EQ(Store(CSettings()), f.b);
}

TEST(Settings, LayoutThreeReadsBackEveryMember) {
  CSettings s = Load(SampleFile(3));
  ExpectSampleUpTo59(s);
  ExpectPoint(s.m_ptReadCDDlg, 70, 80);
  EXPECT_EQ(s.m_nGridX, 250);
  EXPECT_EQ(s.m_nGridY, 500);
  EXPECT_EQ(s.m_nDiscPosition, 2);
  EXPECT_EQ(s.m_nOverlapBack, 50);
  EXPECT_EQ(s.m_nOverlapDisc, 150);
  EXPECT_EQ(s.m_bPrintOnCD, 1);
  EXPECT_EQ(s.m_bFirstRun, 0);
  EXPECT_EQ(s.m_nCopies, 7);
  ExpectPoint(s.m_ptImageSearchDlg, 90, 95);
  // Layout 3 has no place for the print offsets, so they keep their default, 999.
  EXPECT_EQ(s.m_nPrintOffsetX, 999);
  // And stores the same bytes again.
  EXPECT_EQ(Store(s), SampleFile(3));
}

TEST(Settings, LayoutTwoTakesThePrintOffsetsAndLeavesTheReadCdDialog) {
  // A layout 2 file has the same bytes as a layout 3 file that lacks its last 14, so the load
  // first tries layout 3, runs out of data and starts again. The point (70, 80) then means the
  // print offsets.
  CSettings s = Load(SampleFile(2));
  ExpectSampleUpTo59(s);
  EXPECT_EQ(s.m_nPrintOffsetX, 70);
  EXPECT_EQ(s.m_nPrintOffsetY, 80);
  // The failed layout-3 try read (70, 80) as the dialog position; nothing of
  // it is left.
  ExpectPoint(s.m_ptReadCDDlg, -1, -1);
  EXPECT_EQ(s.m_nGridX, 250);
  EXPECT_EQ(s.m_nOverlapFront, 100);
  // A complete file of an older layout does not carry this flag and leaves it at 1, whereas a cut
  // file sets it to 0.
  EXPECT_EQ(s.m_bFirstRun, 1);
  EXPECT_EQ(s.m_nCopies, 1);
  ExpectPoint(s.m_ptImageSearchDlg, -1, -1);
}

TEST(Settings, LayoutOneKeepsTheNewerElementsAtTheirDefaults) {
  CSettings s = Load(SampleFile(1));
  ExpectSampleUpTo59(s);
  ExpectPoint(s.m_ptReadCDDlg, -1, -1);
  EXPECT_EQ(s.m_nGridX, 100);
  EXPECT_EQ(s.m_nDiscPosition, 1);
  EXPECT_EQ(s.m_nOverlapDisc, 100);
  EXPECT_EQ(s.m_bFirstRun, 1);
  // The next store writes layout 3.
  EXPECT_EQ(Store(s).size(), SampleFile(1).size() + 43);
}

TEST(Settings, OlderLayoutsLoadFromAFileLongerThanTheBuffer) {
  // A long first string, so that each try reads past the archive's buffer
  // before it fails.
  for (int layout : {1, 2}) {
    SettingsTempDir dir;
    std::vector<BYTE> bytes = SampleFile(layout);
    SettingsBytes drive;
    // 6000 characters exceed the 4096-byte archive buffer. A new try therefore cannot just step
    // back within the buffer; it has to read the file from its start again.
    drive.str(std::string(6000, 'd'));
    // The three bytes are the length byte and the two characters of "E:". The long string takes
    // their place as the first element.
    bytes.erase(bytes.begin(), bytes.begin() + 3);  // "E:"
    bytes.insert(bytes.begin(), drive.b.begin(), drive.b.end());
    WriteBytes(dir.File("settings.ini"), bytes);
    CSettings s;
    BYTE bNoSettings = 7;
    LoadSettings(s, bNoSettings, dir.Path(), "", "/usr/share/vinacle", dir.File("none.ini"));
    EXPECT_EQ(bNoSettings, 0) << layout;
    EXPECT_EQ(s.m_strLastDrive, CString('d', 6000)) << layout;
    EXPECT_EQ(s.m_strSpare1, "s1") << layout;
    EXPECT_EQ(s.m_wndPlacement.rcNormalPosition.bottom, 700) << layout;
    // Shows which layout was settled on: only layout 2 carries the offsets, and only layouts from
    // 2 on carry the grid.
    EXPECT_EQ(s.m_nPrintOffsetX, layout == 2 ? 70 : 999) << layout;
    EXPECT_EQ(s.m_nGridX, layout == 2 ? 250 : 100) << layout;
    ExpectPoint(s.m_ptReadCDDlg, -1, -1);
  }
}

TEST(Settings, BytesAfterTheLayoutAreIgnored) {
  std::vector<BYTE> bytes = SampleFile(3);
  bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
  EXPECT_EQ(Load(bytes).m_nCopies, 7);
}

TEST(Settings, ACutFileLoadsAsFarAsItGoesAndIsNoFirstRun) {
  // The start record differs from the defaults in its copies. The expected 1 below, where the file
  // does not reach that element, shows that the load resets the record before it reads.
  CSettings start;
  start.m_strUnits = "Inches";
  start.m_nCopies = 4;
  auto cut = [](int layout, std::size_t size) {
    std::vector<BYTE> bytes = SampleFile(layout);
    bytes.resize(size);
    return bytes;
  };
  const std::size_t full = SampleFile(3).size();
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    const char* units;
    POINT printDlg;
    COLORREF lastCustom;
    int copies;
    POINT readCDDlg;
  } cases[] = {
      {"cut behind the print dialog's point", cut(1, 100), "Millimeters", {30, 40}, 0xFFFFFF, 1, {-1, -1}},
      {"cut inside the print dialog's point", cut(1, 96), "Millimeters", {-1, -1}, 0xFFFFFF, 1, {-1, -1}},
      {"cut inside the last element", cut(3, full - 4), "Millimeters", {30, 40}, 0x010203u * 8, 7, {70, 80}},
      {"cut behind the grid and overlaps", cut(3, full - 13), "Millimeters", {30, 40}, 0x010203u * 8, 1, {70, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSettings s = Load(c.bytes, start);
    EXPECT_EQ(s.m_strUnits, c.units);
    ExpectPoint(s.m_ptPrintDlg, c.printDlg.x, c.printDlg.y);
    EXPECT_EQ(s.m_crCustom[7], c.lastCustom);
    EXPECT_EQ(s.m_nCopies, c.copies);
    ExpectPoint(s.m_ptReadCDDlg, c.readCDDlg.x, c.readCDDlg.y);
    EXPECT_EQ(s.m_bFirstRun, 0);
  }
  // What was read is brought into range: a grid step of 0 is no step.
  std::vector<BYTE> bytes = SampleFile(3);
  // Counted from the end: 14 bytes of layout 3 additions, 13 for the disc position and overlaps,
  // and 8 for the two grid steps.
  const std::size_t grid = bytes.size() - 14 - 13 - 8;  // element 61
  std::fill(bytes.begin() + static_cast<long>(grid), bytes.begin() + static_cast<long>(grid) + 8, 0);
  // Only the last element is damaged, so the zeros in the grid are read and have to be corrected
  // on this path too.
  bytes.resize(bytes.size() - 2);
  CSettings s = Load(bytes, start);
  EXPECT_GT(s.m_nGridX, 0);
  EXPECT_GT(s.m_nGridY, 0);
  // The disc position follows the grid directly. Still being 2, it shows that the zeros went into
  // the grid alone.
  EXPECT_EQ(s.m_nDiscPosition, 2);
}

// Files whose head is not what every layout begins with are no settings
// files: the record keeps nothing of them and stays a first run.
TEST(Settings, WhatIsNoSettingsFileLoadsTheDefaults) {
  auto fixture = [](const char* name) {
    CFile f(CString(TEST_DATA_DIR "/shell/") + name, CFile::modeRead);
    std::vector<BYTE> bytes(static_cast<std::size_t>(f.GetLength()));
    f.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  };
  // The six strings of the sample, then its 24 bytes.
  const std::size_t head = SettingsBytes()
                               .str("E:").str("Millimeters").str("Default2.vnl").str("/cd/cdplayer.ini")
                               .str("host`80`").str("/pics").b.size();
  const std::vector<BYTE> sample = SampleFile(3);
  // Three of the head's bytes out of range: more than a damaged byte or two.
  std::vector<BYTE> badHead = sample;
  badHead[head + 1] = 8;  // a file-type filter past the list
  badHead[head + 4] = 7;
  // Byte 20 comes after the first 19 and is the second print option, a flag that should be 0 or 1.
  badHead[head + 20] = 0x41;
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"a string that claims more bytes than the file holds", {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F}},
      {"cut inside the head", std::vector<BYTE>(sample.begin(), sample.begin() + static_cast<long>(head) + 10)},
      {"3000 random bytes", fixture("random-3000.bin")},
      {"a text file", fixture("settings-as-text.ini")},
      {"three bytes of the head out of range", badHead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSettings s;
    // These values differ from the defaults, so the checks below show that a refused file also
    // resets what the record held before.
    s.m_strUnits = "Millimeters";
    s.m_nCopies = 4;
    s.m_bFirstRun = 0;
    CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&file, CArchive::load, 4096);
    // Load reports whether the file was recognised, which Serialize in the Load helper above does
    // not return.
    EXPECT_FALSE(s.Load(ar));
    const CSettings defaults;
    EXPECT_EQ(s.m_strUnits, "Inches");
    EXPECT_EQ(s.m_strTemplate, defaults.m_strTemplate);
    EXPECT_EQ(s.m_strLastDrive, "");
    EXPECT_EQ(s.m_nCopies, 1);
    EXPECT_EQ(s.m_nGridX, 100);
    EXPECT_EQ(s.m_bFirstRun, 1);
    EXPECT_EQ(s.m_bHelpScreen, 1);
    ExpectPoint(s.m_ptColorDlg, -1, -1);
  }
  // The same file with its head intact is a settings file.
  std::vector<BYTE> good = SampleFile(3);
  CMemFile file(good.data(), static_cast<UINT>(good.size()));
  CArchive ar(&file, CArchive::load, 4096);
  CSettings s;
  EXPECT_TRUE(s.Load(ar));
  EXPECT_EQ(s.m_strUnits, "Millimeters");
}

TEST(Settings, LongStringsUseTheSixteenBitLength) {
  CSettings s;
  s.m_strExportPath = CString('x', 300);
  std::vector<BYTE> bytes = Store(s);
  EXPECT_EQ(Load(bytes).m_strExportPath, CString('x', 300));
  SettingsBytes prefix;
  // 300 does not fit the single length byte, so the string starts with the marker 0xFF and a
  // 16-bit length. That is three bytes where the empty string had one, hence the 2 added to the
  // size below.
  prefix.byte(0xFF).i16(300);
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), prefix.b.begin(), prefix.b.end()), bytes.end());
  EXPECT_EQ(bytes.size(), 221u + 300 + 2);
}

TEST(Settings, ValuesReadAreBroughtIntoTheRangesTheProgramWrites) {
  struct Case {
    const char* what;
    void (*set)(CSettings&);
    bool (*check)(const CSettings&);
  };
  const Case cases[] = {
      {"grid step 0", [](CSettings& s) { s.m_nGridX = 0; s.m_nGridY = -4; },
       [](const CSettings& s) { return s.m_nGridX == 30 && s.m_nGridY == 30; }},
      {"grid step too large", [](CSettings& s) { s.m_nGridX = 5000; },
       [](const CSettings& s) { return s.m_nGridX == 1000; }},
      {"filter past its list", [](CSettings& s) { s.m_nBrowseFilter = 8; },
       [](const CSettings& s) { return s.m_nBrowseFilter == 0; }},
      {"disc position 0", [](CSettings& s) { s.m_nDiscPosition = 0; },
       [](const CSettings& s) { return s.m_nDiscPosition == 1; }},
      {"disc position 4", [](CSettings& s) { s.m_nDiscPosition = 4; },
       [](const CSettings& s) { return s.m_nDiscPosition == 1; }},
      {"export choices past their lists",
       [](CSettings& s) { s.m_nExportChoice[0] = 4; s.m_nExportChoice[2] = 3; s.m_nExportChoice[4] = -2; },
       [](const CSettings& s) {
         return s.m_nExportChoice[0] == 2 && s.m_nExportChoice[2] == 1 && s.m_nExportChoice[4] == 0;
       }},
      {"copies 0", [](CSettings& s) { s.m_nCopies = 0; }, [](const CSettings& s) { return s.m_nCopies == 1; }},
      {"copies 100000", [](CSettings& s) { s.m_nCopies = 100000; },
       [](const CSettings& s) { return s.m_nCopies == 999; }},
      {"flag 2", [](CSettings& s) { s.m_bShowGrid = 2; s.m_bPrintOptions[4] = 9; },
       [](const CSettings& s) { return s.m_bShowGrid == 1 && s.m_bPrintOptions[4] == 1; }},
      {"negative overlaps", [](CSettings& s) { s.m_nOverlapFront = -5; s.m_nOverlapDisc = -5; },
       [](const CSettings& s) { return s.m_nOverlapFront == 0 && s.m_nOverlapDisc == 100; }},
      {"template index below -1", [](CSettings& s) { s.m_nDvdCoverTemplate = -9; },
       [](const CSettings& s) { return s.m_nDvdCoverTemplate == -1; }},
  };
  for (const auto& c : cases) {
    CSettings bad;
    c.set(bad);
    // The bad values make the whole round trip through Store and Load, and the result is judged
    // only after it.
    CSettings s = Load(Store(bad));
    EXPECT_TRUE(c.check(s)) << c.what;
  }
}

TEST(Settings, AFailedStoreShowsItsError) {
  // Must exist before the store, since it collects the message texts shown from then on. Exactly
  // one is expected, so the error is neither swallowed nor shown twice.
  SettingsMessages boxes;
  CSettings s;
  CMemFile file;
  CArchive loading(&file, CArchive::load, 4096);  // a store into it fails
  EXPECT_FALSE(s.Store(loading));
  ASSERT_EQ(boxes.m_texts.size(), 1u);
  EXPECT_EQ(boxes.m_texts[0], "Error 1105");
}
