// CLabelPrintDlg: the program's Print dialog. The user picks the printer
// and its media settings, the label parts to print, the copies, looks at
// each part's options and preview on the tabs, and prints or asks for a
// preview. In calibration mode it prints the calibration sheet and edits
// the printer's offsets. Choices take effect at once; Cancel puts back
// everything the dialog changed.
#pragma once

#include <memory>

#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "platform/Core.h"
#include "platform/dialog/Dialog.h"
#include "print/PrintTabCtrl.h"

struct CPrintChoices;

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
  std::unique_ptr<CPrintChoices> m_pChoices;  // what Cancel puts back
};

// What the Print dialog can change, kept so that Cancel puts it back: the
// print choices of the settings, the view's templates, the printer records
// (the current one, their device modes and offsets, records added).
struct CPrintChoices {
  void Take();
  void Restore();
  struct Record {
    void* driver;
    std::vector<BYTE> devMode, devModeCD;
    int offsetX, offsetY;
  };
  BYTE printFront = 0, printBack = 0, printDisc1 = 0, printDisc2 = 0, printOnCD = 0, helpCDPrinter = 0;
  BYTE options[5] = {};
  int copies = 1, overlapFront = 0, overlapBack = 0, overlapDisc = 0;
  BYTE discPosition = 1;
  int discTemplate = 0, coverTemplate = 0;
  int current = 0;
  INT_PTR recordCount = 0;
  std::vector<Record> records;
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
