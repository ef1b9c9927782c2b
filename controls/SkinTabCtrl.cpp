/*
 * Paints tab controls over the application's background pattern. The base class fills the area
 * round the tab strip when erasing and, in mode 2, runs the whole paint through virtual hooks:
 * main border, then the unselected tabs from last to first, then the selected one. Its own drawing
 * hooks are empty; the derived class fills them in, with colours governed by one style word that
 * its instances share. That word is read for the window style at attachment, whereas the mode can
 * also be changed later.
 */
#include "controls/SkinTabCtrl.h"

#include <algorithm>

#include "platform/gdi/ImageList.h"
#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"

namespace {
int g_nTabStyle = 0;  // shared by every CIconTabCtrl
}

// The factors are single-precision constants; the products are taken in
// double precision (200 by 0.9f gives 179).
COLORREF ScaleColorDown(COLORREF c, float factor) {
  const double f = std::clamp(factor, 0.0f, 1.0f);
  auto ch = [f](int v) { return static_cast<int>(v * f); };
  return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

COLORREF ScaleColorUp(COLORREF c, float factor) {
  const double f = std::max(factor, 1.0f);
  // 200 by 1.5f would be 300 and is held to 255.
  auto ch = [f](int v) { return std::min(255, static_cast<int>(v * f)); };
  return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

CSize DrawTabText(CString& text, CDC* dc, int width) {
  // Characters come off the end until the rest fits together with the dots. When not even the dots
  // fit, the loop stops at an empty string and the result is "..." alone, wider than asked.
  if (dc->GetTextExtent(text).cx > width) {
    CString cut = text;
    while (!cut.IsEmpty() && dc->GetTextExtent(cut + "...").cx > width) cut = cut.Left(cut.GetLength() - 1);
    text = cut + "...";
  }
  return dc->GetTextExtent(text);
}

// --- CSkinTabCtrl ------------------------------------------------------------

CSkinTabCtrl::CSkinTabCtrl(int ownerDrawMode) : m_crBack(CLR_NONE) { SetOwnerDrawMode(ownerDrawMode); }

int CSkinTabCtrl::SetOwnerDrawMode(int mode) {
  if (mode < 0 || mode > 2) return 0;
  m_nOwnerDraw = mode;
  if (m_hWnd) {
    // ModifyStyle takes the bits to remove first and the bits to add second.
    if (mode == 0) ModifyStyle(TCS_OWNERDRAWFIXED, 0);
    else ModifyStyle(0, TCS_OWNERDRAWFIXED);
    Invalidate();
  }
  return 1;
}

BOOL CSkinTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CTabCtrl::Create(style, rect, parent, id)) return FALSE;
  PreSubclassWindow();
  return TRUE;
}

