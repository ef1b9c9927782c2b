// CPrintMediaDlg: the media type and paper tray of the current printer
// record's two device modes, for paper labels and for printing directly on
// a disc, and the printer's own options dialog on either. Choices take
// effect at once and stay when the dialog is cancelled.
#pragma once

#include "controls/EmbossStatic.h"
#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "platform/Core.h"
#include "platform/dialog/Dialog.h"

class CPrintMediaDlg : public CDialog {
 public:
  explicit CPrintMediaDlg(CWnd* parent = nullptr);
  ~CPrintMediaDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  // F1 opens the help.
  BOOL PreTranslateMessage(MSG* msg) override;

  // which: 0 all four, 1 the paper side, 2 the disc side.
  void FillCombos(int which);
  void FillCapabilityCombo(int id, const char* kind, BOOL bDisc);
  void OnShowCDSettings();
  void OnSelchange(int id);
  void OnDriverProperties(BOOL bDisc);

  BYTE m_bPrintMode = 0;
  CGroupBox m_groupPaper, m_groupDisc;
  CShadeButton m_btnOK, m_btnCancel, m_btnHelp, m_btnPaperDriver, m_btnDiscDriver;
  CTransparentButton m_checkShowCD;
  CEmbossStatic m_stPaperType, m_stPaperTray, m_stDiscType, m_stDiscTray;

 private:
  HICON m_hIcon = nullptr;
};
