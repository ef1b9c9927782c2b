// Edits tell their parent when the keyboard focus comes and goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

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
// the lines it shows at its own width.
TEST(DisplayOnlyEdit, AnEditAsTallAsItsTextShowsTheDescendersWhole) {
  AfxEnsureGuiApp();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  auto make = [&](CEdit& edit, UINT id, int height) {
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, height), &owner, id));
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
  for (const char* text : {"Save changes? gjpqy", "Save changes?\r\ngjpqy"}) {
    tall.SetWindowText(text);
    const int lines = tall.GetLineCount();
    EXPECT_EQ(lines, CString(text).Find('\n') >= 0 ? 2 : 1) << text;
    CEdit tight;
    make(tight, 422, lines * lineH);
    tight.SetWindowText(text);
    EXPECT_EQ(tight.GetLineCount(), lines);
    auto ink = [](CEdit& e) { return LowestInk(e.m_hWnd->grab().toImage().convertToFormat(QImage::Format_RGB32)); };
    const int whole = ink(tall);
    ASSERT_GT(whole, 0);
    EXPECT_EQ(ink(tight), whole) << text;
    tight.DestroyWindow();
  }
  owner.DestroyWindow();
}

}  // namespace
