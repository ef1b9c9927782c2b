#include "platform/controls/ToolTipCtrl.h"

#include "platform/window/WndPrivate.h"

BOOL CToolTipCtrl::Create(CWnd* owner, DWORD) {
  m_pOwner = owner;
  return owner != nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCTSTR text, LPCRECT, UINT) {
  if (!m_pOwner) return FALSE;
  m_pTool = wnd ? wnd : m_pOwner;
  m_bHasTool = TRUE;
  m_strText = text ? text : "";
  Apply();
  return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* wnd, UINT) {
  if (wnd) m_pTool = wnd;
  m_strText = text ? text : "";
  Apply();
}

void CToolTipCtrl::Activate(BOOL activate) {
  m_bActive = activate ? TRUE : FALSE;
  Apply();
}

int CToolTipCtrl::SetMaxTipWidth(int width) {
  const int old = m_nMaxWidth;
  m_nMaxWidth = width;
  Apply();
  return old;
}

void CToolTipCtrl::DestroyWindow() {
  if (m_pTool && m_pTool->m_hWnd) m_pTool->m_hWnd->setToolTip(QString());
  m_pOwner = m_pTool = nullptr;
  m_bHasTool = m_bActive = FALSE;
}

void CToolTipCtrl::Apply() {
  if (!m_pTool || !m_pTool->m_hWnd) return;
  if (!m_bActive || m_strText.IsEmpty()) {
    m_pTool->m_hWnd->setToolTip(QString());
    return;
  }
  // Rich text wraps the tip at the maximum width.
  QString t = ToQt(m_strText).toHtmlEscaped().replace("\r\n", "<br>").replace("\n", "<br>");
  if (m_nMaxWidth > 0) t = QString("<div style=\"max-width:%1px\">%2</div>").arg(m_nMaxWidth).arg(t);
  m_pTool->m_hWnd->setToolTip(t);
}
