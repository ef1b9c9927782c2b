// The preview button on the offscreen platform: the fit of a rendered part,
// the border and fold marks, the blanked overlap, and the click record.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "platform/image/xImage.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"
#include "print/PreviewButton.h"
#include "tests/design/RenderTestSupport.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct ClickParent : CWnd {
  ClickParent() {
    MapMessage(WM_PREVIEW_CLICK, [this](WPARAM, LPARAM l) {
      const auto* click = reinterpret_cast<const CPreviewClick*>(l);
      points.emplace_back(click->x, click->y);
      return LRESULT(0);
    });
  }
  std::vector<CPoint> points;
};

class PreviewButtonTest : public ::testing::Test, public rendertest::RenderFixture {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 230, 180), &parent, 1126));
    button.PreSubclassWindow();
    button.m_pView = &view;
    button.m_bCentered = 1;
  }
  rendertest::Pixels Preview() { return rendertest::Pixels(button.m_pPreview->GetSafeHandle()); }
  void Press(int x, int y) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(button.m_hWnd, &e);
    QMouseEvent r(QEvent::MouseButtonRelease, QPointF(x, y), QPointF(x, y), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(button.m_hWnd, &r);
    for (int i = 0; i < 3; ++i) CWinApp::PumpMessages();
  }
  ClickParent parent;
  CPreviewButton button;
};

TEST_F(PreviewButtonTest, AWidePartFillsTheWidthAndASquareOneTheHeight) {
  // 220 x 170 pixels: 200 x 150 to fill.
  CRichChild* front = view.FindItem("Front Cover");
  ASSERT_GT(front->m_nWidth, front->m_nHeight);
  button.ShowPart(0, 2, 0, 0);
  ASSERT_NE(button.m_pPreview, nullptr);
  EXPECT_EQ(Preview().Width(), 200);
  EXPECT_EQ(Preview().Height(), 200 * (front->m_nHeight / 10) / (front->m_nWidth / 10));

  button.ShowPart(2, 0, 0, 0);
  ASSERT_NE(button.m_pPreview, nullptr);
  EXPECT_EQ(Preview().Height(), 150);
  EXPECT_EQ(Preview().Width(), 150);

  // The intermediate picture goes with the release timer.
  EXPECT_NE(button.m_pImage, nullptr);
  button.OnTimer(CPreviewButton::kReleaseTimer);
  EXPECT_EQ(button.m_pImage, nullptr);
  EXPECT_NE(button.m_pPreview, nullptr);
}

TEST_F(PreviewButtonTest, WithoutOverlapTheBorderRunsOnTheBitmapsEdge) {
  button.ShowPart(0, 0, 1, 0);
  auto px = Preview();
  const int w = px.Width(), h = px.Height();
  for (CPoint p : {CPoint(0, 0), CPoint(w - 1, 0), CPoint(0, h - 1), CPoint(w - 1, h - 1), CPoint(w / 2, 0)})
    EXPECT_EQ(px.At(p.x, p.y), kBlack) << p.x << "," << p.y;
  EXPECT_EQ(px.At(w / 4, h / 2), kWhite);
}

TEST_F(PreviewButtonTest, TheOverlapIsBlankedUnlessThePartBleeds) {
  CRichChild* front = view.FindItem("Front Cover");
  ASSERT_TRUE(front->m_nFolded);
  // Overlap 100 of a border and fold line.
  button.ShowPart(0, 0, 3, 2);
  {
    auto px = Preview();
    EXPECT_EQ(px.At(px.Width() - 2, px.Height() / 2), kWhite);
    EXPECT_FALSE(button.PartBleeds(front));
  }
  SetFill("Front Cover", RGB(200, 0, 0));
  EXPECT_TRUE(button.PartBleeds(front));
  button.ShowPart(0, 0, 3, 2);
  auto px = Preview();
  // The folded cover's fill is its outside half, which bleeds on the right.
  const COLORREF margin = px.At(px.Width() - 2, px.Height() / 2);
  EXPECT_GT(GetRValue(margin), 150);
  EXPECT_LT(GetGValue(margin), 60);
  // The marked rectangle is the part, 100 thousandths in from the edge.
  const float scale = static_cast<float>(px.Width()) / ((front->m_nWidth + 200) / 10);
  const int left = static_cast<int>(10 * scale);
  EXPECT_EQ(px.At(left, px.Height() / 2), kBlack);
  // The fold line halfway along the part.
  const int right = static_cast<int>((10 + front->m_nWidth / 10) * scale);
  EXPECT_EQ(px.At(left + (right - left) / 2, px.Height() / 2), kBlack);
}

TEST_F(PreviewButtonTest, APictureReachingPastThePartMakesItBleed) {
  CRichChild* front = view.FindItem("Front Cover");
  CRichChild* image = AddImage("Front Cover", 10, 10, 100, 100, rendertest::SolidPicture(4, 4, RGB(0, 0, 255)));
  EXPECT_FALSE(button.PartBleeds(front));
  image->m_nLeft = front->m_nLeft - 20;
  EXPECT_TRUE(button.PartBleeds(front));
}

// An item list that cannot be walked: the failure's message, and the part
// counts as bleeding, so the overlap is not blanked.
TEST_F(PreviewButtonTest, AWalkThatFailsCountsAsBleeding) {
  designtest::MessageBoxes boxes;
  CRichChild* front = view.FindItem("Front Cover");
  view.m_items.Add(nullptr);
  EXPECT_TRUE(button.PartBleeds(front));
  view.m_items.RemoveAt(view.m_items.GetSize() - 1);
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error 1080"});
}

TEST_F(PreviewButtonTest, DiscsGetNoMarks) {
  button.ShowPart(2, 0, 0, 0);
  const QImage before = Preview().image;
  button.DrawPartOverlay(2, 3, 0, 0.5f, kWhite);
  button.DrawPartOverlay(3, 1, 2, 0.5f, kWhite);
  EXPECT_EQ(Preview().image, before);
}

TEST_F(PreviewButtonTest, OnlyAButtonWithAPreviewPostsTheClick) {
  Press(30, 40);
  EXPECT_TRUE(parent.points.empty());
  button.ShowPart(0, 0, 0, 0);
  Press(30, 40);
  ASSERT_EQ(parent.points.size(), 1u);
  EXPECT_EQ(parent.points[0], CPoint(30, 40));
}

}  // namespace
