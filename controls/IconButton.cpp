/*
 * Draws a push button from its own state flags and turns window messages into changes of that
 * state. Mouse, focus and enable handlers set or clear the hover flag and invalidate, and the next
 * DrawItem reads the flags and runs the slots for background, border, icon and text. The icon slot
 * runs before the text slot because it shrinks the caption rectangle that the text slot then
 * fills. PreSubclassWindow must have seen the original button style before the check functions
 * have an effect. The button owns its icons, its cursor and the saved background bitmap.
 */
#include "controls/IconButton.h"

#include <cstring>

#include "platform/system/ShellOpen.h"
#include "platform/window/Cursor.h"
#include "shell/Tavrel6App.h"

CIconButton::CIconButton() {
  // Neither call repaints, since no window exists yet.
  SetPressedOffset(0, FALSE);
  SetDefaultColors(FALSE);
}

CIconButton::~CIconButton() {
  // The saved bitmap has to leave the DC before the members are destroyed, because GDI does not
  // delete a bitmap that is still selected.
  if (m_pbmpOldBk) m_dcBk.SelectObject(m_pbmpOldBk);
  FreeIcons();
  if (m_hCursor) DestroyCursor(m_hCursor);
  m_ToolTip.DestroyWindow();
}

// Resetting each record after destroying its icon makes a repeated call harmless; SetIcon and the
// destructor both rely on that.
void CIconButton::FreeIcons() {
  for (IconRecord& r : m_icons) {
    if (r.hIcon) DestroyIcon(r.hIcon);
    r = IconRecord{};
  }
}

// Weighted brightness, cut to a whole number: RGB(200, 100, 50) gives 58.7 + 5.7 + 59.8 = 124.2,
// so all three channels become 124.
COLORREF CIconButton::GreyPixel(COLORREF c) {
  if (c == RGB(0, 0, 0)) return c;
  const int level = static_cast<int>(GetGValue(c) * 0.587 + GetBValue(c) * 0.114 + GetRValue(c) * 0.299);
  return RGB(level, level, level);
}

// Takes the given share off each channel: with 0.25, RGB(200, 100, 50) becomes RGB(150, 75, 37). A
// factor of 1 gives black, and one outside the range above 0 up to 1 leaves the pixel as it was.
COLORREF CIconButton::DarkerPixel(COLORREF c, double factor) {
  if (c == RGB(0, 0, 0) || factor <= 0 || factor > 1) return c;
  auto d = [&](int v) { return static_cast<int>(v - v * factor); };
  return RGB(d(GetRValue(c)), d(GetGValue(c)), d(GetBValue(c)));
}

// Returns a new icon that the caller owns, or null on failure, in which case SetIcon leaves the
// idle slot empty and the active icon serves both states.
HICON CIconButton::MakeIdleIcon(HICON active, std::intptr_t kind) {
  const int w = GetIconWidth(active), h = GetIconHeight(active);
  if (w <= 0 || h <= 0) return nullptr;
  // The icon over a key colour, recoloured pixel by pixel, keyed again.
  const COLORREF key = RGB(255, 0, 255);
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return nullptr;
  CBitmap bmp;
  if (!bmp.CreateCompatibleBitmap(&dc, w, h)) return nullptr;
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, w, h, key);
  dc.DrawIcon(0, 0, active);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = dc.GetPixel(x, y);
      // Background pixels must keep the exact key colour, or the mask made from it below would no
      // longer leave them transparent.
      if (c == key) continue;
      dc.SetPixelV(x, y, kind == kGreyIcon ? GreyPixel(c) : DarkerPixel(c));
    }
  // The bitmap must be out of the DC before the image list can read it.
  dc.SelectObject(old);
  CImageList list;
  if (!list.Create(w, h, ILC_COLOR32 | ILC_MASK, 1, 0) || list.Add(&bmp, key) < 0) return nullptr;
  return list.ExtractIcon(0);
}

