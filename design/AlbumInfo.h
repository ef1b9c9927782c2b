// CAlbumInfo: the album fields of a design (artist, title, track list, year,
// time and genre of both discs) and its current part, sheet, disc mode and
// case type, written field by field into design files.
#pragma once

#include "platform/Core.h"

class CAlbumInfo : public CObject {
  DECLARE_SERIAL(CAlbumInfo)

 public:
  CAlbumInfo() = default;

  // Storing writes the current layout; loading reads the layout of the file
  // version (CItemRecordVersion). Failures are passed on.
  void Serialize(CArchive& ar) override;
  void Load(CArchive& ar, int version);

  // The field a linked item name stands for (the name cut at its first "("),
  // or null.
  CString* FindField(const CString& name);
  // The name cut at its first "(".
  static CString CutName(const CString& name);

  int m_nZoom = 0;
  CString m_strPart;
  CString m_strSheet;
  CString m_strDiscMode;
  CString m_strCaseType;
  BYTE m_abOldReserved[8] = {};
  int m_nOldPictureCount = 0;
  int m_nOldImageCount = 0;
  CString m_strArtist1, m_strTitle1, m_strTrackList1, m_strYear1, m_strTime1, m_strGenre1;
  CString m_strArtist2, m_strTitle2, m_strTrackList2, m_strYear2, m_strTime2, m_strGenre2;
};
