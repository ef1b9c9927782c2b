// The Layout menu: the Grid Size dialog in inches and millimetres (what the
// edits show when the focus leaves them, what OK stores), the Units dialog,
// and the commands on a design: centring as one undo step, snapping, the
// grid shown, the grid step and the units.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "EditingTestSupport.h"
#include "design/RichChild.h"
#include "editing/ViewLayout.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/LayoutIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

using namespace edittest;

namespace {

// Runs several rounds, because handling one message can post another that only the next round
// picks up. The count is fixed, so the call returns even if messages keep coming.
void Pump() {
  for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
}

// Runs a dialog modally; act looks at it and ends it.
template <class Dlg>
INT_PTR RunModal(Dlg& dlg, const std::function<void(Dlg&)>& act) {
  // The zero timer fires only once DoModal runs its event loop, so act sees the dialog already
  // open. Capturing by reference works because DoModal blocks and keeps this frame alive until the
  // dialog ends. An act that does not end the dialog leaves the test hanging.
  QTimer::singleShot(0, [&] {
    Pump();
    act(dlg);
  });
  return dlg.DoModal();
}

// The modal dialog a command opened, once it is up.
template <class Dlg>
void WhenOpen(const std::function<void(Dlg&)>& act) {
  // Only queues the work and returns, so it must be called before the command that opens the
  // dialog, which blocks until the dialog closes. The capture is by value because this frame is
  // gone when the timer fires.
  QTimer::singleShot(0, [act] {
    Pump();
    // The command builds the dialog itself, so the test has no reference to it and finds it as the
    // active modal widget. The cast gives null if a different kind of dialog is up.
    auto* dlg = dynamic_cast<Dlg*>(CWnd::FromHandle(QApplication::activeModalWidget()));
    ASSERT_NE(dlg, nullptr);
    act(*dlg);
  });
}

// Types into an edit and moves the focus on, as a user leaving it.
void TypeAndLeave(CDialog& d, UINT id, const char* text, UINT next) {
  // The edit must hold the focus first: the tidying hangs on losing it, and setting the text alone
  // does not trigger it. The next control must therefore be a different one.
  d.GetDlgItem(id)->SetFocus();
  d.SetDlgItemText(id, text);
  d.GetDlgItem(next)->SetFocus();
}

// Goes through the button itself rather than calling the handler, so the wiring from button to
// handler is tested too. The id must belong to a button, as the cast is unchecked.
void Click(CDialog& d, UINT id) { static_cast<CButton*>(d.GetDlgItem(id))->Click(); }

// Each test gets its own settings object, which the dialogs receive by reference, so what OK
// stores can be read here without touching the application's settings.
class LayoutDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    RegisterProgramResources();
  }
  CSettings settings;
};

// Steps are whole thousandths of an inch whatever the units shown: 0.250 '' is 250, and 5.0 mm is
// 5 / 25.4 * 1000 = 196.85, cut to 196.
struct StepCase {
  const char* units;
  const char* typed;
  const char* tidied;  // shown when the focus leaves the edit
  int stored;          // the step OK stores from the tidied text
};

// The order is typed text, tidied text, stored step, and OK stores what the tidied text says.
// Typing 0.1 mm is raised to the smallest step, 30, which is 0.762 mm and shows as 0.8 mm; that
// reads back as 31.49, so 31 is stored and not 30. Text without a number ends at the lower limit,
// and reading stops at a comma, so 2,5 gives 2.0. The 1e300 and nan rows require the result to
// stay within 30 to 1000 even for values no int can hold.
TEST_F(LayoutDialogs, GridStepsAreTidiedWhenTheFocusLeavesAndStoredOnOK) {
  const StepCase cases[] = {
      {"Inches", "2", "1.000 ''", 1000},
      {"Inches", "0.01", "0.030 ''", 30},
      {"Inches", "0.25 ''", "0.250 ''", 250},
      {"Inches", ".7", "0.700 ''", 700},
      {"Inches", "abc", "0.030 ''", 30},
      {"Inches", "-3", "0.030 ''", 30},
      {"Inches", "1e300", "1.000 ''", 1000},
      {"Inches", "nan", "0.030 ''", 30},
      {"Millimeters", "5", "5.0 mm", 196},
      {"Millimeters", "30", "25.4 mm", 1000},
      {"Millimeters", "0.1", "0.8 mm", 31},
      {"Millimeters", "2,5 mm", "2.0 mm", 78},
      {"Millimeters", "12.7mm", "12.7 mm", 500},
  };
  for (const StepCase& c : cases) {
    // OK writes into the shared settings, so every row starts again from 100, a value none of the
    // rows stores.
    settings.m_strUnits = c.units;
    settings.m_nGridX = 100;
    settings.m_nGridY = 100;
    CGridSizeDlg dlg(settings);
    const INT_PTR result = RunModal<CGridSizeDlg>(dlg, [&](CGridSizeDlg& d) {
      TypeAndLeave(d, IDC_GRID_HORZ, c.typed, IDC_GRID_VERT);
      EXPECT_EQ(d.GetDlgItemText(IDC_GRID_HORZ), c.tidied) << c.units << " " << c.typed;
      d.OnOK();
    });
    // The dialog returns 1 when OK changed a step and -1 when it left both as they were.
    EXPECT_EQ(result, c.stored == 100 ? -1 : 1) << c.typed;
    EXPECT_EQ(settings.m_nGridX, c.stored) << c.units << " " << c.typed;
    // The vertical edit only received the focus. Its step must stay 100, although in millimetres
    // it shows 2.5 mm, which would read back as 98.
    EXPECT_EQ(settings.m_nGridY, 100);
  }
}

