// The program's bitmaps, drawn here: the two background patterns, the tool
// icons, the panel mark and the check-box images. Each is made once, as a
// 24-bit BMP file in memory, when first asked for.
#include "res/BitmapCanvas.h"
#include "res/ControlIds.h"
#include "res/DiscIds.h"
#include "res/Resources.h"
#include "res/ShellIds.h"

namespace {

using resdraw::Canvas;
using resdraw::kMagenta;
using resdraw::Disc;
using resdraw::Rgb;
// A repeatable pseudo-random value for a lattice point (0..1).
double Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / static_cast<double>(0xFFFFFF);
}

// Value noise that tiles with periods px and py (in lattice cells).
double TileNoise(double x, double y, int px, int py, int seed) {
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  auto at = [&](int i, int j) { return Hash(((i % px) + px) % px, ((j % py) + py) % py, seed); };
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// A brushed, softly mottled grey that tiles seamlessly at 400 x 200.
Canvas Pattern(int base, int seed, Rgb tint) {
  Canvas c(400, 200, Rgb{base, base, base});
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      double n = 0, amp = 1, total = 0;
      for (int o = 0; o < 4; ++o) {
        const int cells = 5 << o;  // 400 / 80 ... fine detail
        n += amp * TileNoise(x * cells / 400.0 * 2, y * cells / 200.0, cells * 2, cells, seed + o);
        total += amp;
        amp *= 0.55;
      }
      n = n / total - 0.5;
      // Fine horizontal grain, periodic over the tile width.
      const double grain = TileNoise(x / 2.0, y * 1.5, 200, 300, seed + 9) - 0.5;
      const double v = base + n * 26 + grain * 7;
      c.Set(x, y, Rgb{static_cast<int>(v + tint.r), static_cast<int>(v + tint.g), static_cast<int>(v + tint.b)});
    }
  return c;
}

