/*
 * Asks for a case layout in an owner-drawn list and turns the answer into one number. OnInitDialog
 * ties the controls to their members, finds the icons and fills the list, whose rows MeasureItem
 * and DrawItem size and paint. The row index links it all: it selects the text, the icon and,
 * through CodeOf, the number that ends the dialog. DefaultDesignOf turns that number into a file
 * name. EnableFileNewOpen is switched off at the start and on again by both OnOK and OnCancel.
 */
#include "print/NewDocumentDlg.h"

#include <algorithm>

#include "print/TemplateContext.h"
#include "res/ExportIds.h"
#include "res/ShellIds.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

namespace {

// Order matters: a row's index picks its icon and becomes its code, so moving an entry here also
// means changing DefaultDesignOf.
const char* const kEntries[4] = {"  CD Jewel Case  (Single Disc)", "  CD Jewel Case  (Double Disc)",
                                 "  DVD Case  (Single Disc)", "  DVD Case  (Double Disc)"};

// The case pictures of the program's resources (the main frame's, when it
// has none to give): four 37 x 32 icons on magenta.
void LoadCaseIcons(CImageList& list) {
  CBitmap bitmap;
  if (bitmap.LoadBitmap(IDB_CASE_ICONS) && list.Create(37, 32, ILC_COLOR24 | ILC_MASK, 4, 0))
    list.Add(&bitmap, RGB(255, 0, 255));
}

}  // namespace

void CNewDocDlg::CLayoutList::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  // All four layouts in sight without scrolling: 36 pixels each where the
  // list is tall enough, never less than an icon and a pixel.
  CRect r;
  GetClientRect(&r);
  // A list 140 pixels high gives rows of 35; 100 gives 25, raised to 33; 200 gives 50, cut to 36.
  mis->itemHeight = static_cast<UINT>(std::clamp(static_cast<int>(r.Height()) / 4, 33, 36));
  mis->itemWidth = 0;  // as wide as the list, no sideways scrolling
}

void CNewDocDlg::CLayoutList::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->pDC;
  // Windows can ask an empty list to draw item -1, which as an unsigned number fails this test
  // too; the limit also keeps the index inside m_nIcons.
  if (!dc || dis->itemID >= 4) return;
  CRect r(dis->rcItem);
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (m_pIcons && m_pIcons->IsCreated())
    m_pIcons->Draw(dc, m_nIcons[dis->itemID], CPoint(r.left + 4, r.top + (r.Height() - 32) / 2), ILD_TRANSPARENT);
  CString text;
  GetText(static_cast<int>(dis->itemID), text);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
  // The icon spans left + 4 to left + 41, so text at 45 leaves a gap of 4.
  CRect t(r.left + 45, r.top, r.right, r.bottom);
  dc->DrawText(text, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (old) dc->SelectObject(old);
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
}

CNewDocDlg::CNewDocDlg(CWnd* parent) : CDialog(IDD_NEW_DOCUMENT, parent) {
  RegisterProgramResources();
  MapControl(LBN_DBLCLK, 1104, [this] { OnDblclkList(); });
}

CNewDocDlg::~CNewDocDlg() {
  // The window goes first, while the members its messages reach still exist. OnDestroy clears the
  // icon, so the next line frees one that it did not get to.
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

int CNewDocDlg::CodeOf(int entry, BOOL useDefault) {
  // No selection arrives as -1 and counts as the first layout. Entry 2 with the box ticked gives
  // 10 * 3 + 1 = 31, and 31 / 10 = 3 leads DefaultDesignOf to Default1_dvd.vnl.
  if (entry < 0 || entry > 3) entry = 0;
  return 10 * (entry + 1) + (useDefault ? 1 : 0);
}

CString CNewDocDlg::DefaultDesignOf(int code) {
  switch (code / 10) {
    case 1: return "Default1.vnl";
    case 2: return "Default2.vnl";
    case 3: return "Default1_dvd.vnl";
    case 4: return "Default2_dvd.vnl";
    default: return CString();
  }
}

BOOL CNewDocDlg::OnInitDialog() {
  BOOL ok = TRUE;
  if (!RunGuarded(314, [&] {
        CTemplateContext& context = TemplateContext();
        if (context.pCurrentDisc) *context.pCurrentDisc = 1;
        EnableFileNewOpen(FALSE);
        CDialog::OnInitDialog();
        if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
        if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);

        for (auto* b : {&m_btnOK, &m_btnCancel}) {
          b->SubclassDlgItem(b == &m_btnOK ? IDOK : IDCANCEL, this);
          b->SetShade(6, 8, 10, 0, 0);
        }
        m_check.SubclassDlgItem(1116, this);
        m_list.SubclassDlgItem(1104, this);

        m_list.m_pIcons = context.pCaseIcons;
        if (!m_list.m_pIcons) {
          if (!m_ownIcons.IsCreated()) LoadCaseIcons(m_ownIcons);
          m_list.m_pIcons = &m_ownIcons;
        }
        m_list.ResetContent();
        for (const char* entry : kEntries) m_list.AddString(entry);
        m_list.SetCurSel(0);
        m_check.SetWindowText("Use Default Template.");
        m_check.SetCheck(BST_CHECKED);
      }))
    ok = FALSE;
  return ok;
}

void CNewDocDlg::OnOK() {
  RunGuarded(316, [&] {
    EnableFileNewOpen(TRUE);
    const int entry = m_list.GetCurSel();
    EndDialog(CodeOf(entry, m_check.GetCheck() == BST_CHECKED));
  });
}

void CNewDocDlg::OnCancel() {
  RunGuarded(317, [&] {
    EnableFileNewOpen(TRUE);
    EndDialog(-1);
  });
}

void CNewDocDlg::OnDblclkList() { OnOK(); }

BOOL CNewDocDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(318, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return TRUE;
}

void CNewDocDlg::OnDestroy() {
  RunGuarded(507, [&] {
    if (m_hSmallIcon) {
      // The window lets go of the icon before it is destroyed; the null then keeps the destructor
      // from freeing it twice.
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
    }
    CDialog::OnDestroy();
  });
}
