// CPen: line drawing. Width 0 or 1 is the one-pixel cosmetic pen; the dashed
// styles are cosmetic patterns; PS_INSIDEFRAME keeps wide frames inside
// their rectangle.
#pragma once

#include "platform/gdi/GdiObject.h"

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }

  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(const LOGPEN* pen);
  int GetLogPen(LOGPEN* out) const;

  BOOL Attach(HPEN h);
  HPEN Detach();
  HPEN GetSafeHandle() const;
  operator HPEN() const { return GetSafeHandle(); }
  static CPen* FromHandle(HPEN h);
};
