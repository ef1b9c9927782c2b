// The gallery's search and thumbnail workers on folders of real pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "GalleryTestSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/image/Thumbnail.h"

using namespace gallerytest;

namespace {

// Checks CGalleryWorkers without a gallery window. A search fills m_images and closes it with the
// special entry; the thumbnail worker then makes small pictures for the entries in the shown
// range. Search and RenderAll each start a worker and wait until it is idle, so that the checks
// read a table that no longer changes. The stop tests act while workers run and watch the entry
// count or the atomic states to find the right moment. Sizes and single entries are also tested by
// calling the static functions directly on the test's own thread.
std::vector<std::string> Names(const CImageTable& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.GetCount(); ++i) names.emplace_back(static_cast<const char*>(table.GetAt(i)->m_strName));
  return names;
}

// Renders the whole table with the thumbnail worker and waits.
void RenderAll(CGalleryWorkers& w) {
  // Both ends of the range count, so the last index is the count less one.
  w.SetShownRange(0, w.m_images.GetCount() - 1);
  w.StartThumbnails();
  ASSERT_TRUE(WaitIdle(w));
}

// BeginSearch refuses while a worker runs, so the workers must be idle on entry. A failed ASSERT
// leaves only this helper, not the calling test.
void Search(CGalleryWorkers& w, const std::string& folder, const char* patterns, BOOL subfolders) {
  ASSERT_TRUE(w.BeginSearch(folder.c_str(), patterns, subfolders));
  ASSERT_TRUE(WaitIdle(w));
  EXPECT_EQ(w.m_nFailure.load(), 0);
}

// Every format of the kit, a damaged JPEG, a file that is no picture, a
// picture wider than the kit decodes and a 12-megapixel photograph.
class GalleryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    gdi::EnsureGuiApplication();
    // The new names start with letters in sequence, so the order expected inside each pattern can
    // be read off the names.
    const std::pair<const char*, const char*> copies[] = {
        {"quad24.bmp", "b-quad.bmp"},  {"quad.jpg", "c-quad.jpg"},  {"quad.png", "d-quad.png"},
        {"quad-trans-interlaced.gif", "e-trans.gif"}, {"quad.tif", "f-quad.tif"}, {"quad.ico", "g-quad.ico"},
        {"quad24.pcx", "h-quad.pcx"},  {"drawing.wmf", "i-drawing.wmf"}, {"drawing.emf", "j-drawing.emf"},
        {"quad-alpha.png", "k-alpha.png"}};
    for (const auto& [from, to] : copies) fs::copy_file(ImageFixture(from), m_dir.Path() / to);
    fs::copy_file(GalleryFixture("huge-wide.png"), m_dir.Path() / "l-huge-wide.png");
    // The first half of a JPEG, and text under a picture's name.
    std::ifstream in(ImageFixture("progressive.jpg"), std::ios::binary);
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before a worker reads it.
    std::ofstream(m_dir.Path() / "a-broken.jpg", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(m_dir.Path() / "m-text.png") << "this is no picture\n";
    ASSERT_TRUE(SaveHalves(m_dir.Path() / "n-photo.jpg", 4000, 3000, RGB(200, 30, 30), RGB(30, 30, 200),
                           CXIMAGE_FORMAT_JPG));
  }
  TempFolder m_dir;
};

}  // namespace

// The longer side is brought down to 110 and the other follows, cut to whole pixels: 150 x 100
// gives 100 * 110 / 150 = 73, and 4000 x 3000 gives 82. Smaller pictures are not enlarged. No side
// goes below 10, even at the cost of the shape: 1000 x 5 gives 110 x 10, and 4 x 3 gives 10 x 10.
TEST(GalleryThumbnailSize, FitsTheSquareKeepingTheShape) {
  struct Case {
    int w, h, tw, th;
  } cases[] = {{400, 200, 110, 55}, {200, 400, 55, 110}, {50, 30, 50, 30},  {1000, 5, 110, 10},
               {150, 100, 110, 73}, {100, 150, 73, 110}, {300, 300, 110, 110}, {100, 110, 100, 110},
               {4, 3, 10, 10},      {4000, 3000, 110, 82}};
  for (const Case& c : cases) {
    int tw = 0, th = 0;
    CGalleryWorkers::ThumbnailSize(c.w, c.h, tw, th);
    EXPECT_EQ(tw, c.tw) << c.w << " x " << c.h;
    EXPECT_EQ(th, c.th) << c.w << " x " << c.h;
  }
}

