// Hue, saturation and lightness adjustment of the imaging kit's pictures:
// in place, or from one picture into a copy of the same size and format.
// Only the selection box is adjusted when the picture has one.
#pragma once

#include "design/ColorAdjust.h"

class CxImage;

BOOL AdjustHSL(CxImage& image, int hue, int saturation, int lightness, const CColorTables& tables);
BOOL AdjustHSLInto(const CxImage& source, int hue, int saturation, int lightness, const CColorTables& tables,
                   CxImage& destination);
