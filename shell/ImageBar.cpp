#include "shell/ImageBar.h"

#include "res/CommandIds.h"
#include "shell/MainFrame.h"

CImageBar::CImageBar() = default;
CImageBar::~CImageBar() = default;

void CImageBar::DrawBar(const CRect&) {
  if (IsWindowVisible()) Invalidate();
}

void CImageBar::OnWindowPosChanged(WINDOWPOS* pos) {
  if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    if (CMainFrame* frame = GetMainFrame())
      frame->CheckToolbarsItem(ID_TOOLBARS_IMAGES, (pos->flags & SWP_SHOWWINDOW) != 0);
  CSizingControlBarCF::OnWindowPosChanged(pos);
}