// The divisor is the largest that leaves the longer side at 110 or more. For 600 x 400 a quarter
// leaves 150, while an eighth would leave 75. For 200 x 100 even a half leaves only 100, so it is
// decoded in full. In the last case a quarter of 30 would be under 10.
TEST(GalleryThumbnailSize, JpegScaleKeepsEnoughPixels) {
  EXPECT_EQ(ximage::ThumbnailScaleDenominator(4000, 3000, 110), 8);
  EXPECT_EQ(ximage::ThumbnailScaleDenominator(600, 400, 110), 4);
  EXPECT_EQ(ximage::ThumbnailScaleDenominator(300, 200, 110), 2);
  EXPECT_EQ(ximage::ThumbnailScaleDenominator(200, 100, 110), 1);
  EXPECT_EQ(ximage::ThumbnailScaleDenominator(2000, 30, 110), 2);  // the short side stays 10 or more
}

TEST_F(GalleryFolder, FindsEveryPictureInPatternOrderThenTheSpecialEntry) {
  CGalleryWorkers w;
  Search(w, m_dir.Str(), kAllPictures, FALSE);
  // The patterns decide first and the names second: all *.jpg files come before the *.bmp file
  // although b sorts before c. The file h-quad.pcx is absent because kAllPictures has no pattern
  // for it.
  const std::vector<std::string> expected = {"a-broken.jpg", "c-quad.jpg",  "n-photo.jpg",   "b-quad.bmp",
                                             "e-trans.gif",  "f-quad.tif",  "d-quad.png",    "k-alpha.png",
                                             "l-huge-wide.png", "m-text.png", "g-quad.ico", "i-drawing.wmf",
                                             "j-drawing.emf", "[No Background]"};
  EXPECT_EQ(Names(w.m_images), expected);
  const CImageEntry* last = w.m_images.GetAt(w.m_images.GetCount() - 1);
  // This path stands for no file; it is how the special entry is told from a picture.
  EXPECT_EQ(last->m_strPath, "-2");
  EXPECT_EQ(last->m_nFileSize, 0u);
  const CImageEntry* first = w.m_images.GetAt(0);
  EXPECT_EQ(first->m_strPath, (m_dir.Path() / "a-broken.jpg").string().c_str());
  EXPECT_EQ(first->m_nFileSize, static_cast<DWORD>(fs::file_size(m_dir.Path() / "a-broken.jpg")));
  // The search only lists files. An entry stays new until the thumbnail worker takes it.
  EXPECT_EQ(first->m_nState.load(), kEntryNew);
}

