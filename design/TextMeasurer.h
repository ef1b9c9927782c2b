// What text layout needs of a font: the extent of one character and the
// descent of the font selected, in thousandths of an inch. The page
// rendering measures through a device context; tests give fixed metrics.
#pragma once

#include "platform/Core.h"

class CTextMeasurer {
 public:
  virtual ~CTextMeasurer() = default;
  // Selects the font of a run; lfHeight is the size in tenths of a point,
  // lfEscapement the angle (layout itself is always unturned).
  virtual void SelectFont(const LOGFONT& lf) = 0;
  // Advance and cell height of a character of the selected font.
  virtual CSize GetCharExtent(char ch) = 0;
  virtual int GetDescent() = 0;
};
