// cdplayer.ini ids and entries, and the track names of MP3 files.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "disc/CDPlayerFile.h"
#include "disc/Mp3TrackName.h"
#include "disc/ReadCDLookup.h"

namespace {

// Minutes, seconds and frames, with 75 frames to a second.
struct Start {
  int m, s, f;
};

// A table of contents of audio tracks starting at the given times, then the
// lead-out.
std::vector<BYTE> Toc(std::initializer_list<Start> tracks, Start leadOut) {
  std::vector<BYTE> toc(kTOCSize, 0);
  int n = static_cast<int>(tracks.size());
  // Length of what follows the two length bytes: first and last track number plus 8 bytes per
  // descriptor, lead-out included. One track gives 18. Only the low byte is written, so the helper
  // holds up to 30 tracks.
  toc[1] = static_cast<BYTE>(2 + 8 * (n + 1));
  toc[2] = 1;
  toc[3] = static_cast<BYTE>(n);
  int i = 0;
  for (Start t : tracks) {
    BYTE* d = &toc[4 + 8 * i];
    // 0x10 marks an audio track; the data bit 0x04 is clear.
    d[1] = 0x10;
    d[2] = static_cast<BYTE>(i + 1);
    d[5] = static_cast<BYTE>(t.m);
    d[6] = static_cast<BYTE>(t.s);
    d[7] = static_cast<BYTE>(t.f);
    ++i;
  }
  BYTE* d = &toc[4 + 8 * n];
  d[1] = 0x10;
  // 0xAA is the track number reserved for the lead-out, whose start is the end of the disc.
  d[2] = 0xAA;
  d[5] = static_cast<BYTE>(leadOut.m);
  d[6] = static_cast<BYTE>(leadOut.s);
  d[7] = static_cast<BYTE>(leadOut.f);
  return toc;
}

}  // namespace

TEST(CDPlayerFile, SectionNames) {
  // With one or two tracks the length in frames is added to the packed starts: 0x200 for 00:02:00
  // plus 178 s * 75 = 13350 = 0x3426 gives 0x3626.
  EXPECT_EQ(CDPlayerSection(Toc({{0, 2, 0}}, {3, 0, 0}).data()), "[3626]");
  EXPECT_EQ(CDPlayerSection(Toc({{0, 2, 0}, {3, 10, 20}}, {60, 0, 0}).data()), "[72A2E]");
  // Ten frames more at the start raise the id by exactly ten, from 72A2E to 72A38: they count in
  // the packed start but aren't taken off the length.
  EXPECT_EQ(CDPlayerSection(Toc({{0, 2, 10}, {3, 10, 20}}, {60, 0, 0}).data()), "[72A38]");
  EXPECT_EQ(CDPlayerSection(Toc({{0, 2, 0}, {4, 0, 0}, {8, 30, 50}}, {70, 0, 0}).data()), "[C2032]");
  // With three tracks only the starts are summed, so a lead-out at 9 minutes gives the same
  // section as one at 70.
  EXPECT_EQ(CDPlayerSection(Toc({{0, 2, 0}, {4, 0, 0}, {8, 30, 50}}, {9, 0, 0}).data()), "[C2032]");

  // Track numbers from the drive index nothing before they are checked.
  std::vector<BYTE> reversed = Toc({{0, 2, 0}}, {3, 0, 0});
  reversed[2] = 5;
  reversed[3] = 1;
  EXPECT_EQ(CDPlayerDiscId(reversed.data()), 0u);
  std::vector<BYTE> none(kTOCSize, 0);
  EXPECT_EQ(CDPlayerSection(none.data()), "[0]");
}

