// The Tab key in a dialog stops at the controls with a tab stop only, as
// the dialog manager moves it; a shown text without one is passed over.
#include <gtest/gtest.h>

#include "WindowTestUtil.h"
#include "platform/controls/Controls.h"
#include "platform/dialog/Dialog.h"

namespace {

constexpr UINT kTabDialog = 9021;

TEST(DialogKeys, TabPassesOverControlsWithoutATabStop) {
  EnsureTestApp();
  CDialogTemplate t;
  t.id = kTabDialog;
  t.caption = "Tabs";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 200;
  t.cy = 100;
  t.items = {
      {1001, "Edit", "", WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 7, 7, 120, 12},
      {1002, "Edit", "Shown text", ES_MULTILINE | ES_READONLY | WS_VISIBLE, 7, 24, 120, 20},
      {1003, "ListBox", "", LBS_NOTIFY | WS_BORDER | WS_VISIBLE, 130, 7, 60, 40},
      {1004, "Edit", "", WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 7, 50, 120, 12},
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 40, 78, 50, 14},
  };
  AfxRegisterDialogTemplate(t);
  CDialog dlg(kTabDialog);
  ASSERT_TRUE(dlg.Create(kTabDialog, nullptr));
  dlg.ShowWindow(SW_SHOW);
  dlg.m_hWnd->activateWindow();
  QWidget* first = dlg.GetDlgItem(1001)->m_hWnd;
  first->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return first->hasFocus(); }));
  input::Key(first, Qt::Key_Tab, Qt::NoModifier, "\t");
  EXPECT_TRUE(dlg.GetDlgItem(1004)->m_hWnd->hasFocus());
  // A click still gives a shown text the focus.
  QWidget* shown = dlg.GetDlgItem(1002)->m_hWnd;
  EXPECT_NE(shown->focusPolicy() & Qt::ClickFocus, 0);
  dlg.DestroyWindow();
}

}  // namespace
