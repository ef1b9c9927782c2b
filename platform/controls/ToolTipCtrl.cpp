#include "platform/controls/ToolTipCtrl.h"

#include <QFontMetrics>
#include <QStringList>
#include <QToolTip>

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

namespace {

// Lines longer than the maximum width break at blanks, as the system's tip
// breaks them; a word wider than that keeps its line, which is then wider.
QString BreakLines(const QString& text, const QFontMetrics& fm, int maxWidth) {
  QStringList out;
  for (const QString& line : text.split('\n')) {
    QString current;
    for (const QString& word : line.split(' ')) {
      const QString longer = current.isEmpty() ? word : current + ' ' + word;
      if (!current.isEmpty() && fm.horizontalAdvance(longer) > maxWidth) {
        out << current;
        current = word;
      } else {
        current = longer;
      }
    }
    out << current;
  }
  return out.join('\n');
}

}  // namespace

void CToolTipCtrl::Apply() {
  if (!m_pTool || !m_pTool->m_hWnd) return;
  if (!m_bActive || m_strText.IsEmpty()) {
    m_pTool->m_hWnd->setToolTip(QString());
    return;
  }
  QString t = ToQt(m_strText).replace("\r\n", "\n");
  if (m_nMaxWidth > 0) t = BreakLines(t, QFontMetrics(QToolTip::font()), m_nMaxWidth);
  // Shown line by line as given: the toolkit wraps none of its own accord.
  QStringList lines = t.split('\n');
  for (QString& line : lines) line = line.toHtmlEscaped();
  m_pTool->m_hWnd->setToolTip("<p style=\"white-space:pre\">" + lines.join("<br>") + "</p>");
}
