// What the view's rendering and geometry ask of the window and of the rest
// of the program: the view's client area, scroll position and sizes,
// repainting, the settings that rendering reads, and the editing
// controller's hooks. Without a window (tests, export) CNoViewShell stands
// in: a fixed client area, scroll sizes and positions kept as numbers.
#pragma once

#include "platform/Core.h"

class CDC;

class CRichChild;

class CViewShell {
 public:
  virtual ~CViewShell() = default;

  // ---- Window side ----
  // The client area left over by the control bars, in client pixels.
  virtual CRect GetClientArea() = 0;
  // Where client (0, 0) lies on the screen.
  virtual CPoint GetClientOrigin() = 0;
  virtual CPoint GetScrollPosition() = 0;
  virtual CSize GetTotalSize() = 0;
  // MM_TEXT scroll sizes with the default page and line steps.
  virtual void SetScrollSizes(CSize total) = 0;
  virtual void ScrollToPosition(CPoint position) = 0;
  // bar: 0 horizontal, 1 vertical.
  virtual void SetScrollPos(int bar, int position, BOOL bRedraw) = 0;
  virtual void HideScrollBars() = 0;
  virtual void Invalidate() = 0;
  virtual void SetFocusToView() {}
  // The DC of the view's back buffer for drawing outside a paint (inverted
  // frames), null without a window; UpdateRect asks for that area to be shown.
  virtual CDC* GetBackBufferDC() { return nullptr; }
  virtual void UpdateRect(const CRect& /*rect*/) {}
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  // The docked panels' resize state for PlacePage. kind 1: the Text Editor
  // panel is being resized (saved view rect, origin, scroll and total are
  // set), 2: the Images panel (no origin), 3: a panel edge is tracked,
  // 0: none.
  struct PanelResize {
    int kind = 0;
    CRect rcSavedView;
    CPoint ptSavedOrigin;
    CPoint ptSavedScroll;
    CSize sizeSavedTotal;
  };
  virtual PanelResize GetPanelResize() { return {}; }

  // ---- Settings ----
  virtual BOOL Guides() = 0;
  virtual void SetGuides(BOOL bGuides) = 0;
  virtual BOOL ShowGrid() = 0;
  virtual int GridX() = 0;
  virtual int GridY() = 0;
  virtual BOOL& PrintOnCD() = 0;

  // ---- Editing controller and panels ----
  virtual void OnRenderPass(int /*pass*/) {}
  virtual void UpdatePropertyBar() {}
  // Undo history: emptied when a template is applied.
  virtual void ClearUndoHistory() {}
  // The editing controller's disc position command (4: back to disc 1).
  virtual void SetDiscPosition(int /*position*/) {}
  // Runs the Change Label Template dialog: its result, -1 when it could not
  // be created; IDOK when the user accepted.
  virtual int RunTemplateDialog() { return -1; }
};

// The stand-in without a window.
class CNoViewShell : public CViewShell {
 public:
  CRect GetClientArea() override { return m_rcClient; }
  CPoint GetClientOrigin() override { return m_ptOrigin; }
  CPoint GetScrollPosition() override { return m_ptScroll; }
  CSize GetTotalSize() override { return m_sizeTotal; }
  void SetScrollSizes(CSize total) override;
  void ScrollToPosition(CPoint position) override;
  void SetScrollPos(int bar, int position, BOOL bRedraw) override;
  void HideScrollBars() override {}
  void Invalidate() override { ++m_nInvalidations; }
  BOOL Guides() override { return m_bGuides; }
  void SetGuides(BOOL bGuides) override { m_bGuides = bGuides; }
  BOOL ShowGrid() override { return m_bShowGrid; }
  int GridX() override { return m_nGridX; }
  int GridY() override { return m_nGridY; }
  BOOL& PrintOnCD() override { return m_bPrintOnCD; }
  int RunTemplateDialog() override { return m_nTemplateDialogResult; }
  void OnRenderPass(int pass) override { m_lastPass = pass; }

  CRect m_rcClient{0, 0, 1000, 700};
  CPoint m_ptOrigin{0, 0};
  CPoint m_ptScroll{0, 0};
  CSize m_sizeTotal{0, 0};
  BOOL m_bGuides = FALSE;
  BOOL m_bShowGrid = FALSE;
  int m_nGridX = 125;
  int m_nGridY = 125;
  BOOL m_bPrintOnCD = FALSE;
  int m_nTemplateDialogResult = -1;
  int m_nInvalidations = 0;
  int m_lastPass = 0;
};
