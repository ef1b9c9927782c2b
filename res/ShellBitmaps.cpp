// The bitmaps of the main frame, drawn here: the main tool bar's pictures
// (normal, hot, disabled), the menu icons of disabled items, the Read CD and
// case icons, the properties bar's strip and the splash picture. Each is a
// 24-bit BMP file in memory with magenta where it is transparent.
#include "res/BitmapCanvas.h"
#include "res/Resources.h"
#include "res/ShellIds.h"

namespace {

using resdraw::Canvas;
using resdraw::Disc;
using resdraw::IsMagenta;
using resdraw::kMagenta;
using resdraw::Rgb;

// Digits and signs of 3 x 5 cells, for the disc numbers.
void Glyph(Canvas& c, double x, double y, double cell, char ch, Rgb col) {
  // Each glyph is a string of 15 characters, three to a row from the top, with '#' for a filled
  // cell. The loop below reads all 15, so a shorter string would be read past its end.
  static const std::map<char, const char*> kGlyphs = {
      {'1', ".#.##..#..#.###"}, {'2', "###..####..####"}, {'+', "....#.###.#...."}, {'-', "......###......"}};
  auto it = kGlyphs.find(ch);
  // A character without a glyph draws nothing.
  if (it == kGlyphs.end()) return;
  // Row r and column k are found at r * 3 + k, so the middle of the plus sign is 2 * 3 + 1 = 7.
  // With cells of 3 pixels a glyph measures 9 x 15, which is why callers subtract 4.5 and 7.5 to
  // centre it.
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 3; ++k)
      if (it->second[r * 3 + k] == '#') c.FillRect(x + k * cell, y + r * cell, x + (k + 1) * cell, y + (r + 1) * cell, col);
}

const Rgb kInk{40, 52, 70};
const Rgb kBlue{58, 110, 180};
const Rgb kPale{214, 226, 240};
const Rgb kSilver{200, 205, 212};
const Rgb kWhite{252, 252, 252};


