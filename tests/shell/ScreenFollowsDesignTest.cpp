// What the running program shows after the design under it changed: a file
// that cannot be read or File > New without the default template leave
// every bar and panel showing the new design, and typing into the Text
// Editor then writes into that design; after Undo and Redo the canvas and
// the properties bar show the restored item and its selection; a panel that
// changes its width leaves the canvas centred on the part; Bold and
// Underline with only a caret toggle as their buttons show the caret's
// character.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <fstream>
#include <iterator>
#include <memory>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "shell/AppDesignHost.h"
#include "shell/ColorToolBar.h"
#include "shell/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

constexpr UINT kFileNew = 57600, kFileOpen = 57601, kUndo = 57643, kRedo = 57644;

const char* const kPartItems[] = {"Front Cover", "Front Cover (Inside)", "Back Cover", "Left Tab", "Right Tab",
                                  "Page 2",      "Page 3",               "Page 1",     "Disc 1",   "Disc 2"};

class ScreenFollowsDesignTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartFirstRun();
    view = theApp.GetView();
  }
  void TearDown() override {
    // Closing asks nothing about what the test typed.
    if (CTavrel6Doc* doc = theApp.GetDocument()) doc->SetModifiedFlag(FALSE);
    theApp.GetDesignHost()->m_runNewDocumentDialog = nullptr;
    ProgramTest::TearDown();
  }
  void Command(UINT id) {
    frame->SendMessage(WM_COMMAND, id, 0);
    Settle();
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      theApp.OnIdle(i);
      CWinApp::PumpMessages();
    }
  }
  void ClickOn(CRichChild* item) {
    const CPoint p = view->GetItemClientRect(item, TRUE, FALSE).CenterPoint();
    view->CanvasInput()->OnLButtonDown(MK_LBUTTON, p);
    view->CanvasInput()->OnLButtonUp(0, p);
    Settle();
  }
  // Keys typed into an edit of the Text Editor, one character at a time.
  static void TypeInto(CWnd& edit, const char* text) {
    QWidget* w = edit.m_hWnd;
    w->setFocus();
    for (const char* c = text; *c; ++c) {
      const QString s(QChar::fromLatin1(*c));
      QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, s);
      QCoreApplication::sendEvent(w, &down);
      QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, s);
      QCoreApplication::sendEvent(w, &up);
    }
    Settle();
  }
  QWidget* Canvas() { return frame->GetViewWindow()->m_hWnd; }
  // The mouse on the canvas window, where the pointer is.
  void Mouse(QEvent::Type type, CPoint p, Qt::MouseButtons buttons) {
    QWidget* w = Canvas();
    const QPointF local(p.x, p.y);
    QCursor::setPos(w->mapToGlobal(local.toPoint()));
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
    Settle();
  }
  void Click(CPoint p) {
    Mouse(QEvent::MouseMove, p, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, p, Qt::NoButton);
  }
  // Hovering at from, then pressing, moving to to and letting go.
  void Drag(CPoint from, CPoint to) {
    Mouse(QEvent::MouseMove, from, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  QImage Shown() {
    QWidget* w = Canvas();
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The canvas as it stands against the canvas painted afresh: the pixels
  // that differ, outside the selected item (its caret blinks and its frame
  // marches).
  int StaleCanvasPixels() {
    Settle();
    const QImage now = Shown();
    CRect keep;
    if (CRichChild* selected = view->GetSelectedItem()) {
      keep = view->GetItemClientRect(selected, TRUE, TRUE);
      keep.InflateRect(2, 2);
    }
    frame->GetViewWindow()->RedrawWindow();
    CWinApp::PumpMessages();
    const QImage fresh = Shown();
    int stale = 0;
    for (int y = 0; y < std::min(now.height(), fresh.height()); ++y)
      for (int x = 0; x < std::min(now.width(), fresh.width()); ++x)
        if (!keep.PtInRect(CPoint(x, y)) && now.pixel(x, y) != fresh.pixel(x, y)) ++stale;
    return stale;
  }
  // Pumps the program's events for a while (its timers run).
  static void Wait(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) Settle();
  }
  // How far the current part's centre is from the canvas's centre, in
  // pixels across.
  int OffCentre() {
    const CRect part = view->GetItemClientRect(view->FindItem(view->m_strPart), TRUE, TRUE);
    CRect canvas;
    frame->GetViewWindow()->GetClientRect(&canvas);
    return std::abs(part.CenterPoint().x - canvas.CenterPoint().x);
  }
  // The Images panel's edge dragged by the mouse, through the main window.
  void DragImagesEdge(int dx) {
    CRect bar;
    frame->m_wndImageBar.GetWindowRect(&bar);
    QWidget* main = frame->m_hWnd;
    const QPoint from = main->mapFromGlobal(QPoint(bar.left - 2, bar.CenterPoint().y));
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QCursor::setPos(main->mapToGlobal(p));
      QMouseEvent e(type, QPointF(p), QPointF(main->mapToGlobal(p)), button, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(main, &e);
      Settle();
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx / 2, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::LeftButton, Qt::NoButton);
  }
  CString SizeBox() { return frame->m_wndPropertiesBar.m_cbFontSize.GetWindowText(); }
  static void PressKey(CWnd& edit, Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(edit.m_hWnd, &down);
  }
  CItemEdit& ArtistEdit() { return frame->m_wndTextEditorBar.m_editArtist; }
  // A design whose Artist field the user changed in the panel, with a text
  // item selected on the canvas.
  void ChangeTheDesign() {
    PressKey(ArtistEdit(), Qt::Key_Home);
    TypeInto(ArtistEdit(), "Zed ");
    ASSERT_EQ(std::string(view->GetFieldText("Artist")).find("Zed "), 0u) << view->GetFieldText("Artist").str();
    CRichChild* title = view->FindItem("Title");
    ASSERT_NE(title, nullptr);
    ClickOn(title);
    ASSERT_EQ(std::string(frame->m_wndPropertiesBar.m_strLayout), "Text");
  }
  // The bars and panels show the design now under them: its current part
  // selected, and typing into the panel writes into its field.
  void ExpectScreenShowsTheDesign() {
    for (const char* name : kPartItems) EXPECT_NE(view->FindItem(name), nullptr) << name;
    CRichChild* selected = view->GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(selected->m_strName), std::string(view->m_strPart));
    EXPECT_EQ(std::string(frame->m_wndPropertiesBar.m_strLayout), "Page");
    CString shown = view->GetFieldText("Artist");
    shown.Remove('\x08');
    EXPECT_EQ(std::string(ArtistEdit().GetWindowText()), std::string(shown));
    PressKey(ArtistEdit(), Qt::Key_End);
    TypeInto(ArtistEdit(), "!");
    EXPECT_EQ(std::string(view->GetFieldText("Artist")), std::string(shown) + "!\x08");
  }

  CTavrel6View* view = nullptr;
};

