// The running program as a user drives it: a recent file chosen over a
// changed design, drags on the properties bar's sliders and the Custom
// Color wheel that are cut short, the Custom Color dialog's undo rules, and
// Help > Vinacle Website from the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "controls/CustomColorDlg.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "shell/MainFrame.h"
#include "tests/platform/window/WindowTestUtil.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

class ProgramCommandsTest : public ProgramTest {
 protected:
  void StartProgram() {
    StartFirstRun();
    script.reset();  // each test answers its own dialogs
    view = theApp.GetView();
  }
  void TearDown() override {
    // Closes without the save question.
    if (CTavrel6Doc* doc = theApp.GetDocument()) doc->SetModifiedFlag(FALSE);
    ProgramTest::TearDown();
  }
  bool Command(UINT id) { return frame->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }
  void Pump() {
    for (int i = 0; i < 3; ++i) CWinApp::PumpMessages();
  }
  void ClickOn(CRichChild* item) {
    const CPoint p = view->GetItemClientRect(item, TRUE, FALSE).CenterPoint();
    view->CanvasInput()->OnLButtonDown(MK_LBUTTON, p);
    view->CanvasInput()->OnLButtonUp(0, p);
    Pump();
  }
  // Characters typed on the canvas into the selected text, inserted by the
  // idle passes as one step.
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) view->CanvasInput()->OnChar(static_cast<UINT>(*c), 1, 0);
    for (int i = 0; i < 5; ++i) {
      theApp.OnIdle(i);
      CWinApp::PumpMessages();
    }
  }
  std::string Text(const char* item) { return view->FindItem(item)->GetText().str(); }

  CTavrel6View* view = nullptr;
};

TEST_F(ProgramCommandsTest, ARecentFileAsksBeforeItReplacesAChangedDesign) {
  struct Case {
    const char* name;
    Answer answer;
    bool replaced;
  };
  const Case cases[] = {
      {"cancel keeps the design", Press(3), false},
      {"esc is cancel", Esc(), false},
      {"no drops the changes", Press(2), true},
  };
  StartProgram();
  const std::string recent = home.root + "/Recent.vnl";
  std::filesystem::copy_file(program + "/Default2.vnl", recent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(theApp.GetDocument()->OpenDesignFile((program + "/Default1.vnl").c_str()));
    theApp.m_recentFiles = CRecentFileList(4);
    theApp.m_recentFiles.Add(recent.c_str());
    ClickOn(view->FindItem("Title"));
    Type("Zq");
    const std::string typed = Text("Title");
    ASSERT_NE(typed.find("Zq"), std::string::npos);
    DialogScript script;
    script.Add(c.answer);
    EXPECT_TRUE(Command(ID_FILE_MRU_FILE1));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.messages, std::vector<std::string>{"Save changes to Untitled.vnl?"});
    if (c.replaced) {
      EXPECT_EQ(std::string(theApp.GetDocument()->GetPathName()), recent);
      EXPECT_EQ(Text("Title").find("Zq"), std::string::npos);
    } else {
      EXPECT_EQ(Text("Title"), typed);
      EXPECT_TRUE(theApp.GetDocument()->IsModified());
      // The file stays in the list.
      ASSERT_EQ(theApp.m_recentFiles.GetCount(), 1);
      EXPECT_EQ(std::string(theApp.m_recentFiles[0]), recent);
    }
  }
  // A file that is gone replaces nothing: its message alone, and the design
  // keeps its changes.
  ClickOn(view->FindItem("Title"));
  Type("Zq");
  const std::string typed = Text("Title");
  const std::string gone = home.root + "/Gone.vnl";
  theApp.m_recentFiles.Add(gone.c_str());
  DialogScript script;
  script.Add(Press(1));
  EXPECT_TRUE(Command(ID_FILE_MRU_FILE1));
  EXPECT_EQ(script.messages, std::vector<std::string>{"Error opening file."});
  EXPECT_EQ(Text("Title"), typed);
  EXPECT_TRUE(theApp.GetDocument()->IsModified());
  EXPECT_EQ(std::string(theApp.m_recentFiles[0]), recent);
}

