// The Images panel in the main frame and the image search dialog, on the
// offscreen platform: the panel's layout and caption, the search requests,
// the dialog's searches, titles, options and settings. With
// VINACLE_SHOT_DIR set the panel and the dialog are saved as PNG files
// there for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QWidget>
#include <cstdlib>

#include "../design/RenderTestSupport.h"
#include "GalleryTestSupport.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/GalleryIds.h"
#include "shell/ImageBar.h"
#include "shell/ImageSearchDlg.h"
#include "shell/Settings.h"

using namespace gallerytest;

namespace {

class ImageBarTest : public ProgramFrame {
 protected:
  void SetUp() override {
    ProgramFrame::SetUp();
    Bar().SetSettings(&m_settings);
    // Every picture format of the kit, copied.
    for (const char* name : {"quad24.bmp", "quad.jpg", "quad.png", "quad-trans-interlaced.gif", "quad.tif",
                             "quad.ico", "drawing.wmf", "drawing.emf", "quad-alpha.png", "gradient8.bmp",
                             "progressive.jpg", "gray.png"})
      fs::copy_file(ImageFixture(name), m_pictures.Path() / name);
    fs::create_directory(m_pictures.Path() / "more");
    fs::copy_file(ImageFixture("quad.gif"), m_pictures.Path() / "more" / "below.gif");
  }
  bool Settle() { return gallerytest::Settle(Bar().m_gallery); }
  // Under a display server, VINACLE_SHOWCASE_MS keeps the windows up for
  // a person (or a screenshot) that long.
  void Showcase() {
    if (const char* ms = std::getenv("VINACLE_SHOWCASE_MS")) Pump(std::atoi(ms) / 5);
  }
  static void Shot(CWnd* wnd, const char* name) {
    const char* dir = std::getenv("VINACLE_SHOT_DIR");
    if (!dir) return;
    QWidget* w = WidgetOf(wnd);
    ASSERT_NE(w, nullptr);
    w->grab().toImage().save(QString(dir) + "/" + name);
  }

  CSettings m_settings;
  TempFolder m_pictures;
  std::string m_strStart;
};

}  // namespace

TEST_F(ImageBarTest, APostedRequestFillsThePanelWithThumbnails) {
  auto request = std::make_unique<CSearchRequest>();
  request->m_strFolder = m_pictures.Str().c_str();
  request->m_strFilter = CImageSearchDlg::kAllPictures;
  request->m_bSubfolders = 1;
  ASSERT_TRUE(Bar().PostMessage(WM_IMAGE_SEARCH_REQUEST, 0, std::move(request)));
  ASSERT_TRUE(Settle());
  Pump(20);
  EXPECT_EQ(Bar().GetWindowText(), "Images (13)");
  CImageGallery& g = Bar().m_gallery;
  EXPECT_EQ(g.Images().GetCount(), 14);
  // The gallery below the separator, one column wide in a 152-pixel panel.
  CRect r;
  g.GetWindowRect(&r);
  Bar().ScreenToClient(&r);
  EXPECT_EQ(r.top, CImageBar::kCaptionHeight + 43);
  EXPECT_EQ(r.left, CImageBar::kSizingEdge + 1);
  EXPECT_EQ(r.Width(), 110);
  // Fourteen rows do not fit: the scroll bar shows beside the gallery.
  EXPECT_TRUE(Bar().m_scrollBar.IsWindowVisible());
  Bar().m_btnSearch.GetWindowRect(&r);
  Bar().ScreenToClient(&r);
  EXPECT_EQ(r, CRect(CImageBar::kSizingEdge + 1, CImageBar::kCaptionHeight + 6, CImageBar::kSizingEdge + 111,
                     CImageBar::kCaptionHeight + 30));
  EXPECT_TRUE(m_session.messages.empty());
  Shot(&Bar(), "images-panel.png");
  Showcase();
  // Scrolling by the wheel moves the gallery by 55 pixels.
  Bar().OnMouseWheel(0, -120, CPoint(0, 0));
  EXPECT_EQ(g.m_nScrollPos, 55);
}

TEST_F(ImageBarTest, HidingThePanelUnchecksItsMenuItem) {
  auto state = [&] { return m_frame.GetMenu()->GetSubMenu(2)->GetMenuState(ID_TOOLBARS_IMAGES, MF_BYCOMMAND); };
  m_frame.ShowControlBar(&Bar(), FALSE, FALSE);
  Pump(2);
  EXPECT_EQ(state() & MF_CHECKED, 0u);
  m_frame.ShowControlBar(&Bar(), TRUE, FALSE);
  Pump(2);
  EXPECT_EQ(state() & MF_CHECKED, MF_CHECKED);
}

