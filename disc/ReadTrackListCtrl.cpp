#include "disc/ReadTrackListCtrl.h"

#include <algorithm>
#include <vector>

#include "disc/Mp3TrackName.h"
#include "shell/Tavrel6App.h"

namespace {

constexpr UINT kEditorId = 1035;
constexpr int kMovedColumns[] = {3, 4, 5, 6};

CString Upper(const CString& text) {
  CString upper = text;
  for (int i = 0; i < upper.GetLength(); ++i) upper.SetAt(i, UpperAnsi(upper[i]));
  return upper;
}

}  // namespace

void CReadTrackListCtrl::Setup(const CStringArray& names) {
  RunGuarded(420, [&] {
    if (theApp.m_fontUI.GetSafeHandle()) SetFont(&theApp.m_fontUI);
    m_edit.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, kEditorId);
    if (theApp.m_fontUI.GetSafeHandle()) m_edit.SetFont(&theApp.m_fontUI);
    m_edit.SetMargins(4, 0);
    const struct {
      const char* heading;
      int format;
    } columns[] = {{"", LVCFMT_LEFT},          {"", LVCFMT_CENTER},    {"Use Tag", LVCFMT_CENTER},
                   {"Time", LVCFMT_CENTER},    {"Track Name", LVCFMT_LEFT}, {"", LVCFMT_LEFT},
                   {"", LVCFMT_LEFT}};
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
    SetColumnWidth(1, 34);
    SetColumnWidth(2, 56);
    SetColumnWidth(3, 52);
    SetColumnWidth(4, std::max(60, client.Width() - 52 - 56 - 34 - 16));
  });
}

void CReadTrackListCtrl::OnCellClick(int row, int col) {
  RunGuarded(430, [&] {
    if (m_bLookupRunning || row < 0 || row >= GetItemCount()) return;
    m_nRow = row;
    m_nCol = col;
    switch (col) {
      case 1:
      case 3:
        HideEditor();
        m_nSelStart = m_nSelEnd = row;
        ShowBlock();
        break;
      case 2:
        HideEditor();
        ToggleUseTag(row);
        break;
      case 4:
        EditName();
        break;
      default:
        HideEditor();
    }
  });
}

void CReadTrackListCtrl::ToggleUseTag(int row) {
  const CString mark = GetItemText(row, 5);
  if (mark == "2" || mark.IsEmpty()) return;
  const CString name = GetItemText(row, 4);
  SetItemText(row, 4, GetItemText(row, 6));
  SetItemText(row, 6, name);
  SetItemText(row, 5, mark == "1" ? "0" : "1");
  SetItemText(row, 2, mark == "1" ? "No" : "Yes");
}

void CReadTrackListCtrl::CopyRow(int from, int to) {
  for (int c : kMovedColumns) SetItemText(to, c, GetItemText(from, c));
  SetItemText(to, 2, GetItemText(from, 2));
}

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
    if (hi >= count) return;
    if (bUp && lo > 0) {
      std::vector<CString> saved;
      for (int c : kMovedColumns) saved.push_back(GetItemText(lo - 1, c));
      const CString savedMark = GetItemText(lo - 1, 2);
      for (int r = lo; r <= hi; ++r) CopyRow(r, r - 1);
      for (std::size_t i = 0; i < saved.size(); ++i) SetItemText(hi, kMovedColumns[i], saved[i]);
      SetItemText(hi, 2, savedMark);
      m_nSelStart = lo - 1;
      m_nSelEnd = hi - 1;
      m_nRow = std::max(0, m_nRow - 1);
      EnsureVisible(lo - 1, FALSE);
    } else if (!bUp && hi + 1 < count) {
      std::vector<CString> saved;
      for (int c : kMovedColumns) saved.push_back(GetItemText(hi + 1, c));
      const CString savedMark = GetItemText(hi + 1, 2);
      for (int r = hi; r >= lo; --r) CopyRow(r, r + 1);
      for (std::size_t i = 0; i < saved.size(); ++i) SetItemText(lo, kMovedColumns[i], saved[i]);
      SetItemText(lo, 2, savedMark);
      m_nSelStart = lo + 1;
      m_nSelEnd = hi + 1;
      m_nRow = std::min(count - 1, m_nRow + 1);
      EnsureVisible(hi + 1, FALSE);
    }
    ShowBlock();
  });
}

