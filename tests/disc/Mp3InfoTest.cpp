/*
 * Checks the play time that CMP3Info reads from an MP3 file, first on files built byte by byte,
 * then on encoded files from the test data folder. The builders give headers and tags as byte
 * vectors, and SyntheticFile places them at offsets in a temporary file whose size, with the
 * header's bit rate or frame count, sets the expected time. GetLength leaves what it found in the
 * object's fields, so the later tests read those after the call, or set the sampling fields before
 * it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "disc/Mp3Info.h"
#include "tests/disc/DiscFixtures.h"

namespace {

// A temporary file of the given size: zeros with bytes written at offsets.
class SyntheticFile {
 public:
  // The handle is local and closes at the end of the constructor, so GetLength can later open the
  // file by its path.
  explicit SyntheticFile(long long size) {
    m_path = discfixtures::UniqueTempPath("vinacle-mp3");
    CFile file(m_path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.SetLength(static_cast<ULONGLONG>(size));
  }
  ~SyntheticFile() { std::remove(m_path.c_str()); }
  // Opens without modeCreate, which would empty the file: the length and the bytes put earlier
  // stay.
  void Put(long long at, const std::vector<BYTE>& bytes) {
    CFile file(m_path.c_str(), CFile::modeReadWrite);
    file.Seek(at, CFile::begin);
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  const char* Path() const { return m_path.c_str(); }

 private:
  std::string m_path;
};

std::vector<BYTE> BigEndian(DWORD v) {
  return {static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v)};
}

// MPEG-1 Layer III, 44100 Hz, stereo; bit-rate index 9 (128 kbit/s).
const std::vector<BYTE> kHeader128 = {0xFF, 0xFB, 0x90, 0x00};

// The lowest flag bit says that a frame count follows. The count is written in either case, so the
// case without the flag shows that the reader goes by the flag and not by the bytes behind it.
std::vector<BYTE> Xing(bool withFrames, DWORD frames) {
  std::vector<BYTE> x = {'X', 'i', 'n', 'g', 0, 0, 0, static_cast<BYTE>(withFrames ? 0x01 : 0x00)};
  auto f = BigEndian(frames);
  x.insert(x.end(), f.begin(), f.end());
  return x;
}

// An ID3v2 size holds seven bits a byte and leaves out its own 10-byte header: 2000 is written as
// 0, 0, 15, 80 (15 * 128 + 80), and the audio starts at byte 2010.
std::vector<BYTE> Id3v2Header(DWORD size) {
  return {'I', 'D', '3', 3, 0, 0, static_cast<BYTE>((size >> 21) & 0x7F), static_cast<BYTE>((size >> 14) & 0x7F),
          static_cast<BYTE>((size >> 7) & 0x7F), static_cast<BYTE>(size & 0x7F)};
}

}  // namespace

TEST(Mp3Info, GivesThePlayTimeOfHeadersAndVbrHeaders) {
  struct Case {
    const char* name;
    long long size;
    std::vector<std::pair<long long, std::vector<BYTE>>> bytes;
    const char* length;
  };
  std::vector<BYTE> xingFrames = Xing(true, 7000);
  // A constant rate gives size * 8 / bit rate: 4,000,000 * 8 / 128,000 = 250 s, 4:10. A frame
  // count gives 7000 * 1152 / 44100 = 182.86 s, shown as 3:03. A header at 99996 ends exactly at
  // byte 100,000, the edge of the search. The last case would show 0:09 if the 128 tag bytes
  // counted: 144,078 bytes are 9.005 s, 143,950 are 8.997.
  std::vector<Case> cases = {
      {"CBR, 4,000,000 bytes at 128 kbit/s", 4000000, {{0, kHeader128}}, "4:10"},
      {"nine seconds", 144000, {{0, kHeader128}}, "0:09"},
      {"header at byte 99996", 4000000, {{99996, kHeader128}}, "4:10"},
      {"header at byte 99997 is too late", 4000000, {{99997, kHeader128}}, ""},
      {"no header at all", 200000, {}, ""},
      {"too short for a second", 1000, {{0, kHeader128}}, ""},
      {"bytes failing the header test are passed over",
       4000000,
       {{0, {0xFF, 0xEB, 0x90, 0x00}},  // reserved version
        {10, {0xFF, 0xF9, 0x90, 0x00}},  // reserved layer
        {20, {0xFF, 0xFB, 0xF0, 0x00}},  // bit-rate index 15
        {30, {0xFF, 0xFB, 0x9C, 0x00}},  // sample-rate index 3
        {40, {0xFF, 0xFB, 0x90, 0x02}},  // emphasis 2
        {50, kHeader128}},
       "4:10"},
      {"MPEG-2 Layer III, 64 kbit/s", 480000, {{0, {0xFF, 0xF3, 0x80, 0xC0}}}, "1:00"},
      {"VBR, 5,000,000 bytes, 7,000 frames at 44100 Hz", 5000000, {{0, kHeader128}, {36, xingFrames}}, "3:03"},
      {"VBR single channel: the Xing header 17 bytes behind", 5000000,
       {{0, {0xFF, 0xFB, 0x90, 0xC0}}, {21, xingFrames}}, "3:03"},
      {"Xing header without a frame count", 5000000, {{0, kHeader128}, {36, Xing(false, 7000)}}, ""},
      {"Xing header counting 0 frames", 5000000, {{0, kHeader128}, {36, Xing(true, 0)}}, ""},
      {"Xing header counting more frames than an int holds", 5000000, {{0, kHeader128}, {36, Xing(true, 0xFFFFFFFF)}},
       ""},
      {"VBRI header 32 bytes behind the frame header",
       5000000,
       {{0, kHeader128}, {36, {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 50, 0, 0x4C, 0x4B, 0x40, 0, 0, 0x1B, 0x58}}},
       "3:03"},
      {"files past 268,435,455 bytes", 300000000, {{0, kHeader128}}, "312:30"},
      {"an ID3v2 tag is skipped and not counted",
       4000000 + 2010,
       {{0, Id3v2Header(2000)}, {100, {0xFF, 0xFB, 0x10, 0x00}}, {2010, kHeader128}},
       "4:10"},
      {"a tag bigger than the search window", 4000000 + 150010, {{0, Id3v2Header(150000)}, {150010, kHeader128}},
       "4:10"},
      {"an ID3v1 tag at the end is not counted", 143950 + 128, {{0, kHeader128}, {143950, {'T', 'A', 'G'}}}, "0:08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyntheticFile file(c.size);
    for (const auto& [at, bytes] : c.bytes) file.Put(at, bytes);
    CMP3Info info;
    EXPECT_EQ(info.GetLength(file.Path()), c.length);
  }
}

TEST(Mp3Info, KeepsTheFieldsOfTheLastFile) {
  SyntheticFile vbr(5000000);
  vbr.Put(0, kHeader128);
  vbr.Put(36, Xing(true, 7000));
  CMP3Info info;
  ASSERT_EQ(info.GetLength(vbr.Path()), "3:03");
  EXPECT_EQ(info.m_dwHeader, 0xFFFB9000u);
  EXPECT_TRUE(info.m_bVBR);
  EXPECT_EQ(info.m_nFrames, 7000);
  EXPECT_EQ(info.m_nFileSize, 5000000);
  // A file that cannot be opened must not leave the last file's values standing; -1 means that no
  // frame count is known.
  EXPECT_EQ(info.GetLength("/nonexistent/file.mp3"), "");
  EXPECT_FALSE(info.m_bVBR);
  EXPECT_EQ(info.m_nFrames, -1);
}

TEST(Mp3Info, MeasuresFilesMadeByLame) {
  // Each file holds a known length of silence (see make-mp3.sh); lengths.txt
  // holds what mp3info reports for it.
  std::string folder = std::string(TEST_DATA_DIR) + "/disc/mp3/";
  std::ifstream list(folder + "lengths.txt");
  ASSERT_TRUE(list.good());
  std::string name;
  int reported = 0, files = 0;
  while (list >> name >> reported) {
    SCOPED_TRACE(name);
    // rfind at position 0 tests for a prefix: names starting with tag- hold 2 seconds,
    // vbr-no-header.mp3 holds 7, the others 3.
    int pcmSeconds = name == "vbr-no-header.mp3" ? 7 : name.rfind("tag-", 0) == 0 ? 2 : 3;
    CString length = CMP3Info().GetLength((folder + name).c_str());
    ASSERT_FALSE(length.IsEmpty());
    int colon = length.Find(':');
    int seconds = StrToInt(length.Left(colon)) * 60 + StrToInt(length.Mid(colon + 1));
    EXPECT_NEAR(seconds, pcmSeconds, 1);
    EXPECT_NEAR(seconds, reported, 1);
    ++files;
  }
  // The loop ends at the first entry that does not parse, so this catches a list that is empty or
  // cut short.
  EXPECT_GE(files, 20);
}

TEST(Mp3Info, EstimatesVbrFilesWithoutAHeaderFromTheirFrames) {
  // 281 frames of 1152 samples at 44100 Hz, from 320 kbit/s down to 32 (see
  // make-mp3.sh).
  const double length = 281 * 1152 / 44100.0;
  const std::string path = std::string(TEST_DATA_DIR) + "/disc/mp3/vbr-no-header.mp3";
  struct Case {
    const char* name;
    int reads, bytes;
  } cases[] = {
      {"walked whole", 32, 2048},
      {"the usual count of small windows", 32, 512},
      {"sixteen small windows", 16, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMP3Info info;
    info.m_nSampleReads = c.reads;
    info.m_nSampleBytes = c.bytes;
    EXPECT_EQ(info.GetLength(path.c_str()), "0:07");
    // An estimate from the frames leaves the flag FALSE, although the bit rate varies.
    EXPECT_FALSE(info.m_bVBR);
    EXPECT_NEAR(info.m_fSeconds, length, length * 0.03);
  }
  // A constant bit rate keeps the figure of its first frame.
  CMP3Info info;
  // Four windows of 1024 bytes must lead to the same text as the default sampling; 48900 * 8 /
  // 128000 is 3.06 s.
  info.m_nSampleReads = 4;
  info.m_nSampleBytes = 1024;
  std::string cbr = std::string(TEST_DATA_DIR) + "/disc/mp3/cbr-mpeg1-stereo-128.mp3";
  EXPECT_EQ(info.GetLength(cbr.c_str()), CMP3Info().GetLength(cbr.c_str()));
  EXPECT_NEAR(info.m_fSeconds, (48900 - 0) * 8 / 1000.0 / 128, 0.1);
}
