// The gallery window and its tiles on the offscreen platform: layout,
// caption, scrolling, restarts and the tiles' drawing states.
#include <gtest/gtest.h>

#include "GalleryTestSupport.h"
#include "platform/gdi/QtBridge.h"

using namespace gallerytest;

namespace {

// Runs a CImageGallery inside a plain parent window and checks what it lays out, draws and
// reports. The fixture gives the gallery two recorders: this stub takes the caption, the redraw
// requests and the scroll bar, and RecordingLabel takes what the tiles ask for. A search test
// fills a temporary folder, calls StartSearch and then Settle, which has to come before the checks
// because the workers need time and the event loop has to run for the window to take over their
// results. Mouse, timer and scroll handlers are called directly, so no test depends on real input
// events.
class PanelStub : public CImageGalleryHost {
 public:
  CScrollBar* GalleryScrollBar() override { return &m_bar; }
  void SetGalleryCaption(const CString& caption) override { m_strCaption = caption; }
  void RedrawGalleryPanel() override { ++m_nRedraws; }
  CScrollBar m_bar;
  CString m_strCaption;
  int m_nRedraws = 0;
};

// The gallery is declared after the parent, the panel and the label, so it is destroyed before
// them and the pointers given to CreateGallery stay good for its whole life.
class GalleryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget, so this comes ahead of every
    // window.
    gdi::EnsureGuiApplication();
    m_parent.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0);
    // Created without WS_VISIBLE: a test that finds the bar visible knows that the gallery showed
    // it.
    m_panel.m_bar.Create(WS_CHILD | SBS_VERT, CRect(380, 0, 397, 500), &m_parent, 0);
    ASSERT_TRUE(m_gallery.CreateGallery(&m_parent, &m_panel, &m_label));
    m_gallery.MoveWindow(0, 0, 360, 500);
  }
  // Child before parent. DestroyWindow can meet a gallery that a test has already destroyed, so a
  // second call has to do no harm.
  void TearDown() override {
    m_gallery.DestroyWindow();
    m_parent.DestroyWindow();
  }
  // The qualified name is needed because this member hides the free function of the same name.
  bool Settle() { return gallerytest::Settle(m_gallery); }
  // Picks the visible cells in the order of m_cells. The position in the result is the entry's
  // index only while the view is at the top; after scrolling, use the cell's m_nIndex.
  std::vector<CImageThumb*> Shown() {
    std::vector<CImageThumb*> shown;
    for (CImageThumb* c : m_gallery.m_cells)
      if (c->IsWindowVisible()) shown.push_back(c);
    return shown;
  }
  CWnd m_parent;
  PanelStub m_panel;
  RecordingLabel m_label;
  CImageGallery m_gallery;
  TempFolder m_dir;
};

// Copies one fixture under numbered names of two digits, so that sorting by name keeps the numbers
// in order. copy_file throws when the target exists, so the folder must not hold these names yet.
void MakePictures(const fs::path& dir, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "pic%02d.png", i);
    fs::copy_file(ImageFixture("quad.png"), dir / name);
  }
}

}  // namespace

// A column is 110 pixels wide with 7 between columns, and a row is 132 high. Three columns need 3
// * 110 + 2 * 7 = 344, so 343 gives two columns and a content width of 227. The 25 pictures and
// the special entry make 26 entries: 9 rows of three or 13 of two. A width of 50 still gives one
// column of 110.
TEST_F(GalleryWindow, LayoutCountsColumnsAndRows) {
  struct Case {
    int pictures, width, columns, rows, contentWidth;
  } cases[] = {{25, 300, 2, 13, 227}, {25, 344, 3, 9, 344}, {25, 343, 2, 13, 227},
               {25, 110, 1, 26, 110}, {25, 50, 1, 26, 110},  {0, 300, 1, 0, 0}};
  for (const Case& c : cases) {
    TempFolder dir;
    MakePictures(dir.Path(), c.pictures);
    m_gallery.StartSearch(dir.Str().c_str(), "*.png", FALSE);
    ASSERT_TRUE(Settle());
    int columns = 0, rows = 0, w = 0, h = 0;
    m_gallery.CalcLayout(0, c.width, columns, rows, w, h);
    if (c.pictures == 0) {
      // Only "[No Background]": one cell.
      EXPECT_EQ(rows, 1);
      EXPECT_EQ(h, 132);
      continue;
    }
    EXPECT_EQ(columns, c.columns) << c.width;
    EXPECT_EQ(rows, c.rows) << c.width;
    EXPECT_EQ(w, c.contentWidth) << c.width;
    EXPECT_EQ(h, c.rows * 132) << c.width;
  }
}

