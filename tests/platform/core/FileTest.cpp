/*
 * Runs the file classes and folder helpers against real files in fresh folders under /tmp, plus
 * CMemFile in memory. The helpers below prepare a file, read it back without going through the
 * classes under test, and count what is left in a folder. The CSafeFile tests share one pattern:
 * write an old file, start a replacement, then compare the old path and the entry count. Inner
 * scopes matter throughout, since they decide when a file object is destroyed before the checks.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

#include "platform/Core.h"

namespace {

// mkdtemp fills in the X characters in place, so the template has to be a writable array and not a
// pointer to a literal.
std::string MakeTempFolder() {
  char tmpl[] = "/tmp/vinacle-file-XXXXXX";
  return mkdtemp(tmpl);
}

// A file that cannot be opened gives the same empty string as an empty file.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Names that begin with a dot are not counted, which leaves out the "." and ".." entries that
// readdir reports.
int CountEntries(const std::string& folder) {
  int n = 0;
  DIR* d = opendir(folder.c_str());
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

}  // namespace

TEST(CFile, OpenReadWriteSeek) {
  std::string folder = MakeTempFolder();
  std::string path = folder + "/a.bin";
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    f.Write("hello world", 11);
    EXPECT_EQ(f.GetLength(), 11u);
  }
  CFile f;
  ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
  char buf[16] = {};
  EXPECT_EQ(f.Seek(6, CFile::begin), 6u);
  // Only 5 of the 11 bytes lie after offset 6, so Read returns a short count. The zero-filled
  // buffer supplies the terminator that EXPECT_STREQ needs.
  EXPECT_EQ(f.Read(buf, 16), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, 4), 0u);
  EXPECT_EQ(f.GetPosition(), 11u);
  f.Close();

  // The cause starts as none, so the later check proves that Open filled it in. Open reports
  // failure by its return value, while the constructor throws.
  CFileException error(CFileException::none, 0, "");
  EXPECT_FALSE(f.Open((folder + "/missing").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_THROW(CFile((folder + "/missing").c_str(), CFile::modeRead), CFileException);
  EXPECT_FALSE(f.Open(folder.c_str(), CFile::modeRead));  // a folder is not a file
}

TEST(CFile, RefusesSpecialFilesWithoutBlocking) {
  std::string folder = MakeTempFolder();
  std::string fifo = folder + "/pipe.mp3";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string link = folder + "/link.mp3";
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  struct Case {
    const char* name;
    std::string path;
    UINT flags;
  } cases[] = {
      {"FIFO for reading", fifo, CFile::modeRead},
      {"FIFO for writing", fifo, CFile::modeWrite},
      {"link to a FIFO", link, CFile::modeRead},
      {"character device", "/dev/null", CFile::modeRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened on a thread of its own; a FIFO opened in its place lets a
    // blocked open go, so a fault fails the test instead of hanging it.
    std::promise<BOOL> opened;
    std::future<BOOL> result = opened.get_future();
    std::thread t([&] {
      CFile f;
      opened.set_value(f.Open(c.path.c_str(), c.flags));
    });
    bool blocked = result.wait_for(std::chrono::seconds(3)) != std::future_status::ready;
    if (blocked) {
      // Opening a FIFO for both reading and writing supplies whichever end the stuck thread waits
      // for, and O_NONBLOCK keeps this call from waiting itself. The descriptor is closed only
      // after the join, so that the other end stays there until the thread is through.
      int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
      t.join();
      if (fd >= 0) close(fd);
    } else {
      t.join();
    }
    EXPECT_FALSE(blocked);
    // Both branches have joined the thread by now, so the value is set and get() does not wait.
    EXPECT_FALSE(result.get());
  }
  EXPECT_FALSE(FileExists(fifo.c_str()));
}

TEST(CFile, CreateFolderMakesOneLevel) {
  std::string folder = MakeTempFolder();
  EXPECT_TRUE(CreateFolder((folder + "/Vinacle").c_str()));
  EXPECT_TRUE(CreateFolder((folder + "/Vinacle").c_str()));  // already there
  // The parent x does not exist, and only the last level of a path is created.
  EXPECT_FALSE(CreateFolder((folder + "/x/y").c_str()));
  EXPECT_TRUE(FolderExists((folder + "/Vinacle").c_str()));
  EXPECT_FALSE(FileExists((folder + "/Vinacle").c_str()));
}

TEST(CMemFile, GrowsAndReadsBack) {
  CMemFile f;
  f.Write("abc", 3);
  f.Seek(1, CFile::begin);
  // Writing three bytes at offset 1 overwrites "bc" and adds one byte, so the length is 1 + 3 = 4.
  f.Write("XYZ", 3);
  EXPECT_EQ(f.GetLength(), 4u);
  f.SeekToBegin();
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 8), 4u);
  EXPECT_STREQ(buf, "aXYZ");
  const BYTE data[] = {1, 2};
  CMemFile r(data, 2);
  EXPECT_EQ(r.Read(buf, 8), 2u);
}

TEST(CSafeFile, CommitReplacesTheOldFile) {
  std::string folder = MakeTempFolder();
  std::string path = folder + "/settings.ini";
  WriteAll(path, "old");
  CSafeFile f;
  ASSERT_TRUE(f.Open(path.c_str()));
  f.Write("new contents", 12);
  EXPECT_EQ(ReadAll(path), "old");  // nothing replaced before Commit
  EXPECT_TRUE(f.Commit());
  EXPECT_EQ(ReadAll(path), "new contents");
  EXPECT_EQ(CountEntries(folder), 1);
}

TEST(CSafeFile, FailedWriteLeavesTheOldFileAsItWas) {
  std::string folder = MakeTempFolder();
  std::string path = folder + "/design.vnl";
  // The old file is larger than the 1024-byte limit set below, so it has to be written before the
  // limit comes into force.
  std::string old(3000, 'o');
  WriteAll(path, old);

  // Writes past 1 KiB fail with EFBIG, as a full disc would stop them.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // SIGXFSZ ends the process by default. With the signal ignored, the write call fails with EFBIG
  // instead and the error can travel up as an exception.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  bool threw = false;
  {
    CSafeFile f;
    ASSERT_TRUE(f.Open(path.c_str()));
    try {
      CArchive ar(&f, CArchive::store);
      // 1000 strings of 26 characters come to at least 26000 bytes, far over the limit. The
      // insertions, Close and Commit all stand inside the try, so the test does not depend on
      // which of them first meets the failure.
      for (int i = 0; i < 1000; ++i) ar << CString("a record that does not fit");
      ar.Close();
      f.Commit();
    } catch (const CFileException& e) {
      threw = true;
      EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
  }
  // The limit and the signal handler belong to the whole process, so both are put back before
  // later code writes files.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(CountEntries(folder), 1);  // the temporary file is gone
}

TEST(CSafeFile, DroppedWithoutCommitKeepsTheOldFile) {
  std::string folder = MakeTempFolder();
  std::string path = folder + "/labels.ini";
  WriteAll(path, "keep me");
  {
    // The file object dies at the end of this block without a Commit, and its temporary file must
    // go with it.
    CSafeFile f;
    ASSERT_TRUE(f.Open(path.c_str()));
    f.Write("half", 4);
  }
  EXPECT_EQ(ReadAll(path), "keep me");
  EXPECT_EQ(CountEntries(folder), 1);
}
