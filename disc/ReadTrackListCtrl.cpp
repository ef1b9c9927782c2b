/*
 * Shows a list of tracks whose names can be edited, swapped, moved and sorted. The list control
 * keeps the data in its cells, while a child window laid over the rows paints them through
 * PaintRows and passes the mouse back, and an edit control above it takes the track name. m_nRow
 * and m_nCol are the current cell, m_nSelStart and m_nSelEnd the ends of the dragged block. Setup
 * creates the windows, columns and measures that the other methods rely on. A timer then keeps the
 * rows window and the editor in step with scrolling and column widths.
 */
#include "disc/ReadTrackListCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "disc/Mp3TrackName.h"
#include "platform/gdi/Bitmap.h"
#include "platform/window/PaintDC.h"
#include "res/DiscIds.h"
#include "shell/Tavrel6App.h"

namespace {

constexpr UINT kEditorId = 1035;
constexpr UINT kRowsId = 1036;
constexpr UINT_PTR kScrollTimer = 1;
// What travels with a track: the time, the shown name, the mark that picks the "Use Tag" image,
// and the other name. Column 1, the row number, is left out, so the numbers still count from the
// top after a move.
constexpr int kMovedColumns[] = {3, 4, 5, 6};
// Room kept free at the right for the list's own scroll bar.
constexpr int kScrollBarRoom = 18;

CString Upper(const CString& text) {
  CString upper = text;
  for (int i = 0; i < upper.GetLength(); ++i) upper.SetAt(i, UpperAnsi(upper[i]));
  return upper;
}

}  // namespace

// --- the rows window ----------------------------------------------------------

BOOL CReadTrackRows::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  // PaintRows fills just the cells of existing rows, so the space below the last row gets its
  // colour here.
  dc->FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
  return TRUE;
}

void CReadTrackRows::OnPaint() {
  CPaintDC dc(this);
  if (m_pList) m_pList->PaintRows(&dc);
}

void CReadTrackRows::OnLButtonDown(UINT, CPoint point) {
  // Adding the window's place in the list gives list coordinates, which HitTest expects: with an
  // origin of (2, 20) a click at (10, 5) becomes (12, 25).
  if (m_pList) m_pList->ButtonDown(point + m_ptOrigin);
}

void CReadTrackRows::OnMouseMove(UINT flags, CPoint point) {
  if (m_pList) m_pList->ButtonMove(flags, point + m_ptOrigin);
}

void CReadTrackRows::OnLButtonUp(UINT, CPoint) {
  if (m_pList) m_pList->ButtonUp();
}

BOOL CReadTrackRows::OnMouseWheel(UINT, short delta, CPoint) {
  if (m_pList) m_pList->Wheel(delta);
  return TRUE;
}

// --- the list ------------------------------------------------------------------

