/*
 * Keeps a heap record behind each item's data pointer and paints the items from it. AddString and
 * SetItemInfo create records; ResetContent, OnDestroy and the destructor release them through
 * FreeRecords. Measuring wraps the text in the width left beside the icon column, and DrawItem
 * lays out the same column, then paints icon background, selection, icon and text in that order,
 * the first three through virtual methods that a derived class can replace.
 */
#include "controls/IconListBox.h"

#include <algorithm>

#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"

CIconListBox::CIconListBox() = default;
// By now the window is normally gone and FreeRecords does nothing; OnDestroy has released the
// records while the items still existed.
CIconListBox::~CIconListBox() { FreeRecords(); }

// Returns null for a bad index, for a missing window and for an item that has no record, so
// callers must check.
CIconListBox::ItemRecord* CIconListBox::Record(int index) const {
  if (!m_hWnd || index < 0 || index >= GetCount()) return nullptr;
  return reinterpret_cast<ItemRecord*>(GetItemData(index));
}

int CIconListBox::AddString(LPCTSTR text, int image) {
  const int i = CListBox::AddString(text);
  // A failed insertion returns the list box error code, and no record is allocated.
  if (i < 0) return i;
  auto* r = new ItemRecord;
  r->image = image;
  SetItemData(i, reinterpret_cast<DWORD_PTR>(r));
  return i;
}

// Changes just the fields named in the mask: 5 (1 + 4) sets value 1 and the image and keeps the
// rest. An item without a record gets a new one, with zeros in the fields not named.
int CIconListBox::SetItemInfo(int index, int value1, int value2, int image, int flags, UINT mask) {
  if (!m_hWnd || index < 0 || index >= GetCount()) return -1;
  ItemRecord* r = Record(index);
  if (!r) r = new ItemRecord;
  if (mask & 1) r->value1 = value1;
  if (mask & 2) r->value2 = value2;
  if (mask & 4) r->image = image;
  if (mask & 8) r->flags = flags;
  return SetItemData(index, reinterpret_cast<DWORD_PTR>(r));
}

// An item without a record counts as enabled.
BOOL CIconListBox::IsItemEnabled(int index) const {
  const ItemRecord* r = Record(index);
  return !r || !(r->flags & 1);
}

void CIconListBox::FreeRecords() {
  if (!m_hWnd) return;
  for (int i = GetCount() - 1; i >= 0; --i) {
    delete Record(i);
    // Clearing the pointer keeps a later call from deleting the same record twice.
    SetItemData(i, 0);
  }
}

void CIconListBox::ResetContent() {
  // The records must go first, because the base call removes the items that hold their pointers.
  FreeRecords();
  CListBox::ResetContent();
}

// The list is borrowed, not owned, and must outlive its use here. Null removes the icon column.
// Items are repainted but not measured again.
void CIconListBox::SetImageList(CImageList* list) {
  m_pImageList = list;
  m_cxIcon = m_cyIcon = 0;
  if (list) list->GetIconSize(&m_cxIcon, &m_cyIcon);
  if (m_hWnd) Invalidate();
}

// 0 highlights icon column and text area, 1 the text area, 2 just the text itself; other values
// are ignored.
void CIconListBox::SetSelectionStyle(int style, BOOL repaint) {
  if (style < 0 || style > 2) return;
  m_nSelStyle = static_cast<BYTE>(style);
  if (repaint && m_hWnd) Invalidate();
}

// With 16-pixel icons, one text line of 13 gives max(13, 20) + 4 = 24, and three lines of 39 give
// 43.
int CIconListBox::ItemHeight(int textHeight) const {
  int h = textHeight;
  if (m_pImageList) h = std::max(h, m_cyIcon + 4);
  return h + 4;
}

// Works from the text alone, since AddString attaches the record after the item has been added.
void CIconListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  CString text;
  GetText(static_cast<int>(mis->itemID), text);
  CClientDC dc(this);
  CRect r(0, 0, static_cast<int>(mis->itemWidth) - (m_pImageList ? m_cxIcon + 6 : 0), 0);
  dc.DrawText(text, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT);
  mis->itemHeight = static_cast<UINT>(ItemHeight(r.Height()));
}

void CIconListBox::DrawSelection(int, CDC* dc, const CRect&, const CRect& fill, BOOL, COLORREF color) {
  dc->FillSolidRect(&fill, color);
}