// One main-bar picture in a 55 x 40 cell at (ox, 0).
void MainPicture(Canvas& c, int ox, int index) {
  // The cell stays set on the canvas until NoCell at the end, so every path through the switch has
  // to reach that call.
  c.Cell(ox, 0, 55, 40);
  // Shapes are placed from the middle of the cell; picture 3 has ox 165 and mx 192.5.
  const double mx = ox + 27.5;
  // Paints from back to front: the shadow two pixels off, the whole cover in ink, then the inside
  // 1.5 pixels smaller on each side, so that the ink left showing forms the outline.
  auto cover = [&](double x0, double y0, double x1, double y1, bool picture) {
    c.FillRect(x0 + 2, y0 + 2, x1 + 2, y1 + 2, Rgb{150, 150, 160});  // shadow
    c.FillRect(x0, y0, x1, y1, kInk);
    if (picture) {
      c.Gradient(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, Rgb{96, 150, 220}, Rgb{30, 70, 140});
      // Size and place follow the cover: on the front cover, 28 wide and 29 high from y 5, the
      // spot has a radius of about 6.2 and its centre near y 23.
      c.Ring((x0 + x1) / 2, y0 + (y1 - y0) * 0.62, 0, (x1 - x0) * 0.22, Rgb{240, 200, 80});
    } else {
      c.FillRect(x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, kWhite);
      // Lines of text, kept 6 pixels from the sides to clear the two spine strips drawn next. On
      // the back cover, from y 7 to 33, the limit is 30, so six lines fit, at 12, 15.5, 19, 22.5,
      // 26 and 29.5.
      for (double y = y0 + 5; y < y1 - 3; y += 3.5) c.FillRect(x0 + 6, y, x1 - 6, y + 1.3, Rgb{110, 130, 160});
      c.FillRect(x0 + 1.5, y0 + 1.5, x0 + 3.5, y1 - 1.5, kBlue);
      c.FillRect(x1 - 3.5, y0 + 1.5, x1 - 1.5, y1 - 1.5, kBlue);
    }
  };
  // The handle comes first so that the lens covers its inner end. The pale disc of radius 8.8 over
  // the ink one of 11 leaves a rim of 2.2 pixels.
  auto magnifier = [&](char sign) {
    c.Line(mx + 5, 25, mx + 13, 33, 5, Rgb{90, 70, 50});
    c.Ring(mx - 3, 17, 0, 11, kInk);
    c.Ring(mx - 3, 17, 0, 8.8, Rgb{220, 236, 250});
    Glyph(c, mx - 3 - 4.5, 17 - 7.5, 3, sign, kBlue);
  };
  // Both directions share one shape: s is 1 or -1 and mirrors every x offset about the middle of
  // the cell.
  auto arrow = [&](bool right) {
    const double s = right ? 1 : -1;
    // An arc and its head.
    for (int i = 0; i <= 20; ++i) {
      // The angle runs from 1.05 to 1.95 pi in 20 short lines. Since y grows downwards, the
      // negative sines put the arc above its centre. The break at 20 keeps a further line from
      // running past the arrow head.
      const double a0 = M_PI * (1.05 + 0.9 * i / 20.0), a1 = M_PI * (1.05 + 0.9 * (i + 1) / 20.0);
      if (i == 20) break;
      c.Line(mx + s * 10 * std::cos(a0), 25 + 10 * std::sin(a0) * 0.9, mx + s * 10 * std::cos(a1),
             25 + 10 * std::sin(a1) * 0.9, 4, kBlue);
    }
    const double hx = mx + s * 9.5, hy = 24;
    c.Polygon({{hx - s * 6, hy - 1}, {hx + s * 6, hy - 1}, {hx, hy + 8}}, kBlue);
  };
  // The index is the picture's place in the tool bar strip, so the cases cannot be renumbered
  // without changing what the buttons show. An unknown index leaves its cell empty.
  switch (index) {
    case 0: cover(mx - 14, 5, mx + 14, 34, true); break;                 // front cover
    case 1: cover(mx - 18, 7, mx + 18, 33, false); break;                // back cover
    case 2: Disc(c, mx, 20, 16); break;                                  // disc label
    case 3: magnifier('-'); break;                                       // zoom out
    case 4: magnifier('+'); break;                                       // zoom in
    case 5:                                                              // Read CD
      Disc(c, mx - 4, 20, 15);
      c.Line(mx + 12, 6, mx + 12, 26, 2.4, kInk);
      c.Ring(mx + 8.5, 27, 0, 4.2, kInk);
      c.Line(mx + 12, 6, mx + 18, 10, 2.4, kInk);
      break;
    case 6:                                                              // guides
      c.Frame(mx - 15, 6, mx + 15, 34, 1.4, kInk);
      for (double y = 4; y < 37; y += 4) c.FillRect(mx - 0.8, y, mx + 0.8, y + 2, Rgb{220, 60, 60});
      for (double x = mx - 20; x < mx + 20; x += 4) c.FillRect(x, 19.2, x + 2, 20.8, Rgb{220, 60, 60});
      break;
    case 7:                                                              // insert
    case 15: {                                                           // insert, menu open
      // The open-menu picture is the normal one moved a pixel right and down, as if pressed. Every
      // coordinate in this case has to carry d, or that part would stay behind.
      const double d = index == 15 ? 1 : 0;
      c.FillRect(mx - 16 + d, 7 + d, mx + 6 + d, 31 + d, kInk);
      c.FillRect(mx - 14.5 + d, 8.5 + d, mx + 4.5 + d, 29.5 + d, kWhite);
      c.FillRect(mx - 12 + d, 11 + d, mx + 2 + d, 14 + d, kBlue);
      c.FillRect(mx - 6.5 + d, 11 + d, mx - 3.5 + d, 26 + d, kBlue);
      Glyph(c, mx + 5 + d, 15 + d, 3, '+', Rgb{40, 150, 60});
      c.Polygon({{mx + 12 + d, 30 + d}, {mx + 20 + d, 30 + d}, {mx + 16 + d, 35 + d}}, kInk);
      break;
    }
    case 8: arrow(false); break;                                         // undo
    case 9: arrow(true); break;                                          // redo
    case 10:                                                             // disc 1
    case 11:                                                             // disc 2
      Disc(c, mx - 4, 20, 15);
      c.Ring(mx + 12, 27, 0, 8.5, kBlue);
      Glyph(c, mx + 12 - 4.5, 27 - 7.5, 3, index == 10 ? '1' : '2', kWhite);
      break;
    // The order gives the depth: the body covers the lower end of the blank sheet, and the printed
    // sheet then covers the front of the body.
    case 12:                                                             // print
      c.FillRect(mx - 9, 5, mx + 9, 17, kWhite);
      c.Frame(mx - 9, 5, mx + 9, 17, 1.2, kInk);
      c.Gradient(mx - 17, 15, mx + 17, 29, Rgb{150, 156, 170}, Rgb{90, 96, 110});
      c.Frame(mx - 17, 15, mx + 17, 29, 1.2, kInk);
      c.FillRect(mx - 10, 25, mx + 10, 35, kWhite);
      c.Frame(mx - 10, 25, mx + 10, 35, 1.2, kInk);
      c.FillRect(mx + 10, 18, mx + 14, 20.5, Rgb{90, 220, 90});
      break;
    // The DVD covers use the same drawing with upright proportions, 22 x 33 against 36 x 26 for
    // the CD back cover.
    case 13: cover(mx - 11, 3, mx + 11, 36, false); break;               // DVD back cover
    case 14: cover(mx - 11, 3, mx + 11, 36, true); break;                // DVD front cover
    default: break;
  }
  c.NoCell();
}