// Takes ownership of the icons it stores. The old ones are destroyed first, so do not pass a
// handle the button already holds. A null active icon clears the button and returns 0; an icon
// whose size cannot be read gives 1 and leaves the button without icons.
int CIconButton::SetIcon(HICON active, HICON idle) {
  FreeIcons();
  if (!active) {
    if (m_hWnd) Invalidate();
    return 0;
  }
  const int w = GetIconWidth(active), h = GetIconHeight(active);
  if (w <= 0 || h <= 0) {
    DestroyIcon(active);
    return 1;
  }
  m_icons[0] = IconRecord{active, w, h};
  // The idle handle doubles as a selector: -2 and -3 are compared as numbers before it is treated
  // as a real icon.
  const auto kind = reinterpret_cast<std::intptr_t>(idle);
  if (kind == kGreyIcon || kind == kDarkerIcon) {
    if (HICON made = MakeIdleIcon(active, kind)) m_icons[1] = IconRecord{made, w, h};
  } else if (idle) {
    const int iw = GetIconWidth(idle), ih = GetIconHeight(idle);
    if (iw <= 0 || ih <= 0) {
      // The active icon is already stored at this point, so FreeIcons destroys it, while the idle
      // one still has to be destroyed separately.
      FreeIcons();
      DestroyIcon(idle);
      return 1;
    }
    m_icons[1] = IconRecord{idle, iw, ih};
  }
  if (m_hWnd) Invalidate();
  return 0;
}

namespace {

// An icon resource of the program: its picture, magenta where it is
// transparent, at the picture's own size (no caller asks for another).
HICON LoadResourceIcon(int id) {
  CBitmap bmp;
  BITMAP info{};
  if (id <= 0 || !bmp.LoadBitmap(static_cast<UINT>(id)) || !bmp.GetBitmap(&info)) return nullptr;
  CImageList list;
  if (!list.Create(info.bmWidth, info.bmHeight, ILC_COLOR24 | ILC_MASK, 1, 0) || list.Add(&bmp, RGB(255, 0, 255)) < 0)
    return nullptr;
  // The extracted icon is independent of the list and bitmap that go away here, and it belongs to
  // the caller.
  return list.ExtractIcon(0);
}

}  // namespace

// The width and height arguments are ignored. If the active picture cannot be loaded, both icons
// are cleared and the result is 0; an idle id of 0, or an idle picture that fails to load, leaves
// just the active icon.
int CIconButton::SetIconIds(int activeId, int, int, int idleId, int, int) {
  HICON active = LoadResourceIcon(activeId);
  if (!active) return SetIcon(nullptr, nullptr);
  HICON idle = nullptr;
  if (idleId == kGreyIcon || idleId == kDarkerIcon) idle = reinterpret_cast<HICON>(static_cast<std::intptr_t>(idleId));
  else if (idleId > 0) idle = LoadResourceIcon(idleId);
  return SetIcon(active, idle);
}

