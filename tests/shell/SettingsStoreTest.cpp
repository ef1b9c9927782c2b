/*
 * Checks which source the settings come from when the program loads them: a recognisable
 * settings.ini first, then the older release's values in a machine.ini, then the built-in
 * defaults. Most tests write one or both files into a temporary folder and go through
 * LoadWithMachineFile, which returns the loaded record together with the no-settings flag so that
 * both can be judged. The others check the machine key reader by itself, and StoreSettings
 * creating its folder and being read back.
 */
#include "shell/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/shell/SettingsTestSupport.h"

namespace {

// Binary mode keeps "\r\n" as given, and "wb" empties a file left by an earlier call. A failed
// ASSERT_NE returns from this helper only; the calling test goes on without the file.
void WriteText(const CString& path, const char* text) {
  FILE* f = std::fopen(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs(text, f);
  std::fclose(f);
}

struct Loaded {
  CSettings settings;
  // 7 is neither 0 nor 1, the two results the tests expect, so a load that never sets the flag is
  // noticed.
  BYTE bNoSettings = 7;
};

// A null machineText writes no machine.ini but does not remove one either: a file from an earlier
// call in the same folder would still be read. A test that needs both states has to load without
// the file first.
Loaded LoadWithMachineFile(const SettingsTempDir& dir, const char* machineText, const CString& shared = "") {
  CString machine = dir.File("machine.ini");
  if (machineText) WriteText(machine, machineText);
  Loaded l;
  LoadSettings(l.settings, l.bNoSettings, dir.Path(), shared, "/usr/share/vinacle", machine);
  return l;
}

}  // namespace

TEST(SettingsStore, NoFilesLeaveTheDefaultsAndTheBackgroundsFolder) {
  SettingsTempDir dir;
  // With neither file present the browse path is a base folder plus "/Backgrounds". The base is
  // the program folder while the shared folder is empty, otherwise the shared folder.
  Loaded l = LoadWithMachineFile(dir, nullptr);
  EXPECT_EQ(l.bNoSettings, 1);
  EXPECT_EQ(l.settings.m_strBrowseDefaultPath, "/usr/share/vinacle/Backgrounds");
  EXPECT_EQ(l.settings.m_strUnits, "Inches");
  EXPECT_EQ(l.settings.m_bHelpScreen, 1);

  Loaded shared = LoadWithMachineFile(dir, nullptr, "/srv/labels");
  EXPECT_EQ(shared.settings.m_strBrowseDefaultPath, "/srv/labels/Backgrounds");
}

TEST(SettingsStore, SettingsFileIsLoadedAndTheOldValuesAreNotRead) {
  SettingsTempDir dir;
  CSettings saved;
  saved.m_strUnits = "Millimeters";
  saved.m_nGridX = 250;
  ASSERT_TRUE(StoreSettings(saved, dir.Path()));
  // The machine file says Inches, so the Millimeters expected below can only come from
  // settings.ini.
  Loaded l = LoadWithMachineFile(dir, "[SOFTWARE\\Vinacle]\nUnits=Inches\n");
  EXPECT_EQ(l.bNoSettings, 0);
  EXPECT_EQ(l.settings.m_strUnits, "Millimeters");
  EXPECT_EQ(l.settings.m_nGridX, 250);
  // The record was stored with an empty browse path and keeps it; the Backgrounds folder is not
  // filled in once a settings file has been loaded.
  EXPECT_EQ(l.settings.m_strBrowseDefaultPath, "");
}

TEST(SettingsStore, OldReleaseValuesOverrideTheDefaults) {
  SettingsTempDir dir;
  // Key and value names match in either case, the line starting with ";" is passed over, and the
  // quotes around F: are dropped. Numbers come both as hexadecimal dwords and as plain decimal
  // text.
  Loaded l = LoadWithMachineFile(dir,
                                 "; values of the older release\n"
                                 "[software\\vinacle]\n"
                                 "PrintFront=dword:00000001\n"
                                 "printdisc1=0\n"
                                 "lastDrive=\"F:\"\n"
                                 "Units=Millimeters\n"
                                 "HelpScreen=dword:00000001\n"
                                 "bHelpTrack=1\n"
                                 "GridSize=0,2000\n"
                                 "PrintOffset=12,34\n"
                                 "Template=dword:00000002\n"
                                 "defTemplate=Mine.vnl\n"
                                 "bFreedb=2\n"
                                 "BrowseDefaultPath=/home/me/pics\n"
                                 "BrowseFilter=dword:00000103\n"
                                 "PrintOptions=101012050075-05\n"
                                 "ColorDialog=00120-0030\n");
  const CSettings& s = l.settings;
  EXPECT_EQ(l.bNoSettings, 0);
  EXPECT_EQ(s.m_bPrintFront, 1);
  EXPECT_EQ(s.m_bPrintDisc1, 0);
  EXPECT_EQ(s.m_strLastDrive, "F:");
  EXPECT_EQ(s.m_strUnits, "Millimeters");
  // The old help values count the other way round: a stored 1 gives 0 here. HelpImage has no line
  // in the text and stays 1.
  EXPECT_EQ(s.m_bHelpScreen, 0);
  EXPECT_EQ(s.m_bHelpTrack, 0);
  EXPECT_EQ(s.m_bHelpImage, 1);
  // Old grid steps are brought into range as well: 0 becomes 30 and 2000 becomes 1000.
  EXPECT_EQ(s.m_nGridX, 30);
  EXPECT_EQ(s.m_nGridY, 1000);
  EXPECT_EQ(s.m_nPrintOffsetX, 12);
  EXPECT_EQ(s.m_nPrintOffsetY, 34);
  EXPECT_EQ(s.m_strTemplate, "Default2.vnl");
  EXPECT_EQ(s.m_bFreedb, 0);
  EXPECT_EQ(s.m_strBrowseDefaultPath, "/home/me/pics");
  // 0x103 is 259, and only its low byte, 3, is kept.
  EXPECT_EQ(s.m_nBrowseFilter, 3);
  // PrintOptions is read by position. In "101012050075-05" the first five characters are the flags
  // 1,0,1,0,1, then comes the disc position 2, then three places each for the front overlap (050),
  // the back overlap (075) and the disc overlap (-05). The negative last one is replaced by 100.
  EXPECT_EQ(s.m_bPrintOptions[0], 1);
  EXPECT_EQ(s.m_bPrintOptions[1], 0);
  EXPECT_EQ(s.m_bPrintOptions[4], 1);
  EXPECT_EQ(s.m_nDiscPosition, 2);
  EXPECT_EQ(s.m_nOverlapFront, 50);
  EXPECT_EQ(s.m_nOverlapBack, 75);
  EXPECT_EQ(s.m_nOverlapDisc, 100);
  // Two numbers of five places each, where a minus sign takes one place: "00120" and "-0030".
  EXPECT_EQ(s.m_ptColorDlg.x, 120);
  EXPECT_EQ(s.m_ptColorDlg.y, -30);
}

// A Template number selects one of the DefaultN.vnl names and outranks defTemplate. The name in
// defTemplate counts only when there is no number.
TEST(SettingsStore, TemplateValues) {
  struct Case {
    const char* values;
    const char* expected;
  };
  const Case cases[] = {
      {"Template=dword:00000002\n", "Default2.vnl"},
      {"Template=dword:00000001\ndefTemplate=Mine.vnl\n", "Default1.vnl"},
      {"defTemplate=Mine.vnl\n", "Mine.vnl"},
  };
  for (const auto& c : cases) {
    SettingsTempDir dir;
    std::string text = std::string("[SOFTWARE\\Vinacle]\n") + c.values;
    EXPECT_EQ(LoadWithMachineFile(dir, text.c_str()).settings.m_strTemplate, c.expected) << c.values;
  }
}

TEST(SettingsStore, ShortPrintOptionsReadMissingPlacesAsZero) {
  SettingsTempDir dir;
  const CSettings s = LoadWithMachineFile(dir, "[SOFTWARE\\Vinacle]\nPrintOptions=10101\n").settings;
  EXPECT_EQ(s.m_bPrintOptions[0], 1);
  EXPECT_EQ(s.m_bPrintOptions[1], 0);
  EXPECT_EQ(s.m_bPrintOptions[2], 1);
  EXPECT_EQ(s.m_bPrintOptions[3], 0);
  EXPECT_EQ(s.m_bPrintOptions[4], 1);
  // The text ends after the five flags, so the disc position reads as 0, which is out of range and
  // becomes 1. The overlaps stay at 0, because 0 is a valid overlap and, unlike a negative one, is
  // not replaced.
  EXPECT_EQ(s.m_nDiscPosition, 1);
  EXPECT_EQ(s.m_nOverlapFront, 0);
  EXPECT_EQ(s.m_nOverlapBack, 0);
  EXPECT_EQ(s.m_nOverlapDisc, 0);
}

TEST(SettingsStore, AnotherKeyOrAnUnreadableValueCountsAsAbsent) {
  SettingsTempDir dir;
  Loaded other = LoadWithMachineFile(dir, "[SOFTWARE\\Other]\nUnits=Millimeters\n");
  EXPECT_EQ(other.bNoSettings, 1);
  EXPECT_EQ(other.settings.m_strUnits, "Inches");

  std::string longText(261, 'a');
  // None of these values can be used: nine hexadecimal digits and 99999999999 both exceed 32 bits,
  // "yes" is no number, 261 characters are too long for a text, and lastDrive holds a number where
  // a text is wanted.
  std::string text = "[SOFTWARE\\Vinacle]\nPrintFront=dword:100000000\nUnits=" + longText +
                     "\nPrintBack=yes\nGuides=99999999999\nlastDrive=dword:00000001\n";
  Loaded l = LoadWithMachineFile(dir, text.c_str());
  // The key itself exists, so this is not a start without settings, even though each value in it
  // fell back to its default.
  EXPECT_EQ(l.bNoSettings, 0);
  EXPECT_EQ(l.settings.m_bPrintFront, 0);
  EXPECT_EQ(l.settings.m_bPrintBack, 0);
  EXPECT_EQ(l.settings.m_bGuides, 0);
  EXPECT_EQ(l.settings.m_strUnits, "Inches");
  EXPECT_EQ(l.settings.m_strLastDrive, "");
}

TEST(SettingsStore, MachineKeyReadsTheStandInFile) {
  SettingsTempDir dir;
  CString path = dir.File("machine.ini");
  // A missing file gives a null key. This must run before WriteText creates the file.
  EXPECT_EQ(CMachineKey::Open("SOFTWARE\\Vinacle", path), nullptr);
  WriteText(path, "[Software\\Vinacle]\r\nDirectory = \"/srv/shared labels\"\r\nCount=dword:0000000a\r\n"
                  "Count=dword:0000000B\r\n");
  auto key = CMachineKey::Open("SOFTWARE\\VINACLE", path);
  ASSERT_NE(key, nullptr);
  CString text;
  DWORD n = 0;
  EXPECT_TRUE(key->QueryText("directory", text));
  EXPECT_EQ(text, "/srv/shared labels");
  EXPECT_TRUE(key->QueryNumber("COUNT", n));
  // Count is there twice and the later line wins: 0x0B is 11, while the first line would give 10.
  EXPECT_EQ(n, 11u);
  // A value answers only to the query for its own kind: a text is not converted to a number, nor a
  // dword to a text.
  EXPECT_FALSE(key->QueryNumber("Directory", n));
  EXPECT_FALSE(key->QueryText("Count", text));
  EXPECT_FALSE(key->HasValue("Missing"));
  EXPECT_EQ(GetSharedFolder(path), "/srv/shared labels");
  EXPECT_EQ(GetSharedFolder(dir.File("none.ini")), "");
}

TEST(SettingsStore, StoreCreatesTheDataFolderOnce) {
  SettingsTempDir dir;
  SettingsMessages boxes;
  CString data = dir.File("Vinacle");
  CSettings s;
  s.m_nCopies = 3;
  // The folder "Vinacle" does not exist yet, but its parent does, so the store creates it. The
  // count of copies has a fixed width, so the file is as long as that of a default record, 221
  // bytes.
  ASSERT_TRUE(StoreSettings(s, data));
  EXPECT_EQ(ReadBytes(data + "/settings.ini").size(), 221u);

  // Its parent missing too: nothing is written and nothing shown.
  CString deep = dir.File("missing/Vinacle");
  EXPECT_FALSE(StoreSettings(s, deep));
  EXPECT_FALSE(FolderExists(deep));
  EXPECT_TRUE(boxes.m_texts.empty());

  Loaded l;
  LoadSettings(l.settings, l.bNoSettings, data, "", "/usr/share/vinacle", dir.File("none.ini"));
  EXPECT_EQ(l.settings.m_nCopies, 3);
  EXPECT_EQ(l.bNoSettings, 0);
}

TEST(SettingsStore, ACutSettingsFileKeepsWhatItHoldsAndIsNoFirstRun) {
  SettingsTempDir dir;
  CSettings saved;
  saved.m_strUnits = "Millimeters";
  saved.m_nGridX = 250;
  saved.m_bFirstRun = 0;
  ASSERT_TRUE(StoreSettings(saved, dir.Path()));
  const CString path = dir.Path() + "/settings.ini";
  // The file has 226 bytes, five more than a default record because "Millimeters" is longer than
  // "Inches". Cut to 113, it still holds the units near its start but ends well before the grid.
  std::filesystem::resize_file(path.str(), ReadBytes(path).size() / 2);
  Loaded l = LoadWithMachineFile(dir, "[SOFTWARE\\Vinacle]\nUnits=Inches\n");
  EXPECT_EQ(l.bNoSettings, 0);
  EXPECT_EQ(l.settings.m_strUnits, "Millimeters");
  EXPECT_EQ(l.settings.m_nGridX, 100);  // beyond the cut
  // The stored 0 lies beyond the cut, so this 0 is set by the load itself when it accepts a cut
  // file.
  EXPECT_EQ(l.settings.m_bFirstRun, 0);
}

TEST(SettingsStore, AFileThatIsNoSettingsFileCountsAsMissing) {
  SettingsTempDir dir;
  CFile in(CString(TEST_DATA_DIR "/shell/random-3000.bin"), CFile::modeRead);
  std::vector<BYTE> bytes(static_cast<std::size_t>(in.GetLength()));
  in.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  WriteBytes(dir.File("settings.ini"), bytes);
  // This load has to come before the one with old values, which leaves its machine.ini in the
  // folder.
  Loaded l = LoadWithMachineFile(dir, nullptr);
  EXPECT_EQ(l.bNoSettings, 1);
  EXPECT_EQ(l.settings.m_strBrowseDefaultPath, "/usr/share/vinacle/Backgrounds");
  EXPECT_EQ(l.settings.m_strUnits, "Inches");
  EXPECT_EQ(l.settings.m_bFirstRun, 1);
  // The older release's values are taken, as when the file is missing.
  Loaded old = LoadWithMachineFile(dir, "[SOFTWARE\\Vinacle]\nUnits=Millimeters\n");
  EXPECT_EQ(old.bNoSettings, 0);
  EXPECT_EQ(old.settings.m_strUnits, "Millimeters");
  // The file itself is left as it was.
  EXPECT_EQ(ReadBytes(dir.File("settings.ini")), bytes);
}
