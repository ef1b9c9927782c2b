// The bitmaps of the colour bar and the Custom Color dialog, drawn here:
// the palette of 164 cells on black grid lines, its greyed copy and the
// hue/saturation wheel. Each is a 24-bit BMP file in memory.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "controls/ColorModel.h"
#include "res/BitmapCanvas.h"
#include "res/ControlIds.h"

namespace {

// Paints three control bitmaps in code, each from a function that maps a pixel to its colour.
// LoadControlBitmap hands a request to its cache together with Make, which picks a size and a
// pixel function by id, and Bmp turns the two into a BMP file. The palettes read these tables
// through PaletteCellColor, one string per cell, so other callers of that function get the same
// colours that are drawn. The wheel uses no table and works out each pixel from its angle and
// distance to the centre.
const char* const kTop[82] = {
    "000000", "4B4B4B", "430010", "430000", "431000", "434300", "104300", "004300", "004310", "004343", "001043",
    "000043", "100043", "430043", "990033", "990000", "993300", "996600", "998000", "999900", "809900", "669900",
    "339900", "009900", "009933", "009966", "009980", "009999", "008099", "006699", "003399", "000099", "330099",
    "660099", "800099", "990099", "990080", "990066", "FF0000", "FF6600", "FF9900", "FFCC00", "FFFF00", "CCFF00",
    "99FF00", "66FF00", "00FF00", "00FF66", "00FF99", "00FFCC", "00FFFF", "00CCFF", "0099FF", "0066FF", "0000FF",
    "6600FF", "9900FF", "CC00FF", "FF00FE", "FF00CC", "FF0099", "FF0066", "FF6666", "FF9966", "FFCC66", "FFFF66",
    "CCFF66", "99FF66", "66FF66", "66FF99", "66FFCC", "66FFFF", "66CCFF", "6699FF", "6666FF", "9966FF", "CC66FF",
    "FF66FF", "FF66CC", "FF6699", "818181", "CDCDCD"};
const char* const kBottom[82] = {
    "212121", "737373", "660033", "660000", "663300", "666600", "336600", "006600", "006633", "006666", "003366",
    "000066", "330066", "660066", "CC0033", "CC0000", "CC3300", "CC6600", "CC9900", "CCCC00", "99CC00", "66CC00",
    "33CC00", "00CC00", "00CC33", "00CC66", "00CC99", "00CCCC", "0099CC", "0066CC", "0033CC", "0000CC", "3300CC",
    "6600CC", "9900CC", "CC00CC", "CC0099", "CC0066", "FF3333", "FF6633", "FF9933", "FFCC33", "FFFF33", "CCFF33",
    "99F433", "66FF33", "33FF33", "33FF66", "33FF99", "33FFCC", "33FFFF", "33CCFF", "3399FF", "3366FF", "3333FF",
    "6633FF", "9933FF", "CC33FF", "FF33FF", "FF33CC", "FF3399", "FF3366", "FF9999", "FFB299", "FFCC99", "FFFF99",
    "CCFF99", "B2FF99", "99FF99", "99FFB2", "99FFCC", "99FFFF", "99CCFF", "99B2FF", "9999FF", "B299FF", "CC99FF",
    "FF99FF", "FF99CC", "FF9999", "A7A7A7", "FFFFFF"};

COLORREF Hex(const char* s) {
  // A COLORREF keeps red in its low byte, so the parsed number cannot be used as it is: "FF6600"
  // gives red 255, green 102, blue 0.
  const unsigned long v = std::strtoul(s, nullptr, 16);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// A 24-bit BMP from a function giving each pixel's colour.
template <class Pixel>
std::vector<BYTE> Bmp(int w, int h, Pixel pixel) {
  return resdraw::BmpFile(w, h, [&](int x, int y) {
    const COLORREF c = pixel(x, y);
    return resdraw::Rgb{GetRValue(c), GetGValue(c), GetBValue(c)};
  });
}

COLORREF PalettePixel(int x, int y, bool grey) {
  // Each cell is 8 pixels plus a one-pixel line, which gives 82 * 9 + 1 = 739 by 2 * 9 + 1 = 19.
  // The closing lines at x = 738 and y = 18 return here, before the division could give column 82
  // or row 2.
  if (x % 9 == 0 || y % 9 == 0) return RGB(0, 0, 0);
  const COLORREF c = PaletteCellColor(x / 9, y / 9);
  return grey ? PaletteGray(c) : c;
}

COLORREF WheelPixel(int x, int y) {
  const int d = PointDistance(x, y, 100, 100);
  if (d > 100) return RGB(185, 185, 185);
  // The angle becomes whole degrees from 0 to 359: -90 turns into 270, and the % 360 catches a
  // tiny negative angle that rounds up to 360. Saturation grows with distance, so d = 50 gives
  // 127, while brightness stays at 255.
  double deg = PointAngle(x, y, 100, 100) * 180.0 / 3.14159265358979323846;
  if (deg < 0) deg += 360;
  int r = 0, g = 0, b = 0;
  HSBToRGB(static_cast<int>(deg) % 360, std::min(255, static_cast<int>(d * 2.55)), 255, r, g, b);
  return RGB(r, g, b);
}

bool Make(UINT id, std::vector<BYTE>& out) {
  switch (id) {
    case IDB_COLOR_PALETTE: out = Bmp(739, 19, [](int x, int y) { return PalettePixel(x, y, false); }); return true;
    case IDB_COLOR_PALETTE_GRAY: out = Bmp(739, 19, [](int x, int y) { return PalettePixel(x, y, true); }); return true;
    case IDB_COLOR_WHEEL: out = Bmp(202, 201, WheelPixel); return true;
    default: return false;
  }
}

}  // namespace

COLORREF PaletteCellColor(int column, int row) {
  // A column outside the table gives black. The row is not checked: anything but 0 reads the
  // bottom row.
  if (column < 0 || column > 81) return RGB(0, 0, 0);
  return Hex(row == 0 ? kTop[column] : kBottom[column]);
}

COLORREF PaletteGray(COLORREF c) {
  const int l = (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
  // Luminance falls into 32 steps, each shown by its middle: pure red has 76, and 76 / 8 = 9 gives
  // 76, while white gives 252. Black becomes 4, so no grey cell equals the pure black of the grid.
  const int g = (l / 8) * 8 + 4;
  return RGB(g, g, g);
}

bool LoadControlBitmap(UINT id, const BYTE** data, std::size_t* size) {
  static resdraw::BitmapCache cache;
  return cache.Load(id, data, size, Make);
}