TEST_F(ScreenFollowsDesignTest, ANewDesignWithoutTheDefaultTemplateIsWhatTheBarsAndPanelsShow) {
  ChangeTheDesign();
  theApp.GetDesignHost()->m_runNewDocumentDialog = [] { return 30; };  // single DVD case, box not ticked
  script->Add(Press(2));                                               // do not save the changes
  Command(kFileNew);
  EXPECT_TRUE(script->Done());
  EXPECT_EQ(std::string(view->m_strCaseType), "DVD");
  EXPECT_EQ(std::string(theApp.GetDocument()->GetTitle()), "Untitled.vnl");
  ExpectScreenShowsTheDesign();
}

TEST_F(ScreenFollowsDesignTest, ADesignThatCannotBeReadLeavesABlankDesignOnEveryBarAndPanel) {
  std::ifstream in(program + "/Default1.vnl", std::ios::binary);
  const std::string design((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(design.size(), 100u);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a text file", "this is not a design file\n"},
      {"a design cut to half its length", design.substr(0, design.size() / 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each time from the default design, changed.
    theApp.GetDesignHost()->m_runNewDocumentDialog = [] { return 11; };
    if (theApp.GetDocument()->IsModified()) script->Add(Press(2));
    Command(kFileNew);
    ChangeTheDesign();
    const std::string path = home.root + "/x.vnl";
    std::ofstream(path, std::ios::binary) << c.bytes;
    script->messages.clear();
    script->Add(Press(2));  // do not save the changes
    script->Add(Choose(path));
    script->Add(Press(1));  // "Error opening file."
    Command(kFileOpen);
    EXPECT_TRUE(script->Done());
    ASSERT_EQ(script->messages.size(), 2u);
    EXPECT_EQ(script->messages[1], "Error opening file.");
    EXPECT_EQ(std::string(theApp.GetDocument()->GetTitle()), "Default.vnl");
    ExpectScreenShowsTheDesign();
  }
}

TEST_F(ScreenFollowsDesignTest, UndoAndRedoShowTheRestoredItemItsSelectionAndItsSize) {
  CRichChild* title = view->FindItem("Title");
  CRichChild* artist = view->FindItem("Artist");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(artist, nullptr);
  Click(view->GetItemClientRect(title, TRUE, TRUE).CenterPoint());
  ASSERT_EQ(view->GetSelectedItem(), title);
  const CString size = SizeBox();
  ASSERT_FALSE(size.IsEmpty());
  const CRect placed = view->GetItemClientRect(title, TRUE, TRUE);

  // Moved by its frame, then another item selected.
  Drag(CPoint(placed.left + 30, placed.bottom + 6), CPoint(placed.left - 50, placed.bottom + 56));
  ASSERT_NE(view->GetItemClientRect(title, TRUE, TRUE), placed);
  Click(view->GetItemClientRect(artist, TRUE, TRUE).CenterPoint());
  ASSERT_EQ(view->GetSelectedItem(), artist);
  Command(kUndo);
  EXPECT_EQ(view->GetItemClientRect(title, TRUE, TRUE), placed);
  EXPECT_EQ(view->GetSelectedItem(), title);
  EXPECT_EQ(StaleCanvasPixels(), 0);
  Command(kRedo);
  EXPECT_NE(view->GetItemClientRect(title, TRUE, TRUE), placed);
  EXPECT_EQ(StaleCanvasPixels(), 0);
  Command(kUndo);
  EXPECT_EQ(StaleCanvasPixels(), 0);

  // Made smaller by its lower left handle: the text fits itself in, and
  // Undo brings back the size with the box showing it.
  const CRect corner(view->m_rcHandles[6]);
  const CPoint scroll = view->Shell().GetScrollPosition();
  const CPoint grip(corner.CenterPoint().x - scroll.x - view->m_ptPageOffset.x,
                    corner.CenterPoint().y - scroll.y - view->m_ptPageOffset.y);
  Drag(grip, CPoint(grip.x + placed.Width() / 2, grip.y - placed.Height() / 3));
  ASSERT_NE(std::string(SizeBox()), std::string(size));
  Command(kUndo);
  EXPECT_EQ(view->GetItemClientRect(title, TRUE, TRUE), placed);
  EXPECT_EQ(std::string(SizeBox()), std::string(size));
  EXPECT_EQ(StaleCanvasPixels(), 0);
}

TEST_F(ScreenFollowsDesignTest, AViewButtonShowsItsPartOnTheBars) {
  for (UINT id : {ID_VIEW_BACK_COVER, ID_VIEW_FRONT_COVER}) {
    SCOPED_TRACE(id);
    Command(id);
    CRichChild* selected = view->GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(selected->m_strName), std::string(view->m_strPart));
    EXPECT_EQ(std::string(frame->m_wndPropertiesBar.m_strLayout), "Page");
    // A part can be coloured: the colour bar is not greyed.
    EXPECT_EQ(frame->m_wndColorBar.m_bGrayed, 0);
  }
}

TEST_F(ScreenFollowsDesignTest, APanelThatChangesItsWidthLeavesTheCanvasCentredOnThePart) {
  Command(ID_VIEW_FRONT_COVER);
  // The sheet is wider than the canvas: it scrolls.
  ASSERT_EQ(view->m_ptPageOffset.x, -view->m_sizeMargin.cx);
  ASSERT_LE(OffCentre(), 1);
  CRect before;
  frame->m_wndImageBar.GetWindowRect(&before);

  // The Images panel made wider by its edge.
  DragImagesEdge(-60);
  Wait(100);
  CRect after;
  frame->m_wndImageBar.GetWindowRect(&after);
  ASSERT_GT(after.Width(), before.Width());
  EXPECT_LE(OffCentre(), 1);
  EXPECT_EQ(StaleCanvasPixels(), 0);

  // The Text Editor hidden and shown again through the Toolbars menu.
  for (const char* state : {"hidden", "shown"}) {
    SCOPED_TRACE(state);
    Command(ID_TOOLBARS_TEXT_EDITOR);
    Wait(50);
    EXPECT_LE(OffCentre(), 1);
    EXPECT_EQ(StaleCanvasPixels(), 0);
  }
}

TEST_F(ScreenFollowsDesignTest, BoldAndUnderlineWithOnlyACaretToggleFromTheCaretsCharacter) {
  CRichChild* artist = view->FindItem("Artist");
  ASSERT_NE(artist, nullptr);
  ASSERT_EQ(std::string(artist->GetText()), "Artist\b");
  Click(view->GetItemClientRect(artist, TRUE, TRUE).CenterPoint());
  ASSERT_EQ(view->GetSelectedItem(), artist);
  // The canvas point at the left edge of a character.
  auto at = [&](int i) {
    EXPECT_GT(artist->m_arCharRects.GetSize(), i);
    if (artist->m_arCharRects.GetSize() <= i) return CPoint();
    const CRect part = view->GetItemClientRect(view->FindItem(artist->m_strPart), TRUE, TRUE);
    RECT c = *static_cast<const RECT*>(artist->m_arCharRects[i]);
    view->MilToDevice(c);
    return CPoint(part.left + c.left + 1, part.top + (c.top + c.bottom) / 2);
  };
  auto weights = [&] {
    std::string w;
    for (int i = 0; i < static_cast<int>(artist->m_arChars.GetSize()); ++i)
      w += CObjectEditor::GetFontAt(artist, i)->lfWeight >= 500 ? 'B' : '-';
    return w;
  };
  auto underlined = [&] {
    std::string u;
    for (INT_PTR i = 0; i < artist->m_arUnderline.GetSize(); ++i) u += artist->m_arUnderline[i] ? 'U' : '-';
    return u;
  };
  // A press on the properties bar's Bold (4) or Underline (6) button.
  auto press = [&](int button) {
    CPropertiesToolBar& bar = frame->m_wndPropertiesBar;
    CRect r;
    bar.GetItemRect(button, &r);
    bar.OnLButtonDown(MK_LBUTTON, r.CenterPoint());
    bar.OnLButtonUp(0, r.CenterPoint());
    Settle();
  };
  const int bold = 4, underline = 6;
  const std::string plain = weights();
  ASSERT_EQ(plain, "-------");

  // "Art" bold, then Bold with the caret in it and with the caret after it.
  Drag(at(0), at(3));
  int s = -1, e = -1;
  view->Editor().GetSelection(s, e);
  ASSERT_EQ(s, 0);
  ASSERT_EQ(e, 3);
  press(bold);
  ASSERT_EQ(weights(), "BBB----");
  Click(at(2));
  press(bold);
  EXPECT_EQ(weights(), "-------");
  Drag(at(0), at(3));
  press(bold);
  Click(at(4));
  press(bold);
  EXPECT_EQ(weights(), "BBBBBBB");

  // "Art" underlined, then Underline with the caret in it.
  Drag(at(0), at(3));
  press(underline);
  ASSERT_EQ(underlined(), "UUU----");
  Click(at(1));
  press(underline);
  EXPECT_EQ(underlined(), "-------");

  // A bold run whose separator is not bold shows Bold as not pressed, as
  // pressing it then takes it: "ist" made plain and deleted leaves its
  // plain run on the separator after a bold "Art".
  auto right = [&](int i) {
    const CPoint p = at(i);
    const RECT c = *static_cast<const RECT*>(artist->m_arCharRects[i]);
    RECT d = c;
    view->MilToDevice(d);
    return CPoint(p.x + (d.right - d.left) - 2, p.y);
  };
  Drag(at(3), right(5));
  press(bold);
  ASSERT_EQ(weights(), "BBB----");
  view->CanvasInput()->OnKeyDown(VK_DELETE, 1, 0);
  view->CanvasInput()->OnKeyUp(VK_DELETE, 1, 0);
  Settle();
  ASSERT_EQ(std::string(artist->GetText()), "Art\b");
  ASSERT_EQ(weights(), "BBB-");
  Drag(at(0), right(2));
  view->Editor().GetSelection(s, e);
  ASSERT_EQ(e, 3);
  UINT id = 0, style = 0;
  int image = -1;
  frame->m_wndPropertiesBar.GetButtonInfo(bold, id, style, image);
  EXPECT_EQ(image, 0);  // not bold
  theApp.GetDocument()->SetModifiedFlag(FALSE);
}

}  // namespace
