// An edit box with a style number. Style 0 shows its text over the
// dialog's background and takes no clicks, caret or focus (the message
// dialog's and the About box's text areas). Style 1 is a value slider's
// number box: the application background behind it, only digits, signs and
// Backspace typed, and the arrow keys, page keys and wheel stepping the
// slider it belongs to.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/gdi/Gdi.h"

class CValueSlider;

class CStyleEdit : public CEdit {
 public:
  CStyleEdit();
  ~CStyleEdit() override;

  int m_nStyle = 0;
  CBrush m_brGrey;
  // The slider of a style-1 box (its parent unless set).
  CValueSlider* m_pSlider = nullptr;

  // Applies the style to the window (called when it is attached or made).
  void ApplyStyle();
  // The character filter of style 1: TRUE for the characters it passes.
  static BOOL AcceptsChar(UINT ch);

  void PreSubclassWindow() override;
  int OnCreate(LPCREATESTRUCT cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  CValueSlider* Slider();
};