// Draws the 16 pictures once and derives the other looks from the pixels, so a changed picture
// shows in all three strips. Variant 0 is normal, 1 hot and 2 disabled; other values give the
// normal strip.
Canvas MainBar(int variant) {
  Canvas c(16 * 55, 40);
  for (int i = 0; i < 16; ++i) MainPicture(c, i * 55, i);
  // Red gains 22 and blue only 6, so kInk goes from 40, 52, 70 to 62, 68, 76. The limit of 255
  // matters for light colours such as kWhite.
  if (variant == 1) {
    // Hot: a little brighter and warmer.
    c.Map([](Rgb p) { return Rgb{std::min(255, p.r + 22), std::min(255, p.g + 16), std::min(255, p.b + 6)}; });
  } else if (variant == 2) {
    // Disabled: the shape in grey over a white edge one pixel down and to
    // the right, so that it stands out from the patterned bar.
    Canvas d(c.W(), c.H());
    // Reads from c and writes to d, so that pixels already turned grey or white do not count as
    // part of the shape for their neighbours.
    for (int y = 0; y < c.H(); ++y)
      for (int x = 0; x < c.W(); ++x) {
        if (!IsMagenta(c.Get(x, y))) {
          const Rgb p = c.Get(x, y);
          // The weights add up to 100, so g stays within 0 to 255; the next line squeezes it into
          // 96 to 160. For kInk g is 50 and the result 96 + 12 = 108.
          const int g = (p.r * 30 + p.g * 59 + p.b * 11) / 100;
          const int v = 96 + g * 64 / 255;
          // A transparent pixel becomes edge when the one up and to the left is drawn. The tests
          // for x and y above 0 keep that lookup on the canvas, and x % 55 stops an edge from
          // spilling over: at x 55 the neighbour at 54 belongs to the previous picture.
          d.Set(x, y, Rgb{v, v, v});
        } else if (x > 0 && y > 0 && !IsMagenta(c.Get(x - 1, y - 1)) && (x % 55) != 0) {
          d.Set(x, y, Rgb{244, 244, 244});
        }
      }
    return d;
  }
  return c;
}

