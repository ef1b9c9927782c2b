#include "shell/TrackListCtrl.h"

#include <algorithm>

#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/system/Guard.h"
#include "platform/window/Cursor.h"
#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"
#include "shell/TextEditorBar.h"

CTrackListCtrl::CTrackListCtrl() = default;
CTrackListCtrl::~CTrackListCtrl() = default;

BOOL CTrackListCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  RunGuarded(983, [&] {
    m_nRowHeight = MeasureRowHeight();
    m_nHeaderHeight = m_nRowHeight + 6;
    m_edit.CreateEx(0, "Edit", "", WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0),
                    this, 0);
    m_edit.SetFont(&theApp.m_fontDialog, FALSE);
    m_edit.SetMargins(0, 0);
    m_edit.m_strItem = "Track List";
    m_edit.m_pGrid = this;
  });
  return TRUE;
}

int CTrackListCtrl::MeasureRowHeight() {
  int h = 12;
  RunGuarded(1004, [&] {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&theApp.m_fontDialog);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(old);
    h = tm.tmHeight + tm.tmExternalLeading + 1;
    if (h <= 0) h = 12;
  });
  return h;
}

int CTrackListCtrl::VisibleRows() const {
  CRect c;
  GetClientRect(&c);
  return std::max(1, (c.Height() - m_nHeaderHeight) / std::max(1, m_nRowHeight));
}

int CTrackListCtrl::FirstRowOf(int track) const {
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_rows[i].track == track) return i;
  return -1;
}

CRect CTrackListCtrl::CellRect(int row, int cell) const {
  int left = 0;
  for (int k = 1; k < cell; ++k) left += m_nColumn[k - 1];
  const int top = m_nHeaderHeight + (row - m_nTopRow) * m_nRowHeight;
  return CRect(left, top, left + m_nColumn[cell - 1], top + m_nRowHeight);
}

void CTrackListCtrl::SetRows(std::vector<tracktext::Row> rows) {
  m_rows = std::move(rows);
  m_nTopRow = std::clamp(m_nTopRow, 0, std::max(0, GetRowCount() - 1));
  if (m_nCurTrack > LastTrack()) m_nCurTrack = -1;
  if (m_hWnd) Invalidate(FALSE);
}

CString CTrackListCtrl::GetCellText(int track, int cell) {
  CString text;
  RunGuarded(991, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view) return;
    text = tracktext::GetCell(view->GetFieldText(m_edit.m_strItem), track, cell);
    text.Replace("\r", "\r\n");
  });
  return text;
}

void CTrackListCtrl::SetCellText(const CString& value) {
  RunGuarded(992, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || m_nCurTrack < 1 || m_nCurTrack > LastTrack()) return;
    CString text = view->GetFieldText(m_edit.m_strItem);
    CString v = value;
    v.Replace("\r\n", "\r");
    if (!tracktext::SetCell(text, m_nCurTrack, m_nCurCell, v)) return;
    view->SetFieldText(m_edit.m_strItem, text, TRUE);
  });
}

void CTrackListCtrl::PlaceCellEditor() {
  RunGuarded(994, [&] {
    if (m_nCurTrack < 1 || m_nCurCell < 1) return;
    CRect r;
    for (int i = 0; i < GetRowCount(); ++i) {
      if (m_rows[i].track != m_nCurTrack) continue;
      if (m_rows[i].cells[m_nCurCell - 1].IsEmpty() && !r.IsRectEmpty()) continue;
      const CRect c = CellRect(i, m_nCurCell);
      if (r.IsRectEmpty()) r = c;
      else r.UnionRect(&r, &c);
    }
    if (r.IsRectEmpty()) return;
    r.left += m_nTextIndent;
    r.bottom -= m_nCurCell == 3 ? 1 : 2;
    r.right -= 3;
    CRect now;
    m_edit.GetWindowRect(&now);
    ScreenToClient(&now);
    if (now != r) m_edit.MoveWindow(&r, TRUE);
    if (!m_edit.IsWindowVisible()) m_edit.ShowWindow(SW_SHOW);
    if (m_pPanel) m_pPanel->EnableTrackButtons(TRUE);
    const CString text = GetCellText(m_nCurTrack, m_nCurCell);
    if (m_edit.GetWindowText() != text) m_edit.SetWindowText(text);
  });
}

