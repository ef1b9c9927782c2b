// Inverting a disc ring region and a rectangle of an 1800 x 1100 page
// bitmap, through the DC and through plain Qt calls.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

namespace {

constexpr int kWidth = 1800, kHeight = 1100;
// Both rectangles are centred on (840, 550): a disc 1080 across with a hole 160 across. The ring
// covers about 0.9 of the page's 1.98 million pixels.
const CRect kDisc(300, 10, 1380, 1090);
const CRect kHole(760, 470, 920, 630);

struct Page {
  CDC dc;
  CBitmap bmp;
  CBitmap* old;
  Page() {
    gdi::EnsureGuiApplication();
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateCompatibleBitmap(&dc, kWidth, kHeight);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(255, 255, 255));
  }
  // The bitmap must leave the DC before it is destroyed. This body runs ahead of the members'
  // destructors, so the old one is back in time.
  ~Page() { dc.SelectObject(old); }
};

void DcInvertRingRegion(benchmark::State& state) {
  Page page;
  CRgn ring, hole;
  ring.CreateEllipticRgnIndirect(&kDisc);
  hole.CreateEllipticRgnIndirect(&kHole);
  ring.CombineRgn(&ring, &hole, RGN_DIFF);
  for (auto _ : state) {
    // Each round inverts what the last one left, white to black and back, so the page needs no
    // refill.
    page.dc.InvertRgn(&ring);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DcInvertRingRegion)->Unit(benchmark::kMillisecond);

void DcBuildAndInvertRingRegion(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    // The regions are made inside the loop here; the time above that of DcInvertRingRegion is the
    // cost of building them.
    CRgn ring, hole;
    ring.CreateEllipticRgnIndirect(&kDisc);
    hole.CreateEllipticRgnIndirect(&kHole);
    ring.CombineRgn(&ring, &hole, RGN_DIFF);
    page.dc.InvertRgn(&ring);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DcBuildAndInvertRingRegion)->Unit(benchmark::kMillisecond);

void DcInvertWholePage(benchmark::State& state) {
  Page page;
  CRect all(0, 0, kWidth, kHeight);
  for (auto _ : state) {
    page.dc.InvertRect(&all);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DcInvertWholePage)->Unit(benchmark::kMillisecond);

QRegion QtRing() {
  // QRect takes a width and a height here, so the edges match those of the CRect, whose right and
  // bottom lie outside.
  QRegion disc(QRect(kDisc.left, kDisc.top, kDisc.Width(), kDisc.Height()), QRegion::Ellipse);
  QRegion hole(QRect(kHole.left, kHole.top, kHole.Width(), kHole.Height()), QRegion::Ellipse);
  return disc.subtracted(hole);
}

void QtInvertRingRegion(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  QImage page(kWidth, kHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  QRegion ring = QtRing();
  for (auto _ : state) {
    QPainter p(&page);
    p.setClipRegion(ring);
    // This mode flips the destination and ignores the source, so the black brush has no effect on
    // the result; the clip confines the fill to the ring.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(page.rect(), Qt::black);
    p.end();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(QtInvertRingRegion)->Unit(benchmark::kMillisecond);

void QtInvertWholePage(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  QImage page(kWidth, kHeight, QImage::Format_RGB32);
  page.fill(Qt::white);
  for (auto _ : state) {
    // InvertRgb leaves the fourth byte of each pixel alone.
    page.invertPixels(QImage::InvertRgb);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(QtInvertWholePage)->Unit(benchmark::kMillisecond);

}  // namespace
