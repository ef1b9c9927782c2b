// The device of a DC drawn on a paint device of another shape: a printer page
// whose device pixels start at the printable corner of the paper, or are
// turned a quarter for a landscape page on portrait paper. For use inside
// platform/ only.
#pragma once

#include <QTransform>

#include "platform/gdi/DC.h"

namespace gdi {

// The DC's device becomes width x height pixels (what it clips to), mapped
// onto its paint device by toPaint. The DC must draw on a paint device
// (AttachDevice). FALSE without one.
bool SetDeviceGeometry(CDC& dc, int width, int height, const QTransform& toPaint);

}  // namespace gdi
