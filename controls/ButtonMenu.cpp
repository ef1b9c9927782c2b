/*
 * Keeps a list of options in three arrays that share one index, and lets the user pick one from a
 * popup under the button. Options are added first; SelectItem then builds the menu if there is
 * none, and ShowMenu does nothing until a menu is built. Releasing the mouse over the button runs
 * ShowMenu, which waits in the popup, makes the choice current through SelectItem and reports it
 * to the parent. The flag m_bSwallowUp ties the mouse handlers to ShowMenu, so that the click that
 * closes the popup does not open it again.
 */
#include "controls/ButtonMenu.h"

#include "platform/system/Guard.h"
#include "platform/window/FrameWnd.h"

CButtonMenu::CButtonMenu() = default;
CButtonMenu::~CButtonMenu() = default;

// The three arrays must grow together, because one index reads them all. A menu that is already
// built does not gain the new item until BuildMenu runs again.
void CButtonMenu::AddItem(LPCTSTR caption, WORD id, WORD image) {
  RunGuarded(896, [&] {
    m_astrCaptions.Add(caption);
    m_awIds.Add(id);
    m_awImages.Add(image);
  });
}

void CButtonMenu::RemoveAllItems() {
  RunGuarded(897, [&] {
    m_astrCaptions.RemoveAll();
    m_awIds.RemoveAll();
    m_awImages.RemoveAll();
    m_menu.DestroyMenu();
    m_nCurrent = -1;
    // With this flag cleared the next SelectItem builds a new menu; until then ShowMenu returns at
    // once.
    m_bMenuBuilt = 0;
    m_bSwallowUp = 0;
  });
}

// Gives 0 when nothing is current, so an item whose id is 0 would look the same as no selection.
int CButtonMenu::GetSelectedId() const {
  if (m_nCurrent < 0 || m_nCurrent >= m_awIds.GetSize()) return 0;
  return m_awIds[m_nCurrent];
}

CString CButtonMenu::GetSelectedText() const {
  CString text;
  RunGuarded(899, [&] {
    if (m_nCurrent >= 0 && m_nCurrent < m_astrCaptions.GetSize()) text = m_astrCaptions[m_nCurrent];
  });
  return text;
}

BOOL CButtonMenu::BuildMenu() {
  BOOL ok = FALSE;
  RunGuarded(895, [&] {
    if (GetItemCount() == 0) return;
    // The old menu goes first, so a second build replaces the items instead of appending them
    // again.
    m_menu.DestroyMenu();
    m_menu.CreatePopupMenu();
    for (int i = 0; i < GetItemCount(); ++i) {
      m_menu.AppendMenu(MF_STRING, m_awIds[i], m_astrCaptions[i]);
      // The option's picture, from the owner's image list.
      if (m_pImageList && m_awImages[i] < m_pImageList->GetImageCount())
        m_menu.SetItemImage(static_cast<UINT>(i), MF_BYPOSITION, m_pImageList, m_awImages[i]);
    }
    m_menu.SetIconSize(19, 15);
    m_menu.SetMenuTitle(" ", MFT_SIDE_TITLE | MFT_GRADIENT);
    m_bMenuBuilt = 1;
    ok = TRUE;
  });
  return ok;
}

// A negative index passes the range test and clears the selection, leaving the button's text and
// icon as they were. The index is stored before the window is looked at, so a selection can be
// made before the button has one.
void CButtonMenu::SelectItem(int index) {
  RunGuarded(901, [&] {
    if (index >= GetItemCount()) return;
    if (!m_bMenuBuilt && !BuildMenu()) return;
    m_nCurrent = index;
    if (index < 0) return;
    if (m_hWnd) SetWindowText(m_bShowCaption ? static_cast<LPCTSTR>(m_astrCaptions[index]) : " ");
    const int image = m_awImages[index];
    if (m_pImageList && image < m_pImageList->GetImageCount() && m_hWnd)
      SetIcon(m_pImageList->ExtractIcon(image), m_pImageList->ExtractIcon(image));
  });
}

// The first equal caption wins; without a match the selection stays as it is.
void CButtonMenu::SelectByText(LPCTSTR caption) {
  RunGuarded(902, [&] {
    for (int i = 0; i < GetItemCount(); ++i)
      if (m_astrCaptions[i] == caption) {
        SelectItem(i);
        return;
      }
  });
}

void CButtonMenu::SelectById(int id) {
  RunGuarded(903, [&] {
    for (int i = 0; i < GetItemCount(); ++i)
      if (m_awIds[i] == id) {
        SelectItem(i);
        return;
      }
  });
}

