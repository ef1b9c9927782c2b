// Edits tell their parent when the keyboard focus comes and goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <cstring>

#include "platform/controls/Controls.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WndPrivate.h"

namespace {

// The owner comes up as the active window, so that focus changes reach it.
struct FocusOwner : CWnd {
  BOOL Make() {
    if (!CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0)) return FALSE;
    SetForegroundWindow();
    QApplication::processEvents();
    return TRUE;
  }
  std::vector<std::pair<int, UINT>> notes;  // control id, notification
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT code = HIWORD(wParam);
    if (code == EN_SETFOCUS || code == EN_KILLFOCUS) notes.emplace_back(LOWORD(wParam), code);
    return CWnd::OnCommand(wParam, lParam);
  }
};

// An edit whose window takes the focus message itself, without the default
// handling: as on the system, it then sends no notification.
struct SilentEdit : CEdit {
  void OnKillFocus(CWnd*) override {}
};

TEST(EditFocus, SingleAndMultiLineEditsNotifyTheirParent) {
  AfxEnsureGuiApp();
  FocusOwner owner;
  ASSERT_TRUE(owner.Make());
  CEdit line, multi;
  CButton button;
  ASSERT_TRUE(line.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 100, 25), &owner, 401));
  ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, CRect(5, 30, 100, 90), &owner, 402));
  ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 100, 80, 125), &owner, 403));
  owner.notes.clear();
  line.SetFocus();
  multi.SetFocus();
  button.SetFocus();
  using N = std::pair<int, UINT>;
  EXPECT_EQ(owner.notes, (std::vector<N>{{401, EN_SETFOCUS}, {401, EN_KILLFOCUS},
                                         {402, EN_SETFOCUS}, {402, EN_KILLFOCUS}}));
  owner.DestroyWindow();
}

TEST(EditFocus, AnEditThatTakesTheFocusMessageItselfSendsNoKillFocus) {
  AfxEnsureGuiApp();
  FocusOwner owner;
  ASSERT_TRUE(owner.Make());
  SilentEdit edit;
  CButton button;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 100, 25), &owner, 411));
  ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, 100, 80, 125), &owner, 412));
  owner.notes.clear();
  edit.SetFocus();
  button.SetFocus();
  using N = std::pair<int, UINT>;
  EXPECT_EQ(owner.notes, (std::vector<N>{{411, EN_SETFOCUS}}));
  owner.DestroyWindow();
}

}  // namespace

namespace {

// The lowest row of dark pixels in an image, -1 for none.
int LowestInk(const QImage& image) {
  for (int y = image.height() - 1; y >= 0; --y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 160) return y;
  return -1;
}

// A display-only multi-line edit as tall as its text's extent (as the
// message dialog sizes its text) shows the descenders whole, and counts
// the lines it shows at its own width; so in the dialogs' face at its sizes.
TEST(DisplayOnlyEdit, AnEditAsTallAsItsTextShowsTheDescendersWhole) {
  AfxEnsureGuiApp();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  for (int pixels : {0, -10, -11, -13, -16}) {
    CFont font;
    if (pixels) {
      LOGFONT lf{};
      lf.lfHeight = pixels;
      lf.lfWeight = 400;
      std::strcpy(lf.lfFaceName, "Liberation Sans");
      ASSERT_TRUE(font.CreateFontIndirect(&lf));
    }
    auto make = [&](CEdit& edit, UINT id, int height) {
      ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, height), &owner, id));
      if (pixels) edit.SetFont(&font, FALSE);
      edit.SetDisplayOnly(TRUE);
    };
    CEdit tall;
    make(tall, 421, 200);
    int lineH = 0;
    {
      CClientDC dc(&tall);
      CFont* old = tall.GetFont() ? dc.SelectObject(tall.GetFont()) : nullptr;
      lineH = dc.GetTextExtent("Sgjpqy").cy;
      if (old) dc.SelectObject(old);
    }
    ASSERT_GT(lineH, 0);
    for (const char* text : {"Save the page? gjpqy", "The page is\r\nhelp/1.html, gjpqy", "One\r\nTwo\r\npage gjpqy"}) {
      tall.SetWindowText(text);
      const int lines = tall.GetLineCount();
      EXPECT_EQ(lines, 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'))) << text;
      CEdit tight;
      make(tight, 422, lines * lineH);
      tight.SetWindowText(text);
      EXPECT_EQ(tight.GetLineCount(), lines);
      auto ink = [](CEdit& e) { return LowestInk(e.m_hWnd->grab().toImage().convertToFormat(QImage::Format_RGB32)); };
      const int whole = ink(tall);
      ASSERT_GT(whole, 0);
      EXPECT_EQ(ink(tight), whole) << text << " at " << pixels;
      EXPECT_LT(whole, lines * lineH) << text << " at " << pixels;
      tight.DestroyWindow();
    }
    tall.DestroyWindow();
  }
  owner.DestroyWindow();
}

}  // namespace

namespace {

// A multi-line edit scrolls its lines as the caret moves only with
// ES_AUTOVSCROLL or a scroll bar, as the system's does: without them,
// lines typed past its height leave the first line at the top.
TEST(MultiLineEdit, WithoutAutomaticScrollingTheFirstLineStaysAtTheTop) {
  AfxEnsureGuiApp();
  FocusOwner owner;
  ASSERT_TRUE(owner.Make());
  for (const DWORD scrolling : {DWORD{0}, static_cast<DWORD>(ES_AUTOVSCROLL)}) {
    SCOPED_TRACE(scrolling ? "ES_AUTOVSCROLL" : "no automatic scrolling");
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | scrolling,
                            CRect(5, 5, 200, 19), &owner, 431));
    edit.SetFocus();
    for (const char* text : {"One", "\r", "Two", "\r", "Three"})
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        const Qt::Key key = text[0] == '\r' ? Qt::Key_Return : Qt::Key_unknown;
        QKeyEvent e(type, key, Qt::NoModifier, QString(text));
        QApplication::sendEvent(edit.m_hWnd, &e);
      }
    ASSERT_EQ(edit.GetWindowText(), "One\r\nTwo\r\nThree");
    auto* text = static_cast<QPlainTextEdit*>(static_cast<QWidget*>(edit.m_hWnd));
    EXPECT_EQ(text->verticalScrollBar()->value() == 0, scrolling == 0);
    EXPECT_EQ(text->cursorForPosition(QPoint(1, 1)).blockNumber() == 0, scrolling == 0);
    edit.DestroyWindow();
  }
  owner.DestroyWindow();
}

// With ES_AUTOHSCROLL a multi-line edit scrolls sideways instead of
// wrapping its lines at its width.
TEST(MultiLineEdit, AutomaticSidewaysScrollingWrapsNoLine) {
  AfxEnsureGuiApp();
  FocusOwner owner;
  ASSERT_TRUE(owner.Make());
  for (const DWORD scrolling : {DWORD{0}, static_cast<DWORD>(ES_AUTOHSCROLL)}) {
    SCOPED_TRACE(scrolling ? "ES_AUTOHSCROLL" : "no sideways scrolling");
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | scrolling, CRect(5, 5, 60, 60), &owner, 432));
    edit.SetWindowText("A title far wider than the edit\r\nTwo");
    EXPECT_EQ(edit.GetLineCount() == 2, scrolling != 0) << edit.GetLineCount();
    edit.DestroyWindow();
  }
  owner.DestroyWindow();
}

}  // namespace
