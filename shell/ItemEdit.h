// The Text Editor panel's edits: CItemEdit writes what the user types into
// the album field it is bound to (a field edit, or the track grid's cell
// editor), as one undo step carried by the current part's item, and hands
// Ctrl+Z and Ctrl+Y to the canvas. CTrackCountCombo sets the number of
// tracks of its track list.
#pragma once

#include <functional>

#include "platform/controls/Controls.h"

class CTextEditorBar;
class CTrackListCtrl;
class CTavrel6View;

class CItemEdit : public CEdit {
 public:
  CString m_strItem;
  int m_nHeight = 0;
  CTextEditorBar* m_pPanel = nullptr;
  CTrackListCtrl* m_pGrid = nullptr;  // set for the grid's cell editor

  // The user changed the text: write it into the field.
  void OnUpdate();
  BOOL IsCellEditor() const { return m_strItem.Left(10) == "Track List"; }

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSetFocus(CWnd* oldWnd) override;
  void OnKillFocus(CWnd* newWnd) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
};

class CTrackCountCombo : public CComboBox {
 public:
  CString m_strItem;
  CTextEditorBar* m_pPanel = nullptr;

  void ApplyTrackCount();
  void OnCloseUp();
  // The keys the count field takes (Backspace, Left, Right, the main
  // keyboard's digits).
  static BOOL AcceptsKey(UINT vk);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSetFocus(CWnd* oldWnd) override;
};

// The view the panel edits (the frame's design view, else the application's).
CTavrel6View* TextEditorView();
// Records a change of the field named name as one undo step carried by the
// current part's item (none without that item), around change; linked
// items take the new field text inside the step. The step is closed and
// the carrier restored on every path out.
void RecordFieldChange(CTavrel6View& view, const CString& name, const std::function<void()>& change);
// Hands the keyboard to the canvas.
void FocusCanvas();
