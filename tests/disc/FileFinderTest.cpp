/*
 * Builds real folder trees in the temporary directory, runs CFileFinder over them and compares the
 * files and folders it collects, in order. SetFolder walks a tree, searching for files as it goes
 * and noting folders; FindFiles searches the noted folders again with a new pattern. A sink hears
 * of files while the walk is running, and an atomic flag, which the sink itself may set, breaks
 * the walk off. The lists on the finder stay readable after a broken-off search, and the stop test
 * relies on that. The flag and the sink are handed over by pointer, before the search starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "disc/FileFinder.h"
#include "tests/disc/DiscFixtures.h"

namespace fs = std::filesystem;
using discfixtures::UniqueTempPath;

namespace {

// A temporary folder tree, removed afterwards.
class Tree {
 public:
  Tree() {
    m_root = UniqueTempPath("vinacle-finder");
    fs::create_directories(m_root);
  }
  ~Tree() {
    // The error_code form reports a failed removal through ec instead of throwing, since an
    // exception leaving a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  // Missing parent folders are made first, so a test can name files in whatever order it likes.
  // The size is the exact length in bytes, as the text is a run of "x" without line ends.
  void File(const std::string& relative, std::size_t size = 3) {
    fs::create_directories((m_root / relative).parent_path());
    // The unnamed stream is closed at the end of this statement, so the bytes are written out
    // before a finder can look at the file.
    std::ofstream(m_root / relative) << std::string(size, 'x');
  }
  void Folder(const std::string& relative) { fs::create_directories(m_root / relative); }
  // The target is stored in the link as given. A relative target is resolved from the folder that
  // holds the link, not from the root of the tree, and it need not exist.
  void Link(const std::string& target, const std::string& relative) { fs::create_symlink(target, m_root / relative); }
  CString Root() const { return CString(m_root.string()); }
  CString At(const std::string& relative) const { return CString((m_root / relative).string()); }

 private:
  fs::path m_root;
};

// Keeps the order of m_files, so a comparison with an expected vector checks the order of the
// search as well as its content.
std::vector<CString> Paths(const CFileFinder& finder) {
  std::vector<CString> paths;
  for (const CFoundFile& f : finder.m_files) paths.push_back(f.m_strPath);
  return paths;
}

// Notes each call in parallel vectors, where one index belongs to one file, and can raise a stop
// flag in the middle of a search. A test that sets stopAfter must also set stop, because the
// pointer is used without a check.
class RecordingSink : public CFileFoundSink {
 public:
  void FileFound(const CString& name, const CString& path, DWORD size) override {
    std::lock_guard lock(mutex);
    names.push_back(name);
    paths.push_back(path);
    sizes.push_back(size);
    // Raised during the call that brings the count to stopAfter, after that file was noted. Zero
    // means the flag is left alone.
    if (stopAfter && names.size() == stopAfter) stop->store(true);
  }
  std::mutex mutex;
  std::vector<CString> names, paths;
  std::vector<DWORD> sizes;
  std::size_t stopAfter = 0;
  std::atomic<bool>* stop = nullptr;
};

}  // namespace

TEST(FileFinder, RemovesTrailingSeparators) {
  EXPECT_EQ(CFileFinder::RemoveTrailingSeparators("/media/cd//"), "/media/cd");
  EXPECT_EQ(CFileFinder::RemoveTrailingSeparators("/media/cd"), "/media/cd");
  EXPECT_EQ(CFileFinder::RemoveTrailingSeparators("/"), "/");
  EXPECT_EQ(CFileFinder::RemoveTrailingSeparators("//"), "/");
  EXPECT_EQ(CFileFinder::RemoveTrailingSeparators("a\\"), "a\\");  // a backslash is part of a name
  EXPECT_EQ(CFileFinder::RemoveTrailingSeparators(""), "");
}

TEST(FileFinder, FindsFilesByPatternInNameOrder) {
  Tree tree;
  tree.File("b.png");
  tree.File("a.jpg");
  tree.File("c.JPG");
  tree.File("notes.txt");
  tree.File("sub/d.jpg");
  // A folder whose name fits the pattern must not turn up among the files.
  tree.Folder("folder.jpg");
  CFileFinder finder;
  ASSERT_TRUE(finder.SetFolder(tree.Root() + "/", "*.jpg;*.png"));
  EXPECT_EQ(finder.m_strRoot, tree.Root());
  // The order is pattern by pattern, and by name within a pattern: both jpg files come before
  // b.png, although "b" sorts before "c". Matching ignores case, as c.JPG shows.
  EXPECT_EQ(Paths(finder), (std::vector<CString>{tree.At("a.jpg"), tree.At("c.JPG"), tree.At("b.png")}));
  EXPECT_EQ(finder.m_folders, (std::vector<CString>{tree.Root()}));
  EXPECT_EQ(finder.m_arPatterns.GetSize(), 2);
  EXPECT_EQ(finder.m_files[0].m_nSize, 3u);

  // An empty pattern text keeps the patterns of the last search.
  finder.ClearFiles();
  finder.ClearFolders();
  finder.m_bRecursive = TRUE;
  ASSERT_TRUE(finder.SetFolder(tree.Root(), ""));
  // The root's own files come before those of its sub-folder, so sub/d.jpg is last even though it
  // fits the first pattern.
  EXPECT_EQ(Paths(finder),
            (std::vector<CString>{tree.At("a.jpg"), tree.At("c.JPG"), tree.At("b.png"), tree.At("sub/d.jpg")}));
  // "*.*" is every file.
  CFileFinder all;
  ASSERT_TRUE(all.SetFolder(tree.Root(), "*.*"));
  // The four are a.jpg, b.png, c.JPG and notes.txt. Without m_bRecursive the file in "sub" is not
  // reached, and folder.jpg is a folder.
  EXPECT_EQ(all.m_files.size(), 4u);
}

TEST(FileFinder, WalksSubfoldersInPostOrderAndFindsMp3FilesFolderByFolder) {
  Tree tree;
  tree.File("B/Track02.MP3");
  tree.File("A/A1/Track03.mp3");
  tree.File("A/track01.mp3");
  tree.File("A/cover.jpg");
  tree.File("root.mp3");
  tree.File("A/A1/x.mp3.txt");
  // As the Read CD search does it: collect the folders, then search them.
  CFileFinder finder;
  finder.m_bRecursive = TRUE;
  finder.ClearFolders();
  ASSERT_TRUE(finder.SetFolder(tree.Root(), ""));
  EXPECT_TRUE(finder.m_files.empty());
  // A folder is noted after its sub-folders, so A/A1 stands before A and the root comes last.
  EXPECT_EQ(finder.m_folders, (std::vector<CString>{tree.At("A/A1"), tree.At("A"), tree.At("B"), tree.Root()}));
  finder.ClearFiles();
  ASSERT_TRUE(finder.FindFiles("*.mp3"));
  // FindFiles goes through m_folders as it stands, so the root's file is last here, while a
  // recursive SetFolder with a pattern lists it first. The name x.mp3.txt does not match, because
  // the pattern must fit the whole name.
  EXPECT_EQ(Paths(finder), (std::vector<CString>{tree.At("A/A1/Track03.mp3"), tree.At("A/track01.mp3"),
                                                 tree.At("B/Track02.MP3"), tree.At("root.mp3")}));
}

TEST(FileFinder, DoesNotFollowLinkedFolders) {
  Tree tree;
  tree.File("music/one.mp3");
  // From inside "music" the target ".." is the root of the tree, so a walk that followed the link
  // would come back to "music" without end.
  tree.Link("..", "music/loop");             // a circle
  tree.Link(tree.At("music").str(), "elsewhere");  // the same folder twice
  tree.Link("music/one.mp3", "linked.mp3");  // a link to a file is a file
  tree.Link("missing.mp3", "dangling.mp3");
  CFileFinder finder;
  finder.m_bRecursive = TRUE;
  ASSERT_TRUE(finder.SetFolder(tree.Root(), "*.mp3"));
  // The dangling link fits the pattern but leads to no file, so it is left out. The song in
  // "music" appears once, not again under "elsewhere".
  EXPECT_EQ(Paths(finder), (std::vector<CString>{tree.At("linked.mp3"), tree.At("music/one.mp3")}));
  EXPECT_EQ(finder.m_folders, (std::vector<CString>{tree.At("music"), tree.Root()}));
}

TEST(FileFinder, ListsRegularFilesOnly) {
  Tree tree;
  tree.File("song.mp3");
  tree.File("sub/other.mp3");
  // The pipe's name fits the pattern, so only a check of the file type can keep it out. The second
  // pipe makes the same check in a sub-folder, and the link further down makes it through a link.
  discfixtures::FifoTrap fifo(tree.At("pipe.mp3").str());
  ASSERT_TRUE(fifo.Made());
  discfixtures::FifoTrap deeper(tree.At("sub/pipe.mp3").str());
  ASSERT_TRUE(deeper.Made());
  tree.Link("pipe.mp3", "link-to-pipe.mp3");
  CFileFinder finder;
  finder.m_bRecursive = TRUE;
  ASSERT_TRUE(finder.SetFolder(tree.Root(), ""));
  ASSERT_TRUE(finder.FindFiles("*.mp3"));
  EXPECT_EQ(Paths(finder), (std::vector<CString>{tree.At("sub/other.mp3"), tree.At("song.mp3")}));
}

TEST(FileFinder, FeedsItsSinkAndLeavesTheBrowserCacheToOtherSearches) {
  Tree tree;
  tree.File("a.jpg", 5);
  tree.File("Temporary Internet Files/top.jpg");
  tree.File("Temporary Internet Files/Content/cached.jpg");
  tree.File("z/b.jpg");
  // Each case gives the start folder relative to the tree, whether a sink is attached, and the
  // files expected in order. The skipping hangs on the sink and on where the search starts: files
  // lying directly in the cache folder are found in all three cases.
  struct Case {
    const char* name;
    bool sink;
    const char* root;
    std::vector<std::string> found;
  } cases[] = {
      {"the gallery skips the cache's sub-folders", true, "",
       {"a.jpg", "Temporary Internet Files/top.jpg", "z/b.jpg"}},
      {"a search without sink walks them", false, "",
       {"a.jpg", "Temporary Internet Files/top.jpg", "Temporary Internet Files/Content/cached.jpg", "z/b.jpg"}},
      {"the gallery searching the cache itself walks it", true, "Temporary Internet Files",
       {"Temporary Internet Files/top.jpg", "Temporary Internet Files/Content/cached.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    CFileFinder finder;
    finder.m_bRecursive = TRUE;
    if (c.sink) finder.SetSink(&sink);
    // A case with no start folder of its own searches from the root of the tree.
    ASSERT_TRUE(finder.SetFolder(*c.root ? tree.At(c.root) : tree.Root(), "*.jpg"));
    std::vector<CString> expected;
    for (const std::string& f : c.found) expected.push_back(tree.At(f));
    EXPECT_EQ(Paths(finder), expected);
    if (c.sink) {
      EXPECT_EQ(sink.paths, expected);
      // The sink gets the bare file name, the part after the last slash, next to the full path.
      EXPECT_EQ(sink.names.front(), expected.front().Mid(expected.front().ReverseFind('/') + 1));
    }
  }
  RecordingSink sink;
  CFileFinder finder;
  finder.SetSink(&sink);
  ASSERT_TRUE(finder.SetFolder(tree.Root(), "*.jpg"));
  // This search is not recursive, so the single report is a.jpg with its five bytes.
  EXPECT_EQ(sink.sizes, (std::vector<DWORD>{5}));
}

TEST(FileFinder, StopsWhenItsOwnFlagIsSet) {
  Tree tree;
  for (const char* f : {"a/1.mp3", "a/2.mp3", "b/3.mp3", "c/4.mp3", "5.mp3"}) tree.File(f);
  std::atomic<bool> stop{false};
  RecordingSink sink;
  sink.stop = &stop;
  // The flag goes up inside the second report. The finder looks at it again after the sink returns
  // and before it stores the file, which is why the sink ends up one file ahead of the list.
  sink.stopAfter = 2;
  CFileFinder finder;
  finder.m_bRecursive = TRUE;
  finder.SetSink(&sink);
  finder.SetStopFlag(&stop);
  EXPECT_FALSE(finder.SetFolder(tree.Root(), "*.mp3"));
  // The root's file, then the first of folder a: the sink got it, the list not.
  EXPECT_EQ(sink.paths, (std::vector<CString>{tree.At("5.mp3"), tree.At("a/1.mp3")}));
  EXPECT_EQ(Paths(finder), (std::vector<CString>{tree.At("5.mp3")}));
  // Folders are noted once their sub-folders are done, and the stop came inside folder a, so
  // neither a nor the root was noted.
  EXPECT_TRUE(finder.m_folders.empty());

  // A flag set before the walk ends the file search at its first file.
  CFileFinder later;
  later.m_bRecursive = TRUE;
  later.SetStopFlag(&stop);
  EXPECT_FALSE(later.SetFolder(tree.Root(), "*.mp3"));
  EXPECT_TRUE(later.m_files.empty());
  // The flag is lowered for a complete walk that collects the folders, then raised again to show
  // that FindFiles obeys it too.
  stop = false;
  later.ClearFolders();
  ASSERT_TRUE(later.SetFolder(tree.Root(), ""));
  stop = true;
  EXPECT_FALSE(later.FindFiles("*.mp3"));
}

TEST(FileFinder, RunsTwoSearchesSideBySideWithoutCrossTalk) {
  Tree pictures, disc;
  for (int i = 0; i < 40; ++i) pictures.File("p/" + std::to_string(i) + ".jpg");
  for (int i = 0; i < 40; ++i) disc.File("d/" + std::to_string(i) + ".mp3");
  std::atomic<bool> stopGallery{false}, stopDisc{false};
  RecordingSink gallerySink;
  gallerySink.stop = &stopGallery;
  gallerySink.stopAfter = 5;
  CFileFinder gallery, readCd;
  gallery.m_bRecursive = readCd.m_bRecursive = TRUE;
  gallery.SetSink(&gallerySink);
  gallery.SetStopFlag(&stopGallery);
  readCd.SetStopFlag(&stopDisc);
  // Both start with the opposite of the expected result, so a search that never stored its answer
  // would fail the checks below.
  BOOL galleryDone = TRUE, discDone = FALSE;
  // The gallery also asks for mp3 files. Had it strayed into the other tree, those files would
  // match and show up in its sink.
  std::thread a([&] { galleryDone = gallery.SetFolder(pictures.Root(), "*.jpg;*.mp3"); });
  std::thread b([&] { discDone = readCd.SetFolder(disc.Root(), "*.mp3"); });
  // Both threads must end before the results are read, as the finders and the two BOOLs are used
  // without a lock.
  a.join();
  b.join();
  EXPECT_FALSE(galleryDone);
  EXPECT_TRUE(discDone);
  // The gallery's stop after five pictures must not cost the other search any of its 40 files.
  EXPECT_EQ(readCd.m_files.size(), 40u);
  for (const CString& p : gallerySink.paths) EXPECT_EQ(p.Find(disc.Root()), -1);
}

TEST(FileFinder, PassesOverFoldersThatDoNotExist) {
  CFileFinder finder;
  finder.m_bRecursive = TRUE;
  EXPECT_TRUE(finder.SetFolder("/nonexistent/folder", "*.mp3"));
  EXPECT_TRUE(finder.m_files.empty());
  // The folder is noted although it cannot be opened, and FindFiles then passes over it as well
  // and still succeeds.
  EXPECT_EQ(finder.m_folders, (std::vector<CString>{"/nonexistent/folder"}));
  EXPECT_TRUE(finder.FindFiles("*.mp3"));
}
