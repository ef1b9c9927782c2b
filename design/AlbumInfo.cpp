/*
 * Reads and writes the album fields as a bare sequence without tags, so the order of the stream
 * operators is the file format. Storing writes one layout only; loading goes through Load, which
 * chooses the layout by version number. FindField maps an item's name to the member itself, so a
 * caller can change the field through the pointer it gets.
 */
#include "design/AlbumInfo.h"

#include "design/RichChild.h"

IMPLEMENT_SERIAL(CAlbumInfo, CObject, VERSIONABLE_SCHEMA | 420)

void CAlbumInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strSheet << m_strPart << m_strDiscMode << m_strArtist1 << m_strArtist2 << m_strTitle1 << m_strTitle2
       << m_strTrackList1 << m_strTrackList2 << m_strYear1 << m_strYear2 << m_strTime1 << m_strTime2 << m_strGenre1
       << m_strGenre2 << m_strCaseType;
  } else {
    Load(ar, CItemRecordVersion::Current());
  }
}

void CAlbumInfo::Load(CArchive& ar, int version) {
  // The order must match the storing branch of Serialize. Versions below 300 have another layout,
  // without the fields of the two discs, which then keep their values.
  if (version >= 300) {
    ar >> m_strSheet >> m_strPart >> m_strDiscMode >> m_strArtist1 >> m_strArtist2 >> m_strTitle1 >> m_strTitle2 >>
        m_strTrackList1 >> m_strTrackList2 >> m_strYear1 >> m_strYear2 >> m_strTime1 >> m_strTime2 >> m_strGenre1 >>
        m_strGenre2;
    // A version 300 record ends at the second genre; reading on would take bytes of whatever
    // follows.
    if (version > 300) ar >> m_strCaseType;
    return;
  }
  LONG n;
  ar >> m_strSheet;
  ar >> n;
  m_nZoom = n;
  ar >> m_strPart;
  // These bytes must be read even if nobody needs them, to keep the later fields in step.
  ar.ReadExact(m_abOldReserved, sizeof m_abOldReserved);
  ar >> n;
  m_nOldPictureCount = n;
  ar >> m_strDiscMode;
  if (version >= 5) {
    ar >> n;
    m_nOldImageCount = n;
  }
}

CString CAlbumInfo::CutName(const CString& name) {
  int cut = name.Find('(');
  return cut < 0 ? name : name.Left(cut);
}

CString* CAlbumInfo::FindField(const CString& name) {
  const CString cut = CutName(name);
  struct Entry {
    const char* plain;
    const char* disc1;
    CString CAlbumInfo::* field;
  };
  static const Entry disc1[] = {
      {"Artist", "Artist - Disc 1", &CAlbumInfo::m_strArtist1},
      {"Title", "Title - Disc 1", &CAlbumInfo::m_strTitle1},
      {"Track List", "Track List - Disc 1", &CAlbumInfo::m_strTrackList1},
      {"Year", "Year - Disc 1", &CAlbumInfo::m_strYear1},
      {"Time", "Time - Disc 1", &CAlbumInfo::m_strTime1},
      {"Genre", "Genre - Disc 1", &CAlbumInfo::m_strGenre1},
      {"Artist - Disc 2", nullptr, &CAlbumInfo::m_strArtist2},
      {"Title - Disc 2", nullptr, &CAlbumInfo::m_strTitle2},
      {"Track List - Disc 2", nullptr, &CAlbumInfo::m_strTrackList2},
      {"Year - Disc 2", nullptr, &CAlbumInfo::m_strYear2},
      {"Time - Disc 2", nullptr, &CAlbumInfo::m_strTime2},
      {"Genre - Disc 2", nullptr, &CAlbumInfo::m_strGenre2},
  };
  // The comparison is exact: "Title(3)" is cut to "Title" and finds m_strTitle1, while "Title (3)"
  // keeps its blank and finds nothing.
  for (const Entry& e : disc1)
    if (cut == e.plain || (e.disc1 && cut == e.disc1)) return &(this->*e.field);
  return nullptr;
}