// The tool icons (19 x 19, the application's tool list): the pictures of
// the properties bar's menus and icon buttons, the value slider's thumb
// and the colour bar's Custom Color button.
//  0-5   disc track layouts: left side, right side, top, bottom, top and
//        bottom, two columns
//  6-9   angles 0, 90, 270 and 180 degrees
//  10-13 track numbers and times, numbers, times, text only
//  14-16 multi-line, word-wrap, track-wrap; 35 single-line
//  17 table format, 18 one column, 21 two columns
//  19, 20 text linking on and off
//  22 set as background, 23 bring to front
//  24, 25 lock and unlock the aspect ratio
//  26 duplicate disc, 27 top position, 28 bottom position
//  29-32 text margins 0, 0.05, 0.10 and 0.15 inch
//  33 change label template, 34 a page, 36 edit dimensions
//  37, 38 the slider's thumb (normal, hot); 39, 40 Custom Color (normal, greyed)
namespace tools {

const Rgb kInk{40, 52, 70};
const Rgb kBlue{58, 110, 180};
const Rgb kPale{214, 226, 240};
const Rgb kGrey{150, 156, 166};
const Rgb kWhite{252, 252, 252};
const Rgb kRed{200, 50, 50};
const Rgb kGreen{70, 140, 70};

// Lines of text: n bars from (x, y), every gap pixels, of the given widths.
void Bars(Canvas& c, double x, double y, double gap, const std::vector<double>& widths, Rgb col) {
  for (std::size_t i = 0; i < widths.size(); ++i) c.FillRect(x, y + i * gap, x + widths[i], y + i * gap + 1.3, col);
}

void Page(Canvas& c, double x0, double y0, double x1, double y1) {
  c.FillRect(x0, y0, x1, y1, kWhite);
  c.Frame(x0, y0, x1, y1, 1, kInk);
}

void DiscOutline(Canvas& c, double cx, double cy, double r) {
  const Rgb rim{100, 106, 116};
  c.Ring(cx, cy, r - 1.1, r, rim);
  c.Ring(cx, cy, 1.6, 2.6, rim);
}

// A capital A turned by the angle (degrees, counter-clockwise).
void TurnedA(Canvas& c, double ox, double angle) {
  const double a = -angle * 3.14159265358979323846 / 180, ca = std::cos(a), sa = std::sin(a);
  auto p = [&](double x, double y) {
    const double dx = x - 9.5, dy = y - 9.5;
    return std::make_pair(ox + 9.5 + dx * ca - dy * sa, 9.5 + dx * sa + dy * ca);
  };
  auto line = [&](double x0, double y0, double x1, double y1) {
    const auto a0 = p(x0, y0), a1 = p(x1, y1);
    c.Line(a0.first, a0.second, a1.first, a1.second, 1.8, kInk);
  };
  line(5, 15.5, 9.5, 3.5);
  line(9.5, 3.5, 14, 15.5);
  line(6.8, 11, 12.2, 11);
}

void Link(Canvas& c, double x, double y, Rgb col) {
  c.Frame(x, y, x + 8, y + 5, 1.4, col);
}

void Padlock(Canvas& c, double ox, bool open) {
  c.FillRect(ox + 4, 9, ox + 15, 17, Rgb{210, 170, 60});
  c.Frame(ox + 4, 9, ox + 15, 17, 1, Rgb{120, 90, 20});
  c.FillRect(ox + 9, 12, ox + 10, 15, Rgb{90, 60, 10});
  const double shift = open ? 4 : 0;
  c.Line(ox + 6.5, 9, ox + 6.5, 5.5 - (open ? 1.5 : 0), 1.6, kInk);
  c.Line(ox + 6.5, 5.5 - (open ? 1.5 : 0), ox + 9.5, 2.5 - (open ? 1.5 : 0), 1.6, kInk);
  c.Line(ox + 9.5, 2.5 - (open ? 1.5 : 0), ox + 12.5, 5.5 - (open ? 1.5 : 0), 1.6, kInk);
  c.Line(ox + 12.5, 5.5 - (open ? 1.5 : 0), ox + 12.5, 9 - shift, 1.6, kInk);
}

void Arrow(Canvas& c, double x0, double y0, double x1, double y1, Rgb col) {
  c.Line(x0, y0, x1, y1, 1.2, col);
  const double dx = x1 - x0, dy = y1 - y0, len = std::max(1e-9, std::sqrt(dx * dx + dy * dy));
  const double ux = dx / len, uy = dy / len;
  for (double side : {-1.0, 1.0}) c.Line(x1, y1, x1 - 3 * ux + side * 2.2 * uy, y1 - 3 * uy - side * 2.2 * ux, 1.2, col);
}

void Icon(Canvas& c, int i) {
  const double x = i * 19;
  c.Cell(i * 19, 0, 19, 19);
  switch (i) {
    case 0: case 1: case 2: case 3: case 4: case 5: {
      DiscOutline(c, x + 9.5, 9.5, 8.7);
      const Rgb t = kBlue;
      if (i == 0) Bars(c, x + 3, 6, 2.5, {4, 5, 5, 4}, t);
      if (i == 1) Bars(c, x + 12, 6, 2.5, {4, 5, 5, 4}, t);
      if (i == 2 || i == 4) Bars(c, x + 6, 2.8, 2.2, {7, 7}, t);
      if (i == 3 || i == 4) Bars(c, x + 6, 13.5, 2.2, {7, 7}, t);
      if (i == 5) {
        Bars(c, x + 3, 6, 2.5, {4, 5, 5, 4}, t);
        Bars(c, x + 12, 6, 2.5, {4, 5, 5, 4}, t);
      }
      break;
    }
    case 6: TurnedA(c, x, 0); break;
    case 7: TurnedA(c, x, 90); break;
    case 8: TurnedA(c, x, 270); break;
    case 9: TurnedA(c, x, 180); break;
    case 10: case 11: case 12: case 13:
      for (int r = 0; r < 4; ++r) {
        const double y = 4 + r * 3.5;
        if (i == 10 || i == 11) c.FillRect(x + 2, y, x + 4, y + 1.5, kBlue);
        c.FillRect(x + 6, y, x + (r % 2 ? 12 : 13), y + 1.5, kInk);
        if (i == 10 || i == 12) c.FillRect(x + 14, y, x + 17, y + 1.5, kBlue);
      }
      break;
    case 14: Bars(c, x + 3, 4, 3.5, {13, 9, 12, 7}, kInk); break;
    case 15:
      Bars(c, x + 2, 4, 3.5, {12, 12, 8}, kInk);
      c.Line(x + 15, 4.5, x + 16.5, 6.5, 1.2, kBlue);
      c.Line(x + 16.5, 6.5, x + 16.5, 9.5, 1.2, kBlue);
      Arrow(c, x + 16.5, 9.5, x + 12, 12.5, kBlue);
      break;
    case 16:
      c.FillRect(x + 2, 4, x + 4, 5.5, kBlue);
      Bars(c, x + 6, 4, 3.5, {11, 8}, kInk);
      c.FillRect(x + 2, 12, x + 4, 13.5, kBlue);
      Bars(c, x + 6, 12, 3.5, {9}, kInk);
      Arrow(c, x + 16, 6, x + 16, 11, kBlue);
      break;
    case 17:
      Page(c, x + 2, 2, x + 17, 17);
      for (int r = 0; r < 4; ++r) {
        const double y = 4.5 + r * 3;
        c.FillRect(x + 4, y, x + 6, y + 1.2, kBlue);
        c.FillRect(x + 7.5, y, x + 12, y + 1.2, kInk);
        c.FillRect(x + 13.5, y, x + 15, y + 1.2, kBlue);
      }
      c.FillRect(x + 6.8, 3, x + 7.2, 16, kGrey);
      c.FillRect(x + 12.8, 3, x + 13.2, 16, kGrey);
      break;
    case 18:
      Page(c, x + 3, 2, x + 16, 17);
      Bars(c, x + 5, 4.5, 2.7, {9, 7, 9, 8, 6}, kInk);
      break;
    case 21:
      Page(c, x + 1, 2, x + 18, 17);
      Bars(c, x + 3, 4.5, 2.7, {5, 4, 5, 5, 3}, kInk);
      Bars(c, x + 10, 4.5, 2.7, {5, 5, 4, 5, 3}, kInk);
      break;
    case 19:
      Link(c, x + 2, 7, kBlue);
      Link(c, x + 9, 7, kBlue);
      c.FillRect(x + 7, 9, x + 12, 10.4, kBlue);
      break;
    case 20:
      Link(c, x + 1, 7, kGrey);
      Link(c, x + 10, 7, kGrey);
      c.Line(x + 7, 14, x + 12, 5, 1.4, kRed);
      break;
    case 22:
      Page(c, x + 1, 3, x + 18, 16);
      c.FillRect(x + 2, 4, x + 17, 15, Rgb{120, 170, 220});
      c.Polygon({{x + 2, 15}, {x + 2, 11}, {x + 7, 8}, {x + 12, 12}, {x + 17, 9}, {x + 17, 15}}, kGreen);
      c.Ring(x + 13.5, 6.5, 0, 1.6, Rgb{250, 220, 90});
      break;
    case 23:
      c.FillRect(x + 2, 2, x + 12, 12, kPale);
      c.Frame(x + 2, 2, x + 12, 12, 1, kGrey);
      c.FillRect(x + 7, 7, x + 17, 17, kBlue);
      c.Frame(x + 7, 7, x + 17, 17, 1, kInk);
      break;
    case 24: Padlock(c, x, false); break;
    case 25: Padlock(c, x, true); break;
    case 26:
      Disc(c, x + 6.5, 6.5, 5.5);
      Disc(c, x + 12.5, 12.5, 5.5);
      break;
    case 27: case 28:
      Page(c, x + 4, 1, x + 15, 18);
      Disc(c, x + 9.5, i == 27 ? 5.5 : 13.5, 4);
      c.Ring(x + 9.5, i == 27 ? 13.5 : 5.5, 3, 4, kGrey);
      break;
    case 29: case 30: case 31: case 32: {
      c.Ring(x + 9.5, 9.5, 7.9, 9, kInk);
      const double r = 7.5 - (i - 29) * 1.6;
      c.Ring(x + 9.5, 9.5, r - 0.9, r, kBlue);
      c.Ring(x + 9.5, 9.5, 1.8, 2.8, kGrey);
      break;
    }
    case 33:
      Page(c, x + 2, 1, x + 15, 18);
      c.Frame(x + 4, 3, x + 13, 9, 1, kBlue);
      c.Frame(x + 4, 11, x + 13, 16, 1, kBlue);
      c.Line(x + 17, 7, x + 11, 15, 2, Rgb{210, 150, 40});
      c.Line(x + 11, 15, x + 10, 17, 1.2, kInk);
      break;
    case 34: Page(c, x + 3, 1, x + 16, 18); break;
    case 36:
      c.FillRect(x + 5, 5, x + 17, 17, kPale);
      c.Frame(x + 5, 5, x + 17, 17, 1, kInk);
      Arrow(c, x + 8, 2.5, x + 16.5, 2.5, kBlue);
      Arrow(c, x + 14, 2.5, x + 5.5, 2.5, kBlue);
      Arrow(c, x + 2.5, 8, x + 2.5, 16.5, kBlue);
      Arrow(c, x + 2.5, 14, x + 2.5, 5.5, kBlue);
      break;
    case 37: case 38: {
      // A pointer over the channel, 11 pixels wide.
      const Rgb face = i == 38 ? Rgb{120, 170, 230} : Rgb{215, 218, 224};
      const Rgb edge = i == 38 ? Rgb{30, 70, 140} : Rgb{70, 76, 86};
      // Its tip points up; the channel runs through its body.
      c.Polygon({{x + 0.5, 5}, {x + 5.5, 0}, {x + 10.5, 5}, {x + 10.5, 14}, {x + 0.5, 14}}, edge);
      c.Polygon({{x + 1.5, 5.4}, {x + 5.5, 1.4}, {x + 9.5, 5.4}, {x + 9.5, 13}, {x + 1.5, 13}}, face);
      c.FillRect(x + 2.5, 6, x + 3.5, 12, kWhite);
      break;
    }
    case 35:
      Bars(c, x + 4, 9, 0, {11}, kInk);
      Arrow(c, x + 8, 5, x + 2, 5, kBlue);
      Arrow(c, x + 11, 5, x + 17, 5, kBlue);
      break;
    case 39: case 40: {
      // A colour wheel of six sectors, greyed for 40.
      const Rgb sectors[6] = {{230, 60, 60}, {240, 200, 40}, {80, 190, 70}, {60, 190, 210}, {60, 90, 220}, {200, 70, 200}};
      for (int k = 0; k < 6; ++k) {
        const double a0 = k * 3.14159265358979323846 / 3, a1 = (k + 1) * 3.14159265358979323846 / 3;
        std::vector<std::pair<double, double>> pts = {{x + 9.5, 9.5}};
        for (int s = 0; s <= 6; ++s) {
          const double a = a0 + (a1 - a0) * s / 6;
          pts.emplace_back(x + 9.5 + 8 * std::cos(a), 9.5 - 8 * std::sin(a));
        }
        Rgb col = sectors[k];
        if (i == 40) {
          const int g = (col.r * 30 + col.g * 59 + col.b * 11) / 100 / 2 + 100;
          col = Rgb{g, g, g};
        }
        c.Polygon(pts, col);
      }
      c.Ring(x + 9.5, 9.5, 0, 3, kWhite);
      break;
    }
    default: Page(c, x + 3, 1, x + 16, 18); break;
  }
  c.NoCell();
}

Canvas ToolIcons() {
  Canvas c(41 * 19, 19);
  for (int i = 0; i < 41; ++i) Icon(c, i);
  return c;
}

}  // namespace tools

