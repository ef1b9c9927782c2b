// The Layout menu's grid and units: the Grid Size dialog (both grid steps
// shown and typed in the units of the settings), the Units dialog, and the
// command handler that runs the view's Layout commands.
#pragma once

#include <functional>

#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "controls/TransparentStatic.h"
#include "platform/controls/Controls.h"
#include "platform/dialog/Dialog.h"
#include "platform/window/CmdTarget.h"

class CSettings;
class CTavrel6View;

class CGridSizeDlg : public CDialog {
 public:
  explicit CGridSizeDlg(CSettings& settings, CWnd* parent = nullptr);
  ~CGridSizeDlg() override;

  BOOL OnInitDialog() override;
  // Ends with 1 when a step changed (both are stored), -1 when neither did.
  void OnOK() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  void OnKillfocusStep(UINT id);

  // A step in thousandths of an inch as shown: "0.100 ''" or "2.5 mm".
  static CString FormatStep(int step, const CString& units);
  // A typed text brought into 0.03..1 inch and shown again.
  static CString TidyStep(const CString& text, const CString& units);
  // A typed text as a step, 30..1000.
  static int ReadStep(const CString& text, const CString& units);

  CShadeButton m_btnOK;
  CShadeButton m_btnCancel;
  CTransparentStatic m_stHorizontal;
  CTransparentStatic m_stVertical;
  CGroupBox m_grpDimensions;

 private:
  CSettings& m_settings;
  // What the edits showed at the start: an unchanged text keeps its step.
  CString m_strShown[2];
  HICON m_hSmallIcon = nullptr;
};

class CUnitsDlg : public CDialog {
 public:
  explicit CUnitsDlg(CSettings& settings, CWnd* parent = nullptr);
  ~CUnitsDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;

  CShadeButton m_btnOK;
  CShadeButton m_btnCancel;
  CGroupBox m_grpUnits;
  CComboBox m_cbUnits;

 private:
  CSettings& m_settings;
  HICON m_hSmallIcon = nullptr;
};

// The Layout commands for the application's command handlers: centring,
// snapping, the grid and the units, run on the view the function gives.
class CLayoutCommands : public CCmdTarget {
 public:
  explicit CLayoutCommands(std::function<CTavrel6View*()> view);

 private:
  std::function<CTavrel6View*()> m_view;
};

// The process's one handler, over the application's view.
CLayoutCommands& LayoutCommands();
