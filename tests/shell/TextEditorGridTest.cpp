// The Text Editor panel's track grid in the running program, used with the
// mouse and the keyboard: editing a cell ends when the focus leaves, the
// cell editor follows what is typed, removing and moving tracks, dragging
// and double-clicking the column edges and the panel's edge, and Up and
// Down between tracks at the caret's place; and numbers typed into the
// track count box and the properties bar's font size box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <memory>

#include "controls/TrackListText.h"
#include "editing/ObjectEditor.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "shell/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

class TextEditorGridTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartFirstRun();
    // Focus changes reach only the active window.
    frame->m_hWnd->activateWindow();
    QElapsedTimer t;
    t.start();
    while (QApplication::activeWindow() != frame->m_hWnd && t.elapsed() < 3000) Pump();
    ASSERT_EQ(QApplication::activeWindow(), frame->m_hWnd);
  }
  void TearDown() override {
    theApp.GetDocument()->SetModifiedFlag(FALSE);  // closes without the save question
    ProgramTest::TearDown();
  }

  static void Pump() {
    for (int i = 0; i < 3; ++i) CWinApp::PumpMessages();
  }
  CTextEditorBar& Panel() { return frame->m_wndTextEditorBar; }
  CTrackListCtrl& Grid() { return frame->m_wndTextEditorBar.m_wndTrackList; }
  CTavrel6View& View() { return *theApp.GetView(); }
  CString Cell(int track, int cell) { return tracktext::GetCell(View().GetFieldText("Track List"), track, cell); }

  // A mouse event at a client point of the window, the pointer moved there;
  // it reaches the widget under the point, as the pointer's does.
  static void Mouse(CWnd& wnd, QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
    QWidget* w = wnd.m_hWnd;
    const QPoint global = w->mapToGlobal(QPoint(p.x, p.y));
    if (QWidget* child = w->childAt(QPoint(p.x, p.y))) w = child;
    const QPoint local = w->mapFromGlobal(global);
    QCursor::setPos(global);
    // A press gives the focus first, as the toolkit does for the pointer's.
    if (type == QEvent::MouseButtonPress)
      for (QWidget* f = w; f; f = f->isWindow() ? nullptr : f->parentWidget())
        if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
          f->setFocus(Qt::MouseFocusReason);
          break;
        }
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    Pump();
  }
  static void Click(CWnd& wnd, CPoint p) {
    Mouse(wnd, QEvent::MouseButtonPress, p, Qt::LeftButton);
    Mouse(wnd, QEvent::MouseButtonRelease, p, Qt::NoButton);
  }
  static void DoubleClick(CWnd& wnd, CPoint p) {
    Click(wnd, p);
    Mouse(wnd, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    Mouse(wnd, QEvent::MouseButtonRelease, p, Qt::NoButton);
  }
  // Presses at from, moves to to in steps of 4 pixels and lets go there.
  static void Drag(CWnd& wnd, CPoint from, CPoint to) {
    Mouse(wnd, QEvent::MouseButtonPress, from, Qt::LeftButton);
    CPoint p = from;
    while (p != to) {
      p.x += std::clamp(to.x - p.x, -4, 4);
      p.y += std::clamp(to.y - p.y, -4, 4);
      Mouse(wnd, QEvent::MouseMove, p, Qt::LeftButton);
    }
    Mouse(wnd, QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  static CPoint Center(CWnd& wnd) {
    CRect r;
    wnd.GetClientRect(&r);
    return r.CenterPoint();
  }
  // A key pressed and let go in the window that has the focus.
  static void Key(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr);
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent e(type, key, mods, text);
      QApplication::sendEvent(w, &e);
    }
    Pump();
  }
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) {
      const char c = *p;
      Qt::Key key = Qt::Key_Space;
      if (c >= '0' && c <= '9') key = static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
      else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') key = static_cast<Qt::Key>(Qt::Key_A + ((c | 0x20) - 'a'));
      else if (c == '-') key = Qt::Key_Minus;
      else if (c == '.') key = Qt::Key_Period;
      else if (c == ':') key = Qt::Key_Colon;
      Key(key, QString(QChar(c)), c >= 'A' && c <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier);
    }
  }
  static void SelectAll() { Key(Qt::Key_A, "\x01", Qt::ControlModifier); }
  // Clicks the middle of a track's cell (1 number, 2 title, 3 time) in its first row.
  void ClickCell(int track, int cell) {
    for (int row = 0; row < Grid().GetRowCount(); ++row)
      if (Grid().m_rows[row].track == track) {
        const CRect r = Grid().CellRect(row, cell);
        Click(Grid(), CPoint(r.left + 6, r.CenterPoint().y));
        return;
      }
    ADD_FAILURE() << "no track " << track;
  }
  // Types a cell's whole text (lines separated by "\n") as a user does.
  void TypeCell(int track, int cell, const char* text) {
    ClickCell(track, cell);
    SelectAll();
    for (const char* p = text; *p;) {
      const char* end = std::strchr(p, '\n');
      const std::string line = end ? std::string(p, end) : std::string(p);
      Type(line.c_str());
      if (!end) break;
      Key(Qt::Key_Return, "\r");
      p = end + 1;
    }
  }
  int GridWidth() {
    CRect r;
    Grid().GetClientRect(&r);
    return r.Width();
  }
  int PanelWidth() {
    CRect r;
    Panel().GetWindowRect(&r);
    return r.Width();
  }
  // A text's width in the panel's dialog font.
  static int Width(const CString& text) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(&theApp.m_fontDialog);
    const int w = static_cast<int>(dc.GetTextExtent(text).cx);
    dc.SelectObject(old);
    return w;
  }
  // Clicks into a combo box's edit part and types there: its text is first
  // taken away with Backspace (the boxes let no other editing key through),
  // then Enter ends it.
  void TypeIntoCombo(CComboBox& combo, const char* text) {
    CRect r;
    combo.GetClientRect(&r);
    Click(combo, CPoint(r.left + 8, r.CenterPoint().y));
    QWidget* edit = QApplication::focusWidget();
    ASSERT_TRUE(edit && combo.m_hWnd->isAncestorOf(edit));
    for (int i = 0; i < 12; ++i) Key(Qt::Key_Right);
    for (int i = 0; i < 12; ++i) Key(Qt::Key_Backspace, "\b");
    ASSERT_EQ(combo.GetWindowText(), "");
    Type(text);
    Key(Qt::Key_Return, "\r");
  }
  BOOL ButtonsEnabled() {
    return Panel().m_btnMoveUp.IsWindowEnabled() && Panel().m_btnMoveDown.IsWindowEnabled() &&
           Panel().m_btnRemove.IsWindowEnabled();
  }

};

