// Image lists from magenta-keyed strips, icons and the disabled look.
#include "GdiTestSupport.h"

namespace {

// A strip of three 4 x 4 images: red, green, blue squares with a magenta
// border column on the right.
void MakeStrip(CBitmap& strip) {
  TestCanvas c(12, 4, RGB(255, 0, 255));
  const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)};
  for (int i = 0; i < 3; ++i) c.dc.FillSolidRect(4 * i, 0, 3, 4, colours[i]);
  c.dc.SelectObject(c.old);
  strip.Attach(c.bmp.Detach());
  c.old = nullptr;
}

}  // namespace

TEST(ImageList, StripsCutIntoKeyedImages) {
  gdi::EnsureGuiApplication();
  CBitmap strip;
  MakeStrip(strip);
  CImageList list;
  ASSERT_TRUE(list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 3, 0));
  EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(list.GetImageCount(), 3);
  int cx = 0, cy = 0;
  list.GetIconSize(&cx, &cy);
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 4);

  TestCanvas c(10, 6, RGB(200, 200, 200));
  list.Draw(&c.dc, 1, CPoint(2, 1), ILD_TRANSPARENT);
  EXPECT_TRUE(c.Is(2, 1, RGB(0, 128, 0)));
  EXPECT_TRUE(c.Is(5, 1, RGB(200, 200, 200)));  // the key colour keeps the destination
  EXPECT_TRUE(c.Is(1, 1, RGB(200, 200, 200)));
  // Normal drawing with a background colour fills the keyed pixels.
  list.SetBkColor(RGB(1, 2, 3));
  list.Draw(&c.dc, 2, CPoint(6, 1), ILD_NORMAL);
  EXPECT_TRUE(c.Is(6, 1, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(9, 1, RGB(1, 2, 3)));
  EXPECT_FALSE(list.Draw(&c.dc, 3, CPoint(0, 0), ILD_NORMAL));
}

TEST(ImageList, DisabledLookAndIcons) {
  gdi::EnsureGuiApplication();
  CBitmap strip;
  MakeStrip(strip);
  CImageList list;
  list.Create(4, 4, ILC_COLOR24 | ILC_MASK, 3, 0);
  list.Add(&strip, RGB(255, 0, 255));
  TestCanvas c(8, 8, RGB(200, 200, 200));
  list.DrawDisabled(&c.dc, 0, CPoint(1, 1));
  // Only the highlight and shadow colours appear, the shadow over the image.
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), light = GetSysColor(COLOR_3DHILIGHT);
  EXPECT_TRUE(c.Is(1, 1, shadow));
  EXPECT_TRUE(c.Is(4, 4, light));  // moved one pixel right and down
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_TRUE(c.Is(x, y, shadow) || c.Is(x, y, light) || c.Is(x, y, RGB(200, 200, 200))) << x << "," << y;
  HICON icon = list.ExtractIcon(2);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(GetIconWidth(icon), 4);
  c.dc.FillSolidRect(0, 0, 8, 8, RGB(200, 200, 200));
  c.dc.DrawIcon(0, 0, icon);
  EXPECT_TRUE(c.Is(0, 0, RGB(0, 0, 255)));
  EXPECT_TRUE(c.Is(3, 0, RGB(200, 200, 200)));
  c.dc.DrawState(CPoint(4, 4), CSize(0, 0), icon, DST_ICON | DSS_DISABLED);
  EXPECT_TRUE(c.Is(4, 4, shadow));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_EQ(list.Add(nullptr, RGB(255, 0, 255)), -1);
}
