// The "Images" panel (control id 1057) on the right of the main window:
// the picture gallery. Its contents come with their own work; here it is
// the panel's frame.
#pragma once

#include "shell/DockPanel.h"

class CImageBar : public CSizingControlBarCF {
 public:
  CImageBar();
  ~CImageBar() override;
  // Lays the panel out and paints it for a rectangle in screen coordinates
  // (all zero: its window rectangle); nothing while hidden.
  virtual void DrawBar(const CRect& screenRect);
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  BYTE m_bLayoutChildren = 1;
};
