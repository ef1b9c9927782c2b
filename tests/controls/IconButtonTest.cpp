// The icon button: image placement, setters, hover and toggles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <string>

#include "controls/IconButton.h"
#include "platform/window/WndPrivate.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

namespace {

// PlaceImage returns the image rectangle and cuts the caption rectangle down in place. With a
// caption, alignment 0 puts the 16-pixel image at the margin, x 3, and centres it vertically: (40
// - 16) / 2 = 12. That gives (3, 12, 19, 28) and leaves the caption the part from x = 19 on.
TEST(IconButton, PlacesItsImageByAlignment) {
  struct Case {
    BYTE align;
    BOOL caption;
    CRect image;
    CRect captionRect;
  };
  const CRect item(0, 0, 100, 40);
  const CPoint margin(3, 3);
  // Without a caption the image is centred across, (100 - 16) / 2 = 42, and the caption rectangle
  // stays whole. Alignment 2 with a caption counts from the right: 100 - 3 = 97, less 16 is 81,
  // where the caption then ends. Alignment 1 starts the caption at 16, the image's height without
  // the margin. Alignment 3 ignores the margin and shortens nothing.
  const std::vector<Case> cases = {
      {0, TRUE, CRect(3, 12, 19, 28), CRect(19, 0, 100, 40)},
      {0, FALSE, CRect(42, 12, 58, 28), CRect(0, 0, 100, 40)},
      {1, TRUE, CRect(42, 3, 58, 19), CRect(0, 16, 100, 40)},
      {1, FALSE, CRect(42, 12, 58, 28), CRect(0, 0, 100, 40)},
      {2, TRUE, CRect(81, 12, 97, 28), CRect(3, 0, 81, 40)},
      {2, FALSE, CRect(42, 0, 58, 16), CRect(0, 0, 100, 40)},
      {3, TRUE, CRect(0, 0, 16, 16), CRect(0, 0, 100, 40)},
  };
  for (const Case& c : cases) {
    // Each case starts from the full item again, since PlaceImage writes its result into this
    // rectangle.
    CRect caption(item);
    const CRect img = CIconButton::PlaceImage(c.align, margin, 16, 16, c.caption, item, caption, 100);
    EXPECT_EQ(img, c.image) << int(c.align) << c.caption;
    EXPECT_EQ(caption, c.captionRect) << int(c.align) << c.caption;
  }
}

// The setters return 0 when they take a value. A refused one gives a nonzero code, here 4 for the
// alignment and 6 for the offset, and the value set before stays in force.
TEST(IconButton, SettersRefuseWhatTheyDoNotKnow) {
  CIconButton b;
  EXPECT_EQ(b.SetAlign(2, FALSE), 0);
  EXPECT_EQ(b.SetAlign(4, FALSE), 4);
  EXPECT_EQ(b.m_nAlign, 2);
  EXPECT_EQ(b.SetPressedOffset(1, FALSE), 0);
  EXPECT_EQ(b.m_ptPressedOffset, CPoint(0, 2));
  EXPECT_EQ(b.SetPressedOffset(2, FALSE), 6);
  EXPECT_EQ(b.m_ptPressedOffset, CPoint(0, 2));
  const std::string longLink(300, 'a');
  // A link that is too long is cut to 259 characters and still reported as 0, so the return value
  // doesn't tell the caller that 41 of the 300 were dropped.
  EXPECT_EQ(b.SetLink(longLink.c_str()), 0);
  EXPECT_EQ(std::string(b.m_szLink).size(), 259u);
  // A null link clears the stored text instead of being refused.
  b.SetLink(nullptr);
  EXPECT_EQ(b.m_szLink[0], '\0');
  // Only a toggle changes its check state.
  b.SetCheck(1, FALSE);
  EXPECT_EQ(b.GetCheck(), 0);
  // With the flag set, the state is brought down to 0 or 1: the 5 passed here reads back as 1.
  b.m_bIsCheckBox = 1;
  b.SetCheck(5, FALSE);
  EXPECT_EQ(b.GetCheck(), 1);
}

TEST(IconButton, TakesItsIconFromTheProgramsIconResources) {
  AfxEnsureGuiApp();
  RegisterProgramResources();
  theApp.LoadImageLists();
  CIconButton b;
  EXPECT_EQ(b.SetIconIds(IDR_MAINFRAME, 0), 0);  // the application's icon, as the About box's link shows it
  ASSERT_NE(b.m_icons[0].hIcon, nullptr);
  EXPECT_EQ(b.m_icons[0].cx, 32);
  EXPECT_EQ(b.m_icons[0].cy, 32);
  // The second id was 0, so the second slot holds no icon.
  EXPECT_EQ(b.m_icons[1].hIcon, nullptr);
  // An id that names no resource leaves the button without icons.
  EXPECT_EQ(b.SetIconIds(9999, 0), 0);
  // The return value is 0 for a known and an unknown id alike, so the handle has to be looked at.
  // The icon loaded a moment ago is gone as well, not kept as a fallback.
  EXPECT_EQ(b.m_icons[0].hIcon, nullptr);
}

TEST(IconButton, ASystemColourChangeKeepsTheBackgroundMode) {
  // Transparent mode is for good: the change only drops the saved copy.
  CIconButton transparent;
  transparent.DrawTransparent(FALSE);
  transparent.OnSysColorChange();
  EXPECT_EQ(transparent.m_bTransparent, 1);
  // A button that was never made transparent stays so, and its first two colours are the system's
  // button face and button text after the change.
  CIconButton plain;
  plain.OnSysColorChange();
  EXPECT_EQ(plain.m_bTransparent, 0);
  EXPECT_EQ(plain.m_crColors[0], GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(plain.m_crColors[1], GetSysColor(COLOR_BTNTEXT));
}

TEST(IconButton, GreyAndDarkerCopiesKeepBlack) {
  EXPECT_EQ(CIconButton::GreyPixel(RGB(0, 0, 0)), RGB(0, 0, 0));
  // The exact sum is 117.4 + 5.7 + 29.9 = 153, so near a whole number that a rounding error could
  // make the cast give 152. Computing the level here, in place of a literal, allows for that.
  const int level = static_cast<int>(200 * 0.587 + 50 * 0.114 + 100 * 0.299);
  EXPECT_EQ(CIconButton::GreyPixel(RGB(100, 200, 50)), RGB(level, level, level));
  // Without a second argument each channel drops to three quarters, and fractions are cut off: 50
  // becomes 37.5, then 37.
  EXPECT_EQ(CIconButton::DarkerPixel(RGB(100, 200, 50)), RGB(75, 150, 37));
  EXPECT_EQ(CIconButton::DarkerPixel(RGB(0, 0, 0)), RGB(0, 0, 0));
  // Neither 0 nor 1.5 darkens anything: both give the colour back unchanged, not black.
  EXPECT_EQ(CIconButton::DarkerPixel(RGB(100, 200, 50), 0), RGB(100, 200, 50));
  EXPECT_EQ(CIconButton::DarkerPixel(RGB(100, 200, 50), 1.5), RGB(100, 200, 50));
}

class HoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 77));
    // Called by hand once the window exists, because this is where the button reads its style; the
    // toggle test checks m_bIsCheckBox right after the same call.
    button.PreSubclassWindow();
  }
  // The move is delivered before this returns, so the hover flag can be read at once. The buttons
  // argument is what is held down during the move; the event's own button is none, as for every Qt
  // move.
  void Move(int x, int y, Qt::MouseButtons buttons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), QPointF(x, y), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(button.m_hWnd, &e);
  }
  // Declared before the button so that the button is destroyed first.
  CWnd parent;
  CIconButton button;
};

