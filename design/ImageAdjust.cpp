/*
 * Changes hue, saturation and lightness either in the pixel rows of a 24-bit picture or in the
 * palette of one with fewer colours. The free functions and the CxImage methods all lead to
 * Adjust, which takes a source and a destination. Work in place passes the same picture as both.
 */
#include "design/ImageAdjust.h"

#include <algorithm>

#include "platform/image/xImage.h"

namespace {

BOOL Adjust(const CxImage& src, CxImage& dst, int hue, int saturation, int lightness, const CColorTables& t) {
  if (!src.IsValid() || !dst.IsValid()) return FALSE;
  // One row length in bytes is handed on for both pictures, so their layouts must be equal.
  if (src.GetWidth() != dst.GetWidth() || src.GetHeight() != dst.GetHeight() || src.GetBpp() != dst.GetBpp() ||
      src.GetEffWidth() != dst.GetEffWidth())
    return FALSE;
  if (src.GetBpp() == 24) {
    const int width = static_cast<int>(src.GetWidth()), height = static_cast<int>(src.GetHeight());
    int x0 = 0, x1 = width, row0 = 0, row1 = height;
    RECT box;
    if (src.SelectionIsValid() && src.SelectionGetBox(box)) {
      // The box counts y from the top; rows are stored bottom-up.
      x0 = std::max(0, static_cast<int>(box.left));
      x1 = std::min(width, static_cast<int>(box.right));
      // With a height of 100, a box from top 10 to bottom 30 becomes rows 70 to 90.
      row0 = std::max(0, height - static_cast<int>(box.bottom));
      row1 = std::min(height, height - static_cast<int>(box.top));
    }
    AdjustRows24(src.GetBits(0), dst.GetBits(0), static_cast<int>(src.GetEffWidth()), x0, row0, x1, row1, hue,
                 saturation, lightness, t);
    return TRUE;
  }
  // Only palette entries are written here, so a separate destination must already hold the same
  // pixel indices. An entry serves every pixel that uses it, so the selection plays no part.
  const int count = static_cast<int>(src.GetNumColors());
  if (count <= 0 || !src.GetPalette() || !dst.GetPalette()) return FALSE;
  AdjustPalette(src.GetPalette(), dst.GetPalette(), count, hue, saturation, lightness, t);
  return TRUE;
}

}  // namespace

BOOL AdjustHSL(CxImage& image, int hue, int saturation, int lightness, const CColorTables& tables) {
  return Adjust(image, image, hue, saturation, lightness, tables);
}

BOOL AdjustHSLInto(const CxImage& source, int hue, int saturation, int lightness, const CColorTables& tables,
                   CxImage& destination) {
  return Adjust(source, destination, hue, saturation, lightness, tables);
}

// The image class's colour operations; tables is the block of CColorTables
// (null: the program's shared tables).
namespace {
const CColorTables& TablesOf(const int* tables) { return tables ? CColorTables::From(tables) : ColorTables(); }
}  // namespace

// The leading :: reaches the free function; without it the member of the same name would be found.
void CxImage::RgbToHsl(int* r, int* g, int* b, int* h, int* s, int* l, const int* tables) {
  ::RgbToHsl(*r, *g, *b, h, s, l, TablesOf(tables));
}

void CxImage::HslToRgb(int* h, int* s, int* l, int* r, int* g, int* b) { ::HslToRgb(*h, *s, *l, r, g, b); }

BOOL CxImage::AdjustHSL(int hue, int saturation, int lightness, const int* tables) {
  return ::AdjustHSL(*this, hue, saturation, lightness, TablesOf(tables));
}

BOOL CxImage::AdjustHSLInto(int hue, int saturation, int lightness, const int* tables, CxImage* dst) {
  // A null destination gives FALSE.
  return dst ? ::AdjustHSLInto(*this, hue, saturation, lightness, TablesOf(tables), *dst) : FALSE;
}
