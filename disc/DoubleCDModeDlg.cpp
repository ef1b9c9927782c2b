/*
 * Asks for disc 1 or 2 through two radio buttons and ends the dialog with the number chosen. The
 * current disc is a reference to the caller's variable, which must outlive the dialog.
 * OnInitDialog reads it to preselect a button and OnDisc writes each click through it, so Cancel
 * does not take an earlier click back.
 */
#include "disc/DoubleCDModeDlg.h"

#include "platform/window/Icons.h"
#include "res/DiscIds.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

CDoubleCDModeDlg::CDoubleCDModeDlg(const CString& question, int& currentDisc, CWnd* parent)
    : CDialog(IDD_DOUBLECDMODE, parent), m_strQuestion(question), m_nCurrentDisc(currentDisc) {
  RegisterProgramResources();
  MapCommand(1129, [this] { OnDisc(1); });
  MapCommand(1130, [this] { OnDisc(2); });
}

CDoubleCDModeDlg::~CDoubleCDModeDlg() {
  // Destroying the window first runs OnDestroy, which frees the small icon and clears its handle;
  // the next line then does not free it twice.
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
  if (m_hInfoIcon) DestroyIcon(m_hInfoIcon);
}

// A starting value other than 1, such as 0, preselects disc 2 without being corrected: OK with no
// click returns 2 while the caller's variable stays 0.
BOOL CDoubleCDModeDlg::OnInitDialog() {
  BOOL result = TRUE;
  if (!RunGuarded(393, [&] {
        CDialog::OnInitDialog();
        if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
        if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
        m_stQuestion.SubclassDlgItem(1062, this);
        m_stQuestion.SetWindowText(m_strQuestion);
        m_stIcon.SubclassDlgItem(1119, this);
        m_hInfoIcon = AfxLoadSystemIcon(IDI_ASTERISK);
        if (m_hInfoIcon) m_stIcon.SetIcon(m_hInfoIcon);
        for (CShadeButton* b : {&m_btnOK, &m_btnCancel}) {
          b->SubclassDlgItem(b == &m_btnOK ? IDOK : IDCANCEL, this);
          b->SetShade(6, 8, 10, 0, 0);
        }
        m_rdoDisc1.SubclassDlgItem(1129, this);
        m_rdoDisc2.SubclassDlgItem(1130, this);
        (m_nCurrentDisc == 1 ? m_rdoDisc1 : m_rdoDisc2).SetCheck(1);
      }))
    result = FALSE;
  return result;
}

void CDoubleCDModeDlg::OnDisc(int disc) {
  m_nCurrentDisc = disc;
  m_rdoDisc1.SetCheck(disc == 1);
  m_rdoDisc2.SetCheck(disc == 2);
}

void CDoubleCDModeDlg::OnOK() {
  RunGuarded(392, [&] { EndDialog(m_rdoDisc1.GetCheck() ? 1 : 2); });
}

void CDoubleCDModeDlg::OnCancel() { EndDialog(-1); }

BOOL CDoubleCDModeDlg::OnEraseBkgnd(CDC* dc) {
  BOOL erased = FALSE;
  RunGuarded(394, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    erased = TRUE;
  });
  return erased;
}

void CDoubleCDModeDlg::OnDestroy() {
  RunGuarded(861, [&] {
    if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
    m_hSmallIcon = nullptr;
  });
  CDialog::OnDestroy();
}
