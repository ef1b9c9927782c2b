// What the canvas window hands on to the editing code: the mouse and the
// keyboard, the cursor, the editing timers, the commands routed to the view
// and the drawing over a painted canvas (selection, handles, caret). The
// view holds one; without it the canvas only shows the design.
#pragma once

#include "platform/Core.h"
#include "platform/window/CmdTarget.h"

class CDC;
class CWnd;
struct MSG;

class CCanvasInput : public CCmdTarget {
 public:
  ~CCanvasInput() override = default;

  // TRUE when it set a cursor.
  virtual BOOL OnSetCursor(CWnd* /*wnd*/, UINT /*hitTest*/, UINT /*message*/) { return FALSE; }
  virtual void OnLButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnLButtonDblClk(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnRButtonDown(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnMouseMove(UINT /*flags*/, CPoint /*point*/) {}
  virtual void OnContextMenu(CWnd* /*wnd*/, CPoint /*screenPoint*/) {}
  virtual void OnKeyDown(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnKeyUp(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
  virtual void OnSetFocus() {}
  virtual void OnKillFocus() {}
  // TRUE when the message was handled and goes no further. A key message
  // offered here and then passed to OnKeyDown, OnKeyUp or OnChar is taken
  // once.
  virtual BOOL PreTranslateMessage(MSG* /*msg*/) { return FALSE; }
  // TRUE when the timer was the editing code's.
  virtual BOOL OnTimer(UINT_PTR /*id*/) { return FALSE; }
  // Drawn over the canvas after the pages are painted (the handles), on a
  // DC in client pixels.
  virtual void OnAfterDraw(CDC* /*dc*/) {}
  // The view's page rendering: 1044 before the page bitmaps are redrawn,
  // 1045 after (caret and selection are taken down and drawn again). The
  // view shell passes its OnRenderPass on here.
  virtual void OnRenderPass(int /*pass*/) {}

  // The application's idle jobs: the characters typed since the last pass
  // go in as one undo step; the selected item is laid out again.
  virtual void InsertTypedText(const CString& /*text*/) {}
  virtual void RelayoutSelection() {}
};
