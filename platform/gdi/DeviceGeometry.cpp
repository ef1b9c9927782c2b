/*
 * Resizes a DC's surface and swaps its paint transform, then marks clip and painter state as
 * stale; image-backed surfaces are refused untouched.
 */
#include "platform/gdi/DeviceGeometry.h"

#include "platform/gdi/GdiInternal.h"

namespace gdi {

bool SetDeviceGeometry(CDC& dc, int width, int height, const QTransform& toPaint) {
  GdiDCState& s = *dc.m_pState;
  if (!s.surface || s.surface->image || !s.surface->device) return false;
  s.surface->width = width;
  s.surface->height = height;
  s.surface->toPaint = toPaint;
  s.ClipChanged();
  s.painterDirty = true;
  return true;
}

}  // namespace gdi
