// Helpers of the render tests: the imaging kit as the picture codec, a view
// with page bitmaps, solid pictures, and pixels read back from bitmaps.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include "LayoutTestSupport.h"
#include "design/PictureCodec.h"
#include "design/Tavrel6View.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"
#include "platform/image/xImage.h"

namespace rendertest {

// Pictures are the imaging kit's own objects.
class KitCodec : public CPictureCodec {
 public:
  KitCodec() { m_prev = CPictureCodec::Set(this); }
  ~KitCodec() override { CPictureCodec::Set(m_prev); }
  CxImage* Decode(const BYTE* data, DWORD size, int code) override {
    auto* image = new CxImage;
    if (image->Decode(data, size, static_cast<DWORD>(code))) return image;
    delete image;
    return nullptr;
  }
  BOOL Encode(const CxImage* image, int code, std::vector<BYTE>& out) override {
    return const_cast<CxImage*>(image)->Encode(out, static_cast<DWORD>(code));
  }
  int GetType(const CxImage* image) override { return static_cast<int>(image->GetType()); }
  CxImage* Clone(const CxImage* image) override { return new CxImage(*image); }
  void Destroy(CxImage* image) override { delete image; }

 private:
  CPictureCodec* m_prev;
};

inline CxImage* SolidPicture(int w, int h, COLORREF c) {
  auto* image = new CxImage;
  image->Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  for (long y = 0; y < h; ++y)
    for (long x = 0; x < w; ++x) image->SetPixelColor(x, y, c);
  return image;
}

// Pixels of a bitmap as COLORREF.
struct Pixels {
  explicit Pixels(HBITMAP bitmap) : image(gdi::BitmapPicture(bitmap)) {}
  int Width() const { return image.width(); }
  int Height() const { return image.height(); }
  COLORREF At(int x, int y) const {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }
  CRect InkBox(COLORREF background) const {
    CRect r(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = 0; y < Height(); ++y)
      for (int x = 0; x < Width(); ++x)
        if (At(x, y) != background) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.left > r.right ? CRect() : r;
  }
  QImage image;
};

// Outlives the view: its pictures are freed through the codec.
struct RenderServices {
  KitCodec codec;
  CNoViewShell shell;
};

// A design with page bitmaps, shown at the view's zoom.
struct RenderFixture : RenderServices, layouttest::LayoutFixture {
  RenderFixture() {
    gdi::EnsureGuiApplication();
    view.SetTextMeasurer(nullptr);  // measure with the real fonts
    view.SetViewShell(&shell);
    view.InitViewMetrics(96, 96);
    view.CreatePageBitmaps(nullptr);
  }
  void SetFill(const char* name, COLORREF c) {
    CRichChild* item = view.FindItem(name);
    *static_cast<COLORREF*>(item->m_arColors[0]) = c;
  }
  CRichChild* AddImage(const char* part, int l, int t, int w, int h, CxImage* picture) {
    CRichChild* p = view.FindItem(part);
    auto* item = new CRichChild;
    item->m_strName = "Image(1)";
    item->m_strKind = "Image";
    item->m_strPart = part;
    item->m_strSheet = p->m_strSheet;
    item->m_nLeft = p->m_nLeft + l;
    item->m_nTop = p->m_nTop + t;
    item->m_nWidth = w;
    item->m_nHeight = h;
    item->m_pImage = picture;
    view.m_items.Add(item);
    return item;
  }
  std::unique_ptr<CBitmap> Render(int part, int resolution, int borders = 0, int overlap = 0,
                                  COLORREF fill = RGB(255, 255, 255), int margin = 0) {
    return std::unique_ptr<CBitmap>(view.RenderPage(part, resolution, borders, overlap, fill, margin));
  }
  // The page bitmap of a part after showing it.
  Pixels Page(const char* part) {
    view.SelectPart(part);
    view.CenterOnPage(FALSE, FALSE);
    view.ShowPage(part);
    CDC* dc = view.PageDC(part);
    return Pixels(dc->GetCurrentBitmap()->GetSafeHandle());
  }
};

}  // namespace rendertest
