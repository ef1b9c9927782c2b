// A transparent text label; disabled text looks engraved.
#pragma once

#include "platform/controls/Controls.h"

class CEmbossStatic : public CStatic {
 public:
  BYTE m_bCentred = 0;
  void OnPaint() override;
};
