// The "Double CD mode" question: which disc of a design with two disc labels
// the texts are for. The result is 1 or 2, or -1 for Cancel; a disc clicked
// goes into the caller's current disc at once.
#pragma once

#include "controls/IconStatic.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "controls/TransparentStatic.h"
#include "platform/dialog/Dialog.h"

class CDoubleCDModeDlg : public CDialog {
 public:
  CDoubleCDModeDlg(const CString& question, int& currentDisc, CWnd* parent = nullptr);
  ~CDoubleCDModeDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  void OnDisc(int disc);

  CShadeButton m_btnOK;
  CShadeButton m_btnCancel;
  CString m_strQuestion;
  CIconStatic m_stIcon;
  CTransparentStatic m_stQuestion;
  CTransparentButton m_rdoDisc1;
  CTransparentButton m_rdoDisc2;

 private:
  int& m_nCurrentDisc;
  HICON m_hSmallIcon = nullptr;
  HICON m_hInfoIcon = nullptr;
};
