/*
 * Fills the settings record at start-up and writes it back at shut-down. LoadSettings takes
 * settings.ini when CSettings::Load recognises it and otherwise falls through to the older machine
 * key, whose values ImportRegistrySettings lays over the record. StoreSettings runs the other way,
 * and the new file takes the old one's place only at the final Commit.
 */
#include "shell/SettingsStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kMachineKey = "SOFTWARE\\Vinacle";

// "a,b": the numbers before the first comma and after it, read as atoi does.
void ReadPair(const CString& text, int& a, int& b) {
  int comma = text.Find(',');
  // A text of "250" for the grid gives 250 and 0, and Normalize then raises the 0 to the smallest
  // grid step, 30.
  a = StrToInt(text.Left(comma < 0 ? text.GetLength() : comma));
  b = comma < 0 ? 0 : StrToInt(text.Mid(comma + 1));
}

// The number of count characters from first (0 when the text is shorter).
int NumberAt(const CString& text, int first, int count) {
  if (first >= text.GetLength()) return 0;
  return StrToInt(text.Mid(first, count));
}

}  // namespace

void LoadSettings(CSettings& settings, BYTE& bNoSettings, const CString& dataFolder, const CString& sharedFolder,
                  const CString& programFolder, const char* machineFile) {
  RunGuarded(1140, [&] {
    CFile file;
    if (file.Open(dataFolder + "/settings.ini", CFile::modeRead)) {
      CArchive ar(&file, CArchive::load, 4096);
      const BOOL recognised = settings.Load(ar);
      ar.Close();
      file.Close();
      // A file that is no settings file counts as missing.
      if (recognised) {
        bNoSettings = 0;
        return;
      }
    }
    bNoSettings = 1;
    // Set before the import, so that a BrowseDefaultPath value in the key replaces it.
    settings.m_strBrowseDefaultPath = (sharedFolder.IsEmpty() ? programFolder : sharedFolder) + "/Backgrounds";
    if (auto key = CMachineKey::Open(kMachineKey, machineFile)) {
      bNoSettings = 0;
      ImportRegistrySettings(settings, *key);
    }
  });
}

void ImportRegistrySettings(CSettings& s, const CMachineKey& key) {
  RunGuarded(1090, [&] {
    DWORD n;
    CString t;
    // Both helpers write to a shared n or t and tell whether the value is there; when it is
    // missing, the setting keeps what it had.
    auto number = [&](const char* name) { return key.QueryNumber(name, n); };
    auto text = [&](const char* name) { return key.QueryText(name, t); };

    if (number("PrintFront")) s.m_bPrintFront = n != 0;
    if (number("PrintBack")) s.m_bPrintBack = n != 0;
    if (number("PrintDisc1")) s.m_bPrintDisc1 = n != 0;
    if (number("PrintDisc2")) s.m_bPrintDisc2 = n != 0;
    if (text("lastDrive")) s.m_strLastDrive = t;
    if (text("Units")) s.m_strUnits = t;
    // The number is ignored: the mere presence of the value turns the setting off, as with the
    // four bHelp values below.
    if (number("HelpScreen")) s.m_bHelpScreen = 0;
    if (number("Guides")) s.m_bGuides = n != 0;
    if (number("SnapToGrid")) s.m_bSnapToGrid = n != 0;
    if (number("ShowGrid")) s.m_bShowGrid = n != 0;
    if (text("GridSize")) ReadPair(t, s.m_nGridX, s.m_nGridY);
    if (text("PrintOffset")) ReadPair(t, s.m_nPrintOffsetX, s.m_nPrintOffsetY);
    // A Template number wins over defTemplate, which is looked up only when the number is missing.
    // A number other than 2 leaves the template as it was.
    if (number("Template")) {
      if (n == 2) s.m_strTemplate = "Default2.vnl";
    } else if (text("defTemplate")) {
      s.m_strTemplate = t;
    }
    if (number("bFreedb")) s.m_bFreedb = n == 1;
    if (number("bCDText")) s.m_bCDText = n == 1;
    if (number("bCDPlayer")) s.m_bCDPlayer = n == 1;
    if (number("bMp3")) s.m_bMp3 = n == 1;
    if (number("bMp3Tag")) s.m_bMp3Tag = n == 1;
    if (text("CDPlayerPath")) s.m_strCDPlayerPath = t;
    if (text("FreedbOptions")) s.m_strFreedbOptions = t;
    if (number("BrowseSubfolder")) s.m_bBrowseSubfolder = n == 1;
    if (text("BrowseDefaultPath")) s.m_strBrowseDefaultPath = t;
    if (number("BrowseFilter")) s.m_nBrowseFilter = static_cast<BYTE>(n & 0xFF);
    if (number("bHelpImage")) s.m_bHelpImage = 0;
    if (number("bHelpDoubleDisc")) s.m_bHelpDoubleDisc = 0;
    if (number("bHelpTrack")) s.m_bHelpTrack = 0;
    if (number("bHelpCDPrinter")) s.m_bHelpCDPrinter = 0;
    if (text("PrintOptions")) {
      for (BYTE& b : s.m_bPrintOptions) b = 0;
      for (int i = 0; i < 5 && i < t.GetLength(); ++i)
        if (t[i] == '1') s.m_bPrintOptions[i] = 1;
      // The text has fixed columns: five flags, one position digit, then three overlaps of three
      // digits. So 110112005010100 gives position 2, front 5, back 10 and disc 100, while a text
      // that stops after the flags gives position 1 and overlaps of 0.
      int position = NumberAt(t, 5, 1);
      s.m_nDiscPosition = static_cast<BYTE>(position < 1 || position > 3 ? 1 : position);
      s.m_nOverlapFront = std::max(NumberAt(t, 6, 3), 0);
      s.m_nOverlapBack = std::max(NumberAt(t, 9, 3), 0);
      s.m_nOverlapDisc = NumberAt(t, 12, 3);
      if (s.m_nOverlapDisc < 0) s.m_nOverlapDisc = 100;
    }
    if (text("ColorDialog")) s.m_ptColorDlg = POINT{NumberAt(t, 0, 5), NumberAt(t, 5, 5)};
    if (text("PrintDialog")) s.m_ptPrintDlg = POINT{NumberAt(t, 0, 5), NumberAt(t, 5, 5)};
    s.Normalize();
  });
}

BOOL StoreSettings(const CSettings& settings, const CString& dataFolder) {
  CString path = dataFolder + "/settings.ini";
  CSafeFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
    CreateFolder(dataFolder);
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  }
  BOOL stored = FALSE;
  CArchive ar(&file, CArchive::store, 4096);
  if (!settings.Store(ar)) {
    // Drops the buffered bytes; otherwise the archive's destructor would still try to write them.
    ar.Abort();
    return FALSE;  // the message was shown; the old file stays
  }
  RunGuarded(1105, [&] {
    // Close writes the last buffered bytes, so it must come before Commit, and it can fail after
    // Store has succeeded, which is why a second guard is needed.
    ar.Close();
    stored = file.Commit();
    if (!stored) throw CFileException(CFileException::genericException, 0, path.str());
  });
  return stored;
}

CString GetSharedFolder(const char* machineFile) {
  CString folder;
  RunGuarded(1211, [&] {
    auto key = CMachineKey::Open("Software\\Vinacle", machineFile);
    CString text;
    if (key && key->QueryText("Directory", text)) folder = text;
  });
  return folder;
}
