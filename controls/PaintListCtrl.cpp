/*
 * Passes the enabled state to ShowItems on attachment and on each change, then repaints; while
 * disabled, the client area gets the background pattern instead of the default list painting.
 */
#include "controls/PaintListCtrl.h"

#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"

void CPaintListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  ShowItems(IsWindowEnabled());
}

void CPaintListCtrl::OnEnable(BOOL enable) {
  CListCtrl::OnEnable(enable);
  ShowItems(enable);
  Invalidate();
}

void CPaintListCtrl::OnPaint() {
  RunGuarded(440, [&] {
    if (IsWindowEnabled()) {
      Default();
      return;
    }
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(&dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
}
