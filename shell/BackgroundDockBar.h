// The main frame's four docking areas: dock bars whose background is the
// application's pattern aligned to the main window's client area, so that
// the areas round the tool bars and panels continue the window's texture.
#pragma once

#include "platform/Core.h"
#include "platform/window/FrameWnd.h"

class CBackgroundDockBar : public CDockBar {
 public:
  explicit CBackgroundDockBar(UINT id) : CDockBar(id) {}

  // Fills the dock bar's client rectangle with pattern 1 while the main
  // window shows the design view and the Images panel is not being resized;
  // paints nothing otherwise. Always 0.
  BOOL OnEraseBkgnd(CDC* dc) override;
};
