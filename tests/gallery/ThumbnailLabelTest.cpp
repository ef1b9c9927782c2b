// The view's side of the thumbnails: the part a press selects (the folded
// front cover's inside half, the DVD tabs), and the picture operations as
// one undo step each, none when nothing changes.
#include <gtest/gtest.h>

#include "../design/RenderTestSupport.h"
#include "shell/ThumbnailTileLabel.h"

namespace {

// Wires the label to two small callbacks in place of the view's own image insertion, so the tests
// check which part is chosen, the rectangle and the undo steps without loading a picture. The
// lambdas capture this, so the fixture must stay where it was built.
struct LabelFixture : rendertest::RenderFixture {
  LabelFixture() : label(&view) {
    // The path is only stored, never opened, so the names used below need no file on disk. The
    // counter gives Image(1), Image(2) and so on in call order, which is how the tests find the
    // items again.
    label.m_addImageItem = [this](const RECT& mils, const CString& path, BOOL background) {
      auto* item = new CRichChild;
      item->m_strName.Format("Image(%d)", ++images);
      item->m_strKind = "Image";
      item->m_strPart = view.m_strPart;
      item->m_strSheet = view.m_strSheet;
      item->m_nLeft = mils.left;
      item->m_nTop = mils.top;
      item->m_nWidth = mils.right - mils.left;
      item->m_nHeight = mils.bottom - mils.top;
      item->m_nBackground = background ? 1 : 0;
      item->m_strSource = path;
      view.m_items.Add(item);
      return item;
    };
    // Clears the flag but keeps the item in the list, so a test can still read its pointer after a
    // removal.
    label.m_removeBackground = [this](CRichChild* part) {
      for (INT_PTR i = 0; i < view.m_items.GetSize(); ++i) {
        CRichChild* it = view.GetItem(i);
        if (it->m_strKind == "Image" && it->m_strPart == part->m_strName) it->m_nBackground = 0;
      }
    };
  }
  // Puts a new text item on the part and makes it the selection. The running number keeps names
  // unique, which matters because the selection is made by name. Items from earlier calls stay on
  // the view.
  CRichChild* Select(const char* part, int l, int t, int w, int h) {
    CRichChild* item = Add("Text", part, "x", l, t, w, h);
    item->m_strName.Format("Text %d", ++texts);
    view.SelectItem(item->m_strName, FALSE);
    view.m_strPart = part;
    return item;
  }
  // Gives the region called name, adding it with the place and size of like when the view has
  // none; like must exist. The fold flag is not copied, and callers may move the result
  // afterwards.
  CRichChild* Part(const char* name, const char* like) {
    if (CRichChild* p = view.FindItem(name)) return p;
    const CRichChild* model = view.FindItem(like);
    auto* p = new CRichChild;
    p->m_strName = name;
    p->m_strKind = "Cover";
    p->m_strPart = model->m_strPart;
    p->m_strSheet = model->m_strSheet;
    p->m_nLeft = model->m_nLeft;
    p->m_nTop = model->m_nTop;
    p->m_nWidth = model->m_nWidth;
    p->m_nHeight = model->m_nHeight;
    view.m_items.Add(p);
    return p;
  }
  INT_PTR Steps() const { return view.m_undoSteps.GetSize(); }
  CViewThumbnailLabel label;
  int images = 0, texts = 0;
};

}  // namespace

// The first item spans 100 to 300 from the cover's left, well inside the left half. The second is
// centred 300 short of the right edge and stays on the front cover itself.
TEST(ThumbnailLabel, AFoldedFrontCoverGivesItsInsideHalfToItemsOnTheLeft) {
  LabelFixture f;
  CRichChild* front = f.view.FindItem("Front Cover");
  front->m_nFolded = 1;
  f.Part("Front Cover (Inside)", "Front Cover");
  f.Select("Front Cover", 100, 100, 200, 200);
  EXPECT_EQ(f.label.PartForThumbnail(TRUE), "Front Cover (Inside)");
  f.Select("Front Cover", front->m_nWidth - 400, 100, 200, 200);
  EXPECT_EQ(f.label.PartForThumbnail(TRUE), "Front Cover");
  front->m_nFolded = 0;
  f.Select("Front Cover", 100, 100, 200, 200);
  EXPECT_EQ(f.label.PartForThumbnail(FALSE), "Front Cover");
}

// The tabs are centred at 250 and 3250 from the cover's left. An item at 1000 is 750 from the left
// one and 2250 from the right one, so the left tab wins. At 1750 both are 1500 away, and the tie
// goes to the right tab.
TEST(ThumbnailLabel, OnADvdBackCoverTheLeftButtonPicksTheNearestTab) {
  LabelFixture f;
  f.view.m_strCaseType = "DVD";
  CRichChild* back = f.view.FindItem("Back Cover");
  CRichChild* left = f.Part("Left Tab", "Back Cover");
  CRichChild* right = f.Part("Right Tab", "Back Cover");
  left->m_nLeft = back->m_nLeft;
  left->m_nWidth = 500;
  right->m_nLeft = back->m_nLeft + 3000;
  right->m_nWidth = 500;
  left->m_nTop = right->m_nTop = back->m_nTop;
  left->m_nHeight = right->m_nHeight = back->m_nHeight;
  struct Case {
    int centre;  // from the back cover's left edge
    const char* part;
  } cases[] = {{250, "Left Tab"}, {3250, "Right Tab"}, {1000, "Left Tab"}, {2600, "Right Tab"}, {1750, "Right Tab"}};
  for (const Case& c : cases) {
    // With a width of 100, starting 50 before the centre puts the item's middle exactly on the
    // tabled value.
    f.Select("Back Cover", c.centre - 50, 200, 100, 100);
    EXPECT_EQ(f.label.PartForThumbnail(TRUE), c.part) << c.centre;
    EXPECT_EQ(f.label.PartForThumbnail(FALSE), "Back Cover") << c.centre;
  }
  // Works on the last item the loop selected, the tie at 1750, so the order of the cases matters
  // here.
  f.label.SelectPartForThumbnail(TRUE);
  EXPECT_EQ(f.view.GetSelectedItem()->m_strName, "Right Tab");
}