// The grip mark of panel edges: a column of raised dots.
Canvas BarMark() {
  Canvas c(11, 93, kMagenta);
  for (int y = 4; y < 90; y += 4) {
    c.Set(4, y, Rgb{255, 255, 255});
    c.Set(5, y + 1, Rgb{96, 96, 96});
    c.Set(5, y, Rgb{200, 200, 200});
    c.Set(4, y + 1, Rgb{150, 150, 150});
  }
  return c;
}

Canvas CheckBox(int kind) {
  Canvas c(13, 13, kMagenta);
  const Rgb frame = kind == 2 ? Rgb{160, 160, 160} : Rgb{90, 90, 90};
  const Rgb inside = kind == 2 ? Rgb{225, 225, 225} : Rgb{250, 250, 250};
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) c.Set(x, y, (x == 0 || y == 0 || x == 12 || y == 12) ? frame : inside);
  if (kind == 1) {
    const Rgb tick{30, 30, 30};
    for (int i = 0; i < 3; ++i) {
      c.Set(3 + i, 6 + i, tick);
      c.Set(3 + i, 7 + i, tick);
    }
    for (int i = 0; i < 5; ++i) {
      c.Set(6 + i, 7 - i, tick);
      c.Set(6 + i, 8 - i, tick);
    }
  }
  return c;
}

