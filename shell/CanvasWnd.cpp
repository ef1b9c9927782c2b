/*
 * Gives the design view a real window. CCanvasWnd receives the window messages and passes them to
 * the view's editing input, which may be absent, and to the view itself; CCanvasViewShell serves
 * the other direction, answering the view from the application's settings and the main frame.
 * CreateCanvas must succeed before the shell exists, and the view holds plain pointers to both
 * objects, so these are taken back when the window goes. The view is held by reference and must
 * outlive the window.
 */
#include "shell/CanvasWnd.h"

#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "platform/window/FrameWnd.h"
#include "platform/window/PaintDC.h"
#include "print/TemplateDlg.h"
#include "res/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

// ---- The view's window side ----

BOOL CCanvasViewShell::Guides() { return theApp.m_settings.m_bGuides; }
void CCanvasViewShell::SetGuides(BOOL bGuides) { theApp.m_settings.m_bGuides = bGuides ? 1 : 0; }
BOOL CCanvasViewShell::ShowGrid() { return theApp.m_settings.m_bShowGrid; }
int CCanvasViewShell::GridX() { return theApp.m_settings.m_nGridX; }
int CCanvasViewShell::GridY() { return theApp.m_settings.m_nGridY; }

// Each call reloads the flag from the setting, so a reference kept from an earlier call sees the
// new value too.
BOOL& CCanvasViewShell::PrintOnCD() {
  // The setting is a byte; callers write the flag through this one.
  m_bPrintOnCD = theApp.m_settings.m_bPrintOnCD;
  theApp.m_pPrintOnCDProxy = &m_bPrintOnCD;
  return m_bPrintOnCD;
}

int CCanvasViewShell::RunTemplateDialog() {
  CTemplateDlg dlg(nullptr, &m_view);
  return static_cast<int>(dlg.DoModal());
}

void CCanvasViewShell::OnRenderPass(int pass) {
  if (CCanvasInput* input = m_view.CanvasInput()) input->OnRenderPass(pass);
}

void CCanvasViewShell::UpdatePropertyBar() {
  if (theApp.m_frame.updatePropertyBar) theApp.m_frame.updatePropertyBar();
}

void CCanvasViewShell::ClearUndoHistory() { m_view.ClearUndoHistory(); }

CViewShell::PanelResize CCanvasViewShell::GetPanelResize() {
  CMainFrame* frame = GetMainFrame();
  // Without a main frame a default PanelResize is returned.
  return frame ? frame->m_wndImageBar.PanelResize() : PanelResize{};
}

void CCanvasViewShell::SetDiscPosition(int position) { m_view.Editor().SetDiscPosition(position, FALSE, FALSE); }

// ---- The window ----

CCanvasWnd::CCanvasWnd(CTavrel6View& view) : m_view(view) { MapViewCommands(); }

// The view is detached only if it still points to this window, so a canvas that has since taken
// over keeps its place.
CCanvasWnd::~CCanvasWnd() {
  if (m_view.CanvasWindow() == this) {
    m_view.SetCanvasWindow(nullptr);
    m_view.SetViewShell(nullptr);
  }
  // The window is destroyed here, not left to the base class, because virtual calls made from a
  // base destructor would no longer reach this class's OnDestroy. The shell is still alive at this
  // point, as members go after the body.
  if (m_hWnd) DestroyWindow();
}

void CCanvasWnd::MapViewCommands() {
  MapCommand(ID_VIEW_ZOOM_IN, [this] { m_view.OnViewZoomIn(); });
  MapCommand(ID_VIEW_ZOOM_OUT, [this] { m_view.OnViewZoomOut(); });
  MapCommand(ID_VIEW_FRONT_COVER, [this] { m_view.OnViewFrontCover(); });
  MapCommand(ID_VIEW_BACK_COVER, [this] { m_view.OnViewBackCover(); });
  MapCommand(ID_VIEW_DISC1, [this] { m_view.OnViewDisc1(); });
  MapCommand(ID_VIEW_DISC2, [this] { m_view.OnViewDisc2(); });
  MapCommand(ID_VIEW_GUIDES, [this] { m_view.OnViewGuides(); });
  MapCommand(ID_LAYOUT_CHANGE_TEMPLATE, [this] { m_view.OnLayoutChangeLabelTemplate(); });
  MapCommand(ID_HELP_HELP, [this] { m_view.OnHelp(); });
  MapUpdateUI(ID_VIEW_GUIDES, [](CCmdUI* ui) { ui->SetCheck(theApp.m_settings.m_bGuides ? 1 : 0); });
  // The second disc can be chosen only while the view's disc mode is "Double".
  MapUpdateUI(ID_VIEW_DISC2, [this](CCmdUI* ui) { ui->Enable(m_view.m_strDiscMode == "Double"); });
}

BOOL CCanvasWnd::CreateCanvas(CWnd* parent) {
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent, AFX_IDW_PANE_FIRST))
    return FALSE;
  // The shell is made after the window, so a size message sent during CreateEx finds m_pShell
  // null; OnSize tests for that.
  m_pShell = std::make_unique<CCanvasViewShell>(this, m_view);
  m_view.SetViewShell(m_pShell.get());
  m_view.SetCanvasWindow(this);
  return TRUE;
}

