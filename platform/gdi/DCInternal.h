// Helpers shared by the DC's sources.
#pragma once

#include "platform/gdi/GdiInternal.h"

namespace gdi {

long long MulDivRound(long long a, long long b, long long c);

// Logical to device: d = (l - wo) * num / den + vo, rounded.
struct Mapping {
  POINT wo{0, 0};
  POINT vo{0, 0};
  long long xNum = 1, xDen = 1, yNum = 1, yDen = 1;
  POINT ToDevice(POINT p) const {
    return POINT{static_cast<LONG>(MulDivRound(p.x - wo.x, xNum, xDen) + vo.x),
                 static_cast<LONG>(MulDivRound(p.y - wo.y, yNum, yDen) + vo.y)};
  }
  POINT ToLogical(POINT p) const {
    return POINT{static_cast<LONG>(MulDivRound(p.x - vo.x, xDen, xNum) + wo.x),
                 static_cast<LONG>(MulDivRound(p.y - vo.y, yDen, yNum) + wo.y)};
  }
  QPointF ToDeviceF(double x, double y) const {
    return QPointF((x - wo.x) * double(xNum) / xDen + vo.x, (y - wo.y) * double(yNum) / yDen + vo.y);
  }
  bool Identity() const { return xNum == xDen && yNum == yDen; }
  double ScaleX() const { return double(xNum) / xDen; }
  double ScaleY() const { return double(yNum) / yDen; }
  QTransform Transform() const;
};

Mapping MappingOf(const GdiDCState& s);
RECT NormalRect(const POINT& a, const POINT& b);
void InitDefaults(GdiDCState& s);
void LeaveSurface(GdiDCState& s);
// The surface's painter with this DC's mapping and clip (null without one).
QPainter* PainterFor(GdiDCState& s);
// Ends the painter of a wrapped image after an operation.
inline void FinishPaint(GdiDCState& s) {
  if (s.surface && s.surface->transient) s.surface->EndPainter();
}
QColor QColorOf(COLORREF c);

// A logical rectangle as a normalised device rectangle.
RECT DeviceRect(const GdiDCState& s, int l, int t, int r, int b);
// A region in logical units as device units.
Region RegionToDevice(const GdiDCState& s, const Region& r);

// Fills a device region (clipped to what is visible) with a solid colour, the
// brush's pattern or a mix mode.
void FillDeviceRegion(GdiDCState& s, const Region& shape, const GdiBrushData* brush, int rop2);
void FillDeviceRect(GdiDCState& s, const RECT& r, const GdiBrushData* brush, int rop2);
void FillDeviceRectColor(GdiDCState& s, const RECT& r, COLORREF color);
// A raster operation without source over a device region.
void PatDeviceRegion(GdiDCState& s, const Region& shape, BYTE rop, const GdiBrushData* brush);

}  // namespace gdi
