// The Read CD track list on Qt's offscreen platform, driven by real mouse,
// wheel and key events: the block dragged over the rows, the Use Tag images
// and the block as painted, the editor following the list when it scrolls,
// and the row keys reaching the list through its editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

#include "disc/ReadTrackListCtrl.h"
#include "platform/window/Wnd.h"
#include "res/Resources.h"

namespace {

class TrackList : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProgramResources();  // the check images
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "tracks", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 420, 180), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                            CRect(8, 8, 408, 168), &frame, 1135));
    CStringArray names;
    for (int i = 0; i < 20; ++i) names.Add(FormatC("%02d Song Number %d", i + 1, i + 1));
    list.Setup(names);
    // Rows 3 and 4 have tag names: row 3 shows it, row 4 shows the file's.
    list.SetItemText(3, 6, "03 Song Number 3");
    list.SetItemText(3, 4, "Tag Three");
    list.SetItemText(3, 5, "1");
    list.SetItemText(4, 6, "Tag Four");
    list.SetItemText(4, 5, "0");
    list.m_bLookupRunning = FALSE;
    list.ShowBlock();
    Settle();
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
  }
  static void Settle(int ms = 30) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents();
  }
  static bool WaitFor(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents();
    return done();
  }
  // The middle of a cell in the rows window's coordinates.
  QPoint Cell(int row, int col) const {
    const CRect r = list.CellRect(row, col) - list.m_rows.m_ptOrigin;
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* w = list.m_rows.m_hWnd;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(to, &release);
  }
  QImage Rows() { return list.m_rows.m_hWnd->grab().toImage(); }
  static QColor Sys(int index) {
    const COLORREF c = GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  }

  CWnd frame;
  CReadTrackListCtrl list;
};