void CReadTrackListCtrl::Setup(const CStringArray& names) {
  RunGuarded(420, [&] {
    m_images.Create(11, 11, ILC_COLOR24 | ILC_MASK, 3, 0);
    // The order matters, because column 5 holds the image's index as text: "0" for IDB_USETAG_NO,
    // "1" for IDB_USETAG_YES and "2" for IDB_USETAG_NONE, with which every row starts.
    for (UINT id : {IDB_USETAG_NO, IDB_USETAG_YES, IDB_USETAG_NONE}) {
      CBitmap bitmap;
      if (bitmap.LoadBitmap(id)) m_images.Add(&bitmap, RGB(255, 0, 255));
    }
    if (theApp.m_fontUI.GetSafeHandle()) SetFont(&theApp.m_fontUI);
    // The rows window first, so that the editor lies above it.
    m_rows.m_pList = this;
    m_rows.Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), this, kRowsId);
    m_edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, kEditorId);
    if (theApp.m_fontUI.GetSafeHandle()) m_edit.SetFont(&theApp.m_fontUI);
    m_edit.SetMargins(4, 0);
    const struct {
      const char* heading;
      int format;
    } columns[] = {{"", LVCFMT_LEFT},       {"", LVCFMT_CENTER},         {"Use Tag", LVCFMT_LEFT},
                   {"Time", LVCFMT_CENTER}, {"Track Name", LVCFMT_LEFT}, {"", LVCFMT_LEFT},
                   {"", LVCFMT_LEFT}};
    // Columns 1 to 4 get their widths below. Columns 0, 5 and 6 stay at 0 and so out of sight; 5
    // and 6 are storage for the mark and the other name.
    for (int c = 0; c < 7; ++c) InsertColumn(c, columns[c].heading, columns[c].format, 0);
    for (INT_PTR e = 0; e < names.GetSize(); ++e) {
      const int row = InsertItem(static_cast<int>(e), "");
      SetItemText(row, 1, FormatC("%d", static_cast<int>(e) + 1));
      SetItemText(row, 4, names[e]);
      SetItemText(row, 5, "2");
      SetItemData(row, static_cast<DWORD_PTR>(e));
    }
    CRect client;
    GetClientRect(&client);
    // Negative widths size a column to its contents and header.
    SetColumnWidth(1, -1);
    SetColumnWidth(2, -2);
    SetColumnWidth(3, -2);
    SetColumnWidth(3, GetColumnWidth(3) + 7);
    // The name takes what the other columns leave, so it is sized last: a client width of 400 with
    // columns of 40, 50 and 30 gives 400 - 120 - 16 = 264.
    SetColumnWidth(4, client.Width() - GetColumnWidth(3) - GetColumnWidth(2) - GetColumnWidth(1) - 16);
    CRect first;
    // The header's bottom and the row height can be measured only on a row, so an empty list
    // leaves both as they were.
    if (GetItemCount() > 0 && GetItemRect(0, &first)) {
      m_nHeaderBottom = first.top;
      m_nRowHeight = first.Height();
    }
    m_nLastTop = GetTopIndex();
    PlaceRows();
    m_rows.ShowWindow(SW_SHOW);
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
    SetTimer(kScrollTimer, 50);
  });
}