TEST_F(GalleryFolder, MakesEveryThumbnailAndMarksTheBrokenOnes) {
  CGalleryWorkers w;
  // The PCX pattern is added here so that this format is rendered as well.
  Search(w, m_dir.Str(), (std::string(kAllPictures) + ";*.pcx").c_str(), FALSE);
  RenderAll(w);
  std::map<std::string, const CImageEntry*> byName;
  for (int i = 0; i < w.m_images.GetCount(); ++i) {
    const CImageEntry* e = w.m_images.GetAt(i);
    // Ready means that the worker is done with the entry, not that it succeeded. The broken files
    // reach this state too, and m_bFailed tells them apart.
    EXPECT_EQ(e->m_nState.load(), kEntryReady) << e->m_strName;
    byName[static_cast<const char*>(e->m_strName)] = e;
  }
  for (const char* broken : {"a-broken.jpg", "m-text.png", "l-huge-wide.png"}) {
    EXPECT_TRUE(byName[broken]->m_bFailed) << broken;
    EXPECT_EQ(byName[broken]->m_pThumb, nullptr) << broken;
  }
  for (const char* good : {"b-quad.bmp", "c-quad.jpg", "d-quad.png", "e-trans.gif", "f-quad.tif", "g-quad.ico",
                           "h-quad.pcx", "k-alpha.png"}) {
    const CImageEntry* e = byName[good];
    ASSERT_NE(e->m_pThumb, nullptr) << good;
    EXPECT_FALSE(e->m_bFailed);
    // The first pair of sizes is the file's own and the second is the thumbnail's. They agree here
    // because 23 x 17 fits the square and is not scaled.
    EXPECT_EQ(e->m_nWidth, 23) << good;
    EXPECT_EQ(e->m_nHeight, 17) << good;
    EXPECT_EQ(e->m_nPicWidth, 23) << good;
    EXPECT_EQ(e->m_nPicHeight, 17) << good;
    // The red quarter at the top left (the black pixel is its corner).
    const RGBQUAD c = e->m_pThumb->GetPixelColor(5, 4, false);
    // The limits are loose because JPEG does not keep colours exactly.
    EXPECT_GT(c.rgbRed, 200) << good;
    EXPECT_LT(c.rgbGreen, 60) << good;
  }
  for (const char* metafile : {"i-drawing.wmf", "j-drawing.emf"}) {
    const CImageEntry* e = byName[metafile];
    ASSERT_NE(e->m_pThumb, nullptr) << metafile;
    EXPECT_GT(e->m_nWidth, 0);
  }
  // The photograph: decoded at an eighth, its own size kept for the tip.
  const CImageEntry* photo = byName["n-photo.jpg"];
  ASSERT_NE(photo->m_pThumb, nullptr);
  // An eighth of the photograph is 500 x 375, which is then reduced to 110 x 82. The entry must
  // still report the size in the file, not that of the reduced decode.
  EXPECT_EQ(photo->m_nWidth, 4000);
  EXPECT_EQ(photo->m_nHeight, 3000);
  EXPECT_EQ(photo->m_nPicWidth, 110);
  EXPECT_EQ(photo->m_nPicHeight, 82);
  EXPECT_EQ(photo->m_pThumb->GetWidth(), 110u);
  EXPECT_EQ(photo->m_pThumb->GetHeight(), 82u);
  // The two colours meet near row 41, so rows 5 and 76 are well clear of the blend that scaling
  // leaves there.
  const RGBQUAD top = photo->m_pThumb->GetPixelColor(50, 5, false), bottom = photo->m_pThumb->GetPixelColor(50, 76, false);
  EXPECT_GT(top.rgbRed, 150);
  EXPECT_GT(bottom.rgbBlue, 150);
  // Transparency: the GIF's blue quarter lets the background through; the
  // alpha picture is flattened on white.
  const CImageEntry* gif = byName["e-trans.gif"];
  ASSERT_TRUE(gif->m_pThumb->AlphaIsValid());
  EXPECT_EQ(gif->m_pThumb->AlphaGet(3, 13), 0);
  EXPECT_EQ(gif->m_pThumb->AlphaGet(15, 3), 255);
  EXPECT_FALSE(byName["k-alpha.png"]->m_pThumb->AlphaIsValid());
  // The special entry: white and square.
  const CImageEntry* special = byName["[No Background]"];
  ASSERT_NE(special->m_pThumb, nullptr);
  EXPECT_EQ(special->m_nPicWidth, 110);
  const RGBQUAD white = special->m_pThumb->GetPixelColor(60, 60, false);
  // Three channels of 255 make 765, so only pure white passes.
  EXPECT_EQ(white.rgbRed + white.rgbGreen + white.rgbBlue, 765);
}

TEST_F(GalleryFolder, RendersOnlyTheShownRangeAndTheNextTwo) {
  CGalleryWorkers w;
  Search(w, m_dir.Str(), kAllPictures, FALSE);
  // Of the 14 entries, 2 to 4 are asked for and 5 and 6 are made ahead. Entries 0, 1 and 7 to 13
  // must stay untouched.
  w.SetShownRange(2, 4);
  w.StartThumbnails();
  ASSERT_TRUE(WaitIdle(w));
  for (int i = 0; i < w.m_images.GetCount(); ++i)
    EXPECT_EQ(w.m_images.GetAt(i)->m_nState.load() == kEntryReady, i >= 2 && i <= 6) << i;
}

