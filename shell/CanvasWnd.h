// The view's window: a scroll view that paints the canvas through the
// view's OnDraw into its back buffer, and hands its size, scrolling,
// timers, mouse and keys to the view and its editing input. Commands go
// first to the editing input, then to the handlers other areas registered
// with the application, then to the view's own commands.
#pragma once

#include <memory>

#include "design/ScrollViewShell.h"
#include "platform/window/ScrollView.h"

class CTavrel6View;
class CCanvasInput;

// The view's window side, answering the settings from the application.
class CCanvasViewShell : public CScrollViewShell {
 public:
  CCanvasViewShell(CScrollView* wnd, CTavrel6View& view) : CScrollViewShell(wnd), m_view(view) {}
  BOOL Guides() override;
  void SetGuides(BOOL bGuides) override;
  BOOL ShowGrid() override;
  int GridX() override;
  int GridY() override;
  BOOL& PrintOnCD() override;
  int RunTemplateDialog() override;
  void OnRenderPass(int pass) override;
  void UpdatePropertyBar() override;
  void ClearUndoHistory() override;
  void SetDiscPosition(int position) override;
  PanelResize GetPanelResize() override;

 private:
  CTavrel6View& m_view;
  BOOL m_bPrintOnCD = FALSE;
};

class CCanvasWnd : public CScrollView {
 public:
  explicit CCanvasWnd(CTavrel6View& view);
  ~CCanvasWnd() override;

  // Makes the window as a child of the frame and hands it to the view.
  BOOL CreateCanvas(CWnd* parent);
  CTavrel6View& View() { return m_view; }
  CCanvasViewShell& Shell() { return *m_pShell; }

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
  void OnDestroy() override;

  // Paints that drew the canvas (the start-up benchmark waits for the first).
  int m_nPaints = 0;

 private:
  void MapViewCommands();
  CCanvasInput* Input();
  CTavrel6View& m_view;
  std::unique_ptr<CCanvasViewShell> m_pShell;
};
