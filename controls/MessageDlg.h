// The program's message dialog: every question, warning, notice and tip.
// The caller fills the application's request fields (m_strMsgText,
// m_nMsgIcon, m_strMsgButtons, and where wanted m_bMsgShowCheck and
// m_strMsgTitle), runs the dialog modally and gets the number of the
// button pressed (1 to 3), plus 3 when the shown box was ticked. Esc and
// the close box mean Cancel: the button captioned "Cancel" when there is
// one, else 2.
#pragma once

#include "controls/StyleEdit.h"

#include "controls/IconStatic.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "platform/dialog/Dialog.h"

class CMessageDlg : public CDialog {
 public:
  explicit CMessageDlg(CWnd* parent = nullptr);
  ~CMessageDlg() override;

  CShadeButton m_button1;
  CShadeButton m_button2;
  CShadeButton m_button3;
  CStyleEdit m_edit;  // the text area: style 0, shown over the background
  CTransparentButton m_check;
  CIconStatic m_icon;

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnClose() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;

  void OnButton(int number);
  // The result of Esc and the close box for the captions of this run.
  int CancelResult() const { return m_nCancelResult; }

 private:
  HICON m_hSmallIcon = nullptr;
  HICON m_hMessageIcon = nullptr;
  int m_nCancelResult = 2;
};
