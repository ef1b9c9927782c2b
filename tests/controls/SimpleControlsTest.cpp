// The simple control classes: the bitmap check box and the group box.
#include <gtest/gtest.h>

#include "controls/BitmapCheckBox.h"
#include "controls/GroupBox.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {

// Notes the box's state at the moment each click notification arrives. The handler follows the box
// pointer, so that must be set before the first click.
struct Owner : CWnd {
  std::vector<BOOL> seen;
  CBitmapCheckBox* box = nullptr;
  Owner() {
    MapControl(BN_CLICKED, 300, [this] { seen.push_back(box->GetCheck()); });
  }
};

TEST(BitmapCheckBox, FlipsOnTheClickBeforeTheOwnerHearsOfIt) {
  AfxEnsureGuiApp();
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  CBitmapCheckBox box;
  owner.box = &box;
  ASSERT_TRUE(box.Create("Print on CD", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 20), &owner, 300));
  EXPECT_FALSE(box.GetCheck());
  box.Click();
  box.Click();
  // The box starts unchecked, so flipping first gives TRUE, FALSE. Were the owner told before the
  // flip, it would have seen FALSE, TRUE.
  EXPECT_EQ(owner.seen, (std::vector<BOOL>{TRUE, FALSE}));
  // Nonzero values other than 1 count as checked too.
  box.SetCheck(7);
  EXPECT_TRUE(box.GetCheck());
  EXPECT_EQ(box.m_images.GetImageCount(), 3);
}

TEST(GroupBox, NeverTakesTheFocusOrTheMouseButLeavesItsNeighboursEnabled) {
  AfxEnsureGuiApp();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  CButton frame;
  ASSERT_TRUE(frame.Create("Options", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(0, 0, 150, 80), &owner, 301));
  CButton inside;
  ASSERT_TRUE(inside.Create("A", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 20, 100, 40), &owner, 302));
  CGroupBox group;
  // The window passes from one object to another: frame loses its handle and the owner now finds
  // group under id 301.
  ASSERT_TRUE(group.SubclassDlgItem(301, &owner));
  EXPECT_EQ(frame.m_hWnd, nullptr);
  EXPECT_EQ(owner.GetDlgItem(301), &group);
  // Being disabled is what keeps focus and mouse away. The check box is a sibling of the group
  // box, not its child, so it stays enabled.
  EXPECT_FALSE(group.IsWindowEnabled());
  EXPECT_TRUE(inside.IsWindowEnabled());
  group.SetFocus();
  EXPECT_NE(CWnd::GetFocus(), &group);
  // BS_GROUPBOX is 7 and the mask is 15, so the type bits given at creation must have been changed
  // by the subclassing.
  EXPECT_EQ(group.GetStyle() & BS_TYPEMASK, BS_TYPEMASK);
}

}  // namespace

#include "controls/PaintListCtrl.h"

namespace {

TEST(PaintListCtrl, ShowsOnlyThePatternWhileDisabled) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150), nullptr, 0));
  CListCtrl plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 180, 120), &owner, 400));
  plain.InsertColumn(0, "Title", LVCFMT_LEFT, 150);
  plain.InsertItem(0, "A track that must not show");
  // Takes over a list that already holds its column and item, so there is text that could show
  // through.
  CPaintListCtrl list;
  ASSERT_TRUE(list.SubclassDlgItem(400, &owner));
  list.EnableWindow(FALSE);
  const QImage disabled = list.m_hWnd->grab().toImage();
  // Only the pattern: no white item background anywhere inside.
  int white = 0;
  // Leaves out a margin of two pixels, so that a border is not counted.
  for (int y = 2; y < disabled.height() - 2; ++y)
    for (int x = 2; x < disabled.width() - 2; ++x)
      if (disabled.pixelColor(x, y) == QColor(255, 255, 255)) ++white;
  // Up to a twentieth may be pure white: at 180 x 120 pixels the count must stay below 1080.
  EXPECT_LT(white, disabled.width() * disabled.height() / 20);
  list.EnableWindow(TRUE);
  const QImage enabled = list.m_hWnd->grab().toImage();
  EXPECT_NE(enabled, disabled);
  // Disabling affects what is painted, not what is stored: the item keeps its text.
  EXPECT_EQ(list.GetItemText(0, 0), "A track that must not show");
}

}  // namespace
