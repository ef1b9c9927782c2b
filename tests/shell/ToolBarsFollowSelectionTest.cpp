// The running program's tool bars follow the canvas selection: a click on
// a text shows its face and size on the properties bar, a picture gives
// the bar the image layout, and the editing controller's font answer
// reaches the font boxes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "platform/window/WndPrivate.h"
#include "shell/MainFrame.h"
#include "shell/SplashWnd.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

class ToolBarsFollowSelectionTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartFirstRun();
  }
  void ClickOn(CRichChild* item) {
    CTavrel6View* view = theApp.GetView();
    const CRect r = view->GetItemClientRect(item, TRUE, FALSE);
    const CPoint p = r.CenterPoint();
    view->CanvasInput()->OnLButtonDown(MK_LBUTTON, p);
    view->CanvasInput()->OnLButtonUp(0, p);
    CWinApp::PumpMessages();
  }

};

TEST_F(ToolBarsFollowSelectionTest, TextAndImageSelectionsReachThePropertiesBar) {
  CTavrel6View* view = theApp.GetView();
  CRichChild* title = view->FindItem("Title");
  ASSERT_NE(title, nullptr);
  const LOGFONT* lf = CObjectEditor::GetFontAt(title, 0);
  ASSERT_NE(lf, nullptr);
  const CString face(lf->lfFaceName, static_cast<int>(strnlen(lf->lfFaceName, LF_FACESIZE)));
  CString size = FormatC("%.1f", lf->lfHeight * 0.1);
  if (size.Right(2) == ".0") size = size.Left(size.GetLength() - 2);
  if (title->m_bAutoFit) size += " (AutoFit)";

  CPropertiesToolBar& bar = frame->m_wndPropertiesBar;
  ClickOn(title);
  ASSERT_EQ(view->GetSelectedItem(), title);
  EXPECT_EQ(std::string(bar.m_strLayout), "Text");
  EXPECT_EQ(std::string(bar.m_cbFontName.GetWindowText()), std::string(face));
  EXPECT_EQ(std::string(bar.m_cbFontSize.GetWindowText()), std::string(size));

  // The controller's own font answer goes to the boxes as well.
  bar.m_cbFontName.SetCurSel(-1);
  bar.m_cbFontName.SetWindowText("Elsewhere");
  view->Editor().UpdateFontSizeBox();
  EXPECT_EQ(std::string(bar.m_cbFontName.GetWindowText()), std::string(face));

  // A picture: the bar takes the image layout with its sliders.
  CString path;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(program + "/Backgrounds", ec))
    if (e.is_regular_file()) {
      path = e.path().string().c_str();
      break;
    }
  ASSERT_FALSE(path.IsEmpty());
  CRichChild* part = view->FindItem(view->m_strPart);
  ASSERT_NE(part, nullptr);
  RECT r = part->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
  r.right = r.left + (r.right - r.left) / 4;
  r.bottom = r.top + (r.bottom - r.top) / 4;
  view->AddImageItem(r, path, 0);
  CRichChild* image = view->GetSelectedItem();
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(std::string(image->m_strKind), "Image");
  view->Editor().UpdatePropertyBar();
  EXPECT_EQ(std::string(bar.m_strLayout), "Image");
  EXPECT_TRUE(bar.IsShown(bar.m_sldHue));
  EXPECT_FALSE(bar.IsShown(bar.m_cbFontName));
}

}  // namespace

namespace {

// Characters typed on the canvas go into the item at the next idle pass and
// mark the design as changed, so that closing asks before losing them.
TEST_F(ToolBarsFollowSelectionTest, TypingOnTheCanvasReachesTheItemAndMarksTheDesignChanged) {
  CTavrel6View* view = theApp.GetView();
  CRichChild* title = view->FindItem("Title");
  ASSERT_NE(title, nullptr);
  ClickOn(title);
  ASSERT_EQ(view->GetSelectedItem(), title);
  const CString before = title->GetText();
  ASSERT_FALSE(theApp.GetDocument()->IsModified());
  for (int i = 0; i < 4; ++i) script->Add(Dismiss());  // one-time tips, if any
  for (const char c : {'Z', 'q'}) view->CanvasInput()->OnChar(static_cast<UINT>(c), 1, 0);
  for (int i = 0; i < 5; ++i) {
    theApp.OnIdle(i);
    CWinApp::PumpMessages();
  }
  const std::string after(title->GetText());
  EXPECT_NE(after, std::string(before));
  EXPECT_NE(after.find("Zq"), std::string::npos) << after;
  EXPECT_TRUE(theApp.GetDocument()->IsModified());
  theApp.GetDocument()->SetModifiedFlag(FALSE);  // closes without the save question
}

}  // namespace

namespace {

// A Text Editor field change leaves the redraw to the idle pass, which
// renders the parts of the sheet shown again: not blank pages.
TEST_F(ToolBarsFollowSelectionTest, TheIdleRedrawRendersTheSheetsPartsAgain) {
  CTavrel6View* view = theApp.GetView();
  view->OnViewFrontCover();
  CWinApp::PumpMessages();
  CDC* page = view->PageDC("Front Cover");
  ASSERT_NE(page, nullptr);
  const CRect r = view->GetItemClientRect(view->FindItem("Front Cover"), FALSE, TRUE);
  auto darkPixels = [&] {
    int dark = 0;
    for (int y = 0; y < r.Height(); y += 4)
      for (int x = 0; x < r.Width(); x += 4) dark += GetRValue(page->GetPixel(x, y)) < 128;
    return dark;
  };
  const int before = darkPixels();
  ASSERT_GT(before, 0);
  view->SetFieldText("Artist", "Band", FALSE);
  theApp.m_bRedrawPages = 1;
  theApp.OnIdle(0);
  EXPECT_EQ(theApp.m_bRedrawPages, 0);
  EXPECT_GT(darkPixels(), before / 2);
}

// The canvas's page placement asks the Images panel whether it is being
// resized, so the canvas keeps its place meanwhile.
TEST_F(ToolBarsFollowSelectionTest, ThePagePlacementHearsTheImagesPanelsResize) {
  CViewShell& shell = theApp.GetView()->Shell();
  EXPECT_EQ(shell.GetPanelResize().kind, 0);
  frame->m_wndImageBar.m_bLayoutChildren = 0;
  EXPECT_EQ(shell.GetPanelResize().kind, 2);
  frame->m_wndImageBar.m_bLayoutChildren = 1;
}

}  // namespace
