#include "platform/image/Thumbnail.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

// Reads a regular file whole. Anything else (a FIFO, a device, a socket)
// is refused before a read could block.
bool ReadFileBytes(const char* path, std::vector<BYTE>& bytes, CxImage& out) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    out.SetLastError("cannot open file");
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.SetLastError("not a regular file");
    return false;
  }
  if (st.st_size < 0 || st.st_size > kMaxFileBytes) {
    out.SetLastError("file too large");
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // A file that shrank while read is taken as far as it goes.
  bytes.resize(done);
  return true;
}

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool truncated;
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(cinfo->err)->truncated = true;
}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > 500) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "too many scans");
    longjmp(err->jump, 1);
  }
}

struct DecodeState {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  jpeg_progress_mgr progress;
  std::vector<BYTE> row;
};

// The reduced decode; throws CodecError like the kit's decoders.
void DecodeJpegReduced(CxImage& img, const BYTE* data, size_t size, long minLongSide, long& fullW, long& fullH) {
  auto state = std::make_unique<DecodeState>();
  DecodeState* s = state.get();
  s->cinfo.err = jpeg_std_error(&s->err.pub);
  s->err.pub.error_exit = OnError;
  s->err.pub.emit_message = OnMessage;
  s->err.message[0] = 0;
  s->err.truncated = false;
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
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxDecodePixels) {
    jpeg_destroy_decompress(&s->cinfo);
    Fail("image too large");
  }
  fullW = w;
  fullH = h;
  const bool grey = s->cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = s->cinfo.jpeg_color_space == JCS_CMYK || s->cinfo.jpeg_color_space == JCS_YCCK;
  s->cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  s->cinfo.scale_num = 1;
  s->cinfo.scale_denom = static_cast<unsigned>(ThumbnailScaleDenominator(w, h, minLongSide));
  s->cinfo.dct_method = JDCT_IFAST;
  s->cinfo.mem->max_memory_to_use = 1L << 30;
  jpeg_start_decompress(&s->cinfo);
  const long ow = s->cinfo.output_width, oh = s->cinfo.output_height;
  if (!CreateForDecoding(img, static_cast<DWORD>(ow), static_cast<DWORD>(oh), grey ? 8 : 24, CXIMAGE_FORMAT_JPG)) {
    jpeg_destroy_decompress(&s->cinfo);
    Fail("not enough memory");
  }
  if (grey) img.SetGrayPalette();
  s->row.resize(static_cast<size_t>(ow) * s->cinfo.output_components);
  while (s->cinfo.output_scanline < s->cinfo.output_height) {
    const DWORD y = s->cinfo.output_scanline;
    BYTE* dst = img.GetBits(static_cast<DWORD>(oh) - 1 - y);
    JSAMPROW rows[1] = {cmyk ? s->row.data() : dst};
    if (jpeg_read_scanlines(&s->cinfo, rows, 1) != 1 || s->err.truncated) break;
    if (cmyk) {
      const bool inverted = s->cinfo.saw_Adobe_marker;
      const BYTE* p = s->row.data();
      for (long x = 0; x < ow; ++x, p += 4) {
        int c = p[0], m = p[1], yy = p[2], k = p[3];
        if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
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

}  // namespace

int ThumbnailScaleDenominator(long width, long height, long minLongSide) {
  const long longSide = std::max(width, height), shortSide = std::min(width, height);
  for (int d : {8, 4, 2}) {
    // libjpeg rounds the scaled sides up.
    const long scaledLong = (longSide + d - 1) / d, scaledShort = (shortSide + d - 1) / d;
    if (scaledLong >= minLongSide && scaledShort >= std::min(shortSide, 10L)) return d;
  }
  return 1;
}

bool LoadForThumbnail(const char* path, DWORD imagetype, long minLongSide, CxImage& out, long& fullWidth,
                      long& fullHeight) {
  fullWidth = fullHeight = 0;
  std::vector<BYTE> bytes;
  if (!path || !ReadFileBytes(path, bytes, out)) {
    out.Destroy();
    if (!path) out.SetLastError("no file name");
    return false;
  }
  if (Sniff(bytes.data(), bytes.size()) == CXIMAGE_FORMAT_JPG) {
    CxImage fresh;
    try {
      DecodeJpegReduced(fresh, bytes.data(), bytes.size(), minLongSide, fullWidth, fullHeight);
    } catch (const CodecError& e) {
      out.Destroy();
      out.SetLastError(e.what());
      fullWidth = fullHeight = 0;
      return false;
    } catch (const std::bad_alloc&) {
      out.Destroy();
      out.SetLastError("not enough memory");
      fullWidth = fullHeight = 0;
      return false;
    }
    out = std::move(fresh);
    return true;
  }
  if (!out.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), imagetype)) return false;
  fullWidth = static_cast<long>(out.GetWidth());
  fullHeight = static_cast<long>(out.GetHeight());
  return true;
}

}  // namespace ximage
