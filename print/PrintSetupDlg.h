// CPrintSetupDlg: File > Print Setup. The user picks the printer the next
// print uses and, through Properties, that printer's media and its own
// options (paper size, source, orientation). A choice takes effect at once,
// on the printer records exactly as in the Print dialog; Cancel puts back
// the current printer, every device mode and the disc-settings choice.
#pragma once

#include <functional>
#include <memory>

#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "platform/Core.h"
#include "platform/dialog/Dialog.h"

struct CPrintChoices;

class CPrintSetupDlg : public CDialog {
 public:
  explicit CPrintSetupDlg(CWnd* parent = nullptr);
  ~CPrintSetupDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;

  void OnSelchangePrinter();
  void OnProperties();

  CGroupBox m_groupPrinter;
  CShadeButton m_btnOK, m_btnCancel, m_btnProperties;
  // The media dialog runs through this when set (tests); else modally.
  std::function<INT_PTR()> m_runMediaDialog;

 private:
  HICON m_hIcon = nullptr;
  std::unique_ptr<CPrintChoices> m_pChoices;  // what Cancel puts back
};

// File > Print Setup: without printers the Print dialog's message, else the
// dialog (run through runDialog when given: tests).
INT_PTR RunPrintSetup(CWnd* parent, const std::function<INT_PTR(CPrintSetupDlg&)>& runDialog = {});
