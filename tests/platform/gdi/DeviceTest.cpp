// DCs over wrapped images and paint devices, device capabilities of PDF and
// printer pages, and drawing from worker threads.
#include <QBuffer>
#include <QPdfWriter>

#include <thread>

#include "GdiTestSupport.h"

// Draws through CDC onto a QImage shared by two DCs, onto a QPdfWriter treated as a PDF and as a
// printer, and into bitmaps from several threads. Each wrapped image or writer is declared before
// the DC attached to it and so outlives it. Results are read from the image or from the finished
// bytes. RenderScene supplies both the reference pictures and the workers' pictures, so any
// difference comes from drawing in parallel.
TEST(Surfaces, DcsOverOneImageShareIt) {
  gdi::EnsureGuiApplication();
  QImage buffer(40, 30, QImage::Format_RGB32);
  buffer.fill(Qt::white);
  CDC a, b;
  gdi::AttachImage(a, &buffer);
  gdi::AttachImage(b, &buffer);
  ASSERT_TRUE(a.IsValid());
  EXPECT_EQ(gdi::SurfaceImage(a), &buffer);
  // The DCs take turns on one image. A QImage accepts one active QPainter at a time, so a painter
  // left open by one DC would block the other.
  a.FillSolidRect(0, 0, 10, 10, RGB(255, 0, 0));
  b.SetBkMode(TRANSPARENT);
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::strcpy(lf.lfFaceName, "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  b.SelectObject(&font);
  b.TextOut(12, 2, "Hi");
  a.FillSolidRect(30, 0, 10, 10, RGB(0, 0, 255));
  EXPECT_EQ(buffer.pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(buffer.pixel(35, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(b.GetPixel(5, 5), RGB(255, 0, 0));
  // The system clip (a paint's update region) stays under the program's clip.
  gdi::SetSystemClip(a, QRegion(0, 20, 10, 10));
  // Removing the program's clip leaves the system clip in force: the full-size fill reaches only x
  // = 0 to 9 and y = 20 to 29.
  a.SelectClipRgn(nullptr);
  a.FillSolidRect(0, 0, 40, 30, RGB(0, 255, 0));
  EXPECT_EQ(buffer.pixel(5, 25) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(buffer.pixel(20, 25) & 0xFFFFFF, 0xFFFFFFu);
  CRect box;
  a.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 20, 10, 30));
  // Qt drawing through the DC's mapping and clip.
  a.SetViewportOrg(5, 0);
  QPainter* p = gdi::BeginQtPaint(a);
  ASSERT_NE(p, nullptr);
  // The viewport origin moves the left edge to x = 5 and the clip ends the fill before x = 10. So
  // pixel 4 stays green, 6 turns black and 20 stays white.
  p->fillRect(QRect(0, 0, 40, 30), Qt::black);
  gdi::EndQtPaint(a);
  EXPECT_EQ(buffer.pixel(4, 25) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(buffer.pixel(6, 25) & 0xFFFFFF, 0u);
  EXPECT_EQ(buffer.pixel(20, 25) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(Surfaces, PdfAndPrinterPages) {
  gdi::EnsureGuiApplication();
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  {
    // The block destroys the writer before the bytes are checked; the buffer it writes to is
    // declared outside and outlives it.
    QPdfWriter pdf(&out);
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    for (gdi::DeviceKind kind : {gdi::DeviceKind::Pdf, gdi::DeviceKind::Printer}) {
      CDC dc;
      gdi::AttachDevice(dc, &pdf, kind);
      EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
      EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
      EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
      EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);  // 8.5 inches
      EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 6600);
      // A quarter inch at 600 dpi is 150 pixels. The printable width is the paper less both
      // margins: 5100 - 2 * 150 = 4800.
      EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 150);
      EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4800);
      EXPECT_TRUE(dc.IsPrinting());
      gdi::SetDeviceCap(dc, LOGPIXELSX, 300);
      EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
      gdi::SetDeviceCap(dc, LOGPIXELSX, 0);
      // The mode comes first because the fixed mapping modes ignore extents. Afterwards 1000
      // logical units span 600 pixels, one inch.
      dc.SetMapMode(MM_ANISOTROPIC);
      dc.SetWindowExt(1000, 1000);
      dc.SetViewportExt(600, 600);
      dc.FillSolidRect(0, 0, 1000, 1000, RGB(200, 0, 0));
      dc.SelectStockObject(BLACK_PEN);
      dc.Ellipse(100, 100, 900, 900);
      CRgn clip;
      // Clip regions are in device pixels, so 600 here spans the same square as 1000 logical units
      // above.
      clip.CreateEllipticRgn(0, 0, 600, 600);
      dc.SelectClipRgn(&clip);
      dc.TextOut(100, 100, "Label");
      // One red pixel in blue, green, red order, and a padding byte to fill the 4-byte row.
      BYTE bits[4] = {0, 0, 255, 0};
      BITMAPINFO bi{};
      bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      dc.SetStretchBltMode(HALFTONE);
      EXPECT_EQ(dc.StretchDIBits(0, 0, 500, 500, 0, 0, 1, 1, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
      // The DC lets go of the writer before the next round attaches a new DC to it.
      gdi::ReleaseSurface(dc);
      if (kind == gdi::DeviceKind::Pdf) pdf.newPage();
    }
  }
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  EXPECT_GT(bytes.size(), 1000);
}

namespace {

// A scene with shapes, text, blits and regions, drawn into a fresh bitmap.
QImage RenderScene(int seed) {
  // All GDI objects here are local, so calls on different threads share none. The seed sets the
  // red of the outline, 0 to 120 for seeds 0 to 3, and the direction of the text.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 160, -120, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  CBitmap bmp;
  bmp.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 160, 120, RGB(255, 255, 255));
  CPen pen(PS_SOLID, 3, RGB(seed * 40, 0, 0));
  CBrush brush(RGB(0, 100, 200));
  CPen* oldPen = dc.SelectObject(&pen);
  CBrush* oldBrush = dc.SelectObject(&brush);
  dc.Ellipse(10, 10, 110, 90);
  dc.Rectangle(60, 50, 150, 110);
  LOGFONT lf{};
  lf.lfHeight = -18;
  // Escapement counts tenths of a degree: odd seeds turn the text by 90 degrees, even ones leave
  // it level.
  lf.lfEscapement = 900 * (seed % 2);
  std::strcpy(lf.lfFaceName, "Times New Roman");
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(40, 100, "Vinacle");
  CRgn r;
  r.CreateEllipticRgn(20, 20, 140, 100);
  dc.InvertRgn(&r);
  TestCanvas src(20, 20, RGB(0, 255, 0));
  dc.SetStretchBltMode(HALFTONE);
  // SRCINVERT combines source and destination by XOR, so the result also depends on what was drawn
  // there before.
  dc.StretchBlt(100, 0, 60, 40, &src.dc, 0, 0, 20, 20, SRCINVERT);
  // The old objects go back in before the locals are destroyed, which happens before dc itself
  // goes.
  dc.SelectObject(oldFont);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
  dc.SelectObject(old);
  return gdi::BitmapPicture(bmp);
}

}  // namespace

TEST(Threads, WorkersDrawIntoTheirOwnBitmaps) {
  gdi::EnsureGuiApplication();
  QImage expected[4];
  for (int i = 0; i < 4; ++i) expected[i] = RenderScene(i);
  QImage got[4][3];
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i)
    workers.emplace_back([i, &got] {
      // Each worker writes only its own row of got, and the results are read after the joins, so
      // no lock is needed. The index is captured by value because the loop goes on changing it.
      for (int k = 0; k < 3; ++k) got[i][k] = RenderScene(i);
    });
  for (auto& t : workers) t.join();
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(got[i][k], expected[i]) << "scene " << i;
}

TEST(Surfaces, TheOwnerMayPaintAWrappedImageBetweenOperations) {
  gdi::EnsureGuiApplication();
  QImage buffer(20, 10, QImage::Format_RGB32);
  buffer.fill(Qt::white);
  CDC dc;
  gdi::AttachImage(dc, &buffer);
  LOGFONT lf{};
  lf.lfHeight = -8;
  std::strcpy(lf.lfFaceName, "Arial");
  CFont font;
  font.CreateFontIndirect(&lf);
  dc.SelectObject(&font);
  dc.TextOut(0, 0, "x");
  {
    QPainter own(&buffer);
    // Fails if the DC kept its own painter open on the image after TextOut.
    ASSERT_TRUE(own.isActive());
    own.fillRect(QRect(10, 0, 10, 10), Qt::blue);
  }
  dc.TextOut(0, 0, "y");
  // The owner's blue must survive the second TextOut, so the DC may not put back an older state of
  // the image.
  EXPECT_EQ(buffer.pixel(15, 5) & 0xFFFFFF, 0x0000FFu);
}