void CReadTrackListCtrl::PlaceRows() {
  if (!m_rows.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  CRect first;
  int left = 2;
  if (GetItemCount() > 0 && GetItemRect(0, &first)) left = first.left;
  int right = left;
  for (int c = 0; c <= 4; ++c) right += GetColumnWidth(c);
  right = std::min<int>(right, client.right - kScrollBarRoom);
  const int bottom = client.bottom - 2;
  // The origin has to change together with the window's place, as the mouse handlers and PaintRows
  // both convert coordinates with it.
  m_rows.m_ptOrigin = CPoint(left, m_nHeaderBottom);
  m_rows.MoveWindow(left, m_nHeaderBottom, std::max(0, right - left), std::max(0, bottom - m_nHeaderBottom));
  m_rows.Invalidate();
}

void CReadTrackListCtrl::OnSize(UINT type, int cx, int cy) {
  CListCtrl::OnSize(type, cx, cy);
  PlaceRows();
}

void CReadTrackListCtrl::OnTimer(UINT_PTR id) {
  if (id != kScrollTimer) {
    CListCtrl::OnTimer(id);
    return;
  }
  // Scrolling is found by comparing the top row with the last one seen, whichever way the list was
  // scrolled.
  if (GetTopIndex() != m_nLastTop) OnScrolled();
  // Columns sized through the header: the rows window follows them.
  int widths = 0;
  // The widths are folded into one number in which their order counts, so a change that keeps the
  // sum is noticed too: 30 and 50 give 30 * 31 + 50 = 980, but 50 and 30 give 1580.
  for (int c = 0; c <= 4; ++c) widths = widths * 31 + GetColumnWidth(c);
  if (widths != m_nLastWidths) {
    m_nLastWidths = widths;
    PlaceRows();
  }
}

void CReadTrackListCtrl::OnScrolled() {
  RunGuarded(433, [&] {
    // The editor comes back only on the name being edited, when in sight.
    HideEditor();
    // If the editor was already hidden because its row was out of sight, HideEditor changed
    // nothing, and these are still the values from when it was hidden. The selection thus returns
    // with the row.
    const int start = m_nHiddenSelStart, end = m_nHiddenSelEnd;
    m_nLastTop = GetTopIndex();
    ShowBlock();
    EditName(start, end);
  });
}

void CReadTrackListCtrl::Wheel(short delta) {
  RunGuarded(435, [&] {
    const int count = GetItemCount();
    if (count == 0 || m_nRowHeight <= 0) return;
    // One wheel notch is 120 and turns three rows, and a positive delta scrolls up: -240 gives 6,
    // 120 gives -3. Less than a notch gives 0 and is dropped.
    const int lines = -(delta / 120) * 3;
    if (lines == 0) return;
    // The new top row is brought in from below the view, so that it lands
    // at the top (or as far up as the last row allows).
    const int newTop = std::clamp(GetTopIndex() + lines, 0, count - 1);
    if (lines > 0) EnsureVisible(count - 1, FALSE);
    else EnsureVisible(0, FALSE);
    EnsureVisible(newTop, FALSE);
    // Handled at once instead of at the next tick. OnScrolled stores the new top row, so the timer
    // does not do it again.
    if (GetTopIndex() != m_nLastTop) OnScrolled();
  });
}

int CReadTrackListCtrl::FirstVisibleRow() const { return GetItemCount() > 0 ? GetTopIndex() : -1; }

int CReadTrackListCtrl::LastVisibleRow() const {
  const int count = GetItemCount();
  if (count == 0) return -1;
  CRect rows;
  m_rows.GetClientRect(&rows);
  const int perPage = m_nRowHeight > 0 ? rows.Height() / m_nRowHeight : 0;
  // Counts one row beyond the full ones, since it may be partly in sight: a top row of 10 and a
  // window 195 high with rows of 20 give 10 + 9 = 19.
  return std::min(count - 1, GetTopIndex() + perPage);
}

void CReadTrackListCtrl::ButtonDown(CPoint point) {
  RunGuarded(430, [&] {
    if (m_bLookupRunning) return;
    SetFocus();
    LVHITTESTINFO hit;
    hit.pt = point;
    HitTest(&hit);
    OnCellClick(hit.iItem, hit.iItem >= 0 ? hit.iSubItem : -1);
  });
}

void CReadTrackListCtrl::OnCellClick(int row, int col) {
  RunGuarded(430, [&] {
    if (m_bLookupRunning || row < 0 || row >= GetItemCount()) return;
    // The current cell is set before the cases below, because EditName takes its row and column
    // from it.
    m_nRow = row;
    m_nCol = col;
    switch (col) {
      case 1:
      case 3:
        // The capture brings moves and the release here even when the pointer has left the rows
        // window; ButtonUp gives it back.
        m_rows.SetCapture();
        HideEditor();
        m_nSelStart = m_nSelEnd = row;
        m_bDragging = 1;
        ShowBlock();
        break;
      case 2:
        // Hidden before the names are swapped, as an open editor would go on showing the old one.
        HideEditor();
        ToggleUseTag(row);
        ShowBlock();
        break;
      case 4:
        ShowBlock();
        EditName();
        break;
      default:
        HideEditor();
    }
  });
}

void CReadTrackListCtrl::ButtonMove(UINT flags, CPoint point) {
  RunGuarded(432, [&] {
    // The block grows only while the left button alone is down.
    if (!m_bDragging || (flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) return;
    const int row = HitTest(point);
    if (row < 0) return;
    m_nRow = row;
    m_nSelEnd = row;
    ShowBlock();
  });
}

void CReadTrackListCtrl::ButtonUp() {
  if (CWnd::GetCapture() == &m_rows) CWnd::ReleaseCapture();
  m_bDragging = 0;
  // A drag upwards leaves the end above the start: pressed on row 7 and released on row 4, the
  // block 7 to 4 becomes 4 to 7. During the drag the order is not certain, so PaintRows and
  // MoveSelectedRows sort the ends themselves.
  if (m_nSelStart > m_nSelEnd) std::swap(m_nSelStart, m_nSelEnd);
}

// Swaps the shown name with the one kept in column 6 and flips the mark, so a second click
// restores both, with any edits kept. Rows with another mark, such as the "2" from Setup, are left
// alone.
void CReadTrackListCtrl::ToggleUseTag(int row) {
  const CString mark = GetItemText(row, 5);
  if (mark != "0" && mark != "1") return;
  const CString name = GetItemText(row, 4);
  SetItemText(row, 4, GetItemText(row, 6));
  SetItemText(row, 6, name);
  SetItemText(row, 5, mark == "1" ? "0" : "1");
}

void CReadTrackListCtrl::CopyRow(int from, int to) {
  for (int c : kMovedColumns) SetItemText(to, c, GetItemText(from, c));
}

// Moves the block by one row by carrying the neighbouring row to its other side: in A B C D with
// the block on B C, moving up saves A, copies B and C one row up and writes A after them, which
// gives B C A D. A block already at that end of the list stays where it is.
void CReadTrackListCtrl::MoveSelectedRows(BOOL bUp) {
  RunGuarded(439, [&] {
    if (m_nRow < 0) return;
    // Without a block only a row whose name was clicked moves (a block end of
    // -1 would copy a row that is not there).
    if (m_nSelStart < 0 || m_nSelEnd < 0) {
      if (m_nCol != 4) return;
      m_nSelStart = m_nSelEnd = m_nRow;
    }
    HideEditor();
    const int lo = std::min(m_nSelStart, m_nSelEnd), hi = std::max(m_nSelStart, m_nSelEnd);
    const int count = GetItemCount();
    // This return has to stay above SetRedraw(FALSE), or the list would be left with drawing off.
    if (hi >= count) return;
    SetRedraw(FALSE);
    if (bUp && lo > 0) {
      std::vector<CString> saved;
      for (int c : kMovedColumns) saved.push_back(GetItemText(lo - 1, c));
      // Copies from the top down, so each row is read before it is overwritten; the move down
      // needs the opposite order for the same reason.
      for (int r = lo; r <= hi; ++r) CopyRow(r, r - 1);
      for (std::size_t i = 0; i < saved.size(); ++i) SetItemText(hi, kMovedColumns[i], saved[i]);
      // The block follows its tracks, so a repeated call moves the same ones again.
      m_nSelStart = lo - 1;
      m_nSelEnd = hi - 1;
      SetRedraw(TRUE);
      ScrollRowIntoView(lo - 1);
    } else if (!bUp && hi + 1 < count) {
      std::vector<CString> saved;
      for (int c : kMovedColumns) saved.push_back(GetItemText(hi + 1, c));
      for (int r = hi; r >= lo; --r) CopyRow(r, r + 1);
      for (std::size_t i = 0; i < saved.size(); ++i) SetItemText(lo, kMovedColumns[i], saved[i]);
      m_nSelStart = lo + 1;
      m_nSelEnd = hi + 1;
      SetRedraw(TRUE);
      ScrollRowIntoView(hi + 1);
    } else {
      SetRedraw(TRUE);
    }
    ShowBlock();
  });
}

void CReadTrackListCtrl::SortByName() {
  HideEditor();
  // Rows are about to hold other tracks, so the current cell and the block no longer mean
  // anything. With m_nRow at -1, OnCommand also ignores changes from the editor.
  m_nRow = m_nCol = m_nSelStart = m_nSelEnd = -1;
  std::vector<std::vector<CString>> rows(static_cast<std::size_t>(GetItemCount()));
  for (int r = 0; r < GetItemCount(); ++r)
    for (int c : kMovedColumns) rows[r].push_back(GetItemText(r, c));
  // Index 1 is column 4, the shown name, since each vector follows kMovedColumns. Case is ignored,
  // and equal names keep their order.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return Upper(a[1]) < Upper(b[1]); });
  for (int r = 0; r < GetItemCount(); ++r) {
    for (int i = 0; i < 4; ++i) SetItemText(r, kMovedColumns[i], rows[r][i]);
    SetItemText(r, 1, FormatC("%d", r + 1));
    SetItemData(r, static_cast<DWORD_PTR>(r));
  }
  ShowBlock();
}

// Gives the cell in list coordinates by adding the widths of the columns before it to the row's
// left edge, so the columns must stand in index order. The result is empty when the row has no
// rectangle.
CRect CReadTrackListCtrl::CellRect(int row, int col) const {
  CRect r;
  if (!GetItemRect(row, &r)) return CRect();
  int x = r.left;
  for (int c = 0; c < col; ++c) x += GetColumnWidth(c);
  return CRect(x, r.top, x + GetColumnWidth(col), r.bottom);
}

void CReadTrackListCtrl::EditName(int selStart, int selEnd) {
  RunGuarded(429, [&] {
    // Callers need not check the column: this does nothing unless the current cell is a name.
    if (m_nCol != 4 || m_nRow < 0 || m_nRow >= GetItemCount()) return;
    CRect cell = CellRect(m_nRow, 4);
    CRect client;
    GetClientRect(&client);
    cell.top -= 2;
    cell.bottom += 3;
    if (cell.left < client.left) cell.left = client.left;
    // A cell scrolled under the header or below the rows is not edited.
    CRect rows;
    m_rows.GetClientRect(&rows);
    const int rowsBottom = m_nHeaderBottom + rows.Height();
    // The top was raised by 2 above, so 3 are allowed here: with the header ending at 20, the
    // first row's cell starts at 18 and passes the limit of 17, while a row scrolled above it
    // fails.
    if (cell.IsRectEmpty() || cell.top < m_nHeaderBottom - 3 || cell.top >= rowsBottom) {
      HideEditor();
      return;
    }
    // m_nRow must already be the new row, because setting the text can raise EN_CHANGE, and
    // OnCommand then writes the editor's text into row m_nRow.
    m_edit.SetWindowText(GetItemText(m_nRow, 4));
    m_edit.MoveWindow(cell.left, cell.top, client.right - cell.left, cell.Height());
    m_edit.BringWindowToTop();
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetFocus();
    if (selStart < 0)
      m_edit.SetSel(0, -1);
    else
      m_edit.SetSel(selStart, selEnd);
  });
}

void CReadTrackListCtrl::HideEditor() {
  if (!m_edit.GetSafeHwnd() || !m_edit.IsWindowVisible()) return;
  // The toolkit's editor forgets its selection when it loses the focus.
  m_edit.GetSel(m_nHiddenSelStart, m_nHiddenSelEnd);
  m_edit.ShowWindow(SW_HIDE);
}

void CReadTrackListCtrl::ShowBlock() {
  if (!m_rows.GetSafeHwnd()) return;
  m_rows.Invalidate();
  // Paints at once instead of when the message queue is empty, so the block keeps up with a drag.
  m_rows.UpdateWindow();
}

void CReadTrackListCtrl::PaintRows(CDC* dc) {
  RunGuarded(428, [&] {
    const int first = FirstVisibleRow(), last = LastVisibleRow();
    if (first < 0) return;
    CFont* font = GetFont();
    CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    const int lo = std::min(m_nSelStart, m_nSelEnd), hi = std::max(m_nSelStart, m_nSelEnd);
    const CPoint origin = m_rows.m_ptOrigin;
    for (int r = first; r <= last; ++r) {
      const bool inBlock = m_nSelStart >= 0 && r >= lo && r <= hi;
      const COLORREF back = GetSysColor(inBlock ? COLOR_HIGHLIGHT : COLOR_WINDOW);
      const COLORREF text = GetSysColor(inBlock ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
      const COLORREF window = GetSysColor(COLOR_WINDOW);
      // "Use Tag": the block's colour left and right of the image only.
      CRect tag = CellRect(r, 2) - origin;
      // For a cell from 40 to 80 the middle is 60: the block's colour covers 40 to 54 and 67 to
      // 80, and the image, 11 wide, is drawn from 55 to 66 in the gap.
      const int mid = tag.left + tag.Width() / 2;
      dc->FillSolidRect(&tag, window);
      dc->FillSolidRect(tag.left, tag.top + 1, std::max(0, mid - 6 - tag.left), tag.Height() - 1, back);
      dc->FillSolidRect(mid + 7, tag.top + 1, std::max(0, static_cast<int>(tag.right) - mid - 7), tag.Height() - 1,
                        back);
      const int image = std::atoi(GetItemText(r, 5));
      if (image >= 0 && image < m_images.GetImageCount())
        m_images.Draw(dc, image, CPoint(mid - 5, tag.top + 2), ILD_TRANSPARENT);
      for (int c : {1, 3, 4}) {
        CRect cell = CellRect(r, c) - origin;
        dc->FillSolidRect(&cell, window);
        // Adding the origin gives list coordinates again; a row that starts above the header's
        // bottom is cleared but gets no text.
        if (cell.top + origin.y < m_nHeaderBottom) continue;
        CRect fill(cell.left, cell.top + 1, cell.right, cell.bottom);
        dc->FillSolidRect(&fill, back);
        dc->SetTextColor(text);
        if (c == 4) {
          fill.left += 6;
          // Without DT_NOPREFIX an ampersand in a name would vanish and underline the next
          // character.
          dc->DrawText(GetItemText(r, c), &fill, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else {
          dc->DrawText(GetItemText(r, c), &fill, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
      }
    }
    if (oldFont) dc->SelectObject(oldFont);
  });
}

void CReadTrackListCtrl::ScrollRowIntoView(int row) {
  RunGuarded(438, [&] {
    CRect cell = CellRect(row, 1);
    // The same margins as in EditName, so that a row counted as in sight has room for the editor
    // too.
    cell.top -= 2;
    cell.bottom += 3;
    CRect rows;
    m_rows.GetClientRect(&rows);
    const int rowsBottom = m_nHeaderBottom + rows.Height();
    if (cell.bottom > rowsBottom || cell.top < m_nHeaderBottom - 2) {
      HideEditor();
      EnsureVisible(row, FALSE);
      // Stored here so that the timer does not take this for scrolling by the user and call
      // OnScrolled.
      m_nLastTop = GetTopIndex();
      ShowBlock();
    }
  });
}

BOOL CReadTrackListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEditorId && HIWORD(wParam) == EN_CHANGE) {
    RunGuarded(436, [&] {
      if (m_nRow < 0 || m_nRow >= GetItemCount()) return;
      CString text;
      m_edit.GetWindowText(text);
      // Each change goes straight into the list, so hiding the editor loses nothing and needs no
      // confirming step.
      SetItemText(m_nRow, 4, text);
    });
    return TRUE;
  }
  return CListCtrl::OnCommand(wParam, lParam);
}

BOOL CReadTrackListCtrl::PreTranslateMessage(MSG* msg) {
  BOOL handled = FALSE;
  RunGuarded(437, [&] {
    if (msg->message != WM_KEYDOWN) return;
    if (msg->hwnd != m_hWnd && msg->hwnd != m_edit.m_hWnd && msg->hwnd != m_rows.m_hWnd) return;
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key != VK_UP && key != VK_DOWN && key != VK_TAB && key != VK_RETURN) return;
    // The keys are taken even when there is no row to go to, so that Tab does not leave the list
    // and Return does not press the dialog's default button.
    handled = TRUE;
    if (m_nRow < 0) return;
    const int next = key == VK_UP ? m_nRow - 1 : m_nRow + 1;
    if (next < 0 || next >= GetItemCount()) return;
    m_nRow = next;
    ScrollRowIntoView(next);
    // The editor follows to the new row only if a name was the current cell; otherwise just the
    // current row changes.
    if (m_nCol == 4) EditName();
  });
  return handled ? TRUE : CListCtrl::PreTranslateMessage(msg);
}

void CReadTrackListCtrl::OnDestroy() {
  // The timer ends before the child windows are destroyed, since a tick works on both of them.
  KillTimer(kScrollTimer);
  if (CWnd::GetCapture() == &m_rows) CWnd::ReleaseCapture();
  if (m_edit.GetSafeHwnd()) m_edit.DestroyWindow();
  if (m_rows.GetSafeHwnd()) m_rows.DestroyWindow();
  m_images.DeleteImageList();
  CListCtrl::OnDestroy();
}
