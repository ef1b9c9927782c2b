// PNG through libpng, for every file the direct reader (PngRead.cpp) leaves
// to it. libpng's errors jump back here. Palette pictures stay
// palette pictures (one fully transparent entry becomes the transparent
// index), grey ones become 8-bit grey palettes, and anything with partial
// transparency becomes 24 bits with an alpha plane.
//
// True-colour pictures are written by our own chunk writer: the rows are
// Paeth-filtered and deflated with run-length matching in horizontal strips
// on several threads, the strips joined into one zlib stream (each ends on a
// byte boundary with a sync flush, the checksums combined), as any PNG
// reader expects. Each strip goes to the caller's sink as soon as those
// before it have gone, and is freed.
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <png.h>
#include <sys/mman.h>
#include <zlib.h>

#include <atomic>

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

struct Source {
  const BYTE* data;
  size_t size;
  size_t pos;
};

struct ErrorText {
  char text[200];
};

void OnError(png_structp png, png_const_charp message) {
  auto* err = static_cast<ErrorText*>(png_get_error_ptr(png));
  std::snprintf(err->text, sizeof err->text, "%s", message ? message : "bad PNG data");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (n > src->size - src->pos) png_error(png, "truncated PNG data");
  std::memcpy(out, src->data + src->pos, n);
  src->pos += n;
}

struct DecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ErrorText err{};
  Source src{};
  std::vector<BYTE> rows;
  std::vector<png_bytep> rowPointers;
};

}  // namespace

void DecodePng(CxImage& img, const BYTE* data, size_t size) {
  try {
    if (DecodePngDirect(img, data, size)) return;
  } catch (const std::exception&) {
    // no threads or memory for the direct reader: libpng says what holds
  }
  DecodePngLibpng(img, data, size);
}

