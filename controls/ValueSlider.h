// Sliders. CPosSlider puts its thumb straight under the pointer on a press
// and follows a drag, posting every step to its parent as WM_HSCROLL with
// codes of its own for the start (513) and the end (514) of a drag.
// CValueSlider is the properties bar's compact slider: its title at the top
// left, a sunken channel with a centre tick, the thumb as an icon of the
// tool image list, and a number box at its right end.
#pragma once

#include "controls/StyleEdit.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"

// Codes of the slider's WM_HSCROLL beside the track-bar ones.
constexpr UINT SLIDER_THUMBPOSITION = 4;  // a typed or stepped value
constexpr UINT SLIDER_THUMBTRACK = 5;     // moved while dragging
constexpr UINT SLIDER_PRESS = 0x201;
constexpr UINT SLIDER_RELEASE = 0x202;

class CPosSlider : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
  int GetRangeMin() const { return m_nMin; }
  int GetRangeMax() const { return m_nMax; }
  int GetPos() const { return m_nPos; }
  void SetPos(int pos);
  // The channel, client coordinates.
  virtual void GetChannelRect(LPRECT rect) const;
  virtual void GetThumbRect(LPRECT rect) const;

  BYTE m_bTracking = 0;

  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  // The capture taken away ends a drag as its release would.
  void OnCancelMode() override;
  void NotifyParent(UINT code);
  BOOL SetPosFromPoint(CPoint point);
  // The position a pointer offset gives on a channel of a length.
  static int PosFromOffset(int minPos, int maxPos, int offset, int length);

 protected:
  int m_nMin = 0;
  int m_nMax = 100;
  int m_nPos = 0;
};

class CValueSlider : public CPosSlider {
 public:
  CValueSlider();
  ~CValueSlider() override;

  BYTE m_bTyped = 0;
  BYTE m_bBlankZero = 1;
  CBitmap* m_pBackground = nullptr;
  BYTE m_bThumbHot = 0;
  CStyleEdit m_edit;
  CRect m_rcEdit;
  int m_nEditWidth = 0;
  int m_nEditHeight = 0;

  void NotifyValue();
  void StepUp(int n);
  void StepDown(int n);
  void SetEditSel(int start, int end);
  void GetEditSel(int& start, int& end) const;
  void SetEditFocus();
  void SetEditText(LPCTSTR text);
  CString GetEditText() const;
  void ResetBackground();
  CSize GetBuddySize();

  void GetChannelRect(LPRECT rect) const override;
  void GetThumbRect(LPRECT rect) const override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnSize(UINT type, int cx, int cy) override;
  BOOL DestroyWindow() override;

  // The value an edit text gives (a leading "+" taken, "-" alone 0).
  static int ParseValue(const CString& text);
  // The edit text the slider shows for position p; blankZero is the flag,
  // updated as the drawing updates it.
  static CString ValueText(int p, BOOL typed, BYTE& blankZero, const CString& current);
  // The text after stepping up (or down) by n from text.
  static CString StepText(const CString& text, int n, BOOL up, BYTE& blankZero);

 private:
  void BuildBackground();
  void DrawBackground(CDC* dc);
  void DrawThumb(CDC* dc, BOOL hot);
  void RefreshEdit();
};
