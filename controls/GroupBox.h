// A group frame drawn by the program: an etched (or flat) frame with its
// caption. It never takes the focus or the mouse.
#pragma once

#include "platform/controls/Controls.h"

class CGroupBox : public CButton {
 public:
  BYTE m_bShadow = 0;
  BYTE m_bHeaderOnly = 0;
  BYTE m_bNormalCaption = 1;
  void PreSubclassWindow() override;
  void OnPaint() override;
};