TEST(GalleryThumbnails, AFifoOrAFolderUnderAPictureNameIsMarkedAndNeverBlocks) {
  TempFolder dir;
  const fs::path fifo = dir.Path() / "pipe.png";
  // Opening a FIFO for reading normally waits until someone opens it for writing, and here nobody
  // does. A plain open in RenderEntry would hang the test.
  ASSERT_EQ(std::system(("mkfifo '" + fifo.string() + "'").c_str()), 0);
  fs::create_directory(dir.Path() / "folder.jpg");
  // The file missing.gif is never created, which adds the case of a picture that is gone by the
  // time it is rendered.
  for (const fs::path& p : {fifo, dir.Path() / "folder.jpg", dir.Path() / "missing.gif"}) {
    CImageEntry entry;
    entry.m_strName = p.filename().string().c_str();
    entry.m_strPath = p.string().c_str();
    CGalleryWorkers::RenderEntry(entry);  // returns: nothing waits for a writer
    EXPECT_EQ(entry.m_nState.load(), kEntryReady) << p;
    EXPECT_TRUE(entry.m_bFailed) << p;
    EXPECT_EQ(entry.m_pThumb, nullptr) << p;
  }
}

TEST(GalleryDeepTree, WalksEveryLevelOnceAndNotThroughLinks) {
  TempFolder dir;
  fs::path p = dir.Path();
  for (int level = 0; level < 40; ++level) {
    p /= "level" + std::to_string(level);
    fs::create_directory(p);
    // Levels 9, 19, 29 and 39 get a picture, so a walk that ends early shows by the names it
    // lacks.
    if (level % 10 == 9) fs::copy_file(ImageFixture("quad.png"), p / ("pic" + std::to_string(level) + ".png"));
  }
  // A loop back to the top, a link to a picture and a dangling link.
  fs::create_directory_symlink(dir.Path(), p / "loop");
  // Following this link would list the four pictures a second time, and following the loop would
  // lead back to the top again and again.
  fs::create_directory_symlink(dir.Path() / "level0", dir.Path() / "again");
  fs::create_symlink("/nonexistent/picture.png", dir.Path() / "dangling.png");
  CGalleryWorkers w;
  Search(w, dir.Str(), kAllPictures, TRUE);
  // The dangling link matches *.png by name and still must not be listed.
  const std::vector<std::string> expected = {"pic9.png", "pic19.png", "pic29.png", "pic39.png", "[No Background]"};
  EXPECT_EQ(Names(w.m_images), expected);
  // Without subfolders only the top folder counts.
  Search(w, dir.Str(), kAllPictures, FALSE);
  // The same object is searched again: the new search has to replace the old table, not add to it.
  EXPECT_EQ(Names(w.m_images), std::vector<std::string>{"[No Background]"});
}

namespace {

// A tree of many small pictures: hard links of one file.
void MakeManyPictures(const fs::path& root, int folders, int perFolder) {
  // The source lies in the root under a name that *.png does not match, so the count is exactly
  // folders * perFolder. Links keep a tree of thousands of pictures quick to make and small on
  // disk.
  fs::copy_file(ImageFixture("quad.png"), root / "source.bin");
  for (int f = 0; f < folders; ++f) {
    char name[32];
    // Numbers from 1000 on all have four digits, so the order by name is the order by number.
    std::snprintf(name, sizeof name, "f%d", 1000 + f);
    const fs::path sub = root / name;
    fs::create_directory(sub);
    for (int i = 0; i < perFolder; ++i) {
      std::snprintf(name, sizeof name, "p%d.png", 1000 + i);
      fs::create_hard_link(root / "source.bin", sub / name);
    }
  }
}

}  // namespace

