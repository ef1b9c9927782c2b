#include "shell/BackgroundDockBar.h"

#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

BOOL CBackgroundDockBar::OnEraseBkgnd(CDC* dc) {
  RunGuarded(249, [&] {
    CMainFrame* frame = GetMainFrame();
    if (!dc || !frame || !frame->GetDesignView() || !frame->GetViewWindow()) return;
    if (frame->m_wndImageBar.IsTracking()) return;
    // The client rectangle, and the main window's client origin in the
    // dock bar's own coordinates.
    const CRect area = GetDockRect();
    theApp.PaintBackground(dc, 0, 0, area.Width(), area.Height(), -area.left, -area.top, 1);
  });
  return 0;
}
