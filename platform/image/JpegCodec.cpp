// JPEG through libjpeg (6b interface). The library's error exit jumps back
// here; nothing it does can end the process. Grey pictures become 8-bit grey
// palette pictures, everything else 24 bits.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/Codecs.h"
#include "platform/image/Thumbnail.h"

namespace ximage {
namespace {

// Decodes JPEG data into a bottom-up picture and encodes one back, keeping libjpeg's errors inside
// this code. Both directions hold their library records in a heap state, install OnError and
// OnMessage, and call setjmp before the library object is created; a fatal error then jumps there,
// releases the library's memory and ends in Fail. Rows go straight between library and picture
// where the layouts agree, and through the row buffer for CMYK input and palette output. The size
// is checked before decoding starts, and an early end of the data rejects the picture.
struct ErrorManager {
  // Must stay the first member: the library hands back a pointer to pub, and the callbacks cast it
  // to ErrorManager.
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  // The library expects error_exit not to return.
  longjmp(err->jump, 1);
}

// Warnings stay quiet; a file that ends early is noted, since the library
// would fill the missing rows with grey.
void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
}

// A progressive file with endless scans would keep the decoder busy.
void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > 500) {
      auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
      std::snprintf(err->message, sizeof err->message, "too many scans");
      longjmp(err->jump, 1);
    }
  }
}

// What the decode keeps across a jump back: reached through a pointer only.
struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  // Kept here and not as a local, since a jump past a local vector would skip its destructor.
  std::vector<BYTE> row;
};

}  // namespace

void DecodeJpeg(CxImage& img, const BYTE* data, size_t size, JpegScale* scale) {
  auto state = std::make_unique<DecodeState>();
  DecodeState* s = state.get();
  s->cinfo.err = jpeg_std_error(&s->err.pub);
  s->err.pub.error_exit = OnError;
  s->err.pub.emit_message = OnMessage;
  s->err.message[0] = 0;
  s->err.truncated = false;
  // Zero comes back on the first pass, non-zero after a jump. make_unique zeroed the records, so
  // the destroy call works even before creation has finished.
  if (setjmp(s->err.jump)) {
    jpeg_destroy_decompress(&s->cinfo);
    img.Destroy();
    Fail(s->err.message[0] ? s->err.message : "bad JPEG data");
  }
  jpeg_create_decompress(&s->cinfo);
  s->progress.progress_monitor = OnProgress;
  s->cinfo.progress = &s->progress;
  jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s->cinfo, TRUE);
  const long w = s->cinfo.image_width, h = s->cinfo.image_height;
  // Checked while only the header is read; jpeg_start_decompress would already allocate for this
  // size.
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxDecodePixels) {
    jpeg_destroy_decompress(&s->cinfo);
    Fail("image too large");
  }
  const bool grey = s->cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
  // The library does not turn CMYK into RGB, so the inks are asked for and mixed below.
  // JCS_EXT_BGR matches the byte order of a 24-bit picture row.
  s->cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  if (scale && scale->minLongSide > 0) {
    // The library scales while it decodes: a photograph never needs its
    // whole size in memory.
    scale->fullWidth = w;
    scale->fullHeight = h;
    s->cinfo.scale_num = 1;
    s->cinfo.scale_denom = static_cast<unsigned>(ThumbnailScaleDenominator(w, h, scale->minLongSide));
    s->cinfo.dct_method = JDCT_IFAST;
  }
  s->cinfo.mem->max_memory_to_use = 1L << 30;
  jpeg_start_decompress(&s->cinfo);
  // The size after scaling: 4000 x 3000 with denominator 4 comes out as 1000 x 750.
  const long ow = s->cinfo.output_width, oh = s->cinfo.output_height;
  if (!CreateForDecoding(img, static_cast<DWORD>(ow), static_cast<DWORD>(oh), grey ? 8 : 24, CXIMAGE_FORMAT_JPG)) {
    jpeg_destroy_decompress(&s->cinfo);
    Fail("not enough memory");
  }
  if (grey) img.SetGrayPalette();
  if (s->cinfo.saw_JFIF_marker && s->cinfo.X_density > 0 && s->cinfo.Y_density > 0) {
    if (s->cinfo.density_unit == 1) {
      img.SetXDPI(s->cinfo.X_density);
      img.SetYDPI(s->cinfo.Y_density);
    } else if (s->cinfo.density_unit == 2) {
      // Dots per centimetre become dots per inch, rounded: 118 gives 118 * 2.54 + 0.5 = 300.22, so
      // 300.
      img.SetXDPI(static_cast<long>(s->cinfo.X_density * 2.54 + 0.5));
      img.SetYDPI(static_cast<long>(s->cinfo.Y_density * 2.54 + 0.5));
    }
  }
  s->row.resize(static_cast<size_t>(ow) * s->cinfo.output_components);
  while (s->cinfo.output_scanline < s->cinfo.output_height) {
    const DWORD y = s->cinfo.output_scanline;
    BYTE* dst = img.GetBits(static_cast<DWORD>(oh) - 1 - y);
    JSAMPROW rows[1] = {cmyk ? s->row.data() : dst};
    if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1 || s->err.truncated) break;
    if (cmyk) {
      // Files from page layout programs store the inks inverted.
      const bool inverted = s->cinfo.saw_Adobe_marker;
      const BYTE* p = s->row.data();
      for (long x = 0; x < ow; ++x, p += 4) {
        int c = p[0], m = p[1], yy = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
        // Here 255 means no ink, so ink and black multiply: 128 and 128 give 64.
        dst[3 * x + 2] = static_cast<BYTE>(c * k / 255);
        dst[3 * x + 1] = static_cast<BYTE>(m * k / 255);
        dst[3 * x] = static_cast<BYTE>(yy * k / 255);
      }
    }
  }
  if (s->err.truncated || s->cinfo.output_scanline < s->cinfo.output_height) {
    jpeg_destroy_decompress(&s->cinfo);
    img.Destroy();
    Fail("truncated JPEG data");
  }
  jpeg_finish_decompress(&s->cinfo);
  jpeg_destroy_decompress(&s->cinfo);
}

