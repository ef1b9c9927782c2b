// The icon of a message: draws the icon set on the static control at (0, 0).
#pragma once

#include "platform/controls/Controls.h"

class CIconStatic : public CStatic {
 public:
  // Sets the icon and, like an icon static of the system, sizes the control
  // to it so that the whole icon shows.
  HICON SetIcon(HICON icon);
  void OnPaint() override;
};