void CReadTrackListCtrl::SortByName() {
  HideEditor();
  m_nRow = m_nCol = m_nSelStart = m_nSelEnd = -1;
  struct Row {
    CString cells[4];
    CString mark;
  };
  std::vector<Row> rows(static_cast<std::size_t>(GetItemCount()));
  for (int r = 0; r < GetItemCount(); ++r) {
    for (int i = 0; i < 4; ++i) rows[r].cells[i] = GetItemText(r, kMovedColumns[i]);
    rows[r].mark = GetItemText(r, 2);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return Upper(a.cells[1]) < Upper(b.cells[1]); });
  for (int r = 0; r < GetItemCount(); ++r) {
    for (int i = 0; i < 4; ++i) SetItemText(r, kMovedColumns[i], rows[r].cells[i]);
    SetItemText(r, 2, rows[r].mark);
    SetItemText(r, 1, FormatC("%d", r + 1));
    SetItemData(r, static_cast<DWORD_PTR>(r));
  }
  ShowBlock();
}

CRect CReadTrackListCtrl::CellRect(int row, int col) const {
  CRect r;
  if (!GetItemRect(row, &r)) return CRect();
  int x = r.left;
  for (int c = 0; c < col; ++c) x += GetColumnWidth(c);
  return CRect(x, r.top, x + GetColumnWidth(col), r.bottom);
}

void CReadTrackListCtrl::EditName(int selStart, int selEnd) {
  RunGuarded(429, [&] {
    if (m_nCol != 4 || m_nRow < 0 || m_nRow >= GetItemCount()) return;
    CRect cell = CellRect(m_nRow, 4);
    CRect client;
    GetClientRect(&client);
    cell.top -= 2;
    cell.bottom += 3;
    if (cell.left < client.left) cell.left = client.left;
    if (cell.top < client.top || cell.IsRectEmpty()) {
      HideEditor();
      return;
    }
    m_edit.SetWindowText(GetItemText(m_nRow, 4));
    m_edit.MoveWindow(cell.left, cell.top, client.right - cell.left, cell.Height());
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetFocus();
    if (selStart < 0)
      m_edit.SetSel(0, -1);
    else
      m_edit.SetSel(selStart, selEnd);
  });
}

void CReadTrackListCtrl::HideEditor() {
  if (m_edit.GetSafeHwnd()) m_edit.ShowWindow(SW_HIDE);
}

void CReadTrackListCtrl::ShowBlock() {
  RunGuarded(431, [&] {
    const int lo = std::min(m_nSelStart, m_nSelEnd), hi = std::max(m_nSelStart, m_nSelEnd);
    for (int r = 0; r < GetItemCount(); ++r) {
      const bool in = m_nSelStart >= 0 && r >= lo && r <= hi;
      SetItemState(r, in ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
  });
}

BOOL CReadTrackListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEditorId && HIWORD(wParam) == EN_CHANGE) {
    RunGuarded(436, [&] {
      if (m_nRow < 0 || m_nRow >= GetItemCount()) return;
      CString text;
      m_edit.GetWindowText(text);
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
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key != VK_UP && key != VK_DOWN && key != VK_TAB && key != VK_RETURN) return;
    handled = TRUE;
    if (m_nRow < 0) return;
    const int next = key == VK_UP ? m_nRow - 1 : m_nRow + 1;
    if (next < 0 || next >= GetItemCount()) return;
    m_nRow = next;
    EnsureVisible(next, FALSE);
    if (m_nCol == 4) EditName();
  });
  return handled ? TRUE : CListCtrl::PreTranslateMessage(msg);
}
