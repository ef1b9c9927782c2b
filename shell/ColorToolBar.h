// The colour tool bar (control id 1053): the palette and the Custom Color
// button. Its contents come with its own work; here it is an empty bar.
#pragma once

#include "platform/window/FrameWnd.h"

class CColorToolBar : public CToolBar {
 public:
  CColorToolBar();
  ~CColorToolBar() override;
  // The bar's own set-up after the frame created it.
  void SetupBar();
  void OnWindowPosChanged(WINDOWPOS* pos) override;
};