// The dialog icons (the application's 16 x 16 list), greyed: the menus'
// pictures of disabled items at the same indices.
Canvas MenuIcons() {
  // Takes only the first 24 of the 26 dialog icons. Every early return below gives this strip with
  // nothing drawn in it, so the load still succeeds and the menus just lack their grey pictures.
  Canvas c(24 * 16, 16);
  const BYTE* data = nullptr;
  std::size_t size = 0;
  // A BMP file starts with a 14-byte file header and a 40-byte info header, so with 54 bytes
  // present all the header fields read below exist.
  if (!LoadProgramBitmap(IDB_DIALOG_ICONS, &data, &size) || size < 54) return c;
  // BMP numbers are little-endian. Building them from single bytes works at unaligned offsets and
  // on any byte order: 54, 0, 0, 0 gives 54.
  auto get32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
    return v;
  };
  // Width and height come from offsets 18 and 22 of the headers, the start of the pixels from
  // offset 10.
  const int w = static_cast<int>(get32(18)), h = static_cast<int>(get32(22));
  const std::uint32_t off = get32(10);
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16,
  // while 416 pixels take exactly 1248.
  const int stride = (w * 3 + 3) & ~3;
  // Accepts only 24 bits per pixel and a positive height, which means rows stored bottom-up. The
  // sizes are tested for zero and less before the product is formed, and the whole pixel block has
  // to lie within the data.
  if (data[28] != 24 || w <= 0 || h <= 0 || off + static_cast<std::size_t>(stride) * h > size) return c;
  for (int y = 0; y < std::min(16, h); ++y)
    for (int x = 0; x < std::min(24 * 16, w); ++x) {
      // The top row is stored last: with a height of 16, y 0 reads row 15. Each pixel is stored as
      // blue, green, red, hence the reversed order in the next line.
      const BYTE* p = data + off + static_cast<std::size_t>(h - 1 - y) * stride + x * 3;
      const Rgb px{p[2], p[1], p[0]};
      if (IsMagenta(px)) continue;
      const int g = (px.r * 30 + px.g * 59 + px.b * 11) / 100;
      // Maps the grey to 140 to 240, lighter than the disabled tool bar pictures; kInk, with g 50,
      // becomes 159.
      const int v = 140 + g * 100 / 255;
      c.Set(x, y, Rgb{v, v, v});
    }
  return c;
}

Canvas ReadCDIcons() {
  Canvas c(5 * 32, 32);
  // All five icons are the same disc and differ only in the colour of the badge at the lower
  // right.
  for (int i = 0; i < 5; ++i) {
    c.Cell(i * 32, 0, 32, 32);
    const double cx = i * 32 + 16;
    Disc(c, cx - 2, 16, 12);
    const Rgb marks[5] = {{60, 130, 200}, {200, 120, 40}, {60, 160, 80}, {150, 80, 170}, {190, 60, 60}};
    c.Ring(cx + 8, 23, 0, 6.5, marks[i]);
    c.Ring(cx + 8, 23, 0, 3.2, kWhite);
  }
  return c;
}

Canvas CaseIcons() {
  Canvas c(4 * 37, 32);
  for (int i = 0; i < 4; ++i) {
    c.Cell(i * 37, 0, 37, 32);
    const double x = i * 37;
    // The index holds two choices: 0 is a single CD case, 1 a double one, 2 a single DVD case and
    // 3 a double one.
    const bool dvd = i >= 2, dbl = i % 2 == 1;
    // The discs stand out of the case's right side, whole within the cell.
    const double w = dvd ? 18 : 22, h = dvd ? 28 : 24;
    // Centres the case vertically: the DVD case, 28 high, starts at y 2 and the CD case, 24 high,
    // at y 4.
    const double x0 = x + (dvd ? 4 : 2), y0 = (32 - h) / 2;
    c.FillRect(x0, y0, x0 + w, y0 + h, kInk);
    c.Gradient(x0 + 1.5, y0 + 1.5, x0 + w - 1.5, y0 + h - 1.5, Rgb{96, 150, 220}, Rgb{30, 70, 140});
    // Drawn after the case so that the discs lie over its edge. The CD cases reach furthest right:
    // 2 + 22 + 4 + 8 or 2 + 22 + 5 + 7, both 36 of the 37 pixels.
    if (dbl) {
      Disc(c, x0 + w + 2, 14, 7);
      Disc(c, x0 + w + 5, 19, 7);
    } else {
      Disc(c, x0 + w + 4, 16, 8);
    }
  }
  return c;
}

