// The canvas's drop area for thumbnails, in the view's client pixels: the
// parts of the current sheet, discs as rings, "Disc 2" only where it
// counts; the frame drawn and erased on the window; the drop handed on.
#include <gtest/gtest.h>

#include "../design/RenderTestSupport.h"
#include "GalleryTestSupport.h"
#include "shell/ThumbnailTileDrop.h"

namespace {

struct DropFixture : rendertest::RenderFixture {
  DropFixture() : target(&view, &label) {}
  CRect Client() const { return CRect(0, 0, 3000, 3000); }
  CRect Rect(const char* part, BOOL outer = TRUE) { return view.GetItemClientRect(view.FindItem(part), TRUE, outer); }
  gallerytest::RecordingLabel label;
  CThumbnailDropTarget target;
};

}  // namespace

TEST(ThumbnailDrop, DiscsTakeDropsOnTheirRingsOnly) {
  DropFixture f;
  f.view.SelectPart("Disc 1");
  CRgn region;
  f.target.BuildDropRegion(region, f.Client());
  const CRect disc = f.Rect("Disc 1"), hole = f.Rect("Disc 1", FALSE);
  ASSERT_FALSE(disc.IsRectEmpty());
  ASSERT_LT(hole.Width(), disc.Width());
  EXPECT_FALSE(region.PtInRegion(hole.CenterPoint()));
  EXPECT_TRUE(region.PtInRegion(disc.CenterPoint().x, disc.top + (hole.top - disc.top) / 2));
  EXPECT_FALSE(region.PtInRegion(disc.left + 2, disc.top + 2));  // outside the circle, inside its square
  // A single-disc design takes no drop on "Disc 2" unless the disc is duplicated.
  const CRect disc2 = f.Rect("Disc 2");
  const CPoint onRing2(disc2.CenterPoint().x, disc2.top + 10);
  EXPECT_FALSE(region.PtInRegion(onRing2));
  f.host.discPosition = 3;
  f.target.BuildDropRegion(region, f.Client());
  EXPECT_TRUE(region.PtInRegion(onRing2));
  f.host.discPosition = 1;
  f.view.m_strDiscMode = "Double";
  f.target.BuildDropRegion(region, f.Client());
  EXPECT_TRUE(region.PtInRegion(onRing2));
}

TEST(ThumbnailDrop, CoversOfTheCurrentSheetOnlyAndInsideTheWindow) {
  DropFixture f;
  f.view.SelectPart("Front Cover");
  CRgn region;
  f.target.BuildDropRegion(region, f.Client());
  const CRect front = f.Rect("Front Cover");
  EXPECT_TRUE(region.PtInRegion(front.CenterPoint()));
  // Exactly the parts of this sheet: the region's box is their union.
  CRect box, expected;
  for (INT_PTR i = 0; i < f.view.m_items.GetSize(); ++i) {
    CRichChild* item = f.view.GetItem(i);
    if (item->m_strKind == "Cover" && item->m_strSheet == f.view.m_strSheet)
      expected.UnionRect(&expected, f.view.GetItemClientRect(item, TRUE, TRUE));
  }
  region.GetRgnBox(&box);
  EXPECT_EQ(box, expected);
  // Outside the window's client area nothing is taken.
  const CRect small(front.left, front.top, front.left + 10, front.top + 10);
  f.target.BuildDropRegion(region, small);
  EXPECT_FALSE(region.PtInRegion(front.CenterPoint()));
}

TEST(ThumbnailDrop, TheFrameFollowsTheDragAndAnAcceptedDropGoesToTheLabel) {
  DropFixture f;
  f.view.SelectPart("Front Cover");
  CWnd canvas;
  canvas.CreateEx(0, nullptr, "canvas", WS_POPUP, CRect(0, 0, 3000, 3000), nullptr, 0);
  ASSERT_TRUE(f.target.Register(&canvas));
  CDragPicture picture;
  picture.m_strPath = "/pictures/sea.jpg";
  picture.m_size = CSize(110, 73);
  picture.m_ptGrab = CPoint(10, 5);
  const CRect front = f.Rect("Front Cover");
  // Far outside the parts: the frame shows but no drop is taken.
  EXPECT_EQ(f.target.OnDragEnter(&canvas, picture, CPoint(2900, 2900)), DROPEFFECT_NONE);
  EXPECT_TRUE(f.target.IsFrameShown());
  EXPECT_TRUE(f.target.IsDragFrameShown());
  EXPECT_FALSE(f.target.OnDrop(&canvas, picture, CPoint(2900, 2900)));
  EXPECT_EQ(f.label.m_nDrops, 0);
  EXPECT_FALSE(f.target.IsFrameShown());
  // A frame that only partly overlaps the part still drops, where the frame is.
  const CPoint at(front.left - 50 + 10, front.top + 20 + 5);
  EXPECT_EQ(f.target.OnDragEnter(&canvas, picture, at), DROPEFFECT_COPY);
  EXPECT_EQ(f.target.FrameRect(), CRect(front.left - 50, front.top + 20, front.left + 60, front.top + 93));
  EXPECT_TRUE(f.target.OnDrop(&canvas, picture, at));
  EXPECT_EQ(f.label.m_nDrops, 1);
  EXPECT_EQ(f.label.m_strDropped, "/pictures/sea.jpg");
  EXPECT_EQ(f.label.m_rcDropped, CRect(front.left - 50, front.top + 20, front.left + 60, front.top + 93));
  // Leaving erases the frame.
  f.target.OnDragEnter(&canvas, picture, at);
  f.target.OnDragLeave(&canvas);
  EXPECT_FALSE(f.target.IsFrameShown());
  EXPECT_FALSE(f.target.IsDragFrameShown());
  canvas.DestroyWindow();
}
