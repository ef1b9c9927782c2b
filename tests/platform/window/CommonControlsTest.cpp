// Report list views, spin buttons, tab controls, scroll bars and popup menus.
#include <gtest/gtest.h>

#include <algorithm>

#include "WindowTestUtil.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"

namespace {

// A parent window that records what its child controls report, so that the tests can check which
// actions notify and which do not.
class Owner : public CWnd {
 public:
  std::vector<UINT> notes;
  std::vector<std::pair<UINT, UINT>> scrolls;  // code, position
  BOOL refuseSteps = FALSE;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    notes.push_back(hdr->code);
    // A nonzero result refuses the step of a spin button, so the flag decides whether the position
    // may change.
    if (hdr->code == UDN_DELTAPOS) *result = refuseSteps;
    return TRUE;
  }
  void OnVScroll(UINT code, UINT pos, CScrollBar*) override { scrolls.emplace_back(code, pos); }
  BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0); }
};

// A negative result puts a first. The third argument is the value given to SortItems, where 0
// means ascending.
int CompareNumbers(LPARAM a, LPARAM b, LPARAM descending) {
  return descending ? static_cast<int>(b - a) : static_cast<int>(a - b);
}

TEST(ReportList, HoldsColumnsItemsSubItemsDataAndSorts) {
  EnsureTestApp();
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &owner, 50));
  EXPECT_EQ(list.InsertColumn(0, "", LVCFMT_LEFT, 0), 0);
  EXPECT_EQ(list.InsertColumn(1, "#", LVCFMT_RIGHT, 28), 1);
  EXPECT_EQ(list.InsertColumn(2, "Title", LVCFMT_LEFT, 120), 2);
  EXPECT_EQ(list.GetColumnCount(), 3);
  const char* titles[] = {"Intro", "Song", "Outro"};
  const int numbers[] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.InsertItem(i, ""), i);
    CString n;
    n.Format("%d", numbers[i]);
    list.SetItemText(i, 1, n);
    list.SetItemText(i, 2, titles[i]);
    // Sorting compares this item data, not the text, so the number is stored here as well as shown
    // in column 1.
    list.SetItemData(i, static_cast<DWORD_PTR>(numbers[i]));
  }
  EXPECT_EQ(list.GetItemText(1, 2), "Song");
  // Row 5 does not exist: writing to it fails and reading it gives an empty string.
  EXPECT_FALSE(list.SetItemText(5, 1, "x"));
  EXPECT_TRUE(list.GetItemText(5, 1).IsEmpty());
  list.SortItems(&CompareNumbers, 0);
  // The data 3, 1, 2 sorts to 1, 2, 3, which puts Song first, then Outro, then Intro; texts and
  // data move with their rows.
  EXPECT_EQ(list.GetItemText(0, 2), "Song");
  EXPECT_EQ(list.GetItemText(2, 2), "Intro");
  EXPECT_EQ(list.GetItemData(2), 3u);
  // Programmatic changes do not notify; selection is read back.
  owner.notes.clear();
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(list.GetSelectedCount(), 1);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
  // A hit test on the second row finds it.
  PumpFor(10);
  CRect r;
  ASSERT_TRUE(list.GetItemRect(1, &r));
  EXPECT_EQ(list.HitTest(CPoint(r.left + 40, r.top + r.Height() / 2)), 1);
  // Near the bottom of the 200-pixel list, below its three rows, there is no item to hit.
  EXPECT_EQ(list.HitTest(CPoint(5, 190)), -1);
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_TRUE(list.DeleteColumn(1));
  // Song was row 0 and is gone, so Outro moved up; with column 1 deleted, the titles moved from
  // column 2 to 1.
  EXPECT_EQ(list.GetItemText(0, 1), "Outro");
}