// A drag whose end the control never hears: another window took the mouse
// (the message box of a failure in the middle of the drag, say), or the
// button went up where the control could not hear it. Either way the drag
// is one closed step, and the next change is a step of its own.
enum class CutShort { CaptureTaken, ReleaseUnheard };

TEST_F(ProgramCommandsTest, AHueDragCutShortIsOneStepAndUndoGoesOn) {
  StartProgram();
  CString picture;
  for (const auto& e : std::filesystem::directory_iterator(program + "/Backgrounds"))
    if (e.is_regular_file()) {
      picture = e.path().string().c_str();
      break;
    }
  ASSERT_FALSE(picture.IsEmpty());
  for (CutShort how : {CutShort::CaptureTaken, CutShort::ReleaseUnheard}) {
    SCOPED_TRACE(how == CutShort::CaptureTaken ? "capture taken" : "release unheard");
    CRichChild* part = view->FindItem(view->m_strPart);
    ASSERT_NE(part, nullptr);
    RECT r = part->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
    r.left += (r.right - r.left) / 2;
    r.bottom = r.top + (r.bottom - r.top) / 4;
    view->AddImageItem(r, picture, 0);
    CRichChild* image = view->GetSelectedItem();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(std::string(image->m_strKind), "Image");
    view->Editor().UpdatePropertyBar();
    Pump();
    CValueSlider& hue = frame->m_wndPropertiesBar.m_sldHue;
    CRect channel;
    hue.GetChannelRect(&channel);
    // A click that moves nothing leaves the history as it was.
    const INT_PTR steps = view->m_undoSteps.GetSize();
    hue.OnLButtonDown(MK_LBUTTON, channel.CenterPoint());
    hue.OnLButtonUp(0, channel.CenterPoint());
    Pump();
    EXPECT_EQ(view->m_undoSteps.GetSize(), steps);
    EXPECT_EQ(view->m_pUndoStep, nullptr);
    hue.OnLButtonDown(MK_LBUTTON, CPoint(channel.left + channel.Width() / 2, 5));
    Pump();
    hue.OnMouseMove(MK_LBUTTON, CPoint(channel.right - channel.Width() / 8, 5));
    Pump();
    const int dragged = image->m_nHue;
    ASSERT_NE(dragged, 0);
    if (how == CutShort::CaptureTaken)
      CWnd::ReleaseCapture();
    else
      hue.OnMouseMove(0, CPoint(channel.right, 5));
    Pump();

    ClickOn(view->FindItem("Title"));
    const std::string before = Text("Title");
    Type("Zq");
    ASSERT_NE(Text("Title"), before);
    EXPECT_TRUE(Command(ID_EDIT_UNDO));
    Pump();
    EXPECT_EQ(Text("Title"), before);
    EXPECT_EQ(image->m_nHue, dragged);
    EXPECT_TRUE(Command(ID_EDIT_UNDO));
    Pump();
    EXPECT_EQ(image->m_nHue, 0);
  }
}

