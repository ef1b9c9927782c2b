#include "shell/TextEditorBar.h"

#include "res/CommandIds.h"
#include "shell/MainFrame.h"

CTextEditorBar::CTextEditorBar() = default;
CTextEditorBar::~CTextEditorBar() = default;

void CTextEditorBar::Layout(const CRect&) {
  if (IsWindowVisible()) Invalidate();
}

void CTextEditorBar::OnWindowPosChanged(WINDOWPOS* pos) {
  if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
    if (CMainFrame* frame = GetMainFrame())
      frame->CheckToolbarsItem(ID_TOOLBARS_TEXT_EDITOR, (pos->flags & SWP_SHOWWINDOW) != 0);
  CSizingControlBarCF::OnWindowPosChanged(pos);
}