int CButtonMenu::EstimatedMenuWidth(const CString& first) {
  if (first == "0 degrees") return 139;
  if (first == "Single-Line") return 135;
  if (first == "Text Linking On") return 155;
  if (first == "Track Numbers && Times") return 197;
  if (first == "Left Side") return 151;
  return 130;
}

// With a button at 900, a work area ending at 1000 and the first caption "Left Side" (151 wide), x
// starts at 879, would end at 1030, and so becomes 849. The right edge is tested last and wins
// over the clamp to 0.
int CButtonMenu::MenuLeft(int buttonLeft, int workRight, const CString& first) {
  int x = buttonLeft - 21;
  if (x <= 0) x = 0;
  const int w = EstimatedMenuWidth(first);
  if (x + w > workRight) x = workRight - w;
  return x;
}

void CButtonMenu::ShowMenu() {
  RunGuarded(894, [&] {
    if (!m_bMenuBuilt) return;
    // Uses up the one release that belongs to the click that closed the popup.
    if (m_bSwallowUp) {
      m_bSwallowUp = 0;
      return;
    }
    for (int i = 0; i < GetItemCount(); ++i)
      m_menu.CheckMenuItem(m_awIds[i], MF_BYCOMMAND | (i == m_nCurrent ? MF_CHECKED : 0));
    CRect r;
    GetWindowRect(&r);
    const CRect work = AfxGetWorkArea(&r);
    const int x = MenuLeft(r.left, work.right, GetItemCount() ? m_astrCaptions[0] : CString());
    m_bMenuShowing = 1;
    Invalidate();
    const UINT chosen = static_cast<UINT>(
        m_menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, r.bottom, this));
    m_bMenuShowing = 0;
    SetRedraw(FALSE);
    for (int i = 0; chosen && i < GetItemCount(); ++i)
      if (m_awIds[i] == chosen) {
        SelectItem(i);
        break;
      }
    // TPM_NONOTIFY keeps the menu from sending its own command, so it is sent here, after
    // SelectItem, and the parent's handler already finds the new selection.
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    SetRedraw(TRUE);
    CRect hit = r;
    hit.left = x;
    // Only the release of the click that closed the popup is swallowed; a
    // popup closed by Esc with the pointer over the button leaves none.
    if (!chosen && ClosedByClickOn(hit)) {
      m_bSwallowUp = 1;
    } else {
      RedrawWindow();
    }
  });
}

BOOL CButtonMenu::ClosedByClickOn(const CRect& screenRect) {
  CPoint cursor;
  GetCursorPos(&cursor);
  return (GetKeyState(VK_LBUTTON) & 0x8000) && screenRect.PtInRect(cursor);
}

void CButtonMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  CIconButton::DrawItem(dis);
  RunGuarded(905, [&] {
    if (m_bMenuShowing || !dis || !dis->pDC) return;
    CDC& dc = *dis->pDC;
    CRect c;
    GetClientRect(&c);
    int x0 = c.right - 12, y0 = c.Height() / 2 - 2;
    if (m_bPressed) {
      ++x0;
      ++y0;
    }
    RunGuarded(891, [&] {
      // Draws a downward arrow. LineTo leaves out its end point, so the five rows are 9, 7, 5, 3
      // and 1 pixels wide.
      CGdiObject* old = dc.SelectStockObject(BLACK_PEN);
      for (int k = 0; k < 5; ++k) {
        dc.MoveTo(x0 + k, y0 + k);
        dc.LineTo(x0 + 9 - k, y0 + k);
      }
      dc.SelectObject(old);
    });
  });
}

void CButtonMenu::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(892, [&] {
    // A press once the popup has closed begins a new click: the click that
    // closed it left no release for the button (the popup took both).
    if (!m_bMenuShowing) m_bSwallowUp = 0;
    CIconButton::OnLButtonDown(flags, point);
  });
}

void CButtonMenu::OnLButtonUp(UINT flags, CPoint point) {
  RunGuarded(893, [&] {
    CIconButton::OnLButtonUp(flags, point);
    CRect c;
    GetClientRect(&c);
    // A release outside the button, after dragging off it, opens nothing.
    if (c.PtInRect(point)) ShowMenu();
  });
}

void CButtonMenu::OnDestroy() {
  RunGuarded(904, [&] {
    m_menu.DestroyMenu();
    m_astrCaptions.RemoveAll();
    m_awIds.RemoveAll();
    m_awImages.RemoveAll();
  });
  CIconButton::OnDestroy();
}