// The text is set without moving the focus and OnOK is called directly, so no tidying happens and
// OK has to read and clamp the raw text. Fractions are cut, not rounded: 0.0419 inches is 41.9 and
// stores 41. Here 0.1 mm is about 3.9 and clamps straight to 30, where the tidied path gives 31.
TEST_F(LayoutDialogs, OKWithoutATidyReadsTheTypedNumberAndClampsIt) {
  const StepCase cases[] = {
      {"Inches", "0.0419", "", 41},
      {"Inches", "7", "", 1000},
      {"Millimeters", "5", "", 196},
      {"Millimeters", "0.1", "", 30},
      {"Millimeters", "", "", 30},
  };
  for (const StepCase& c : cases) {
    settings.m_strUnits = c.units;
    settings.m_nGridX = settings.m_nGridY = 100;
    CGridSizeDlg dlg(settings);
    RunModal<CGridSizeDlg>(dlg, [&](CGridSizeDlg& d) {
      d.SetDlgItemText(IDC_GRID_VERT, c.typed);
      d.OnOK();
    });
    EXPECT_EQ(settings.m_nGridY, c.stored) << c.units << " " << c.typed;
    EXPECT_EQ(settings.m_nGridX, 100);
  }
}

// 700 is 17.78 mm and shows as 17.8, and 30 is 0.762 mm and shows as 0.8.
TEST_F(LayoutDialogs, TheStepsShowInTheUnitsAndEveryShownStepReadsBackAsItself) {
  settings.m_nGridX = 700;
  settings.m_nGridY = 30;
  for (const char* units : {"Inches", "Millimeters"}) {
    settings.m_strUnits = units;
    CGridSizeDlg dlg(settings);
    RunModal<CGridSizeDlg>(dlg, [&](CGridSizeDlg& d) {
      const bool mm = settings.m_strUnits == "Millimeters";
      EXPECT_EQ(d.GetDlgItemText(IDC_GRID_HORZ), mm ? "17.8 mm" : "0.700 ''");
      EXPECT_EQ(d.GetDlgItemText(IDC_GRID_VERT), mm ? "0.8 mm" : "0.030 ''");
      Click(d, IDCANCEL);
    });
  }
  // Covers the whole allowed range. Three decimals of an inch hold a step exactly, so inches must
  // read back to the same number. One decimal of a millimetre cannot, so there only the text is
  // required to survive another tidy, limits included: the 0.8 mm shown for 30 must not change
  // again.
  for (int step = 30; step <= 1000; ++step) {
    const CString inches = CGridSizeDlg::FormatStep(step, "Inches");
    ASSERT_EQ(CGridSizeDlg::ReadStep(inches, "Inches"), step) << inches;
    ASSERT_EQ(CGridSizeDlg::TidyStep(inches, "Inches"), inches);
    const CString mm = CGridSizeDlg::FormatStep(step, "Millimeters");
    ASSERT_EQ(CGridSizeDlg::TidyStep(mm, "Millimeters"), mm);
  }
}

