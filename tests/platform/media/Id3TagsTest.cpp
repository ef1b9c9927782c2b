/*
 * Checks the artist and title that CId3Tag reads from MP3 files, given as Windows-1252 text.
 * Fixture files cover sound tags; further tests build version 2.4 tags byte by byte or patch one
 * byte of a version 2.3 file, then write the result to a temporary file. A tag object is first
 * linked to a path and then asked for frames, and both GetText's return value and the string it
 * leaves are compared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/files/File.h"
#include "platform/media/Id3Tags.h"

namespace {

// The generator is seeded once per process and only a name is made; the calling test creates and
// removes the file.
std::string UniqueTempPath(const std::string& stem) {
  static std::mt19937_64 random{std::random_device{}()};
  return (std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(random()) + ".mp3")).string();
}

}  // namespace

TEST(Id3Tags, ReadsArtistAndTitleWhateverTheTagAndEncoding) {
  // Files made and tagged by make-mp3.sh (lame, id3v2, eyeD3). Expected texts
  // in Windows-1252.
  struct Case {
    const char* file;
    const char* artist;  // nullptr: no lead artist frame
    // "Br\xFC" "cke" is split in two because c is a hex digit and would be read as part of the
    // escape.
    const char* title;
  } cases[] = {
      {"tag-id3lib-tool.mp3", "The Band", "A Song"},         // ID3v2.3 and ID3v1
      {"tag-id3v1-only.mp3", "The Band", "A Song"},
      {"tag-id3v2-only.mp3", "The Band", "A Song"},          // UTF-16 frames
      {"tag-title-only.mp3", nullptr, "Just A Title"},
      {"tag-id3v2-latin1.mp3", "Tr\xF6ll", "Caf\xE9"},
      {"tag-id3v2-utf16.mp3", "Tr\xF6ll \xD8rn\xE5", "Caf\xE9 \x80uro"},
      {"tag-eyed3-v23-latin1.mp3", "Gl\xFChen", "Br\xFC" "cke"},
      {"tag-eyed3-v23-utf16.mp3", "Lautst\xE4rke", "Zw\xF6lf T\xF6ne \x96 Live"},
      {"tag-eyed3-v24-utf8.mp3", "Dalur R\xF3s", "\xC1g\xE6t kv\xF6ld"},  // ID3v2.4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CId3Tag tag;
    ASSERT_TRUE(tag.Link((std::string(TEST_DATA_DIR) + "/disc/mp3/" + c.file).c_str()));
    CString artist, title;
    EXPECT_EQ(tag.GetText(CId3Tag::frameLeadArtist, artist), c.artist != nullptr);
    EXPECT_EQ(artist, c.artist ? c.artist : "");
    EXPECT_TRUE(tag.GetText(CId3Tag::frameTitle, title));
    EXPECT_EQ(title, c.title);
    CString cut;
    EXPECT_TRUE(tag.GetText(CId3Tag::frameTitle, cut, 3));
    // The limit counts converted characters, not stored bytes: the UTF-8 title starting \xC1g\xE6
    // takes five bytes for these three.
    EXPECT_EQ(cut, CString(c.title).Left(3));
  }
}

TEST(Id3Tags, GivesNoFramesForUntaggedOrMissingFiles) {
  CId3Tag tag;
  EXPECT_FALSE(tag.Link((std::string(TEST_DATA_DIR) + "/disc/mp3/tag-none.mp3").c_str()));
  // Starts non-empty to show that a failed GetText also empties the string.
  CString text = "stale";
  EXPECT_FALSE(tag.GetText(CId3Tag::frameTitle, text));
  EXPECT_EQ(text, "");
  // A tagged file, then a missing one: nothing of the first remains.
  ASSERT_TRUE(tag.Link((std::string(TEST_DATA_DIR) + "/disc/mp3/tag-id3lib-tool.mp3").c_str()));
  EXPECT_FALSE(tag.Link("/nonexistent/file.mp3"));
  EXPECT_FALSE(tag.GetText(CId3Tag::frameLeadArtist, text));
  tag.Clear();
  EXPECT_FALSE(tag.GetText(CId3Tag::frameTitle, text));
}

TEST(Id3Tags, ReadsBrokenVersion4TagsWithoutOverrun) {
  // Hand-made ID3v2.4 tags: frame sizes past the tag, a tag size past the
  // file, an empty frame, unsynchronised text.
  auto frame = [](const std::string& id, const std::string& body, BYTE flags = 0) {
    // A frame header is the id, four size bytes and two flag bytes. Sizes carry seven bits per
    // byte, highest first, and leave out the ten header bytes: a body of 200 would give 00 00 01
    // 48.
    std::string f = id;
    std::size_t n = body.size();
    f += static_cast<char>((n >> 21) & 0x7F);
    f += static_cast<char>((n >> 14) & 0x7F);
    f += static_cast<char>((n >> 7) & 0x7F);
    f += static_cast<char>(n & 0x7F);
    f += '\0';
    f += static_cast<char>(flags);
    return f + body;
  };
  // The declared size is passed apart from the frames so that a case can lie about it. 0x0FFFFFFF
  // is the most that four seven-bit bytes can hold.
  auto tagOf = [](const std::string& frames, std::size_t declared, BYTE flags = 0) {
    std::string t = "ID3";
    t += '\x04';
    t += '\0';
    t += static_cast<char>(flags);
    t += static_cast<char>((declared >> 21) & 0x7F);
    t += static_cast<char>((declared >> 14) & 0x7F);
    t += static_cast<char>((declared >> 7) & 0x7F);
    t += static_cast<char>(declared & 0x7F);
    return t + frames;
  };
  // The first body byte names the encoding, 3 for UTF-8 and 0 for Latin-1. The explicit lengths
  // keep a leading zero byte from ending the string.
  std::string good = frame("TIT2", std::string("\x03Tr\xC3\xA8s", 6));
  std::string liar = frame("TPE1", std::string("\x00Name", 5));
  // Byte 7 is the lowest size byte, so the frame claims 127 bytes where 5 follow, more than even
  // the 64 bytes of padding can fill.
  liar[7] = 0x7F;  // a size far past the tag
  struct Case {
    const char* name;
    std::string bytes;
    bool title;
    // Declared sizes are ten header bytes plus the body. With the length indicator that is 10 + 8:
    // four bytes holding 4, the encoding byte and "Abc". In the UTF-16 case AC 20 is U+20AC, the
    // euro sign, hence \x80.
    const char* text;
  } cases[] = {
      {"a good frame", tagOf(good, good.size()), true, "Tr\xE8s"},
      {"a frame claiming more than the tag", tagOf(good + liar, good.size() + liar.size()), true, "Tr\xE8s"},
      {"a tag claiming more than the file", tagOf(good, 0x0FFFFFFF), true, "Tr\xE8s"},
      {"an empty text frame", tagOf(frame("TIT2", ""), 10), false, ""},
      {"a frame with a data length indicator", tagOf(frame("TIT2", std::string("\0\0\0\x04\x00" "Abc", 8), 0x01), 18), true,
       "Abc"},
      {"a frame too short for its data length indicator", tagOf(frame("TIT2", std::string("\0\0", 2), 0x01), 12),
       false, ""},
      {"UTF-16 with a mark", tagOf(frame("TIT2", std::string("\x01\xFF\xFE\x41\x00\xAC\x20", 7)), 17), true, "A\x80"},
  };
  std::string path = UniqueTempPath("vinacle-id3v24");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block closes the file before Link opens it, and modeCreate drops what a longer
      // earlier case wrote.
      CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      std::string bytes = c.bytes + std::string(64, '\0');
      file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    CId3Tag tag;
    tag.Link(path.c_str());
    CString title;
    EXPECT_EQ(tag.GetText(CId3Tag::frameTitle, title), c.title);
    EXPECT_EQ(title, c.text);
  }
  CFile::Remove(path.c_str());
}

TEST(Id3Tags, KeepsMalformedVersion3TagsAwayFromId3lib) {
  // id3lib trusts a frame flagged as compressed; one with a bogus size must
  // not bring the program down. The ID3v1 tag and the plain frames still
  // give the texts.
  std::string source = std::string(TEST_DATA_DIR) + "/disc/mp3/tag-id3lib-tool.mp3";
  CFile in(source.c_str(), CFile::modeRead);
  std::string bytes(static_cast<std::size_t>(in.GetLength()), '\0');
  in.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  in.Close();
  // The offsets below count on the artist frame coming straight after the ten-byte tag header: id
  // at 10, size at 14, flags at 18 and 19.
  ASSERT_EQ(bytes.substr(10, 4), "TPE1");
  struct Case {
    const char* name;
    std::size_t at;
    // In version 2.3, bit 0x80 of byte 19 marks compression, which 0x95 includes, and 0x40
    // encryption. Byte 14 is the highest size byte, so 0x7F there claims about 2 GB.
    char value;
  } cases[] = {
      {"compressed frame", 19, '\x95'},
      {"encrypted frame", 19, '\x40'},
      {"frame size past the tag", 14, '\x7F'},
      {"frame id of control bytes", 10, '\x01'},
      {"extended header flag without one", 5, '\x40'},
  };
  std::string path = UniqueTempPath("vinacle-id3v23");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps the damage to one byte.
    std::string broken = bytes;
    broken[c.at] = c.value;
    {
      CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
      out.Write(broken.data(), static_cast<UINT>(broken.size()));
    }
    CId3Tag tag;
    EXPECT_TRUE(tag.Link(path.c_str()));
    CString artist, title;
    EXPECT_TRUE(tag.GetText(CId3Tag::frameLeadArtist, artist));
    EXPECT_TRUE(tag.GetText(CId3Tag::frameTitle, title));
    EXPECT_EQ(title, "A Song");
  }
  CFile::Remove(path.c_str());
}