// The properties bar's pictures: bold, italic and underline off (0-2) and
// on (3-5), left, centre and right alignment off (6-8) and on (9-11); a
// picture that is on lies on a pressed tile.
Canvas PropIcons(bool hot) {
  Canvas c(12 * 19, 19);
  const Rgb col = hot ? Rgb{40, 110, 200} : kInk;
  for (int i = 0; i < 12; ++i) {
    c.Cell(i * 19, 0, 19, 19);
    const double x = i * 19;
    // The tile has to come before the picture, which would otherwise be covered by it.
    if ((i >= 3 && i <= 5) || i >= 9) {
      c.FillRect(x + 1, 1, x + 18, 18, Rgb{206, 216, 232});
      c.Frame(x + 1, 1, x + 18, 18, 1, Rgb{96, 112, 140});
    }
    // Folds the on and off pictures together: 0 to 5 give 0, 1 or 2 for bold, italic and
    // underline, and 6 to 11 give 3 to 5, which all go to the default case. So 4 draws the italic
    // and 10 the centred lines.
    switch (i < 6 ? i % 3 : 3 + i % 3) {
      case 0: {
        // A bold B: the stem and two bowls.
        const double pts[][2] = {{6, 4.2}, {10, 4.2}, {12, 5.8}, {12, 7.6}, {10.2, 9.3}, {6, 9.3},
                                 {10.6, 9.3}, {13, 11.2}, {13, 13.2}, {11, 14.8}, {6, 14.8}};
        c.Line(x + 6, 4.2, x + 6, 14.8, 2.6, col);
        // Points 0 to 5 form the upper bowl and 6 to 10 the lower. Segment 5 would only join the
        // two along the middle bar, which segment 4 has already drawn.
        for (std::size_t k = 0; k + 1 < sizeof pts / sizeof pts[0]; ++k)
          if (k != 5) c.Line(x + pts[k][0], pts[k][1], x + pts[k + 1][0], pts[k + 1][1], 2.2, col);
        break;
      }
      case 1: c.Line(x + 11, 4, x + 7, 15, 2.2, col); break;
      case 2: c.FillRect(x + 5, 4, x + 7, 12, col); c.FillRect(x + 11, 4, x + 13, 12, col); c.FillRect(x + 5, 12, x + 13, 14, col); c.FillRect(x + 4, 16, x + 14, 17, col); break;
      default: {
        const int align = i % 3;  // 0 left, 1 centre, 2 right
        for (int k = 0; k < 4; ++k) {
          const double len = (k % 2) ? 8 : 12;
          // Long lines of 12 and short ones of 8 alternate within x + 3 to x + 15. A short line
          // therefore starts at x + 3, x + 5 or x + 7 for left, centre and right.
          const double left = align == 0 ? x + 3 : align == 1 ? x + 3 + (12 - len) / 2 : x + 15 - len;
          c.FillRect(left, 4 + k * 3.2, left + len, 5.6 + k * 3.2, col);
        }
        break;
      }
    }
  }
  c.NoCell();
  return c;
}