TEST_F(TextEditorGridTest, EditingACellEndsWhenTheFocusGoesToAnotherField) {
  ClickCell(3, 2);
  ASSERT_TRUE(Grid().m_edit.IsWindowVisible());
  EXPECT_EQ(Grid().m_nCurTrack, 3);
  EXPECT_TRUE(ButtonsEnabled());
  Click(Panel().m_editYear, Center(Panel().m_editYear));
  SelectAll();
  Type("1999");
  EXPECT_EQ(View().GetFieldText("Year"), "1999\x08");
  EXPECT_EQ(Cell(3, 2), "Track 3");
  EXPECT_FALSE(Grid().m_edit.IsWindowVisible());
  EXPECT_EQ(Grid().m_nCurTrack, -1);
  EXPECT_EQ(Grid().m_nCurCell, -1);
  EXPECT_FALSE(ButtonsEnabled());
}

// A title of two lines: the editor covers both rows and shows the first
// line at its top, also in the next cell edited.
TEST_F(TextEditorGridTest, TheCellEditorShowsWhatIsTyped) {
  auto* edit = static_cast<QPlainTextEdit*>(Grid().m_edit.m_hWnd);
  TypeCell(1, 2, "Svefn-g-englar\n");
  EXPECT_EQ(Cell(1, 2), "Svefn-g-englar\r");
  ASSERT_EQ(Grid().m_rows[1].track, 1);  // the title's two lines take two rows
  CRect r;
  Grid().m_edit.GetWindowRect(&r);
  Grid().ScreenToClient(&r);
  EXPECT_EQ(r.top, Grid().CellRect(0, 2).top);
  EXPECT_GE(r.bottom, Grid().CellRect(1, 2).top + Grid().m_nRowHeight / 2);
  EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
  EXPECT_EQ(edit->cursorForPosition(QPoint(1, 1)).blockNumber(), 0);
  TypeCell(2, 2, "Olsen");
  EXPECT_EQ(Cell(2, 2), "Olsen");
  EXPECT_EQ(Grid().m_edit.GetWindowText(), "Olsen");
  EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
  EXPECT_EQ(edit->cursorForPosition(QPoint(1, 1)).blockNumber(), 0);
}

