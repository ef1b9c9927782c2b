/*
 * Draws a static label's text over the application background. Each paint is composed in a memory
 * bitmap and copied to the window in one step, which avoids flicker. OnEnable stores the state
 * that picks the text colour and repaints at once.
 */
#include "controls/BackgroundStatic.h"

#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"

int CBackgroundStatic::OnCreate(LPCREATESTRUCT cs) {
  const int r = CStatic::OnCreate(cs);
  // Without a dialog font the control keeps the font it has.
  if (theApp.m_fontDialog.GetSafeHandle()) SetFont(&theApp.m_fontDialog);
  return r;
}

void CBackgroundStatic::OnEnable(BOOL enable) {
  m_bEnabled = enable ? 1 : 0;
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CBackgroundStatic::OnPaint() {
  RunGuarded(400, [&] {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, std::max(1, r.Width()), std::max(1, r.Height()));
    CBitmap* oldBmp = mem.SelectObject(&bmp);
    theApp.PaintBackground(&mem, 0, 0, r.Width(), r.Height(), 0, 0, 1);
    CFont* oldFont = GetFont() ? mem.SelectObject(GetFont()) : nullptr;
    // The caption colour wins over the disabled grey.
    mem.SetTextColor(m_bCaption ? RGB(57, 57, 57) : m_bEnabled ? RGB(0, 0, 0) : RGB(128, 128, 128));
    mem.SetBkMode(TRANSPARENT);
    const UINT format = ((GetStyle() & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : DT_LEFT) | DT_NOCLIP | DT_WORDBREAK;
    mem.DrawText(GetWindowText(), &r, format);
    dc.BitBlt(0, 0, r.Width(), r.Height(), &mem, 0, 0, SRCCOPY);
    // Both objects leave the DC before their owners go; bmp is destroyed before mem.
    if (oldFont) mem.SelectObject(oldFont);
    mem.SelectObject(oldBmp);
  });
}
