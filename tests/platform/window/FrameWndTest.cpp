// The frame window: command routing view -> document -> frame ->
// application, the idle update of menus and tool bars, the close question,
// the saved arrangement of its bars and the placement brought back onto
// the screens.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/window/FrameWnd.h"
#include "platform/window/MenuResource.h"
#include "platform/window/WinApp.h"

namespace {

// Routing is tested by sending commands to a frame whose view, document and application handlers
// write a word to g_calls, which is then compared as one list. The menu and tool bar tests run the
// command update directly and read the resulting state. Tests of the saved arrangement write it
// through one set of bars, sometimes alter the stored values, and read it into another. FrameTest
// gives each test an empty call list and a temporary profile folder, so nothing stored by one
// reaches the next.
constexpr UINT kMenu = 9700;
// kNobodyCmd is mapped by no class here, which makes it the case of a command without a handler.
constexpr UINT kViewCmd = 40001, kDocCmd = 40002, kFrameCmd = 40003, kAppCmd = 40004, kNobodyCmd = 40005;
constexpr UINT kBlockedCmd = 40006;

std::vector<std::string> g_calls;

class RouteApp : public CWinApp {
 public:
  RouteApp() {
    MapCommand(kAppCmd, [] { g_calls.push_back("app"); });
    // Maps the frame's command as well, with another word: "app-frame" in the list would mean that
    // the routing had passed the frame by.
    MapCommand(kFrameCmd, [] { g_calls.push_back("app-frame"); });
  }
};

class Doc : public CCmdTarget {
 public:
  Doc() {
    MapCommand(kDocCmd, [] { g_calls.push_back("doc"); });
    // Competes with the view for its command; "doc-view" must not appear while the view has a
    // handler.
    MapCommand(kViewCmd, [] { g_calls.push_back("doc-view"); });
    // Answers the application's command too, so that it stops there.
    MapCommand(kAppCmd, [] {});
  }
};

class ViewWnd : public CWnd {
 public:
  ViewWnd() {
    MapCommand(kViewCmd, [] { g_calls.push_back("view"); });
    MapCommand(kBlockedCmd, [] { g_calls.push_back("blocked ran"); });
    // The command has a handler but is disabled here, so sending it must not run that handler.
    MapUpdateUI(kBlockedCmd, [](CCmdUI* ui) { ui->Enable(FALSE); });
  }
};

class Frame : public CFrameWnd {
 public:
  Frame() {
    MapCommand(kFrameCmd, [] { g_calls.push_back("frame"); });
  }
};

void RegisterTestMenu() {
  // The first number is the depth: 0 for a top menu, 1 for its entries, 2 for the entries of
  // "More". The separator counts as a position, which puts "More" at 4 within "&File".
  AfxRegisterMenu(kMenu, {{0, MF_POPUP, 0, "&File"},
                          {1, MF_STRING, kViewCmd, "View"},
                          {1, MF_STRING, kDocCmd, "Doc"},
                          {1, MF_SEPARATOR, 0, nullptr},
                          {1, MF_STRING, kNobodyCmd, "Nobody"},
                          {1, MF_POPUP, 0, "More"},
                          {2, MF_STRING, kBlockedCmd, "Blocked"},
                          {0, MF_POPUP, 0, "&Help"},
                          {1, MF_STRING | MF_CHECKED, kAppCmd, "App"}});
}

// A profile of its own for each test.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTestApp();
    RegisterTestMenu();
    ASSERT_TRUE(m_dir.isValid());
    // Set before the registry key, so that the application's profile is kept in the temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    m_app.SetRegistryKey("VinacleFrameTest");
    g_calls.clear();
  }
  void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }
  // Declared before m_app and so destroyed after it: the folder outlives the application object.
  QTemporaryDir m_dir;
  RouteApp m_app;
};

TEST_F(FrameTest, CommandsGoViewDocumentFrameApplicationAndTheFirstHandlerWins) {
  Frame frame;
  ASSERT_TRUE(frame.LoadFrame(kMenu));
  ViewWnd view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
  frame.SetViewWindow(&view);
  Doc doc;
  frame.SetActiveDocument(&doc);

  // Six commands leave three words. kAppCmd ends in the document's empty handler, kNobodyCmd finds
  // none, and kBlockedCmd is disabled by the view's update handler.
  for (UINT id : {kViewCmd, kDocCmd, kFrameCmd, kAppCmd, kNobodyCmd, kBlockedCmd})
    frame.SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"view", "doc", "frame"}));
  // The application's handler is reached when nobody before it has one.
  g_calls.clear();
  // Without the document its empty handler no longer stops kAppCmd, which now gets as far as the
  // application.
  frame.SetActiveDocument(nullptr);
  frame.SendMessage(WM_COMMAND, kAppCmd, 0);
  frame.SendMessage(WM_COMMAND, kViewCmd, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"app", "view"}));
  frame.DestroyWindow();
}