// The application's 16 x 16 icons (the dialogs', menus' and panels'):
// 0 new, 1 open, 2 save, 3 print, 4 cut, 5 copy, 6 paste, 7 delete, 8 undo,
// 9 redo, 10 help, 11 preview, 12 check mark, 13 centre horizontally,
// 14 centre vertically, 15 zoom, 16 row up, 17 row down, 18 the disc (every
// dialog's window icon), 19 sort, 20 stop, 21 close, 22 folder tree,
// 23 save picture (and search), 24 label template, 25 help.
void SmallPage(Canvas& c, double x, double y, double w, double h) {
  // The white area is a pixel smaller on each side, which leaves a thin grey border.
  c.FillRect(x, y, x + w, y + h, Rgb{90, 98, 112});
  c.FillRect(x + 1, y + 1, x + w - 1, y + h - 1, kWhite);
}
// Mirrored through s like the arrows of the main bar, with ten segments from 1.1 to 1.9 pi.
void SmallArrow(Canvas& c, double ox, bool right) {
  const double s = right ? 1 : -1, cx = ox + 8;
  for (int i = 0; i < 10; ++i) {
    const double a0 = M_PI * (1.1 + 0.8 * i / 10.0), a1 = M_PI * (1.1 + 0.8 * (i + 1) / 10.0);
    c.Line(cx + s * 5 * std::cos(a0), 10 + 5 * std::sin(a0), cx + s * 5 * std::cos(a1), 10 + 5 * std::sin(a1), 2, kBlue);
  }
  c.Polygon({{cx + s * 2, 8.5}, {cx + s * 8.5, 8.5}, {cx + s * 5.2, 13}}, kBlue);
}
void SmallQuestion(Canvas& c, double ox) {
  c.Ring(ox + 8, 8, 0, 7.2, Rgb{40, 100, 190});
  c.Ring(ox + 8, 6.2, 1.6, 3.2, kWhite);
  // Paints over part of the white ring's left side in the colour of the round ground, which opens
  // the ring into a hook. This colour has to match the ground's; the stem and the dot follow.
  c.FillRect(ox + 4.5, 5.5, ox + 8, 8, Rgb{40, 100, 190});
  c.FillRect(ox + 7.2, 8.5, ox + 8.8, 10.5, kWhite);
  c.FillRect(ox + 7.2, 11.5, ox + 8.8, 13, kWhite);
}
// The index is a fixed contract: MenuIcons greys the same positions and the About dialog takes its
// window icon from number 18.
void SmallIcon(Canvas& c, int i) {
  const double o = i * 16;
  c.Cell(i * 16, 0, 16, 16);
  const Rgb red{200, 50, 40}, green{40, 150, 60}, yellow{236, 190, 70};
  switch (i) {
    case 0:
      SmallPage(c, o + 3, 1, 10, 14);
      c.Polygon({{o + 9, 1}, {o + 13, 5}, {o + 9, 5}}, kSilver);
      c.Ring(o + 11.5, 4, 0, 2.5, yellow);
      break;
    case 1:
      c.FillRect(o + 1, 4, o + 7, 6, Rgb{200, 150, 50});
      c.FillRect(o + 1, 5, o + 14, 14, Rgb{200, 150, 50});
      // The slanted front, painted over the back of the folder, makes it look open.
      c.Polygon({{o + 3, 8}, {o + 16, 8}, {o + 14, 14}, {o + 1, 14}}, yellow);
      break;
    case 2:
      c.FillRect(o + 1, 1, o + 15, 15, Rgb{50, 80, 150});
      c.FillRect(o + 4, 1, o + 12, 6, kWhite);
      c.FillRect(o + 9, 2, o + 11, 5, Rgb{50, 80, 150});
      c.FillRect(o + 3, 9, o + 13, 15, Rgb{220, 224, 230});
      break;
    case 3:
      c.FillRect(o + 4, 1, o + 12, 6, kWhite);
      c.Frame(o + 4, 1, o + 12, 6, 1, kInk);
      c.FillRect(o + 1, 6, o + 15, 12, Rgb{130, 136, 150});
      c.FillRect(o + 4, 10, o + 12, 15, kWhite);
      c.Frame(o + 4, 10, o + 12, 15, 1, kInk);
      c.FillRect(o + 12, 7.5, o + 14, 9, Rgb{90, 220, 90});
      break;
    case 4:
      c.Line(o + 4, 1, o + 10, 10, 1.6, kInk);
      c.Line(o + 12, 1, o + 6, 10, 1.6, kInk);
      c.Ring(o + 4.5, 12, 1.3, 3, red);
      c.Ring(o + 11.5, 12, 1.3, 3, red);
      break;
    case 5:
      SmallPage(c, o + 1, 1, 9, 11);
      SmallPage(c, o + 6, 4, 9, 11);
      for (int k = 0; k < 3; ++k) c.FillRect(o + 8, 7 + k * 2.5, o + 13, 8 + k * 2.5, kBlue);
      break;
    case 6:
      c.FillRect(o + 2, 2, o + 13, 15, Rgb{170, 120, 60});
      c.FillRect(o + 5, 1, o + 10, 4, kSilver);
      SmallPage(c, o + 6, 6, 9, 9);
      break;
    case 7:
      c.Line(o + 3, 3, o + 13, 13, 3, red);
      c.Line(o + 13, 3, o + 3, 13, 3, red);
      break;
    case 8: SmallArrow(c, o, false); break;
    case 9: SmallArrow(c, o, true); break;
    case 10:
    case 25: SmallQuestion(c, o); break;
    case 11:
      SmallPage(c, o + 1, 1, 10, 13);
      c.Ring(o + 9, 8, 2.2, 4, kInk);
      c.Line(o + 11.5, 10.5, o + 15, 14.5, 2, kInk);
      break;
    case 12:
      c.Line(o + 2.5, 8.5, o + 6, 12.5, 2.6, green);
      c.Line(o + 6, 12.5, o + 13.5, 3.5, 2.6, green);
      break;
    case 13:
      c.FillRect(o + 7.3, 1, o + 8.7, 15, kInk);
      c.Polygon({{o + 1, 8}, {o + 5, 5}, {o + 5, 11}}, kBlue);
      c.Polygon({{o + 15, 8}, {o + 11, 5}, {o + 11, 11}}, kBlue);
      break;
    case 14:
      c.FillRect(o + 1, 7.3, o + 15, 8.7, kInk);
      c.Polygon({{o + 8, 1}, {o + 5, 5}, {o + 11, 5}}, kBlue);
      c.Polygon({{o + 8, 15}, {o + 5, 11}, {o + 11, 11}}, kBlue);
      break;
    case 15:
      c.Ring(o + 6.5, 6.5, 3, 5, kInk);
      c.Ring(o + 6.5, 6.5, 0, 3, Rgb{220, 236, 250});
      c.Line(o + 10, 10, o + 14.5, 14.5, 2.4, Rgb{90, 70, 50});
      break;
    case 16: c.Polygon({{o + 8, 3}, {o + 14, 12}, {o + 2, 12}}, kBlue); break;
    case 17: c.Polygon({{o + 8, 13}, {o + 14, 4}, {o + 2, 4}}, kBlue); break;
    case 18: Disc(c, o + 8, 8, 7.5); break;
    case 19:
      // Each bar is 3 pixels shorter than the one above: 12, 9, 6 and 3.
      for (int k = 0; k < 4; ++k) c.FillRect(o + 2, 2 + k * 3.5, o + 14 - k * 3, 4 + k * 3.5, kInk);
      break;
    case 20: {  // stop: a red octagon with a white bar
      std::vector<std::pair<double, double>> octagon;
      for (int k = 0; k < 8; ++k) {
        // Starting at an eighth of pi puts a flat side, and not a corner, at the top, bottom, left
        // and right.
        const double a = M_PI / 8 + k * M_PI / 4;
        octagon.push_back({o + 8 + 7.4 * std::cos(a), 8 + 7.4 * std::sin(a)});
      }
      c.Polygon(octagon, red);
      c.FillRect(o + 3.5, 6.8, o + 12.5, 9.2, kWhite);
      break;
    }
    case 21:  // close: a cross
      c.Line(o + 3.5, 3.5, o + 12.5, 12.5, 2.4, red);
      c.Line(o + 12.5, 3.5, o + 3.5, 12.5, 2.4, red);
      break;
    case 23:
      c.FillRect(o + 1, 2, o + 15, 14, kInk);
      c.Gradient(o + 2, 3, o + 14, 13, Rgb{120, 170, 230}, Rgb{60, 140, 70});
      c.Ring(o + 11, 6, 0, 1.8, yellow);
      c.FillRect(o + 7, 8, o + 16, 16, Rgb{50, 80, 150});
      c.FillRect(o + 9, 8, o + 14, 11, kWhite);
      break;
    case 22:
      c.FillRect(o + 2, 2, o + 3.5, 14, kInk);
      for (int k = 0; k < 3; ++k) {
        // Each branch is centred on its box: the first runs from y 3 to 4 and its box from 1.5 to
        // 5.5, both around 3.5.
        c.FillRect(o + 3.5, 3 + k * 4.5, o + 6, 4 + k * 4.5, kInk);
        c.FillRect(o + 6, 1.5 + k * 4.5, o + 14, 5.5 + k * 4.5, Rgb{220, 170, 70});
      }
      break;
    case 24:
      c.FillRect(o + 1, 1, o + 15, 15, Rgb{90, 98, 112});
      c.FillRect(o + 2, 2, o + 14, 14, kWhite);
      c.Ring(o + 5.5, 5.5, 1, 3, kBlue);
      c.FillRect(o + 9, 3, o + 13, 8, kBlue);
      c.FillRect(o + 3, 10, o + 13, 13, kBlue);
      break;
    default: break;
  }
  c.NoCell();
}

