// Painting: erase and paint handlers draw into the back buffer, and what a
// client DC draws outside painting shows too.
#include <gtest/gtest.h>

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
