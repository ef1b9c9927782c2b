/*
 * Passes the view's requests on to one scroll view, which is borrowed and not deleted here, and
 * owns the client DC of the drawing in progress. Drawing goes in pairs: GetBackBufferDC hands out
 * the DC, and UpdateRect shows the given rectangle and destroys it, so the pointer must not be
 * kept past that call.
 */
#include "design/ScrollViewShell.h"

#include "platform/window/PaintDC.h"
#include "platform/window/ScrollView.h"

CScrollViewShell::CScrollViewShell(CScrollView* wnd) : m_pWnd(wnd) {}

// Defined here because the unique_ptr member needs the full CClientDC type, which the header only
// declares.
CScrollViewShell::~CScrollViewShell() = default;

CRect CScrollViewShell::GetClientArea() {
  CRect r;
  m_pWnd->GetClientRect(&r);
  return r;
}

CPoint CScrollViewShell::GetClientOrigin() {
  CPoint p(0, 0);
  m_pWnd->ClientToScreen(&p);
  return p;
}

CPoint CScrollViewShell::GetScrollPosition() { return m_pWnd->GetDeviceScrollPosition(); }

CSize CScrollViewShell::GetTotalSize() { return m_pWnd->GetTotalSize(); }

void CScrollViewShell::SetScrollSizes(CSize total) { m_pWnd->SetScrollSizes(MM_TEXT, total); }

void CScrollViewShell::ScrollToPosition(CPoint position) { m_pWnd->ScrollToPosition(position); }

void CScrollViewShell::SetScrollPos(int bar, int position, BOOL bRedraw) {
  m_pWnd->SetScrollPos(bar == 0 ? SB_HORZ : SB_VERT, position, bRedraw);
}

void CScrollViewShell::HideScrollBars() { m_pWnd->ShowScrollBar(SB_BOTH, FALSE); }

void CScrollViewShell::Invalidate() {
  ++m_nInvalidations;
  m_pWnd->Invalidate(FALSE);
}

void CScrollViewShell::SetFocusToView() { m_pWnd->SetFocus(); }

CDC* CScrollViewShell::GetBackBufferDC() {
  if (!m_pWnd->GetSafeHwnd()) return nullptr;
  // Released first, since make_unique would otherwise build the new DC while the old one still
  // exists.
  m_pBufferDC.reset();
  m_pBufferDC = std::make_unique<CClientDC>(m_pWnd);
  return m_pBufferDC.get();
}

void CScrollViewShell::UpdateRect(const CRect& rect) {
  // What was drawn shows as it is; the canvas is not painted over it.
  if (m_pBufferDC && !rect.IsRectEmpty()) m_pBufferDC->ShowOnly(rect);
  m_pBufferDC.reset();
}

void CScrollViewShell::BeginWaitCursor() { m_pWnd->BeginWaitCursor(); }

void CScrollViewShell::EndWaitCursor() { m_pWnd->EndWaitCursor(); }
