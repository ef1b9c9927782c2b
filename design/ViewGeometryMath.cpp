/*
 * Converts between pixels and thousandths of an inch and derives the page offset and fitting zoom
 * from the results. The rectangle functions do the work, and most point functions pass through
 * them as a rectangle without extent. Going to client pixels subtracts scroll and offset after
 * scaling; coming back adds them before scaling, since both are in zoomed pixels. Casts to int
 * drop the fraction towards zero, so the order of scaling and casting matters.
 */
#include <cmath>

#include "design/ViewGeometry.h"

namespace geometry {

// The zoom factor is a divisor and must not be zero. Pixel 100 at 96 per inch and zoom 20 gives
// 1041.67 / 2, cut to 520.
int PixelToMil(int v, float mpp, double z) {
  const float scaled = static_cast<float>(v) * mpp;
  return static_cast<int>(static_cast<double>(scaled) / z);
}

int MilToPixel(int v, float mpp, double z, bool bZoom) {
  const float unzoomed = static_cast<float>(v) / mpp;
  if (!bZoom) return static_cast<int>(unzoomed);
  // The zoom is applied before the fraction is dropped: 1008 mils is 96.77 pixels, which doubles
  // to 193, where doubling the cut value would give 192.
  return static_cast<int>(static_cast<double>(unzoomed) * z);
}

void ClientToMil(const CViewMetrics& m, RECT& r, bool bScroll) {
  if (bScroll) {
    const int dx = m.scroll.x + m.offset.x, dy = m.scroll.y + m.offset.y;
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
  const double z = m.Z();
  // The added unit makes up for the truncation, so that a pixel survives the way back. Pixel 100
  // becomes 1042 mils and returns as 100; 1041 would return as 99.
  r.left = PixelToMil(r.left, m.mppX, z) + 1;
  r.right = PixelToMil(r.right, m.mppX, z) + 1;
  r.top = PixelToMil(r.top, m.mppY, z) + 1;
  r.bottom = PixelToMil(r.bottom, m.mppY, z) + 1;
}

void ClientPointToMil(const CViewMetrics& m, POINT& p, bool bScroll) {
  RECT r{p.x, p.y, p.x, p.y};
  ClientToMil(m, r, bScroll);
  p = POINT{r.left, r.top};
}

void ScreenToMil(const CViewMetrics& m, RECT& r) {
  const int dx = -m.clientOrigin.x, dy = -m.clientOrigin.y;
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  ClientToMil(m, r, true);
}

void ScreenPointToMil(const CViewMetrics& m, POINT& p) {
  RECT r{p.x, p.y, p.x, p.y};
  ScreenToMil(m, r);
  p = POINT{r.right, r.bottom};
}

void MilPointToScreen(const CViewMetrics& m, POINT& p) {
  const double z = m.Z();
  // The zoom is multiplied in before the division, all in double, so a result can differ by a
  // pixel from MilToPixel, which divides in float first.
  p.x = static_cast<int>(z * p.x / static_cast<double>(m.mppX)) - m.scroll.x - m.offset.x + m.clientOrigin.x;
  p.y = static_cast<int>(z * p.y / static_cast<double>(m.mppY)) - m.scroll.y - m.offset.y + m.clientOrigin.y;
}

void MilToDevice(const CViewMetrics& m, RECT& r, int logPixelsX, int logPixelsY) {
  const double z = m.Z();
  auto conv = [z](int v, int lp) { return static_cast<int>(static_cast<double>(v) * lp * 0.001 * z); };
  r.left = conv(r.left, logPixelsX);
  r.right = conv(r.right, logPixelsX);
  r.top = conv(r.top, logPixelsY);
  r.bottom = conv(r.bottom, logPixelsY);
}

void MilToClient(const CViewMetrics& m, RECT& r, bool bZoom, bool bScroll) {
  const double z = m.Z();
  r.left = MilToPixel(r.left, m.mppX, z, bZoom);
  r.right = MilToPixel(r.right, m.mppX, z, bZoom);
  r.top = MilToPixel(r.top, m.mppY, z, bZoom);
  r.bottom = MilToPixel(r.bottom, m.mppY, z, bZoom);
  if (bScroll) {
    const int dx = m.scroll.x + m.offset.x, dy = m.scroll.y + m.offset.y;
    r.left -= dx;
    r.right -= dx;
    r.top -= dy;
    r.bottom -= dy;
  }
}

void MilPointToClient(const CViewMetrics& m, POINT& p, bool bZoom, bool bScroll) {
  RECT r{p.x, p.y, p.x, p.y};
  MilToClient(m, r, bZoom, bScroll);
  p = POINT{r.right, r.bottom};
}

// Offsets are negative because the conversions subtract them. A view 1000 wide and a sheet ending
// at 528 give -236, which puts the sheet 236 pixels in; a sheet ending at 990 would give -5, so it
// is held at -17 for a margin of 17.
POINT CenteredOffset(const RECT& view, const RECT& sheet, SIZE margin) {
  POINT o;
  o.x = -((view.right - sheet.right - view.left) / 2);
  o.y = -((view.bottom - sheet.bottom - view.top) / 2);
  if (o.x > -margin.cx) o.x = -margin.cx;
  if (o.y > -margin.cy) o.y = -margin.cy;
  return o;
}

bool FitsPage(int w, int h, SIZE limit, bool bDisc) {
  if (bDisc) return w <= limit.cx && w <= limit.cy;
  return w <= limit.cx && h <= limit.cy;
}

// Sizes only grow with the zoom, so the first failure ends the search. For 4700 mils in 700 pixels
// at 96 per inch, zoom 15 needs 676 and passes, 16 needs 721 and fails, and 15 is returned if
// height and bitmap allow it.
int FitZoom(int W, int H, float mppX, float mppY, int availW, int availH, SIZE limit, bool bDisc) {
  int zoom = 6;
  for (;;) {
    const double z = zoom * 0.1;
    const int w = MilToPixel(W, mppX, z, true);
    const int h = MilToPixel(H, mppY, z, true);
    const bool fits = availW >= w && availH >= h && FitsPage(w, h, limit, bDisc);
    if (!fits) {
      if (zoom > 6) --zoom;
      return zoom;
    }
    if (zoom == 50) return zoom;
    ++zoom;
  }
}

}  // namespace geometry
