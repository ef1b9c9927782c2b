// The tab controls: the platform's tab items (text, images, the display
// area), the owner-drawn tabs of the icon tab control on the background
// pattern, and the pattern round the tab strip.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/SkinTabCtrl.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/WndPrivate.h"
#include "shell/Tavrel6App.h"

namespace {

struct Drawn {
  UINT item, state;
  CRect rect;
};

class RecordingTabs : public CIconTabCtrl {
 public:
  std::vector<Drawn> drawn;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.push_back({dis->itemID, dis->itemState, CRect(dis->rcItem)});
    CIconTabCtrl::DrawItem(dis);
  }
};

// The style word is shared: each test leaves it as it found it.
struct TabStyle {
  explicit TabStyle(int flags) : old(CIconTabCtrl::GetTabStyle()) { CIconTabCtrl::SetTabStyle(1, flags); }
  ~TabStyle() { CIconTabCtrl::SetTabStyle(1, old); }
  int old;
};

struct TabFixture : ::testing::Test {
  void SetUp() override {
    AfxEnsureGuiApp();
    theApp.LoadImageLists();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
  }
  void TearDown() override { owner.DestroyWindow(); }
  // The background pattern as PaintBackground lays it in a w x h window.
  static QImage Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    CDC dc;
    gdi::AttachImage(dc, &image);
    theApp.PaintBackground(&dc, 0, 0, w, h, 0, 0, 1);
    gdi::ReleaseSurface(dc);
    return image;
  }
  static QImage Shot(CWnd& w) { return w.m_hWnd->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  CWnd owner;
};

TEST(TabItems, TextImagesAndTheDisplayArea) {
  AfxEnsureGuiApp();
  theApp.LoadImageLists();
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  CTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 150), &owner, 70));
  EXPECT_EQ(tabs.InsertItem(0, "Front Cover", 3), 0);
  EXPECT_EQ(tabs.InsertItem(1, "Back Cover"), 1);
  EXPECT_EQ(tabs.SetImageList(&theApp.m_imlDialog), nullptr);
  EXPECT_EQ(tabs.GetImageList(), &theApp.m_imlDialog);
  char text[8];
  TCITEM item;
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(tabs.GetItem(0, &item));
  EXPECT_STREQ(text, "Front C");  // cut to the buffer
  EXPECT_EQ(item.iImage, 3);
  ASSERT_TRUE(tabs.GetItem(1, &item));
  EXPECT_EQ(item.iImage, -1);
  TCITEM change;
  change.mask = TCIF_IMAGE;
  change.iImage = 5;
  ASSERT_TRUE(tabs.SetItem(1, &change));
  ASSERT_TRUE(tabs.GetItem(1, &item));
  EXPECT_EQ(item.iImage, 5);
  EXPECT_EQ(tabs.GetItemText(1), "Back Cover");
  EXPECT_FALSE(tabs.GetItem(2, &item));
  CRect strip;
  ASSERT_TRUE(tabs.GetItemRect(0, &strip));
  CRect area(0, 0, 300, 150);
  tabs.AdjustRect(FALSE, &area);
  EXPECT_GT(area.top, strip.bottom);
  EXPECT_LT(area.bottom, 150);
  tabs.AdjustRect(TRUE, &area);
  EXPECT_EQ(area, CRect(0, 0, 300, 150));
  owner.DestroyWindow();
}

TEST_F(TabFixture, OwnerDrawModesOutsideTheRangeChangeNothing) {
  CSkinTabCtrl tabs(1);
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 60), &owner, 71));
  EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_EQ(tabs.SetOwnerDrawMode(3), 0);
  EXPECT_EQ(tabs.m_nOwnerDraw, 1);
  EXPECT_EQ(tabs.SetOwnerDrawMode(0), 1);
  EXPECT_FALSE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_EQ(tabs.m_crBack, CLR_NONE);
}

// With the style word 0 the system draws the tabs; with 3 every tab is
// drawn on the pattern, the selected one with its state, and the strip's
// surroundings show the pattern either way.
TEST_F(TabFixture, IconTabsDrawThemselvesOnThePatternUnderTheStyleWord) {
  for (int style : {0, 3}) {
    TabStyle word(style);
    RecordingTabs tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 60), &owner, 72));
    for (const char* t : {"Disc", "Front Cover", "Back Cover"}) tabs.InsertItem(tabs.GetItemCount(), t);
    tabs.SetCurSel(1);
    EXPECT_EQ((tabs.GetStyle() & TCS_OWNERDRAWFIXED) != 0, style != 0);
    const QImage shot = Shot(tabs);
    const QImage pattern = Pattern(300, 60);
    CRect last;
    tabs.GetItemRect(2, &last);
    const QPoint beside(last.right + 20, last.top + 4);
    EXPECT_EQ(shot.pixel(beside), pattern.pixel(beside)) << style;
    CRect second;
    tabs.GetItemRect(1, &second);
    if (style == 0) {
      EXPECT_TRUE(tabs.drawn.empty());
      continue;
    }
    ASSERT_EQ(tabs.drawn.size(), 3u);
    for (const Drawn& d : tabs.drawn) EXPECT_EQ(d.state, d.item == 1 ? static_cast<UINT>(ODS_SELECTED) : 0u);
    // The inside of a tab, left of its caption, is the pattern.
    const QPoint inside(second.left + 4, second.top + second.Height() / 2);
    EXPECT_EQ(shot.pixel(inside), pattern.pixel(inside));
    // The caption is drawn in black.
    bool black = false;
    for (int y = second.top; y < second.bottom && !black; ++y)
      for (int x = second.left; x < second.right && !black; ++x) black = qGray(shot.pixel(x, y)) < 60;
    EXPECT_TRUE(black);
  }
}

}  // namespace