TEST_F(TrackList, ABlockIsDraggedOverTheTimeColumnAndPainted) {
  ASSERT_GE(list.LastVisibleRow(), 5);
  ASSERT_LT(list.LastVisibleRow(), 12);
  Mouse(QEvent::MouseButtonPress, Cell(5, 3), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, Cell(4, 3), Qt::NoButton, Qt::LeftButton);
  Mouse(QEvent::MouseMove, Cell(2, 3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list.m_nSelStart, 5);
  EXPECT_EQ(list.m_nSelEnd, 2);
  EXPECT_EQ(list.m_bDragging, 1);
  Mouse(QEvent::MouseButtonRelease, Cell(2, 3), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list.m_nSelStart, 2);
  EXPECT_EQ(list.m_nSelEnd, 5);
  EXPECT_EQ(list.m_bDragging, 0);
  // A move without the button held changes nothing.
  Mouse(QEvent::MouseMove, Cell(0, 3), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(list.m_nSelEnd, 5);

  const QImage image = Rows();
  const QColor highlight = Sys(COLOR_HIGHLIGHT), window = Sys(COLOR_WINDOW);
  const CRect name2 = list.CellRect(2, 4) - list.m_rows.m_ptOrigin;
  const CRect name1 = list.CellRect(1, 4) - list.m_rows.m_ptOrigin;
  EXPECT_EQ(image.pixelColor(name2.left + 2, name2.top + 2), highlight);
  EXPECT_EQ(image.pixelColor(name1.left + 2, name1.top + 2), window);
  // "Use Tag": the block's colour beside the image, the image on the window
  // colour: a grey box (no tag), a ticked box (the tag's name), an empty box.
  const auto tag = [&](int row, int dx, int dy) {
    const CRect c = list.CellRect(row, 2) - list.m_rows.m_ptOrigin;
    return image.pixelColor(c.left + c.Width() / 2 - 5 + dx, c.top + 2 + dy);
  };
  const CRect tag2 = list.CellRect(2, 2) - list.m_rows.m_ptOrigin;
  EXPECT_EQ(image.pixelColor(tag2.left + 1, tag2.top + 3), highlight);
  EXPECT_EQ(tag(2, -1, 5), window);
  EXPECT_EQ(tag(2, 5, 5), QColor(212, 208, 200));
  EXPECT_EQ(tag(3, 3, 6), QColor(0, 0, 0));
  EXPECT_EQ(tag(3, 7, 7), QColor(255, 255, 255));
  EXPECT_EQ(tag(4, 3, 6), QColor(255, 255, 255));
  EXPECT_EQ(tag(4, 0, 5), QColor(64, 64, 64));
  EXPECT_EQ(tag(1, -1, 5), window);
  const CRect tag1 = list.CellRect(1, 2) - list.m_rows.m_ptOrigin;
  EXPECT_EQ(image.pixelColor(tag1.left + 1, tag1.top + 3), window);
}

TEST_F(TrackList, PressesDoNothingWhileTheLookupRunsAndTheTagColumnSwapsNames) {
  list.m_bLookupRunning = TRUE;
  Mouse(QEvent::MouseButtonPress, Cell(3, 2), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Cell(3, 2), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list.GetItemText(3, 4), "Tag Three");
  EXPECT_EQ(list.m_nRow, -1);
  list.m_bLookupRunning = FALSE;
  Mouse(QEvent::MouseButtonPress, Cell(3, 2), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Cell(3, 2), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list.GetItemText(3, 4), "03 Song Number 3");
  EXPECT_EQ(list.GetItemText(3, 6), "Tag Three");
  EXPECT_EQ(list.GetItemText(3, 5), "0");
  EXPECT_EQ(list.m_nSelStart, -1);
  // The painted image follows the mark: now the empty box.
  const QImage image = Rows();
  const CRect c = list.CellRect(3, 2) - list.m_rows.m_ptOrigin;
  EXPECT_EQ(image.pixelColor(c.left + c.Width() / 2 - 2, c.top + 8), QColor(255, 255, 255));
}

TEST_F(TrackList, TheEditorFollowsItsRowWhenTheListScrolls) {
  Mouse(QEvent::MouseButtonPress, Cell(3, 4), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Cell(3, 4), Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(list.m_edit.IsWindowVisible());
  const auto editorTop = [&] {
    CRect r;
    list.m_edit.GetWindowRect(&r);
    list.ScreenToClient(&r);
    return static_cast<int>(r.top);
  };
  EXPECT_EQ(editorTop(), list.CellRect(3, 4).top - 2);
  // Part of the name selected, then the wheel: three rows down.
  list.m_edit.SetSel(2, 4);
  QWidget* rows = list.m_rows.m_hWnd;
  const QPoint at = Cell(3, 4);
  QWheelEvent wheel(QPointF(at), QPointF(rows->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(rows, &wheel);
  ASSERT_EQ(list.GetTopIndex(), 3);
  ASSERT_TRUE(list.m_edit.IsWindowVisible());
  EXPECT_EQ(editorTop(), list.CellRect(3, 4).top - 2);
  int start = 0, end = 0;
  list.m_edit.GetSel(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  // Three rows further the row is under the header: the editor goes. The
  // list's own scrolling (its bar) brings the row back, and the editor with
  // it, the selection kept.
  QApplication::sendEvent(rows, &wheel);
  ASSERT_EQ(list.GetTopIndex(), 6);
  EXPECT_FALSE(list.m_edit.IsWindowVisible());
  list.EnsureVisible(0, FALSE);
  EXPECT_TRUE(WaitFor([&] { return list.m_edit.IsWindowVisible(); }));
  EXPECT_EQ(editorTop(), list.CellRect(3, 4).top - 2);
  list.m_edit.GetSel(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
}

TEST_F(TrackList, RowKeysReachTheListThroughItsEditor) {
  Mouse(QEvent::MouseButtonPress, Cell(1, 4), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Cell(1, 4), Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(list.m_edit.IsWindowVisible());
  QWidget* editor = list.m_edit.m_hWnd;
  struct Step {
    int key;
    int row;  // the current row after the key
  } steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Tab, 3}, {Qt::Key_Return, 4}, {Qt::Key_Up, 3},
               {Qt::Key_Up, 2},   {Qt::Key_Up, 1},  {Qt::Key_Up, 0},     {Qt::Key_Up, 0}};
  for (const Step& s : steps) {
    Key(editor, s.key);
    EXPECT_EQ(list.m_nRow, s.row) << "key " << s.key;
    CString text;
    list.m_edit.GetWindowText(text);
    EXPECT_EQ(text, list.GetItemText(s.row, 4));
    int start = 0, end = 0;
    list.m_edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, text.GetLength());
  }
  // Down to the last row, the rows scrolled into view, and no further.
  for (int i = 0; i < 25; ++i) Key(editor, Qt::Key_Down);
  EXPECT_EQ(list.m_nRow, 19);
  EXPECT_TRUE(list.m_edit.IsWindowVisible());
  EXPECT_GE(list.LastVisibleRow(), 19);
  // The keys are the list's also when the list itself has the focus; the
  // editor was typed into on the way, not the list's own rows.
  Key(list.m_hWnd, Qt::Key_Up);
  EXPECT_EQ(list.m_nRow, 18);
  EXPECT_EQ(list.GetSelectedCount(), 0);
}

}  // namespace
