// The icon of a message: draws the icon set on the static control at (0, 0).
#pragma once

#include "platform/controls/Controls.h"

class CIconStatic : public CStatic {
 public:
  void OnPaint() override;
};
