/*
 * Keeps scroll sizes and positions as plain numbers, with each method ending in the clamp of
 * ScrollToPosition.
 */
#include "design/ViewShell.h"

#include <algorithm>

void CNoViewShell::SetScrollSizes(CSize total) {
  m_sizeTotal = total;
  // A smaller total can leave the old position out of range.
  ScrollToPosition(m_ptScroll);
}

void CNoViewShell::ScrollToPosition(CPoint position) {
  // Positions stay within what the total size leaves beyond the client area.
  const int maxX = std::max(0, static_cast<int>(m_sizeTotal.cx) - m_rcClient.Width());
  // A total of 1500 over a client height of 700 allows 0 to 800.
  const int maxY = std::max(0, static_cast<int>(m_sizeTotal.cy) - m_rcClient.Height());
  m_ptScroll.x = std::clamp(static_cast<int>(position.x), 0, maxX);
  m_ptScroll.y = std::clamp(static_cast<int>(position.y), 0, maxY);
}

void CNoViewShell::SetScrollPos(int bar, int position, BOOL) {
  CPoint p = m_ptScroll;
  (bar == 0 ? p.x : p.y) = position;
  ScrollToPosition(p);
}
