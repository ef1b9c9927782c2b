/*
 * Shows the track list as a grid of number, title and time, and edits it through one edit control
 * that is moved over the current cell. The text itself lives in the view's field: edits, swaps and
 * removals change that text through tracktext, while m_rows is the copy to display that SetRows
 * receives. A track can take several rows, so the current cell is kept as a track and a cell
 * number, both counted from 1, and its rows are looked up when needed. Dragging or fitting a
 * column can also resize the panel, after which the page is centred again.
 */
#include "shell/TrackListCtrl.h"

#include <algorithm>
#include <cstdlib>

#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/system/Guard.h"
#include "platform/window/Cursor.h"
#include "platform/window/PaintDC.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"
#include "shell/TextEditorBar.h"

CTrackListCtrl::CTrackListCtrl() = default;
CTrackListCtrl::~CTrackListCtrl() = default;

// Fails only when the grid's own window cannot be made. m_pPanel has to be set before this call,
// because the editor takes its copy here.
BOOL CTrackListCtrl::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  RunGuarded(983, [&] {
    m_nRowHeight = MeasureRowHeight();
    m_nHeaderHeight = m_nRowHeight + 6;
    m_edit.CreateEx(0, "Edit", "", WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, CRect(0, 0, 0, 0),
                    this, 0);
    m_edit.SetFont(&theApp.m_fontDialog, FALSE);
    m_edit.SetMargins(0, 0);
    // This name is also the key under which the grid reads and writes the view's field text.
    m_edit.m_strItem = "Track List";
    m_edit.m_pGrid = this;
    m_edit.m_pPanel = m_pPanel;
  });
  return TRUE;
}

// Font height plus leading plus one pixel: 13 + 0 + 1 gives rows of 14 and, with the 6 added in
// Create, a header of 20. The value 12 stands in when measuring fails.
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
  // Counts whole rows only, and at least one so that scrolling still works in a tiny window: (200
  // - 20) / 14 gives 12.
  return std::max(1, (c.Height() - m_nHeaderHeight) / std::max(1, m_nRowHeight));
}

int CTrackListCtrl::FirstRowOf(int track) const {
  for (int i = 0; i < GetRowCount(); ++i)
    if (m_rows[i].track == track) return i;
  return -1;
}

// Cells run from 1 to 3. With columns of 30 and 200 pixels, cell 3 starts at 230. A row above
// m_nTopRow gets a rectangle that lies above the first visible row, so callers scroll first.
CRect CTrackListCtrl::CellRect(int row, int cell) const {
  int left = 0;
  for (int k = 1; k < cell; ++k) left += m_nColumn[k - 1];
  const int top = m_nHeaderHeight + (row - m_nTopRow) * m_nRowHeight;
  return CRect(left, top, left + m_nColumn[cell - 1], top + m_nRowHeight);
}

void CTrackListCtrl::SetRows(std::vector<tracktext::Row> rows) {
  m_rows = std::move(rows);
  // A shorter list may end above the old scroll position. Clamping keeps m_nTopRow a valid index,
  // which OnPaint relies on whenever there are rows.
  m_nTopRow = std::clamp(m_nTopRow, 0, std::max(0, GetRowCount() - 1));
  if (!m_hWnd) return;
  Invalidate(FALSE);
  // The editor follows its cell when the cell's rows change.
  if (m_edit.m_hWnd && m_edit.IsWindowVisible()) PlaceCellEditor();
}

CString CTrackListCtrl::GetCellText(int track, int cell) {
  CString text;
  RunGuarded(991, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view) return;
    text = tracktext::GetCell(view->GetFieldText(m_edit.m_strItem), track, cell);
    // The field separates lines within a cell by "\r", the edit control by "\r\n"; SetCellText
    // converts back.
    text.Replace("\r", "\r\n");
  });
  return text;
}

