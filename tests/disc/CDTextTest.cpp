/*
 * Feeds CD-TEXT answers built in memory to CCDReader::ParseCDText and checks the CDiscInfo it
 * fills; no drive is involved. PacksFor cuts strings into 12-byte packs, Join strings several
 * types together, and MakeCdText adds the header, sequence numbers and CRCs. A table covers the
 * parsing rules, and separate tests cover overlong strings, truncated buffers and Reset.
 */
#include <gtest/gtest.h>

#include "disc/CDReader.h"
#include "disc/DiscInfo.h"
#include "tests/disc/DiscFixtures.h"

using namespace discfixtures;

namespace {

// Order counts here: MakeCdText numbers packs by their position in the joined list unless a pack
// brings its own sequence number.
std::vector<Pack> Join(std::initializer_list<std::vector<Pack>> parts) {
  std::vector<Pack> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<CString> Titles(const CDiscInfo& info) {
  std::vector<CString> titles;
  for (const CTrackInfo& t : info.m_arTracks) titles.push_back(t.m_strTitle);
  return titles;
}

// One answer and the record expected from it. The flag found is the parser's return value, which
// stays FALSE for an answer that holds messages but no titles, even though the message is stored.
struct CdTextCase {
  const char* name;
  std::vector<Pack> packs;
  BOOL found;
  const char* artist;
  const char* title;
  std::vector<CString> tracks;  // element 0 is the disc's own
  const char* message = "";
};

}  // namespace

// Among the rows, a performer equal to the disc's is left out of the track title, so "Band" adds
// nothing to "One" while "Guest" gives "Guest / Two". An empty string between two titles still
// uses up a track number. The rows with embedded NULs pass an explicit length, because a plain
// literal would end at the first NUL.
TEST(CDText, ParsesTheCasesOfItsTable) {
  std::vector<CdTextCase> cases = {
      {"titles from track 0", PacksFor(0x80, 0, {"Album", "One", "Two"}), TRUE, "", "Album", {"", "One", "Two"}},
      {"performers only named when they differ from the disc's",
       Join({PacksFor(0x80, 0, {"Album", "One", "Two"}), PacksFor(0x81, 0, {"Band", "Band", "Guest"})}), TRUE, "Band",
       "Album", {"", "One", "Guest / Two"}},
      {"a string running over three packs",
       PacksFor(0x80, 0, {"A rather long album title", "Track one"}), TRUE, "", "A rather long album title",
       {"", "Track one"}},
      {"packs after a gap in the sequence are not read",
       [] {
         auto p = PacksFor(0x80, 0, {"Album", "One", "Two", "Three", "Four", "Five"});
         // The 30 bytes of text make three packs, and the first holds "Album", "One" and "Tw".
         // With pack 1 numbered 5 the walk ends there, so "Two" never gets its NUL and isn't
         // stored.
         p[1].sequence = 5;
         return p;
       }(),
       TRUE, "", "Album", {"", "One"}},
      {"a second language block is ignored",
       Join({PacksFor(0x80, 0, {"Album", "One"}),
             [] {
               auto p = PacksFor(0x80, 0, {"Albumo", "Uno", "Duo"});
               // "Duo" would appear as a second track if the block number were ignored.
               for (auto& pack : p) pack.block = 1;
               return p;
             }()}),
       TRUE, "", "Album", {"", "One"}},
      {"messages are joined", PacksFor(0x85, 0, {"Hello", "World"}), FALSE, "", "", {}, "HelloWorld"},
      {"songwriters, composers and arrangers are dropped",
       Join({PacksFor(0x82, 0, {"Writer", "W1"}), PacksFor(0x83, 0, {"Composer"}), PacksFor(0x84, 1, {"Arr"}),
             PacksFor(0x80, 1, {"One"})}),
       TRUE, "", "", {"", "One"}},
      {"a first pack numbered 1 yields nothing",
       [] {
         auto p = PacksFor(0x80, 0, {"Album", "One"});
         // The text fits in one pack, numbered 1 here; the walk expects 0 first and stops at once.
         for (std::size_t k = 0; k < p.size(); ++k) p[k].sequence = static_cast<int>(k) + 1;
         return p;
       }(),
       FALSE, "", "", {}},
      {"check bytes are not checked",
       [] {
         auto p = PacksFor(0x80, 0, {"Album", "One"});
         for (auto& pack : p) pack.badCrc = true;
         return p;
       }(),
       TRUE, "", "Album", {"", "One"}},
      {"other pack types are skipped but keep the sequence",
       Join({std::vector<Pack>{{0x8F, 0, std::string("\x01\x01\x05", 3)}}, PacksFor(0x80, 0, {"Album", "One"})}),
       TRUE, "", "Album", {"", "One"}},
      {"a track without a title between two titled ones",
       std::vector<Pack>{{0x80, 1, std::string("One\0\0Three\0", 11)}}, TRUE, "", "", {"", "One", "", "Three"}},
  };
  for (const CdTextCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The parser is given the size of the whole zero-filled buffer, so it must find the end of the
    // packs itself.
    std::vector<BYTE> buffer(CDTEXT_BUFFER_SIZE, 0);
    std::vector<BYTE> answer = MakeCdText(c.packs);
    std::copy(answer.begin(), answer.end(), buffer.begin());
    CDiscInfo info;
    EXPECT_EQ(CCDReader::ParseCDText(buffer.data(), static_cast<int>(buffer.size()), info), c.found);
    EXPECT_EQ(info.m_strAlbumArtist, c.artist);
    EXPECT_EQ(info.m_strAlbumTitle, c.title);
    EXPECT_EQ(Titles(info), c.tracks);
    EXPECT_EQ(info.m_strMessage, c.message);
  }
}

TEST(CDText, KeepsLongStringsWithinTheirBufferAndStopsAtTheAnswersEnd) {
  // A title of 400 characters keeps its first 255.
  std::string longTitle(400, 'x');
  // The title's 401 bytes end inside pack 33, which begins at byte 396 and so names track 0. "One"
  // starts in that same pack and must still land on track 1 after the title was cut.
  std::vector<Pack> packs = PacksFor(0x80, 0, {longTitle, "One"});
  std::vector<BYTE> answer = MakeCdText(packs);
  CDiscInfo info;
  ASSERT_TRUE(CCDReader::ParseCDText(answer.data(), static_cast<int>(answer.size()), info));
  EXPECT_EQ(info.m_strAlbumTitle, CString(std::string(255, 'x')));
  EXPECT_EQ(Titles(info), (std::vector<CString>{"", "One"}));

  // 255 packs fill the walk; a buffer cut in the middle of a pack ends it
  // before that pack.
  std::vector<Pack> many;
  // The track numbers run from 1 to 100 and start again, so 100 tracks and the disc's own element
  // make 101. Sequence numbers are single bytes and wrap to 0 at pack 256.
  for (int k = 0; k < 300; ++k) many.push_back(Pack{0x80, static_cast<BYTE>(k % 100 + 1), "T"});
  answer = MakeCdText(many);
  CDiscInfo all;
  EXPECT_TRUE(CCDReader::ParseCDText(answer.data(), static_cast<int>(answer.size()), all));
  EXPECT_EQ(all.m_arTracks.GetSize(), 101);
  CDiscInfo cut;
  // 4 + 36 + 10 = 50 bytes: the header, two whole packs and 10 of the third pack's 18 bytes.
  std::vector<BYTE> shorter(answer.begin(), answer.begin() + 4 + 18 * 2 + 10);
  EXPECT_TRUE(CCDReader::ParseCDText(shorter.data(), static_cast<int>(shorter.size()), cut));
  EXPECT_EQ(Titles(cut), (std::vector<CString>{"", "T", "T"}));
}

// The record is first filled with titles, a performer and a message, so that Reset has something
// to clear in each field.
TEST(CDText, ResetEmptiesTheRecord) {
  std::vector<BYTE> answer = MakeCdText(Join({PacksFor(0x80, 0, {"Album", "One"}), PacksFor(0x81, 0, {"Band"}),
                                              PacksFor(0x85, 0, {"Hi"})}));
  CDiscInfo info;
  ASSERT_TRUE(CCDReader::ParseCDText(answer.data(), static_cast<int>(answer.size()), info));
  info.Reset();
  EXPECT_EQ(info.m_arTracks.GetSize(), 0);
  EXPECT_TRUE(info.m_strAlbumArtist.IsEmpty() && info.m_strAlbumTitle.IsEmpty() && info.m_strMessage.IsEmpty());
}
