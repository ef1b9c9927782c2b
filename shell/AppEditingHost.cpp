/*
 * Connects the editing code to the running program: settings and idle fields in theApp, the
 * document, the canvas window and the main frame's bars. Calls for the window or the bars go
 * through Canvas() and Frame(), which give null unless the object and its window both exist, so
 * requests made during start-up or shutdown are dropped quietly. Several overrides call the base
 * class first and then carry the request on to the real window, document or frame.
 */
#include "shell/AppEditingHost.h"

#include "controls/MessageDlg.h"
#include "design/Tavrel6Doc.h"
#include "platform/controls/CommonControls.h"
#include "platform/window/Cursor.h"
#include "res/CommandIds.h"
#include "shell/CanvasWnd.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

// The host is built on the first call and lasts until the program ends, so callers may keep the
// reference.
CAppEditingHost& AppEditingHost() {
  static CAppEditingHost host;
  return host;
}

// The bars only while the frame's window is there.
static CMainFrame* Frame() {
  // The frame object can exist without a window, and its bars are then not to be touched; the
  // handle is tested as well as the pointer.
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

// ---- The application's fields, the document and the canvas window ----

namespace {

// The application owns the canvas window; the frame may outlive it.
CWnd* Canvas() {
  CWnd* wnd = theApp.GetCanvas();
  return wnd && wnd->GetSafeHwnd() ? wnd : nullptr;
}

}  // namespace

BOOL CAppEditingHost::SnapToGrid() { return theApp.m_settings.m_bSnapToGrid; }

// A reference to the stored byte, so that the editing code can both read and change the setting.
BYTE& CAppEditingHost::HelpTrack() { return theApp.m_settings.m_bHelpTrack; }

// The idle handler inserts these as one undo step.
CString& CAppEditingHost::TypedText() { return theApp.m_strTypedText; }

BYTE& CAppEditingHost::RelayoutFlag() { return theApp.m_bRelayoutSelection; }

void CAppEditingHost::SetModifiedFlag() {
  CEditingHost::SetModifiedFlag();
  // The base class is told even when no document is open; the document's own flag follows only
  // when there is one.
  if (CTavrel6Doc* doc = theApp.GetDocument()) doc->SetModifiedFlag(TRUE);
}

// Fills the same request fields in theApp as the design host's ShowMessage, here with a title and
// an optional check box. They must be set before the dialog runs, and the next message overwrites
// them.
int CAppEditingHost::RunMessageDialog(const CString& text, int icon, const CString& buttons, const CString& title,
                                      BOOL bShowCheck) {
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  theApp.m_strMsgTitle = title;
  theApp.m_bMsgShowCheck = bShowCheck ? 1 : 0;
  CMessageDlg dlg(AfxGetMainWnd());
  return static_cast<int>(dlg.DoModal());
}

void CAppEditingHost::SetTimer(UINT_PTR id, UINT ms) {
  CEditingHost::SetTimer(id, ms);
  // With no canvas window only the base class hears of the timer, and no window timer starts.
  if (CWnd* wnd = Canvas()) wnd->SetTimer(id, ms);
}

void CAppEditingHost::KillTimer(UINT_PTR id) {
  CEditingHost::KillTimer(id);
  if (CWnd* wnd = Canvas()) wnd->KillTimer(id);
}

BOOL CAppEditingHost::ViewHasFocus() {
  CWnd* wnd = Canvas();
  // The window is tested first because GetFocus can return null, which would equal a missing
  // canvas and report focus.
  return wnd && CWnd::GetFocus() == wnd;
}

void CAppEditingHost::SetFocusToView() {
  if (CWnd* wnd = Canvas()) wnd->SetFocus();
}

// GetKeyState sets the high bit of a SHORT while the button is down, which makes the value
// negative.
BOOL CAppEditingHost::IsLeftButtonDown() { return GetKeyState(VK_LBUTTON) < 0; }

void CAppEditingHost::SetCapture() {
  if (CWnd* wnd = Canvas()) wnd->SetCapture();
}

void CAppEditingHost::ReleaseCapture() { CWnd::ReleaseCapture(); }

void CAppEditingHost::SetCursor(LPCTSTR standardId, UINT resourceId) {
  // A standard cursor name takes precedence and the resource number is used only without one. If
  // neither loads, the I-beam is shown.
  HCURSOR cursor = standardId ? AfxLoadStandardCursor(standardId) : AfxLoadCursor(resourceId);
  if (!cursor) cursor = AfxLoadStandardCursor(IDC_IBEAM);
  ::SetCursor(cursor);
}

CPoint CAppEditingHost::GetCursorClientPos() {
  // Starts at 0,0 so that the point is defined even if the call fails. Without a canvas the result
  // stays in screen coordinates.
  POINT p{0, 0};
  ::GetCursorPos(&p);
  if (CWnd* wnd = Canvas()) wnd->ScreenToClient(&p);
  return CPoint(p.x, p.y);
}

BOOL CAppEditingHost::Repaint(const CRect* clip) {
  CEditingHost::Repaint(clip);
  CWnd* wnd = Canvas();
  if (!wnd) return FALSE;
  // A null clip redraws the whole client area. The result tells the caller whether there was a
  // window to redraw.
  wnd->RedrawWindow(clip);
  return TRUE;
}

void CAppEditingHost::SetItemCommandFlags(BOOL bCopyText, BOOL bCutObject, BOOL bCopyObject, BOOL bCenterH,
                                          BOOL bCenterV) {
  CEditingHost::SetItemCommandFlags(bCopyText, bCutObject, bCopyObject, bCenterH, bCenterV);
  if (CMainFrame* frame = Frame()) {
    // Any non-zero BOOL is stored as 1. The text-copy flag goes to the base class alone.
    frame->m_bCanCutObject = bCutObject ? 1 : 0;
    frame->m_bCanCopyObject = bCopyObject ? 1 : 0;
    frame->m_bCanCenterHorz = bCenterH ? 1 : 0;
    frame->m_bCanCenterVert = bCenterV ? 1 : 0;
  }
}

void CAppEditingHost::TrackContextMenu(CPoint screenPoint) {
  // The first popup of the canvas menu, owned by the main frame so that its
  // commands reach the view through the frame's routing.
  CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : Canvas();
  if (!owner) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_CANVAS_MENU)) return;
  if (CMenu* popup = menu.GetSubMenu(0))
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, owner);
}

CString& CAppEditingHost::ImageFolder() { return theApp.m_settings.m_strImageFolder; }