TEST(GalleryStop, AStopEndsTheSearchAndTheSpecialEntryStillCloses) {
  TempFolder dir;
  MakeManyPictures(dir.Path(), 100, 100);
  CGalleryWorkers w;
  ASSERT_TRUE(w.BeginSearch(dir.Str().c_str(), "*.png", TRUE));
  EXPECT_FALSE(w.BeginSearch(dir.Str().c_str(), "*.png", TRUE));  // busy
  while (w.m_images.GetCount() == 0 && w.IsBusy()) std::this_thread::yield();
  // The wait above ends with the first entry, so the stop reaches a search that has really begun.
  w.RequestStop();
  ASSERT_TRUE(WaitIdle(w));
  const int count = w.m_images.GetCount();
  // A full run would give 100 * 100 pictures and the special entry, 10001 in all.
  EXPECT_LT(count, 10001);
  EXPECT_EQ(w.m_images.GetAt(count - 1)->m_strPath, "-2");
}

TEST(GalleryStop, TheThumbnailWorkerStopsAfterThePictureInHand) {
  TempFolder dir;
  ASSERT_TRUE(SaveHalves(dir.Path() / "big.jpg", 3000, 2000, RGB(10, 200, 10), RGB(10, 10, 200), CXIMAGE_FORMAT_JPG));
  // The pattern p*.jpg leaves out big.jpg itself, so there are 60 pictures and the special entry.
  // Each is a large JPEG, which gives the stop time to arrive while most are still to be made.
  for (int i = 0; i < 60; ++i) fs::create_hard_link(dir.Path() / "big.jpg", dir.Path() / (std::string("p") + std::to_string(100 + i) + ".jpg"));
  CGalleryWorkers w;
  Search(w, dir.Str(), "p*.jpg", FALSE);
  ASSERT_EQ(w.m_images.GetCount(), 61);
  w.SetShownRange(0, 60);
  w.StartThumbnails();
  EXPECT_FALSE(w.StartThumbnails());  // already running
  auto ready = [&] {
    int n = 0;
    // Counts the ready state and those above it; each comparison adds 0 or 1.
    for (int i = 0; i < w.m_images.GetCount(); ++i) n += w.m_images.GetAt(i)->m_nState.load() >= kEntryReady;
    return n;
  };
  while (ready() == 0 && w.IsBusy()) std::this_thread::yield();
  // Sets only the thumbnail worker's flag, since the search is already over.
  w.m_bStopThumbs.store(true);
  ASSERT_TRUE(WaitIdle(w));
  EXPECT_LT(ready(), 30);
  // The next start goes on where it stopped.
  w.m_bStopThumbs.store(false);
  // The flag is cleared before this call, as the worker would otherwise be told to stop again.
  // Entries still new are picked up, the special entry included, which makes 61.
  w.StartThumbnails();
  ASSERT_TRUE(WaitIdle(w));
  EXPECT_EQ(ready(), 61);
}

TEST(GalleryStop, AFolderChangeStopsTheOldSearchAndShowsOnlyTheNewFolder) {
  TempFolder big, small;
  MakeManyPictures(big.Path(), 50, 100);
  fs::copy_file(ImageFixture("quad.gif"), small.Path() / "only.gif");
  CGalleryWorkers w;
  ASSERT_TRUE(w.BeginSearch(big.Str().c_str(), "*.png", TRUE));
  w.SetShownRange(0, 20);
  w.StartThumbnails();
  // One request has to end both the search and the thumbnail worker. The test does not clear the
  // stop itself, so the next BeginSearch has to start afresh.
  w.RequestStop();
  ASSERT_TRUE(WaitIdle(w));
  Search(w, small.Str(), kAllPictures, TRUE);
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(Names(w.m_images), (std::vector<std::string>{"only.gif", "[No Background]"}));
}

TEST(GalleryStop, QuittingWhileBothWorkersRunEndsThem) {
  TempFolder dir;
  MakeManyPictures(dir.Path(), 40, 100);
  // Repeated because each round catches the two threads at a different point of their work.
  for (int round = 0; round < 5; ++round) {
    auto w = std::make_unique<CGalleryWorkers>();
    ASSERT_TRUE(w->BeginSearch(dir.Str().c_str(), "*.png", TRUE));
    while (w->m_images.GetCount() < 5 && w->IsBusy()) std::this_thread::yield();
    // The range may reach past the entries listed so far, since the table is still growing towards
    // 4001.
    w->SetShownRange(0, 1000);
    w->StartThumbnails();
    // The folder outlives the workers, so no thread is still reading it when it is removed.
    w.reset();  // stops and waits for both
  }
}
