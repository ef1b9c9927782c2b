/*
 * Moves the settings record to and from an archive as a bare run of fields with no names or layout
 * number, so the order of the statements is the file format. Store writes the newest layout, and
 * ReadHead followed by ReadTail takes the same fields back in the same order; a change to one side
 * needs the same change on the other. Load finds a file's layout by trying them, and what it keeps
 * goes through Normalize before it reaches the caller's record.
 */
#include "shell/Settings.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>

IMPLEMENT_SERIAL(CSettings, CObject, VERSIONABLE_SCHEMA | 420)

namespace {

void Put(CArchive& ar, int v) { ar << static_cast<LONG>(v); }
void Put(CArchive& ar, const POINT& p) {
  ar << static_cast<LONG>(p.x) << static_cast<LONG>(p.y);
}
void Put(CArchive& ar, const RECT& r) {
  ar << static_cast<LONG>(r.left) << static_cast<LONG>(r.top) << static_cast<LONG>(r.right)
     << static_cast<LONG>(r.bottom);
}

void Get(CArchive& ar, int& v) {
  LONG l;
  ar >> l;
  v = l;
}
void Get(CArchive& ar, UINT& v) {
  DWORD d;
  ar >> d;
  v = d;
}
// Both halves are read before either is stored, so an archive that ends between them leaves the
// point at its default, which matters when Load keeps the fields of a cut file.
void Get(CArchive& ar, POINT& p) {
  LONG x, y;
  ar >> x >> y;
  p.x = x;
  p.y = y;
}
void Get(CArchive& ar, RECT& r) {
  LONG l, t, rt, b;
  ar >> l >> t >> rt >> b;
  r = RECT{l, t, rt, b};
}

BYTE Flag(BYTE b) { return b ? 1 : 0; }

}  // namespace

// Fields that an older layout lacks, or that a cut file does not reach, keep the values given
// here, and Normalize takes its replacements for several bad values from here too.
CSettings::CSettings()
    : m_strUnits("Inches"),
      m_strTemplate("Default1.vnl"),
      m_bBrowseSubfolder(1),
      m_nBrowseFilter(0),
      m_bPrintFront(0),
      m_bPrintBack(0),
      m_bPrintDisc1(1),
      m_bPrintDisc2(0),
      m_bPrintOptions{1, 1, 0, 1, 1},
      m_bPrintOnCD(0),
      m_bFirstRun(1),
      m_nCopies(1),
      m_bHelpScreen(1),
      m_bGuides(0),
      m_bSnapToGrid(0),
      m_bShowGrid(0),
      m_bFreedb(1),
      m_bCDText(1),
      m_bCDPlayer(1),
      m_bMp3(1),
      m_bMp3Tag(1),
      m_bHelpImage(1),
      m_bHelpDoubleDisc(1),
      m_bHelpTrack(1),
      m_bHelpCDPrinter(1),
      m_ptColorDlg{-1, -1},
      m_ptPrintDlg{-1, -1},
      m_ptReadCDDlg{-1, -1},
      m_ptImageSearchDlg{-1, -1},
      m_nJewelCoverTemplate(-1),
      m_nDvdCoverTemplate(-1),
      m_ptExportDlg{-1, -1},
      m_nExportChoice{2, 2, 1, 0, 0},
      m_nGridX(100),
      m_nGridY(100),
      m_nPrintOffsetX(999),
      m_nPrintOffsetY(999),
      m_nDiscPosition(1),
      m_nOverlapBack(0),
      m_nOverlapFront(0),
      m_nOverlapDisc(100) {
  std::fill(std::begin(m_crCustom), std::end(m_crCustom), RGB(255, 255, 255));
  m_wndPlacement.length = sizeof(WINDOWPLACEMENT);
  m_wndPlacement.flags = 0;
  m_wndPlacement.showCmd = 3;  // maximised
  m_wndPlacement.ptMinPosition = POINT{0, 0};
  m_wndPlacement.ptMaxPosition = POINT{0, 0};
  m_wndPlacement.rcNormalPosition = RECT{0, 0, 0, 0};
}

void CSettings::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    Store(ar);
    return;
  }
  Load(ar);
}

