// Renders the default designs and a rich design to PNG files for people to
// look at. Runs only when VINACLE_RENDER_DIR names a folder:
//   VINACLE_RENDER_DIR=/tmp/render QT_QPA_PLATFORM=offscreen build/tests/test_design --gtest_filter='RenderForPeople*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RenderTestSupport.h"

using rendertest::RenderFixture;

namespace {

// Null when the variable is not set. The test checks that first, because Save builds a std::string
// from this pointer, and a null one is not allowed there.
const char* Folder() { return std::getenv("VINACLE_RENDER_DIR"); }

// Writes bitmap as a PNG in the folder and then deletes it, so a caller passes a bitmap it owns
// and must not touch it afterwards. A failed ASSERT leaves only this function; the test goes on to
// its next picture.
void Save(CBitmap* bitmap, const std::string& name) {
  ASSERT_TRUE(bitmap) << name;
  CxImage image;
  ASSERT_TRUE(image.CreateFromHBITMAP(bitmap->GetSafeHandle(), nullptr, TRUE)) << name;
  const std::string path = std::string(Folder()) + "/" + name + ".png";
  EXPECT_TRUE(image.Save(path.c_str(), CXIMAGE_FORMAT_PNG)) << path;
  delete bitmap;
}

// Adds an item whose text is the view's current text for the field, under the field's own name and
// with the link flag set. The item is returned so that the caller can change its layout; the
// alignment starts as centred.
CRichChild* Linked(RenderFixture& f, const char* field, const char* part, int l, int t, int w, int h, int size,
                   const char* kind = "Text") {
  const std::string text = f.view.GetFieldText(field).str();
  CRichChild* item = f.Add(kind, part, text, l, t, w, h, size);
  item->m_strName = field;
  item->m_bLinkText = 1;
  item->m_strAlignment = "Center";
  return item;
}

// Positions are thousandths of an inch. The disc items are centred on a disc 4625 wide: 1000 +
// 2625 / 2 and 700 + 3225 / 2 both give 2312.5. On a cover 9520 wide the left edge 5000 lies past
// the fold at 4760.
void DefaultItems(RenderFixture& f, bool dbl) {
  const char* suffix2 = " - Disc 2";
  Linked(f, "Artist", "Front Cover", 5000, 1200, 4000, 700, 360);
  Linked(f, "Title", "Front Cover", 5000, 2000, 4000, 700, 280);
  CRichChild* tracks = Linked(f, "Track List", "Back Cover", 600, 500, 4700, 3000, 120, "Track");
  tracks->m_strTextLayout = "Table Format";
  tracks->m_strAlignment = "Left";
  Linked(f, "Artist", "Disc 1", 1000, 400, 2625, 500, 240)->m_bAutoFit = 1;
  CRichChild* list = Linked(f, "Track List", "Disc 1", 700, 3250, 3225, 1100, 100, "Track");
  list->m_strTextLayout = "Bottom";
  list->m_bAutoFit = 1;
  if (dbl) {
    Linked(f, (std::string("Artist") + suffix2).c_str(), "Disc 2", 1000, 400, 2625, 500, 240)->m_bAutoFit = 1;
    CRichChild* list2 = Linked(f, (std::string("Track List") + suffix2).c_str(), "Disc 2", 700, 3250, 3225, 1100,
                               100, "Track");
    list2->m_strTextLayout = "Bottom";
    list2->m_bAutoFit = 1;
  }
}

TEST(RenderForPeople, DefaultAndRichDesigns) {
  if (!Folder()) GTEST_SKIP() << "VINACLE_RENDER_DIR is not set";
  for (const char* mode : {"Single", "Double"}) {
    for (const char* caseType : {"Jewel", "DVD"}) {
      RenderFixture f;
      f.view.DeleteItems();
      f.view.m_strDiscMode = mode;
      f.view.m_strCaseType = caseType;
      f.view.CreatePages();
      // Set again so that the mode holds for the items and the rendering, whatever CreatePages
      // left in it.
      f.view.m_strDiscMode = mode;
      DefaultItems(f, mode[0] == 'D');
      const std::string base = std::string("default-") + mode + "-" + caseType;
      Save(f.view.RenderPage(0, 0, 3, 0, RGB(255, 255, 255), 0), base + "-front");
      Save(f.view.RenderPage(1, 0, 3, 0, RGB(255, 255, 255), 0), base + "-back");
      Save(f.view.RenderPage(2, 0, 1, 0, RGB(255, 255, 255), 0), base + "-disc1");
      if (mode[0] == 'D') Save(f.view.RenderPage(3, 0, 1, 0, RGB(255, 255, 255), 0), base + "-disc2");
    }
  }
  // A rich design: a background picture, curved disc text, a 20-track table.
  RenderFixture f;
  auto* gradient = new CxImage;
  gradient->Create(256, 128, 24);
  // Red runs from 0 to 255 across and blue from 255 to 0, while green runs from 64 to 191 over the
  // rows, so each channel stays within a byte.
  for (long y = 0; y < 128; ++y)
    for (long x = 0; x < 256; ++x)
      gradient->SetPixelColor(x, y, RGB(x, 64 + y, 255 - x));
  CRichChild* background = f.AddImage("Front Cover", 4760, 0, 4760, 4760, gradient);
  background->m_nBackground = 1;
  background->m_nHue = 40;
  f.SetFill("Disc 1", RGB(255, 235, 180));
  f.Add("Text", "Front Cover", "Rich Design\rWith a Background\b", 5000, 1500, 4300, 1500, 400)->m_strAlignment =
      "Center";
  CRichChild* table = f.Add("Track", "Back Cover", layouttest::Tracks(20, "A Somewhat Longer Title "), 600, 300,
                            4700, 4000, 110);
  table->m_strTextLayout = "Table Format";
  table->m_strWrapStyle = "Word-Wrap";
  CRichChild* curved = f.Add("Text", "Disc 1", "Curved text that follows the ring of the disc label all round\b",
                             0, 0, 4625, 4625, 300);
  curved->m_bAutoFit = 1;
  curved->m_strWrapStyle = "Word-Wrap";
  curved->m_strAlignment = "Center";
  f.Add("Text", "Back Cover", "Spine\b", 0, 300, 250, 4000, 140)->m_strAngle = "90 degrees";
  Save(f.view.RenderPage(0, 1, 3, 2, RGB(255, 255, 255), 0), "rich-front-300dpi");
  Save(f.view.RenderPage(1, 1, 3, 0, RGB(255, 255, 255), 0), "rich-back-300dpi");
  Save(f.view.RenderPage(2, 1, 1, 0, RGB(255, 255, 255), 0), "rich-disc1-300dpi");
  f.view.m_nZoom = 10;
  // Called for its drawing: the returned pixels are dropped, and the page's own DC is copied
  // below.
  f.Page("Disc 1");
  CBitmap* page = new CBitmap;
  CDC* dc = f.view.PageDC("Disc 1");
  const CRect r(f.view.FindItem("Disc 1")->GetDeviceRect(FALSE, 0, 96, 96, 1.0f, 0, 0));
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, and BI_RGB allows an image size of 0.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.Width(), -r.Height(), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  page->Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits));
  CDC copy;
  copy.CreateCompatibleDC(nullptr);
  CBitmap* old = copy.SelectObject(page);
  copy.BitBlt(0, 0, r.Width(), r.Height(), dc, 0, 0, SRCCOPY);
  // The bitmap must leave the DC before Save, which reads its pixels through the handle and then
  // deletes it.
  copy.SelectObject(old);
  Save(page, "rich-disc1-canvas-zoom10");
  EXPECT_TRUE(f.boxes.texts.empty());
}

}  // namespace
