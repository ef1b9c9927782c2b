// The alignment wizard's length and name boxes take their typed value when
// the user moves the focus out of them, through the edits' own kill-focus
// notification.
#include <QApplication>

#include "TemplateSupport.h"
#include "print/AlignWizardDlg.h"

using namespace templatetest;

TEST(AlignWizardFocus, LeavingABoxByTheFocusCommitsItsText) {
  TemplateFixture fx;
  CAlignWizardDlg dlg(0, FALSE, 1, nullptr, &fx.view, &fx.settings);
  RunModal<CAlignWizardDlg>(dlg, [&](CAlignWizardDlg& d) {
    CWnd* outer = d.GetDlgItem(1183);
    CWnd* inner = d.GetDlgItem(1184);
    CWnd* name = d.GetDlgItem(1071);
    ASSERT_TRUE(outer && inner && name);
    d.SetForegroundWindow();  // focus changes reach only the active window
    QApplication::processEvents();
    outer->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), outer);
    outer->SetWindowText("6");
    EXPECT_NE(d.Copy()->m_nWidth1, 5000);  // nothing taken while typing
    inner->SetFocus();
    EXPECT_EQ(d.Copy()->m_nWidth1, 5000);  // clamped and shown on leaving
    EXPECT_STREQ(outer->GetWindowText(), "5.000 ''");
    name->SetFocus();
    name->SetWindowText("Left by focus");
    outer->SetFocus();
    EXPECT_STREQ(d.Copy()->m_strName, "Left by focus");
    d.EndDialog(IDCANCEL);
  });
}