BOOL CSettings::Load(CArchive& ar) {
  // Each layout is read into a fresh record, so that a failed try leaves
  // nothing behind; the first one read whole is kept.
  CSettings newest;
  // Declared outside the try so that it survives a throw: false afterwards means the head was
  // short or was not made of flags, true means that only the tail ran out.
  bool head = false;
  try {
    newest.ReadHead(ar);
    head = newest.IsSettingsHead();
    if (head) {
      newest.ReadTail(ar, 3);
      newest.Normalize();
      *this = newest;
      return TRUE;
    }
  } catch (const CException&) {
  }
  // Not what any layout begins with: no settings file at all.
  if (!head) {
    *this = CSettings();
    return FALSE;
  }
  CFile* file = ar.GetFile();
  // Layout 2 must come before layout 1. Layout 1 is the same run of fields stopped after the
  // window placement, so a layout 2 file would also read whole as layout 1 and lose its grid, disc
  // position and overlaps.
  for (int layout : {2, 1}) {
    try {
      // Give back what the earlier reader buffered, then start again.
      ar.Flush();
      // Each layout starts at the file's first byte. Afterwards the caller's archive no longer
      // matches the file position, so the caller should only close it.
      file->Seek(0, CFile::begin);
      CArchive again(file, CArchive::load, 4096);
      CSettings trial;
      trial.ReadLayout(again, layout);
      // Bytes to spare behind layout 2: a layout-3 file cut in its last
      // elements, not a file of the older release.
      const bool cutNewest = layout == 2 && again.GetRemaining() > 0;
      again.Close();
      // Leaves the loop rather than going on to layout 1, which would read whole as well and drop
      // fields that newest already holds.
      if (cutNewest) break;
      trial.Normalize();
      *this = trial;
      return TRUE;
    } catch (const CException&) {
    }
  }
  // A file cut short or damaged: it loads as far as it goes, that is the
  // fields the newest layout read whole, and it was written by an earlier
  // run, so this is no first run.
  newest.Normalize();
  newest.m_bFirstRun = 0;
  *this = newest;
  return TRUE;
}

// The print offset is not written: layout 3 has m_ptReadCDDlg in its place, so a reloaded record
// shows the constructor's offset again.
BOOL CSettings::Store(CArchive& ar) const {
  return RunGuarded(1105, [&] {
    ar << m_strLastDrive << m_strUnits << m_strTemplate << m_strCDPlayerPath << m_strFreedbOptions
       << m_strBrowseDefaultPath;
    ar << m_bBrowseSubfolder << m_nBrowseFilter << m_bPrintFront << m_bPrintBack << m_bPrintDisc1
       << m_bPrintDisc2 << m_bHelpScreen << m_bGuides << m_bSnapToGrid << m_bShowGrid << m_bFreedb
       << m_bCDText << m_bCDPlayer << m_bMp3 << m_bMp3Tag << m_bHelpImage << m_bHelpDoubleDisc
       << m_bHelpTrack << m_bHelpCDPrinter;
    for (BYTE b : m_bPrintOptions) ar << b;
    Put(ar, m_ptColorDlg);
    Put(ar, m_ptPrintDlg);
    for (COLORREF c : m_crCustom) ar << static_cast<DWORD>(c);
    ar << m_strSaveFolder << m_strOpenFolder << m_strImageFolder;
    Put(ar, m_nJewelCoverTemplate);
    Put(ar, m_nDvdCoverTemplate);
    ar << m_strSpare2;
    Put(ar, m_ptExportDlg);
    for (int v : m_nExportChoice) Put(ar, v);
    ar << m_strExportPath << m_strSpare1;
    ar << static_cast<DWORD>(m_wndPlacement.flags) << static_cast<DWORD>(m_wndPlacement.showCmd);
    Put(ar, m_wndPlacement.ptMinPosition);
    Put(ar, m_wndPlacement.ptMaxPosition);
    Put(ar, m_wndPlacement.rcNormalPosition);
    Put(ar, m_ptReadCDDlg);
    Put(ar, POINT{m_nGridX, m_nGridY});
    ar << m_nDiscPosition;
    Put(ar, m_nOverlapBack);
    Put(ar, m_nOverlapFront);
    Put(ar, m_nOverlapDisc);
    ar << m_bPrintOnCD << m_bFirstRun;
    Put(ar, m_nCopies);
    Put(ar, m_ptImageSearchDlg);
  });
}

void CSettings::ReadHead(CArchive& ar) {
  ar >> m_strLastDrive >> m_strUnits >> m_strTemplate >> m_strCDPlayerPath >> m_strFreedbOptions >>
      m_strBrowseDefaultPath;
  ar >> m_bBrowseSubfolder >> m_nBrowseFilter >> m_bPrintFront >> m_bPrintBack >> m_bPrintDisc1 >>
      m_bPrintDisc2 >> m_bHelpScreen >> m_bGuides >> m_bSnapToGrid >> m_bShowGrid >> m_bFreedb >> m_bCDText >>
      m_bCDPlayer >> m_bMp3 >> m_bMp3Tag >> m_bHelpImage >> m_bHelpDoubleDisc >> m_bHelpTrack >> m_bHelpCDPrinter;
  for (BYTE& b : m_bPrintOptions) ar >> b;
}

BOOL CSettings::IsSettingsHead() const {
  // A damaged byte or two is mended by Normalize; bytes of another kind of
  // file are almost never so many flags.
  int wrong = m_nBrowseFilter < kBrowseFilters ? 0 : 1;
  for (BYTE flag : {m_bBrowseSubfolder, m_bPrintFront, m_bPrintBack, m_bPrintDisc1, m_bPrintDisc2, m_bHelpScreen,
                    m_bGuides, m_bSnapToGrid, m_bShowGrid, m_bFreedb, m_bCDText, m_bCDPlayer, m_bMp3, m_bMp3Tag,
                    m_bHelpImage, m_bHelpDoubleDisc, m_bHelpTrack, m_bHelpCDPrinter})
    wrong += flag > 1;
  for (BYTE flag : m_bPrintOptions) wrong += flag > 1;
  // A filter of 9 and one flag of 7 count as 2 and pass, and Normalize later makes them 0 and 1; a
  // third bad byte makes 3 and Load falls back to the defaults. The test has to run before
  // Normalize, which would hide the bad bytes.
  return wrong <= kMendableHeadBytes;
}

