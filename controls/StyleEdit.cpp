/*
 * Lets one edit class behave in different ways, chosen by m_nStyle. The style is applied when the
 * window is attached or created, so a later change needs another call to ApplyStyle. In style 1
 * the stepping keys, the wheel and change notices go to a slider: the one in m_pSlider, else the
 * parent if it is one. With no slider, the keys fall through to the edit, while wheel and notices
 * are simply consumed.
 */
#include "controls/StyleEdit.h"

#include "controls/ValueSlider.h"
#include "platform/system/Guard.h"
#include "shell/Tavrel6App.h"

CStyleEdit::CStyleEdit() { m_brGrey.CreateSolidBrush(RGB(185, 185, 185)); }
CStyleEdit::~CStyleEdit() = default;

BOOL CStyleEdit::AcceptsChar(UINT ch) { return (ch >= '0' && ch <= '9') || ch == 8 || ch == '+' || ch == '-'; }

CValueSlider* CStyleEdit::Slider() {
  if (m_pSlider) return m_pSlider;
  return dynamic_cast<CValueSlider*>(GetParent());
}

void CStyleEdit::ApplyStyle() {
  if (!m_hWnd) return;
  SetDisplayOnly(m_nStyle == 0);
}

void CStyleEdit::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  ApplyStyle();
}

int CStyleEdit::OnCreate(LPCREATESTRUCT cs) {
  const int r = CEdit::OnCreate(cs);
  ApplyStyle();
  return r;
}

BOOL CStyleEdit::PreTranslateMessage(MSG* msg) {
  BOOL consumed = FALSE;
  // A return in here leaves only the lambda, so the outcome travels in consumed.
  RunGuarded(1096, [&] {
    if (m_nStyle != 1 || !msg) return;
    CValueSlider* slider = Slider();
    if (msg->message == WM_KEYDOWN && slider) {
      switch (msg->wParam) {
        case VK_UP: slider->StepUp(1); consumed = TRUE; return;
        case VK_DOWN: slider->StepDown(1); consumed = TRUE; return;
        case VK_PRIOR: slider->StepUp(10); consumed = TRUE; return;
        case VK_NEXT: slider->StepDown(10); consumed = TRUE; return;
        default: break;
      }
    }
    // Ctrl+V arrives as character 22 and is dropped here as well.
    if (msg->message == WM_CHAR && !AcceptsChar(static_cast<UINT>(msg->wParam))) consumed = TRUE;
  });
  if (consumed) return TRUE;
  return CEdit::PreTranslateMessage(msg);
}

BOOL CStyleEdit::OnEraseBkgnd(CDC* dc) {
  if (m_nStyle != 1) return CEdit::OnEraseBkgnd(dc);
  RunGuarded(422, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return TRUE;
}

void CStyleEdit::OnLButtonDown(UINT flags, CPoint point) {
  // Style 0 takes no click: no caret, no selection.
  if (m_nStyle == 0) return;
  CEdit::OnLButtonDown(flags, point);
}

BOOL CStyleEdit::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  if (m_nStyle == 1) {
    RunGuarded(1095, [&] {
      if (CValueSlider* slider = Slider()) {
        // One wheel message is 3 steps, however large its delta.
        if (delta < 0) slider->StepDown(3);
        else slider->StepUp(3);
      }
    });
    return TRUE;
  }
  return CEdit::OnMouseWheel(flags, delta, screenPoint);
}

BOOL CStyleEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == EN_UPDATE) && m_nStyle == 1) {
    RunGuarded(1097, [&] {
      // Both notices are passed on, so a single edit can reach NotifyValue twice.
      if (CValueSlider* slider = Slider()) slider->NotifyValue();
    });
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}