TEST(SpinButton, StepsItsBuddyWithinTheRangeUnlessTheOwnerRefuses) {
  EnsureTestApp();
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 60, 20), &owner, 60));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(60, 0, 76, 20), &owner, 61));
  spin.SetBuddy(&buddy);
  spin.SetRange(0, 2);
  spin.SetPos(1);
  EXPECT_EQ(buddy.GetWindowText(), "1");
  // The range is 0 to 2 and the position 1, so the first step reaches 2 and the second is held
  // there.
  spin.Step(+1);
  spin.Step(+1);
  EXPECT_EQ(spin.GetPos(), 2);
  EXPECT_EQ(buddy.GetWindowText(), "2");
  // The step at the limit also asks the owner, so there are two notes although the position
  // changed once.
  EXPECT_EQ(std::count(owner.notes.begin(), owner.notes.end(), UDN_DELTAPOS), 2);
  // The first scroll recorded is already for position 2, so SetPos(1) above sent none.
  EXPECT_EQ(owner.scrolls.front(), std::make_pair(SB_THUMBPOSITION, 2u));
  owner.refuseSteps = TRUE;
  spin.Step(-1);
  EXPECT_EQ(spin.GetPos(), 2);
  // SetPos returns the position before the call and brings -5 up to 0. It succeeds while the owner
  // refuses steps, since only Step asks.
  EXPECT_EQ(spin.SetPos(-5), 2);
  EXPECT_EQ(spin.GetPos(), 0);
}

TEST(TabControl, NotifiesOnlyWhenTheUserChangesTheTab) {
  EnsureTestApp();
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &owner, 70));
  // Using the count as the index appends each tab.
  for (const char* t : {"Front", "Back", "Disc"}) tabs.InsertItem(tabs.GetItemCount(), t);
  EXPECT_EQ(tabs.GetItemCount(), 3);
  // Returns the tab selected before, which is the first one although nothing had selected it.
  EXPECT_EQ(tabs.SetCurSel(2), 0);
  EXPECT_TRUE(owner.notes.empty());
  EXPECT_EQ(tabs.GetItemText(1), "Back");
  CRect r;
  EXPECT_TRUE(tabs.GetItemRect(0, &r));
  EXPECT_GT(r.Width(), 0);
}

// Stands in for the user's pick, as a menu waiting for a click would hold up the test. Positions
// count the separator, so 2 is "Paste".
UINT ChooseSecond(const CMenu& menu) { return menu.GetMenuItemID(2); }

TEST(PopupMenu, ReturnsTheChosenCommand) {
  EnsureTestApp();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 33009, "Copy Image");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, 33010, "Paste");
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);
  // Both calls return the item's state before the change: the first was unchecked, the second
  // grayed. Enabling "Paste" comes before the menu is tracked, which then returns its command.
  EXPECT_EQ(menu.CheckMenuItem(33009, MF_CHECKED), 0u);
  EXPECT_EQ(menu.EnableMenuItem(33010, 0), MF_GRAYED);
  CMenu::Chooser old = CMenu::SetChooser(&ChooseSecond);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, nullptr), 33010);
  // The chooser is shared by all menus, so the old one is put back for later tests.
  CMenu::SetChooser(old);
}

}  // namespace

namespace {

class ComboOwner : public CWnd {
 public:
  std::vector<UINT> codes;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The high word of wParam holds the notification code.
    codes.push_back(HIWORD(wParam));
    return TRUE;
  }
  BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0); }
};

// The handlers of a list that closes up move the focus: hiding a box whose
// list was never shown must not look like one.
TEST(ComboBox, ClosesUpOnlyAfterItsListWasShown) {
  EnsureTestApp();
  ComboOwner owner;
  ASSERT_TRUE(owner.Make());
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 120, 200), &owner, 80));
  combo.AddString("one");
  combo.AddString("two");
  PumpFor(20);
  // Counts afresh at each call, so every check sees the total since the box was made.
  auto closeUps = [&] { return std::count(owner.codes.begin(), owner.codes.end(), UINT(CBN_CLOSEUP)); };
  combo.ShowWindow(SW_HIDE);
  PumpFor(20);
  EXPECT_EQ(closeUps(), 0);
  combo.ShowWindow(SW_SHOW);
  combo.ShowDropDown(TRUE);
  PumpFor(20);
  combo.ShowDropDown(FALSE);
  PumpFor(20);
  EXPECT_EQ(closeUps(), 1);
  // The list has already closed, so hiding the box must not report it a second time; the total
  // stays at one.
  combo.ShowWindow(SW_HIDE);
  PumpFor(20);
  EXPECT_EQ(closeUps(), 1);
  combo.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