// 0 puts the icon left of the caption, 1 above it, 2 right of it, and 3 leaves it at the top left
// corner with the caption over it. A larger value returns 4 and changes nothing.
int CIconButton::SetAlign(BYTE align, BOOL repaint) {
  if (align > 3) return 4;
  m_nAlign = align;
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

// Chooses how far icon and caption shift while pressed: kind 0 is one pixel right and down, kind 1
// is two pixels down. Another kind returns 6 and keeps the old offset.
int CIconButton::SetPressedOffset(int kind, BOOL repaint) {
  if (kind == 0) m_ptPressedOffset = CPoint(1, 1);
  else if (kind == 1) m_ptPressedOffset = CPoint(0, 2);
  else return 6;
  if (repaint && m_hWnd) Invalidate();
  return 0;
}

// Has no effect until PreSubclassWindow has recognised a check-box style.
void CIconButton::SetCheck(int check, BOOL repaint) {
  if (!m_bIsCheckBox) return;
  m_nCheck = check ? 1 : 0;
  if (repaint && m_hWnd) Invalidate();
}

void CIconButton::SetDefaultColors(BOOL repaint) {
  for (int i = 0; i < 3; ++i) {
    // Colours are stored in pairs, background then text: pair 0 for hovered or pressed, pair 1 for
    // normal, pair 2 for focused.
    m_crColors[i * 2] = GetSysColor(COLOR_BTNFACE);
    m_crColors[i * 2 + 1] = GetSysColor(COLOR_BTNTEXT);
  }
  if (repaint && m_hWnd) Invalidate();
}

// The old cursor is dropped first, so an id of 0 restores the default cursor, and a failed load
// returns 1 with no special cursor set.
int CIconButton::SetHoverCursor(int cursorId, BOOL repaint) {
  if (m_hCursor) DestroyCursor(m_hCursor);
  m_hCursor = nullptr;
  if (cursorId == 0) return 0;
  m_hCursor = AfxLoadCursor(static_cast<UINT>(cursorId));
  if (repaint && m_hWnd) Invalidate();
  return m_hCursor ? 0 : 1;
}

void CIconButton::SetTooltipText(LPCTSTR text, BOOL activate) {
  if (!text) return;
  if (!m_ToolTip.IsCreated()) {
    m_ToolTip.Create(this);
    m_ToolTip.Activate(FALSE);
    m_ToolTip.SetMaxTipWidth(400);
  }
  // The tool is registered once, with the client rectangle of that moment; later calls find it and
  // replace just its text.
  if (m_ToolTip.GetToolCount() == 0) {
    CRect r;
    GetClientRect(&r);
    m_ToolTip.AddTool(this, text, &r, 1);
  }
  m_ToolTip.UpdateTipText(text, this, 1);
  m_ToolTip.Activate(activate);
}

// Turns transparency on and throws away the saved background, which DrawItem then takes again.
// Call it after resizing a transparent button, since DrawItem does not check the saved bitmap's
// size.
void CIconButton::DrawTransparent(BOOL repaint) {
  m_bTransparent = 1;
  if (m_pbmpOldBk) m_dcBk.SelectObject(m_pbmpOldBk);
  m_pbmpOldBk = nullptr;
  m_bmpBk.DeleteObject();
  m_dcBk.DeleteDC();
  if (repaint && m_hWnd) Invalidate();
}

int CIconButton::SetLink(LPCTSTR text) {
  // Clearing the whole buffer guarantees the terminating zero when a text longer than 259
  // characters is cut. A null text removes the link.
  std::memset(m_szLink, 0, sizeof(m_szLink));
  if (text) std::strncpy(m_szLink, text, sizeof(m_szLink) - 1);
  return 0;
}

// --- Window handling ---------------------------------------------------------

void CIconButton::PreSubclassWindow() {
  // The kind must be read before ModifyStyle replaces those bits with the owner-draw style.
  const DWORD style = GetStyle();
  const DWORD type = style & BS_TYPEMASK;
  // A toggle only for the check-box kinds: owner-drawn and group styles
  // share the bit the kinds have in common.
  m_bIsCheckBox = (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) ? 1 : 0;
  if ((style & 0x1F) == BS_DEFPUSHBUTTON) m_bIsDefault = 1;
  ModifyStyle(0x1F, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

BOOL CIconButton::PreTranslateMessage(MSG* msg) {
  if (!m_ToolTip.IsCreated()) {
    m_ToolTip.Create(this);
    m_ToolTip.Activate(FALSE);
    m_ToolTip.SetMaxTipWidth(400);
  }
  // The tooltip learns of mouse movement through these relayed messages, so without this it would
  // not appear.
  m_ToolTip.RelayEvent(msg);
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(msg);
}

LRESULT CIconButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The dialog manager sends this to move the default-button mark. The mark is kept in a flag
    // and the owner-draw type is put back, otherwise the system would start drawing the button
    // itself.
    case BM_SETSTYLE: {
      const DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
      if (type == BS_DEFPUSHBUTTON) m_bIsDefault = 1;
      else if (type == BS_PUSHBUTTON) m_bIsDefault = 0;
      return CButton::WindowProc(message, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
    }
    case BM_SETCHECK:
      // The indeterminate state 2 counts as checked, as the button knows two states.
      SetCheck(wParam == 1 || wParam == 2 ? 1 : 0, TRUE);
      return 0;
    case BM_GETCHECK:
      return GetCheck();
    default:
      return CButton::WindowProc(message, wParam, lParam);
  }
}

UINT CIconButton::OnGetDlgCode() {
  // An owner-drawn style no longer tells the dialog manager whether this is the default button, so
  // the answer is built from the flag.
  UINT code = CButton::OnGetDlgCode() & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
  return code | (m_bIsDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

BOOL CIconButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_hCursor) {
    ::SetCursor(m_hCursor);
    // TRUE ends the handling, so the cursor just set is not replaced by the default one.
    return TRUE;
  }
  return CButton::OnSetCursor(wnd, hitTest, message);
}

void CIconButton::OnMouseMove(UINT flags, CPoint point) {
  if (m_bLocked) return;
  CButton::OnMouseMove(flags, point);
  // Dragging onto the button does not light it.
  if ((flags & MK_LBUTTON) && !m_bHover) return;
  CRect client;
  GetClientRect(&client);
  // While pressed, the button still receives moves from outside its area. Dragging off a lit
  // button therefore ends the hover, and dragging back does not light it again until the mouse
  // button is released.
  if (client.PtInRect(point)) {
    if (!m_bHover) {
      m_bHover = 1;
      Invalidate();
      m_bTracking = TRUE;
    }
  } else {
    CancelHover();
  }
}

// Repaints just when the state changes, so the several handlers that call it for one event cause
// no extra painting.
void CIconButton::CancelHover() {
  if (m_bHover) {
    m_bHover = 0;
    Invalidate();
  }
}

void CIconButton::OnMouseLeave() {
  CButton::OnMouseLeave();
  m_bTracking = FALSE;
  CancelHover();
}

void CIconButton::OnKillFocus(CWnd* newWnd) {
  CButton::OnKillFocus(newWnd);
  CancelHover();
}

void CIconButton::OnCancelMode() {
  CButton::OnCancelMode();
  CancelHover();
}

void CIconButton::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) CancelHover();
}

