// An item's text as one run, as the program stores a run: a font and a
// colour on its first character (Arial of the given height, black), none on
// the others.
#pragma once

#include <cstdio>

#include "design/RichChild.h"

inline void SetPlainText(CRichChild& item, const CString& text, int height) {
  item.SetText(text);
  for (int i = 0; i < text.GetLength(); ++i) {
    LOGFONT* lf = nullptr;
    if (i == 0) {
      lf = new LOGFONT{};
      lf->lfHeight = height;
      lf->lfWeight = 400;
      lf->lfCharSet = 1;
      std::snprintf(lf->lfFaceName, sizeof lf->lfFaceName, "%s", "Arial");
    }
    item.m_arFonts.Add(lf);
    item.m_arColors.Add(i == 0 ? new COLORREF(0) : nullptr);
    item.m_arUnderline.Add(0);
  }
}
