#include "shell/ColorToolBar.h"

#include "res/CommandIds.h"
#include "shell/MainFrame.h"

CColorToolBar::CColorToolBar() = default;
CColorToolBar::~CColorToolBar() = default;

void CColorToolBar::SetupBar() {
  const UINT ids[] = {ID_PLACEHOLDER_BUTTON};
  SetButtons(ids, 1);
}

void CColorToolBar::OnWindowPosChanged(WINDOWPOS* pos) {
  // The Toolbars menu's check mark follows the bar.
  if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    if (CMainFrame* frame = GetMainFrame()) frame->CheckToolbarsItem(ID_TOOLBARS_COLOR, (pos->flags & SWP_SHOWWINDOW) != 0);
  CToolBar::OnWindowPosChanged(pos);
}