TEST_F(FrameTest, MenuItemsAreUpdatedBeforeTheyOpenAndCommandsWithoutHandlerAreDisabled) {
  Frame frame;
  ASSERT_TRUE(frame.LoadFrame(kMenu));
  ViewWnd view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame, AFX_IDW_PANE_FIRST));
  frame.SetViewWindow(&view);
  CMenu* file = frame.GetMenu()->GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  // Called directly, since no menu is opened in the test. kViewCmd has a handler in the view and
  // stays enabled.
  frame.UpdateMenuItems(file);
  EXPECT_EQ(file->GetMenuState(kViewCmd, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(file->GetMenuState(kDocCmd, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);  // no document now
  EXPECT_EQ(file->GetMenuState(kNobodyCmd, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  frame.UpdateMenuItems(file->GetSubMenu(4));
  // Looked up from the top menu: a search by command also goes into nested popups.
  EXPECT_EQ(frame.GetMenu()->GetMenuState(kBlockedCmd, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // An item's check mark stays as it was when its handler does not set it.
  CMenu* help = frame.GetMenu()->GetSubMenu(1);
  frame.UpdateMenuItems(help);
  EXPECT_EQ(help->GetMenuState(kAppCmd, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  frame.DestroyWindow();
}

// An update handler that sets an item's text keeps the state it gave it:
// the resource's grayed flag or check mark does not come back with the text.
TEST_F(FrameTest, AnItemWhoseHandlerSetsItsTextKeepsTheStateTheHandlerGave) {
  constexpr UINT kTextMenu = 9701, kShownCmd = 40010, kHiddenCmd = 40011;
  AfxRegisterMenu(kTextMenu, {{0, MF_POPUP, 0, "&File"},
                              {1, MF_STRING | MF_GRAYED | MF_CHECKED, kShownCmd, "Shown"},
                              {1, MF_STRING, kHiddenCmd, "Hidden"}});
  class TextFrame : public CFrameWnd {
   public:
    // The two handlers work in opposite order: one sets the text and then the state, the other the
    // state and then the text. Neither order may lose the state.
    TextFrame() {
      MapCommand(kShownCmd, [] {});
      MapUpdateUI(kShownCmd, [](CCmdUI* ui) {
        ui->SetText("&1 first.vnl");
        ui->Enable(TRUE);
        ui->SetCheck(0);
      });
      MapUpdateUI(kHiddenCmd, [](CCmdUI* ui) {
        ui->Enable(FALSE);
        ui->SetCheck(1);
        ui->SetText("Nothing");
      });
    }
  } frame;
  ASSERT_TRUE(frame.LoadFrame(kTextMenu));
  CMenu* file = frame.GetMenu()->GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  frame.UpdateMenuItems(file);
  // "Shown" began grayed and checked and must end with neither; "Hidden" began plain and must end
  // with both.
  EXPECT_EQ(file->GetMenuState(kShownCmd, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u);
  EXPECT_EQ(file->GetMenuState(kHiddenCmd, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED | MF_CHECKED);
  EXPECT_EQ(file->GetMenuString(kShownCmd, MF_BYCOMMAND).str(), "&1 first.vnl");
  frame.DestroyWindow();
}

TEST_F(FrameTest, ToolBarButtonsFollowTheIdleUpdateAndSendTheirCommandToTheFrame) {
  Frame frame;
  ASSERT_TRUE(frame.LoadFrame(kMenu));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 1100));
  // The 0 makes a separator and takes an index of its own, so kNobodyCmd is button 2.
  const UINT ids[] = {kFrameCmd, 0, kNobodyCmd};
  bar.SetButtons(ids, 3);
  frame.ShowWindow(SW_SHOW);
  // Sent by hand instead of waiting for idle time. The TRUE asks for buttons whose command has no
  // handler to be disabled.
  AfxCallWndProc(&frame, WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_EQ(bar.GetButtonStyle(0) & TBBS_DISABLED, 0u);
  EXPECT_EQ(bar.GetButtonStyle(2) & TBBS_DISABLED, TBBS_DISABLED);
  EXPECT_EQ(bar.GetButtonStyle(1), TBBS_SEPARATOR);

  CRect r;
  bar.GetItemRect(0, &r);
  // The mouse messages carry the point in the bar's own coordinates, x in the low word and y in
  // the high word.
  const LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
  AfxCallWndProc(&bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  AfxCallWndProc(&bar, WM_LBUTTONUP, 0, at);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"frame"}));
  // A disabled button sends nothing.
  bar.GetItemRect(2, &r);
  const LPARAM at2 = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
  AfxCallWndProc(&bar, WM_LBUTTONDOWN, MK_LBUTTON, at2);
  AfxCallWndProc(&bar, WM_LBUTTONUP, 0, at2);
  EXPECT_EQ(g_calls.size(), 1u);
  frame.DestroyWindow();
}

TEST_F(FrameTest, CloseAsksTheHookAndStaysWhenItSaysNo) {
  Frame frame;
  ASSERT_TRUE(frame.LoadFrame(kMenu));
  int asked = 0;
  BOOL answer = FALSE;
  // The hook reads answer through a reference, so changing the variable later changes the reply
  // without setting a new hook.
  frame.SetCloseHook([&] {
    ++asked;
    return answer;
  });
  frame.SendMessage(WM_CLOSE);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(frame.IsWindow());
  // File > Exit asks the same question of the main window.
  m_app.m_pMainWnd = &frame;
  frame.SendMessage(WM_COMMAND, 57665, 0);
  m_app.m_pMainWnd = nullptr;
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(frame.IsWindow());
  answer = TRUE;
  frame.SendMessage(WM_CLOSE);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(frame.IsWindow());
}

// Two tool bars and a panel, as a program arranges them.
struct Arranged {
  Frame frame;
  CToolBar top, other;
  CDockingPanel panel;
  explicit Arranged(bool build = true) {
    EXPECT_TRUE(frame.LoadFrame(kMenu));
    EXPECT_TRUE(top.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 1201));
    EXPECT_TRUE(other.CreateEx(&frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 1202));
    EXPECT_TRUE(panel.Create("Panel", &frame, CSize(150, 200), TRUE, 1203));
    top.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    other.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    panel.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    const UINT ids[] = {kFrameCmd, kAppCmd};
    top.SetButtons(ids, 2);
    other.SetButtons(ids, 1);
    if (build) {
      frame.DockControlBar(&top, AFX_IDW_DOCKBAR_TOP);
      frame.DockControlBar(&other, AFX_IDW_DOCKBAR_TOP);
      frame.DockControlBar(&panel, AFX_IDW_DOCKBAR_LEFT);
    }
    frame.ShowWindow(SW_SHOW);
  }
  // Destroys the window while the bars are still alive; the members go afterwards, the frame last
  // because it is declared first.
  ~Arranged() { frame.DestroyWindow(); }
};

TEST_F(FrameTest, TheArrangementOfBarsAndPanelsIsSavedAndRestored) {
  {
    // This set lives in a block of its own, so its windows are gone before the second set with the
    // same ids is created.
    Arranged a;
    EXPECT_EQ(a.other.GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
    a.frame.DockControlBar(&a.other, AFX_IDW_DOCKBAR_BOTTOM);
    a.frame.DockControlBar(&a.panel, AFX_IDW_DOCKBAR_RIGHT);
    a.frame.ShowControlBar(&a.top, FALSE, FALSE);
    a.panel.m_szVert = CSize(177, 300);
    // The panel stores its own sizes; SaveBarState is a separate call for where the bars are
    // docked and whether they show.
    a.panel.SaveState("Toolbars");
    a.frame.SaveBarState("Toolbars");
  }
  // The toolkit's picture damaged: the records alone restore the arrangement.
  m_app.WriteProfileString("Toolbars-Summary", "Layout", "00ff10ab7f");
  Arranged b(false);
  // The panel reads its stored width of 177 before the frame puts it in its place.
  b.panel.LoadState("Toolbars");
  b.frame.LoadBarState("Toolbars");
  EXPECT_FALSE(b.top.IsVisible());
  EXPECT_TRUE(b.other.IsVisible());
  EXPECT_EQ(b.other.GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(b.panel.GetDockBarID(), AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_EQ(b.panel.m_szVert.cx, 177);

  CDockState state;
  ASSERT_TRUE(state.LoadState("Toolbars"));
  // Four dock bars, then the three bars.
  ASSERT_EQ(state.m_arrBarInfo.size(), 7u);
  EXPECT_EQ(state.m_arrBarInfo[3].m_nBarID, AFX_IDW_DOCKBAR_BOTTOM);
  // A 0 in a dock bar's list separates rows, so the list opens with one ahead of bar 1202.
  EXPECT_EQ(state.m_arrBarInfo[3].m_arBarID, (std::vector<UINT>{0, 1202}));
}

TEST_F(FrameTest, ADamagedArrangementReadsAsNone) {
  struct Case {
    const char* section;
    const char* entry;
    const char* value;
  };
  const Case cases[] = {
      {"Toolbars-Summary", "Bars", "many"},
      {"Toolbars-Summary", "Bars", "100000"},
      {"Toolbars-Bar0", "BarID", "-4"},
      {"Toolbars-Bar0", "Visible", "7"},
      {"Toolbars-Bar0", "Bars", "99999999"},
      {"Toolbars-Bar0", "Bar#0", "x1"},
  };
  // The arrangement is saved afresh for each case, so only one value is damaged at a time and a
  // refusal can be put down to that value.
  for (const Case& c : cases) {
    {
      Arranged a;
      a.frame.SaveBarState("Toolbars");
    }
    m_app.WriteProfileString(c.section, c.entry, c.value);
    CDockState state;
    EXPECT_FALSE(state.LoadState("Toolbars")) << c.section << " " << c.entry << "=" << c.value;
    // A refused state must hold no records at all, not those read before the bad value.
    EXPECT_TRUE(state.m_arrBarInfo.empty());
    // Loading it changes nothing and does not fail.
    Arranged b;
    b.frame.LoadBarState("Toolbars");
    // The bar is still at the top, where Arranged docked it before the load.
    EXPECT_EQ(b.other.GetDockBarID(), AFX_IDW_DOCKBAR_TOP);
  }
}

TEST_F(FrameTest, PanelSizesBelowTheMinimumAreRaisedAndMissingOnesKept) {
  Arranged a;
  a.panel.m_szMinVert = CSize(21, 100);
  m_app.WriteProfileInt("Toolbars-SCBar-1203", "sizeVertCX", 5);
  m_app.WriteProfileInt("Toolbars-SCBar-1203", "sizeVertCY", 240);
  a.panel.m_szFloat = CSize(123, 45);
  a.panel.LoadState("Toolbars");
  // The stored width of 5 is raised to the minimum of 21, while the height of 240 is above its
  // minimum of 100 and stays. No floating size was stored, so the one set before the load remains.
  EXPECT_EQ(a.panel.m_szVert, CSize(21, 240));
  EXPECT_EQ(a.panel.m_szFloat, CSize(123, 45));
}

TEST_F(FrameTest, APlacementOffEveryScreenIsBroughtBack) {
  // The cases are built from the actual work area, so they hold on a screen of whatever size the
  // test runs on.
  const CRect work = AfxGetWorkArea();
  struct Case {
    CRect rect;
    bool moved;
  };
  const Case cases[] = {
      {CRect(work.left + 10, work.top + 10, work.left + 410, work.top + 310), false},
      {CRect(work.right + 3000, work.top, work.right + 3400, work.top + 300), true},
      {CRect(-5000, -5000, -4600, -4700), true},
      // Only its bottom edge peeks into the screen: nothing to take hold of.
      {CRect(work.left, work.top - 400, work.left + 400, work.top + 2), true},
      // Bigger than the screen and off it: shrunk to the work area.
      {CRect(work.right + 10, 0, work.right + 10 + work.Width() * 2, work.Height() * 2), true},
  };
  for (const Case& c : cases) {
    WINDOWPLACEMENT wp{};
    wp.rcNormalPosition = c.rect;
    AfxFitPlacementToScreens(wp);
    const CRect r(wp.rcNormalPosition);
    // Compares whether the rectangle changed with whether it should have: a placement already on
    // the screen must come back untouched.
    EXPECT_EQ(r != c.rect, c.moved) << c.rect.left << "," << c.rect.top;
    EXPECT_TRUE(AfxIsRectOnScreen(r));
    EXPECT_LE(r.Width(), work.Width());
    EXPECT_LE(r.Height(), work.Height());
  }
  // An empty rectangle stays empty (the start-up then uses its default).
  WINDOWPLACEMENT empty{};
  AfxFitPlacementToScreens(empty);
  EXPECT_TRUE(CRect(empty.rcNormalPosition).IsRectEmpty());
}

}  // namespace

namespace {

TEST_F(FrameTest, BarsOutliveTheWidgetsOfTheirDestroyedFrame) {
  // Held by pointers so that the test can choose the order in which the objects are deleted.
  auto frame = std::make_unique<Frame>();
  ASSERT_TRUE(frame->LoadFrame(kMenu));
  auto bar = std::make_unique<CToolBar>();
  auto panel = std::make_unique<CDockingPanel>();
  ASSERT_TRUE(bar->CreateEx(frame.get(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 1301));
  ASSERT_TRUE(panel->Create("Panel", frame.get(), CSize(100, 100), TRUE, 1302));
  frame->DestroyWindow();
  // The toolkit deletes the frame's widgets at its next turn.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The bars must have dropped their host by now; a pointer left behind would refer to a deleted
  // widget when they are asked or destroyed.
  EXPECT_EQ(bar->m_pHost, nullptr);
  EXPECT_EQ(panel->m_pHost, nullptr);
  EXPECT_FALSE(bar->IsVisible());
  // The bars go first, while the frame object still exists without its window.
  bar.reset();
  panel.reset();
  frame.reset();
}

}  // namespace