Canvas DialogIcons() {
  Canvas c(26 * 16, 16);
  for (int i = 0; i < 26; ++i) SmallIcon(c, i);
  return c;
}

// The splash picture: a large disc on a rounded card, magenta round it.
Canvas Splash() {
  Canvas c(300, 300);
  // The card.
  std::vector<std::pair<double, double>> card;
  const double r = 28;
  // Walks the corners clockwise from the top left, nine points to each quarter circle. The first
  // goes from (20, 88) to (48, 60), and the polygon joins it to the next corner by a straight
  // edge.
  for (int k = 0; k < 4; ++k) {
    const double cx = (k == 0 || k == 3) ? 20 + r : 280 - r;
    const double cy = (k < 2) ? 60 + r : 280 - r;
    const double a0 = M_PI + k * M_PI / 2;
    for (int i = 0; i <= 8; ++i) {
      const double a = a0 + (M_PI / 2) * i / 8;
      card.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
  }
  c.Polygon(card, Rgb{38, 60, 98});
  // A soft light across the card.
  for (int y = 60; y < 280; ++y)
    for (int x = 20; x < 280; ++x) {
      const Rgb p = c.Get(x, y);
      // Keeps the area outside the rounded corners transparent.
      if (IsMagenta(p)) continue;
      // t is 0 at the top of the card and nearly 1 at the bottom, so the colour fades from 78,
      // 110, 168 to the card's own. This has to happen before the disc is drawn, or the disc would
      // be lightened too.
      const double t = (y - 60) / 220.0;
      c.Set(x, y, Rgb{static_cast<int>(p.r + 40 * (1 - t)), static_cast<int>(p.g + 50 * (1 - t)),
                      static_cast<int>(p.b + 70 * (1 - t))});
    }
  // The disc standing out over the card's top.
  c.Ring(150, 118, 0, 100, Rgb{120, 126, 138});
  c.Ring(150, 118, 0, 98, Rgb{214, 220, 228});
  for (int k = 0; k < 6; ++k) c.Ring(150, 118, 40 + k * 9, 43 + k * 9, Rgb{196 + k * 5, 204 + k * 4, 220});
  // Covers the thin rings from 58 to 79 and most of the last one, so only those at 40 and 49 and
  // the outer rim from 86 to 88 stay visible.
  c.Ring(150, 118, 55, 86, Rgb{236, 240, 246});
  c.Ring(150, 118, 58, 72, Rgb{178, 204, 236});
  c.Ring(150, 118, 26, 33, Rgb{150, 156, 168});
  c.Punch(150, 118, 16);
  // A line over the name, which the window draws.
  c.FillRect(60, 225, 240, 226.5, Rgb{240, 200, 80});
  return c;
}

// Called by the cache to draw a bitmap. For an id that is not drawn here it returns false and
// leaves out untouched.
bool Make(UINT id, std::vector<BYTE>& out) {
  switch (id) {
    case IDB_MAINBAR: out = MainBar(0).ToBmp(); return true;
    case IDB_MAINBAR_HOT: out = MainBar(1).ToBmp(); return true;
    case IDB_MAINBAR_DISABLED: out = MainBar(2).ToBmp(); return true;
    case IDB_MENU_ICONS: out = MenuIcons().ToBmp(); return true;
    case IDB_READCD_ICONS: out = ReadCDIcons().ToBmp(); return true;
    case IDB_CASE_ICONS: out = CaseIcons().ToBmp(); return true;
    case IDB_PROPBAR: out = PropIcons(false).ToBmp(); return true;
    case IDB_PROPBAR_HOT: out = PropIcons(true).ToBmp(); return true;
    case IDB_SPLASH: out = Splash().ToBmp(); return true;
    case IDB_DIALOG_ICONS: out = DialogIcons().ToBmp(); return true;
    default: return false;
  }
}

}  // namespace

bool LoadShellBitmap(UINT id, const BYTE** data, std::size_t* size) {
  // Built on the first call and kept until the program ends.
  static resdraw::BitmapCache cache;  // the menu icons read another bitmap while drawn
  return cache.Load(id, data, size, Make);
}
