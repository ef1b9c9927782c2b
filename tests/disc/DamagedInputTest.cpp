// The readers of outside input against damaged copies of real input: they
// must give an answer, never read or write out of bounds (run under the
// address sanitizer) or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "disc/CDReader.h"
#include "disc/DiscInfo.h"
#include "disc/Mp3Info.h"
#include "platform/media/Id3Tags.h"
#include "tests/disc/DiscFixtures.h"

using namespace discfixtures;

namespace {

// The base number of rounds: packs get 150, tables three times as many, and each MP3 file a third,
// 50.
constexpr int kRounds = 150;

std::string ReadAll(const std::string& path) {
  CFile in(path.c_str(), CFile::modeRead);
  std::string bytes(static_cast<std::size_t>(in.GetLength()), '\0');
  in.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// modeCreate empties an existing file, so a short copy leaves no tail of the previous round
// behind.
void WriteAll(const std::string& path, const std::string& bytes) {
  CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
  out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Changes a few bytes within the first `span` bytes, sometimes cuts the
// copy short.
std::string Damage(std::string bytes, std::mt19937& random, std::size_t span) {
  // An empty input makes span 0; the loop is then skipped, and the span + 1 below keeps the
  // modulus from being zero.
  span = std::min(span, bytes.size());
  int changes = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < changes && span; ++i) bytes[random() % span] = static_cast<char>(random());
  // About one copy in five is cut, to a length from 0 to span. With a span of 400, a cut MP3 keeps
  // 400 bytes at most.
  if (random() % 5 == 0) bytes.resize(random() % (span + 1));
  return bytes;
}

}  // namespace

TEST(DamagedInput, CdTextPacks) {
  // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 random(1);
  std::vector<BYTE> answer = MakeCdText(PacksFor(0x80, 0, {"An album title", "One", "Two", "Three"}));
  std::vector<Pack> performers = PacksFor(0x81, 0, {"Band", "Guest", "Band"});
  for (const Pack& p : performers) {
    std::vector<BYTE> more = MakeCdText({p});
    // Skips the 4-byte header that MakeCdText puts before each pack, so the answer keeps a single
    // header at its front.
    answer.insert(answer.end(), more.begin() + 4, more.end());
  }
  for (int round = 0; round < kRounds; ++round) {
    std::string bytes(answer.begin(), answer.end());
    bytes = Damage(bytes, random, bytes.size());
    std::vector<BYTE> buffer(bytes.begin(), bytes.end());
    CDiscInfo info;
    CCDReader::ParseCDText(buffer.data(), static_cast<int>(buffer.size()), info);
    // A pack's track number is one byte, which allows 256 elements; the extra room is for strings
    // ending within a pack, each of which moves on by a track.
    EXPECT_LE(info.m_arTracks.GetSize(), 256 + 13);
  }
}

TEST(DamagedInput, TablesOfContents) {
  std::mt19937 random(2);
  std::vector<BYTE> source = TocBuffer(LoadToc("mixed-mode.hex"));
  for (int round = 0; round < kRounds * 3; ++round) {
    std::vector<BYTE> toc = source;
    // The three tracks and the lead-out take 4 + 8 * 4 = 36 bytes, so nearly all hits fall inside
    // the table. The buffer keeps its full size, which the functions rely on as they are given no
    // length.
    for (int i = 0; i < 4; ++i) toc[random() % 40] = static_cast<BYTE>(random());
    int n = CCDReader::GetTrackCount(toc.data());
    EXPECT_LE(n, 99);
    CString query = CCDReader::GetCddbQuery(toc.data());
    // Count and query must agree on every damaged table: the query is empty exactly when no tracks
    // are counted.
    EXPECT_EQ(query.IsEmpty(), n == 0);
    // The id itself isn't compared; the call is there for the sanitizer to watch.
    CCDReader::GetDiscId(toc.data());
  }
}

TEST(DamagedInput, Mp3FilesAndTheirTags) {
  std::string folder = std::string(TEST_DATA_DIR) + "/disc/mp3/";
  std::string path = UniqueTempPath("vinacle-damaged") + ".mp3";
  std::mt19937 random(3);
  for (const char* name : {"tag-id3lib-tool.mp3", "tag-id3v2-utf16.mp3", "tag-eyed3-v24-utf8.mp3",
                           "tag-eyed3-v23-utf16.mp3", "vbr-mpeg1-stereo.mp3", "tag-id3v1-only.mp3"}) {
    SCOPED_TRACE(name);
    std::string original = ReadAll(folder + name);
    for (int round = 0; round < kRounds / 3; ++round) {
      // The tags at the front, the first frame headers, the ID3v1 tag at the end.
      std::string bytes = Damage(original, random, 400);
      // Every third round also hits the last 128 bytes, the size of an ID3v1 tag. The length check
      // keeps the index from going below zero in copies that were cut short.
      if (round % 3 == 2 && bytes.size() > 128)
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 1 - random() % 128] = static_cast<char>(random());
      WriteAll(path, bytes);
      // A fresh tag for each round, so no text from an earlier copy can remain. The result of Link
      // is ignored, as failing to read a damaged tag is a valid answer.
      CId3Tag tag;
      tag.Link(path.c_str());
      CString artist, title;
      tag.GetText(CId3Tag::frameLeadArtist, artist);
      tag.GetText(CId3Tag::frameTitle, title);
      EXPECT_LE(title.GetLength(), 1024);
      CString length = CMP3Info().GetLength(path.c_str());
      EXPECT_LE(length.GetLength(), 12);
    }
  }
  std::filesystem::remove(path);
}
