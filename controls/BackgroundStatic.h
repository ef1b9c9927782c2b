// A caption or readout that paints the application background behind its
// text (double-buffered), in the dialog font or the template's.
#pragma once

#include "platform/controls/Controls.h"

class CBackgroundStatic : public CStatic {
 public:
  BYTE m_bCaption = 0;
  BYTE m_bEnabled = 1;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnEnable(BOOL enable) override;
  int OnCreate(LPCREATESTRUCT cs) override;
};
