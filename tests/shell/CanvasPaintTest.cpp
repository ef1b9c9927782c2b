// The canvas window's painting: what it shows of a sheet is the view's page
// bitmaps at the places the view's geometry gives, each disc through its
// own rectangle and ring; nothing is painted while painting is off.
#include <gtest/gtest.h>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WndPrivate.h"
#include "shell/CanvasWnd.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/ProgramSession.h"

using namespace shelltest;

namespace {

// Paints a real canvas window over the application's global view and reads the pixels back from
// the window. SetUp rebuilds the document and view, puts the canvas on that view inside a visible
// popup frame, and then lets the view initialise and load its templates. Each test sets disc mode
// and case type, makes a blank design, shows a page and calls Paint, which redraws and pumps the
// messages, before Screen reads any result.
class CanvasPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    programtest::LoadProgramResources();
    AfxSetProgramFolder(home.ProgramFolder().c_str());
    theApp.m_strMachineFile = (home.root + "/no-machine.ini").c_str();
    theApp.m_settings = CSettings();
    theApp.m_settings.m_bHelpScreen = 0;
    theApp.InitFolders();
    theApp.DestroyDocumentAndView();
    theApp.CreateDocumentAndView();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0));
    canvas = std::make_unique<CCanvasWnd>(View());
    ASSERT_TRUE(canvas->CreateCanvas(&frame));
    canvas->MoveWindow(0, 0, 900, 700);
    View().OnInitialUpdate();
    View().m_bStartupFinished = 1;
    View().LoadTemplates();
  }
  // The canvas was built on the view and is a child of the frame, so it goes first, while both
  // still exist.
  void TearDown() override {
    canvas.reset();
    frame.DestroyWindow();
    theApp.DestroyDocumentAndView();
    AfxSetProgramFolder(nullptr);
  }
  CTavrel6View& View() { return *theApp.GetView(); }
  void Paint() {
    canvas->RedrawWindow();
    CWinApp::PumpMessages();
  }
  COLORREF Screen(CPoint p) {
    CClientDC dc(canvas.get());
    return dc.GetPixel(p.x, p.y);
  }

  PrivateHome home;
  CWnd frame;
  std::unique_ptr<CCanvasWnd> canvas;
};

TEST_F(CanvasPaintTest, ACoverOnTheCanvasIsItsPageBitmapPixelForPixel) {
  View().m_strDiscMode = "Single";
  View().m_strCaseType = "Jewel";
  theApp.GetDocument()->NewBlankDesign();
  View().SelectPart("Front Cover");
  View().CenterOnPage(TRUE, FALSE);
  View().ShowPage("Front Cover");
  Paint();
  CRichChild* front = View().FindItem("Front Cover");
  const CRect r = View().GetItemClientRect(front, TRUE);
  CRect client;
  canvas->GetClientRect(&client);
  CDC* page = View().PageDC("Front Cover");
  int compared = 0, differ = 0;
  // The sheet's rectangle is cut to the client area and sampled at every third pixel each way.
  // Page coordinates count from the sheet's own corner: with r.left at -40, screen x 0 is page x
  // 40.
  for (int y = std::max<long>(r.top, 0); y < std::min<long>(r.bottom, client.bottom); y += 3)
    for (int x = std::max<long>(r.left, 0); x < std::min<long>(r.right, client.right); x += 3) {
      ++compared;
      differ += Screen(CPoint(x, y)) != page->GetPixel(x - r.left, y - r.top);
    }
  // Without this, a sheet lying outside the window would compare nothing and still show no
  // differences.
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(differ, 0);
  // Outside the sheet the canvas background, inside it white paper.
  EXPECT_EQ(Screen(CPoint(2, 2)) == RGB(255, 255, 255), false);
}

TEST_F(CanvasPaintTest, TheSecondDiscIsShownWithItsOwnRectangleAndRing) {
  // A second disc larger than the first.
  CLabelDim* discs = View().GetTemplate(View().m_nDiscTemplate);
  ASSERT_NE(discs, nullptr);
  // The template grows before NewBlankDesign, so the blank design is made with the larger second
  // disc.
  discs->m_nWidth2 = discs->m_nWidth1 + 800;
  discs->m_nHeight2 = discs->m_nHeight1 + 800;
  View().m_strDiscMode = "Double";
  View().m_strCaseType = "Jewel";
  theApp.GetDocument()->NewBlankDesign();
  CRichChild* disc2 = View().FindItem("Disc 2");
  ASSERT_NE(disc2, nullptr);
  *static_cast<COLORREF*>(disc2->m_arColors[0]) = RGB(200, 30, 30);
  View().SelectPart("Disc 1");
  View().m_nZoom = 6;
  View().ShowPage("Disc 1");
  Paint();
  const CRect d1 = View().GetItemClientRect(View().FindItem("Disc 1"), TRUE);
  const CRect d2 = View().GetItemClientRect(disc2, TRUE);
  ASSERT_GT(d2.Width(), d1.Width());
  // Just inside the second disc's own edge, beyond what the first disc's
  // size would cover: the second disc's colour.
  const int beyond = (d2.Width() - d1.Width()) / 2;  // past the first disc's size
  // The sampled point lies beyond - 6 pixels above the second disc's bottom edge. With widths 300
  // and 360, beyond is 30 and the point is 24 pixels inside that edge.
  ASSERT_GT(beyond, 15);
  EXPECT_EQ(Screen(CPoint(d2.CenterPoint().x, d2.bottom - beyond + 6)), RGB(200, 30, 30));
}

TEST_F(CanvasPaintTest, NothingIsPaintedWhilePaintingIsOff) {
  View().m_strDiscMode = "Single";
  View().m_strCaseType = "Jewel";
  theApp.GetDocument()->NewBlankDesign();
  View().ShowPage("Front Cover");
  Paint();
  const CPoint p = View().GetItemClientRect(View().FindItem("Front Cover"), TRUE).CenterPoint();
  {
    CClientDC dc(canvas.get());
    // A marker put straight on the window; a paint of the sheet would cover it.
    dc.SetPixel(p.x, p.y, RGB(1, 2, 3));
  }
  View().m_bCanPaint = 0;
  Paint();
  EXPECT_EQ(Screen(p), RGB(1, 2, 3));
  // The counter-check: the same Paint call now covers the marker, so it was the flag that kept it.
  View().m_bCanPaint = 1;
  Paint();
  EXPECT_NE(Screen(p), RGB(1, 2, 3));
}

}  // namespace
