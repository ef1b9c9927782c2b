// Decoding a 12-megapixel JPEG (4000 x 3000, made once by the kit's own
// encoder at quality 90): through the imaging kit, through libjpeg alone
// into a plain buffer, and through Qt's reader when Qt's headers are in
// reach of the benchmarks.
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/image/xImage.h"
#include "synthetic_photo.h"

#if __has_include(<QImage>)
#include <QImage>
// Times three decoders on the same JPEG bytes, which SyntheticPhotoJpeg hands over before the
// timed loops. The kit and Qt routes build a fresh image in each pass, so allocating and freeing
// pixels is part of their time. The libjpeg route writes into one buffer made beforehand and gives
// the bare cost of decoding; Jump and JumpBack carry its errors out of the library.
#define HAVE_QT_IMAGE 1
#endif

namespace {

void BM_DecodeJpeg_Kit(benchmark::State& state) {
  const auto& bytes = SyntheticPhotoJpeg();
  for (auto _ : state) {
    CxImage img;
    bool ok = img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_JPG);
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("decode failed");
  }
  state.SetLabel(std::to_string(bytes.size() / 1024) + " KiB, 12 Mpx");
}
BENCHMARK(BM_DecodeJpeg_Kit)->Unit(benchmark::kMillisecond);

struct Jump {
  jpeg_error_mgr pub;
  jmp_buf buf;
};
// libjpeg's error_exit must not return. The cast works because pub is the first member of Jump, so
// the err pointer is also the address of the whole struct.
void JumpBack(j_common_ptr c) { longjmp(reinterpret_cast<Jump*>(c->err)->buf, 1); }

void BM_DecodeJpeg_PlainLibjpeg(benchmark::State& state) {
  const auto& bytes = SyntheticPhotoJpeg();
  std::vector<BYTE> pixels(4000u * 3000u * 3u);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    Jump err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JumpBack;
    // Returns 0 when arming the jump and 1 when JumpBack lands here.
    if (setjmp(err.buf)) {
      jpeg_destroy_decompress(&cinfo);
      state.SkipWithError("decode failed");
      break;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between reading the header, which sets a default colour space, and starting the
    // decompression, which fixes it.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      // Rows are packed without padding: scanline 2 starts at byte 24000.
      JSAMPROW row = pixels.data() + static_cast<size_t>(cinfo.output_scanline) * 4000 * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_DecodeJpeg_PlainLibjpeg)->Unit(benchmark::kMillisecond);

#ifdef HAVE_QT_IMAGE
void BM_DecodeJpeg_Qt(benchmark::State& state) {
  const auto& bytes = SyntheticPhotoJpeg();
  for (auto _ : state) {
    QImage img;
    bool ok = img.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "JPG");
    benchmark::DoNotOptimize(ok);
    if (!ok) state.SkipWithError("Qt has no JPEG reader");
  }
}
BENCHMARK(BM_DecodeJpeg_Qt)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
