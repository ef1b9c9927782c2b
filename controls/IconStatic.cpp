/*
 * Stores an icon through the base class, fits the control's window to it, and draws it on
 * painting.
 */
#include "controls/IconStatic.h"

#include "platform/Core.h"
#include "platform/gdi/ImageList.h"
#include "platform/window/PaintDC.h"

HICON CIconStatic::SetIcon(HICON icon) {
  const HICON old = CStatic::SetIcon(icon);
  const int w = icon ? GetIconWidth(icon) : 0, h = icon ? GetIconHeight(icon) : 0;
  // A null icon, or one whose size cannot be read, leaves the control's size unchanged.
  if (m_hWnd && w > 0 && h > 0) SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return old;
}

void CIconStatic::OnPaint() {
  RunGuarded(378, [&] {
    CPaintDC dc(this);
    if (HICON icon = GetIcon()) dc.DrawIcon(0, 0, icon);
  });
}