void DecodePngLibpng(CxImage& img, const BYTE* data, size_t size) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) Fail("not a PNG file");
  auto state = std::make_unique<DecodeState>();
  DecodeState* s = state.get();
  s->src = Source{data, size, 0};
  s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s->err, OnError, OnWarning);
  if (!s->png) Fail("not enough memory");
  s->info = png_create_info_struct(s->png);
  if (!s->info) {
    png_destroy_read_struct(&s->png, nullptr, nullptr);
    Fail("not enough memory");
  }
  if (setjmp(png_jmpbuf(s->png))) {
    png_destroy_read_struct(&s->png, &s->info, nullptr);
    img.Destroy();
    Fail(s->err.text[0] ? s->err.text : "bad PNG data");
  }
  png_set_read_fn(s->png, &s->src, ReadBytes);
  png_set_user_limits(s->png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(s->png, 8 << 20);
  png_read_info(s->png, s->info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(s->png, s->info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  if (static_cast<long long>(w) * h > kMaxDecodePixels) png_error(s->png, "image too large");

  // Palette transparency: one clear entry is a transparent index; partial
  // alphas need the alpha plane.
  long transIndex = -1;
  bool expandToAlpha = false;
  if (png_get_valid(s->png, s->info, PNG_INFO_tRNS)) {
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
      png_bytep trans = nullptr;
      int count = 0;
      png_get_tRNS(s->png, s->info, &trans, &count, nullptr);
      for (int i = 0; i < count; ++i) {
        if (trans[i] == 255) continue;
        if (trans[i] == 0 && transIndex < 0) {
          transIndex = i;
        } else {
          expandToAlpha = true;
          break;
        }
      }
    } else {
      expandToAlpha = true;
    }
  }
  const bool palette = colorType == PNG_COLOR_TYPE_PALETTE && !expandToAlpha;
  const bool grey = colorType == PNG_COLOR_TYPE_GRAY && !expandToAlpha;
  if (depth == 16) png_set_strip_16(s->png);
  if (palette) {
    if (depth < 8) png_set_packing(s->png);
  } else if (grey) {
    if (depth < 8) png_set_expand_gray_1_2_4_to_8(s->png);
  } else {
    png_set_expand(s->png);  // palette and grey to RGB, tRNS to alpha
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
        (colorType == PNG_COLOR_TYPE_PALETTE))
      png_set_gray_to_rgb(s->png);
    png_set_bgr(s->png);
  }
  if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  const int channels = png_get_channels(s->png, s->info);
  const size_t rowBytes = png_get_rowbytes(s->png, s->info);
  if (rowBytes < static_cast<size_t>(w) * channels) png_error(s->png, "unexpected row size");

  const bool hasAlpha = !palette && !grey && channels == 4;
  // Rows of the picture's own layout are decoded where they go.
  const bool direct = (channels == 1 || channels == 3) && rowBytes == static_cast<size_t>(w) * channels;
  if (direct) {
    if (!CreateForDecoding(img, w, h, (palette || grey) ? 8 : 24, CXIMAGE_FORMAT_PNG))
      png_error(s->png, "not enough memory");
    s->rowPointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) s->rowPointers[y] = img.GetBits(h - 1 - y);
  } else {
    s->rows.resize(rowBytes * h);
    s->rowPointers.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) s->rowPointers[y] = s->rows.data() + y * rowBytes;
  }
  png_read_image(s->png, s->rowPointers.data());
  png_read_end(s->png, nullptr);

  if (!direct && !CreateForDecoding(img, w, h, (palette || grey) ? 8 : 24, CXIMAGE_FORMAT_PNG))
    png_error(s->png, "not enough memory");
  if (palette) {
    png_colorp colors = nullptr;
    int count = 0;
    if (!png_get_PLTE(s->png, s->info, &colors, &count) || count <= 0) png_error(s->png, "palette missing");
    RGBQUAD pal[256] = {};
    for (int i = 0; i < count && i < 256; ++i) pal[i] = RGBQUAD{colors[i].blue, colors[i].green, colors[i].red, 0};
    img.SetPalette(pal, 256);
    if (transIndex >= count) transIndex = -1;
    img.SetTransIndex(transIndex);
  } else if (grey) {
    img.SetGrayPalette();
  }
  if (hasAlpha) img.AlphaCreate();
  for (png_uint_32 y = 0; y < h && !direct; ++y) {
    const BYTE* src = s->rowPointers[y];
    BYTE* dst = img.GetBits(h - 1 - y);
    if (channels == 1 || channels == 3) {
      std::memcpy(dst, src, static_cast<size_t>(w) * channels);
    } else {
      BYTE* a = img.AlphaGetPointer(0, static_cast<long>(y));
      for (png_uint_32 x = 0; x < w; ++x) {
        dst[3 * x] = src[4 * x];
        dst[3 * x + 1] = src[4 * x + 1];
        dst[3 * x + 2] = src[4 * x + 2];
        a[x] = src[4 * x + 3];
      }
    }
  }
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (png_get_pHYs(s->png, s->info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER && resX && resY) {
    img.SetXDPI(PpmToDpi(static_cast<long>(resX)));
    img.SetYDPI(PpmToDpi(static_cast<long>(resY)));
  }
  png_destroy_read_struct(&s->png, &s->info, nullptr);
}

namespace {

void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void FlushNothing(png_structp) {}

// The rows, top first; kept apart from the function that holds the jump
// target so that nothing here is clobbered by a jump back.
void WriteRows(png_structp png, const CxImage& img, std::vector<BYTE>& row) {
  const DWORD w = img.GetWidth(), h = img.GetHeight();
  const bool alpha = img.AlphaIsValid();
  row.resize(static_cast<size_t>(w) * 4);
  for (DWORD y = 0; y < h; ++y) {
    const BYTE* src = img.GetBits(h - 1 - y);
    if (!alpha) {
      png_write_row(png, const_cast<BYTE*>(src));
      continue;
    }
    const BYTE* a = img.AlphaGetPointer(0, static_cast<long>(y));
    BYTE* d = row.data();
    for (DWORD x = 0; x < w; ++x) {
      RGBQUAD c = img.GetBpp() == 24 ? RGBQUAD{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0} : img.GetPixelColor(x, y, false);
      *d++ = c.rgbRed;
      *d++ = c.rgbGreen;
      *d++ = c.rgbBlue;
      *d++ = a[x];
    }
    png_write_row(png, row.data());
  }
}

struct EncodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ErrorText err{};
  std::vector<BYTE> row;
};

}  // namespace