Canvas AppIcon() {
  Canvas c(32, 32, kMagenta);
  resdraw::Disc(c, 16, 16, 15.5);
  return c;
}

bool Make(UINT id, std::vector<BYTE>& out) {
  switch (id) {
    case IDB_PATTERN1: out = Pattern(186, 11, Rgb{-2, 0, 3}).ToBmp(); return true;
    case IDB_PATTERN2: out = Pattern(150, 23, Rgb{-3, -1, 3}).ToBmp(); return true;
    case IDB_TOOL_ICONS: out = tools::ToolIcons().ToBmp(); return true;
    case IDB_BAR_MARK: out = BarMark().ToBmp(); return true;
    case IDB_CHECK_EMPTY: out = CheckBox(0).ToBmp(); return true;
    case IDB_CHECK_TICKED: out = CheckBox(1).ToBmp(); return true;
    case IDB_CHECK_DISABLED: out = CheckBox(2).ToBmp(); return true;
    case IDR_MAINFRAME: out = AppIcon().ToBmp(); return true;
    default: return false;
  }
}

}  // namespace

bool LoadProgramBitmap(UINT id, const BYTE** data, std::size_t* size) {
  if (LoadShellBitmap(id, data, size)) return true;  // the frame's, bars' and splash's
  if (LoadControlBitmap(id, data, size)) return true;  // the colour bar's and Custom Color dialog's
  if (LoadDiscBitmap(id, data, size)) return true;   // the Read CD track list's
  static resdraw::BitmapCache cache;
  return cache.Load(id, data, size, Make);
}
