// The view over a real (offscreen) scroll view: it fits the zoom to the
// window's client area, sets the window's scroll sizes, scrolls it to the
// part, and reads the window's scroll position back in its conversions.
#include <gtest/gtest.h>

#include "DesignTestSupport.h"
#include "design/ScrollViewShell.h"
#include "design/Tavrel6View.h"
#include "platform/window/PaintDC.h"
#include "platform/window/ScrollView.h"

namespace {

struct WindowViewFixture {
  explicit WindowViewFixture(int width, int height) {
    EXPECT_TRUE(wnd.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0));
    host.shared = false;
    view.SetViewShell(&shell);
    view.LoadTemplates();
    view.m_strDiscMode = "Single";
    view.m_strCaseType = "Jewel";
    view.CreatePages();
  }
  CRect Client() {
    CRect r;
    wnd.GetClientRect(&r);
    return r;
  }
  designtest::FakeHost host;
  designtest::MessageBoxes boxes;
  CScrollView wnd;
  CScrollViewShell shell{&wnd};
  CTavrel6View view{&host};
};

// The zoom the stand-in finds for a client area of that size.
int StandInZoom(const char* part, CRect client) {
  designtest::FakeHost host;
  host.shared = false;
  CNoViewShell shell;
  shell.m_rcClient = client;
  CTavrel6View view(&host);
  view.SetViewShell(&shell);
  view.LoadTemplates();
  view.m_strDiscMode = "Single";
  view.m_strCaseType = "Jewel";
  view.CreatePages();
  view.SelectPart(part);
  view.CenterOnPage(TRUE, FALSE);
  return view.m_nZoom;
}

TEST(ScrollViewShell, ViewFitsAndScrollsAsTheWindowSays) {
  struct Case {
    const char* part;
    int width, height;
  } cases[] = {
      {"Front Cover", 700, 500},
      {"Front Cover", 300, 220},
      {"Disc 1", 640, 480},
      {"Back Cover", 900, 400},
  };
  int centred = 0;  // axes checked for centring, so that the test cannot pass idle
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    SCOPED_TRACE(c.width);
    WindowViewFixture f(c.width, c.height);
    EXPECT_EQ(f.shell.GetClientArea(), CRect(0, 0, c.width, c.height));
    f.view.SelectPart(c.part);
    f.view.CenterOnPage(TRUE, FALSE);
    EXPECT_EQ(f.view.m_nZoom, StandInZoom(c.part, CRect(0, 0, c.width, c.height)));

    // The window holds the sheet plus its margins as its total size.
    RECT sheet = f.view.m_rcSheet;
    f.view.MilToClient(sheet, TRUE, FALSE);
    const CSize total(sheet.right + 34, sheet.bottom + 34);
    EXPECT_EQ(f.wnd.GetTotalSize(), total);
    const CRect client = f.Client();
    EXPECT_EQ(f.shell.GetClientArea(), client);
    EXPECT_EQ(f.wnd.IsScrollBarVisible(SB_HORZ) != FALSE, total.cx > client.Width());
    EXPECT_EQ(f.wnd.IsScrollBarVisible(SB_VERT) != FALSE, total.cy > client.Height());

    // The part's centre is scrolled to the window's centre where the sheet
    // is larger than the window, within what the scroll range allows.
    const CPoint s = f.wnd.GetDeviceScrollPosition();
    EXPECT_EQ(f.shell.GetScrollPosition(), s);
    const CPoint partCentre = f.view.GetItemClientRect(f.view.FindItem(c.part), TRUE).CenterPoint();
    const CPoint viewCentre = f.view.GetViewRect().CenterPoint();
    if (f.view.m_ptPageOffset.y == -f.view.m_sizeMargin.cy) {
      if (s.y > 0 && s.y < f.wnd.GetScrollLimit(SB_VERT)) {
        EXPECT_NEAR(partCentre.y, viewCentre.y, 2);
        ++centred;
      }
    } else {
      EXPECT_EQ(s.y, 0);  // a sheet lower than the window is centred instead
    }
    if (f.view.m_ptPageOffset.x == -f.view.m_sizeMargin.cx) {
      if (s.x > 0 && s.x < f.wnd.GetScrollLimit(SB_HORZ)) {
        EXPECT_NEAR(partCentre.x, viewCentre.x, 2);
        ++centred;
      }
    } else {
      EXPECT_EQ(s.x, 0);
    }
  }
  EXPECT_GE(centred, 4);
}

TEST(ScrollViewShell, ConversionsFollowTheWindowsScrollingAndSize) {
  WindowViewFixture f(300, 220);
  f.view.SelectPart("Front Cover");
  f.view.CenterOnPage(TRUE, FALSE);
  ASSERT_TRUE(f.wnd.IsScrollBarVisible(SB_VERT));
  f.wnd.ScrollToPosition(CPoint(0, 0));

  POINT before{50, 50};
  f.view.ClientPointToMil(before, TRUE);
  // Scrolling the window by its own scroll codes moves the design under
  // the pointer.
  f.wnd.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 96), 0);
  ASSERT_EQ(f.wnd.GetScrollPos(SB_VERT), 96);
  POINT after{50, 50};
  f.view.ClientPointToMil(after, TRUE);
  EXPECT_EQ(after.x, before.x);
  EXPECT_NEAR(after.y - before.y, static_cast<int>(96 * f.view.m_fMilsPerPixelY / (f.view.m_nZoom * 0.1)), 1);

  // A larger window fits a larger zoom; a tiny one stays at the smallest.
  const int small = f.view.m_nZoom;
  f.wnd.MoveWindow(0, 0, 900, 700);
  f.view.ZoomToFit();
  EXPECT_GT(f.view.m_nZoom, small);
  EXPECT_EQ(f.view.m_nZoom, StandInZoom("Front Cover", CRect(0, 0, 900, 700)));
  f.wnd.MoveWindow(0, 0, 40, 40);
  f.view.ZoomToFit();
  EXPECT_EQ(f.view.m_nZoom, 6);
}

TEST(ScrollViewShell, FramesGoToTheWindowsBackBuffer) {
  WindowViewFixture f(200, 150);
  {
    CClientDC dc(&f.wnd);
    CRect all(0, 0, 200, 150);
    dc.FillSolidRect(&all, RGB(255, 255, 255));
  }
  f.view.DrawXorFrame(nullptr, CRect(20, 20, 60, 50));
  {
    CClientDC dc(&f.wnd);
    EXPECT_EQ(dc.GetPixel(30, 19), RGB(0, 0, 0));  // the top edge, inverted
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(255, 255, 255));
  }
  f.view.DrawXorFrame(nullptr, CRect(20, 20, 60, 50));
  CClientDC dc(&f.wnd);
  EXPECT_EQ(dc.GetPixel(30, 19), RGB(255, 255, 255));  // inverted back
}

TEST(ScrollViewShell, SettingsAndEditorHooksStayAsTheStandInKeepsThem) {
  WindowViewFixture f(200, 150);
  EXPECT_FALSE(f.shell.Guides());
  f.shell.SetGuides(TRUE);
  EXPECT_TRUE(f.shell.Guides());
  EXPECT_EQ(f.shell.RunTemplateDialog(), -1);
  const int before = f.shell.m_nInvalidations;
  f.shell.Invalidate();
  EXPECT_EQ(f.shell.m_nInvalidations, before + 1);
}

}  // namespace
