// Pictures stretched for the canvas and the export: those made side by side
// at a new zoom are the pictures each would get drawn alone, and the
// export's bands give the pixels of the whole stretched picture.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "design/ImageAdjust.h"

using rendertest::RenderFixture;

namespace {

CxImage* NoisePicture(int w, int h, unsigned seed) {
  auto* image = new CxImage;
  image->Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      image->SetPixelColor(x, y, RGB(seed >> 24, (x * 255) / w, (y * 7) & 0xFF));
    }
  return image;
}

struct Placed {
  int l, t, w, h;
  int pw, ph;
  int hue, saturation;
};

// Pictures larger and smaller than drawn, recoloured, apart from each other.
const Placed kPictures[] = {
    {100, 100, 1500, 1100, 400, 300, 0, 0},   {1800, 100, 1400, 1050, 90, 70, 0, 0},
    {3400, 100, 1300, 900, 500, 350, 40, 0},  {100, 1400, 1500, 1000, 60, 40, -30, 50},
    {1800, 1400, 1200, 1200, 300, 300, 0, 0},  {3400, 1400, 1000, 700, 1000, 700, 0, -20},
};

CRichChild* Add(RenderFixture& f, const Placed& p, unsigned seed) {
  CxImage* picture = NoisePicture(p.pw, p.ph, seed);
  CRichChild* item = f.AddImage("Front Cover", p.l, p.t, p.w, p.h, picture);
  item->m_strName = CString("Image(") + CString(std::to_string(seed).c_str()) + ")";
  item->m_nHue = p.hue;
  item->m_nSaturation = p.saturation;
  return item;
}

// The page's pixels inside an item's rectangle on it.
std::vector<COLORREF> PixelsOf(RenderFixture& f, CRichChild* item) {
  CDC* page = f.view.PageDC("Front Cover");
  CRichChild* part = f.view.FindItem("Front Cover");
  const double z = f.view.m_nZoom * 0.1;
  CRect r(item->GetDeviceRect(FALSE, 0, 96, 96, static_cast<float>(z), 0, 0));
  const CRect pr(part->GetDeviceRect(FALSE, 0, 96, 96, static_cast<float>(z), 0, 0));
  r.OffsetRect(-pr.left, -pr.top);
  std::vector<COLORREF> out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) out.push_back(page->GetPixel(x, y));
  return out;
}

}  // namespace

TEST(PictureStretch, PicturesMadeSideBySideAreThoseEachGetsAlone) {
  for (int zoom : {6, 10, 20}) {
    SCOPED_TRACE(zoom);
    RenderFixture all;
    all.view.m_nZoom = zoom;
    std::vector<CRichChild*> items;
    for (size_t i = 0; i < std::size(kPictures); ++i) items.push_back(Add(all, kPictures[i], static_cast<unsigned>(i + 1)));
    all.Page("Front Cover");
    for (size_t i = 0; i < std::size(kPictures); ++i) {
      SCOPED_TRACE(i);
      RenderFixture alone;
      alone.view.m_nZoom = zoom;
      CRichChild* only = Add(alone, kPictures[i], static_cast<unsigned>(i + 1));
      alone.Page("Front Cover");
      EXPECT_EQ(PixelsOf(all, items[i]), PixelsOf(alone, only));
    }
  }
}

TEST(PictureStretch, TheExportsBandsAreTheWholeStretchedPicture) {
  // A disc background at 600 dots per inch, clipped to the ring, and a
  // picture on the cover, recoloured: the bands drawn within the clip are
  // the whole stretched picture's pixels.
  struct Case {
    const char* part;
    int index;
    int l, t, w, h, pw, ph, hue;
  };
  const Case cases[] = {{"Disc 1", 2, 0, 0, 4625, 4625, 700, 700, 0},
                        {"Front Cover", 0, 300, 200, 2000, 1500, 150, 110, 25},
                        {"Front Cover", 0, 300, 200, 2000, 1500, 1900, 1400, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.part << " picture " << c.pw << "x" << c.ph);
    RenderFixture f;
    CxImage* picture = NoisePicture(c.pw, c.ph, 9);
    CRichChild* item = f.AddImage(c.part, c.l, c.t, c.w, c.h, picture);
    item->m_nHue = c.hue;
    auto bm = f.Render(c.index, 2);
    ASSERT_TRUE(bm);
    CRichChild* part = f.view.FindItem(c.part);
    const CRect r(item->GetDeviceRect(FALSE, 0, 600, 600, 1.0f, -part->m_nLeft, -part->m_nTop));
    const int w = r.Width(), h = r.Height();
    const int W = (w + 3) / 4 * 4, H = static_cast<int>(static_cast<long long>(h) * W / w);
    // What the cached path would show: stretched whole, recoloured after
    // or before as the sizes say.
    CxImage expected;
    if (c.hue && static_cast<int>(picture->GetWidth()) < W) {
      CxImage adjusted(*picture);
      ASSERT_TRUE(AdjustHSLInto(*picture, c.hue, 0, 0, ColorTables(), adjusted));
      ASSERT_TRUE(adjusted.Resample(W, H, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &expected));
    } else {
      ASSERT_TRUE(picture->Resample(W, H, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &expected));
      if (c.hue) {
        ASSERT_TRUE(AdjustHSL(expected, c.hue, 0, 0, ColorTables()));
      }
    }
    BITMAP info{};
    bm->GetBitmap(&info);
    const BYTE* bits = static_cast<const BYTE*>(info.bmBits);
    CRgn ring;
    if (c.index == 2) {
      CRgn outer, hole;
      outer.CreateEllipticRgnIndirect(CRect(part->GetDeviceRect(FALSE, 0, 600, 600, 1.0f, -part->m_nLeft, -part->m_nTop)));
      hole.CreateEllipticRgnIndirect(CRect(part->GetDeviceRect(TRUE, 0, 600, 600, 1.0f, -part->m_nLeft, -part->m_nTop)));
      ring.CreateRectRgn(0, 0, 0, 0);
      ring.CombineRgn(&outer, &hole, RGN_DIFF);
    }
    long wrong = 0, checked = 0;
    for (int y = 0; y < h; y += 3)
      for (int x = 0; x < w; x += 3) {
        const int px = r.left + x, py = r.top + y;
        if (px < 0 || py < 0 || px >= info.bmWidth || py >= info.bmHeight) continue;
        if (c.index == 2 && !ring.PtInRegion(px, py)) continue;
        const BYTE* got = bits + static_cast<size_t>(py) * info.bmWidthBytes + 3 * px;
        const BYTE* want = expected.GetBits(static_cast<DWORD>(H - 1 - y)) + 3 * x;
        wrong += got[0] != want[0] || got[1] != want[1] || got[2] != want[2];
        ++checked;
      }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(wrong, 0);
  }
}
