// The main frame on the offscreen platform: its bars and panels in their
// places, the arrangement kept in the profile and repaired when it does not
// fit, the Toolbars menu, the main tool bar's buttons per design, and a
// frame that cannot be built whole going away cleanly.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/Tavrel6View.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ShellOpen.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/MainFrame.h"
#include "shell/SplashWnd.h"
#include "shell/Tavrel6App.h"

namespace {

// Builds real main frames and splash windows on a temporary profile and checks them through window
// messages, menu states and stored settings. SetUp points XDG_CONFIG_HOME at the temporary
// directory before a frame is loaded, and a message box hook gathers texts in m_messages, so a
// test can also prove that nothing was said. LoadFrame reads the stored arrangement and
// DestroyWindow writes it, so the tests that need a saved one run several frames in turn. The
// program object, the menu chooser and the shell opener are global: tests that replace the last
// two put the old ones back.
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The GUI application comes first, because Qt widgets cannot be made without one.
    AfxEnsureGuiApp();
    RegisterProgramResources();
    theApp.LoadImageLists();
    ASSERT_TRUE(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    theApp.SetRegistryKey("VinacleFrameTest");
    // theApp outlives the single tests, so the 1 left by the first-start test has to be cleared
    // here or later tests would not use the profile.
    theApp.m_bNoSettings = 0;
    // Texts land in m_messages and the answer is IDOK at once, so no test stops at a box that
    // waits for a click.
    m_oldHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      m_messages.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it has to go before the fixture does.
    SetMessageBoxHook(m_oldHook);
    qunsetenv("XDG_CONFIG_HOME");
  }
  // Submenu 2 is the Toolbars menu. The result holds all state bits of the item, which is why
  // callers mask it with MF_CHECKED.
  UINT ToolbarsState(CMainFrame& f, UINT id) { return f.GetMenu()->GetSubMenu(2)->GetMenuState(id, MF_BYCOMMAND); }

  // A new fixture is made for each test, so each starts with an empty profile and no arrangement
  // passes from one test to the next.
  QTemporaryDir m_dir;
  MessageBoxHook m_oldHook;
  std::vector<std::string> m_messages;
};

const UINT kToolbarsItems[] = {ID_TOOLBARS_COLOR, ID_TOOLBARS_MAIN, ID_TOOLBARS_PROPERTIES, ID_TOOLBARS_IMAGES,
                               ID_TOOLBARS_TEXT_EDITOR};

