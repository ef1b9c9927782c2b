// Decoding a 1400 x 1400 true-colour PNG like the pictures designs hold
// (the synthetic photograph brought to that size, written by the kit's own
// encoder in strips): through the kit (its direct reader), through libpng
// as the kit used to, and the same pixels as one plain zlib stream as other
// programs write them (no strips: one thread inflates while another
// unfilters); and the 12-megapixel photograph itself.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/image/Codecs.h"
#include "platform/image/xImage.h"
#include "synthetic_photo.h"

namespace {

const CxImage& Picture() {
  static const CxImage img = [] {
    CxImage photo;
    FillSyntheticPhoto(photo);
    CxImage small;
    photo.Resample(1400, 1400, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &small);
    return small;
  }();
  return img;
}

const std::vector<BYTE>& KitPng() {
  static const std::vector<BYTE> bytes = [] {
    CxImage img(Picture());
    std::vector<BYTE> out;
    img.Encode(out, CXIMAGE_FORMAT_PNG);
    return out;
  }();
  return bytes;
}

// The 12-megapixel photograph itself: inflated as one stream, not held twice.
const std::vector<BYTE>& LargeKitPng() {
  static const std::vector<BYTE> bytes = [] {
    CxImage img;
    FillSyntheticPhoto(img);
    std::vector<BYTE> out;
    img.Encode(out, CXIMAGE_FORMAT_PNG);
    return out;
  }();
  return bytes;
}

void PutBe32(std::vector<BYTE>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutChunk(std::vector<BYTE>& out, const char* type, const std::vector<BYTE>& body) {
  PutBe32(out, static_cast<uint32_t>(body.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// The same pixels, Sub-filtered, deflated as one stream and cut into 64 KiB
// chunks.
const std::vector<BYTE>& OneStreamPng() {
  static const std::vector<BYTE> bytes = [] {
    const CxImage& img = Picture();
    const DWORD w = img.GetWidth(), h = img.GetHeight();
    std::vector<BYTE> raw;
    for (DWORD y = 0; y < h; ++y) {
      const BYTE* p = img.GetBits(h - 1 - y);
      raw.push_back(1);
      for (DWORD i = 0; i < w * 3; ++i) {
        const int c = p[i / 3 * 3 + 2 - i % 3];
        const int left = i >= 3 ? p[(i - 3) / 3 * 3 + 2 - i % 3] : 0;
        raw.push_back(static_cast<BYTE>(c - left));
      }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<BYTE> z(size);
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
    z.resize(size);
    std::vector<BYTE> out = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<BYTE> ihdr;
    PutBe32(ihdr, w);
    PutBe32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    for (size_t at = 0; at < z.size(); at += 65536)
      PutChunk(out, "IDAT", std::vector<BYTE>(z.begin() + at, z.begin() + std::min(z.size(), at + 65536)));
    PutChunk(out, "IEND", {});
    return out;
  }();
  return bytes;
}

using Bytes = const std::vector<BYTE>& (*)();

// Through the kit (its direct reader where it can) and through libpng alone.
void DecodeThroughKit(benchmark::State& state, Bytes png, const char* picture) {
  const auto& bytes = png();
  for (auto _ : state) {
    CxImage img;
    const bool ok = img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_PNG);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("decode failed");
  }
  state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB, " + picture);
}

void DecodeThroughLibpng(benchmark::State& state, Bytes png, const char* picture) {
  const auto& bytes = png();
  for (auto _ : state) {
    CxImage img;
    ximage::DecodePngLibpng(img, bytes.data(), bytes.size());
    benchmark::DoNotOptimize(img.GetBits());
  }
  state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB, " + picture);
}

BENCHMARK_CAPTURE(DecodeThroughKit, Kit, KitPng, "1400 x 1400 RGB")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeThroughLibpng, Kit, KitPng, "1400 x 1400 RGB")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeThroughKit, OneStream, OneStreamPng, "1400 x 1400 RGB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DecodeThroughLibpng, OneStream, OneStreamPng, "1400 x 1400 RGB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DecodeThroughKit, Large, LargeKitPng, "4000 x 3000 RGB")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(DecodeThroughLibpng, Large, LargeKitPng, "4000 x 3000 RGB")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The direct reader and libpng give the same pixels (checked once, here
// where the pictures are at hand).
void BM_DecodePng_SamePixels(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto* bytes : {&KitPng(), &OneStreamPng()}) {
      CxImage direct, viaLibpng;
      if (!ximage::DecodePngDirect(direct, bytes->data(), bytes->size())) state.SkipWithError("not read directly");
      ximage::DecodePngLibpng(viaLibpng, bytes->data(), bytes->size());
      if (direct.GetSize() != viaLibpng.GetSize() ||
          std::memcmp(direct.GetDIB(), viaLibpng.GetDIB(), direct.GetSize()) != 0)
        state.SkipWithError("pixels differ");
    }
  }
}
BENCHMARK(BM_DecodePng_SamePixels)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
