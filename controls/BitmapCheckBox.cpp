/*
 * Keeps a check box's state in m_bChecked and draws it itself, since an owner-drawn button holds
 * no check state of its own. A click flips the flag and asks for a repaint; DrawItem then picks
 * the matching picture from the image list filled in the constructor.
 */
#include "controls/BitmapCheckBox.h"

#include "res/Resources.h"
#include "shell/Tavrel6App.h"

CBitmapCheckBox::CBitmapCheckBox() {
  RunGuarded(584, [&] {
    RegisterProgramResources();
    m_images.Create(13, 13, ILC_COLOR24 | ILC_MASK, 3, 0);
    // The order fixes the indexes DrawItem uses: 0 empty, 1 ticked, 2 disabled. Magenta pixels
    // become transparent.
    for (UINT id : {IDB_CHECK_EMPTY, IDB_CHECK_TICKED, IDB_CHECK_DISABLED}) {
      CBitmap b;
      b.LoadBitmap(id);
      m_images.Add(&b, RGB(255, 0, 255));
    }
  });
}

BOOL CBitmapCheckBox::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The caller's button type is replaced, as only an owner-drawn button receives DrawItem.
  return CButton::Create(caption, (style & ~BS_TYPEMASK) | BS_OWNERDRAW, rect, parent, id);
}

void CBitmapCheckBox::SetCheck(int check) {
  m_bChecked = check != 0 ? 1 : 0;
  if (m_hWnd) RedrawWindow();
}

BOOL CBitmapCheckBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    // Flips on the click itself (release over the box, or the keyboard),
    // before the owner hears of it, so that GetCheck agrees with the user.
    RunGuarded(588, [&] {
      m_bChecked = m_bChecked ? 0 : 1;
      Invalidate();
    });
    // FALSE lets the click go on to the parent window.
    return FALSE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

void CBitmapCheckBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  RunGuarded(585, [&] {
    CDC* dc = dis->pDC;
    if (!dc) return;
    const CRect item(dis->rcItem);
    theApp.PaintBackground(dc, item.left, item.top, item.right, item.bottom, 0, 0, 1);
    // Disabled wins over ticked, so a disabled box does not show its tick.
    const int image = (dis->itemState & ODS_DISABLED) ? 2 : (m_bChecked ? 1 : 0);
    m_images.Draw(dc, image, CPoint(0, (item.Height() - 12) / 2), ILD_TRANSPARENT);
    dc->SetBkMode(TRANSPARENT);
    CFont* old = GetFont() ? dc->SelectObject(GetFont()) : nullptr;
    const CString text = GetWindowText();
    // An empty caption is measured as a space to get a line height.
    const CSize ext = dc->GetTextExtent(text.IsEmpty() ? CString(" ") : text);
    dc->TextOut(18, (item.bottom - ext.cy - item.top) / 2, text);
    if (old) dc->SelectObject(old);
  });
}
