// The user's settings: one record of preferences and remembered state,
// stored field by field in settings.ini (layout 3; layouts 2 and 1 of older
// releases are read too).
#pragma once

#include "platform/Core.h"

class CSettings : public CObject {
  DECLARE_SERIAL(CSettings)

 public:
  CSettings();
  ~CSettings() override = default;
  CSettings(const CSettings&) = default;
  CSettings& operator=(const CSettings&) = default;

  // Storing writes layout 3 ("Error 1105" on failure). Loading tries layouts
  // 3, 2 and 1 in turn from the start of the archive's file, each on a fresh
  // record, and keeps the first one read whole, its values brought into the
  // ranges the program writes; when none reads whole, the record takes the
  // fields that layout 3 read whole (the rest at their defaults) and is no
  // first run. A file whose head (the six strings and the 24 bytes after
  // them that every layout begins with) does not read whole, or whose bytes
  // there are mostly not flags, is no settings file: the record takes its
  // defaults. No message either way.
  void Serialize(CArchive& ar) override;
  // Loading as Serialize does; FALSE when the file is no settings file of
  // a known layout (the record then holds its defaults).
  BOOL Load(CArchive& ar);

  // Layout 3 into a storing archive; FALSE after "Error 1105" was shown.
  BOOL Store(CArchive& ar) const;
  // One layout (1, 2 or 3) from a loading archive into this record; throws
  // when the archive ends before the layout does.
  void ReadLayout(CArchive& ar, int layout);
  // The head every layout begins with: elements 1 to 30.
  void ReadHead(CArchive& ar);
  // The head's bytes are those the program writes, flags of 0 or 1 and a
  // file-type filter of the list, but for a mendable few.
  BOOL IsSettingsHead() const;
  // What follows the head in a layout.
  void ReadTail(CArchive& ar, int layout);
  // Brings every value into the range the program writes.
  void Normalize();

  CString m_strLastDrive;
  CString m_strUnits;
  CString m_strTemplate;
  CString m_strCDPlayerPath;
  CString m_strFreedbOptions;
  CString m_strBrowseDefaultPath;
  BYTE m_bBrowseSubfolder;
  BYTE m_nBrowseFilter;
  BYTE m_bPrintFront;
  BYTE m_bPrintBack;
  BYTE m_bPrintDisc1;
  BYTE m_bPrintDisc2;
  BYTE m_bPrintOptions[5];
  BYTE m_bPrintOnCD;
  BYTE m_bFirstRun;
  int m_nCopies;
  BYTE m_bHelpScreen;
  BYTE m_bGuides;
  BYTE m_bSnapToGrid;
  BYTE m_bShowGrid;
  BYTE m_bFreedb;
  BYTE m_bCDText;
  BYTE m_bCDPlayer;
  BYTE m_bMp3;
  BYTE m_bMp3Tag;
  BYTE m_bHelpImage;
  BYTE m_bHelpDoubleDisc;
  BYTE m_bHelpTrack;
  BYTE m_bHelpCDPrinter;
  POINT m_ptColorDlg;
  POINT m_ptPrintDlg;
  POINT m_ptReadCDDlg;
  POINT m_ptImageSearchDlg;
  COLORREF m_crCustom[8];
  CString m_strSaveFolder;
  CString m_strOpenFolder;
  CString m_strImageFolder;
  int m_nJewelCoverTemplate;
  int m_nDvdCoverTemplate;
  POINT m_ptExportDlg;
  int m_nExportChoice[5];
  CString m_strExportPath;
  CString m_strSpare1;
  WINDOWPLACEMENT m_wndPlacement;
  int m_nGridX;
  int m_nGridY;
  int m_nPrintOffsetX;
  int m_nPrintOffsetY;
  CString m_strSpare2;
  BYTE m_nDiscPosition;
  int m_nOverlapBack;
  int m_nOverlapFront;
  int m_nOverlapDisc;

  // The grid step's range, in thousandths of an inch.
  static constexpr int kMinGrid = 30;
  static constexpr int kMaxGrid = 1000;
  // Entries of the image search's file-type filter.
  static constexpr int kBrowseFilters = 8;
  // Entries of the Export dialog's five lists (label, image type,
  // resolution, border, overlap); -1 stands for an empty list.
  static constexpr int kExportChoices[5] = {4, 4, 3, 4, 4};
  static constexpr int kMaxCopies = 999;
  static constexpr int kMaxOverlap = 999;
  // Of the head's 24 bytes, at most this many may be out of range in a file
  // that still counts as a settings file.
  static constexpr int kMendableHeadBytes = 2;
};
