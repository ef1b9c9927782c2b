#include "shell/PropertiesToolBar.h"

#include "res/CommandIds.h"
#include "shell/MainFrame.h"

CPropertiesToolBar::CPropertiesToolBar() = default;
CPropertiesToolBar::~CPropertiesToolBar() = default;

void CPropertiesToolBar::SetupBar() {
  const UINT ids[] = {0};
  SetButtons(ids, 1);
}

void CPropertiesToolBar::UpdateForItem(CRichChild*) {}

void CPropertiesToolBar::OnWindowPosChanged(WINDOWPOS* pos) {
  if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    if (CMainFrame* frame = GetMainFrame())
      frame->CheckToolbarsItem(ID_TOOLBARS_PROPERTIES, (pos->flags & SWP_SHOWWINDOW) != 0);
  CToolBar::OnWindowPosChanged(pos);
}
