// Plain text painted over the dialog's background.
#pragma once

#include "platform/controls/Controls.h"

class CTransparentStatic : public CStatic {
 public:
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
