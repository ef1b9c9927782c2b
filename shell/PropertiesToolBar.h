// The properties tool bar (control id 1060): the options of the selected
// item. Its contents come with their own work; here it is an empty bar.
#pragma once

#include "platform/window/FrameWnd.h"

class CRichChild;

class CPropertiesToolBar : public CToolBar {
 public:
  CPropertiesToolBar();
  ~CPropertiesToolBar() override;
  // The bar's own set-up after the frame created it.
  void SetupBar();
  void UpdateForItem(CRichChild* item);
  void OnWindowPosChanged(WINDOWPOS* pos) override;
};
