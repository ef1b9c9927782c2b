/*
 * Paints the control's text with no fill behind it, in the control's own font when it has one,
 * centred or left-aligned by its style bits.
 */
#include "controls/TransparentStatic.h"

#include "platform/Core.h"
#include "platform/window/PaintDC.h"

void CTransparentStatic::OnPaint() {
  RunGuarded(401, [&] {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    CRect r;
    GetClientRect(&r);
    const UINT format = ((GetStyle() & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : DT_LEFT) | DT_NOCLIP | DT_WORDBREAK;
    dc.DrawText(GetWindowText(), &r, format);
    if (old) dc.SelectObject(old);
  });
}
