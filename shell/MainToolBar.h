// The main tool bar (control id 1054): the label parts, zoom, Read CD,
// Insert, guides, undo, redo and print. The Insert button opens a menu of
// the eight kinds of item.
#pragma once

#include "platform/controls/CommonControls.h"
#include "platform/window/FrameWnd.h"

class CMainToolBar : public CToolBar {
 public:
  CMainToolBar();
  ~CMainToolBar() override;

  // Runs the Insert menu below a button rectangle (screen coordinates) and
  // inserts the chosen kind.
  void ShowInsertMenu(const CRect& screenRect);
  // The kind string of an Insert command, "" for another command.
  static CString InsertKind(UINT id);

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnDestroy() override;

  BYTE m_bSkipNextRelease = 0;
  CMenu m_menuInsert;

 protected:
  // Whether the menu was closed by a left-button press on the rectangle
  // (screen coordinates): that press's release must not reopen it.
  virtual BOOL ClosedByClickOn(const CRect& screenRect);

 private:
  void PaintBackground();
};