// Each text is searched for [C2032]. The first case shows that the header matches in any case,
// blanks around values are dropped, numtracks is passed over and the next header ends the entry.
TEST(CDPlayerFile, ReadsTheDiscsEntry) {
  struct Case {
    const char* name;
    const char* text;
    BOOL found;
    const char* artist;
    const char* title;
    // A title is taken only when its key is the next number due. With the keys 0, 2, 1 the 2 comes
    // too early and is skipped, which leaves One and Two.
    std::vector<const char*> titles;
  } cases[] = {
      {"lower-case header, keys in order",
       "[Other]\nartist=No\n[c2032]\r\n  artist=The Band  \r\n\ttitle=The Album\r\nnumtracks=3\r\n0=One\r\n1=Two \r\n"
       "2=Three\r\n[Next]\r\n3=Not this\r\n",
       TRUE, "The Band", "The Album", {"One", "Two", "Three"}},
      {"keys out of order", "[C2032]\n0=One\n2=Three\n1=Two\n", TRUE, "", "", {"One", "Two"}},
      {"capitalised key", "[C2032]\nArtist=Not read\ntitle=T\n", TRUE, "", "T", {}},
      {"last line without a line feed", "[C2032]\n0=One\n1=Two", TRUE, "", "", {"One", "Two"}},
      {"two-digit keys", "[C2032]\n0=a\n1=b\n2=c\n3=d\n4=e\n5=f\n6=g\n7=h\n8=i\n9=j\n10=k\n11=l\n", TRUE, "", "",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
      {"no such section", "[C2033]\n0=One\n", FALSE, "", "", {}},
      {"empty file", "", FALSE, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFreedbRecord record;
    ASSERT_EQ(ReadCDPlayerEntry(c.text, "[C2032]", record), c.found);
    EXPECT_EQ(record.m_strArtist, c.artist);
    EXPECT_EQ(record.m_strTitle, c.title);
    // Stops here on a wrong count, because the loop below indexes the record by the expected size.
    ASSERT_EQ(record.m_arTrackTitles.GetSize(), static_cast<INT_PTR>(c.titles.size()));
    for (std::size_t i = 0; i < c.titles.size(); ++i) EXPECT_EQ(record.m_arTrackTitles[i], c.titles[i]);
  }
}

// Underscores become spaces, a spaced dash or a run of spaces becomes one dash, and only a letter
// at the start or after a space is a capital. So two spaces in "My  Song" give "My-song", with a
// small s.
TEST(Mp3TrackName, FromFileNames) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/media/cdrom/01_the_band_-_a_song.mp3", "01 The Band-a Song"},
      {"/media/cdrom/My  Song.MP3", "My-song"},
      {"/media/cdrom/Album/a   b.mp3", "A-b"},
      {"/media/cdrom/ x - y .mp3", "X-y"},
      {"/media/cdrom/back\\slash name.mp3", "Back\\slash Name"},
      {"/media/cdrom/caf\xC3\xA9 \xC3\xA9t\xC3\xA9.mp3", "Caf\xE9 \xC9t\xE9"},  // UTF-8 becomes Windows-1252
      {"/media/cdrom/caf\xE9.mp3", "Caf\xE9"},                              // not UTF-8: kept
      {"/media/cdrom/B\xC3\x84R_GR\xC3\x9CN.mp3", "B\xE4r Gr\xFCn"},              // accented capitals too
      {"/media/cdrom/\xE9T\xC9 \x9A\xC5\x92 \xFF\xDF.mp3", "\xC9t\xE9 \x8A\xE5\x92 \x9F\xDF"},
      {"/media/cdrom/x\xD7Y \xF7z.mp3", "X\xD7y \xF7z"},  // the signs of times and division are no letters
      {"a.mp3", "A"},
      {".mp3", ""},
  };
  // In the mixed case the name isn't valid UTF-8 as a whole, so even its pair C5 92, which would
  // be valid alone, is handled as two separate Windows-1252 characters.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Mp3TrackName(c.path), c.name);
  }
}

TEST(Mp3TrackName, FromTags) {
  EXPECT_EQ(Mp3TagName("The Band", "A Song"), "The Band-A Song");
  EXPECT_EQ(Mp3TagName("", "A Song"), "A Song");
  EXPECT_EQ(Mp3TagName("The Band", ""), "The Band");
  EXPECT_EQ(Mp3TagName("", ""), "");
  // A title frame counts even when its text is empty; an empty artist adds
  // no dash.
  EXPECT_EQ(Mp3TagName("The Band", "", TRUE), "The Band-");
  EXPECT_EQ(Mp3TagName("", "A Song", TRUE), "A Song");
  EXPECT_EQ(Mp3TagName("", "", TRUE), "");
  // Underscores, blanks and dashes are treated as in file names, but the letters keep their case.
  EXPECT_EQ(Mp3TagName(" The_Band ", "A  Song - Live"), "The Band-A-Song-Live");
  // The joined name is cut at 1024 characters.
  EXPECT_EQ(Mp3TagName(CString('a', 2000), "").GetLength(), 1024);
  EXPECT_EQ(CleanMp3TagName("No   Case  change"), "No-Case-change");
}
