// CLabelPrintDlg: the program's Print dialog. The user picks the printer
// and its media settings, the label parts to print, the copies, looks at
// each part's options and preview on the tabs, and prints or asks for a
// preview. In calibration mode it prints the calibration sheet and edits
// the printer's offsets. Choices take effect at once and stay: Cancel only
// prints nothing.
#pragma once

#include <functional>

#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "platform/Core.h"
#include "platform/dialog/Dialog.h"
#include "print/PrintTabCtrl.h"

class CLabelPrintDlg : public CDialog {
 public:
  explicit CLabelPrintDlg(CWnd* parent = nullptr);
  ~CLabelPrintDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  // F1 opens the help.
  BOOL PreTranslateMessage(MSG* msg) override;

  void SetCalibrationMode();
  void OnSelchangePrinter();
  void OnProperties();
  void OnPartToggle(int id);
  void OnChangeCopies();
  void UpdateTotalPages();
  void RebuildTabs(const CString& name);
  void EnforceCDPrinterRules(int kind, BOOL bUpdate);
  void OnPreview();
  void OnHelp();
  void OnUpdateOffset(int id);
  void OnKillfocusOffset(int id);

  CPrintTabCtrl m_tabs;
  CGroupBox m_groupPrinter, m_groupPrint, m_groupCopies, m_groupPreview;
  CShadeButton m_btnOK, m_btnCancel, m_btnHelp, m_btnProperties, m_btnPreview;
  CTransparentButton m_checkFront, m_checkBack, m_checkDisc1, m_checkDisc2;
  CEdit m_editOffsetX, m_editOffsetY;
  BYTE m_bFilterGuard = 1;
  // The media dialog runs through this when set (tests); else modally.
  std::function<INT_PTR(BOOL bPrintMode)> m_runMediaDialog;

 private:
  BOOL IsDvd() const;
  BOOL IsDouble() const;
  BOOL Calibrating() const;
  HICON m_hIcon = nullptr;
};

// Makes the installed printer of that name the current printer record: the
// first record of that device, or a new one appended for it whose disc
// device mode is a copy of its paper device mode; then measures the
// printable areas on it. FALSE (nothing changed) when the printer cannot be
// asked for its device blocks.
BOOL MakePrinterCurrent(const CString& name);

// The printer chosen in a dialog's printer list (1139) becomes current as
// above. One that cannot be used leaves the list on the current printer and
// says so. FALSE when nothing is chosen or that printer cannot be used.
BOOL ChooseListedPrinter(CWnd& dlg);

// Fills a dialog's printer list (1139) with the installed printers, the
// current one selected.
void FillPrinterList(CWnd& dlg);