void CIconButton::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (!enable) {
    if (CWnd* parent = GetParent()) {
      // A disabled window gets no keyboard input, so the focus goes to the next tab stop, or to
      // the parent when there is no other.
      CWnd* next = parent->GetNextDlgTabItem(this, FALSE);
      if (next && next != this) next->SetFocus();
      else parent->SetFocus();
    }
    CancelHover();
  }
}

void CIconButton::OnSysColorChange() {
  CButton::OnSysColorChange();
  // Drop the saved background (taken again at the next painting); a
  // transparent button stays transparent.
  const int transparent = m_bTransparent;
  // DrawTransparent switches transparency on as a side effect, hence the flag is saved before and
  // restored after.
  DrawTransparent(FALSE);
  m_bTransparent = transparent;
  // This also replaces colours that were set individually in m_crColors.
  SetDefaultColors(TRUE);
}

void CIconButton::OnLButtonDown(UINT flags, CPoint point) {
  // Without the base handler the press does not begin, so no click follows from the mouse.
  if (m_bLocked) return;
  CButton::OnLButtonDown(flags, point);
}

void CIconButton::OnLButtonDblClk(UINT flags, CPoint point) {
  // A double click presses the button again.
  OnLButtonDown(flags, point);
}

BOOL CIconButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    SetFocus();
    if (m_bIsCheckBox) {
      // The toggle comes before the parent is notified, so a parent that asks GetCheck in its
      // click handler gets the new state. A check box does not open its link.
      m_nCheck = m_nCheck ? 0 : 1;
      Invalidate();
    } else if (m_szLink[0]) {
      ShellExecute(m_hWnd, "open", m_szLink, nullptr, nullptr, SW_SHOWMAXIMIZED);
    }
    return FALSE;  // the parent is notified too
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

// --- Drawing -------------------------------------------------------------------

void CIconButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC* dc = dis->pDC;
  if (!dc) return;
  // A checked box stays drawn as pressed after the mouse button is released.
  if (m_bIsCheckBox) m_bPressed = ((dis->itemState & ODS_SELECTED) || m_nCheck == 1) ? 1 : 0;
  else m_bPressed = (dis->itemState & ODS_SELECTED) ? 1 : 0;
  m_bFocused = (dis->itemState & ODS_FOCUS) ? 1 : 0;
  m_bDisabled = (dis->itemState & ODS_DISABLED) ? 1 : 0;

  CRect item(dis->rcItem);
  dc->SetBkMode(TRANSPARENT);
  if (m_bTransparent) {
    // The background is taken at the first transparent painting and reused until DrawTransparent
    // or a system colour change drops it. Without an application pattern nothing is painted behind
    // the button.
    if (!m_dcBk.GetSafeHdc() || !m_bmpBk.GetSafeHandle()) {
      CRect client;
      GetClientRect(&client);
      CDC* pattern = theApp.m_dcPattern[0];
      if (pattern) {
        m_dcBk.CreateCompatibleDC(pattern);
        m_bmpBk.CreateCompatibleBitmap(pattern, client.Width(), client.Height());
        m_pbmpOldBk = m_dcBk.SelectObject(&m_bmpBk);
        // From the pattern's origin, not the button's place.
        m_dcBk.BitBlt(0, 0, client.Width(), client.Height(), pattern, 0, 0, SRCCOPY);
      }
    }
    if (m_bmpBk.GetSafeHandle()) dc->BitBlt(0, 0, item.Width(), item.Height(), &m_dcBk, 0, 0, SRCCOPY);
  } else {
    OnDrawBackground(dc, &item);
  }
  OnDrawBorder(dc, &item);

  const CString caption = GetWindowText();
  CFont* font = m_bDialogFont ? &theApp.m_fontDialog : &theApp.m_fontUI;
  // A font that has not been created is skipped, and the text then uses whatever font the DC
  // already has.
  CFont* oldFont = font->GetSafeHandle() ? dc->SelectObject(font) : nullptr;
  CRect captionRect(dis->rcItem);
  if (m_icons[0].hIcon)
    DrawButtonIcon(dc, !caption.IsEmpty(), &dis->rcItem, &captionRect, m_bPressed, m_bDisabled);
  if (!caption.IsEmpty()) DrawButtonText(dc, caption, &dis->rcItem, &captionRect, m_bPressed, m_bDisabled);
  if (oldFont) dc->SelectObject(oldFont);
}

int CIconButton::OnDrawBackground(CDC* dc, CRect* rect) {
  // Hovered or pressed wins over focused, which wins over normal. DrawButtonText ranks the states
  // alike, so text and background come from the same pair.
  COLORREF c = m_crColors[2];
  if (m_bHover || m_bPressed) c = m_crColors[0];
  else if (m_bFocused) c = m_crColors[4];
  dc->FillSolidRect(rect, c);
  return 0;
}

