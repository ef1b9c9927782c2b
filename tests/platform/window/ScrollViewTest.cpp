// The scroll view: which bars a total size needs, the client area they
// leave, positions kept in range, scroll codes, the bars' own actions and
// the mouse wheel.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/window/PaintDC.h"
#include "platform/window/ScrollView.h"

namespace {

class RecordingScrollView : public CScrollView {
 public:
  std::vector<UINT> vcodes;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override {
    vcodes.push_back(code);
    CScrollView::OnVScroll(code, pos, bar);
  }
};

// A 200 x 150 window; bars are 17 pixels wide.
struct ScrollFixture {
  ScrollFixture() {
    EnsureTestApp();
    EXPECT_TRUE(view.CreateEx(0, nullptr, "scroll", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
  }
  CRect Client() const {
    CRect r;
    view.GetClientRect(&r);
    return r;
  }
  QScrollBar* Bar(Qt::Orientation o) const {
    for (QScrollBar* b : view.m_hWnd->findChildren<QScrollBar*>())
      if (b->orientation() == o) return b;
    return nullptr;
  }
  void Wheel(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF local(50, 50);
    QWheelEvent e(local, view.m_hWnd->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view.m_hWnd, &e);
  }
  RecordingScrollView view;
};

TEST(ScrollView, TotalSizeDecidesTheBarsAndTheClientArea) {
  struct Case {
    SIZE total;
    bool h, v;
    CRect client;
  } cases[] = {
      {{200, 150}, false, false, CRect(0, 0, 200, 150)},
      {{400, 100}, true, false, CRect(0, 0, 200, 133)},
      {{100, 300}, false, true, CRect(0, 0, 183, 150)},
      // One bar takes the room that makes the other needed.
      {{400, 140}, true, true, CRect(0, 0, 183, 133)},
      {{190, 300}, true, true, CRect(0, 0, 183, 133)},
      {{400, 300}, true, true, CRect(0, 0, 183, 133)},
  };
  ScrollFixture f;
  for (const Case& c : cases) {
    f.view.SetScrollSizes(MM_TEXT, c.total);
    EXPECT_EQ(f.view.IsScrollBarVisible(SB_HORZ), c.h) << c.total.cx << "x" << c.total.cy;
    EXPECT_EQ(f.view.IsScrollBarVisible(SB_VERT), c.v) << c.total.cx << "x" << c.total.cy;
    EXPECT_EQ(f.Client(), c.client) << c.total.cx << "x" << c.total.cy;
    EXPECT_EQ(f.Bar(Qt::Horizontal)->isVisible(), c.h);
    EXPECT_EQ(f.Bar(Qt::Vertical)->isVisible(), c.v);
  }
  // The bars lie along the right and bottom edges, outside the client area.
  EXPECT_EQ(f.Bar(Qt::Vertical)->geometry(), QRect(183, 0, 17, 133));
  EXPECT_EQ(f.Bar(Qt::Horizontal)->geometry(), QRect(0, 133, 183, 17));
  EXPECT_EQ(f.Bar(Qt::Vertical)->maximum(), 300 - 133);

  // Default steps: a tenth of the total, a tenth of that.
  int mode = 0;
  SIZE total, page, line;
  f.view.GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(mode, MM_TEXT);
  EXPECT_EQ(CSize(page), CSize(40, 30));
  EXPECT_EQ(CSize(line), CSize(4, 3));
  f.view.SetScrollSizes(MM_TEXT, SIZE{400, 300}, SIZE{100, 50}, SIZE{10, 5});
  f.view.GetDeviceScrollSizes(mode, total, page, line);
  EXPECT_EQ(CSize(page), CSize(100, 50));
  EXPECT_EQ(CSize(line), CSize(10, 5));

  // Hiding the bars gives the whole window until the sizes are set again.
  f.view.ShowScrollBar(SB_BOTH, FALSE);
  EXPECT_EQ(f.Client(), CRect(0, 0, 200, 150));
  EXPECT_FALSE(f.Bar(Qt::Vertical)->isVisible());
  f.view.SetScrollSizes(MM_TEXT, SIZE{400, 300});
  EXPECT_EQ(f.Client(), CRect(0, 0, 183, 133));
}

// The square between the two bars shows the face colour, never what the
// window drew beneath it.
TEST(ScrollView, TheCornerBetweenTheBarsIsTheFaceColour) {
  class RedView : public CScrollView {
   public:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
      CPaintDC dc(this);
      dc.FillSolidRect(0, 0, 400, 400, RGB(255, 0, 0));
    }
  } view;
  EnsureTestApp();
  ASSERT_TRUE(view.CreateEx(0, nullptr, "corner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto corner = [&] { return view.m_hWnd->grab().toImage().pixelColor(191, 141); };
  view.SetScrollSizes(MM_TEXT, SIZE{400, 300});
  EXPECT_EQ(corner(), QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
  EXPECT_EQ(view.m_hWnd->grab().toImage().pixelColor(100, 100), QColor(255, 0, 0));
  // It follows the window when it shrinks.
  view.SetScrollSizes(MM_TEXT, SIZE{190, 300});
  view.MoveWindow(0, 0, 180, 140);
  EXPECT_EQ(view.m_hWnd->grab().toImage().pixelColor(171, 131),
            QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
}

// The cursor over a scroll view follows what lies beneath: the view hears
// the mouse move with no button held.
TEST(ScrollView, HearsTheMouseMoveWithNoButtonHeld) {
  ScrollFixture f;
  EXPECT_TRUE(f.view.m_hWnd->hasMouseTracking());
}

TEST(ScrollView, PositionsStayInRange) {
  ScrollFixture f;
  f.view.SetScrollSizes(MM_TEXT, SIZE{400, 300});
  EXPECT_EQ(f.view.GetScrollLimit(SB_HORZ), 400 - 183);
  EXPECT_EQ(f.view.GetScrollLimit(SB_VERT), 300 - 133);
  f.view.ScrollToPosition(CPoint(1000, -5));
  EXPECT_EQ(f.view.GetDeviceScrollPosition(), CPoint(217, 0));
  EXPECT_EQ(f.Bar(Qt::Horizontal)->value(), 217);
  EXPECT_EQ(f.view.SetScrollPos(SB_VERT, 50), 0);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 50);
  EXPECT_EQ(f.view.SetScrollPos(SB_VERT, 500), 50);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 167);
  EXPECT_EQ(f.view.GetScrollPos(SB_HORZ), 217);

  // A smaller total or a larger window pulls the position back.
  f.view.SetScrollSizes(MM_TEXT, SIZE{300, 300});
  EXPECT_EQ(f.view.GetDeviceScrollPosition(), CPoint(300 - 183, 167));
  f.view.MoveWindow(0, 0, 400, 400);
  EXPECT_EQ(f.view.GetDeviceScrollPosition(), CPoint(0, 0));
  EXPECT_EQ(f.Client(), CRect(0, 0, 400, 400));
  f.view.MoveWindow(0, 0, 200, 150);
  EXPECT_EQ(f.Client(), CRect(0, 0, 183, 133));
}

TEST(ScrollView, ScrollCodesAndTheBarsActions) {
  ScrollFixture f;
  f.view.SetScrollSizes(MM_TEXT, SIZE{400, 300}, SIZE{100, 50}, SIZE{10, 5});
  struct Case {
    UINT code;
    int pos, from, to;
  } cases[] = {
      {SB_LINEDOWN, 0, 0, 5},      {SB_LINEUP, 0, 5, 0},   {SB_LINEUP, 0, 0, 0},
      {SB_PAGEDOWN, 0, 10, 60},    {SB_PAGEUP, 0, 60, 10}, {SB_BOTTOM, 0, 0, 167},
      {SB_TOP, 0, 100, 0},         {SB_THUMBTRACK, 80, 0, 80}, {SB_THUMBPOSITION, 900, 0, 167},
      {SB_ENDSCROLL, 0, 20, 20},
  };
  for (const Case& c : cases) {
    f.view.ScrollToPosition(CPoint(0, c.from));
    f.view.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
    EXPECT_EQ(f.view.GetScrollPos(SB_VERT), c.to) << c.code;
  }
  f.view.ScrollToPosition(CPoint(0, 0));
  f.view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(f.view.GetDeviceScrollPosition(), CPoint(100, 0));

  // The bar's own actions arrive as scroll codes and show their result.
  f.view.vcodes.clear();
  QScrollBar* v = f.Bar(Qt::Vertical);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 5);
  EXPECT_EQ(v->value(), 5);
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 167);
  EXPECT_EQ(v->value(), 167);
  EXPECT_EQ(f.view.vcodes, (std::vector<UINT>{SB_LINEDOWN, SB_BOTTOM}));
  f.Bar(Qt::Horizontal)->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(f.view.GetScrollPos(SB_HORZ), 0);
}

TEST(ScrollView, WheelScrollsThreeLinesANotch) {
  ScrollFixture f;
  f.view.SetScrollSizes(MM_TEXT, SIZE{400, 300}, SIZE{100, 50}, SIZE{10, 5});
  f.Wheel(-120);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 15);
  f.Wheel(-20);  // a sixth of a notch: half a line, not yet a step
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 15);
  f.Wheel(-20);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 20);
  f.Wheel(120);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 5);
  // No more than a page at once.
  f.Wheel(-1200);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 55);
  // Ctrl and Shift are left to the window.
  f.Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 55);

  // Without a vertical range the wheel scrolls across.
  f.view.SetScrollSizes(MM_TEXT, SIZE{400, 100}, SIZE{100, 50}, SIZE{10, 5});
  EXPECT_EQ(f.view.GetScrollPos(SB_VERT), 0);
  f.Wheel(-120);
  EXPECT_EQ(f.view.GetDeviceScrollPosition(), CPoint(30, 0));
}

TEST(ScrollView, WaitCursorNests) {
  ScrollFixture f;
  f.view.BeginWaitCursor();
  f.view.BeginWaitCursor();
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  f.view.EndWaitCursor();
  EXPECT_NE(QApplication::overrideCursor(), nullptr);
  f.view.EndWaitCursor();
  f.view.EndWaitCursor();  // unbalanced: nothing
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