TEST_F(ProgramCommandsTest, AColorWheelDragCutShortIsOneStepAndUndoGoesOn) {
  StartProgram();
  for (CutShort how : {CutShort::CaptureTaken, CutShort::ReleaseUnheard}) {
    SCOPED_TRACE(how == CutShort::CaptureTaken ? "capture taken" : "release unheard");
    CRichChild* title = view->FindItem("Title");
    ClickOn(title);
    ASSERT_EQ(view->GetSelectedItem(), title);
    const COLORREF* first = CObjectEditor::GetColorAt(title, 0);
    ASSERT_NE(first, nullptr);
    const COLORREF original = *first;
    EXPECT_TRUE(frame->m_wndColorBar.OnCmdMsg(ID_CUSTOM_COLOR, CN_COMMAND, nullptr, nullptr));
    Pump();
    CCustomColorDlg& dlg = frame->m_wndColorBar.m_dlgCustomColor;
    ASSERT_TRUE(dlg.IsWindowVisible());
    dlg.OnLButtonDown(MK_LBUTTON, dlg.m_ptCenter + CPoint(60, 0));
    dlg.OnMouseMove(MK_LBUTTON, dlg.m_ptCenter + CPoint(0, -60));
    Pump();
    const COLORREF dragged = *CObjectEditor::GetColorAt(title, 0);
    ASSERT_NE(dragged, original);
    if (how == CutShort::CaptureTaken)
      CWnd::ReleaseCapture();
    else
      dlg.OnMouseMove(0, dlg.m_ptCenter);
    Pump();
    dlg.ShowWindow(SW_HIDE);

    const std::string before = Text("Title");
    Type("Zq");
    ASSERT_NE(Text("Title"), before);
    EXPECT_TRUE(Command(ID_EDIT_UNDO));
    Pump();
    EXPECT_EQ(Text("Title"), before);
    EXPECT_EQ(*CObjectEditor::GetColorAt(title, 0), dragged);
    EXPECT_TRUE(Command(ID_EDIT_UNDO));
    Pump();
    EXPECT_EQ(*CObjectEditor::GetColorAt(title, 0), original);
  }
}

bool FailToOpen(const CString&) { return false; }

TEST_F(ProgramCommandsTest, TheWebsiteCommandUsesTheProgramFolderFoundAtStartUp) {
  // As "./vinacle.sh run" starts it: the folder is found beside the
  // program, not at the installed place.
  AfxSetProgramFolder(nullptr);
  const CString keep = theApp.m_strProgramPath;
  theApp.m_strProgramPath = std::filesystem::read_symlink("/proc/self/exe").string().c_str();
  StartProgram();
  theApp.m_strProgramPath = keep;
  EXPECT_EQ(std::filesystem::path(theApp.m_strFolders[CTavrel6App::kProgram].GetString()),
            std::filesystem::canonical(program));
  OpenedByDesktop().clear();  // the first start's help page
  EXPECT_TRUE(Command(ID_HELP_WEBSITE));
  EXPECT_EQ(OpenedByDesktop(), std::vector<std::string>{"https://vinacle.example.org/"});

  // A desktop with nothing to open web pages: the command says so.
  SetShellOpener(&FailToOpen);
  DialogScript script;
  script.Add(Press(1));
  EXPECT_TRUE(Command(ID_HELP_WEBSITE));
  SetShellOpener(&RecordOpen);
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].rfind("The website could not be shown", 0), 0u) << script.messages[0];
  EXPECT_NE(script.messages[0].find("https://vinacle.example.org/"), std::string::npos) << script.messages[0];
}

