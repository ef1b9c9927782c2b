// Hue, saturation and lightness adjustment of pictures through lookup
// tables. 24-bit pixels are adjusted with their stored byte order (blue,
// green, red) taken as red, green, blue, as designs made with the earlier
// release expect; palette entries are adjusted in their true order.
#pragma once

#include "platform/Core.h"
#include "platform/gdi/GdiTypes.h"

// The five lookup tables, in one block, built once at start-up.
struct CColorTables {
  int m_lightTable[511];        // [k] = 100 * k / 510
  float m_hueStepTable[256];    // [d] = 60 / d, [0] = 0
  float m_satWeightTable[101];  // [s] = ln(max(s, 2)) / ln(100)
  int m_satTable[101][201];     // new saturation for s and change j - 100
  int m_lightOffsetTable[201];  // channel offset for a lightness change j - 100

  CColorTables() { Build(); }
  void Build();
  // The block as the image class's colour operations take it.
  const int* Data() const { return reinterpret_cast<const int*>(this); }
  static const CColorTables& From(const int* data) { return *reinterpret_cast<const CColorTables*>(data); }
};
static_assert(sizeof(CColorTables) == (511 + 256 + 101 + 101 * 201 + 201) * 4, "the tables are one block");

// The tables the program shares (built on first use, read-only afterwards).
const CColorTables& ColorTables();

// Brings values from outside into the ranges the tables cover: hue modulo
// 360 into 0..359, saturation and lightness into -100..100.
int NormalizeHue(int hue);
int ClampPercent(int value);

// Conversions in whole degrees and percents.
void RgbToHsl(int r, int g, int b, int* h, int* s, int* l, const CColorTables& tables);
void HslToRgb(int h, int s, int l, int* r, int* g, int* b);

// One 24-bit pixel (bytes in storage order) and one palette entry.
void AdjustPixel24(const BYTE* src, BYTE* dst, int hue, int saturation, int lightness, const CColorTables& tables);
void AdjustPaletteEntry(const RGBQUAD& src, RGBQUAD& dst, int hue, int saturation, int lightness,
                        const CColorTables& tables);

// A block of 24-bit rows: columns x0..x1 - 1 of rows row0..row1 - 1 (rows in
// storage order), read from src and written to the same place of dst (which
// may be src). The filler bytes at the ends of rows are never touched.
// Hue, saturation and lightness are brought into range first.
void AdjustRows24(const BYTE* src, BYTE* dst, int stride, int x0, int row0, int x1, int row1, int hue,
                  int saturation, int lightness, const CColorTables& tables);
// Palette entries src[0..count-1] into dst (which may be src).
void AdjustPalette(const RGBQUAD* src, RGBQUAD* dst, int count, int hue, int saturation, int lightness,
                   const CColorTables& tables);
