// The fuzz build has no windowing layer; what the drawing platform asks of
// it is answered here.
#include "platform/gdi/GdiTypes.h"

COLORREF GetSysColor(int) { return RGB(192, 192, 192); }
