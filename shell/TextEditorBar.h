// The "Text Editor" panel (control id 1048) on the left of the main window:
// the album fields and the track grid. Its contents come with their own
// work; here it is the panel's frame.
#pragma once

#include "shell/DockPanel.h"

class CTextEditorBar : public CSizingControlBarCF {
 public:
  CTextEditorBar();
  ~CTextEditorBar() override;
  // Lays out and paints the panel for a rectangle in screen coordinates
  // (all zero: its window rectangle); nothing while hidden.
  virtual void Layout(const CRect& screenRect);
  // The width the frame docks the panel at: its three field widths + 27.
  int DockWidth() const { return m_nFieldWidth[0] + m_nFieldWidth[1] + m_nFieldWidth[2] + 27; }
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  BYTE m_bLayoutChildren = 1;
  int m_nFieldWidth[3] = {40, 150, 50};
};
