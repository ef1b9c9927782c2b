// A data disc in a simulated drive, mounted on a folder of real MP3 files:
// the pieces a Read CD search uses, from the table of contents to the tags.
#include <gtest/gtest.h>

#include <filesystem>

#include "disc/CDReader.h"
#include "disc/FileFinder.h"
#include "disc/Mp3Info.h"
#include "platform/media/Id3Tags.h"
#include "tests/disc/DiscFixtures.h"

using namespace discfixtures;
namespace fs = std::filesystem;

// Walks the whole chain: find the drive, read its table, look up the mount point, search the
// folder and read tags and lengths. Each step takes its input from the one before, so the ASSERTs
// stop the test where a later step would have nothing to work on.
TEST(DataDisc, FindsTheMp3FilesWhereTheDiscIsMounted) {
  fs::path mount = fs::path(UniqueTempPath("vinacle-data-disc")) / "MY DISC";
  fs::remove_all(mount.parent_path());
  fs::create_directories(mount / "CD1");
  fs::create_directories(mount / "Extras");
  fs::path mp3 = fs::path(TEST_DATA_DIR) / "disc" / "mp3";
  fs::copy_file(mp3 / "tag-id3lib-tool.mp3", mount / "CD1" / "01_the_band_-_a_song.mp3");
  // The upper-case extension checks that the pattern "*.mp3" ignores case.
  fs::copy_file(mp3 / "tag-eyed3-v24-utf8.mp3", mount / "CD1" / "02 Untitled.MP3");
  fs::copy_file(mp3 / "vbr-mpeg1-stereo.mp3", mount / "Extras" / "bonus.mp3");
  // An MP3 by content but not by name; the search goes by the name, so it must not turn up.
  fs::copy_file(mp3 / "tag-none.mp3", mount / "Extras" / "notes.txt");

  SimulatedMachine machine;
  // The first drive stays empty, which puts the disc at index 1 and shows that the index is
  // carried through correctly.
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.AddDrive("/dev/sr1");
  machine.sim.InsertDisc("/dev/sr1", LoadToc("data.hex"));
  machine.sim.Mount("/dev/sr1", mount.string());

  CCDReader reader;
  ASSERT_TRUE(reader.Init());
  int drive = reader.FindDrive("/dev/sr1");
  ASSERT_EQ(drive, 1);
  std::vector<BYTE> toc(TOC_BUFFER_SIZE);
  ASSERT_EQ(reader.ReadTOC(drive, toc.data(), TRUE, nullptr), 1);
  ASSERT_EQ(CCDReader::GetTrackCount(toc.data()), 1);
  EXPECT_TRUE(CCDReader::IsDataTrack(toc.data(), 0));

  CString root = CCDReader::GetMountPoint(reader.GetDriveLetter(drive));
  ASSERT_EQ(root, CString(mount.string()));
  CFileFinder finder;
  // The files lie one level below the mount point, so the search would find none without
  // recursion.
  finder.m_bRecursive = TRUE;
  finder.ClearFolders();
  ASSERT_TRUE(finder.SetFolder(root, ""));
  finder.ClearFiles();
  ASSERT_TRUE(finder.FindFiles("*.mp3"));

  struct Expected {
    const char* file;
    const char* artist;
    const char* title;
    const char* length;
  } expected[] = {
      {"CD1/01_the_band_-_a_song.mp3", "The Band", "A Song", "0:02"},
      {"CD1/02 Untitled.MP3", "Dalur R\xF3s", "\xC1g\xE6t kv\xF6ld", "0:02"},
      {"Extras/bonus.mp3", "", "", "0:03"},
  };
  // Results are compared by position, so the order counts as well: the files in CD1 first, by
  // name, then the one in Extras.
  ASSERT_EQ(finder.m_files.size(), std::size(expected));
  CMP3Info info;
  CId3Tag tag;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].file);
    const CString& path = finder.m_files[i].m_strPath;
    EXPECT_EQ(path, root + "/" + expected[i].file);
    // The tag object is reused, and the last file expects an empty artist and title, so nothing
    // may be left from the file before.
    tag.Clear();
    tag.Link(path);
    CString artist, title;
    tag.GetText(CId3Tag::frameLeadArtist, artist);
    tag.GetText(CId3Tag::frameTitle, title);
    // Accented letters are expected as single ISO-8859-1 bytes, such as 0xF3 for an o with an
    // acute accent.
    EXPECT_EQ(artist, expected[i].artist);
    EXPECT_EQ(title, expected[i].title);
    EXPECT_EQ(info.GetLength(path), expected[i].length);
  }
  // The other drive's disc is not mounted: nothing to search.
  EXPECT_EQ(CCDReader::GetMountPoint(reader.GetDriveLetter(0)), "");
  // Removes the unique folder above the mount point, and the copies with it.
  fs::remove_all(mount.parent_path());
}
