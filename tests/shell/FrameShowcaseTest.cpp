// The main frame as a person sees it: menus, the three tool bars, the two
// panels round a canvas, and the splash over it. Under a display server
// (VINACLE_SHOWCASE_MS=milliseconds) it stays up that long, with the Edit
// menu open for a while; VINACLE_SHOT_DIR keeps grabs of it. Offscreen it
// checks that everything is painted where it belongs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>

#include "design/Tavrel6View.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/MainFrame.h"
#include "shell/SplashWnd.h"
#include "shell/Tavrel6App.h"

namespace {

// Stands in for the canvas: the darker pattern, a white page.
class CanvasStandIn : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 2);
    CRect page(r.CenterPoint().x - 160, r.CenterPoint().y - 140, r.CenterPoint().x + 160, r.CenterPoint().y + 140);
    dc->FillSolidRect(&page, RGB(255, 255, 255));
    return TRUE;
  }
};

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(FrameShowcase, TheMainWindowWithItsBarsPanelsAndSplashIsPainted) {
  AfxEnsureGuiApp();
  RegisterProgramResources();
  theApp.LoadImageLists();
  theApp.CreateUIFonts();
  QTemporaryDir profile;
  qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
  theApp.SetRegistryKey("VinacleShowcase");
  theApp.m_bNoSettings = 1;
  const char* env = std::getenv("VINACLE_SHOWCASE_MS");
  const int showMs = env ? std::atoi(env) : 0;
  const char* shotDir = std::getenv("VINACLE_SHOT_DIR");

  CSplashDlg splash;
  ASSERT_TRUE(splash.Create());
  splash.ShowWindow(SW_SHOW);

  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  CanvasStandIn canvas;
  ASSERT_TRUE(canvas.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
  frame.SetViewWindow(&canvas);
  CDesignHost* noHost = nullptr;
  CTavrel6View view(noHost);
  view.m_strDiscMode = "Single";
  view.m_strCaseType = "Jewel";
  frame.SetDesignView(&view);
  frame.UpdateViewToolBar();
  frame.ActivateFrame();
  WINDOWPLACEMENT wp{};
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = CRect(0, 0, 1200, 800);
  frame.ShowWithPlacement(wp);
  AfxCallWndProc(&frame, WM_IDLEUPDATECMDUI, TRUE, 0);
  splash.BringWindowToTop();
  Pump(showMs > 0 ? showMs / 2 : 100);

  auto* main = static_cast<QMainWindow*>(static_cast<QWidget*>(frame.m_hWnd));
  QImage shot = main->grab().toImage();
  if (shotDir) {
    shot.save(QString(shotDir) + "/main-frame.png");
    splash.m_hWnd->grab().toImage().save(QString(shotDir) + "/splash.png");
  }
  if (showMs > 0) {
    // A menu open for a look (VINACLE_SHOWCASE_MENU: its index, Edit by default).
    const char* which = std::getenv("VINACLE_SHOWCASE_MENU");
    const int index = which ? std::atoi(which) : 1;
    QAction* title = main->menuBar()->actions().value(index);
    if (QMenu* menu = title ? title->menu() : nullptr) {
      QTimer::singleShot(showMs / 2, menu, [menu] { menu->close(); });
      menu->popup(main->mapToGlobal(main->menuBar()->actionGeometry(title).bottomLeft()));
      if (QAction* second = menu->actions().value(1)) menu->setActiveAction(second);
      Pump(showMs / 2 + 50);
    }
  }
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(main->menuBar()->actions().size(), 5);
  // The tool bars stand at the top, the panels at the sides, the canvas in
  // between: each part of the window shows its own picture.
  CRect bar;
  frame.m_wndMainBar.GetWindowRect(&bar);
  frame.ScreenToClient(&bar);
  CRect left, right, client;
  frame.m_wndTextEditorBar.GetWindowRect(&left);
  frame.ScreenToClient(&left);
  frame.m_wndImageBar.GetWindowRect(&right);
  frame.ScreenToClient(&right);
  canvas.GetWindowRect(&client);
  frame.ScreenToClient(&client);
  EXPECT_LT(bar.bottom, client.top + 1);
  EXPECT_LE(left.right, client.left + 1);
  EXPECT_GE(right.left, client.right - 1);
  EXPECT_GT(left.Width(), 100);
  EXPECT_GT(right.Width(), 100);
  // The panels' captions run in the caption colours.
  const QColor caption = shot.pixelColor(left.left + 40, left.top + 12);
  EXPECT_GT(caption.blue(), caption.red());
  // The canvas shows its page.
  EXPECT_EQ(shot.pixelColor(client.CenterPoint().x, client.CenterPoint().y), QColor(255, 255, 255));
  splash.DestroyWindow();
  frame.SetDesignView(nullptr);
  frame.DestroyWindow();
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
