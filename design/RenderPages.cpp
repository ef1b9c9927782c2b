// Redrawing the page bitmaps of the current sheet.
#include "design/Tavrel6View.h"

void CTavrel6View::RenderPages(int pass) {
  RunGuarded(24, [&] { m_pShell->OnRenderPass(pass); });
}

void CTavrel6View::EmptyDiscRegions() {}
