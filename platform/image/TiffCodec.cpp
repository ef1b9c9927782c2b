// TIFF through libtiff, from and to memory. Reading goes through the
// library's RGBA reader, so every photometric kind it knows becomes 24 bits
// (with an alpha plane when the file has one). Writing uses LZW, with
// horizontal differencing from 8 bits per sample up. The library's messages
// go to handlers of this open only.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

// The in-memory file behind the callbacks below. A non-null out selects writing, otherwise data
// and size are read; neither buffer is owned. pos is the one file position shared by reads, writes
// and seeks.
struct Stream {
  const BYTE* data = nullptr;  // reading
  size_t size = 0;
  std::vector<BYTE>* out = nullptr;  // writing
  size_t pos = 0;
  char error[200] = {};
};

// Returns a short count near the end and 0 at it, as a file would. In write mode it reads back
// from out, so the library can look again at what it has already written.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<Stream*>(h);
  if (n <= 0) return 0;
  size_t have = s->out ? s->out->size() : s->size;
  const BYTE* base = s->out ? s->out->data() : s->data;
  if (s->pos >= have) return 0;
  size_t take = std::min(static_cast<size_t>(n), have - s->pos);
  std::memcpy(buf, base + s->pos, take);
  s->pos += take;
  return static_cast<tmsize_t>(take);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
  auto* s = static_cast<Stream*>(h);
  if (!s->out || n < 0) return -1;
  // Writes may land in the middle, since the library goes back to patch offsets. Only the part
  // past the end grows the buffer, and a gap left by a seek is filled with zeros by resize.
  size_t end = s->pos + static_cast<size_t>(n);
  if (end > s->out->size()) s->out->resize(end);
  std::memcpy(s->out->data() + s->pos, buf, static_cast<size_t>(n));
  s->pos = end;
  return n;
}

// Moves pos only when the target is accepted. Reading may not go past the end, while writing may,
// up to kMaxFileBytes.
toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* s = static_cast<Stream*>(h);
  size_t have = s->out ? s->out->size() : s->size;
  long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(s->pos) : static_cast<long long>(have);
  // toff_t is unsigned, so a backward move arrives as a huge number; the signed cast turns it
  // back, and pos 100 with an offset of -8 gives 92.
  long long target = base + static_cast<long long>(off);
  if (target < 0 || (!s->out && target > static_cast<long long>(have)) || target > kMaxFileBytes)
    return static_cast<toff_t>(-1);
  s->pos = static_cast<size_t>(target);
  return static_cast<toff_t>(target);
}

// There is nothing to close: the buffers belong to the caller.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) {
  auto* s = static_cast<Stream*>(h);
  return s->out ? s->out->size() : s->size;
}
// Returning 0 says that no mapping is available, so the data is fetched through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
  auto* s = static_cast<Stream*>(user);
  // Keeps the first message, which is nearest the cause; later ones are often consequences.
  // Returning 1 marks the message as handled, so the library's global handler is not called.
  if (s && !s->error[0]) std::vsnprintf(s->error, sizeof s->error, fmt, ap);
  return 1;
}
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Opens a TIFF over s, which must stay alive and in place until TIFFClose because the callbacks
// and the error handler hold its address. Returns null on failure, with the reason in s.error if
// one was reported.
TIFF* Open(Stream& s, const char* mode) {
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  // Caps one allocation by the library at four bytes for each of the largest permitted number of
  // pixels, plus 1 MiB, so a forged size in a file cannot ask for more.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(kMaxDecodePixels) * 4 + (1 << 20));
  TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, &s);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &s);
  TIFF* tif = TIFFClientOpenExt("memory", mode, &s, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc, opts);
  // The options are needed only during the open, so they are freed whether or not it worked.
  TIFFOpenOptionsFree(opts);
  return tif;
}

// Closes the handle when Fail throws. It must be declared after the Stream, so that it runs while
// the Stream still exists.
struct TiffCloser {
  TIFF* tif;
  ~TiffCloser() {
    if (tif) TIFFClose(tif);
  }
};

}  // namespace

