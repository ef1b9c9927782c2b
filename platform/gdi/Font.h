// CFont: a font made from a LOGFONT. lfHeight is in logical units of the DC
// that draws with it: negative for the character (em) height, positive for
// the cell height, 0 for the default. lfEscapement turns the text
// counter-clockwise in tenths of a degree. Faces resolve through fontconfig;
// "Arial", "Times New Roman" and "Courier New" give their metric-compatible
// faces, the interface faces the closest installed sans face.
#pragma once

#include "platform/gdi/GdiObject.h"

class CDC;

class CFont : public CGdiObject {
 public:
  CFont() = default;

  BOOL CreateFontIndirect(const LOGFONT* lf);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                  BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
  // lfHeight in tenths of a point: the font is lfHeight / 720 inch high, in
  // the logical units of dc (the screen's when dc is null).
  BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
  BOOL CreatePointFont(int pointSizeTenths, LPCTSTR faceName, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* out) const;

  BOOL Attach(HFONT h);
  HFONT Detach();
  HFONT GetSafeHandle() const;
  operator HFONT() const { return GetSafeHandle(); }
  static CFont* FromHandle(HFONT h);
};
