// The Custom Color dialog as it opens: each value box with its arrows at its
// right end, inside its group, and every caption whole in the dialog's font.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controls/CustomColorDlg.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/window/WndPrivate.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

namespace {

CRect ClientRectOf(CWnd& dlg, int id) {
  CRect r;
  dlg.GetDlgItem(id)->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

TEST(CustomColorDlg, TheValueBoxesHoldTheirArrowsInsideTheirGroupsAndTheCaptionsAreWhole) {
  AfxEnsureGuiApp();
  RegisterProgramResources();
  theApp.LoadImageLists();
  CCustomColorDlg dlg;
  ASSERT_TRUE(dlg.Create(nullptr));
  const int edits[6] = {1002, 1004, 1006, 1010, 1012, 1014};
  const int spins[6] = {1003, 1005, 1007, 1011, 1013, 1015};
  const CRect rgb = ClientRectOf(dlg, 1210), hsb = ClientRectOf(dlg, 1211);
  for (int i = 0; i < 6; ++i) {
    const CRect edit = ClientRectOf(dlg, edits[i]), spin = ClientRectOf(dlg, spins[i]);
    const CRect& group = i < 3 ? rgb : hsb;
    // The arrows end the box: side by side, as tall as it.
    EXPECT_EQ(spin.left, edit.right) << spins[i];
    EXPECT_EQ(spin.top, edit.top) << spins[i];
    EXPECT_EQ(spin.bottom, edit.bottom) << spins[i];
    EXPECT_GT(spin.Width(), 0) << spins[i];
    // Clear of the group's frame on the right.
    EXPECT_LE(spin.right, group.right - 2) << spins[i];
    EXPECT_GE(edit.left, group.left) << edits[i];
    EXPECT_GE(spin.top, group.top) << spins[i];
    EXPECT_LE(spin.bottom, group.bottom) << spins[i];
    // Room for three digits.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* old = dc.SelectObject(dlg.GetDialogFont());
    EXPECT_LT(dc.GetTextExtent(CString("360")).cx + 4, edit.Width()) << edits[i];
    dc.SelectObject(old);
  }
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(dlg.GetDialogFont());
  for (int id : {1212, 1213, 1214, 1215, 1216, 1217}) {
    const CRect label = ClientRectOf(dlg, id);
    EXPECT_LE(dc.GetTextExtent(dlg.GetDlgItem(id)->GetWindowText()).cx, label.Width()) << id;
  }
  dc.SelectObject(old);
  dlg.DestroyWindow();
}

}  // namespace