TEST(ThumbnailLabel, PicturesGoOnTheLabelAsOneUndoStepEach) {
  LabelFixture f;
  f.view.SelectPart("Front Cover");
  f.view.CenterOnPage(FALSE, FALSE);
  const INT_PTR before = f.Steps();
  // The drop rectangle is given in client pixels, so it is built from the part's client rectangle,
  // 110 by 73 pixels and 10 in from its corner.
  const CRect frame = f.view.GetItemClientRect(f.view.FindItem("Front Cover"), TRUE, TRUE);
  ASSERT_TRUE(f.label.DropImage("/pictures/a.jpg", CRect(frame.left + 10, frame.top + 10, frame.left + 120, frame.top + 83)));
  EXPECT_EQ(f.Steps(), before + 1);
  CRichChild* dropped = f.view.FindItem("Image(1)");
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->m_nBackground, 0);
  EXPECT_GT(dropped->m_nWidth, 0);
  // A double click: the selected part's rectangle, as background.
  CRichChild* front = f.view.FindItem("Front Cover");
  // Unfolded, the cover takes the background over its full width; folded, only the outside half
  // would be covered.
  front->m_nFolded = 0;
  f.view.SelectPart("Front Cover");
  ASSERT_TRUE(f.label.SetBackgroundImage("/pictures/b.jpg"));
  CRichChild* bg = f.view.FindItem("Image(2)");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->m_nBackground, 1);
  EXPECT_EQ(bg->m_nLeft, front->m_nLeft);
  EXPECT_EQ(bg->m_nWidth, front->m_nWidth);
  EXPECT_EQ(f.Steps(), before + 2);
  // "[No Background]": one step that takes it away, then none.
  EXPECT_TRUE(f.label.RemoveBackground());
  EXPECT_EQ(bg->m_nBackground, 0);
  EXPECT_EQ(f.Steps(), before + 3);
  // With no background left the call reports FALSE and must not record an empty step.
  EXPECT_FALSE(f.label.RemoveBackground());
  EXPECT_EQ(f.Steps(), before + 3);
  // Without the view's image operation nothing is recorded.
  f.label.m_addImageItem = nullptr;
  EXPECT_FALSE(f.label.SetBackgroundImage("/pictures/c.jpg"));
  EXPECT_EQ(f.Steps(), before + 3);
}

TEST(ThumbnailLabel, AFoldedFrontCoverTakesItsBackgroundOnTheOutsideHalf) {
  LabelFixture f;
  CRichChild* front = f.view.FindItem("Front Cover");
  front->m_nFolded = 1;
  f.view.SelectPart("Front Cover");
  ASSERT_TRUE(f.label.SetBackgroundImage("/pictures/b.jpg"));
  CRichChild* bg = f.view.FindItem("Image(1)");
  ASSERT_NE(bg, nullptr);
  // The right edge is checked as well because halving rounds down: a cover 9501 wide has its half
  // at 4750, so the background must be 4751 wide to reach the edge.
  EXPECT_EQ(bg->m_nLeft, front->m_nLeft + front->m_nWidth / 2);
  EXPECT_EQ(bg->m_nLeft + bg->m_nWidth, front->m_nLeft + front->m_nWidth);
}

TEST(ThumbnailLabel, TheImageTipComesOnceAndATickEndsIt) {
  LabelFixture f;
  // Plays the stored setting the label writes through its pointer, while m_bShowImageTip is the
  // label's own flag, used up by the first TakeImageTip. Only a ticked answer clears the stored
  // value.
  BYTE help = 1;
  f.label.m_pHelpImage = &help;
  f.label.m_bShowImageTip = help;
  EXPECT_TRUE(f.label.TakeImageTip());
  EXPECT_FALSE(f.label.TakeImageTip());
  f.label.ImageTipShown(FALSE);
  EXPECT_EQ(help, 1);
  f.label.ImageTipShown(TRUE);
  EXPECT_EQ(help, 0);
}

// With no removal callback set, the label's own way takes the image item out of the view
// altogether instead of clearing its flag. That is still one step, and none when repeated.
TEST(ThumbnailLabel, NoBackgroundGoesThroughTheEditingControllersRemoval) {
  LabelFixture f;
  f.label.m_removeBackground = nullptr;
  CRichChild* front = f.view.FindItem("Front Cover");
  front->m_nFolded = 0;
  f.view.SelectPart("Front Cover");
  ASSERT_TRUE(f.label.SetBackgroundImage("/pictures/b.jpg"));
  ASSERT_NE(f.view.FindItem("Image(1)"), nullptr);
  f.view.SelectPart("Front Cover");
  // Counted after the insertion, so the difference below is the removal's step alone.
  const INT_PTR before = f.Steps();
  EXPECT_TRUE(f.label.RemoveBackground());
  EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  EXPECT_EQ(f.Steps(), before + 1);
  f.view.SelectPart("Front Cover");
  EXPECT_FALSE(f.label.RemoveBackground());
  EXPECT_EQ(f.Steps(), before + 1);
}