TEST_F(HoverTest, DraggingOntoTheButtonDoesNotLightItAndLockedButtonsIgnoreMoves) {
  Move(5, 5, Qt::LeftButton);
  EXPECT_EQ(button.m_bHover, 0);
  Move(5, 5, Qt::NoButton);
  EXPECT_EQ(button.m_bHover, 1);
  // Leaving puts the flag back to 0, so the locked move below starts from an unlit button and a
  // wrongly accepted move would show.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(button.m_hWnd, &leave);
  EXPECT_EQ(button.m_bHover, 0);
  button.m_bLocked = 1;
  Move(5, 5, Qt::NoButton);
  EXPECT_EQ(button.m_bHover, 0);
}

TEST_F(HoverTest, AToggleFlipsOnEachClickAndTheParentHearsOfIt) {
  struct Parent : CWnd {
    int clicks = 0;
    // The handler is bound to id 78, the id the toggle is created with; the drawn button has 79
    // and isn't counted.
    Parent() { MapControl(BN_CLICKED, 78, [this] { ++clicks; }); }
  } owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  CIconButton toggle;
  ASSERT_TRUE(toggle.Create("T", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), &owner, 78));
  toggle.PreSubclassWindow();
  EXPECT_EQ(toggle.m_bIsCheckBox, 1);
  toggle.Click();
  EXPECT_EQ(toggle.GetCheck(), 1);
  toggle.Click();
  EXPECT_EQ(toggle.GetCheck(), 0);
  // Unticking notifies the parent just as ticking does.
  EXPECT_EQ(owner.clicks, 2);
  // An owner-drawn button in a template is no toggle.
  CIconButton drawn;
  ASSERT_TRUE(drawn.Create("D", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 50, 20), &owner, 79));
  drawn.PreSubclassWindow();
  EXPECT_EQ(drawn.m_bIsCheckBox, 0);
}

}  // namespace

namespace {

TEST(IconButton, DisablingTheFocusedButtonMovesTheFocusToTheNextTabStop) {
  AfxEnsureGuiApp();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CIconButton first, second;
  ASSERT_TRUE(first.Create("1", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 20), &parent, 81));
  ASSERT_TRUE(second.Create("2", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(60, 0, 110, 20), &parent, 82));
  first.PreSubclassWindow();
  second.PreSubclassWindow();
  parent.m_hWnd->activateWindow();
  // activateWindow only asks the window system, which may answer later. This makes Qt treat the
  // parent as active at once, so that the focus can be set and read on the next lines.
  QApplication::setActiveWindow(parent.m_hWnd);
  first.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &first);
  // Set by hand, as no pointer is over the button, to show that disabling also puts out the hover
  // light.
  first.m_bHover = 1;
  first.EnableWindow(FALSE);
  EXPECT_EQ(CWnd::GetFocus(), &second);
  EXPECT_EQ(first.m_bHover, 0);
}

}  // namespace