TEST_F(TextEditorGridTest, RemovingTheLastTrackMakesTheOneBeforeItCurrent) {
  ClickCell(7, 2);
  Click(Panel().m_btnRemove, Center(Panel().m_btnRemove));
  EXPECT_EQ(tracktext::CountTracks(View().GetFieldText("Track List")), 6);
  EXPECT_EQ(Grid().m_nCurTrack, 6);
  EXPECT_TRUE(Grid().m_edit.IsWindowVisible());
  EXPECT_EQ(Grid().m_edit.GetWindowText(), "Track 6");
  EXPECT_TRUE(ButtonsEnabled());
  SelectAll();
  Type("Zed");
  EXPECT_EQ(Cell(6, 2), "Zed");
  // Move Up takes the cell's text up and follows it.
  Click(Panel().m_btnMoveUp, Center(Panel().m_btnMoveUp));
  EXPECT_EQ(Cell(5, 2), "Zed");
  EXPECT_EQ(Cell(6, 2), "Track 5");
  EXPECT_EQ(Grid().m_nCurTrack, 5);
}

// Double-clicking a column's right edge fits that column to its widest
// text and the panel to the columns.
TEST_F(TextEditorGridTest, ADoubleClickOnAnEdgeFitsItsColumnAndThePanel) {
  TypeCell(2, 2, "A title that is a good deal longer than the column is wide");
  const int want = Width("A title that is a good deal longer than the column is wide") + 8;
  const int panel = PanelWidth();
  const int n = Grid().m_nColumn[0], m = Grid().m_nColumn[2];
  DoubleClick(Grid(), CPoint(n + Grid().m_nColumn[1] - 1, Grid().CellRect(0, 2).CenterPoint().y));
  EXPECT_EQ(Grid().m_nColumn[1], want);
  EXPECT_EQ(Grid().m_nColumn[0], n);
  EXPECT_EQ(Grid().m_nColumn[2], m);
  EXPECT_EQ(GridWidth(), n + want + m);
  EXPECT_GT(PanelWidth(), panel);
  // Shortened again, the same double-click narrows the panel.
  TypeCell(2, 2, "Short");
  DoubleClick(Grid(), CPoint(n + Grid().m_nColumn[1] - 1, Grid().CellRect(0, 2).CenterPoint().y));
  EXPECT_EQ(Grid().m_nColumn[1], std::max(Grid().m_nMinTitleWidth, Width("Track 7") + 8));
  EXPECT_EQ(GridWidth(), n + Grid().m_nColumn[1] + m);
  EXPECT_LT(PanelWidth(), panel);
}