int CIconButton::OnDrawBorder(CDC* dc, CRect* rect) {
  // Dark edges at top and left look sunken, light ones raised. A button neither pressed nor
  // hovered gets no edge.
  if (m_bPressed && m_bDrawBorder)
    dc->Draw3dRect(rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  else if (!m_bPressed && m_bHover && m_bDrawBorder)
    dc->Draw3dRect(rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  return 0;
}

// Returns the image rectangle and trims the caption's. With a 100 x 30 item at the origin, a 16 x
// 16 image, margin 3 and a caption, alignment 0 puts the image at (3, 7) and starts the caption at
// 19; without a caption the image is centred at (42, 7).
CRect CIconButton::PlaceImage(BYTE align, const CPoint& margin, int w, int h, BOOL hasCaption, const RECT& itemRect,
                              CRect& caption, int clientWidth) {
  const CRect item(itemRect);
  const int mx = margin.x, my = margin.y;
  CRect img(item.left, item.top, item.left + w, item.top + h);
  switch (align) {
    case 0:
      if (hasCaption) {
        img.MoveToX(item.left + mx);
        caption.left += w + mx;
      } else {
        img.MoveToX(item.left + (item.Width() - w) / 2);
      }
      img.MoveToY(item.top + (item.Height() - h) / 2);
      break;
    case 1:
      img.MoveToX(item.left + (item.Width() - w) / 2);
      if (hasCaption) {
        img.MoveToY(my);
        caption.top += h;
      } else {
        img.MoveToY(item.top + (item.Height() - h) / 2);
      }
      break;
    case 2:
      if (hasCaption) {
        // The right edge must be computed before the left one moves, because Width() depends on
        // both. In the same 100-pixel item the caption spans 3 to 81 and the image starts at 81.
        caption.right = caption.Width() - w - mx;
        caption.left = mx;
        img.MoveToX(clientWidth - mx - w);
        img.MoveToY(item.top + (item.Height() - h) / 2);
      } else {
        img.MoveToX(item.left + (item.Width() - w) / 2);
      }
      break;
    default:
      break;
  }
  return img;
}

int CIconButton::DrawButtonIcon(CDC* dc, BOOL hasCaption, RECT* item, CRect* caption, BOOL pressed, BOOL disabled) {
  int index = 0;
  // The idle icon shows when the button is at rest. For a check box hovering does not count, so
  // there the active icon means pressed or checked.
  if (!pressed && (m_bIsCheckBox || !m_bHover)) index = m_icons[1].hIcon ? 1 : 0;
  const IconRecord& icon = m_icons[index];
  CRect client;
  GetClientRect(&client);
  // Placement uses the active icon's size for both icons, so the caption does not jump when they
  // differ in size.
  CRect img = PlaceImage(m_nAlign, m_ptImageMargin, m_icons[0].cx, m_icons[0].cy, hasCaption, *item, *caption,
                         client.Width());
  // A check box is not shifted, since its pressed look can last as long as it is checked.
  if (pressed && !m_bIsCheckBox) img.OffsetRect(m_ptPressedOffset.x, m_ptPressedOffset.y);
  dc->DrawState(img.TopLeft(), CSize(icon.cx, icon.cy), icon.hIcon, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
  return 0;
}

int CIconButton::DrawButtonBitmap(CDC*, BOOL, RECT*, CRect*, BOOL, BOOL) { return 0; }

int CIconButton::DrawButtonText(CDC* dc, LPCTSTR text, RECT*, CRect* caption, BOOL pressed, BOOL disabled) {
  if (pressed && !m_bIsCheckBox) caption->OffsetRect(m_ptPressedOffset.x, m_ptPressedOffset.y);
  CRect measured = *caption;
  // This pass draws nothing; it shrinks the rectangle to the wrapped text so that the text can be
  // centred by hand.
  dc->DrawText(text, -1, &measured, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
  measured.OffsetRect((measured.left - measured.left), (caption->Height() - measured.Height()) / 2);
  // If the caption area is 81 wide and the text 41, the text moves right by 20; without centring
  // it starts 7 pixels in.
  if (m_bCenterCaption) measured.OffsetRect((caption->Width() - measured.Width()) / 2, 0);
  else measured.OffsetRect(7, 0);
  if (disabled) {
    // Disabled text looks engraved: a light copy one pixel down and right, then the
    // shadow-coloured text over it. The order matters, as the second copy must lie on top.
    measured.OffsetRect(1, 1);
    dc->SetTextColor(GetSysColor(COLOR_3DHILIGHT));
    dc->DrawText(text, -1, &measured, DT_WORDBREAK | DT_CENTER);
    measured.OffsetRect(-1, -1);
    dc->SetTextColor(GetSysColor(COLOR_3DSHADOW));
    dc->DrawText(text, -1, &measured, DT_WORDBREAK | DT_CENTER);
  } else {
    int pair = 1;
    if (m_bHover || pressed) pair = 0;
    else if (m_bFocused) pair = 2;
    dc->SetTextColor(m_crColors[pair * 2 + 1]);
    dc->SetBkColor(m_crColors[pair * 2]);
    dc->DrawText(text, -1, &measured, DT_WORDBREAK | DT_CENTER);
  }
  return 0;
}
