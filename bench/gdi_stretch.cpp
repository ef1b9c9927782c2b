// A disc-sized picture stretched smoothly onto a 600 dpi export bitmap
// (about 2800 x 2800), through the DC and through plain Qt calls.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

namespace {

// Times one job three ways: bringing a square 24-bit picture to kTarget pixels a side. Picture
// makes the source from the side given by Arg, so 1200 enlarges and 4000 shrinks. The DC route
// reads its rows straight from memory, while the two Qt routes first turn them into a QImage.
// Sources and targets are built before the timed loop, and the item counts are target pixels, so
// rates compare across routes and source sizes.
constexpr int kTarget = 2800;

// A packed 24-bit bottom-up picture with some structure in it.
struct Picture {
  BITMAPINFO info{};
  std::vector<BYTE> bits;
  explicit Picture(int side) {
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), side, side, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    int stride = DibStride(side, 24);
    bits.resize(static_cast<std::size_t>(stride) * side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // The stride, not 3 * side, steps between rows, because DIB rows are padded to four bytes.
        BYTE* p = &bits[static_cast<std::size_t>(y) * stride + 3 * x];
        // Bytes lie in blue, green, red order and wrap at 256: x = 40 gives 280, stored as 24.
        p[0] = static_cast<BYTE>(x * 7);
        p[1] = static_cast<BYTE>(y * 3);
        p[2] = static_cast<BYTE>((x ^ y) & 0xFF);
      }
  }
  QImage AsQImage() const {
    QImage img(bits.data(), info.bmiHeader.biWidth, info.bmiHeader.biHeight, DibStride(info.bmiHeader.biWidth, 24),
               QImage::Format_BGR888);
    // The wrapped img borrows bits without copying. Flipping puts the top row first, as Qt
    // expects, and returns an image with its own pixels.
    return img.mirrored(false, true);
  }
};

void DcStretchDIBits(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  Picture pic(static_cast<int>(state.range(0)));
  BITMAPINFO bi{};
  // The negative height makes the target top-down, unlike the source.
  bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kTarget, -kTarget, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  CBitmap target;
  target.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap* old = dc.SelectObject(&target);
  dc.SetStretchBltMode(HALFTONE);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dc.StretchDIBits(0, 0, kTarget, kTarget, 0, 0, side, side, pic.bits.data(), &pic.info, DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  // Takes target out of the DC before either is destroyed.
  dc.SelectObject(old);
  state.SetItemsProcessed(state.iterations() * kTarget * kTarget);
}
BENCHMARK(DcStretchDIBits)->Arg(1200)->Arg(4000)->Unit(benchmark::kMillisecond);

void QtScaledAndDrawn(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  Picture pic(static_cast<int>(state.range(0)));
  QImage src = pic.AsQImage();
  QImage target(kTarget, kTarget, QImage::Format_BGR888);
  for (auto _ : state) {
    QImage scaled = src.scaled(kTarget, kTarget, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(&target);
    p.drawImage(0, 0, scaled);
    p.end();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTarget * kTarget);
}
BENCHMARK(QtScaledAndDrawn)->Arg(1200)->Arg(4000)->Unit(benchmark::kMillisecond);

void QtPainterSmoothDraw(benchmark::State& state) {
  gdi::EnsureGuiApplication();
  Picture pic(static_cast<int>(state.range(0)));
  QImage src = pic.AsQImage();
  QImage target(kTarget, kTarget, QImage::Format_BGR888);
  for (auto _ : state) {
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, kTarget, kTarget), src);
    p.end();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTarget * kTarget);
}
BENCHMARK(QtPainterSmoothDraw)->Arg(1200)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
