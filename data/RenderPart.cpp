// Renders one part of a design the way the view shows it on the screen, at
// a zoom, into a PNG file: the page bitmap cut to the part's size. The
// window test compares the program's canvas with it.
//   render_part DESIGN.vnl PART ZOOM OUT.png
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "data/ToolHost.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/xImage.h"

namespace gdi {
void EnsureGuiApplication();
}

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s DESIGN PART ZOOM OUT.png\n", argv[0]);
    return 2;
  }
  gdi::EnsureGuiApplication();
  CToolDesign design;
  CTavrel6View& view = design.view;
  CTavrel6Doc& doc = design.doc;
  view.InitViewMetrics(96, 96);
  view.CreatePageBitmaps(nullptr);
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