TEST_F(MainFrameTest, AFirstStartDocksTheBarsAtTheTopAndThePanelsAtTheirSides) {
  // Set after SetUp has cleared it and before LoadFrame, which chooses the arrangement.
  theApp.m_bNoSettings = 1;
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  EXPECT_FALSE(frame.IsWindowVisible());  // until the start-up shows it
  EXPECT_EQ(frame.m_wndColorBar.GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(frame.m_wndMainBar.GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(frame.m_wndPropertiesBar.GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(frame.m_wndImageBar.GetDockSideName(), "Right");
  EXPECT_EQ(frame.m_wndTextEditorBar.GetDockSideName(), "Left");
  EXPECT_EQ(frame.m_wndImageBar.m_szVert, CSize(152, 172));
  EXPECT_EQ(frame.m_wndTextEditorBar.m_szVert.cx, frame.m_wndTextEditorBar.DockWidth());
  for (UINT id : kToolbarsItems) EXPECT_EQ(ToolbarsState(frame, id) & MF_CHECKED, MF_CHECKED) << id;
  // The colour, main and properties bars in this order, one row each.
  CDockState state;
  // Read while the frame still stands, so the default arrangement has to be in the profile before
  // DestroyWindow stores anything.
  ASSERT_TRUE(state.LoadState("Toolbars"));
  // An assertion, not an expectation, since the next lines index the first entry.
  ASSERT_FALSE(state.m_arrBarInfo.empty());
  EXPECT_EQ(state.m_arrBarInfo[0].m_nBarID, AFX_IDW_DOCKBAR_TOP);
  // A 0 starts a new row in the list: 0, 1053, 0, 1054, 0, 1060 is three rows with one bar in
  // each.
  EXPECT_EQ(state.m_arrBarInfo[0].m_arBarID, (std::vector<UINT>{0, 1053, 0, 1054, 0, 1060}));
  EXPECT_TRUE(frame.m_wndTextEditorBar.IsVisible());
  EXPECT_TRUE(m_messages.empty());
  frame.DestroyWindow();
}

TEST_F(MainFrameTest, TheArrangementComesBackAndAForeignOneGivesTheDefault) {
  {
    // The frame lives in its own block, so it is destroyed and its arrangement stored before the
    // next one reads the profile.
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
    frame.ShowWindow(SW_SHOW);
    // Two changes from the default, one of place and one of visibility, so that a frame which
    // ignored the profile would fail both checks below.
    frame.DockControlBar(&frame.m_wndMainBar, AFX_IDW_DOCKBAR_BOTTOM);
    frame.ShowControlBar(&frame.m_wndColorBar, FALSE, FALSE);
    frame.DestroyWindow();  // stores the arrangement
  }
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
    EXPECT_EQ(frame.m_wndMainBar.GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_FALSE(frame.m_wndColorBar.IsVisible());
    // No command has run in this frame, so the check mark has to come from the restored
    // visibility.
    EXPECT_EQ(ToolbarsState(frame, ID_TOOLBARS_COLOR) & MF_CHECKED, 0u);
    EXPECT_EQ(ToolbarsState(frame, ID_TOOLBARS_MAIN) & MF_CHECKED, MF_CHECKED);
    // Shown again, the hidden bar takes its own row at the top, and the
    // panels have the widths they had.
    frame.ShowWindow(SW_SHOW);
    frame.SendMessage(WM_COMMAND, ID_TOOLBARS_COLOR, 0);
    // The layout has to be carried out before the rectangles are measured.
    CWinApp::PumpMessages();
    CRect colour, props, editor;
    frame.m_wndColorBar.GetWindowRect(&colour);
    frame.m_wndPropertiesBar.GetWindowRect(&props);
    frame.m_wndTextEditorBar.GetWindowRect(&editor);
    // The colour bar ending at or above the top of the properties bar means that it has a row of
    // its own and does not share one.
    EXPECT_LE(colour.bottom, props.top);
    EXPECT_EQ(editor.Width(), frame.m_wndTextEditorBar.DockWidth());
    frame.DestroyWindow();
  }
  // A bar id that no longer exists: the default arrangement.
  theApp.WriteProfileInt("Toolbars-Bar0", "Bar#1", 4711);
  // The frame before this one stored the main bar at the bottom; then one entry in the first bar's
  // list was overwritten with the unknown id 4711.
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  // The main bar was stored at the bottom, so finding it at the top shows that one unknown id
  // drops the whole arrangement, not just its own entry.
  EXPECT_EQ(frame.m_wndMainBar.GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_TRUE(frame.m_wndColorBar.IsVisible());
  EXPECT_TRUE(m_messages.empty());
  frame.DestroyWindow();
}

TEST_F(MainFrameTest, APanelSavedOnTheWrongSideOrFloatingIsMended) {
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
    frame.ShowWindow(SW_SHOW);
    // Where the user cannot put them, as a foreign profile may say.
    frame.m_wndImageBar.EnableDocking(CBRS_ALIGN_ANY);
    // Possible only because EnableDocking with CBRS_ALIGN_ANY has just lifted the panel's limit to
    // its own side.
    frame.DockControlBar(&frame.m_wndImageBar, AFX_IDW_DOCKBAR_LEFT);
    // A width far from the default 152, to show below that mending the side also brings back the
    // size.
    frame.m_wndImageBar.m_szVert = CSize(400, 172);
    frame.FloatControlBar(&frame.m_wndTextEditorBar, CPoint(100, 100));
    // A tool bar floats next to a floating panel because the two are mended differently: the panel
    // is docked again, the tool bar hidden.
    frame.FloatControlBar(&frame.m_wndPropertiesBar, CPoint(200, 100));
    frame.DestroyWindow();
  }
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  EXPECT_EQ(frame.m_wndImageBar.GetDockSideName(), "Right");
  EXPECT_EQ(frame.m_wndImageBar.m_szVert, CSize(152, 172));
  // Mending must not hide the panel: it was on the wrong side, not switched off.
  EXPECT_TRUE(frame.m_wndImageBar.IsVisible());
  // A floating panel is docked on its side again.
  EXPECT_EQ(frame.m_wndTextEditorBar.GetDockSideName(), "Left");
  EXPECT_EQ(frame.m_wndTextEditorBar.m_szVert.cx, frame.m_wndTextEditorBar.DockWidth());
  // A floating tool bar starts hidden and its item unchecked.
  EXPECT_FALSE(frame.m_wndPropertiesBar.IsVisible());
  // The item has to agree with the hidden bar, or the first click on it would seem to do nothing.
  EXPECT_EQ(ToolbarsState(frame, ID_TOOLBARS_PROPERTIES) & MF_CHECKED, 0u);
  frame.DestroyWindow();
}

// The profile is empty, so all five bars start visible; the first command therefore hides a bar
// and the second shows it again.
TEST_F(MainFrameTest, TheToolbarsCommandsToggleTheirBarsAndTheCheckMarksFollow) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  frame.ShowWindow(SW_SHOW);
  struct Case {
    UINT id;
    CControlBar* bar;
  } cases[] = {{ID_TOOLBARS_COLOR, &frame.m_wndColorBar},
               {ID_TOOLBARS_MAIN, &frame.m_wndMainBar},
               {ID_TOOLBARS_PROPERTIES, &frame.m_wndPropertiesBar},
               {ID_TOOLBARS_IMAGES, &frame.m_wndImageBar},
               {ID_TOOLBARS_TEXT_EDITOR, &frame.m_wndTextEditorBar}};
  for (const Case& c : cases) {
    frame.SendMessage(WM_COMMAND, c.id, 0);
    EXPECT_FALSE(c.bar->IsVisible()) << c.id;
    EXPECT_EQ(ToolbarsState(frame, c.id) & MF_CHECKED, 0u) << c.id;
    frame.SendMessage(WM_COMMAND, c.id, 0);
    EXPECT_TRUE(c.bar->IsVisible()) << c.id;
    EXPECT_EQ(ToolbarsState(frame, c.id) & MF_CHECKED, MF_CHECKED) << c.id;
  }
  // Layout > Snap to Grid and Show Grid are checked from outside.
  frame.CheckSnapToGrid(TRUE);
  frame.CheckShowGrid(FALSE);
  CMenu* layout = frame.GetMenu()->GetSubMenu(3);
  EXPECT_EQ(layout->GetMenuState(ID_LAYOUT_SNAP_TO_GRID, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(layout->GetMenuState(ID_LAYOUT_SHOW_GRID, MF_BYCOMMAND) & MF_CHECKED, 0u);
  frame.DestroyWindow();
}

TEST_F(MainFrameTest, TheMainBarHasTheButtonsOfTheDesign) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  CDesignHost* noHost = nullptr;
  CTavrel6View view(noHost);
  frame.SetDesignView(&view);
  struct Case {
    const char* mode;
    const char* caseType;
    int count;
    UINT first, second;
    int firstImage;
  };
  // A second disc adds one button, 17 becoming 18. A DVD case keeps 17 but starts with the back
  // cover, whose button then has image 13.
  const Case cases[] = {{"Single", "Jewel", 17, ID_VIEW_FRONT_COVER, ID_VIEW_BACK_COVER, 0},
                        {"Double", "Jewel", 18, ID_VIEW_FRONT_COVER, ID_VIEW_BACK_COVER, 0},
                        {"Single", "DVD", 17, ID_VIEW_BACK_COVER, ID_VIEW_FRONT_COVER, 13}};
  for (const Case& c : cases) {
    view.m_strDiscMode = c.mode;
    view.m_strCaseType = c.caseType;
    // The view's two strings are only read here, so they have to be set before the call. One frame
    // goes through all cases, which also shows that the old buttons are replaced and not added to.
    frame.UpdateViewToolBar();
    CToolBar& bar = frame.m_wndMainBar;
    // Asserted because the count is used below to index the last button.
    ASSERT_EQ(bar.GetCount(), c.count) << c.mode << c.caseType;
    EXPECT_EQ(bar.GetItemID(0), c.first);
    EXPECT_EQ(bar.GetItemID(1), c.second);
    UINT id, style;
    int image;
    bar.GetButtonInfo(0, id, style, image);
    EXPECT_EQ(image, c.firstImage);
    EXPECT_EQ(bar.GetButtonSize(), CSize(62, 46));
    // The second disc's button is there exactly when the count is 18; a missing command gives a
    // negative index.
    EXPECT_EQ(bar.CommandToIndex(ID_VIEW_DISC2) >= 0, c.count == 18);
    EXPECT_EQ(bar.GetItemID(c.count - 1), ID_FILE_PRINT);
  }
  // The view is declared after the frame and so is destroyed before it; the frame has to let go of
  // it first.
  frame.SetDesignView(nullptr);
  frame.DestroyWindow();
}

// A frame whose creation fails part-way.
class BrokenFrame : public CMainFrame {
 protected:
  // Called in the course of LoadFrame, so the exception strikes when the window and some of its
  // bars may already exist.
  void BuildArrangement() override { throw std::runtime_error("no room"); }
};

TEST_F(MainFrameTest, AFrameThatCannotBeBuiltWholeGoesAwayAndSaysSo) {
  BrokenFrame frame;
  EXPECT_FALSE(frame.LoadFrame(IDR_MAIN_MENU));
  // LoadFrame has to take down what it had built: neither the frame nor its main bar keeps a
  // window, and the caller has nothing to destroy.
  EXPECT_FALSE(frame.IsWindow());
  EXPECT_FALSE(frame.m_wndMainBar.IsWindow());
  // Exactly one message: the failure is reported once, not again by each level it passes through.
  EXPECT_EQ(m_messages, (std::vector<std::string>{"Error 174"}));
}

}  // namespace

namespace {

// The Insert menu answered by the test; the closing click is the test's too.
UINT g_insertChoice = 0;
// Counts the times the menu really opened, which is how the tests tell a swallowed click from a
// menu closed without a choice.
int g_insertShown = 0;
// Takes the place of the popup menu and answers at once. A g_insertChoice of 0 stands for a menu
// closed without a choice.
UINT ChooseInsert(const CMenu&) {
  ++g_insertShown;
  return g_insertChoice;
}

class ClickedBar : public CMainToolBar {
 public:
  BOOL closedOnButton = FALSE;

 protected:
  // Replaces the look at the real mouse, which a test cannot steer, with the answer set in
  // closedOnButton.
  BOOL ClosedByClickOn(const CRect&) override { return closedOnButton; }
};

TEST_F(MainFrameTest, TheInsertMenuSwallowsOnlyTheReleaseOfTheClickThatClosedIt) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  std::vector<std::string> inserted;
  frame.SetInsertHandler([&](const CString& kind) { inserted.push_back(kind.GetString()); });
  // This bar never gets a window of its own, yet its choice reaches the handler set on the frame.
  ClickedBar bar;
  const auto oldChooser = CMenu::SetChooser(&ChooseInsert);
  // The counter is global and may still hold another test's calls.
  g_insertShown = 0;
  const CRect button(0, 0, 62, 46);

  // "Total Time" inserts an item of kind "Time".
  g_insertChoice = ID_INSERT_TIME;
  bar.ShowInsertMenu(button);
  EXPECT_EQ(inserted, (std::vector<std::string>{"Time"}));
  EXPECT_EQ(bar.m_bSkipNextRelease, 0);

  // Closed by a click on the Insert button: that click's release does not
  // reopen the menu, the next click does.
  g_insertChoice = 0;
  bar.closedOnButton = TRUE;
  bar.ShowInsertMenu(button);
  EXPECT_EQ(bar.m_bSkipNextRelease, 1);
  bar.ShowInsertMenu(button);
  // The first call and the one closed on the button make two; the third call only used up the skip
  // and opened nothing.
  EXPECT_EQ(g_insertShown, 2);
  EXPECT_EQ(bar.m_bSkipNextRelease, 0);

  // Closed by Esc or a click elsewhere: the next click opens it at once.
  bar.closedOnButton = FALSE;
  bar.ShowInsertMenu(button);
  EXPECT_EQ(bar.m_bSkipNextRelease, 0);
  bar.ShowInsertMenu(button);
  // Both calls opened the menu, 2 + 2 = 4, because no skip was pending between them.
  EXPECT_EQ(g_insertShown, 4);
  // The chooser is global and would go on answering for the menus of later tests.
  CMenu::SetChooser(oldChooser);
  frame.DestroyWindow();
}

TEST_F(MainFrameTest, TheMainBarsInsertButtonOpensTheMenuAndOtherReleasesClearTheFlag) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  frame.ShowWindow(SW_SHOW);
  // No design view has been set; the bar has to get its buttons, Insert among them, without one.
  frame.UpdateViewToolBar();
  std::vector<std::string> inserted;
  frame.SetInsertHandler([&](const CString& kind) { inserted.push_back(kind.GetString()); });
  const auto oldChooser = CMenu::SetChooser(&ChooseInsert);
  g_insertShown = 0;
  g_insertChoice = ID_INSERT_IMAGE;
  CToolBar& bar = frame.m_wndMainBar;
  CRect r;
  // The button is looked up by command, since its index depends on the design.
  bar.GetItemRect(bar.CommandToIndex(ID_INSERT_MENU), &r);
  AfxCallWndProc(&bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  AfxCallWndProc(&bar, WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_EQ(g_insertShown, 1);
  EXPECT_EQ(inserted, (std::vector<std::string>{"Image"}));
  // The button shows its closed picture again.
  UINT id, style;
  int image;
  bar.GetButtonInfo(bar.CommandToIndex(ID_INSERT_MENU), id, style, image);
  EXPECT_EQ(image, 7);
  // A release elsewhere clears a pending skip.
  frame.m_wndMainBar.m_bSkipNextRelease = 1;
  bar.GetItemRect(0, &r);
  // Only the release is sent, over button 0. Were the flag to survive it, the next real click on
  // Insert would be lost.
  AfxCallWndProc(&bar, WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  EXPECT_EQ(frame.m_wndMainBar.m_bSkipNextRelease, 0);
  CMenu::SetChooser(oldChooser);
  frame.DestroyWindow();
}

// A splash whose picture fails to load.
class BrokenSplash : public CSplashDlg {
 protected:
  // Thrown while the splash is being made; Create still has to succeed.
  void PreparePicture() override { throw std::runtime_error("no picture"); }
};

TEST_F(MainFrameTest, TheSplashAlwaysStartsItsTimerAndHidesOnlyOnIt) {
  for (bool broken : {false, true}) {
    m_messages.clear();
    // Both splashes are constructed in each round, but only the chosen one gets a window.
    CSplashDlg good;
    BrokenSplash bad;
    CSplashDlg& splash = broken ? static_cast<CSplashDlg&>(bad) : good;
    ASSERT_TRUE(splash.Create());
    splash.ShowWindow(SW_SHOW);
    EXPECT_TRUE(CSplashDlg::IsAnyVisible());
    // Needed above all in the broken round: without its timer a splash with no picture would never
    // go away.
    EXPECT_EQ(splash.Private()->timers.count(CSplashDlg::kTimerId), 1u) << broken;
    EXPECT_EQ(m_messages, broken ? std::vector<std::string>{"Error 374"} : std::vector<std::string>{});
    if (!broken) {
      // Shaped by the picture: the corners are magenta, outside the window.
      EXPECT_FALSE(splash.m_hWnd->mask().isEmpty());
      // Point (2, 2) lies in the cut-off corner and (150, 200) well inside, so a mask covering the
      // whole window fails just as an empty one does.
      EXPECT_FALSE(splash.m_hWnd->mask().contains(QPoint(2, 2)));
      EXPECT_TRUE(splash.m_hWnd->mask().contains(QPoint(150, 200)));
    }
    // A timer with another id must not hide the splash.
    AfxCallWndProc(&splash, WM_TIMER, 4711, 0);
    EXPECT_TRUE(splash.IsWindowVisible());
    AfxCallWndProc(&splash, WM_TIMER, CSplashDlg::kTimerId, 0);
    EXPECT_FALSE(splash.IsWindowVisible());
    // The result is set by the timer that hides the splash; nobody has clicked anything.
    EXPECT_EQ(splash.m_nResult, 1);
    EXPECT_FALSE(CSplashDlg::IsAnyVisible());
    splash.DestroyWindow();
  }
}

TEST_F(MainFrameTest, TheFrameShowsItselfWhenTheStartUpNeverDoes) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  // ActivateFrame does not show the window even when given SW_SHOW; it only starts the fallback
  // timer.
  frame.ActivateFrame(SW_SHOW);
  EXPECT_FALSE(frame.IsWindowVisible());
  ASSERT_EQ(frame.Private()->timers.count(CMainFrame::kShowFallbackTimer), 1u);
  // While the splash stands the frame waits.
  CSplashDlg splash;
  ASSERT_TRUE(splash.Create());
  splash.ShowWindow(SW_SHOW);
  // The timer message is sent by hand, so the test need not wait. With a splash visible it must
  // neither show the frame nor use up the fallback.
  AfxCallWndProc(&frame, WM_TIMER, CMainFrame::kShowFallbackTimer, 0);
  EXPECT_FALSE(frame.IsWindowVisible());
  splash.ShowWindow(SW_HIDE);
  AfxCallWndProc(&frame, WM_TIMER, CMainFrame::kShowFallbackTimer, 0);
  EXPECT_TRUE(frame.IsWindowVisible());
  // Once the frame is up the timer is gone, or it would go on firing for nothing.
  EXPECT_EQ(frame.Private()->timers.count(CMainFrame::kShowFallbackTimer), 0u);
  splash.DestroyWindow();

  // Shown by the start-up: no fallback, and a placement off the screens
  // comes back onto them.
  CMainFrame second;
  ASSERT_TRUE(second.LoadFrame(IDR_MAIN_MENU));
  second.ActivateFrame();
  WINDOWPLACEMENT wp{};
  wp.showCmd = SW_SHOWNORMAL;
  // A window of 640 by 480 whose corner lies far outside the screens, like one saved with a
  // monitor that is no longer there.
  wp.rcNormalPosition = CRect(20000, 20000, 20640, 20480);
  second.ShowWithPlacement(wp);
  EXPECT_TRUE(second.IsWindowVisible());
  EXPECT_EQ(second.Private()->timers.count(CMainFrame::kShowFallbackTimer), 0u);
  CRect r;
  second.GetWindowRect(&r);
  EXPECT_TRUE(AfxIsRectOnScreen(r));
  second.DestroyWindow();
  frame.DestroyWindow();
}

std::vector<std::string> g_opened;
// Stands in for the system's opener and reports success, so no browser starts and g_opened shows
// what would have been opened.
bool RecordOpen(const CString& what) {
  g_opened.push_back(what.GetString());
  return true;
}

TEST_F(MainFrameTest, TheWebsiteCommandOpensTheShortcutsAddressOnly) {
  QTemporaryDir program;
  ASSERT_TRUE(program.isValid());
  const CString keep = theApp.m_strFolders[CTavrel6App::kProgram];
  // The command looks for website.url in the program folder, so the folder is moved to a temporary
  // one for this test.
  theApp.m_strFolders[CTavrel6App::kProgram] = program.path().toLocal8Bit().constData();
  const auto old = SetShellOpener(&RecordOpen);
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  struct Case {
    const char* file;
    const char* opened;
  };
  // Both line endings, a URL that is not the first key, a local path and a missing URL. Only the
  // web addresses may reach the opener; a null means nothing opened.
  const Case cases[] = {
      {"[InternetShortcut]\r\nURL=https://vinacle.example/\r\n", "https://vinacle.example/"},
      {"[InternetShortcut]\nIconIndex=0\nURL=http://vinacle.example/start\n", "http://vinacle.example/start"},
      {"[InternetShortcut]\nURL=/usr/bin/xterm\n", nullptr},
      {"[InternetShortcut]\n", nullptr},
  };
  for (const Case& c : cases) {
    g_opened.clear();
    // Binary mode writes the line endings exactly as the case spells them. Each round overwrites
    // the file of the round before.
    FILE* f = std::fopen((program.path() + "/website.url").toLocal8Bit().constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(c.file, f);
    std::fclose(f);
    frame.SendMessage(WM_COMMAND, ID_HELP_WEBSITE, 0);
    EXPECT_EQ(g_opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.file;
  }
  // Without the shortcut nothing opens and nothing is said.
  QFile::remove(program.path() + "/website.url");
  g_opened.clear();
  frame.SendMessage(WM_COMMAND, ID_HELP_WEBSITE, 0);
  EXPECT_TRUE(g_opened.empty());
  EXPECT_TRUE(m_messages.empty());
  // Opener and folder are both global, so each is put back for the tests that follow.
  SetShellOpener(old);
  theApp.m_strFolders[CTavrel6App::kProgram] = keep;
  frame.DestroyWindow();
}

TEST_F(MainFrameTest, CommandsWithoutActionStayEnabledAndDoNothing) {
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  for (UINT id : {ID_EMPTY_COMMAND, 1064u, 1067u, 1071u}) {
    CCmdUI ui;
    ui.m_nID = id;
    // TRUE disables a command for which no handler is found, so an enabled result shows that the
    // frame does handle these ids.
    ui.DoUpdate(&frame, TRUE);
    EXPECT_TRUE(ui.m_bEnabled) << id;
    frame.SendMessage(WM_COMMAND, id, 0);
  }
  // The always-enabled commands and the flag-driven ones.
  CCmdUI print;
  print.m_nID = ID_FILE_PRINT;
  print.DoUpdate(&frame, TRUE);
  EXPECT_TRUE(print.m_bEnabled);
  frame.m_bFileNewOpenEnabled = 0;
  frame.m_bCanCutObject = 1;
  // With one flag cleared and only the cut flag set, Cut alone is enabled; Copy stays disabled, so
  // the two do not share a flag.
  for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_EDIT_CUT_OBJECT, ID_EDIT_COPY_OBJECT, ID_EDIT_UNDO}) {
    CCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(&frame, TRUE);
    EXPECT_EQ(ui.m_bEnabled, id == ID_EDIT_CUT_OBJECT) << id;
  }
  frame.DestroyWindow();
}

}  // namespace