void CTrackListCtrl::RedrawCurrentRows() {
  RunGuarded(993, [&] {
    Invalidate(FALSE);
    m_nPrevTrack = -7;
  });
}

void CTrackListCtrl::ScrollToRow(int row) {
  if (row < m_nTopRow) m_nTopRow = row;
  else if (row >= m_nTopRow + VisibleRows()) m_nTopRow = row - VisibleRows() + 1;
  m_nTopRow = std::max(0, m_nTopRow);
}

BOOL CTrackListCtrl::ClickCell(CPoint point) {
  BOOL hit = FALSE;
  RunGuarded(986, [&] {
    for (int i = m_nTopRow; i < GetRowCount() && !hit; ++i)
      for (int cell = 1; cell <= 3; ++cell)
        if (CellRect(i, cell).PtInRect(point)) {
          m_nCurCell = cell;
          m_nPrevTrack = m_nCurTrack;
          m_nCurTrack = m_rows[i].track;
          ScrollToRow(i);
          m_edit.SetWindowText(GetCellText(m_nCurTrack, m_nCurCell));
          PlaceCellEditor();
          RedrawCurrentRows();
          m_edit.SetFocus();
          hit = TRUE;
          break;
        }
  });
  return hit;
}

void CTrackListCtrl::MoveToNextTrack() {
  if (m_nCurTrack < 1) return;
  const int next = m_nCurTrack >= LastTrack() ? 1 : m_nCurTrack + 1;
  const int row = FirstRowOf(next);
  if (row < 0) return;
  ScrollToRow(row);
  const CRect r = CellRect(row, m_nCurCell);
  ClickCell(CPoint(r.left + 1, r.top + 1));
}

void CTrackListCtrl::MoveVertically(int direction, int caret) {
  if (m_nCurTrack < 1) return;
  const int target = m_nCurTrack + direction;
  const int row = FirstRowOf(target);
  if (row < 0) return;
  ScrollToRow(row);
  const CRect r = CellRect(row, m_nCurCell);
  ClickCell(CPoint(r.left + 1, r.top + 1));
  const int len = m_edit.GetWindowText().GetLength();
  m_edit.SetSel(std::min(caret, len), std::min(caret, len));
}

void CTrackListCtrl::MoveCell(const CString& direction) {
  RunGuarded(995, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || m_nCurTrack < 1) return;
    const int other = m_nCurTrack + (direction == "Up" ? -1 : 1);
    if (other < 1 || other > LastTrack()) {
      m_edit.SetFocus();
      return;
    }
    const CString name = m_edit.m_strItem;
    RecordFieldChange(*view, name, [&] {
      CString text = view->GetFieldText(name);
      if (tracktext::SwapCells(text, m_nCurTrack, other, m_nCurCell)) view->SetFieldText(name, text, TRUE);
    });
    m_nPrevTrack = m_nCurTrack;
    m_nCurTrack = other;
    PlaceCellEditor();
    RedrawCurrentRows();
    m_edit.SetFocus();
    theApp.m_bRedrawPages = 1;
  });
}

void CTrackListCtrl::RemoveTrack() {
  RunGuarded(995, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || m_nCurTrack < 1 || LastTrack() <= 1) return;  // the last track stays
    const CString name = m_edit.m_strItem;
    RecordFieldChange(*view, name, [&] {
      CString text = view->GetFieldText(name);
      if (tracktext::RemoveTrack(text, m_nCurTrack)) view->SetFieldText(name, text, TRUE);
    });
    if (m_nCurTrack > LastTrack()) m_nCurTrack = LastTrack();
    RedrawCurrentRows();
    PlaceCellEditor();
    m_edit.SetFocus();
    theApp.m_bRedrawPages = 1;
  });
}

