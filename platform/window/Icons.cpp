#include "platform/window/WndPrivate.h"

void AfxApplyWindowIcon(CWnd* wnd) {
  (void)wnd;  // shown once the drawing layer's icon images are available
}
