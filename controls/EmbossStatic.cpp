/*
 * Draws the text with no background of its own; for a disabled window a highlight copy goes down
 * first, one pixel lower and to the right, under the shadow-coloured text.
 */
#include "controls/EmbossStatic.h"

#include "platform/Core.h"
#include "platform/window/PaintDC.h"

void CEmbossStatic::OnPaint() {
  RunGuarded(380, [&] {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    const CString text = GetWindowText();
    CRect r;
    GetClientRect(&r);
    // DT_VCENTER takes effect only on a single line.
    const UINT format = (m_bCentred ? DT_CENTER | DT_VCENTER | DT_SINGLELINE : DT_LEFT | DT_TOP) | DT_NOCLIP;
    if (!IsWindowEnabled()) {
      CRect shifted(r);
      shifted.OffsetRect(1, 1);
      dc.SetTextColor(GetSysColor(COLOR_3DHILIGHT));
      dc.DrawText(text, &shifted, format);
      dc.SetTextColor(GetSysColor(COLOR_3DSHADOW));
    }
    dc.DrawText(text, &r, format);
    if (old) dc.SelectObject(old);
  });
}