// A step shown in millimetres has one decimal: left as shown, OK keeps the
// step instead of moving it to the value shown (100 would become 98).
TEST_F(LayoutDialogs, AnUnchangedOKStoresNothingInEitherUnit) {
  for (const char* units : {"Inches", "Millimeters"}) {
    settings.m_strUnits = units;
    settings.m_nGridX = 100;
    // 701 is 17.805 mm and shows as 17.8, which would read back as 700, so this value reveals an
    // edit that is reread without having been changed.
    settings.m_nGridY = 701;
    CGridSizeDlg dlg(settings);
    const INT_PTR result = RunModal<CGridSizeDlg>(dlg, [&](CGridSizeDlg& d) {
      // The focus passes through both edits on its way to OK.
      d.GetDlgItem(IDC_GRID_HORZ)->SetFocus();
      d.GetDlgItem(IDC_GRID_VERT)->SetFocus();
      d.GetDlgItem(IDOK)->SetFocus();
      Click(d, IDOK);
    });
    EXPECT_EQ(result, -1) << units;
    EXPECT_EQ(settings.m_nGridX, 100) << units;
    EXPECT_EQ(settings.m_nGridY, 701) << units;
  }
  // A step from a settings file outside the range is stored held in it.
  settings.m_nGridX = 2000;
  settings.m_nGridY = 0;
  CGridSizeDlg dlg(settings);
  // Nothing is typed, yet the result is 1, because bringing the steps into range counts as a
  // change.
  EXPECT_EQ(RunModal<CGridSizeDlg>(dlg, [](CGridSizeDlg& d) { Click(d, IDOK); }), 1);
  EXPECT_EQ(settings.m_nGridX, 1000);
  EXPECT_EQ(settings.m_nGridY, 30);
}

