// The Grid Size and Units dialogs.
#include <algorithm>
#include <cmath>

#include "editing/ViewLayout.h"
#include "platform/strings/Numbers.h"
#include "platform/window/Icons.h"
#include "print/TemplateContext.h"
#include "res/LayoutIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

// Units text other than this exact word is converted as inches by the three step functions below.
bool IsMillimeters(const CString& units) { return units == "Millimeters"; }

void SetUpButtons(CDialog* dlg, CShadeButton& ok, CShadeButton& cancel) {
  // 1 and 2 are the standard IDOK and IDCANCEL, so the base dialog's handling of Enter and Esc
  // reaches these buttons.
  ok.SubclassDlgItem(1, dlg);
  cancel.SubclassDlgItem(2, dlg);
  for (CShadeButton* b : {&ok, &cancel}) {
    b->m_bDialogFont = 0;
    b->SetShade(6, 8, 10, 0, 0);
  }
}

HICON SetDialogIcon(CDialog* dlg) {
  // The dialog that called keeps the returned icon in m_hSmallIcon and must destroy it. Null is a
  // normal result when the image list has not been created.
  HICON icon = theApp.m_imlDialog.IsCreated() ? theApp.m_imlDialog.ExtractIcon(18) : nullptr;
  if (icon) dlg->SetIcon(icon, FALSE);
  return icon;
}

BOOL EraseWithPattern(CDialog* dlg, CDC* dc, int error) {
  // Stays FALSE if the painting fails, which tells the window that its background has not been
  // erased.
  BOOL erased = FALSE;
  RunGuarded(error, [&] {
    CRect r;
    dlg->GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    erased = TRUE;
  });
  return erased;
}

}  // namespace

// ---- Grid Size ----

CGridSizeDlg::CGridSizeDlg(CSettings& settings, CWnd* parent)
    : CDialog(IDD_GRID_SIZE, parent), m_settings(settings) {
  RegisterProgramResources();
  MapControl(EN_KILLFOCUS, IDC_GRID_HORZ, [this] { OnKillfocusStep(IDC_GRID_HORZ); });
  MapControl(EN_KILLFOCUS, IDC_GRID_VERT, [this] { OnKillfocusStep(IDC_GRID_VERT); });
}