void DecodeTiff(CxImage& img, const BYTE* data, size_t size) {
  Stream s;
  s.data = data;
  s.size = size;
  // The m in the mode turns memory mapping off.
  TIFF* tif = Open(s, "rm");
  if (!tif) Fail(s.error[0] ? s.error : "not a TIFF file");
  TiffCloser closer{tif};
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  // Runs before the raster is sized, so w * h below is already bounded. A missing tag leaves its
  // side at 0, which is refused here.
  CheckDimensions(w, h);
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tif, why)) Fail("unsupported TIFF layout");
  uint16_t extraCount = 0;
  uint16_t* extra = nullptr;
  bool alpha = false;
  // Looks at the first extra sample only, and takes it as alpha when the file declares it as
  // associated or unassociated alpha.
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extraCount > 0)
    alpha = extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA;
  std::vector<uint32_t> raster(static_cast<size_t>(w) * h);
  // BOTLEFT makes raster row 0 the bottom row, which matches GetBits(0). The final 1 makes the
  // reader stop at the first error instead of returning a partly filled raster.
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_BOTLEFT, 1))
    Fail(s.error[0] ? s.error : "bad TIFF data");
  if (!CreateForDecoding(img, w, h, 24, CXIMAGE_FORMAT_TIF)) Fail("not enough memory");
  if (alpha) img.AlphaCreate();
  for (uint32_t r = 0; r < h; ++r) {
    const uint32_t* src = raster.data() + static_cast<size_t>(r) * w;
    BYTE* dst = img.GetBits(r);
    // The alpha plane counts rows from the top, unlike the raster: with h = 10, raster row 0 goes
    // with alpha row 9.
    BYTE* a = alpha ? img.AlphaGetPointer(0, static_cast<long>(h - 1 - r)) : nullptr;
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t p = src[x];
      BYTE al = static_cast<BYTE>(TIFFGetA(p));
      BYTE rr = static_cast<BYTE>(TIFFGetR(p)), gg = static_cast<BYTE>(TIFFGetG(p)), bb = static_cast<BYTE>(TIFFGetB(p));
      // Alpha 0 has no colour to recover and would divide by zero, and 255 needs no change. For
      // alpha 128 a stored 64 becomes 64 * 255 / 128 = 127; the cap covers samples larger than
      // their alpha.
      if (alpha && al && al < 255) {
        // The reader premultiplies; undo it.
        rr = static_cast<BYTE>(std::min(255, rr * 255 / al));
        gg = static_cast<BYTE>(std::min(255, gg * 255 / al));
        bb = static_cast<BYTE>(std::min(255, bb * 255 / al));
      }
      dst[3 * x] = bb;
      dst[3 * x + 1] = gg;
      dst[3 * x + 2] = rr;
      if (a) a[x] = al;
    }
  }
  float xres = 0, yres = 0;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  // Without two usable values the picture keeps the resolution it had. The upper bound keeps the
  // casts to long in range.
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) && xres > 0 &&
      yres > 0 && xres < 100000 && yres < 100000) {
    // Dots per centimetre become dots per inch: 118.11 * 2.54 + 0.5 truncates to 300.
    double f = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    img.SetXDPI(static_cast<long>(xres * f + 0.5));
    img.SetYDPI(static_cast<long>(yres * f + 0.5));
  }
}

void EncodeTiff(const CxImage& img, std::vector<BYTE>& out) {
  out.clear();
  Stream s;
  s.out = &out;
  TIFF* tif = Open(s, "w");
  if (!tif) Fail("cannot write TIFF");
  TiffCloser closer{tif};
  const uint32_t w = img.GetWidth(), h = img.GetHeight();
  const bool alpha = img.AlphaIsValid();
  // A palette picture with an alpha plane is written as RGBA, because the indexed layout used here
  // has one sample per pixel and no room for alpha.
  const bool palette = img.GetNumColors() && !alpha;
  const uint16_t bits = palette ? img.GetBpp() : 8;
  const uint16_t samples = palette ? 1 : alpha ? 4 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // Differencing works on whole samples, so the 1-bit and 4-bit palette layouts go without it.
  if (bits >= 8) TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  if (alpha) {
    uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(img.GetXDPI()));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(img.GetYDPI()));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  // The default strip size is worked out from the row size, so width, bits and samples must be set
  // before this call.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  std::vector<uint16_t> red, green, blue;
  if (palette) {
    // The colour map must have 2^bits entries even if the picture has fewer colours; the rest stay
    // black.
    const size_t n = size_t(1) << bits;
    red.assign(n, 0), green.assign(n, 0), blue.assign(n, 0);
    for (size_t i = 0; i < n && i < img.GetNumColors(); ++i) {
      RGBQUAD c = img.GetPaletteColor(static_cast<BYTE>(i));
      // TIFF colour maps are 16 bits wide. Multiplying by 257 spreads 0..255 over the full range:
      // 255 becomes 65535 and 128 becomes 32896.
      red[i] = static_cast<uint16_t>(c.rgbRed * 257);
      green[i] = static_cast<uint16_t>(c.rgbGreen * 257);
      blue[i] = static_cast<uint16_t>(c.rgbBlue * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  // Four bytes per pixel covers the widest case, RGBA; the narrower layouts use a part of it.
  std::vector<BYTE> row(static_cast<size_t>(w) * 4 + 4);
  for (uint32_t y = 0; y < h; ++y) {
    // The file is written from the top row down, while GetBits counts from the bottom.
    const BYTE* src = img.GetBits(h - 1 - y);
    if (palette) {
      // Indexed rows are already packed as the file wants them. The size is rounded up to whole
      // bytes: 5 pixels of 4 bits take (20 + 7) / 8 = 3.
      std::memcpy(row.data(), src, (static_cast<size_t>(w) * bits + 7) / 8);
    } else {
      const BYTE* a = alpha ? img.AlphaGetPointer(0, static_cast<long>(y)) : nullptr;
      BYTE* d = row.data();
      for (uint32_t x = 0; x < w; ++x) {
        // 24-bit pixels are read straight from the row. A palette picture with alpha goes through
        // GetPixelColor, which takes y from the top.
        RGBQUAD c = img.GetBpp() == 24 ? RGBQUAD{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0}
                                       : img.GetPixelColor(x, y, false);
        *d++ = c.rgbRed;
        *d++ = c.rgbGreen;
        *d++ = c.rgbBlue;
        if (a) *d++ = a[x];
      }
    }
    if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) Fail(s.error[0] ? s.error : "TIFF encoding failed");
  }
  // Hands the close over from closer, which would otherwise close the handle a second time.
  // TIFFClose still flushes data and writes the directory, so errors can first appear there and
  // are checked after it.
  closer.tif = nullptr;
  TIFFClose(tif);
  if (s.error[0]) Fail(s.error);
}

}  // namespace ximage
