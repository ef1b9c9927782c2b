#include "shell/AppEditingHost.h"

#include "controls/MessageDlg.h"
#include "design/Tavrel6Doc.h"
#include "platform/window/Cursor.h"
#include "shell/CanvasWnd.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

BOOL CAppEditingHost::SnapToGrid() { return theApp.m_settings.m_bSnapToGrid; }
BYTE& CAppEditingHost::HelpTrack() { return theApp.m_settings.m_bHelpTrack; }
CString& CAppEditingHost::TypedText() { return theApp.m_strTypedText; }
BYTE& CAppEditingHost::RelayoutFlag() { return theApp.m_bRelayoutSelection; }

void CAppEditingHost::SetModifiedFlag() {
  if (CTavrel6Doc* doc = theApp.GetDocument()) doc->SetModifiedFlag(TRUE);
}

int CAppEditingHost::RunMessageDialog(const CString& text, int icon, const CString& buttons, const CString& title,
                                      BOOL bShowCheck) {
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  theApp.m_strMsgTitle = title;
  theApp.m_bMsgShowCheck = bShowCheck ? 1 : 0;
  CMessageDlg dlg;
  return static_cast<int>(dlg.DoModal());
}

void CAppEditingHost::SetTimer(UINT_PTR id, UINT ms) {
  CEditingHost::SetTimer(id, ms);
  if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->SetTimer(id, ms);
}

void CAppEditingHost::KillTimer(UINT_PTR id) {
  CEditingHost::KillTimer(id);
  if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->KillTimer(id);
}

BOOL CAppEditingHost::ViewHasFocus() { return m_pCanvas && CWnd::GetFocus() == m_pCanvas; }

void CAppEditingHost::SetFocusToView() {
  if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->SetFocus();
}

void CAppEditingHost::SetCapture() {
  if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->SetCapture();
}

void CAppEditingHost::ReleaseCapture() { CWnd::ReleaseCapture(); }

void CAppEditingHost::SetCursor(LPCTSTR standardId, UINT resourceId) {
  HCURSOR cursor = resourceId ? AfxLoadCursor(resourceId) : AfxLoadStandardCursor(standardId);
  if (!cursor) cursor = AfxLoadStandardCursor(IDC_ARROW);
  if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->SetCursorShape(cursor);
}

CPoint CAppEditingHost::GetCursorClientPos() {
  CPoint p(0, 0);
  GetCursorPos(&p);
  if (m_pCanvas && m_pCanvas->GetSafeHwnd()) m_pCanvas->ScreenToClient(&p);
  return p;
}

BOOL CAppEditingHost::Repaint(const CRect* clip) {
  if (!m_pCanvas || !m_pCanvas->GetSafeHwnd()) return FALSE;
  m_pCanvas->RedrawWindow(clip);
  return TRUE;
}

void CAppEditingHost::SetItemCommandFlags(BOOL bCopyText, BOOL bCutObject, BOOL bCopyObject, BOOL bCenterH,
                                          BOOL bCenterV) {
  CEditingHost::SetItemCommandFlags(bCopyText, bCutObject, bCopyObject, bCenterH, bCenterV);
  if (CMainFrame* frame = GetMainFrame()) {
    frame->m_bCanCutObject = bCutObject ? 1 : 0;
    frame->m_bCanCopyObject = bCopyObject ? 1 : 0;
    frame->m_bCanCenterHorz = bCenterH ? 1 : 0;
    frame->m_bCanCenterVert = bCenterV ? 1 : 0;
  }
}