CGridSizeDlg::~CGridSizeDlg() {
  // Destroying the window here, not in the base destructor, lets this class's OnDestroy still be
  // reached. That clears m_hSmallIcon, so the next line frees the icon only if OnDestroy did not.
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

CString CGridSizeDlg::FormatStep(int step, const CString& units) {
  // One decimal cannot hold every step: 100 gives 2.54 and is shown as "2.5 mm", which ReadStep
  // would turn into 98. That is why OnOK compares texts before it reads them.
  if (IsMillimeters(units)) return FormatC("%.1f mm", step * 0.0254);
  return FormatC("%.3f ''", step * 0.001);
}

CString CGridSizeDlg::TidyStep(const CString& text, const CString& units) {
  // The limits are applied in inches whatever the units, then the value is converted back. In
  // millimetres, "50" becomes about 1.97 inches, is cut to 1 and comes back as "25.4 mm"; "0.5" is
  // raised to 0.03 inch and comes back as "0.8 mm".
  float v = static_cast<float>(StrToDouble(text));
  if (IsMillimeters(units)) v = v * 0.03937008f;
  if (v > 1.0f) v = 1.0f;
  if (!(v >= 0.03f)) v = 0.03f;  // below, or not a number
  if (IsMillimeters(units)) return FormatC("%.1f mm", v * 25.4);
  return FormatC("%.3f ''", static_cast<double>(v));
}

int CGridSizeDlg::ReadStep(const CString& text, const CString& units) {
  CString working = text;
  // Writing the product with ten decimals and parsing it again removes tiny binary errors before
  // the truncation below. So 25.4 mm reads as 1000 even if the product falls a hair short of 1,
  // and 2.5 mm gives 98.425, hence 98.
  if (IsMillimeters(units)) working = FormatC("%.10f ''", StrToDouble(text) * 0.03937007874015748);
  const double step = std::trunc(StrToDouble(working) * 1000.0);
  // The negated comparison also catches a value that is not a number, so the cast at the end only
  // sees 30 to 1000.
  if (!(step >= 30.0)) return 30;
  if (step > 1000.0) return 1000;
  return static_cast<int>(step);
}

BOOL CGridSizeDlg::OnInitDialog() {
  BOOL result = TRUE;
  if (!RunGuarded(274, [&] {
        CDialog::OnInitDialog();
        m_hSmallIcon = SetDialogIcon(this);
        SetUpButtons(this, m_btnOK, m_btnCancel);
        m_stHorizontal.SubclassDlgItem(IDC_GRID_HORZ_LABEL, this);
        m_stVertical.SubclassDlgItem(IDC_GRID_VERT_LABEL, this);
        m_grpDimensions.SubclassDlgItem(IDC_GRID_GROUP, this);
        // These exact texts are kept so that OnKillfocusStep and OnOK can tell an untouched edit
        // from a typed one.
        m_strShown[0] = FormatStep(m_settings.m_nGridX, m_settings.m_strUnits);
        m_strShown[1] = FormatStep(m_settings.m_nGridY, m_settings.m_strUnits);
        SetDlgItemText(IDC_GRID_HORZ, m_strShown[0]);
        SetDlgItemText(IDC_GRID_VERT, m_strShown[1]);
        // The first edit takes the focus with its text selected, so that
        // typing replaces it.
        static_cast<CEdit*>(GetDlgItem(IDC_GRID_HORZ))->SetSel(0, -1);
      }))
    result = FALSE;
  return result;
}

void CGridSizeDlg::OnKillfocusStep(UINT id) {
  RunGuarded(id == IDC_GRID_HORZ ? 276 : 277, [&] {
    const CString text = GetDlgItemText(id);
    // The text shown at the start is tidy already.
    if (text == m_strShown[id == IDC_GRID_HORZ ? 0 : 1]) return;
    // In inches, a typed "0.1" comes back as "0.100 ''". The edit is written only when the text
    // differs.
    const CString tidy = TidyStep(text, m_settings.m_strUnits);
    if (tidy != text) SetDlgItemText(id, tidy);
  });
}

void CGridSizeDlg::OnOK() {
  RunGuarded(275, [&] {
    // Steps from a settings file are brought into the range OK stores.
    int steps[2] = {std::clamp(m_settings.m_nGridX, 30, 1000), std::clamp(m_settings.m_nGridY, 30, 1000)};
    const UINT ids[2] = {IDC_GRID_HORZ, IDC_GRID_VERT};
    for (int i = 0; i < 2; ++i) {
      // Enter can press OK while the edit still has the focus, so the text may not have been
      // through TidyStep. ReadStep applies the limits by itself.
      const CString text = GetDlgItemText(ids[i]);
      // A step shown in millimetres has one decimal only: left as shown, it
      // stays what it was instead of moving to the value shown.
      if (text != m_strShown[i]) steps[i] = ReadStep(text, m_settings.m_strUnits);
    }
    // The comparison is with the stored steps, not the clamped ones: a stored 10 with untouched
    // edits becomes 30 and counts as a change.
    if (steps[0] != m_settings.m_nGridX || steps[1] != m_settings.m_nGridY) {
      m_settings.m_nGridX = steps[0];
      m_settings.m_nGridY = steps[1];
      EndDialog(1);
    } else {
      EndDialog(-1);
    }
  });
}

BOOL CGridSizeDlg::OnEraseBkgnd(CDC* dc) { return EraseWithPattern(this, dc, 278); }

void CGridSizeDlg::OnDestroy() {
  RunGuarded(502, [&] {
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
    // Cleared so that the destructor does not destroy the same icon again.
    m_hSmallIcon = nullptr;
  });
  // Kept outside the guarded block, so the base class cleans up even if freeing the icon fails.
  CDialog::OnDestroy();
}

// ---- Units ----

CUnitsDlg::CUnitsDlg(CSettings& settings, CWnd* parent) : CDialog(IDD_UNITS, parent), m_settings(settings) {
  RegisterProgramResources();
}

CUnitsDlg::~CUnitsDlg() {
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

BOOL CUnitsDlg::OnInitDialog() {
  BOOL result = TRUE;
  if (!RunGuarded(524, [&] {
        CDialog::OnInitDialog();
        m_hSmallIcon = SetDialogIcon(this);
        SetUpButtons(this, m_btnOK, m_btnCancel);
        m_grpUnits.SubclassDlgItem(IDC_GRID_GROUP, this);
        m_cbUnits.SubclassDlgItem(IDC_UNITS_LIST, this);
        FitDropDownHeight(this, m_cbUnits);
        m_cbUnits.AddString("Inches");
        m_cbUnits.AddString("Millimeters");
        // The index depends on the order of the two AddString calls above, and OnOK maps index 0
        // back to "Inches" in the same way.
        m_cbUnits.SetCurSel(m_settings.m_strUnits == "Inches" ? 0 : 1);
      }))
    result = FALSE;
  return result;
}

void CUnitsDlg::OnOK() {
  RunGuarded(525, [&] {
    // Only the units text changes; the grid steps stay in thousandths of an inch. With no list
    // entry selected the index is -1, which is stored as "Millimeters".
    m_settings.m_strUnits = m_cbUnits.GetCurSel() == 0 ? "Inches" : "Millimeters";
    CDialog::OnOK();
  });
}

BOOL CUnitsDlg::OnEraseBkgnd(CDC* dc) { return EraseWithPattern(this, dc, 523); }

void CUnitsDlg::OnDestroy() {
  RunGuarded(526, [&] {
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
    m_hSmallIcon = nullptr;
  });
  CDialog::OnDestroy();
}