namespace {

inline BYTE Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<BYTE>(a);
  return static_cast<BYTE>(pb <= pc ? b : c);
}

// Row y (from the top) as PNG samples: red, green, blue (and alpha).
void RowSamples(const CxImage& img, DWORD y, bool alpha, BYTE* out) {
  const DWORD w = img.GetWidth();
  const BYTE* src = img.GetBits(img.GetHeight() - 1 - y);
  const BYTE* a = alpha ? img.AlphaGetPointer(0, static_cast<long>(y)) : nullptr;
  const bool direct = img.GetBpp() == 24;
  if (direct && !a) {
    // The common case in one straight loop: blue, green, red to red, green, blue.
    for (DWORD x = 0; x < w; ++x, src += 3, out += 3) {
      const BYTE b = src[0], g = src[1], r = src[2];
      out[0] = r;
      out[1] = g;
      out[2] = b;
    }
    return;
  }
  for (DWORD x = 0; x < w; ++x) {
    const RGBQUAD c = direct ? RGBQUAD{src[3 * x], src[3 * x + 1], src[3 * x + 2], 0} : img.GetPixelColor(x, y, false);
    *out++ = c.rgbRed;
    *out++ = c.rgbGreen;
    *out++ = c.rgbBlue;
    if (a) *out++ = a[x];
  }
}

// A strip's deflated bytes in regions of the sizes a doubling buffer would
// have had (the first, then as much again, then twice that...): deflate
// sees the same room at every call, so its bytes are the same (a sync flush
// that runs out of room repeats its marker). The regions come straight from
// the system, untouched beyond what is written, and go back when written.
class Regions {
 public:
  explicit Regions(size_t first) : m_first(first) {}
  Regions(const Regions&) = delete;
  Regions& operator=(const Regions&) = delete;
  ~Regions() { Free(); }
  // Room at the end: the rest of the last region, or a new one.
  BYTE* Room(size_t& room) {
    if (m_parts.empty() || m_parts.back().used == m_parts.back().size) {
      const size_t size = m_parts.empty() ? m_first : m_parts.size() == 1 ? m_first : m_parts.back().size * 2;
      void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (p == MAP_FAILED) return nullptr;
      m_parts.push_back({static_cast<BYTE*>(p), size, 0});
    }
    Part& last = m_parts.back();
    room = last.size - last.used;
    return last.data + last.used;
  }
  void Used(size_t n) {
    m_parts.back().used += n;
    m_total += n;
  }
  size_t Size() const { return m_total; }
  template <class F>
  void ForEach(F f) const {
    for (const Part& part : m_parts)
      if (part.used) f(part.data, part.used);
  }
  void Free() {
    for (const Part& part : m_parts) ::munmap(part.data, part.size);
    m_parts.clear();
    m_total = 0;
  }

 private:
  struct Part {
    BYTE* data;
    size_t size, used;
  };
  size_t m_first;
  size_t m_total = 0;
  std::vector<Part> m_parts;
};

// zlib's own memory from the system too, so that a strip's deflate state
// leaves nothing behind in the thread's heap.
voidpf SystemAlloc(voidpf, uInt items, uInt size) {
  const size_t n = static_cast<size_t>(items) * size + sizeof(size_t);
  void* p = ::mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return Z_NULL;
  *static_cast<size_t*>(p) = n;
  return static_cast<BYTE*>(p) + sizeof(size_t);
}
void SystemFree(voidpf, voidpf address) {
  if (!address) return;
  BYTE* p = static_cast<BYTE*>(address) - sizeof(size_t);
  ::munmap(p, *reinterpret_cast<size_t*>(p));
}

