// The canvas arithmetic: thousandths of an inch to client pixels and back at
// a zoom, where the sheet lies in the window, and the largest zoom at which
// a part fits. Pure functions; the view calls them with its own state.
#pragma once

#include "platform/Core.h"

struct CViewMetrics {
  float mppX = 1000.0f / 96;  // thousandths of an inch per screen pixel
  float mppY = 1000.0f / 96;
  int zoom = 10;              // tenths: 10 = 100 %
  POINT scroll{0, 0};         // scroll position, pixels
  POINT offset{0, 0};         // page offset, pixels
  POINT clientOrigin{0, 0};   // where client (0, 0) lies on the screen

  double Z() const { return zoom * 0.1; }
};

namespace geometry {

// One coordinate: client pixels to thousandths of an inch (no unit added).
int PixelToMil(int v, float mpp, double z);
// Thousandths of an inch to pixels, zoomed or not.
int MilToPixel(int v, float mpp, double z, bool bZoom);

// ClientToMil: +scroll and +offset when bScroll, converted, then (+1, +1).
void ClientToMil(const CViewMetrics& m, RECT& r, bool bScroll);
void ClientPointToMil(const CViewMetrics& m, POINT& p, bool bScroll);
// Screen to client, then always +scroll and +offset, converted, +1.
void ScreenToMil(const CViewMetrics& m, RECT& r);
void ScreenPointToMil(const CViewMetrics& m, POINT& p);
// Converted (zoomed), -scroll, -offset, client to screen.
void MilPointToScreen(const CViewMetrics& m, POINT& p);
// trunc(v * logPixels * 0.001 * z): no scroll, no offset.
void MilToDevice(const CViewMetrics& m, RECT& r, int logPixelsX, int logPixelsY);
// Converted, then -scroll and -offset when bScroll (no -1).
void MilToClient(const CViewMetrics& m, RECT& r, bool bZoom, bool bScroll);
void MilPointToClient(const CViewMetrics& m, POINT& p, bool bZoom, bool bScroll);

// The centred page offset for a view rectangle and the sheet in pixels
// (margin kept at the top-left when the sheet is larger).
POINT CenteredOffset(const RECT& view, const RECT& sheetPixels, SIZE margin);

// The largest zoom from 6 to 50 at which a part of W x H thousandths of an
// inch fits an area of availW x availH pixels and its page bitmap (limit).
// Every zoom it ends on was tested; 6 when none fits. bDisc: the width is
// compared with both sides of the limit.
int FitZoom(int W, int H, float mppX, float mppY, int availW, int availH, SIZE limit, bool bDisc);

// Whether a part w x h pixels wide fits its page bitmap.
bool FitsPage(int w, int h, SIZE limit, bool bDisc);

}  // namespace geometry
