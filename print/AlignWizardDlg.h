// CAlignWizardDlg: the " Label Alignment Wizard". Edits a copy of one label
// template (name, part positions, disc diameters, paper size and
// orientation, one or two sheets, folded front cover) in inches or
// millimetres, and writes it back, or appends it as a new template, only on
// "Save", which rewrites labels.ini. DoModal: 1 after Save, 2 after Cancel.
#pragma once

#include <memory>

#include "controls/BackgroundStatic.h"
#include "controls/ShadeButton.h"
#include "platform/controls/CommonControls.h"
#include "platform/dialog/Dialog.h"
#include "print/LabelPreview.h"
#include "print/ToggleButton.h"

class CLabelDim;
class CSettings;
class CTavrel6View;

// A text's leading number, read as "%f" in the C locale; 0 without one.
float StrToFloat(const CString& text);

class CAlignWizardDlg : public CDialog {
 public:
  // index: the template edited (or copied for a new one); startPart 1 or 0.
  CAlignWizardDlg(int index, BOOL bNew, BYTE startPart, CWnd* parent = nullptr, CTavrel6View* view = nullptr,
                  CSettings* settings = nullptr);
  ~CAlignWizardDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  BOOL PreTranslateMessage(MSG* msg) override;

  CString MakeNewName(int kind);
  void ShowValues();
  void UpdateLayout();
  // Commits what was typed into a box (nothing when its text is still what
  // the wizard wrote there).
  void CommitEdit(CWnd* edit);
  // Commits every box typed into, wherever the focus is: before Save, a part
  // switch, a list change or an up-down step.
  void CommitTyped();
  // Clamps one dimension of the working copy ("left1", "top1", "left2",
  // "top2", "width1", "height1"); TRUE when it changed a value.
  BOOL ClampDimension(const CString& name);
  void OnSelchangeUnits();
  void OnSelchangePaperSize();
  void OnSelchangeOrientation();
  void OnSelchangePages();
  void OnSelchangeFolded();
  // One up-down step of an edit box (up raises the value).
  void OnDelta(int editId, BOOL up);

  // Lengths as shown and typed.
  static CString FormatLength(int mils, BOOL inches);
  // Inches typed: whole inches, or the digits before the first "." and the
  // three after it (non-digits count as 0); saturates instead of
  // overflowing.
  static int ParseInches(const CString& text);
  // Millimetres to thousandths of an inch, truncated and saturated.
  static int MillimetresToMils(double mm);

  // Pixels a drop-down list takes besides its text: the margin and the
  // drop-down button.
  static constexpr int kListChrome = 30;

  BOOL Inches() const;
  // The working copy (owned) and the toggle state.
  CLabelDim* Copy() const { return m_pCopy.get(); }
  BYTE& Toggle() { return m_toggle.m_bState; }

  CBackgroundStatic m_stLeft1, m_stTop1, m_stLeft2, m_stTop2, m_stOuter, m_stInner;
  CToggleButton m_toggle;
  int m_nTemplate;
  BYTE m_bNew;
  CBackgroundStatic m_stName, m_stPaper, m_stUnits, m_stOrientation, m_stPages, m_stFolded;
  CShadeButton m_btnSave, m_btnCancel;
  BYTE m_bStartPart;
  CLabelPreview m_preview;
  CEdit m_editName, m_edits[6];
  CSpinButtonCtrl m_spins[6];
  CComboBox m_cbUnits, m_cbPaper, m_cbOrientation, m_cbPages, m_cbFolded;

 private:
  CTavrel6View* View() const;
  CSettings* Settings() const;
  void SetEditValue(int editId, int mils);
  // Writes a box's text and remembers it as shown.
  void ShowText(CWnd* edit, const CString& text);
  CString& Shown(int editId);
  int EditSlot(int editId) const;
  void RedrawPreview();
  // The stored value of an edit box (left and top of part 1 on the
  // disc-printer page: its paper position).
  int& ValueOf(int editId);
  BOOL ClampWithPaper(const CString& name);
  std::unique_ptr<CLabelDim> m_pCopy;
  CTavrel6View* m_pView;
  CSettings* m_pSettings;
  HICON m_hSmallIcon = nullptr;
  BOOL m_bReady = FALSE;
  // The text last written into each length box and the name box.
  CString m_strShown[6], m_strShownName;
};
