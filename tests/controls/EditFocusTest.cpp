// Edits tell their parent when the keyboard focus comes and goes.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/controls/Controls.h"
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