namespace {

struct EncodeState {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  // Null makes jpeg_mem_dest allocate the buffer with malloc; it stays ours to free, in the error
  // branch as well as at the end.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<BYTE> row;
};

}  // namespace

void EncodeJpeg(const CxImage& img, std::vector<BYTE>& out) {
  auto state = std::make_unique<EncodeState>();
  EncodeState* s = state.get();
  s->cinfo.err = jpeg_std_error(&s->err.pub);
  s->err.pub.error_exit = OnError;
  s->err.pub.emit_message = OnMessage;
  s->err.message[0] = 0;
  if (setjmp(s->err.jump)) {
    jpeg_destroy_compress(&s->cinfo);
    std::free(s->buffer);
    Fail(s->err.message[0] ? s->err.message : "JPEG encoding failed");
  }
  jpeg_create_compress(&s->cinfo);
  jpeg_mem_dest(&s->cinfo, &s->buffer, &s->size);
  const DWORD w = img.GetWidth(), h = img.GetHeight();
  const bool grey = img.GetNumColors() && img.IsGrayScale();
  s->cinfo.image_width = w;
  s->cinfo.image_height = h;
  s->cinfo.input_components = grey ? 1 : 3;
  s->cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  // Reads in_color_space and resets the quality, so it stands between the two.
  jpeg_set_defaults(&s->cinfo);
  jpeg_set_quality(&s->cinfo, img.GetJpegQuality(), TRUE);
  s->cinfo.write_JFIF_header = TRUE;
  s->cinfo.density_unit = 1;
  s->cinfo.X_density = static_cast<UINT16>(img.GetXDPI());
  s->cinfo.Y_density = static_cast<UINT16>(img.GetYDPI());
  jpeg_start_compress(&s->cinfo, TRUE);
  s->row.resize(static_cast<size_t>(w) * 3);
  while (s->cinfo.next_scanline < h) {
    const DWORD y = s->cinfo.next_scanline;
    const BYTE* src = img.GetBits(h - 1 - y);
    // A 24-bit row is passed on as it lies; palette pixels are first looked up into row, one byte
    // for grey and three for colour.
    if (img.GetNumColors()) {
      for (DWORD x = 0; x < w; ++x) {
        RGBQUAD c = img.GetPixelColor(x, y, false);
        if (grey) {
          s->row[x] = c.rgbRed;
        } else {
          s->row[3 * x] = c.rgbBlue;
          s->row[3 * x + 1] = c.rgbGreen;
          s->row[3 * x + 2] = c.rgbRed;
        }
      }
      src = s->row.data();
    }
    JSAMPROW rows[1] = {const_cast<BYTE*>(src)};
    jpeg_write_scanlines(&s->cinfo, rows, 1);
  }
  jpeg_finish_compress(&s->cinfo);
  // Buffer and size are final only after jpeg_finish_compress, as the library may move to a larger
  // buffer while writing.
  out.assign(s->buffer, s->buffer + s->size);
  jpeg_destroy_compress(&s->cinfo);
  std::free(s->buffer);
}

}  // namespace ximage
