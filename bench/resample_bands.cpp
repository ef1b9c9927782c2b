// The export's picture over the disc: a 1400 x 1400 picture enlarged to the
// disc's 2776 pixels at 600 dpi in bands of 256 rows, as the page draws it
// (one band buffer, made again for each band).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/image/xImage.h"

namespace {

void FillPicture(CxImage& img, DWORD side) {
  img.Create(side, side, 24);
  for (DWORD y = 0; y < side; ++y) {
    BYTE* p = img.GetBits(y);
    for (DWORD x = 0; x < side; ++x, p += 3) {
      p[0] = static_cast<BYTE>(x * 255 / side);
      p[1] = static_cast<BYTE>(y * 255 / side);
      p[2] = static_cast<BYTE>(((x ^ y) & 0x3F) + 96);
    }
  }
}

void BM_DiscPictureInBands(benchmark::State& state) {
  CxImage picture;
  FillPicture(picture, 1400);
  constexpr long kSide = 2776, kBandRows = 256;
  CxImage band;
  for (auto _ : state) {
    for (long y = 0; y < kSide; y += kBandRows) {
      const RECT part{0, static_cast<LONG>(y), kSide, static_cast<LONG>(std::min(kSide, y + kBandRows))};
      if (!picture.ResamplePart(kSide, kSide, part, CxImage::IM_BILINEAR, band)) state.SkipWithError("resample");
      benchmark::DoNotOptimize(band.GetBits(0));
    }
  }
}
BENCHMARK(BM_DiscPictureInBands)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
