// Drawing on the screen: a device context without a window draws over the
// program's windows in screen coordinates, unclipped by any of them.
#include <gtest/gtest.h>

#include <QScreen>

#include "WindowTestUtil.h"
#include "platform/window/PaintDC.h"

namespace {

// A window that paints itself in one colour.
class FilledWnd : public CWnd {
 public:
  COLORREF colour = RGB(0, 0, 0);
  int paints = 0;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    ++paints;
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour);
  }
};

// What the window shows on the screen, once everything pending is painted.
QImage Shown(CWnd& w) {
  PumpFor(30);
  return w.m_hWnd->screen()->grabWindow(w.m_hWnd->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

void InvertFrame(const CRect& r) {
  CWindowDC screen(nullptr);
  const CRect strips[4] = {{r.left, r.top, r.right, r.top + 3},
                           {r.left, r.bottom - 3, r.right, r.bottom},
                           {r.left, r.top + 3, r.left + 3, r.bottom - 3},
                           {r.right - 3, r.top + 3, r.right, r.bottom - 3}};
  for (const CRect& s : strips) screen.InvertRect(&s);
}

TEST(ScreenDC, AFrameRoundAChildShowsWholeOverItsParentAndGoesWhenDrawnAgain) {
  EnsureTestApp();
  FilledWnd parent, tile;
  parent.colour = RGB(200, 100, 50);
  tile.colour = RGB(255, 255, 255);
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, CRect(40, 30, 240, 190), nullptr, 0));
  ASSERT_TRUE(tile.CreateEx(0, nullptr, "tile", WS_CHILD | WS_VISIBLE, CRect(50, 40, 150, 140), &parent, 1));
  const QImage before = Shown(parent);
  // Round a picture as wide as the tile, at its top: three of the frame's
  // edges lie outside the tile.
  CRect frame(0, 0, 100, 90);
  tile.ClientToScreen(&frame);
  frame.InflateRect(3, 3);
  InvertFrame(frame);
  const QImage framed = Shown(parent);
  struct Probe {
    const char* where;
    QPoint at;  // parent's client coordinates
    QColor shown;
  };
  const Probe probes[] = {
      {"top edge, over the parent", {100, 38}, QColor(55, 155, 205)},
      {"left edge, over the parent", {48, 90}, QColor(55, 155, 205)},
      {"right edge, over the parent", {151, 90}, QColor(55, 155, 205)},
      {"bottom edge, over the tile", {100, 131}, QColor(0, 0, 0)},
      {"top right corner, over the parent", {152, 38}, QColor(55, 155, 205)},
      {"inside the frame", {100, 90}, QColor(255, 255, 255)},
      {"outside the frame", {100, 30}, QColor(200, 100, 50)},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(framed.pixelColor(p.at), p.shown);
  }
  // The tile painting itself meanwhile leaves the frame as it was.
  const int paints = tile.paints;
  tile.Invalidate();
  tile.UpdateWindow();
  EXPECT_GT(tile.paints, paints);
  EXPECT_EQ(Shown(parent), framed);
  // Drawn again, it is gone.
  InvertFrame(frame);
  EXPECT_EQ(Shown(parent), before);
  tile.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
