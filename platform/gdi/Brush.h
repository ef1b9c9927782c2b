// CBrush: area filling, solid, hollow or a tiled bitmap pattern.
#pragma once

#include "platform/gdi/GdiObject.h"

class CBitmap;

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  UINT_PTR lbHatch;
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }

  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateSysColorBrush(int index);
  // The bitmap is copied; tiles start at the DC's brush origin.
  BOOL CreatePatternBrush(CBitmap* bitmap);
  int GetLogBrush(LOGBRUSH* out) const;

  BOOL Attach(HBRUSH h);
  HBRUSH Detach();
  HBRUSH GetSafeHandle() const;
  operator HBRUSH() const { return GetSafeHandle(); }
  static CBrush* FromHandle(HBRUSH h);
};