void CTrackListCtrl::SetCellText(const CString& value) {
  RunGuarded(992, [&] {
    CTavrel6View* view = TextEditorView();
    // Without a valid current track nothing is written, so text arriving after the editing has
    // ended is dropped.
    if (!view || m_nCurTrack < 1 || m_nCurTrack > LastTrack()) return;
    CString text = view->GetFieldText(m_edit.m_strItem);
    CString v = value;
    v.Replace("\r\n", "\r");
    if (!tracktext::SetCell(text, m_nCurTrack, m_nCurCell, v)) return;
    view->SetFieldText(m_edit.m_strItem, text, TRUE);
  });
}

// Lays the editor over all rows of the current cell, then shows it and brings its text up to date.
// It can be called again after any scroll, resize or reload.
void CTrackListCtrl::PlaceCellEditor() {
  RunGuarded(992, [&] {
    if (m_nCurTrack < 1 || m_nCurCell < 1) return;
    CRect r;
    for (int i = 0; i < GetRowCount(); ++i) {
      if (m_rows[i].track != m_nCurTrack) continue;
      // The first row counts even when empty, so an empty cell can still be edited. Later rows
      // count only if this cell has text in them: a one-line title beside a two-line time gets a
      // one-row editor.
      if (m_rows[i].cells[m_nCurCell - 1].IsEmpty() && !r.IsRectEmpty()) continue;
      const CRect c = CellRect(i, m_nCurCell);
      if (r.IsRectEmpty()) r = c;
      else r.UnionRect(&r, &c);
    }
    if (r.IsRectEmpty()) {
      EndCellEditing();  // the cell is gone (another design)
      return;
    }
    // Keeps the editor clear of the column dividers and the track's frame, which the grid paints
    // itself.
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
    // Setting the text puts the caret back to the start, so it is left alone while it already
    // matches, as it does during typing.
    if (m_edit.GetWindowText() != text) m_edit.SetWindowText(text);
  });
}

