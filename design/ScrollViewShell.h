// The view's window side over a scroll view: its client area, scroll
// position and sizes, back buffer, repainting and wait cursor. The settings
// and the editing controller's hooks stay as the stand-in keeps them until
// the application shell answers them.
#pragma once

#include <memory>

#include "design/ViewShell.h"

class CScrollView;
class CClientDC;

class CScrollViewShell : public CNoViewShell {
 public:
  explicit CScrollViewShell(CScrollView* wnd);
  ~CScrollViewShell() override;

  CRect GetClientArea() override;
  CPoint GetClientOrigin() override;
  CPoint GetScrollPosition() override;
  CSize GetTotalSize() override;
  void SetScrollSizes(CSize total) override;
  void ScrollToPosition(CPoint position) override;
  void SetScrollPos(int bar, int position, BOOL bRedraw) override;
  void HideScrollBars() override;
  void Invalidate() override;
  void SetFocusToView() override;
  // One DC at a time; UpdateRect releases it, which shows what it drew.
  CDC* GetBackBufferDC() override;
  void UpdateRect(const CRect& rect) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

 private:
  CScrollView* m_pWnd;
  std::unique_ptr<CClientDC> m_pBufferDC;
};
