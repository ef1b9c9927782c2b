#include "shell/AppEditingHost.h"

#include "shell/MainFrame.h"

CAppEditingHost& AppEditingHost() {
  static CAppEditingHost host;
  return host;
}

// The bars only while the frame's window is there.
static CMainFrame* Frame() {
  CMainFrame* frame = GetMainFrame();
  return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

void CAppEditingHost::UpdatePropertiesToolBar(CRichChild* item) {
  if (CMainFrame* frame = Frame()) frame->m_wndPropertiesBar.UpdateForItem(item);
}

void CAppEditingHost::UpdateColor(CRichChild* item) {
  if (CMainFrame* frame = Frame()) frame->m_wndColorBar.UpdateColor(item);
}

void CAppEditingHost::UpdateCustomColorDlg() {
  if (CMainFrame* frame = Frame()) frame->m_wndColorBar.UpdateCustomColorDlg();
}

void CAppEditingHost::ShowFontState(const CString& face, const CString& size, BOOL bBold, BOOL bItalic,
                                    BOOL bUnderline) {
  if (CMainFrame* frame = Frame()) frame->m_wndPropertiesBar.ShowFontState(face, size, bBold, bItalic, bUnderline);
}

// A value that undo or redo restored counts as not stepped again.
void CAppEditingHost::ClearColorSliders(BOOL bHue, BOOL bSaturation, BOOL bLightness) {
  CMainFrame* frame = Frame();
  if (!frame) return;
  CPropertiesToolBar& bar = frame->m_wndPropertiesBar;
  if (bHue) bar.m_sldHue.m_bBlankZero = 0;
  if (bSaturation) bar.m_sldSaturation.m_bBlankZero = 0;
  if (bLightness) bar.m_sldLightness.m_bBlankZero = 0;
}