// Hides the editor and leaves no current cell; -1 makes the other methods, which test for values
// below 1, do nothing.
void CTrackListCtrl::EndCellEditing() {
  if (m_edit.IsWindowVisible()) m_edit.ShowWindow(SW_HIDE);
  RedrawCurrentRows();
  m_nCurTrack = m_nCurCell = -1;
  if (m_pPanel) m_pPanel->EnableTrackButtons(FALSE);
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

// Makes the cell under the point current and starts editing it. The keyboard moves come through
// here too, with a point inside their target cell. Rows above the scroll position are not
// searched.
BOOL CTrackListCtrl::ClickCell(CPoint point) {
  BOOL hit = FALSE;
  RunGuarded(986, [&] {
    for (int i = m_nTopRow; i < GetRowCount() && !hit; ++i)
      for (int cell = 1; cell <= 3; ++cell)
        if (CellRect(i, cell).PtInRect(point)) {
          m_nCurCell = cell;
          m_nPrevTrack = m_nCurTrack;
          m_nCurTrack = m_rows[i].track;
          // Must come before the editor is placed, since CellRect depends on m_nTopRow.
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
  // After the last track it goes on at the first.
  const int next = m_nCurTrack >= LastTrack() ? 1 : m_nCurTrack + 1;
  const int row = FirstRowOf(next);
  if (row < 0) return;
  // The row has to be in view first, or ClickCell would not find it at the computed point.
  ScrollToRow(row);
  const CRect r = CellRect(row, m_nCurCell);
  ClickCell(CPoint(r.left + 1, r.top + 1));
}

// Moves to the neighbouring track in the same column, with direction -1 for up and 1 for down.
// There is no wrapping: beyond either end FirstRowOf returns -1 and the cell stays.
void CTrackListCtrl::MoveVertically(int direction, int caretX) {
  if (m_nCurTrack < 1) return;
  const int target = m_nCurTrack + direction;
  const int first = FirstRowOf(target);
  if (first < 0) return;
  // The row next to the current cell: the target's first row going down,
  // its last going up.
  int row = first;
  if (direction < 0)
    while (row + 1 < GetRowCount() && m_rows[row + 1].track == target) ++row;
  ScrollToRow(row);
  const CRect r = CellRect(row, m_nCurCell);
  if (!ClickCell(CPoint(r.left + 1, r.top + 1))) return;
  // The caret goes to the character of that line nearest to caretX.
  CString text = m_edit.GetWindowText();
  text.Remove('\r');
  int lines = 1;
  for (int i = 0; i < text.GetLength(); ++i) lines += text[i] == '\n';
  const int line = std::min(row - first, lines - 1);
  int start = 0;
  for (int k = 0; k < line; ++k) start = text.Find('\n', start) + 1;
  int end = text.Find('\n', start);
  if (end < 0) end = text.GetLength();
  const int at = start + NearestCharacter(text.Mid(start, end - start), caretX);
  m_edit.SetSel(at, at);
}

// Measures in a memory context with the dialog font, so the result does not depend on the grid's
// window.
int CTrackListCtrl::TextWidth(const CString& text) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(&theApp.m_fontDialog);
  const int width = static_cast<int>(dc.GetTextExtent(text).cx);
  dc.SelectObject(old);
  return width;
}

// Compares x with the width of each beginning of the line. Widths 0, 6 and 12 with x = 9 give
// distances 9, 3 and 3; the earlier position wins a tie, so the result is 1.
int CTrackListCtrl::NearestCharacter(const CString& line, int x) {
  int best = 0, bestDistance = std::abs(x);
  for (int i = 1; i <= line.GetLength(); ++i) {
    const int distance = std::abs(TextWidth(line.Left(i)) - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Swaps only the current column's text with the track above or below; the other two cells stay
// where they are. Any direction other than "Up" means down.
void CTrackListCtrl::MoveCell(const CString& direction) {
  RunGuarded(994, [&] {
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
    // The current cell follows the moved text, so repeated moves carry the same text along.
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
    // The grid's reload may end the editing of a cell that went; the
    // editing goes on at the same cell of the next track, or of the one
    // before when the last went.
    const int track = m_nCurTrack, cell = m_nCurCell;
    RecordFieldChange(*view, name, [&] {
      CString text = view->GetFieldText(name);
      if (tracktext::RemoveTrack(text, track)) view->SetFieldText(name, text, TRUE);
    });
    // LastTrack is read after the removal: removing track 5 of 5 goes on at 4, removing 2 of 5
    // stays at 2, which is now the former track 3.
    m_nCurTrack = std::min(track, LastTrack());
    m_nCurCell = cell;
    RedrawCurrentRows();
    PlaceCellEditor();
    m_edit.SetFocus();
    theApp.m_bRedrawPages = 1;
  });
}

// Fits the columns to a client width of c. Spare room goes to the title; when there is too little,
// the time shrinks first, then the number, then the title, each down to its minimum. Columns 30,
// 200 and 50 in 250 pixels, with minimums of 20 for the number and 40 for the time, become 20, 190
// and 40.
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

// The width for the widest trimmed text of a column. Text no wider than the minimum gets the
// minimum; otherwise the indent is added on both sides plus 2, so 100 pixels with an indent of 3
// give 108.
int CTrackListCtrl::FittedWidth(int cell, int minimum) {
  int widest = 0;
  for (const auto& row : m_rows) {
    CString text = row.cells[cell - 1];
    text.TrimLeft();
    text.TrimRight();
    widest = std::max(widest, TextWidth(text));
  }
  if (widest <= minimum) return minimum;
  return widest + 2 * m_nTextIndent + 2;
}

void CTrackListCtrl::ResizeForColumns(int total) {
  CRect c;
  GetClientRect(&c);
  if (total == c.Width()) return;
  // The panel is given the difference, not the new width; a negative one makes it narrower.
  if (m_pPanel) m_pPanel->ResizeForGrid(total - c.Width());
  m_bPanelResized = 1;
}

// Fits the title for "Right", the number for "Left" and the time for any other name. When a fit
// would leave the total unchanged, the next column is tried in the order time, title, number. The
// number column tries no other, so the recursion ends there.
void CTrackListCtrl::AutoFit(const CString& edge) {
  RunGuarded(990, [&] {
    if (edge.IsEmpty()) return;
    CRect c;
    GetClientRect(&c);
    const int w = c.Width();
    int& n = m_nColumn[0];
    int& t = m_nColumn[1];
    int& m = m_nColumn[2];
    if (edge == "Right") {
      int title = FittedWidth(2, m_nMinTitleWidth);
      int total = m + title + n;
      // No wider than from the frame's left edge to the middle of the screen.
      if (CMainFrame* frame = GetMainFrame()) {
        CRect f;
        frame->GetWindowRect(&f);
        const int cap = f.right / 2 - f.left;
        if (total > cap) {
          title = cap - m - n;
          total = cap;
        }
      }
      if (total == w) {
        AutoFit("Left");
        return;
      }
      t = title;
    } else if (edge == "Left") {
      const int number = FittedWidth(1, m_nMinNumberWidth);
      if (m + t + number == w) return;
      n = number;
    } else {
      const int time = FittedWidth(3, m_nMinTimeWidth);
      if (time + t + n == w) {
        AutoFit("Right");
        return;
      }
      m = time;
    }
    ResizeForColumns(n + t + m);
    Invalidate(FALSE);
    if (m_edit.IsWindowVisible()) PlaceCellEditor();
  });
}

// Does its work once after the panel's width has changed; moving a divider within the same width
// leaves the page alone. Painting is off while the page is centred, so that only the final
// ShowPage draws it.
void CTrackListCtrl::RecenterAfterResize() {
  if (!m_bPanelResized) return;
  m_bPanelResized = 0;
  CTavrel6View* view = TextEditorView();
  if (!view) return;
  view->m_bCanPaint = 0;
  view->CenterOnPage(TRUE, TRUE);
  view->m_bCanPaint = 1;
  view->ShowPage("");
}

CString CTrackListCtrl::EdgeAt(CPoint p) const {
  if (m_rows.empty()) return CString();  // no rows: no edges
  const int left = m_nColumn[0], right = m_nColumn[0] + m_nColumn[1];
  // The dividers can be grabbed in the header and along the rows, but not in the empty space below
  // the last row.
  const int bottom = m_nHeaderHeight + (GetRowCount() - m_nTopRow) * m_nRowHeight;
  if (p.y < 0 || p.y >= bottom) return CString();
  // The grab zone is six pixels wide: for a divider at 30 it covers x from 26 to 31.
  if (p.x >= left - 4 && p.x < left + 2) return "Left";
  if (p.x >= right - 4 && p.x < right + 2) return "Right";
  return CString();
}

BOOL CTrackListCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  // During a drag the edge stays fixed, so the pointer may leave the divider without losing it.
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
      // The distance from the divider to the press: a divider at 30 pressed at 28 gives -2. The
      // limits in OnMouseMove add it back.
      m_nGrabOffset = point.x - (edge == "Left" ? m_nColumn[0] : m_nColumn[0] + m_nColumn[1]);
      return;
    }
    ClickCell(point);
  });
  (void)flags;
}

// Shifts the widths by the pointer's movement since the last step. The combined width may outgrow
// the window, and then the panel is widened. Another mouse button, Shift or Ctrl suspends the
// dragging.
void CTrackListCtrl::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(988, [&] {
    if (!m_bDragging || m_strEdge.IsEmpty() || (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT |
                                                         MK_CONTROL)) != MK_LBUTTON)
      return;
    CRect c;
    GetClientRect(&c);
    const int w = c.Width();
    const int n = m_nColumn[0], t = m_nColumn[1], m = m_nColumn[2];
    int n2 = n, t2 = t, m2 = m;
    int x = point.x;
    if (m_strEdge == "Left") {
      // Stops the divider at the number column's minimum: a minimum of 20 and a grab offset of -2
      // limit x to 18.
      x = std::max(x, m_nMinNumberWidth + m_nGrabOffset);
      const int d = x - m_nDragX;
      if (d > 0) {
        // The time column gives way first, then the title, then the panel.
        m2 = m - d;
        // Columns 30, 200 and 50 in 280 pixels with d = 5 become 35, 200 and 45.
        n2 = w - m2 - t;
        if (m2 < m_nMinTimeWidth) {
          m2 = m_nMinTimeWidth;
          t2 = t - d;
          n2 = w - m2 - t2;
          if (t2 < m_nMinTitleWidth) {
            t2 = m_nMinTitleWidth;
            // With time and title both at their minimum only the number grows, and the sum may
            // exceed the window.
            n2 = n + d;
          }
        }
      } else if (d < 0) {
        n2 = n + d;
        // The title takes the room that the number column gives up.
        t2 = w - m - n2;
      }
    } else if (m_strEdge == "Right") {
      x = std::max(x, m_nMinNumberWidth + m_nMinTitleWidth + m_nGrabOffset);
      const int d = x - m_nDragX;
      if (d > 0) {
        t2 = t + d;
        // The time pays for the wider title down to its minimum; what remains widens the panel.
        if (t2 + m + n > w) m2 = std::max(m_nMinTimeWidth, m - d);
        else m2 = w - t2 - n;
      } else if (d < 0) {
        t2 = t + d;
        if (t2 < m_nMinTitleWidth) {
          t2 = m_nMinTitleWidth;
          // A title at its minimum passes the movement on to the number column.
          n2 = std::max(m_nMinNumberWidth, n + d);
        }
        m2 = w - t2 - n2;
      }
    }
    // The widths are stored after the panel's resize, so the drag's values are the ones that
    // remain.
    if (n2 + t2 + m2 > w) ResizeForColumns(n2 + t2 + m2);
    m_nColumn[0] = n2;
    m_nColumn[1] = t2;
    m_nColumn[2] = m2;
    // Keeps the limited x, so movement beyond a limit does not count in the next step.
    m_nDragX = x;
    Invalidate(FALSE);
    if (m_edit.IsWindowVisible()) PlaceCellEditor();
  });
}

