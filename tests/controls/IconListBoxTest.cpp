// The icon list box's item records and heights, and the tab controls'
// colour scaling and caption shortening.
#include <gtest/gtest.h>

#include "controls/IconListBox.h"
#include "controls/SkinTabCtrl.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {

TEST(TabColors, ChannelsScaleInSinglePrecisionAndStayInRange) {
  EXPECT_EQ(ScaleColorDown(RGB(200, 200, 200), 0.9f), RGB(179, 179, 179));
  EXPECT_EQ(ScaleColorDown(RGB(200, 100, 50), -1.0f), RGB(0, 0, 0));
  EXPECT_EQ(ScaleColorDown(RGB(200, 100, 50), 2.0f), RGB(200, 100, 50));
  EXPECT_EQ(ScaleColorUp(RGB(200, 200, 200), 1.5f), RGB(255, 255, 255));
  EXPECT_EQ(ScaleColorUp(RGB(100, 50, 10), 1.4f), RGB(139, 69, 13));  // 1.4f lies just below 1.4
  EXPECT_EQ(ScaleColorUp(RGB(100, 50, 10), 0.5f), RGB(100, 50, 10));
}

TEST(IconListBox, RecordsFollowTheItemsAndHeightsTheirTextAndIcons) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 300, 300), nullptr, 0));
  CIconListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, CRect(0, 0, 200, 200), &parent,
                          77));
  EXPECT_EQ(list.AddString("CD Jewel Case", 3), 0);
  EXPECT_EQ(list.AddString("DVD Case", 5), 1);
  ASSERT_NE(list.Record(1), nullptr);
  EXPECT_EQ(list.Record(1)->image, 5);
  EXPECT_TRUE(list.IsItemEnabled(1));
  EXPECT_NE(list.SetItemInfo(1, 7, 8, 0, 1, 1 | 8), -1);
  EXPECT_EQ(list.Record(1)->value1, 7);
  EXPECT_EQ(list.Record(1)->value2, 0);  // not in the mask
  EXPECT_EQ(list.Record(1)->image, 5);
  EXPECT_FALSE(list.IsItemEnabled(1));
  EXPECT_EQ(list.SetItemInfo(5, 0, 0, 0, 0, 15), -1);
  list.SetSelectionStyle(3, FALSE);  // ignored
  EXPECT_EQ(list.m_nSelStyle, 0);
  // One line beside a 16-pixel icon: at least the icon height + 8.
  EXPECT_EQ(list.ItemHeight(13), 17);
  list.SetImageList(&theApp.m_imlDialog);
  EXPECT_EQ(list.m_cyIcon, 16);
  EXPECT_EQ(list.ItemHeight(13), 16 + 8);
  EXPECT_EQ(list.ItemHeight(40), 44);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  // A caption wider than its tab ends in "...".
  CClientDC dc(&parent);
  CString caption = "Printer Options And More";
  const CSize full = dc.GetTextExtent(caption);
  const CSize cut = DrawTabText(caption, &dc, full.cx / 2);
  EXPECT_EQ(caption.Right(3), "...");
  EXPECT_LE(cut.cx, full.cx / 2);
  CString fits = "Paper";
  DrawTabText(fits, &dc, 400);
  EXPECT_EQ(fits, "Paper");
  parent.DestroyWindow();
}

}  // namespace