struct Strip {
  DWORD first = 0, end = 0;
  std::vector<BYTE> prev;  // the row above the strip, taken before the threads start
  std::unique_ptr<Regions> deflated;
  uLong adler = 1;
  size_t rawBytes = 0;
  bool ok = false;
};

// Filters and deflates rows [first, end) as raw deflate data; the last strip
// finishes the stream, the others end with a sync flush. Rows done are
// reported as they are left behind.
void DeflateStrip(const CxImage& img, bool alpha, bool last, Strip& strip, const std::atomic<bool>& abort,
                  const RowsDone* rowsDone) {
  const size_t bpp = alpha ? 4 : 3;
  const size_t n = static_cast<size_t>(img.GetWidth()) * bpp;
  std::vector<BYTE> prev = std::move(strip.prev), cur(n), line(n + 1);
  prev.resize(n, 0);
  z_stream z{};
  z.zalloc = SystemAlloc;
  z.zfree = SystemFree;
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
  // A filtered picture deflates to a fraction of its rows.
  strip.deflated = std::make_unique<Regions>(std::max<size_t>(4096, (n + 1) * (strip.end - strip.first) / 32));
  Regions& out = *strip.deflated;
  bool ok = true;
  DWORD reported = strip.first;
  for (DWORD y = strip.first; y < strip.end && ok; ++y) {
    if (abort.load(std::memory_order_relaxed)) {
      ok = false;
      break;
    }
    RowSamples(img, y, alpha, cur.data());
    line[0] = 4;  // Paeth
    for (size_t i = 0; i < bpp && i < n; ++i) line[i + 1] = static_cast<BYTE>(cur[i] - Paeth(0, prev[i], 0));
    // The rest without branches, so that the compiler can do many at once.
    const BYTE* up = prev.data();
    const BYTE* now = cur.data();
    BYTE* filtered = line.data() + 1;
    for (size_t i = bpp; i < n; ++i) {
      // 16 bits hold every value here (at most 510 either way).
      const int16_t a = now[i - bpp], b = up[i], c = up[i - bpp];
      const int16_t db = static_cast<int16_t>(b - c), da = static_cast<int16_t>(a - c);
      const int16_t dp = static_cast<int16_t>(da + db);
      const int16_t pa = db < 0 ? static_cast<int16_t>(-db) : db;
      const int16_t pb = da < 0 ? static_cast<int16_t>(-da) : da;
      const int16_t pc = dp < 0 ? static_cast<int16_t>(-dp) : dp;
      const int16_t pick = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      filtered[i] = static_cast<BYTE>(now[i] - pick);
    }
    strip.adler = adler32(strip.adler, line.data(), static_cast<uInt>(line.size()));
    strip.rawBytes += line.size();
    z.next_in = line.data();
    z.avail_in = static_cast<uInt>(line.size());
    const int flush = y + 1 < strip.end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
      size_t room = 0;
      BYTE* at = out.Room(room);
      if (!at) {
        ok = false;
        break;
      }
      z.next_out = at;
      z.avail_out = static_cast<uInt>(std::min<size_t>(room, 1u << 30));
      const int r = deflate(&z, flush);
      out.Used(static_cast<size_t>(z.next_out - at));
      if (r == Z_STREAM_ERROR) {
        ok = false;
        break;
      }
      if (flush == Z_FINISH ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) break;
    }
    std::swap(prev, cur);
    if (rowsDone && (y + 1 - reported >= 16 || y + 1 == strip.end)) {
      (*rowsDone)(reported, y + 1);
      reported = y + 1;
    }
  }
  deflateEnd(&z);
  strip.ok = ok;
}

// The strips' threads, stopped and joined on every way out.
struct StripThreads {
  std::atomic<bool> abort{false};
  std::vector<std::thread> threads;  // threads[i] deflates strip i + 1
  ~StripThreads() {
    abort.store(true);
    for (auto& t : threads)
      if (t.joinable()) t.join();
  }
};