// The Custom Color dialog's own undo rules, driven as the user does: a drag
// on the wheel that ends on its starting colour leaves no step; a value typed
// past its range is clamped, shown clamped and is one step; Cancel brings
// back the colour the dialog was shown with, with no step of its own.
TEST_F(ProgramCommandsTest, TheCustomColorDialogsUndoRules) {
  StartProgram();
  CRichChild* title = view->FindItem("Title");
  ClickOn(title);
  ASSERT_EQ(view->GetSelectedItem(), title);
  const COLORREF original = *CObjectEditor::GetColorAt(title, 0);
  EXPECT_TRUE(frame->m_wndColorBar.OnCmdMsg(ID_CUSTOM_COLOR, CN_COMMAND, nullptr, nullptr));
  Pump();
  CCustomColorDlg& dlg = frame->m_wndColorBar.m_dlgCustomColor;
  ASSERT_TRUE(dlg.IsWindowVisible());
  const INT_PTR steps = view->m_undoSteps.GetSize();

  // A drag to a point, then one from there out and back to it: the first is a
  // step, the second changed nothing and leaves none.
  const CPoint point = dlg.m_ptCenter + CPoint(40, 10);
  dlg.OnLButtonDown(MK_LBUTTON, dlg.m_ptCenter + CPoint(-50, -30));
  dlg.OnMouseMove(MK_LBUTTON, point);
  dlg.OnLButtonUp(0, point);
  Pump();
  const COLORREF atPoint = *CObjectEditor::GetColorAt(title, 0);
  ASSERT_NE(atPoint, original);
  ASSERT_EQ(view->m_undoSteps.GetSize(), steps + 1);
  dlg.OnLButtonDown(MK_LBUTTON, point);
  dlg.OnMouseMove(MK_LBUTTON, dlg.m_ptCenter + CPoint(-50, -30));
  Pump();
  EXPECT_NE(*CObjectEditor::GetColorAt(title, 0), atPoint) << "the drag went through another colour";
  dlg.OnMouseMove(MK_LBUTTON, point);
  dlg.OnLButtonUp(0, point);
  Pump();
  EXPECT_EQ(*CObjectEditor::GetColorAt(title, 0), atPoint);
  EXPECT_EQ(view->m_undoSteps.GetSize(), steps + 1);

  // 300 typed into Red.
  CWnd* red = dlg.GetDlgItem(1002);
  ASSERT_NE(red, nullptr);
  red->SetFocus();
  red->SetWindowText("");
  Pump();
  const INT_PTR beforeTyping = view->m_undoSteps.GetSize();
  input::Type(red->m_hWnd, "300");
  Pump();
  EXPECT_EQ(dlg.m_nRed, 255);
  CString shown;
  red->GetWindowText(shown);
  EXPECT_EQ(shown, "255");
  EXPECT_EQ(GetRValue(*CObjectEditor::GetColorAt(title, 0)), 255);
  // "3" and "30" are steps of their own; "300" adds exactly one more.
  EXPECT_EQ(view->m_undoSteps.GetSize(), beforeTyping + 3);

  // Cancel: the colour at showing, and the live steps stay in the history.
  const INT_PTR beforeCancel = view->m_undoSteps.GetSize();
  dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  Pump();
  EXPECT_FALSE(dlg.IsWindowVisible());
  EXPECT_EQ(*CObjectEditor::GetColorAt(title, 0), original);
  EXPECT_EQ(view->m_undoSteps.GetSize(), beforeCancel);
}

UINT g_barChoice = 0;
UINT ChooseFromBar(const CMenu&) { return g_barChoice; }

// The main bar's Insert drop-down puts the chosen kind of item on the
// current part, as Edit > Insert does.
TEST_F(ProgramCommandsTest, TheMainBarsInsertMenuInsertsTheChosenItem) {
  StartProgram();
  const auto oldChooser = CMenu::SetChooser(&ChooseFromBar);
  struct Case {
    UINT command;
    const char* kind;
    const char* name;  // how the new item's name begins
  } cases[] = {{ID_INSERT_TEXT, "Text", "Text"}, {ID_INSERT_TIME, "Text", "Time"}, {ID_INSERT_TRACK, "Track", "Track List"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const INT_PTR before = view->m_items.GetSize();
    g_barChoice = c.command;
    CToolBar& bar = frame->m_wndMainBar;
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(ID_INSERT_MENU), &r);
    AfxCallWndProc(&bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    AfxCallWndProc(&bar, WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    Pump();
    ASSERT_EQ(view->m_items.GetSize(), before + 1);
    const CRichChild* added = view->GetSelectedItem();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_strKind, c.kind);
    EXPECT_EQ(added->m_strName.Find(c.name), 0) << added->m_strName.GetString();
    EXPECT_TRUE(Command(ID_EDIT_UNDO));
    Pump();
    EXPECT_EQ(view->m_items.GetSize(), before) << "one undo step";
  }
  CMenu::SetChooser(oldChooser);
}

}  // namespace
