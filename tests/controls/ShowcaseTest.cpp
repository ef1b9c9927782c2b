// Shows the message dialog over a dialog of shaded buttons, for a person to
// look at under a display server (VINACLE_SHOWCASE_MS=milliseconds). Without
// that variable it renders both offscreen and checks they are painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "controls/BackgroundStatic.h"
#include "controls/GroupBox.h"
#include "controls/MessageDlg.h"
#include "controls/TransparentButton.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {

// Template registration, the dialog's constructor and Create must all use this same id, and the
// registration has to come before Create.
constexpr UINT kButtonDialog = 9101;

class ButtonDialog : public CDialog {
 public:
  ButtonDialog() : CDialog(kButtonDialog) {}
  CShadeButton m_ok, m_cancel, m_help, m_apply;
  CGroupBox m_group;
  CBackgroundStatic m_caption;
  CTransparentButton m_check1, m_check2;
  // The template has already created the plain controls when this runs. Each SubclassDlgItem ties
  // a member to the window with that id, so the ids must match those in RegisterButtonDialog.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    CShadeButton* buttons[] = {&m_ok, &m_cancel, &m_help, &m_apply};
    // Runs parallel to the array of buttons: entry 3 joins m_apply to 1204.
    const int ids[] = {IDOK, IDCANCEL, 1203, 1204};
    for (int i = 0; i < 4; ++i) {
      buttons[i]->SubclassDlgItem(ids[i], this);
      buttons[i]->m_bDialogFont = 0;
      buttons[i]->SetShade(6, 8, 10, 0, 0);
    }
    m_group.SubclassDlgItem(1201, this);
    m_caption.SubclassDlgItem(1202, this);
    m_caption.m_bCaption = 1;
    m_check1.SubclassDlgItem(1205, this);
    m_check2.SubclassDlgItem(1206, this);
    m_check1.SetCheck(1);
    return TRUE;
  }
  // Lays the pattern over the whole client area, whatever part of it needs repainting.
  BOOL OnEraseBkgnd(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    return FALSE;
  }
};

void RegisterButtonDialog() {
  CDialogTemplate t;
  t.id = kButtonDialog;
  t.caption = " Print";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.x = 10;
  t.y = 10;
  t.cx = 230;
  t.cy = 120;
  // Positions are in dialog units. The push buttons stand 6 apart, and Apply is 48 wide instead of
  // 50 so that it ends at 175 + 48 = 223, level with the group box at 7 + 216.
  t.items = {
      {1201, "Button", "Parts to print", BS_GROUPBOX | WS_VISIBLE, 7, 7, 216, 60},
      {1202, "Static", "Choose the parts of the label:", SS_LEFT | WS_VISIBLE, 14, 20, 180, 9},
      {1205, "Button", "Front cover", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 14, 34, 90, 10},
      {1206, "Button", "Disc 1", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 14, 48, 90, 10},
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 7, 98, 50, 14},
      {IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 63, 98, 50, 14},
      {1203, "Button", "Help", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 119, 98, 50, 14},
      {1204, "Button", "Apply", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_DISABLED, 175, 98, 48, 14},
  };
  AfxRegisterDialogTemplate(t);
}

TEST(Showcase, TheMessageDialogOverAButtonDialogIsPaintedAsDesigned) {
  // The application object has to exist before any window is made.
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  theApp.CreateUIFonts();
  RegisterButtonDialog();
  const char* env = std::getenv("VINACLE_SHOWCASE_MS");
  // An unset variable or one without a leading number gives 0, which the timer below turns into 50
  // ms.
  const int showMs = env ? std::atoi(env) : 0;

  ButtonDialog buttons;
  ASSERT_TRUE(buttons.Create(kButtonDialog, nullptr));
  buttons.ShowWindow(SW_SHOW);
  buttons.UpdateWindow();

  // Text, icon and captions reach the dialog through theApp, not through its constructor, so they
  // are set before it is run. Each caption ends with a backtick, the last one too.
  theApp.m_strMsgText = "The design has been changed.\r\nDo you want to save the changes?";
  theApp.m_nMsgIcon = 2;
  theApp.m_strMsgButtons = "Yes`No`Cancel`";
  CMessageDlg dlg(&buttons);
  QImage shot;
  // Armed before DoModal, because that call blocks until the dialog ends. The timer fires inside
  // its message loop, takes the picture while the window still exists, and then closes it. Without
  // this the test would wait for a person.
  QTimer::singleShot(showMs > 0 ? showMs : 50, [&] {
    shot = dlg.m_hWnd->grab().toImage();
    dlg.EndDialog(3);
  });
  // The 3 is the value the timer handed to EndDialog.
  EXPECT_EQ(dlg.DoModal(), 3);
  ASSERT_FALSE(shot.isNull());
  if (const char* dir = std::getenv("VINACLE_SHOT_DIR")) shot.save(QString(dir) + "/message-dialog.png");
  // The background is the pattern, not a flat colour, and the buttons
  // carry their shaded faces.
  const QColor a = shot.pixelColor(3, 3), b = shot.pixelColor(shot.width() - 4, 5);
  EXPECT_NE(a, QColor(240, 240, 240));
  // Accepts a red value from 156 to 216, so the check does not hang on one exact pixel of the
  // pattern.
  EXPECT_NEAR(a.red(), 186, 30);
  EXPECT_NE(a, b);
  buttons.DestroyWindow();
}

}  // namespace
