#include "controls/IconStatic.h"

#include "platform/Core.h"
#include "platform/window/PaintDC.h"

void CIconStatic::OnPaint() {
  RunGuarded(378, [&] {
    CPaintDC dc(this);
    if (HICON icon = GetIcon()) dc.DrawIcon(0, 0, icon);
  });
}
