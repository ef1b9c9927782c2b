// Group boxes draw with their parent's device context: what they draw just
// past their right and bottom edges shows on the parent, while their window
// and client rectangles stay what the program gave them.
#include <gtest/gtest.h>

#include <QScreen>

#include "WindowTestUtil.h"
#include "platform/controls/Controls.h"
#include "platform/window/PaintDC.h"

namespace {

class Backdrop : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC* dc) override {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(185, 185, 185));
    return TRUE;
  }
};

// Draws as the program's group box does its shadow: a black line along the
// window rectangle's bottom and up its right side, one pixel outside.
class ShadowGroup : public CButton {
 public:
  CRect client, window;
  void OnPaint() override {
    CPaintDC dc(this);
    GetClientRect(&client);
    GetWindowRect(&window);
    CRect r = window;
    ScreenToClient(&r);
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&black);
    dc.MoveTo(r.left, r.bottom);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.right, r.top);
    dc.SelectObject(old);
  }
};

TEST(ParentDC, AGroupBoxsShadowPastItsEdgesShowsOnItsParent) {
  EnsureTestApp();
  Backdrop dialog;
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
  ShadowGroup group;
  ASSERT_TRUE(group.Create("Size", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(20, 10, 120, 90), &dialog, 80));
  group.Invalidate();
  PumpFor(30);
  EXPECT_EQ(group.client, CRect(0, 0, 100, 80));
  CRect onScreen = group.window;
  dialog.ScreenToClient(&onScreen);
  EXPECT_EQ(onScreen, CRect(20, 10, 120, 90));
  group.MoveWindow(CRect(20, 10, 130, 100));
  group.Invalidate();
  PumpFor(30);
  EXPECT_EQ(group.client, CRect(0, 0, 110, 90));
  const QImage shown =
      dialog.m_hWnd->screen()->grabWindow(dialog.m_hWnd->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  struct Probe {
    const char* where;
    QPoint at;  // the dialog's client coordinates
    QColor colour;
  };
  const Probe probes[] = {
      {"the bottom line, just below the group", {70, 100}, QColor(0, 0, 0)},
      {"the right line, just right of the group", {130, 50}, QColor(0, 0, 0)},
      {"the corner", {130, 100}, QColor(0, 0, 0)},
      {"below the bottom line", {70, 101}, QColor(185, 185, 185)},
      {"right of the right line", {131, 50}, QColor(185, 185, 185)},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.where);
    EXPECT_EQ(shown.pixelColor(p.at), p.colour);
  }
  group.DestroyWindow();
  dialog.DestroyWindow();
}

}  // namespace