// Dragging the edge between number and title to the right narrows the
// time and the title to their least widths and then widens the panel;
// the view centres its label part again once the edge is let go.
TEST_F(TextEditorGridTest, DraggingTheLeftEdgeWidensThePanelAndTheViewCentresAfterwards) {
  const int fit = View().m_nZoom;
  View().OnViewZoomIn();
  View().OnViewZoomIn();
  ASSERT_GT(View().m_nZoom, fit);
  const int panel = PanelWidth();
  const int y = Grid().CellRect(0, 1).CenterPoint().y;
  const int x = Grid().m_nColumn[0];
  // What the title and the time can give before the panel grows.
  const int slack = Grid().m_nColumn[1] - Grid().m_nMinTitleWidth + Grid().m_nColumn[2] - Grid().m_nMinTimeWidth;
  ASSERT_LT(slack, 300);
  Drag(Grid(), CPoint(x, y), CPoint(x + 300, y));
  const int n = Grid().m_nColumn[0], t = Grid().m_nColumn[1], m = Grid().m_nColumn[2];
  EXPECT_EQ(t, Grid().m_nMinTitleWidth);
  EXPECT_EQ(m, Grid().m_nMinTimeWidth);
  EXPECT_EQ(n, x + 300);
  EXPECT_EQ(GridWidth(), n + t + m);
  EXPECT_EQ(PanelWidth(), panel + 300 - slack);
  EXPECT_LE(View().m_nZoom, fit);
  // Back to the left: the number column never goes below its least width.
  const int wide = PanelWidth();
  Drag(Grid(), CPoint(n, y), CPoint(2, y));
  EXPECT_EQ(Grid().m_nColumn[0], Grid().m_nMinNumberWidth);
  EXPECT_EQ(GridWidth(), Grid().m_nColumn[0] + Grid().m_nColumn[1] + Grid().m_nColumn[2]);
  EXPECT_EQ(PanelWidth(), wide);
}

TEST_F(TextEditorGridTest, ADoubleClickOnThePanelsRightEdgeFitsTheTimeColumn) {
  TypeCell(4, 3, "1:02:03.45 live");
  const int want = Width("1:02:03.45 live") + 8;
  CRect client;
  Panel().GetClientRect(&client);
  DoubleClick(Panel(), CPoint(client.right - 2, client.CenterPoint().y));
  EXPECT_EQ(Grid().m_nColumn[2], want);
  EXPECT_EQ(GridWidth(), Grid().m_nColumn[0] + Grid().m_nColumn[1] + want);
  // So does the band beside the panel by which it is dragged.
  TypeCell(4, 3, "4:05");
  CRect panel;
  Panel().GetWindowRect(&panel);
  CPoint beside(panel.right + 3, panel.CenterPoint().y);
  frame->ScreenToClient(&beside);
  DoubleClick(*frame, beside);
  EXPECT_EQ(Grid().m_nColumn[2], std::max(Grid().m_nMinTimeWidth, Width("0:07") + 8));
  EXPECT_EQ(GridWidth(), Grid().m_nColumn[0] + Grid().m_nColumn[1] + Grid().m_nColumn[2]);
}

// Up and Down go to the same cell of the track above or below, to the
// line next to the cell left, at the caret's horizontal place.
TEST_F(TextEditorGridTest, UpAndDownKeepTheCaretsHorizontalPlace) {
  TypeCell(2, 2, "Alpha\nBravo Charlie Delta");
  ClickCell(3, 2);
  Key(Qt::Key_Home);
  for (int i = 0; i < 5; ++i) Key(Qt::Key_Right);  // behind "Track"
  Key(Qt::Key_Up);
  ASSERT_EQ(Grid().m_nCurTrack, 2);
  const CString second = "Bravo Charlie Delta";
  const int x = Width("Track");
  int nearest = 0;
  for (int i = 0; i <= second.GetLength(); ++i)
    if (std::abs(Width(second.Left(i)) - x) < std::abs(Width(second.Left(nearest)) - x))
      nearest = i;
  int s = 0, e = 0;
  Grid().m_edit.GetSel(s, e);
  EXPECT_EQ(s, 6 + nearest);  // on the second line, "Alpha" and its break before it
  // Down from behind the last character of a line.
  Key(Qt::Key_End);
  Key(Qt::Key_Down);
  ASSERT_EQ(Grid().m_nCurTrack, 3);
  Grid().m_edit.GetSel(s, e);
  EXPECT_EQ(s, 7);  // "Bravo Charlie Delta" is wider than "Track 3"
  Key(Qt::Key_Left);
  Key(Qt::Key_Down);
  ASSERT_EQ(Grid().m_nCurTrack, 4);
  Grid().m_edit.GetSel(s, e);
  EXPECT_EQ(s, 6);
}

