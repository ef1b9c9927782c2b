// Thumbnails put real pictures on a real design view through the view's own
// insertion: a drop makes an image item at the drop point, a double click the
// part's background behind its items; each is one step that Undo takes back.
#include <string>

#include "design/RichChild.h"
#include "shell/ThumbnailTileLabel.h"
#include "tests/design/RenderTestSupport.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edittest;

namespace {

std::string Picture(const char* name) { return std::string(TEST_DATA_DIR) + "/image/" + name; }

struct InsertionFixture : CanvasFixture {
  InsertionFixture() : CanvasFixture(true), label(&view) { label.UseViewInsertion(); }
  INT_PTR Steps() const { return view.m_undoSteps.GetSize(); }
  INT_PTR IndexOf(const CRichChild* item) const {
    for (INT_PTR i = 0; i < view.m_items.GetSize(); ++i)
      if (view.GetItem(i) == item) return i;
    return -1;
  }
  rendertest::KitCodec codec;
  CViewThumbnailLabel label;
};

}  // namespace

TEST(ViewInsertion, ADropMakesAnImageItemAtTheDropPointAsOneStep) {
  InsertionFixture f;
  const INT_PTR items = f.view.m_items.GetSize();
  const INT_PTR steps = f.Steps();
  const CPoint a = f.Client(1000, 1000), b = f.Client(2500, 2500);
  ASSERT_TRUE(f.label.DropImage(Picture("quad.png").c_str(), CRect(a.x, a.y, b.x, b.y)));
  EXPECT_EQ(f.Steps(), steps + 1);
  ASSERT_EQ(f.view.m_items.GetSize(), items + 1);
  CRichChild* item = f.view.FindItem("Image(1)");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(f.IndexOf(item), items);
  EXPECT_EQ(item->m_strKind, "Image");
  EXPECT_EQ(item->m_strPart, "Front Cover");
  EXPECT_EQ(item->m_nBackground, 0);
  ASSERT_NE(item->m_pImage, nullptr);
  EXPECT_NEAR(item->m_nLeft, 1000, 60);
  EXPECT_NEAR(item->m_nTop, 1000, 60);
  EXPECT_EQ(f.view.GetSelectedItem(), item);
  f.view.OnEditUndo();
  EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  EXPECT_EQ(f.view.m_items.GetSize(), items);
}

TEST(ViewInsertion, AnUnreadablePictureAddsNothingAndNoStep) {
  InsertionFixture f;
  const INT_PTR items = f.view.m_items.GetSize();
  const INT_PTR steps = f.Steps();
  const CPoint a = f.Client(1000, 1000), b = f.Client(2500, 2500);
  // The quiet-less load reports through the host; nothing lands on the label.
  EXPECT_FALSE(f.label.DropImage((std::string(TEST_DATA_DIR) + "/image/README.md").c_str(), CRect(a.x, a.y, b.x, b.y)));
  EXPECT_EQ(f.view.m_items.GetSize(), items);
  EXPECT_EQ(f.Steps(), steps);
}

TEST(ViewInsertion, ADoubleClickMakesThePartsBackgroundBehindItsItems) {
  InsertionFixture f;
  CRichChild* front = f.view.FindItem("Front Cover");
  ASSERT_NE(front, nullptr);
  front->m_nFolded = 0;
  f.view.SelectPart("Front Cover");
  const INT_PTR items = f.view.m_items.GetSize();
  const INT_PTR steps = f.Steps();
  ASSERT_TRUE(f.label.SetBackgroundImage(Picture("quad.jpg").c_str()));
  EXPECT_EQ(f.Steps(), steps + 1);
  CRichChild* bg = f.view.FindItem("Image(1)");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->m_nBackground, 1);
  EXPECT_EQ(bg->m_nLeft, front->m_nLeft);
  EXPECT_EQ(bg->m_nTop, front->m_nTop);
  EXPECT_EQ(bg->m_nWidth, front->m_nWidth);
  EXPECT_EQ(bg->m_nHeight, front->m_nHeight);
  // Right behind the part's own regions, not on top of its texts.
  const INT_PTR at = f.IndexOf(bg);
  ASSERT_GT(at, 0);
  const CRichChild* under = f.view.GetItem(at - 1);
  EXPECT_TRUE(under->m_strKind == "Cover" || under->m_strKind == "Boundary");
  for (INT_PTR i = at + 1; i < f.view.m_items.GetSize(); ++i) {
    const CRichChild* it = f.view.GetItem(i);
    if (it->m_strPart == "Front Cover") { EXPECT_TRUE(it->m_strKind != "Cover" && it->m_strKind != "Boundary"); }
  }
  // A second one replaces it: still one background, one more step.
  f.view.SelectPart("Front Cover");
  ASSERT_TRUE(f.label.SetBackgroundImage(Picture("quad.png").c_str()));
  EXPECT_EQ(f.Steps(), steps + 2);
  EXPECT_EQ(f.view.m_items.GetSize(), items + 1);
  EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  ASSERT_NE(f.view.FindItem("Image(2)"), nullptr);
  // Undo gives the first back, a second Undo leaves the part bare.
  f.view.OnEditUndo();
  EXPECT_EQ(f.view.FindItem("Image(2)"), nullptr);
  ASSERT_NE(f.view.FindItem("Image(1)"), nullptr);
  f.view.OnEditUndo();
  EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  EXPECT_EQ(f.view.m_items.GetSize(), items);
}
