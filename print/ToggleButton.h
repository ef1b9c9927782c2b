// CToggleButton: the wizard's two-state picture button choosing the part of
// a cover template being edited: "Front" / "Back" for a jewel case, "Case"
// / "Booklet" for a DVD case. State 1 is part 1 (front cover or booklet).
#pragma once

#include <functional>

#include "platform/controls/Controls.h"
#include "platform/gdi/ImageList.h"

class CToggleButton : public CButton {
 public:
  CToggleButton();
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  // The part a click at x chooses: without DVD pictures the left half
  // (x < 64) is part 1, with them the right half (x >= 64).
  static BYTE StateAt(int x, BYTE dvdPictures) { return dvdPictures ? (x >= 64 ? 1 : 0) : (x < 64 ? 1 : 0); }

  BYTE m_bState = 1;
  BYTE m_bDvdPictures = 0;
  CImageList m_pictures;  // 0 Front lit, 1 Back lit, 2 Case lit, 3 Booklet lit; 145 x 36
  std::function<void()> m_beforeToggle;  // the wizard commits what was typed
  std::function<void()> m_onToggle;  // the wizard lays itself out again
};