// The horizontal step is never set here, so the test relies on new settings starting at 100. It
// must still be 100 after OK, not the 98 its millimetre text would give.
TEST_F(LayoutDialogs, ChangingOnlyTheVerticalStepStoresBothAndCancelStoresNothing) {
  settings.m_strUnits = "Millimeters";
  CGridSizeDlg dlg(settings);
  EXPECT_EQ(RunModal<CGridSizeDlg>(dlg, [&](CGridSizeDlg& d) {
              TypeAndLeave(d, IDC_GRID_VERT, "5", IDOK);
              Click(d, IDOK);
            }),
            1);
  EXPECT_EQ(settings.m_nGridX, 100);
  EXPECT_EQ(settings.m_nGridY, 196);

  CGridSizeDlg again(settings);
  EXPECT_EQ(RunModal<CGridSizeDlg>(again, [&](CGridSizeDlg& d) {
              // The focus leaves the edit before Cancel, so the text has been tidied by then;
              // tidying must not write to the settings.
              TypeAndLeave(d, IDC_GRID_HORZ, "20", IDCANCEL);
              Click(d, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(settings.m_nGridX, 100);
}

TEST_F(LayoutDialogs, TheUnitsListShowsTheSettingAndOKStoresTheChoice) {
  struct Case {
    const char* units;
    int shown;
    int chosen;
    // Serves both as the button to press and as the result DoModal must return.
    INT_PTR button;
    const char* stored;
  } cases[] = {
      {"Inches", 0, 1, IDOK, "Millimeters"},
      {"Millimeters", 1, 0, IDOK, "Inches"},
      {"", 1, 0, IDCANCEL, ""},
  };
  for (const Case& c : cases) {
    settings.m_strUnits = c.units;
    CUnitsDlg dlg(settings);
    const INT_PTR result = RunModal<CUnitsDlg>(dlg, [&](CUnitsDlg& d) {
      ASSERT_EQ(d.m_cbUnits.GetCount(), 2);
      CString first, second;
      d.m_cbUnits.GetLBText(0, first);
      d.m_cbUnits.GetLBText(1, second);
      EXPECT_EQ(first, "Inches");
      EXPECT_EQ(second, "Millimeters");
      EXPECT_EQ(d.m_cbUnits.GetCurSel(), c.shown) << c.units;
      // The other entry is chosen before either button is pressed, so a Cancel that stored the
      // choice would show up.
      d.m_cbUnits.SetCurSel(c.chosen);
      Click(d, static_cast<UINT>(c.button));
    });
    EXPECT_EQ(result, c.button);
    EXPECT_EQ(settings.m_strUnits, c.stored) << c.units;
  }
}

// ---- The commands on a design ----

// The canvas shell answers the grid from the application's settings, as
// the program's does, and counts re-renderings.
class GridShell : public EditShell {
 public:
  BOOL ShowGrid() override { return theApp.m_settings.m_bShowGrid; }
  int GridX() override { return theApp.m_settings.m_nGridX; }
  int GridY() override { return theApp.m_settings.m_nGridY; }
  void OnRenderPass(int pass) override {
    // The base class still handles every pass; only one pass number is counted, so that a
    // rendering adds one to the count.
    EditShell::OnRenderPass(pass);
    if (pass == 1045) ++renders;
  }
  int renders = 0;
};

// Records, in order, the name of each item the properties bar is asked to show, with "-" for no
// item.
class CountingHost : public FakeEditingHost {
 public:
  void UpdatePropertiesToolBar(CRichChild* item) override { barItems.push_back(item ? item->m_strName.str() : "-"); }
  std::vector<std::string> barItems;
};

// The commands work on the application's global settings and frame callbacks, so the fixture saves
// them before each test and puts them back afterwards.
class LayoutCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    RegisterProgramResources();
    saved = theApp.m_settings.m_bSnapToGrid;
    savedShow = theApp.m_settings.m_bShowGrid;
    savedX = theApp.m_settings.m_nGridX;
    savedY = theApp.m_settings.m_nGridY;
    savedUnits = theApp.m_settings.m_strUnits;
    savedSnapCheck = theApp.m_frame.checkSnapToGrid;
    savedShowCheck = theApp.m_frame.checkShowGrid;
    // The replacement callbacks log menu check changes as text such as "snap 1". They capture this
    // fixture, so they must be removed before it is destroyed, which TearDown does.
    theApp.m_frame.checkSnapToGrid = [this](BOOL on) { checks.push_back("snap " + std::to_string(on)); };
    theApp.m_frame.checkShowGrid = [this](BOOL on) { checks.push_back("show " + std::to_string(on)); };
    f = std::make_unique<CanvasFixture>(true);
    shell.view = &f->view;
    f->view.SetViewShell(&shell);
    f->view.SetEditingHost(&host);
  }
  void TearDown() override {
    // The view was given pointers to shell and host. Since f is declared before them it would be
    // destroyed after them, so it is released explicitly while both still exist.
    f.reset();
    theApp.m_settings.m_bSnapToGrid = saved;
    theApp.m_settings.m_bShowGrid = savedShow;
    theApp.m_settings.m_nGridX = savedX;
    theApp.m_settings.m_nGridY = savedY;
    theApp.m_settings.m_strUnits = savedUnits;
    theApp.m_frame.checkSnapToGrid = savedSnapCheck;
    theApp.m_frame.checkShowGrid = savedShowCheck;
  }
  // Runs a command as the menu does, through the command handler.
  BOOL Command(UINT id) {
    // The handler is given a function that yields the view, not the view itself. The return value
    // says whether the command was handled.
    CLayoutCommands commands([this] { return &f->view; });
    return commands.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
  }
  CRichChild* AddText(const char* part, int l, int t, int w, int h) {
    CRichChild* item = f->Add("Text", part, "Hi\b", l, t, w, h);
    // The centring commands act on the selection, so the new item is selected as well as added.
    return f->Select(item);
  }

  std::unique_ptr<CanvasFixture> f;
  GridShell shell;
  CountingHost host;
  std::vector<std::string> checks;
  BYTE saved = 0, savedShow = 0;
  int savedX = 0, savedY = 0;
  CString savedUnits;
  std::function<void(BOOL)> savedSnapCheck, savedShowCheck;
};

TEST_F(LayoutCommandsTest, CentringMovesTheSelectedItemOnItsPartAsOneUndoStepEach) {
  CRichChild* back = f->view.FindItem("Back Cover");
  CRichChild* item = AddText("Back Cover", 100, 200, 1000, 400);
  const int left = item->m_nLeft, top = item->m_nTop;
  // Counted after the text is added, so that only the steps recorded by the commands show up in
  // the difference.
  const INT_PTR steps = f->view.m_undoSteps.GetSize();

  EXPECT_TRUE(Command(ID_LAYOUT_CENTER_HORZ));
  // The item is 1000 wide and 400 high, so its centre lies 500 from its left edge and 200 from its
  // top.
  EXPECT_EQ(item->m_nLeft, back->m_nLeft + back->m_nWidth / 2 - 500);
  EXPECT_EQ(item->m_nTop, top);
  EXPECT_TRUE(Command(ID_LAYOUT_CENTER_VERT));
  EXPECT_EQ(item->m_nTop, back->m_nTop + back->m_nHeight / 2 - 200);
  EXPECT_EQ(f->view.m_undoSteps.GetSize(), steps + 2);

  // Undo works backwards: the vertical move goes first and the horizontal one stays until the
  // second undo. The redo then brings back the horizontal move alone.
  f->view.OnEditUndo();
  EXPECT_EQ(item->m_nTop, top);
  EXPECT_NE(item->m_nLeft, left);
  f->view.OnEditUndo();
  EXPECT_EQ(item->m_nLeft, left);
  f->view.OnEditRedo();
  EXPECT_EQ(item->m_nLeft, back->m_nLeft + back->m_nWidth / 2 - 500);

  // A part cannot be centred, and nothing is recorded for it.
  f->view.SelectItem("Back Cover", FALSE);
  const INT_PTR before = f->view.m_undoSteps.GetSize();
  Command(ID_LAYOUT_CENTER_HORZ);
  Command(ID_LAYOUT_CENTER_VERT);
  EXPECT_EQ(f->view.m_undoSteps.GetSize(), before);
  EXPECT_EQ(back->m_nLeft, f->view.FindItem("Back Cover")->m_nLeft);
}

TEST_F(LayoutCommandsTest, SnapToGridOnlyTogglesTheSettingAndShowGridRendersAtOnce) {
  theApp.m_settings.m_bSnapToGrid = 0;
  theApp.m_settings.m_bShowGrid = 0;
  int renders = shell.renders;
  Command(ID_LAYOUT_SNAP_TO_GRID);
  EXPECT_EQ(theApp.m_settings.m_bSnapToGrid, 1);
  Command(ID_LAYOUT_SNAP_TO_GRID);
  EXPECT_EQ(theApp.m_settings.m_bSnapToGrid, 0);
  // Snapping does not alter what is drawn, so neither toggle may cause a rendering.
  EXPECT_EQ(shell.renders, renders);

  Command(ID_LAYOUT_SHOW_GRID);
  EXPECT_EQ(theApp.m_settings.m_bShowGrid, 1);
  EXPECT_EQ(shell.renders, renders + 1);
  Command(ID_LAYOUT_SHOW_GRID);
  EXPECT_EQ(theApp.m_settings.m_bShowGrid, 0);
  // Each toggle must report its new state to the menu exactly once, in the order the commands ran.
  EXPECT_EQ(checks, (std::vector<std::string>{"snap 1", "snap 0", "show 1", "show 0"}));
}

TEST_F(LayoutCommandsTest, GridSizeRendersTheCurrentPartAgainOnlyWhenAStepChanged) {
  theApp.m_settings.m_strUnits = "Inches";
  theApp.m_settings.m_nGridX = theApp.m_settings.m_nGridY = 100;
  int renders = shell.renders;
  // This first OK changes nothing, so the command must not render. The second dialog changes one
  // step to 500 and must render exactly once.
  WhenOpen<CGridSizeDlg>([](CGridSizeDlg& d) { Click(d, IDOK); });
  Command(ID_LAYOUT_GRID_SIZE);
  EXPECT_EQ(shell.renders, renders);

  WhenOpen<CGridSizeDlg>([](CGridSizeDlg& d) {
    TypeAndLeave(d, IDC_GRID_HORZ, "0.5", IDOK);
    Click(d, IDOK);
  });
  Command(ID_LAYOUT_GRID_SIZE);
  EXPECT_EQ(theApp.m_settings.m_nGridX, 500);
  EXPECT_EQ(shell.renders, renders + 1);
  EXPECT_EQ(f->view.m_strPart, "Front Cover");
}

TEST_F(LayoutCommandsTest, UnitsRefreshThePropertiesBarOnlyForTheSelectedDisc) {
  theApp.m_settings.m_strUnits = "Inches";
  // Only queues the choice; the dialog appears when the units command that follows opens it.
  auto choose = [](int entry) {
    WhenOpen<CUnitsDlg>([entry](CUnitsDlg& d) {
      d.m_cbUnits.SetCurSel(entry);
      Click(d, IDOK);
    });
  };
  // A text on the front cover: the bar waits for its next refresh.
  AddText("Front Cover", 100, 100, 800, 300);
  choose(1);
  Command(ID_LAYOUT_UNITS);
  EXPECT_EQ(theApp.m_settings.m_strUnits, "Millimeters");
  EXPECT_TRUE(host.barItems.empty());

  f->Show("Disc 1");
  f->view.SelectItem("Disc 1", FALSE);
  // Drops anything that showing and selecting the disc reported, so the list holds only what the
  // units command causes.
  host.barItems.clear();
  choose(0);
  Command(ID_LAYOUT_UNITS);
  EXPECT_EQ(theApp.m_settings.m_strUnits, "Inches");
  EXPECT_EQ(host.barItems, std::vector<std::string>{"Disc 1"});
}

}  // namespace