void CSettings::ReadLayout(CArchive& ar, int layout) {
  ReadHead(ar);
  ReadTail(ar, layout);
}

void CSettings::ReadTail(CArchive& ar, int layout) {
  Get(ar, m_ptColorDlg);
  Get(ar, m_ptPrintDlg);
  for (COLORREF& c : m_crCustom) {
    DWORD d;
    ar >> d;
    c = d;
  }
  ar >> m_strSaveFolder >> m_strOpenFolder >> m_strImageFolder;
  Get(ar, m_nJewelCoverTemplate);
  Get(ar, m_nDvdCoverTemplate);
  ar >> m_strSpare2;
  Get(ar, m_ptExportDlg);
  for (int& v : m_nExportChoice) Get(ar, v);
  ar >> m_strExportPath >> m_strSpare1;
  Get(ar, m_wndPlacement.flags);
  Get(ar, m_wndPlacement.showCmd);
  Get(ar, m_wndPlacement.ptMinPosition);
  Get(ar, m_wndPlacement.ptMaxPosition);
  Get(ar, m_wndPlacement.rcNormalPosition);
  if (layout == 1) return;
  // The same two numbers have different meanings here: layout 2 keeps the print offset where
  // layout 3 keeps m_ptReadCDDlg. Reading them with the wrong layout would not fail, only fill the
  // wrong field.
  if (layout == 2) {
    POINT offset;
    Get(ar, offset);
    m_nPrintOffsetX = offset.x;
    m_nPrintOffsetY = offset.y;
  } else {
    Get(ar, m_ptReadCDDlg);
  }
  POINT grid;
  Get(ar, grid);
  m_nGridX = grid.x;
  m_nGridY = grid.y;
  ar >> m_nDiscPosition;
  Get(ar, m_nOverlapBack);
  Get(ar, m_nOverlapFront);
  Get(ar, m_nOverlapDisc);
  if (layout == 2) return;
  ar >> m_bPrintOnCD >> m_bFirstRun;
  Get(ar, m_nCopies);
  Get(ar, m_ptImageSearchDlg);
}

void CSettings::Normalize() {
  const CSettings defaults;
  for (BYTE* flag : {&m_bBrowseSubfolder, &m_bPrintFront, &m_bPrintBack, &m_bPrintDisc1, &m_bPrintDisc2,
                     &m_bPrintOnCD, &m_bFirstRun, &m_bHelpScreen, &m_bGuides, &m_bSnapToGrid, &m_bShowGrid,
                     &m_bFreedb, &m_bCDText, &m_bCDPlayer, &m_bMp3, &m_bMp3Tag, &m_bHelpImage,
                     &m_bHelpDoubleDisc, &m_bHelpTrack, &m_bHelpCDPrinter})
    *flag = Flag(*flag);
  for (BYTE& b : m_bPrintOptions) b = Flag(b);
  if (m_nBrowseFilter >= kBrowseFilters) m_nBrowseFilter = defaults.m_nBrowseFilter;
  m_nCopies = std::clamp(m_nCopies, 1, kMaxCopies);
  m_nGridX = std::clamp(m_nGridX, kMinGrid, kMaxGrid);
  m_nGridY = std::clamp(m_nGridY, kMinGrid, kMaxGrid);
  if (m_nDiscPosition < 1 || m_nDiscPosition > 3) m_nDiscPosition = defaults.m_nDiscPosition;
  if (m_nJewelCoverTemplate < -1) m_nJewelCoverTemplate = -1;
  if (m_nDvdCoverTemplate < -1) m_nDvdCoverTemplate = -1;
  // The value -1 is kept, and anything else outside the list goes back to its default. For the
  // third list, with limit 3, a choice of 2 stays and a choice of 3 becomes 1.
  for (int i = 0; i < 5; ++i)
    if (m_nExportChoice[i] < -1 || m_nExportChoice[i] >= kExportChoices[i])
      m_nExportChoice[i] = defaults.m_nExportChoice[i];
  // Only the disc overlap has a default other than 0, so the pointer is compared to pick it: -5
  // becomes 100 for the disc and 0 for the other two, and 1500 becomes 999 for each.
  for (int* overlap : {&m_nOverlapBack, &m_nOverlapFront, &m_nOverlapDisc}) {
    if (*overlap < 0) *overlap = overlap == &m_nOverlapDisc ? defaults.m_nOverlapDisc : 0;
    if (*overlap > kMaxOverlap) *overlap = kMaxOverlap;
  }
  // The length is not in the file, and the Win32 placement calls need it to be right.
  m_wndPlacement.length = sizeof(WINDOWPLACEMENT);
}
