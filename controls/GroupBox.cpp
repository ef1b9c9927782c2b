/*
 * Paints a frame whose top edge runs through the middle of the caption and breaks off around it.
 * OnPaint shrinks the window rectangle by the edge styles, measures the caption to get the gap
 * from x to x2, draws the lines in the flat or etched manner, then the optional black shadow and
 * the text. PreSubclassWindow disables the window, so the caption's look follows m_bNormalCaption,
 * not the enabled state.
 */
#include "controls/GroupBox.h"

#include "platform/Core.h"
#include "platform/window/PaintDC.h"

void CGroupBox::PreSubclassWindow() {
  ModifyStyle(0, BS_TYPEMASK);
  // Disabled: the frame never takes the focus or the mouse. It is not the
  // parent of the controls it frames, so they stay enabled.
  EnableWindow(FALSE);
  CButton::PreSubclassWindow();
}

void CGroupBox::OnPaint() {
  RunGuarded(382, [&] {
    CPaintDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    // Saved so that RestoreDC can drop the local pens, the text colour and the background mode
    // together; the pens must be out of the DC before they are destroyed.
    const int saved = dc.SaveDC();
    CRect r;
    GetWindowRect(&r);
    ScreenToClient(&r);
    const DWORD ex = GetExStyle();
    const int edge = GetSystemMetrics(SM_CXEDGE), border = GetSystemMetrics(SM_CXBORDER);
    if (ex & WS_EX_DLGMODALFRAME) {
      r.DeflateRect(2 * edge, 2 * edge);
      r.left -= 1;
    }
    if (ex & WS_EX_CLIENTEDGE) {
      r.DeflateRect(edge + 1, edge + 1);
      r.left -= 1;
      if (ex & WS_EX_DLGMODALFRAME) r.right += 1;
    }
    if (ex & WS_EX_STATICEDGE) {
      r.DeflateRect(2 * border, 2 * border);
      r.left -= 1;
    }
    const CString text = GetWindowText();
    const CString caption = text.IsEmpty() ? CString() : " " + text + " ";
    // An empty caption is measured as a blank to get a line height, while its width counts as 0,
    // so x equals x2 and the top line closes.
    const CSize ext = dc.GetTextExtent(caption.IsEmpty() ? CString(" ") : caption);
    const int w = caption.IsEmpty() ? 0 : ext.cx, h = ext.cy;
    int x, x2;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask. With r.right at 200
    // and a 50-pixel caption, BS_RIGHT gives a gap from 140 to 190.
    switch (GetStyle() & BS_CENTER) {
      case BS_RIGHT: x2 = r.right - 10; x = x2 - w; break;
      case BS_CENTER: x = (r.right - w - r.left) / 2; x2 = x + w; break;
      default: x = r.left + 10; x2 = x + w; break;
    }
    const int y = r.top + h / 2;
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_3DHILIGHT));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    if (GetStyle() & BS_FLAT) {
      dc.SelectObject(&black);
      dc.MoveTo(x, y);
      dc.LineTo(r.left, y);
      dc.LineTo(r.left, r.bottom);
      dc.LineTo(r.right, r.bottom);
      dc.LineTo(r.right, y);
      dc.LineTo(x2, y);
      dc.SelectObject(&light);
      dc.MoveTo(x, y + 1);
      dc.LineTo(r.left + 1, y + 1);
      dc.LineTo(r.left + 1, r.bottom - 1);
      dc.LineTo(r.right - 1, r.bottom - 1);
      dc.LineTo(r.right - 1, y + 1);
      dc.LineTo(x2, y + 1);
    } else {
      dc.SelectObject(&shadow);
      if (m_bHeaderOnly) {
        dc.MoveTo(x, y);
        dc.LineTo(r.left, y);
        dc.MoveTo(r.right - 1, y);
        dc.LineTo(x2, y);
      } else {
        dc.MoveTo(x, y);
        dc.LineTo(r.left, y);
        dc.LineTo(r.left, r.bottom - 1);
        dc.LineTo(r.right - 1, r.bottom - 1);
        dc.LineTo(r.right - 1, y);
        dc.LineTo(x2, y);
      }
      dc.SelectObject(&light);
      if (m_bHeaderOnly) {
        dc.MoveTo(x, y + 1);
        dc.LineTo(r.left, y + 1);
        dc.MoveTo(r.right - 1, y + 1);
        dc.LineTo(x2, y + 1);
      } else {
        dc.MoveTo(x, y + 1);
        dc.LineTo(r.left + 1, y + 1);
        dc.LineTo(r.left + 1, r.bottom - 1);
        // The light line runs just outside the shadow line at the bottom and right but inside it
        // at the top and left, which makes the frame look etched.
        dc.MoveTo(r.left, r.bottom);
        dc.LineTo(r.right, r.bottom);
        dc.LineTo(r.right, y);
        dc.MoveTo(r.right - 1, y + 1);
        dc.LineTo(x2, y + 1);
      }
    }
    if (m_bShadow) {
      dc.SelectObject(&black);
      dc.MoveTo(r.left, r.bottom);
      dc.LineTo(r.right, r.bottom);
      dc.LineTo(r.right, h / 2);
    }
    if (!caption.IsEmpty()) {
      if (m_bNormalCaption) {
        dc.SetBkMode(TRANSPARENT);
        // The rectangle has no height: DT_VCENTER centres the text on y and DT_NOCLIP lets it
        // show.
        CRect tr(x, y, x2, y);
        dc.DrawText(caption, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
      } else {
        // The disabled look: highlight beneath, shadow on top.
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(COLOR_3DHILIGHT));
        dc.TextOut(x + 1, y - h / 2 + 1, caption);
        dc.SetTextColor(GetSysColor(COLOR_3DSHADOW));
        dc.TextOut(x, y - h / 2, caption);
      }
    }
    dc.RestoreDC(saved);
    if (old) dc.SelectObject(old);
  });
}
