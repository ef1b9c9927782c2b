// Painting: erase and paint handlers draw into the back buffer, and what a
// client DC draws outside painting shows too.
#include <gtest/gtest.h>

#include <QScreen>

#include "WindowTestUtil.h"
#include "platform/window/PaintDC.h"

namespace {

class CanvasWnd : public CWnd {
 public:
  int erases = 0, paints = 0;
  BOOL OnEraseBkgnd(CDC* dc) override {
    ++erases;
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(0, 0, 255));
    return FALSE;
  }
  void OnPaint() override {
    ++paints;
    CPaintDC dc(this);
    dc.FillSolidRect(10, 10, 20, 20, RGB(0, 255, 0));
  }
};

QColor At(CWnd& w, int x, int y) { return w.m_hWnd->grab().toImage().pixelColor(x, y); }

TEST(Painting, EraseAndPaintDrawIntoTheBackBufferThatIsShown) {
  EnsureTestApp();
  CanvasWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "canvas", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
  EXPECT_EQ(At(w, 50, 50), QColor(0, 0, 255));
  EXPECT_EQ(At(w, 15, 15), QColor(0, 255, 0));
  EXPECT_GE(w.erases, 1);
  EXPECT_GE(w.paints, 1);

  // Drawing outside a paint event stays until the window is painted over.
  {
    CClientDC dc(&w);
    dc.FillSolidRect(60, 40, 10, 10, RGB(255, 0, 0));
  }
  EXPECT_EQ(At(w, 65, 45), QColor(255, 0, 0));
  // An invalidation without erasing keeps it; with erasing it goes.
  w.InvalidateRect(nullptr, FALSE);
  EXPECT_EQ(At(w, 65, 45), QColor(255, 0, 0));
  w.Invalidate(TRUE);
  EXPECT_EQ(At(w, 65, 45), QColor(0, 0, 255));
}

// What the window shows on the screen (the platform's surface), without
// asking the window to paint.
QImage Shown(CWnd& w) {
  return w.m_hWnd->screen()->grabWindow(w.m_hWnd->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A window that paints stripes over all of its client area.
class StripedWnd : public CWnd {
 public:
  int paints = 0;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnPaint() override {
    ++paints;
    CPaintDC dc(this);
    dc.FillSolidRect(0, 0, 120, 80, RGB(255, 255, 255));
    for (int y = 0; y < 80; y += 8) dc.FillSolidRect(0, y, 120, 4, RGB(20 * (y / 8), 90, 200));
    dc.FillSolidRect(0, 4, 120, 4, RGB(250, 240, 10));
  }
};

TEST(Painting, InvertingOutsideAPaintShowsAtOnceSurvivesLaterPaintsAndTwiceLeavesThePixels) {
  EnsureTestApp();
  StripedWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "xor", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 80), nullptr, 0));
  ASSERT_TRUE(PumpUntil([&] { return w.paints > 0; }));
  PumpFor(50);
  const QImage before = Shown(w);
  const int paints = w.paints;
  auto invert = [&](const RECT& r) {
    CClientDC dc(&w);
    dc.InvertRect(&r);
    dc.ShowOnly(r);
  };
  const RECT frame{10, 10, 60, 50};
  invert(frame);
  PumpFor(50);
  // Shown as drawn: the window's painting did not run over it.
  EXPECT_EQ(w.paints, paints);
  QImage shown = Shown(w);
  const QColor was = before.pixelColor(20, 20);
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(255 - was.red(), 255 - was.green(), 255 - was.blue()));
  EXPECT_EQ(shown.pixelColor(80, 20), before.pixelColor(80, 20));

  // A paint of another area leaves the inverted pixels as they are.
  const RECT elsewhere{70, 0, 120, 80};
  w.InvalidateRect(&elsewhere, FALSE);
  w.UpdateWindow();
  PumpFor(30);
  EXPECT_GT(w.paints, paints);
  EXPECT_EQ(Shown(w).pixelColor(20, 20), shown.pixelColor(20, 20));

  // Inverting again restores every pixel.
  invert(frame);
  PumpFor(50);
  EXPECT_EQ(Shown(w), before);

  // An invalidated area is painted again over what was drawn there.
  invert(frame);
  w.InvalidateRect(&frame, FALSE);
  w.UpdateWindow();
  PumpFor(30);
  EXPECT_EQ(Shown(w), before);
}

TEST(Painting, ChildWindowsAndSizesFollowTheirParents) {
  EnsureTestApp();
  CanvasWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(50, 20, 150, 60), &parent, 7));
  CRect r;
  child.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(50, 20, 150, 60));
  CPoint p(0, 0);
  child.ClientToScreen(&p);
  parent.ScreenToClient(&p);
  EXPECT_EQ(p, CPoint(50, 20));
  child.MoveWindow(10, 10, 30, 30);
  child.GetClientRect(&r);
  EXPECT_EQ(r, CRect(0, 0, 30, 30));
  EXPECT_EQ(parent.ChildWindowFromPoint(CPoint(15, 15)), &child);
  EXPECT_EQ(parent.ChildWindowFromPoint(CPoint(100, 80)), &parent);
  child.ShowWindow(SW_HIDE);
  EXPECT_FALSE(child.IsWindowVisible());
  parent.EnableWindow(FALSE);
  EXPECT_FALSE(parent.IsWindowEnabled());
  EXPECT_TRUE(parent.GetStyle() & WS_DISABLED);
}

}  // namespace
