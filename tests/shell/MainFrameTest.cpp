// The main frame on the offscreen platform: its bars and panels in their
// places, the arrangement kept in the profile and repaired when it does not
// fit, the Toolbars menu, the main tool bar's buttons per design, and a
// frame that cannot be built whole going away cleanly.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/Tavrel6View.h"
#include "platform/system/MessageBox.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    RegisterProgramResources();
    theApp.LoadImageLists();
    ASSERT_TRUE(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    theApp.SetRegistryKey("VinacleFrameTest");
    theApp.m_bNoSettings = 0;
    m_oldHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      m_messages.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    SetMessageBoxHook(m_oldHook);
    qunsetenv("XDG_CONFIG_HOME");
  }
  UINT ToolbarsState(CMainFrame& f, UINT id) { return f.GetMenu()->GetSubMenu(2)->GetMenuState(id, MF_BYCOMMAND); }

  QTemporaryDir m_dir;
  MessageBoxHook m_oldHook;
  std::vector<std::string> m_messages;
};

const UINT kToolbarsItems[] = {ID_TOOLBARS_COLOR, ID_TOOLBARS_MAIN, ID_TOOLBARS_PROPERTIES, ID_TOOLBARS_IMAGES,
                               ID_TOOLBARS_TEXT_EDITOR};

TEST_F(MainFrameTest, AFirstStartDocksTheBarsAtTheTopAndThePanelsAtTheirSides) {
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
  ASSERT_TRUE(state.LoadState("Toolbars"));
  ASSERT_FALSE(state.m_arrBarInfo.empty());
  EXPECT_EQ(state.m_arrBarInfo[0].m_nBarID, AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(state.m_arrBarInfo[0].m_arBarID, (std::vector<UINT>{0, 1053, 0, 1054, 0, 1060}));
  EXPECT_TRUE(frame.m_wndTextEditorBar.IsVisible());
  EXPECT_TRUE(m_messages.empty());
  frame.DestroyWindow();
}

TEST_F(MainFrameTest, TheArrangementComesBackAndAForeignOneGivesTheDefault) {
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
    frame.ShowWindow(SW_SHOW);
    frame.DockControlBar(&frame.m_wndMainBar, AFX_IDW_DOCKBAR_BOTTOM);
    frame.ShowControlBar(&frame.m_wndColorBar, FALSE, FALSE);
    frame.DestroyWindow();  // stores the arrangement
  }
  {
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
    EXPECT_EQ(frame.m_wndMainBar.GetDockBarID(), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_FALSE(frame.m_wndColorBar.IsVisible());
    EXPECT_EQ(ToolbarsState(frame, ID_TOOLBARS_COLOR) & MF_CHECKED, 0u);
    EXPECT_EQ(ToolbarsState(frame, ID_TOOLBARS_MAIN) & MF_CHECKED, MF_CHECKED);
    frame.DestroyWindow();
  }
  // A bar id that no longer exists: the default arrangement.
  theApp.WriteProfileInt("Toolbars-Bar0", "Bar#1", 4711);
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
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
    frame.DockControlBar(&frame.m_wndImageBar, AFX_IDW_DOCKBAR_LEFT);
    frame.m_wndImageBar.m_szVert = CSize(400, 172);
    frame.FloatControlBar(&frame.m_wndTextEditorBar, CPoint(100, 100));
    frame.FloatControlBar(&frame.m_wndPropertiesBar, CPoint(200, 100));
    frame.DestroyWindow();
  }
  CMainFrame frame;
  ASSERT_TRUE(frame.LoadFrame(IDR_MAIN_MENU));
  EXPECT_EQ(frame.m_wndImageBar.GetDockSideName(), "Right");
  EXPECT_EQ(frame.m_wndImageBar.m_szVert, CSize(152, 172));
  EXPECT_TRUE(frame.m_wndImageBar.IsVisible());
  // A floating panel is docked on its side again.
  EXPECT_EQ(frame.m_wndTextEditorBar.GetDockSideName(), "Left");
  EXPECT_EQ(frame.m_wndTextEditorBar.m_szVert.cx, frame.m_wndTextEditorBar.DockWidth());
  // A floating tool bar starts hidden and its item unchecked.
  EXPECT_FALSE(frame.m_wndPropertiesBar.IsVisible());
  EXPECT_EQ(ToolbarsState(frame, ID_TOOLBARS_PROPERTIES) & MF_CHECKED, 0u);
  frame.DestroyWindow();
}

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
  const Case cases[] = {{"Single", "Jewel", 17, ID_VIEW_FRONT_COVER, ID_VIEW_BACK_COVER, 0},
                        {"Double", "Jewel", 18, ID_VIEW_FRONT_COVER, ID_VIEW_BACK_COVER, 0},
                        {"Single", "DVD", 17, ID_VIEW_BACK_COVER, ID_VIEW_FRONT_COVER, 13}};
  for (const Case& c : cases) {
    view.m_strDiscMode = c.mode;
    view.m_strCaseType = c.caseType;
    frame.UpdateViewToolBar();
    CToolBar& bar = frame.m_wndMainBar;
    ASSERT_EQ(bar.GetCount(), c.count) << c.mode << c.caseType;
    EXPECT_EQ(bar.GetItemID(0), c.first);
    EXPECT_EQ(bar.GetItemID(1), c.second);
    UINT id, style;
    int image;
    bar.GetButtonInfo(0, id, style, image);
    EXPECT_EQ(image, c.firstImage);
    EXPECT_EQ(bar.GetButtonSize(), CSize(62, 46));
    EXPECT_EQ(bar.CommandToIndex(ID_VIEW_DISC2) >= 0, c.count == 18);
    EXPECT_EQ(bar.GetItemID(c.count - 1), ID_FILE_PRINT);
  }
  frame.SetDesignView(nullptr);
  frame.DestroyWindow();
}

// A frame whose creation fails part-way.
class BrokenFrame : public CMainFrame {
 protected:
  void BuildArrangement() override { throw std::runtime_error("no room"); }
};

TEST_F(MainFrameTest, AFrameThatCannotBeBuiltWholeGoesAwayAndSaysSo) {
  BrokenFrame frame;
  EXPECT_FALSE(frame.LoadFrame(IDR_MAIN_MENU));
  EXPECT_FALSE(frame.IsWindow());
  EXPECT_FALSE(frame.m_wndMainBar.IsWindow());
  EXPECT_EQ(m_messages, (std::vector<std::string>{"Error 174"}));
}

}  // namespace