void CTrackListCtrl::FitColumns(int c) {
  int& n = m_nColumn[0];
  int& t = m_nColumn[1];
  int& m = m_nColumn[2];
  if (n + t + m < c) {
    t = c - n - m;
  } else {
    m = std::max(m_nMinTimeWidth, c - t - n);
    n = std::max(m_nMinNumberWidth, c - m - t);
    t = std::max(m_nMinTitleWidth, c - m - n);
  }
}

void CTrackListCtrl::AutoFit() {
  RunGuarded(990, [&] {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&theApp.m_fontDialog);
    int widest = 0;
    for (const auto& row : m_rows) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(row.cells[2]).cx));
    dc.SelectObject(old);
    m_nColumn[2] = std::max(m_nMinTimeWidth, widest + 8);
    CRect c;
    GetClientRect(&c);
    FitColumns(c.Width());
    Invalidate(FALSE);
    PlaceCellEditor();
  });
}

CString CTrackListCtrl::EdgeAt(CPoint p) const {
  if (m_rows.empty()) return CString();  // no rows: no edges
  const int left = m_nColumn[0], right = m_nColumn[0] + m_nColumn[1];
  const int bottom = m_nHeaderHeight + (GetRowCount() - m_nTopRow) * m_nRowHeight;
  if (p.y < 0 || p.y >= bottom) return CString();
  if (p.x >= left - 4 && p.x < left + 2) return "Left";
  if (p.x >= right - 4 && p.x < right + 2) return "Right";
  return CString();
}

BOOL CTrackListCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  if (!m_bDragging) m_strEdge = EdgeAt(p);
  if (!m_strEdge.IsEmpty()) {
    ::SetCursor(AfxLoadStandardCursor(IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CTrackListCtrl::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(986, [&] {
    const CString edge = m_strEdge.IsEmpty() ? EdgeAt(point) : m_strEdge;
    if (!edge.IsEmpty()) {
      m_strEdge = edge;
      SetCapture();
      m_bDragging = 1;
      m_nDragX = point.x;
      m_nGrabOffset = point.x - (edge == "Left" ? m_nColumn[0] : m_nColumn[0] + m_nColumn[1]);
      return;
    }
    ClickCell(point);
  });
  (void)flags;
}

void CTrackListCtrl::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(988, [&] {
    if (!m_bDragging || !(flags & MK_LBUTTON)) return;
    CRect c;
    GetClientRect(&c);
    const int w = c.Width();
    int n = m_nColumn[0], t = m_nColumn[1], m = m_nColumn[2];
    if (m_strEdge == "Left") {
      const int x = std::max(point.x, m_nMinNumberWidth + m_nGrabOffset);
      const int d = x - m_nDragX;
      if (d > 0) {
        m = std::max(m_nMinTimeWidth, m - d);
        t = std::max(m_nMinTitleWidth, w - m - (n + d));
        n = w - m - t;
      } else if (d < 0) {
        n = std::max(m_nMinNumberWidth, n + d);
        t = w - m - n;
      }
      m_nDragX = x;
    } else if (m_strEdge == "Right") {
      const int x = std::max(point.x, m_nMinNumberWidth + m_nMinTitleWidth + m_nGrabOffset);
      const int d = x - m_nDragX;
      if (d > 0) {
        t += d;
        m = std::max(m_nMinTimeWidth, w - t - n);
      } else if (d < 0) {
        t += d;
        if (t < m_nMinTitleWidth) {
          n = std::max(m_nMinNumberWidth, n - (m_nMinTitleWidth - t));
          t = m_nMinTitleWidth;
        }
        m = w - t - n;
      }
      m_nDragX = x;
    }
    m_nColumn[0] = n;
    m_nColumn[1] = t;
    m_nColumn[2] = std::max(m_nMinTimeWidth, m);
    if (n + t + m_nColumn[2] > w && m_pPanel) m_pPanel->WidenBy(n + t + m_nColumn[2] - w);
    Invalidate(FALSE);
    PlaceCellEditor();
  });
}

void CTrackListCtrl::OnLButtonUp(UINT, CPoint) {
  if (m_bDragging) {
    m_bDragging = 0;
    ReleaseCapture();
    m_strEdge.Empty();
  }
}

void CTrackListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  if (!EdgeAt(point).IsEmpty() || m_strEdge == "Edge") {
    AutoFit();
    return;
  }
  OnLButtonDown(flags, point);
}