// A count typed into the Tracks box is taken at Enter, held to 1..99; keys
// other than the digits, Backspace, Left and Right do nothing there.
TEST_F(TextEditorGridTest, ATrackCountTypedIntoItsBoxIsTakenAtEnter) {
  CTrackCountCombo& combo = Panel().m_comboTracks;
  struct Case {
    const char* typed;
    int tracks;
    int newSteps;
  } cases[] = {{"150", 99, 1}, {"99", 99, 0}, {"100", 99, 0}, {"0", 1, 1}, {"12", 12, 1}, {"2a.", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const INT_PTR steps = View().m_undoSteps.GetSize();
    TypeIntoCombo(combo, c.typed);
    EXPECT_EQ(tracktext::CountTracks(View().GetFieldText("Track List")), c.tracks);
    EXPECT_EQ(Grid().GetRowCount(), c.tracks);
    EXPECT_EQ(combo.GetCurSel(), c.tracks - 1);
    EXPECT_EQ(View().m_undoSteps.GetSize() - steps, c.newSteps);
  }
  EXPECT_EQ(Cell(2, 2), "Track 2");
}

// A size typed into the properties bar's size box is taken at Enter, also
// one the list does not hold.
TEST_F(TextEditorGridTest, AFontSizeTypedIntoItsBoxIsTakenAtEnter) {
  CRichChild* title = View().FindItem("Title");
  ASSERT_NE(title, nullptr);
  const CRect r = View().GetItemClientRect(title, TRUE, FALSE);
  View().CanvasInput()->OnLButtonDown(MK_LBUTTON, r.CenterPoint());
  View().CanvasInput()->OnLButtonUp(0, r.CenterPoint());
  Pump();
  ASSERT_EQ(View().GetSelectedItem(), title);
  CFontSizeCombo& sizes = frame->m_wndPropertiesBar.m_cbFontSize;
  ASSERT_TRUE(sizes.IsWindowVisible());
  for (const auto& [typed, tenths] : {std::pair{"10.5", 105}, std::pair{"33", 330}, std::pair{"12", 120}}) {
    SCOPED_TRACE(typed);
    TypeIntoCombo(sizes, typed);
    const LOGFONT* lf = CObjectEditor::GetFontAt(title, 0);
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(lf->lfHeight, tenths);
  }
}

// A design opened from the recent files while a cell is edited (the menu
// takes no focus) ends the editing of a cell the new design does not have.
TEST_F(TextEditorGridTest, ADesignOpenedWithoutTheCellEditedEndsItsEditing) {
  const std::string path = home.root + "/three.vnl";
  const CString tracks = View().GetFieldText("Track List");
  View().SetFieldText("Track List", tracktext::Resize(tracks, 3, ""), FALSE);
  ASSERT_TRUE(theApp.GetDocument()->SaveDesignFile(path.c_str()));
  View().SetFieldText("Track List", tracks, TRUE);
  theApp.m_recentFiles.Add(path.c_str());
  ClickCell(7, 2);
  ASSERT_TRUE(Grid().m_edit.IsWindowVisible());
  frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
  Pump();
  ASSERT_EQ(std::string(theApp.GetDocument()->GetPathName()), path);
  EXPECT_EQ(Grid().GetRowCount(), 3);
  EXPECT_FALSE(Grid().m_edit.IsWindowVisible());
  EXPECT_FALSE(ButtonsEnabled());
  EXPECT_EQ(Grid().m_nCurTrack, -1);
}

}  // namespace