CCanvasInput* CCanvasWnd::Input() { return m_view.CanvasInput(); }

// The first handler to return TRUE ends the search, so an editing input or registered handler that
// takes a command hides the view's own entry for the same number.
BOOL CCanvasWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CCanvasInput* input = Input())
    if (input->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  for (CCmdTarget* handler : theApp.CommandHandlers())
    if (handler->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CCanvasWnd::PreTranslateMessage(MSG* msg) {
  if (CCanvasInput* input = Input())
    if (input->PreTranslateMessage(msg)) return TRUE;
  return CScrollView::PreTranslateMessage(msg);
}

void CCanvasWnd::OnPaint() {
  CPaintDC dc(this);
  // The canvas is in scrolled client pixels, as the view's geometry gives.
  const CPoint scroll = GetDeviceScrollPosition();
  // With the canvas scrolled down by 120, a point at canvas y 150 is painted at client y 30.
  dc.SetViewportOrg(-scroll.x, -scroll.y);
  m_view.OnDraw(&dc);
  if (m_view.m_bCanPaint) ++m_nPaints;
  // Origins and clipping are put back so that OnAfterDraw starts in plain client pixels, whatever
  // the drawing before it left set.
  dc.SetViewportOrg(0, 0);
  dc.SetWindowOrg(0, 0);
  dc.SelectClipRgn(nullptr);
  if (m_view.m_bCanPaint)
    if (CCanvasInput* input = Input()) input->OnAfterDraw(&dc);
}

// Reports the background as erased without painting it, which avoids a flash before OnPaint draws.
BOOL CCanvasWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CCanvasWnd::OnSize(UINT type, int cx, int cy) {
  CScrollView::OnSize(type, cx, cy);
  // Sizes that arrive before the shell is made or start-up has finished are not passed to the
  // view.
  if (m_pShell && m_view.m_bStartupFinished) m_view.OnSize();
}

void CCanvasWnd::OnTimer(UINT_PTR id) {
  if (CCanvasInput* input = Input())
    if (input->OnTimer(id)) return;
  // The editing input has the first claim on a timer, then the view; one that neither takes goes
  // to the base class.
  if (m_view.OnTimer(id)) return;
  CScrollView::OnTimer(id);
}

void CCanvasWnd::OnLButtonDown(UINT flags, CPoint point) {
  // Focus moves before the click is handled, so the editing input gets its OnSetFocus ahead of
  // OnLButtonDown.
  SetFocus();
  if (CCanvasInput* input = Input()) input->OnLButtonDown(flags, point);
}
void CCanvasWnd::OnLButtonUp(UINT flags, CPoint point) {
  if (CCanvasInput* input = Input()) input->OnLButtonUp(flags, point);
}
void CCanvasWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  if (CCanvasInput* input = Input()) input->OnLButtonDblClk(flags, point);
}
void CCanvasWnd::OnRButtonDown(UINT flags, CPoint point) {
  if (CCanvasInput* input = Input()) input->OnRButtonDown(flags, point);
}
void CCanvasWnd::OnMouseMove(UINT flags, CPoint point) {
  if (CCanvasInput* input = Input()) input->OnMouseMove(flags, point);
}
BOOL CCanvasWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (CCanvasInput* input = Input())
    if (input->OnSetCursor(wnd, hitTest, message)) return TRUE;
  // Reached only when the input set no cursor; the default handling would otherwise replace the
  // one it chose.
  return CScrollView::OnSetCursor(wnd, hitTest, message);
}
void CCanvasWnd::OnKeyDown(UINT ch, UINT repeat, UINT flags) {
  if (CCanvasInput* input = Input()) input->OnKeyDown(ch, repeat, flags);
}
void CCanvasWnd::OnKeyUp(UINT ch, UINT repeat, UINT flags) {
  if (CCanvasInput* input = Input()) input->OnKeyUp(ch, repeat, flags);
}
void CCanvasWnd::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (CCanvasInput* input = Input()) input->OnChar(ch, repeat, flags);
}
void CCanvasWnd::OnSetFocus(CWnd* oldWnd) {
  CScrollView::OnSetFocus(oldWnd);
  if (CCanvasInput* input = Input()) input->OnSetFocus();
}
void CCanvasWnd::OnKillFocus(CWnd* newWnd) {
  CScrollView::OnKillFocus(newWnd);
  if (CCanvasInput* input = Input()) input->OnKillFocus();
}
void CCanvasWnd::OnContextMenu(CWnd* wnd, CPoint screenPoint) {
  if (CCanvasInput* input = Input()) input->OnContextMenu(wnd, screenPoint);
}

void CCanvasWnd::OnDestroy() {
  // The view cleans up while its shell is still attached; only then is the shell taken away.
  m_view.OnDestroy();
  m_view.SetViewShell(nullptr);
  CScrollView::OnDestroy();
}