BOOL CTrackListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  const int maxTop = std::max(0, GetRowCount() - VisibleRows());
  m_nTopRow = std::clamp(m_nTopRow + (delta < 0 ? 3 : -3), 0, maxTop);
  Invalidate(FALSE);
  if (m_edit.IsWindowVisible()) PlaceCellEditor();
  return TRUE;
}

void CTrackListCtrl::OnPaint() {
  CPaintDC dc(this);
  RunGuarded(989, [&] {
    CRect c;
    GetClientRect(&c);
    const COLORREF window = GetSysColor(COLOR_WINDOW), shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF frame = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
    dc.FillSolidRect(&c, window);
    CFont* old = dc.SelectObject(&theApp.m_fontDialog);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    // The header: face colour, two shadow rows at the bottom, etched dividers.
    dc.FillSolidRect(0, 0, c.Width(), m_nHeaderHeight - 2, face);
    dc.FillSolidRect(0, m_nHeaderHeight - 2, c.Width(), 2, shadow);
    const BOOL firstCurrent = !m_rows.empty() && m_rows[m_nTopRow].track == m_nCurTrack;
    dc.FillSolidRect(0, m_nHeaderHeight - 1, c.Width(), 1, firstCurrent ? frame : window);
    const int x1 = m_nColumn[0], x2 = m_nColumn[0] + m_nColumn[1], x3 = x2 + m_nColumn[2];
    for (int x : {x1, x2}) {
      dc.FillSolidRect(x - 2, 0, 1, m_nHeaderHeight - 2, shadow);
      dc.FillSolidRect(x - 1, 0, 1, m_nHeaderHeight - 4, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    CRect title(x1 + 3, 2, x2 - 2, m_nHeaderHeight - 2), time(x2 + 3, 2, x3, m_nHeaderHeight - 2);
    dc.DrawText("Track Name", &title, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    dc.DrawText("Time", &time, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // The rows.
    for (int i = m_nTopRow; i < GetRowCount(); ++i) {
      const CRect rowRect(0, CellRect(i, 1).top, x3, CellRect(i, 1).bottom);
      if (rowRect.top >= c.bottom) break;
      for (int cell = 1; cell <= 3; ++cell) {
        const CString& text = m_rows[i].cells[cell - 1];
        if (text.IsEmpty()) continue;
        CRect r = CellRect(i, cell);
        r.left += 3;
        if (cell < 3) r.right -= 3;
        dc.DrawText(text, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      }
      dc.FillSolidRect(x1 - 2, rowRect.top, 1, rowRect.Height(), shadow);
      dc.FillSolidRect(x2 - 2, rowRect.top, 1, rowRect.Height(), shadow);
      // The current track's frame.
      const int track = m_rows[i].track;
      if (track == m_nCurTrack) {
        dc.FillSolidRect(0, rowRect.top, 1, rowRect.Height(), frame);
        dc.FillSolidRect(x3 - 1, rowRect.top, 1, rowRect.Height(), frame);
        if (i + 1 >= GetRowCount() || m_rows[i + 1].track != track)
          dc.FillSolidRect(0, rowRect.bottom - 1, x3, 1, frame);
        if (i > m_nTopRow && m_rows[i - 1].track != track) dc.FillSolidRect(0, rowRect.top, x3, 1, frame);
      }
    }
    dc.SelectObject(old);
  });
}

BOOL CTrackListCtrl::DestroyWindow() {
  BOOL ok = FALSE;
  RunGuarded(996, [&] {
    if (m_edit.m_hWnd) m_edit.DestroyWindow();
    ok = CWnd::DestroyWindow();
  });
  return ok;
}
