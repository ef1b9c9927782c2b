// Renders one part of a design the way the view shows it on the screen, at
// a zoom, into a PNG file: the page bitmap cut to the part's size. The
// window test compares the program's canvas with it.
//   render_part DESIGN.vnl PART ZOOM OUT.png
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "design/DesignHost.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/xImage.h"

namespace gdi {
void EnsureGuiApplication();
}

namespace {

class Host : public CDesignHost {
 public:
  CString DataFolder() override { return "/nonexistent"; }
  CString ProgramFolder() override { return "/nonexistent"; }
  CString SharedFolder() override { return CString(); }
  CString DefaultDesignFolder() override { return "/nonexistent"; }
  int& LastJewelTemplate() override { return lastJewel; }
  int& LastDvdTemplate() override { return lastDvd; }
  int& DiscPosition() override { return discPosition; }
  int ShowMessage(const CString& text, int, const CString&) override {
    std::fprintf(stderr, "%s\n", text.GetString());
    return 1;
  }
  int lastJewel = -1, lastDvd = -1, discPosition = 1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DESIGN PART ZOOM OUT.png\n", argv[0]);
    return 2;
  }
  gdi::EnsureGuiApplication();
  Host host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  view.InitViewMetrics(96, 96);
  view.CreatePageBitmaps(nullptr);
  CTavrel6Doc doc(&view);
  doc.m_bShowAfterLoad = 0;
  auto file = std::make_unique<CFile>();
  if (!file->Open(argv[1], CFile::modeRead)) return 1;
  doc.SetPathName(argv[1], FALSE);
  doc.ReadDesign(file.get());
  CRichChild* part = view.FindItem(argv[2]);
  if (!part) return 1;
  view.m_nZoom = std::atoi(argv[3]);
  view.EmptyDiscRegions();
  view.SelectPart(argv[2]);
  view.ShowPage(argv[2]);
  const CRect r(part->GetDeviceRect(FALSE, 0, 96, 96, static_cast<float>(view.m_nZoom * 0.1), 0, 0));
  // The part's share of its page, copied out of the page's device context.
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), r.Width(), -r.Height(), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  CBitmap copyBitmap;
  copyBitmap.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits));
  CDC copy;
  copy.CreateCompatibleDC(nullptr);
  CBitmap* old = copy.SelectObject(&copyBitmap);
  copy.BitBlt(0, 0, r.Width(), r.Height(), view.PageDC(argv[2]), 0, 0, SRCCOPY);
  copy.SelectObject(old);
  CxImage cut;
  if (!cut.CreateFromHBITMAP(copyBitmap.GetSafeHandle(), nullptr, TRUE)) return 1;
  return cut.Save(argv[4], CXIMAGE_FORMAT_PNG) ? 0 : 1;
}