TEST_F(ImageBarTest, TheSearchDialogSearchesEachClickedFolderWithItsOptions) {
  m_strStart = m_pictures.Str();
  Bar().m_strBrowseFolder = m_strStart.c_str();
  m_settings.m_strBrowseDefaultPath = (m_pictures.Path() / "more").string().c_str();
  Bar().OnImageSearch();
  ASSERT_TRUE(Bar().IsSearchDialogOpen());
  CImageSearchDlg* dlg = Bar().SearchDialog();
  Bar().OnImageSearch();  // a second click does nothing
  EXPECT_EQ(Bar().SearchDialog(), dlg);
  // Opening selects the last folder without a search.
  Pump(5);
  EXPECT_EQ(dlg->m_tree.GetSelectedPath(), m_strStart.c_str());
  EXPECT_EQ(Bar().m_gallery.Images().GetCount(), 0);
  EXPECT_EQ(dlg->GetWindowText(), " Click on a folder to start your search.");
  CRect r;
  dlg->GetClientRect(&r);
  EXPECT_EQ(r.Width(), 335);
  EXPECT_EQ(r.Height(), 400);
  EXPECT_TRUE(dlg->m_chkDefault.IsWindowEnabled());
  // GIF files only, with the subfolders: the file type change searches again.
  dlg->m_chkSubfolders.SetCheck(1);
  dlg->m_cbFilter.SetCurSel(3);
  dlg->OnFilterChange();
  EXPECT_EQ(m_settings.m_nBrowseFilter, 3);
  EXPECT_EQ(dlg->m_btnClose.GetWindowText(), "Stop Search");
  ASSERT_TRUE(Settle());
  for (int i = 0; i < 8; ++i) dlg->OnTimer(IDT_SEARCH_PROGRESS);
  EXPECT_EQ(dlg->GetWindowText(), " 2 Images Found");
  EXPECT_EQ(dlg->m_btnClose.GetWindowText(), "Close");
  EXPECT_EQ(Bar().m_gallery.Images().GetCount(), 3);
  // A click on the default folder: the box is ticked and disabled.
  dlg->m_tree.SelectPath((m_pictures.Path() / "more").string().c_str(), TRUE);
  ASSERT_TRUE(Settle());
  for (int i = 0; i < 8; ++i) dlg->OnTimer(IDT_SEARCH_PROGRESS);
  EXPECT_EQ(dlg->GetWindowText(), " 1 Image Found");
  EXPECT_FALSE(dlg->m_chkDefault.IsWindowEnabled());
  EXPECT_EQ(dlg->m_chkDefault.GetCheck(), 1);
  EXPECT_EQ(Bar().m_strBrowseFolder, (m_pictures.Path() / "more").string().c_str());
  Shot(dlg, "image-search.png");
  Showcase();
  // Close stores the place.
  m_settings.m_ptImageSearchDlg = POINT{-1, -1};
  dlg->OnClose();
  EXPECT_FALSE(Bar().IsSearchDialogOpen());
  EXPECT_GE(m_settings.m_ptImageSearchDlg.x, 0);
  EXPECT_TRUE(m_session.messages.empty());
}

TEST_F(ImageBarTest, StopSearchEndsTheRunningSearchAndKeepsTheDialog) {
  for (int f = 0; f < 30; ++f) {
    const fs::path sub = m_pictures.Path() / ("deep" + std::to_string(f));
    fs::create_directory(sub);
    for (int i = 0; i < 60; ++i) fs::create_hard_link(m_pictures.Path() / "quad.png", sub / (std::string("p") + std::to_string(i) + ".png"));
  }
  Bar().OnImageSearch();
  CImageSearchDlg* dlg = Bar().SearchDialog();
  ASSERT_NE(dlg, nullptr);
  dlg->m_chkSubfolders.SetCheck(1);
  dlg->m_tree.SelectPath(m_pictures.Str().c_str(), TRUE);
  Pump(1);
  dlg->OnClose();  // "Stop Search"
  EXPECT_EQ(dlg->m_btnClose.GetWindowText(), "Close");
  EXPECT_TRUE(Bar().IsSearchDialogOpen());
  ASSERT_TRUE(Settle());
  Pump(30);
  EXPECT_FALSE(Bar().m_gallery.Workers().m_bStopSearch.load());
  const int n = Bar().m_gallery.Images().GetCount();
  EXPECT_GE(n, 1);
  EXPECT_EQ(Bar().m_gallery.Images().GetAt(n - 1)->m_strPath, "-2");
}