TEST_F(GalleryWindow, ASearchShowsItsPicturesWithTheSpecialEntrySpanningTheRow) {
  MakePictures(m_dir.Path(), 25);
  m_gallery.MoveWindow(0, 0, 344, 500);
  m_gallery.StartSearch(m_dir.Str().c_str(), "*.png", FALSE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(m_panel.m_strCaption, "Images (25)");
  EXPECT_GE(m_panel.m_nRedraws, 1);
  EXPECT_EQ(m_gallery.Images().GetCount(), 26);
  // 500 pixels show 3 rows and a part; the cells cover rows 0 to 4 (and 6 more).
  const std::vector<CImageThumb*> shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(m_gallery.m_nFirstShown, 0);
  // With 500 pixels and three columns this is (3 + 1) * 3 + 6 = 18, so cells a little below the
  // visible part are prepared too.
  EXPECT_EQ(m_gallery.m_nLastShown, (500 / 132 + 1) * 3 + 6);
  CRect r;
  shown[4]->GetWindowRect(&r);
  m_gallery.ScreenToClient(&r);
  // Entry 4 is in row 1, column 1. Its cell starts at 110 + 7 = 117 and takes in the gap on its
  // right, hence 117 pixels of width and not 110.
  EXPECT_EQ(r, CRect(117, 132, 234, 264));
  // The scroll bar shows, since nine rows do not fit.
  EXPECT_TRUE(m_panel.m_bar.IsWindowVisible());
  // The thumbnails of the cells in sight were drawn into their cells.
  for (CImageThumb* cell : shown) {
    cell->GetWindowRect(&r);
    m_gallery.ScreenToClient(&r);
    // Cells wholly below the view need not be drawn yet: row 3 starts at 396 and is checked, row 4
    // starts at 528 and is passed over.
    if (r.top >= 500) continue;
    const CImageEntry* e = m_gallery.Images().GetAt(cell->m_nIndex);
    EXPECT_EQ(e->m_nState.load(), kEntryDrawn) << cell->m_nIndex;
    EXPECT_EQ(e->m_pThumb, nullptr);  // freed once drawn
    EXPECT_NE(e->m_pTile, nullptr);
    EXPECT_FALSE(cell->m_bWaiting);
  }
  // Scrolling to the end shows the special entry spanning two cells.
  m_gallery.OnVScroll(SB_THUMBTRACK, 100000, nullptr);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(m_gallery.m_nLastShown, 25);
  for (CImageThumb* cell : Shown())
    if (cell->m_nIndex == 25) {
      cell->GetWindowRect(&r);
      // Entry 25 is in row 8, column 1, and takes the rest of the row: 344 - 117 = 227, two
      // columns and the gap between them.
      EXPECT_EQ(r.Width(), 344 - 117);
    }
}

TEST_F(GalleryWindow, ScrollingThroughALargeFolderKeepsOnlyTheTilesNearTheView) {
  // Links to one picture: 600 entries, 200 rows of three.
  fs::copy_file(ImageFixture("quad.png"), m_dir.Path() / "source.bin");
  for (int i = 0; i < 600; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.png", i);
    fs::create_hard_link(m_dir.Path() / "source.bin", m_dir.Path() / name);
  }
  m_gallery.MoveWindow(0, 0, 344, 500);
  m_gallery.StartSearch(m_dir.Str().c_str(), "*.png", FALSE);
  ASSERT_TRUE(Settle());
  const int n = m_gallery.Images().GetCount();
  ASSERT_EQ(n, 601);
  // Counts the entries that hold picture memory, either as a drawn tile or as a finished thumbnail
  // still waiting to be drawn.
  auto holding = [&] {
    int pictures = 0;
    for (int i = 0; i < n; ++i) {
      const CImageEntry* e = m_gallery.Images().GetAt(i);
      if (e->m_pTile || (e->m_nState.load() == kEntryReady && e->m_pThumb)) ++pictures;
    }
    return pictures;
  };
  // A screen shows 4 rows and a part; the cache holds the screen and about
  // a screen's worth on either side, wherever the view is.
  const int bound = (m_gallery.m_nLastShown - m_gallery.m_nFirstShown + 3) + 2 * 2 * CImageGallery::kCacheMargin;
  int most = 0;
  for (int offset = 0; offset < 200 * 132; offset += 400) {
    // The handler takes its position in scroll units, not pixels, hence the division.
    m_gallery.OnVScroll(SB_THUMBTRACK, static_cast<UINT>(offset / m_gallery.m_nScrollUnit), nullptr);
    ASSERT_TRUE(Settle());
    most = std::max(most, holding());
    EXPECT_LE(static_cast<int>(m_gallery.CachedEntries().size()), bound) << offset;
  }
  // Guards the upper bound below, which a gallery that never made a picture would also meet.
  EXPECT_GT(most, 0);
  EXPECT_LE(most, bound);
  // The first entries let go of their pictures; back at the top they are
  // made and drawn again.
  EXPECT_EQ(m_gallery.Images().GetAt(0)->m_pTile, nullptr);
  EXPECT_EQ(m_gallery.Images().GetAt(0)->m_nState.load(), kEntryNew);
  m_gallery.OnVScroll(SB_THUMBTRACK, 0, nullptr);
  ASSERT_TRUE(Settle());
  for (CImageThumb* cell : Shown()) {
    CRect r;
    cell->GetWindowRect(&r);
    m_gallery.ScreenToClient(&r);
    if (r.top >= 500) continue;
    const CImageEntry* e = m_gallery.Images().GetAt(cell->m_nIndex);
    EXPECT_EQ(e->m_nState.load(), kEntryDrawn) << cell->m_nIndex;
    EXPECT_NE(e->m_pTile, nullptr);
  }
}

TEST_F(GalleryWindow, AnEmptyFolderShowsOnlyTheSpecialEntry) {
  m_gallery.StartSearch(m_dir.Str().c_str(), "*.png", FALSE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(m_panel.m_strCaption, "Images (0)");
  const std::vector<CImageThumb*> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  CRect r;
  shown[0]->GetWindowRect(&r);
  // The only entry fills the whole width given in SetUp, not one column of 110.
  EXPECT_EQ(r.Width(), 360);
  EXPECT_FALSE(m_panel.m_bar.IsWindowVisible());
}

TEST_F(GalleryWindow, ARequestDuringASearchRunsOnlyTheLastOneAfterTheWorkersEnd) {
  TempFolder big, a, b;
  for (int f = 0; f < 40; ++f) {
    const fs::path sub = big.Path() / (std::string("f") + std::to_string(f));
    fs::create_directory(sub);
    MakePictures(sub, 50);
  }
  MakePictures(a.Path(), 2);
  fs::copy_file(ImageFixture("quad.gif"), b.Path() / "last.gif");
  // The 2000 pictures in 40 subfolders keep the first search busy. No event loop runs between the
  // three calls, so the later requests arrive before the gallery can act on a finished search.
  // Folder a would give three entries and b gives two, which tells the outcomes apart.
  m_gallery.StartSearch(big.Str().c_str(), "*.png", TRUE);
  m_gallery.StartSearch(a.Str().c_str(), "*.png", FALSE);
  m_gallery.StartSearch(b.Str().c_str(), "*.gif", FALSE);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(m_gallery.Images().GetCount(), 2);
  EXPECT_EQ(m_gallery.Images().GetAt(0)->m_strName, "last.gif");
  EXPECT_EQ(m_panel.m_strCaption, "Images (1)");
}

TEST_F(GalleryWindow, DestroyingTheGalleryWhileItSearchesEndsTheWorkers) {
  for (int f = 0; f < 20; ++f) {
    const fs::path sub = m_dir.Path() / (std::string("f") + std::to_string(f));
    fs::create_directory(sub);
    MakePictures(sub, 50);
  }
  m_gallery.StartSearch(m_dir.Str().c_str(), "*.png", TRUE);
  // A few rounds of the event loop let the search get under way without waiting for its end.
  for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
  m_gallery.DestroyWindow();
  // Checked without any wait: DestroyWindow itself has to return only after the workers have
  // ended.
  EXPECT_FALSE(m_gallery.Workers().IsBusy());
  EXPECT_EQ(m_gallery.Images().GetCount(), 0);
}

TEST_F(GalleryWindow, TilesActOnTheLabel) {
  fs::copy_file(ImageFixture("quad.png"), m_dir.Path() / "one.png");
  m_gallery.StartSearch(m_dir.Str().c_str(), "*.png", FALSE);
  ASSERT_TRUE(Settle());
  const std::vector<CImageThumb*> shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  shown[0]->OnLButtonDblClk(0, CPoint(50, 50));
  EXPECT_EQ(m_label.m_strBackground, (m_dir.Path() / "one.png").string().c_str());
  // The special entry removes the background on the button's release and again on the double
  // click, which makes the two removals counted below.
  shown[1]->OnLButtonUp(0, CPoint(50, 50));
  shown[1]->OnLButtonDblClk(0, CPoint(50, 50));
  EXPECT_EQ(m_label.m_nRemoved, 2);
  shown[0]->OnLButtonDown(0, CPoint(50, 50));
  // Only this press selects; the double clicks and the release before it must leave the count
  // alone.
  EXPECT_EQ(m_label.m_nSelects, 1);
  EXPECT_TRUE(shown[0]->IsDraggable());
  EXPECT_FALSE(shown[1]->IsDraggable());
  shown[0]->OnLButtonUp(0, CPoint(50, 50));
  EXPECT_FALSE(shown[0]->m_bDragging);
  // The right-click frame: shown, then taken away by its timer; a context
  // menu after that leaves it away (only a frame still shown is erased).
  shown[0]->OnRButtonDown(0, CPoint(50, 50));
  EXPECT_TRUE(shown[0]->m_bFrameShown);
  // Calls the timer's handler directly, so the test does not have to wait for the timer to run
  // out.
  shown[0]->OnTimer(1058);
  EXPECT_FALSE(shown[0]->m_bFrameShown);
  // Static because the lambda captures nothing, yet has to hand the first item's identifier back
  // to the test.
  static UINT chosen = 0;
  CMenu::Chooser old = CMenu::SetChooser([](const CMenu& menu) {
    chosen = menu.GetMenuItemCount() ? menu.GetMenuItemID(0) : 0;
    return 0u;
  });
  shown[0]->OnContextMenu(nullptr, CPoint(10, 10));
  // The old chooser goes back at once, so that later menus do not end up in this test's lambda.
  CMenu::SetChooser(old);
  EXPECT_EQ(chosen, 33009u);  // "Copy Image"
  EXPECT_EQ(m_label.m_strMenuPath, (m_dir.Path() / "one.png").string().c_str());
  EXPECT_FALSE(shown[0]->m_bFrameShown);
  // With the menu over before the timer, the frame goes with the menu.
  shown[0]->OnRButtonDown(0, CPoint(50, 50));
  old = CMenu::SetChooser([](const CMenu&) { return 0u; });
  shown[0]->OnContextMenu(nullptr, CPoint(10, 10));
  CMenu::SetChooser(old);
  EXPECT_FALSE(shown[0]->m_bFrameShown);
}

TEST(GalleryTile, TipTextShowsSizeDimensionsAndFolder) {
  // Below 1000 KB the size is cut to whole kilobytes: 1023999 / 1024 = 999.99 gives 999 KB. From
  // 1000 KB on it is given in megabytes with two rounded decimals: 1024000 / 1048576 = 0.977 gives
  // 0.98 MB.
  struct Case {
    DWORD bytes;
    const char* text;
  } cases[] = {{1048576, "1.00 MB"}, {1023999, "999 KB"}, {0, "0 KB"}, {1024000, "0.98 MB"}, {1022975, "998 KB"},
               {1024 * 1024 * 5 / 2, "2.50 MB"}};
  for (const Case& c : cases) EXPECT_EQ(CImageThumb::SizeText(c.bytes), c.text) << c.bytes;
  CImageEntry e;
  e.m_strName = "beach.jpg";
  e.m_strPath = "/home/me/Pictures/beach.jpg";
  e.m_nFileSize = 2048;
  e.m_nWidth = 640;
  e.m_nHeight = 480;
  // Before the worker is done with the entry its size is not read.
  EXPECT_EQ(CImageThumb::BuildTipText(e), "beach.jpg\r\nDimensions: 0 x 0\r\nSize: 2 KB\r\nFolder: /home/me/Pictures");
  // The ready state is what lets the tip read the width and height; the file size is shown in
  // either state.
  e.m_nState.store(kEntryReady);
  EXPECT_EQ(CImageThumb::BuildTipText(e),
            "beach.jpg\r\nDimensions: 640 x 480\r\nSize: 2 KB\r\nFolder: /home/me/Pictures");
}