void CTrackListCtrl::OnLButtonUp(UINT, CPoint) {
  if (!m_bDragging) return;
  RunGuarded(987, [&] {
    m_bDragging = 0;
    ReleaseCapture();
    m_strEdge.Empty();
    // Centring waits for the release, so the page is not laid out again at each step of the drag.
    RecenterAfterResize();
  });
}

void CTrackListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  const CString edge = m_strEdge.IsEmpty() ? EdgeAt(point) : m_strEdge;
  if (edge.IsEmpty()) {
    OnLButtonDown(flags, point);  // the second click of a double click on a cell
    return;
  }
  AutoFit(edge);
  // No drag is active after a double click, so the button's release would not do this.
  RecenterAfterResize();
}

BOOL CTrackListCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  const int maxTop = std::max(0, GetRowCount() - VisibleRows());
  // Three rows for each wheel message, whatever its size, ending with the last row at the bottom:
  // 20 rows with 12 visible allow a top of at most 8, so one step down from 7 gives 8.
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
    // The top visible row has no row above it to carry the upper line of the current track's
    // frame, so the header's last pixel row carries it.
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
        // A track of several rows is framed as one block, so the lower line waits for its last
        // row.
        if (i + 1 >= GetRowCount() || m_rows[i + 1].track != track)
          dc.FillSolidRect(0, rowRect.bottom - 1, x3, 1, frame);
        // Above the track: the row above's last line, clear of the cell editor.
        if (i > m_nTopRow && m_rows[i - 1].track != track) dc.FillSolidRect(0, rowRect.top - 1, x3, 1, frame);
      }
    }
    // The old font goes back before the paint context ends, as GDI requires of selected objects.
    dc.SelectObject(old);
  });
}

BOOL CTrackListCtrl::DestroyWindow() {
  BOOL ok = FALSE;
  RunGuarded(996, [&] {
    // The editor goes first, while its parent window still exists.
    if (m_edit.m_hWnd) m_edit.DestroyWindow();
    ok = CWnd::DestroyWindow();
  });
  return ok;
}