void PutBE32(BYTE* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

void SinkChunk(const ByteSink& sink, const char* type, const BYTE* data, size_t size) {
  BYTE head[8];
  PutBE32(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  BYTE crc[4];
  uLong sum = crc32(0, head + 4, 4);
  if (size) sum = crc32(sum, data, static_cast<uInt>(size));  // (a null buffer would restart the sum)
  PutBE32(crc, static_cast<uint32_t>(sum));
  sink(head, 8);
  if (size) sink(data, size);
  sink(crc, 4);
}

}  // namespace

void EncodePngTrueColour(const CxImage& img, const ByteSink& sink, const RowsDone* rowsDone) {
  const DWORD w = img.GetWidth(), h = img.GetHeight();
  const bool alpha = img.AlphaIsValid();
  const size_t rowBytes = static_cast<size_t>(w) * (alpha ? 4 : 3) + 1;
  // Strips of at least 256 KiB of rows, on up to eight threads.
  const size_t cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  const size_t byRows = std::max<size_t>(1, rowBytes * h / (256 * 1024));
  const DWORD count = static_cast<DWORD>(std::min<size_t>({cores, byRows, h}));
  std::vector<Strip> strips(count);
  for (DWORD i = 0; i < count; ++i) {
    strips[i].first = static_cast<DWORD>(static_cast<unsigned long long>(h) * i / count);
    strips[i].end = static_cast<DWORD>(static_cast<unsigned long long>(h) * (i + 1) / count);
    if (i > 0) {
      strips[i].prev.resize(rowBytes - 1);
      RowSamples(img, strips[i].first - 1, alpha, strips[i].prev.data());
    }
  }
  StripThreads work;
  for (DWORD i = 1; i < count; ++i)
    work.threads.emplace_back([&, i] { DeflateStrip(img, alpha, i + 1 == count, strips[i], work.abort, rowsDone); });
  DeflateStrip(img, alpha, count == 1, strips[0], work.abort, rowsDone);

  static const BYTE signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  sink(signature, 8);
  BYTE c[13];
  PutBE32(c, w);
  PutBE32(c + 4, h);
  const BYTE rest[5] = {8, static_cast<BYTE>(alpha ? 6 : 2), 0, 0, 0};
  std::memcpy(c + 8, rest, 5);
  SinkChunk(sink, "IHDR", c, 13);
  PutBE32(c, static_cast<uint32_t>(DpiToPpm(img.GetXDPI())));
  PutBE32(c + 4, static_cast<uint32_t>(DpiToPpm(img.GetYDPI())));
  c[8] = 1;  // metres
  SinkChunk(sink, "pHYs", c, 9);
  // The zlib stream: header, the strips in order as each is done (written
  // and given back at once), the checksum of all rows with the last.
  static const BYTE header[2] = {0x78, 0x5E};
  uLong adler = 1;
  for (DWORD i = 0; i < count; ++i) {
    if (i > 0 && work.threads[i - 1].joinable()) work.threads[i - 1].join();
    Strip& strip = strips[i];
    if (!strip.ok) Fail("PNG encoding failed");
    adler = i == 0 ? strip.adler : adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.rawBytes));
    BYTE trailer[4];
    PutBE32(trailer, static_cast<uint32_t>(adler));
    // Each strip's share of the stream in chunks of up to 1 MiB.
    std::vector<std::pair<const BYTE*, size_t>> pieces;
    if (i == 0) pieces.emplace_back(header, 2);
    strip.deflated->ForEach([&](const BYTE* data, size_t n) { pieces.emplace_back(data, n); });
    if (i + 1 == count) pieces.emplace_back(trailer, 4);
    size_t size = 0;
    for (const auto& piece : pieces) size += piece.second;
    size_t piece = 0, skip = 0;
    for (size_t at = 0; at < size; at += 1u << 20) {
      const size_t length = std::min<size_t>(size - at, 1u << 20);
      BYTE head[8];
      PutBE32(head, static_cast<uint32_t>(length));
      std::memcpy(head + 4, "IDAT", 4);
      sink(head, 8);
      uLong crc = crc32(0, head + 4, 4);
      for (size_t left = length; left;) {
        const size_t take = std::min(pieces[piece].second - skip, left);
        const BYTE* data = pieces[piece].first + skip;
        crc = crc32(crc, data, static_cast<uInt>(take));
        sink(data, take);
        left -= take;
        skip += take;
        if (skip == pieces[piece].second) {
          ++piece;
          skip = 0;
        }
      }
      BYTE tail[4];
      PutBE32(tail, static_cast<uint32_t>(crc));
      sink(tail, 4);
    }
    strip.deflated.reset();
  }
  SinkChunk(sink, "IEND", nullptr, 0);
}