void CSkinTabCtrl::PreSubclassWindow() {
  CTabCtrl::PreSubclassWindow();
  if (m_nOwnerDraw != 0) ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void CSkinTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
void CSkinTabCtrl::DrawMainBorder(LPDRAWITEMSTRUCT) {}
void CSkinTabCtrl::DrawItemBorder(LPDRAWITEMSTRUCT) {}
COLORREF CSkinTabCtrl::GetTabColor(BOOL) { return GetSysColor(COLOR_BTNFACE); }
COLORREF CSkinTabCtrl::GetTabTextColor(BOOL) { return GetSysColor(COLOR_WINDOWTEXT); }

BOOL CSkinTabCtrl::OnEraseBkgnd(CDC* dc) {
  CTabCtrl::OnEraseBkgnd(dc);
  CRect c;
  GetClientRect(&c);
  CRect u(0, 0, 0, 0);
  for (int i = 0; i < GetItemCount(); ++i) {
    CRect r;
    if (GetItemRect(i, &r)) u.UnionRect(&u, &r);
  }
  // Taken before the inflation, so h is the bare height of the tabs, while u.top and u.Width()
  // below include the margin.
  const int h = u.Height();
  u.InflateRect(2, 3);
  // Above the tabs, left of them and right of the last one.
  theApp.PaintBackground(dc, c.left, c.top, c.right, u.top, 0, 0, 1);
  theApp.PaintBackground(dc, c.left, c.top, 2, c.top + h + 2, 0, 0, 1);
  // Tabs from x = 2 to 202 inflate to 0 to 204, so with c.left at 0 this strip starts at 204 - 2 =
  // 202, right at the last tab's edge.
  theApp.PaintBackground(dc, c.left + u.Width() - 2, c.top, c.right, c.top + h + 2, 0, 0, 1);
  return TRUE;
}

void CSkinTabCtrl::OnPaint() {
  // Default must run before a CPaintDC exists: constructing one validates the update region, and
  // the system's own painting would then find nothing to draw.
  if (m_nOwnerDraw != 2) {
    Default();
    return;
  }
  CPaintDC dc(this);
  // A new paint DC starts with the system font, so the control's own is selected for the hooks to
  // measure and draw with.
  CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_TAB;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hwndItem = m_hWnd;
  dis.pDC = &dc;
  CRect client, display;
  GetClientRect(&client);
  display = client;
  // With FALSE, AdjustRect turns the client rectangle into the page area below the tabs; the
  // border starts 2 pixels above that.
  AdjustRect(FALSE, &display);
  client.top = display.top - 2;
  dis.rcItem = client;
  DrawMainBorder(&dis);
  const int selected = GetCurSel();
  for (int i = GetItemCount() - 1; i >= 0; --i) {
    if (i == selected) continue;
    CRect r;
    GetItemRect(i, &r);
    r.bottom -= 2;
    dis.itemID = static_cast<UINT>(i);
    dis.itemState = 0;
    dis.rcItem = r;
    DrawItem(&dis);
    DrawItemBorder(&dis);
  }
  // Painted last and 2 pixels taller at both ends, so that it lies over what is already there.
  // GetCurSel gives -1 when no tab is selected.
  if (selected >= 0) {
    CRect r;
    GetItemRect(selected, &r);
    r.top -= 2;
    r.bottom += 2;
    dis.itemID = static_cast<UINT>(selected);
    dis.itemState = ODS_SELECTED;
    dis.rcItem = r;
    DrawItem(&dis);
    DrawItemBorder(&dis);
  }
  if (oldFont) dc.SelectObject(oldFont);
}

// --- CIconTabCtrl --------------------------------------------------------------

void CIconTabCtrl::SetTabStyle(BOOL enable, int flags) { g_nTabStyle = enable ? flags : 0; }
int CIconTabCtrl::GetTabStyle() { return g_nTabStyle; }

void CIconTabCtrl::PreSubclassWindow() {
  CSkinTabCtrl::PreSubclassWindow();
  // A non-zero style word turns on owner drawing even while this control's mode is 0. Changing the
  // word later does not touch this bit.
  if (g_nTabStyle != 0) ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void CIconTabCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->pDC) return;
  CDC* dc = dis->pDC;
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  CRect r(dis->rcItem);
  if (selected) r.bottom -= 1;
  else r.bottom += 2;
  theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  r.left += 3;
  r.top += selected ? 4 : 3;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // A caption too long for the buffer is cut here, before DrawTabText fits it to the tab.
  char buffer[100] = {0};
  TCITEM item;
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = buffer;
  item.cchTextMax = 99;
  GetItem(static_cast<int>(dis->itemID), &item);
  if (CImageList* images = GetImageList()) {
    images->Draw(dc, item.iImage, r.TopLeft(), ILD_TRANSPARENT);
    // The caption is centred in the space left beside the image, not in the whole tab.
    r.left += 19;
  }
  r.right -= 3;
  CString caption(buffer);
  DrawTabText(caption, dc, r.Width());
  const COLORREF oldColor = dc->SetTextColor(RGB(0, 0, 0));
  dc->DrawText(caption, &r, DT_CENTER | DT_NOPREFIX);
  dc->SetTextColor(oldColor);
  dc->SetBkMode(oldMode);
}

// Value 2 in the style word lets m_crBack replace the button face, provided a colour has been set.
COLORREF CIconTabCtrl::FaceColor() const {
  return (g_nTabStyle & 2) && m_crBack != CLR_NONE ? m_crBack : GetSysColor(COLOR_BTNFACE);
}

// For a face of grey 200, the selected tab is 255 with value 4 set (280, capped) and 200 without.
// Other tabs are 179, or stay at 200 when value 1 is set without 16.
COLORREF CIconTabCtrl::GetTabColor(BOOL selected) {
  const COLORREF face = FaceColor();
  if (selected) return (g_nTabStyle & 4) ? ScaleColorUp(face, 1.4f) : face;
  if ((g_nTabStyle & 1) && !(g_nTabStyle & 16)) return face;
  return ScaleColorDown(face, 0.9f);
}

COLORREF CIconTabCtrl::GetTabTextColor(BOOL selected) {
  return selected ? GetSysColor(COLOR_WINDOWTEXT) : ScaleColorDown(FaceColor(), 0.5f);
}

void CIconTabCtrl::DrawMainBorder(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->pDC) return;
  const COLORREF tab = GetTabColor(TRUE);
  CRect r(dis->rcItem);
  dis->pDC->Draw3dRect(&r, ScaleColorUp(tab, 1.5f), ScaleColorDown(tab, 0.75f));
}

void CIconTabCtrl::DrawItemBorder(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->pDC) return;
  CDC* dc = dis->pDC;
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  const COLORREF tab = GetTabColor(selected);
  const COLORREF light = ScaleColorUp(tab, 1.5f), dark = ScaleColorDown(tab, 0.75f);
  CRect r(dis->rcItem);
  // The selected tab, and with value 16 every tab, gets a light left and top and a dark right
  // edge, but no bottom line, so it opens onto the page. Otherwise only dark separators are drawn,
  // the left one a pixel outside the tab.
  if (selected || (g_nTabStyle & 16)) {
    r.bottom += selected ? -1 : 1;
    dc->FillSolidRect(r.left, r.top, 1, r.Height(), light);
    dc->FillSolidRect(r.left, r.top, r.Width(), 1, light);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), dark);
  } else {
    dc->FillSolidRect(r.left - 1, r.top, 1, r.Height(), dark);
    dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), dark);
  }
}
