/*
 * Connects the editing code to the running application by forwarding each request to theApp, the
 * main frame or the frame's view window. Frame and Canvas look their targets up on every call, so
 * requests made before the window exists or after it has gone are skipped or answered with FALSE.
 * Several overrides call the base class first, which keeps its own record of timers, repaints and
 * command flags. The host also lends the frame a state object for the Edit commands, which it owns
 * and takes back on destruction.
 */
#include "editing/AppEditingHost.h"

#include "controls/MessageDlg.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "shell/AppDesignHost.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"
#include "platform/window/Cursor.h"

namespace {

CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

}  // namespace

// What the main frame enables the Edit commands from.
struct CAppEditingHost::CEditState : CEditCommandState {
  // Keeps only a reference, so the view must outlive this object.
  explicit CEditState(CTavrel6View& view) : m_view(view) {}
  CRichChild* SelectedItem() override { return m_view.GetSelectedItem(); }
  void GetTextSelection(int& start, int& end) override { m_view.Editor().GetSelection(start, end); }
  BOOL CanUndo() override { return m_view.CanUndo(); }
  BOOL CanRedo() override { return m_view.CanRedo(); }
  CTavrel6View& m_view;
};

// The refresh callback is set only when none is there yet. It captures the view by reference, so
// it must be cleared before the view goes, which the destructor does.
CAppEditingHost::CAppEditingHost(CTavrel6View& view) : m_view(view), m_pState(new CEditState(view)) {
  if (CMainFrame* frame = Frame()) frame->SetEditCommandState(m_pState);
  // A design read brings its linked items up to date.
  if (CAppDesignHost* design = theApp.GetDesignHost())
    if (!design->m_refreshLinkedText)
      design->m_refreshLinkedText = [&view] { view.Editor().RefreshLinkedText(nullptr, FALSE); };
}

// The frame's pointer is reset only if it is still this host's, as another host may have
// registered since. That happens before the delete, so the frame isn't left with a dangling
// pointer.
CAppEditingHost::~CAppEditingHost() {
  if (CAppDesignHost* design = theApp.GetDesignHost()) design->m_refreshLinkedText = nullptr;
  if (CMainFrame* frame = Frame())
    if (frame->GetEditCommandState() == m_pState) frame->SetEditCommandState(nullptr);
  delete m_pState;
}

CWnd* CAppEditingHost::Canvas() {
  CMainFrame* frame = Frame();
  // Registers again on each use: the frame may not have existed at construction, or may hold
  // another host's state.
  if (frame && frame->GetEditCommandState() != m_pState) frame->SetEditCommandState(m_pState);
  CWnd* wnd = frame ? frame->GetViewWindow() : nullptr;
  return wnd && wnd->GetSafeHwnd() ? wnd : nullptr;
}

BOOL CAppEditingHost::SnapToGrid() { return theApp.m_settings.m_bSnapToGrid; }

// Returned by reference, so a write by the editing code changes the setting itself.
BYTE& CAppEditingHost::HelpTrack() { return theApp.m_settings.m_bHelpTrack; }

CString& CAppEditingHost::TypedText() { return theApp.m_strTypedText; }

BYTE& CAppEditingHost::RelayoutFlag() { return theApp.m_bRelayoutSelection; }

void CAppEditingHost::SetModifiedFlag() {
  if (CTavrel6Doc* doc = theApp.GetDocument()) doc->SetModifiedFlag(TRUE);
}

int CAppEditingHost::RunMessageDialog(const CString& text, int icon, const CString& buttons, const CString& title,
                                      BOOL bShowCheck) {
  // The dialog's constructor gets only the parent window; its texts and icon go through these
  // fields, which must be filled before DoModal.
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  theApp.m_strMsgTitle = title;
  theApp.m_bMsgShowCheck = bShowCheck ? 1 : 0;
  CMessageDlg dlg(AfxGetMainWnd());
  return static_cast<int>(dlg.DoModal());
}

void CAppEditingHost::SetTimer(UINT_PTR id, UINT ms) {
  // The base class records the id, which is what TimerRunning answers from; the window runs the
  // actual timer.
  CEditingHost::SetTimer(id, ms);
  if (CWnd* wnd = Canvas()) wnd->SetTimer(id, ms);
}

void CAppEditingHost::KillTimer(UINT_PTR id) {
  CEditingHost::KillTimer(id);
  if (CWnd* wnd = Canvas()) wnd->KillTimer(id);
}

BOOL CAppEditingHost::ViewHasFocus() {
  CWnd* wnd = Canvas();
  return wnd && CWnd::GetFocus() == wnd;
}

void CAppEditingHost::SetFocusToView() {
  if (CWnd* wnd = Canvas()) wnd->SetFocus();
}

BOOL CAppEditingHost::IsLeftButtonDown() { return GetKeyState(VK_LBUTTON) < 0; }

void CAppEditingHost::SetCapture() {
  if (CWnd* wnd = Canvas()) wnd->SetCapture();
}

void CAppEditingHost::ReleaseCapture() { CWnd::ReleaseCapture(); }

void CAppEditingHost::SetCursor(LPCTSTR standardId, UINT resourceId) {
  // standardId wins when both are given. If loading fails, the I-beam is used.
  HCURSOR cursor = standardId ? AfxLoadStandardCursor(standardId) : AfxLoadCursor(resourceId);
  if (!cursor) cursor = AfxLoadStandardCursor(IDC_IBEAM);
  ::SetCursor(cursor);
}

CPoint CAppEditingHost::GetCursorClientPos() {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  if (CWnd* wnd = Canvas()) wnd->ScreenToClient(&p);
  return CPoint(p.x, p.y);
}

BOOL CAppEditingHost::Repaint(const CRect* clip) {
  CEditingHost::Repaint(clip);
  CWnd* wnd = Canvas();
  // FALSE tells the view to invalidate through its own shell.
  if (!wnd) return FALSE;
  wnd->RedrawWindow(clip);
  return TRUE;
}

// The text-copy flag is dropped and passed on as FALSE, so bit 1 of m_nCommandFlags stays clear.
// Cut and horizontal centring together give 2 + 8 = 10.
void CAppEditingHost::SetItemCommandFlags(BOOL, BOOL bCutObject, BOOL bCopyObject, BOOL bCenterH, BOOL bCenterV) {
  CEditingHost::SetItemCommandFlags(FALSE, bCutObject, bCopyObject, bCenterH, bCenterV);
  if (CMainFrame* frame = Frame()) {
    frame->m_bCanCutObject = bCutObject ? 1 : 0;
    frame->m_bCanCopyObject = bCopyObject ? 1 : 0;
    frame->m_bCanCenterHorz = bCenterH ? 1 : 0;
    frame->m_bCanCenterVert = bCenterV ? 1 : 0;
  }
}

void CAppEditingHost::UpdatePropertiesToolBar(CRichChild* item) {
  // The bar is updated only once its window has been created.
  if (CMainFrame* frame = Frame())
    if (frame->m_wndPropertiesBar.GetSafeHwnd()) frame->m_wndPropertiesBar.UpdateForItem(item);
}