void CIconListBox::DrawIconBackground(int, CDC* dc, const CRect&, const CRect& fill, BOOL, COLORREF color) {
  dc->FillSolidRect(&fill, color);
}

void CIconListBox::DrawItemIcon(int, CDC* dc, const CRect&, const CRect& cell, int image) {
  // The offsets centre the icon in a cell that is 6 pixels wider and 4 taller than the icon.
  if (m_pImageList) m_pImageList->Draw(dc, image, CPoint(cell.left + 3, cell.top + 2), ILD_TRANSPARENT);
}

void CIconListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  const int index = static_cast<int>(dis->itemID);
  ItemRecord* rec = Record(index);
  // This also covers the index -1 that the system sends to show the focus of an empty list.
  if (!rec) return;
  CDC* dc = dis->pDC;
  const CRect item(dis->rcItem);
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  const BOOL enabled = IsWindowEnabled();
  const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  CRect cell;
  if (m_pImageList) cell = CRect(item.left, item.top, item.left + m_cxIcon + 6, item.top + m_cyIcon + 4);
  CRect area(m_pImageList ? cell.right : item.left, item.top, item.right, item.bottom);
  dc->SetBkMode(TRANSPARENT);
  CString str;
  GetText(index, str);
  CRect extent = area;
  dc->DrawText(str, &extent, DT_WORDBREAK | DT_EXPANDTABS | DT_CALCRECT | static_cast<UINT>(rec->format));
  // Wrapped text cannot be centred vertically by DrawText itself, so the measured rectangle is
  // moved: 13 pixels of text in a 24-pixel row go down by 5.
  extent.OffsetRect(0, (area.Height() - extent.Height()) / 2);
  if (m_pImageList)
    DrawIconBackground(index, dc, item, CRect(cell.left, item.top, cell.right, item.bottom), selected,
                       selected && m_nSelStyle == 0 ? highlight : window);
  const BOOL lit = selected && enabled;
  // Selected text takes the inverse of the window text colour, so black becomes white.
  dc->SetTextColor(lit ? RGB(255 - GetRValue(text), 255 - GetGValue(text), 255 - GetBValue(text)) : text);
  DrawSelection(index, dc, item, m_nSelStyle == 2 ? extent : area, selected, lit ? highlight : window);
  if (!enabled) {
    // In a disabled list the application's background covers the fills made above; icon and text
    // are then drawn over it, unless they are to be hidden.
    theApp.PaintBackground(dc, item.left, item.top, item.right, item.bottom, 0, 0, 1);
    if (m_bHideWhenDisabled) return;
  }
  if (m_pImageList) DrawItemIcon(index, dc, item, cell, rec->image);
  dc->DrawText(str, &extent, DT_WORDBREAK | DT_EXPANDTABS | static_cast<UINT>(rec->format));
  if (dis->itemState & ODS_FOCUS) {
    // The focus frame follows the same three areas as the selection style.
    const CRect focus = m_nSelStyle == 0 ? item : m_nSelStyle == 1 ? area : extent;
    dc->DrawFocusRect(&focus);
  }
}

BOOL CIconListBox::OnEraseBkgnd(CDC* dc) {
  // A disabled list shows the application's background below its items too, matching what DrawItem
  // paints behind them.
  if (IsWindowEnabled()) return CListBox::OnEraseBkgnd(dc);
  CRect r;
  GetClientRect(&r);
  theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  return TRUE;
}

BOOL CIconListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_DBLCLK) {
    // A double click on a disabled item does not reach the parent.
    CPoint p;
    GetCursorPos(&p);
    ScreenToClient(&p);
    // Starts at the first visible row, as rows above it cannot be under the pointer. TRUE for a
    // disabled item ends the notification here; a click below the last item goes to the base
    // class.
    for (int i = GetTopIndex(); i < GetCount(); ++i) {
      CRect r;
      if (GetItemRect(i, &r) == LB_ERR) break;
      if (r.PtInRect(p)) return !IsItemEnabled(i);
    }
  }
  return CListBox::OnChildNotify(message, wParam, lParam, result);
}

void CIconListBox::OnDestroy() {
  // Must precede the base call, while the window can still return its item data.
  FreeRecords();
  CListBox::OnDestroy();
}