void EncodePng(const CxImage& img, std::vector<BYTE>& out) {
  if (!img.GetNumColors() && !(img.IsTransparent() && !img.AlphaIsValid()) && img.IsValid()) {
    out.clear();
    EncodePngTrueColour(img, [&out](const BYTE* data, size_t n) { out.insert(out.end(), data, data + n); });
    return;
  }
  auto state = std::make_unique<EncodeState>();
  EncodeState* s = state.get();
  s->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s->err, OnError, OnWarning);
  if (!s->png) Fail("not enough memory");
  s->info = png_create_info_struct(s->png);
  if (!s->info) {
    png_destroy_write_struct(&s->png, nullptr);
    Fail("not enough memory");
  }
  if (setjmp(png_jmpbuf(s->png))) {
    png_destroy_write_struct(&s->png, &s->info);
    out.clear();
    Fail(s->err.text[0] ? s->err.text : "PNG encoding failed");
  }
  out.clear();
  png_set_write_fn(s->png, &out, WriteBytes, FlushNothing);
  const DWORD w = img.GetWidth(), h = img.GetHeight();
  const bool alpha = img.AlphaIsValid();
  const bool palette = img.GetNumColors() && !alpha;
  const int bpp = img.GetBpp();
  png_set_IHDR(s->png, s->info, w, h, palette ? bpp : 8,
               palette ? PNG_COLOR_TYPE_PALETTE : alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_color colors[256];
    const int n = static_cast<int>(img.GetNumColors());
    for (int i = 0; i < n; ++i) {
      RGBQUAD c = img.GetPaletteColor(static_cast<BYTE>(i));
      colors[i] = png_color{c.rgbRed, c.rgbGreen, c.rgbBlue};
    }
    png_set_PLTE(s->png, s->info, colors, n);
    if (img.GetTransIndex() >= 0 && img.GetTransIndex() < n) {
      png_byte trans[256];
      std::memset(trans, 255, sizeof trans);
      trans[img.GetTransIndex()] = 0;
      png_set_tRNS(s->png, s->info, trans, static_cast<int>(img.GetTransIndex()) + 1, nullptr);
    }
  } else if (!alpha && img.IsTransparent()) {
    RGBQUAD t = img.GetTransColor();
    png_color_16 tc{};
    tc.red = t.rgbRed;
    tc.green = t.rgbGreen;
    tc.blue = t.rgbBlue;
    png_set_tRNS(s->png, s->info, nullptr, 0, &tc);
  }
  png_set_pHYs(s->png, s->info, static_cast<png_uint_32>(DpiToPpm(img.GetXDPI())),
               static_cast<png_uint_32>(DpiToPpm(img.GetYDPI())), PNG_RESOLUTION_METER);
  // One filter and run-length matching: several times faster than trying
  // every filter on every row, for a few per cent more bytes.
  if (!palette) {
    png_set_filter(s->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_strategy(s->png, Z_RLE);
  }
  png_write_info(s->png, s->info);
  if (!palette && !alpha) png_set_bgr(s->png);
  WriteRows(s->png, img, s->row);
  png_write_end(s->png, s->info);
  png_destroy_write_struct(&s->png, &s->info);
}

}  // namespace ximage
