/*
 * Checks how linked names find their album field through the view, and which bytes an album record
 * stores and loads. The stored bytes are compared with a record put together by the test helpers,
 * and the same bytes then serve as input for loading, next to hand-built records of older format
 * versions. A change to the stored layout therefore shows up on both sides.
 */
#include "design/AlbumInfo.h"

#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "design/Tavrel6View.h"

using namespace designtest;

TEST(AlbumFields, LookupByLinkedName) {
  FakeHost host;
  CTavrel6View view(&host);
  struct Case {
    const char* name;
    CString CAlbumInfo::* field;  // null: no field
  };
  const Case cases[] = {
      {"Artist", &CAlbumInfo::m_strArtist1},
      {"Artist(1)", &CAlbumInfo::m_strArtist1},
      {"Artist - Disc 1(3)", &CAlbumInfo::m_strArtist1},
      {"Title", &CAlbumInfo::m_strTitle1},
      {"Track List - Disc 1", &CAlbumInfo::m_strTrackList1},
      {"Year", &CAlbumInfo::m_strYear1},
      {"Time", &CAlbumInfo::m_strTime1},
      {"Genre", &CAlbumInfo::m_strGenre1},
      {"Artist - Disc 2", &CAlbumInfo::m_strArtist2},
      {"Title - Disc 2", &CAlbumInfo::m_strTitle2},
      {"Track List - Disc 2(2)", &CAlbumInfo::m_strTrackList2},
      {"Year - Disc 2", &CAlbumInfo::m_strYear2},
      {"Time - Disc 2", &CAlbumInfo::m_strTime2},
      {"Genre - Disc 2", &CAlbumInfo::m_strGenre2},
      {"Artist (1)", nullptr},  // the blank stays before the cut
      {"artist", nullptr},
      {"Genre - Disc 3", nullptr},
      {"Text 1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record for each name, so that a value left by an earlier case cannot make this one
    // pass.
    view.m_albumInfo = CAlbumInfo();
    view.SetFieldText(c.name, "value", FALSE);
    // Setting an unknown name is silently dropped, and reading it gives an empty text.
    EXPECT_EQ(view.GetFieldText(c.name), c.field ? "value" : "");
    if (c.field) {
      EXPECT_EQ(view.m_albumInfo.*c.field, "value");
    }
  }
  // The panel reloads the cut name, also when no field matches.
  view.SetFieldText("Nothing(2)", "x", TRUE);
  view.SetFieldText("Title(1)", "x", TRUE);
  // The calls with FALSE in the loop above left no entry, so the list holds these two loads alone.
  EXPECT_EQ(host.panelLoads, (std::vector<std::string>{"Nothing", "Title"}));
}

TEST(AlbumFields, StoreLayoutAndLoadLayouts) {
  CAlbumInfo info;
  info.m_strSheet = "2";
  info.m_strPart = "Front Cover";
  info.m_strDiscMode = "Double";
  // A length below 255 fits the single length byte of an archived string; 300 needs the longer
  // prefix.
  info.m_strArtist1 = std::string(300, 'a');  // the long length form
  info.m_strGenre2 = "Rock\b";
  info.m_strCaseType = "DVD";
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    info.Serialize(ar);
    ar.Close();
  }
  Album a;
  a.sheet = "2";
  a.part = "Front Cover";
  a.mode = "Double";
  a.fields[0] = std::string(300, 'a');
  // The fields run through disc 1 and then disc 2, six each, so index 11 is the genre of disc 2.
  a.fields[11] = "Rock\b";
  a.caseType = "DVD";
  Bytes expected;
  WriteAlbum(expected, a);
  EXPECT_EQ(file.Data(), expected.b);

  struct LoadCase {
    int version;
    Bytes bytes;
    const char* caseType;
  };
  Bytes v300;
  // The false leaves out the case type, so a version 300 record has to keep the preset "Jewel".
  WriteAlbum(v300, a, false);
  Bytes old5, old4;
  // Version 5 ends with one more number than version 4. The eight raw bytes in the middle have to
  // be read past for the later values to come out right.
  old5.str("3").i32(6).str("Back Cover").raw(std::string(8, 'r')).i32(2).str("Single").i32(9);
  old4.str("1").i32(8).str("Disc 1").raw(std::string(8, 'r')).i32(1).str("Double");
  for (auto& c : std::vector<LoadCase>{{420, expected, "DVD"}, {300, v300, "Jewel"}, {5, old5, "Jewel"}, {4, old4, "Jewel"}}) {
    SCOPED_TRACE(c.version);
    CAlbumInfo loaded;
    loaded.m_strCaseType = "Jewel";  // preset by the reader
    CMemFile in(c.bytes.b.data(), static_cast<UINT>(c.bytes.b.size()));
    CArchive ar(&in, CArchive::load);
    loaded.Load(ar, c.version);
    // Nothing may be left over: a load that stops short would leave whatever follows in the same
    // archive to be read from the wrong place.
    EXPECT_EQ(ar.GetRemaining(), 0u);
    EXPECT_EQ(loaded.m_strCaseType, c.caseType);
    if (c.version >= 300) {
      EXPECT_EQ(loaded.m_strArtist1.GetLength(), 300);
      EXPECT_EQ(loaded.m_strGenre2, "Rock\b");
    }
  }
  // The old layouts.
  CAlbumInfo old;
  CMemFile in(old5.b.data(), static_cast<UINT>(old5.b.size()));
  CArchive ar(&in, CArchive::load);
  old.Load(ar, 5);
  EXPECT_EQ(old.m_nZoom, 6);
  EXPECT_EQ(old.m_strPart, "Back Cover");
  EXPECT_EQ(old.m_nOldPictureCount, 2);
  EXPECT_EQ(old.m_nOldImageCount, 9);
}
