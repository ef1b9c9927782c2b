// What the view holds for editing: the controller, the default host, the
// undo recorder the item accessors write to, and the canvas input object
// the canvas window hands its mouse, keys, timers and commands to.
#pragma once

#include <memory>

#include "design/CanvasInput.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"

class CViewUndoRecorder : public CUndoRecorder {
 public:
  explicit CViewUndoRecorder(CTavrel6View& view) : m_view(view) {}
  void RecordUndo(const char* key, CRichChild* item, const CString& oldValue, const CString& newValue) override {
    m_view.RecordUndoEntry(key, item, oldValue, newValue);
  }

 private:
  CTavrel6View& m_view;
};

class CViewInput : public CCanvasInput {
 public:
  explicit CViewInput(CTavrel6View& view);
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override { m_view.OnLButtonDown(flags, point); }
  void OnLButtonUp(UINT flags, CPoint point) override { m_view.OnLButtonUp(flags, point); }
  void OnLButtonDblClk(UINT flags, CPoint point) override { m_view.OnLButtonDblClk(flags, point); }
  void OnRButtonDown(UINT flags, CPoint point) override { m_view.OnRButtonDown(flags, point); }
  void OnMouseMove(UINT flags, CPoint point) override { m_view.OnMouseMove(flags, point); }
  void OnContextMenu(CWnd*, CPoint screenPoint) override { m_view.OnContextMenu(screenPoint); }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override { Key(0x0100, ch, repeat, flags); }
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override { Key(0x0101, ch, repeat, flags); }
  void OnChar(UINT ch, UINT repeat, UINT flags) override { Key(0x0102, ch, repeat, flags); }
  void OnSetFocus() override;
  void OnKillFocus() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnTimer(UINT_PTR id) override;
  void OnAfterDraw(CDC* dc) override;
  void OnRenderPass(int pass) override;
  void InsertTypedText(const CString& text) override;
  void RelayoutSelection() override;

 private:
  void Key(UINT message, UINT ch, UINT repeat, UINT flags);
  CTavrel6View& m_view;
  // The key message PreTranslateMessage handled last: the window's own
  // handler for it then passes it on again, and it is not taken twice.
  UINT m_nPreMessage = 0;
  WPARAM m_nPreKey = 0;
};

struct CViewEditing {
  explicit CViewEditing(CTavrel6View& view) : editor(view), recorder(view), input(view), m_view(view) {}
  // The history goes with the view.
  ~CViewEditing() { m_view.ClearUndoHistory(); }
  CViewEditing(const CViewEditing&) = delete;
  CViewEditing& operator=(const CViewEditing&) = delete;
  CEditingHost defaultHost;
  CEditingHost* host = &defaultHost;
  CObjectEditor editor;
  CViewUndoRecorder recorder;
  CViewInput input;

 private:
  CTavrel6View& m_view;
};