TEST(ImageSearchTexts, TitlesAndPatterns) {
  EXPECT_EQ(CImageSearchDlg::FoundTitle(2), " 1 Image Found");
  EXPECT_EQ(CImageSearchDlg::FoundTitle(1), " 0 Images Found");
  EXPECT_EQ(CImageSearchDlg::FoundTitle(0), " 0 Images Found");  // a search that failed early
  EXPECT_EQ(CImageSearchDlg::FoundTitle(26), " 25 Images Found");
  EXPECT_EQ(CImageSearchDlg::SearchingTitle(0), " Searching Images (0)");
  EXPECT_EQ(CImageSearchDlg::PatternsOf("GIF Files (*.gif)"), "*.gif");
  EXPECT_EQ(CImageSearchDlg::PatternsOf("MetaFiles (*.wmf;*.emf)"), "*.wmf;*.emf");
  EXPECT_EQ(CImageSearchDlg::PatternsOf("All Image Files"), CImageSearchDlg::kAllPictures);
}

TEST_F(ImageBarTest, AnAttachedViewTakesDropsOnItsWindowAndLetsGo) {
  rendertest::RenderFixture f;
  CWnd canvas;
  canvas.CreateEx(0, nullptr, "canvas", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
  Bar().AttachView(&f.view, &canvas);
  ASSERT_NE(Bar().ViewLabel(), nullptr);
  EXPECT_EQ(WidgetOf(&canvas)->acceptDrops(), true);
  Bar().AttachView(nullptr, nullptr);
  EXPECT_EQ(Bar().ViewLabel(), nullptr);
  EXPECT_EQ(WidgetOf(&canvas)->acceptDrops(), false);
  canvas.DestroyWindow();
}

TEST_F(ImageBarTest, TheViewsStartUpJoinsItAndSearchesTheSettingsFolderWithItsFilter) {
  rendertest::RenderFixture f;
  CWnd canvas;
  canvas.CreateEx(0, nullptr, "canvas", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
  m_settings.m_strBrowseDefaultPath = m_pictures.Str().c_str();
  m_settings.m_nBrowseFilter = 5;  // "*.png"
  m_settings.m_bBrowseSubfolder = 0;
  Bar().StartWithView(&f.view, &canvas);
  ASSERT_NE(Bar().ViewLabel(), nullptr);
  EXPECT_EQ(WidgetOf(&canvas)->acceptDrops(), true);
  ASSERT_TRUE(Settle());
  Pump(20);
  // quad.png, quad-alpha.png and gray.png, and the "[No Background]" entry.
  EXPECT_EQ(Bar().GetWindowText(), "Images (3)");
  EXPECT_EQ(Bar().m_gallery.Images().GetCount(), 4);
  EXPECT_EQ(Bar().m_strBrowseFolder, m_settings.m_strBrowseDefaultPath);
  Bar().AttachView(nullptr, nullptr);
  canvas.DestroyWindow();
}

TEST_F(ImageBarTest, ADoubleClickOnTheCaptionSetsTheDockedWidth) {
  Bar().OnLButtonDblClk(0, CPoint(60, 10));
  EXPECT_EQ(Bar().m_szVert.cx, 153);
}

namespace {

// The view's window side asking the Images panel, as the canvas's does.
class PanelAskingShell : public CNoViewShell {
 public:
  explicit PanelAskingShell(CImageBar& bar) : m_bar(bar) {}
  PanelResize GetPanelResize() override { return m_bar.PanelResize(); }
  CImageBar& m_bar;
};

}  // namespace

TEST_F(ImageBarTest, APressOnTheEdgeKeepsTheCanvasWhereItIsWhileThePanelIsResized) {
  rendertest::RenderFixture f;
  PanelAskingShell shell(Bar());
  f.view.SetViewShell(&shell);
  shell.SetScrollSizes(CSize(1500, 900));
  shell.ScrollToPosition(CPoint(40, 25));
  Bar().SaveViewState(&f.view);
  EXPECT_EQ(Bar().m_ptSavedScroll, CPoint(40, 25));
  EXPECT_EQ(Bar().m_sizeSavedTotal, CSize(1500, 900));
  EXPECT_EQ(Bar().m_rcSavedView, f.view.GetViewScreenRect());
  EXPECT_EQ(Bar().PanelResize().kind, 0);
  // The frame prepares the panel 60 pixels wider: the view loses them on
  // its right, its total shrinks by as much and its scroll stays.
  shell.m_rcClient.right -= 60;
  shell.ScrollToPosition(CPoint(0, 0));
  Bar().m_bLayoutChildren = 0;
  const CViewShell::PanelResize asked = Bar().PanelResize();
  EXPECT_EQ(asked.kind, 2);
  EXPECT_EQ(asked.sizeSavedTotal, CSize(1500, 900));
  const CPoint offset = f.view.m_ptPageOffset;
  f.view.PlacePage();
  EXPECT_EQ(shell.GetTotalSize(), CSize(1440, 900));
  EXPECT_EQ(shell.GetScrollPosition(), CPoint(40, 25));
  EXPECT_EQ(f.view.m_ptPageOffset, offset);
  Bar().m_bLayoutChildren = 1;
  // A hidden panel is never the one being resized.
  m_frame.ShowControlBar(&Bar(), FALSE, FALSE);
  Pump(2);
  Bar().m_bLayoutChildren = 0;
  EXPECT_EQ(Bar().PanelResize().kind, 0);
  Bar().m_bLayoutChildren = 1;
  f.view.SetViewShell(nullptr);
}

namespace {
std::vector<std::string>* g_qtWarnings = nullptr;
void RecordQtWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (g_qtWarnings && type != QtDebugMsg && type != QtInfoMsg) g_qtWarnings->push_back(text.toStdString());
}
}  // namespace

TEST_F(ImageBarTest, APanelWidenedByItsEdgeLaysTheGalleryOutAfterItsPainting) {
  auto request = std::make_unique<CSearchRequest>();
  request->m_strFolder = m_pictures.Str().c_str();
  request->m_strFilter = CImageSearchDlg::kAllPictures;
  ASSERT_TRUE(Bar().PostMessage(WM_IMAGE_SEARCH_REQUEST, 0, std::move(request)));
  ASSERT_TRUE(Settle());
  Pump(20);
  CImageGallery& g = Bar().m_gallery;
  CRect r;
  g.GetWindowRect(&r);
  ASSERT_EQ(r.Width(), 110);
  // The toolkit widens the dock as the separator's drag does: only the
  // panel's resize and painting follow, no layout of the frame's own.
  std::vector<std::string> warnings;
  g_qtWarnings = &warnings;
  const QtMessageHandler old = qInstallMessageHandler(RecordQtWarning);
  auto* main = qobject_cast<QMainWindow*>(WidgetOf(&m_frame));
  auto* dock = qobject_cast<QDockWidget*>(static_cast<QObject*>(Bar().m_pHost));
  ASSERT_NE(main, nullptr);
  ASSERT_NE(dock, nullptr);
  main->resizeDocks({dock}, {300}, Qt::Horizontal);
  for (int i = 0; i < 40; ++i) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Bar().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump(10);
  qInstallMessageHandler(old);
  g_qtWarnings = nullptr;
  for (const std::string& w : warnings) EXPECT_EQ(w.find("ecursive repaint"), std::string::npos) << w;
  // Two columns now, the gallery as wide as they are, the caption band
  // and the image as wide as the panel.
  g.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 2 * 110 + 7);
  CRect panel;
  Bar().GetWindowRect(&panel);
  EXPECT_EQ(Bar().m_rcLast.Width(), panel.Width());
  // A press just left of the panel begins its edge drag; the panel keeps
  // painting at every width the drag gives it, and is laid out at the end.
  CPoint press(panel.left - 3, panel.top + 100);
  m_frame.ScreenToClient(&press);
  m_frame.OnLButtonDown(MK_LBUTTON, press);
  ASSERT_TRUE(Bar().IsTracking());
  main->resizeDocks({dock}, {420}, Qt::Horizontal);
  for (int i = 0; i < 40; ++i) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Bar().GetWindowRect(&panel);
  EXPECT_EQ(Bar().m_rcLast.Width(), panel.Width());
  m_frame.OnLButtonUp(0, CPoint(press.x - 120, press.y));
  EXPECT_FALSE(Bar().IsTracking());
  Pump(10);
  g.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 3 * 110 + 2 * 7);
}
