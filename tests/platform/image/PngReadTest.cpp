// The direct PNG reader against libpng: the same pixels, alpha and
// resolution for files made by ImageMagick, by our own encoder (strips) and
// by zlib with flushes; and for broken copies of them (truncated, bad
// checksums, bad data, lying lengths) the kit fails exactly where libpng
// fails and never reads outside the bytes (run under ASan).
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "ImageTestUtil.h"
#include "platform/image/Codecs.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

using Bytes = std::vector<BYTE>;

struct Decoded {
  bool ok = false;
  Bytes dib, alpha;
  long xdpi = 0, ydpi = 0;
};

Decoded Take(const CxImage& img, bool ok) {
  Decoded d;
  d.ok = ok && img.IsValid();
  if (!d.ok) return d;
  const BYTE* p = reinterpret_cast<const BYTE*>(img.GetDIB());
  d.dib.assign(p, p + img.GetSize());
  if (img.AlphaIsValid()) {
    const BYTE* a = img.AlphaGetPointer(0, 0);
    d.alpha.assign(a, a + static_cast<size_t>(img.GetWidth()) * img.GetHeight());
  }
  d.xdpi = img.GetXDPI();
  d.ydpi = img.GetYDPI();
  return d;
}

Decoded ViaKit(const Bytes& bytes) {
  CxImage img;
  const bool ok = img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_PNG);
  return Take(img, ok);
}

Decoded ViaLibpng(const Bytes& bytes) {
  CxImage img;
  try {
    ximage::DecodePngLibpng(img, bytes.data(), bytes.size());
  } catch (const ximage::CodecError&) {
    return Decoded{};
  }
  return Take(img, true);
}

bool ReadsDirectly(const Bytes& bytes) {
  CxImage img;
  return ximage::DecodePngDirect(img, bytes.data(), bytes.size());
}

// The kit gives what libpng gives: the same failure, or the same picture.
void ExpectAsLibpng(const Bytes& bytes) {
  const Decoded kit = ViaKit(bytes), lib = ViaLibpng(bytes);
  ASSERT_EQ(kit.ok, lib.ok);
  if (!lib.ok) {
    EXPECT_FALSE(ReadsDirectly(bytes)) << "a file libpng refuses is not read directly";
    return;
  }
  EXPECT_TRUE(kit.dib == lib.dib) << "pixels differ";
  EXPECT_TRUE(kit.alpha == lib.alpha) << "alpha differs";
  EXPECT_EQ(kit.xdpi, lib.xdpi);
  EXPECT_EQ(kit.ydpi, lib.ydpi);
}

uint32_t Be32(const BYTE* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void PutBe32(Bytes& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}
void SetBe32(BYTE* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (24 - 8 * i));
}
void PutChunk(Bytes& out, const char* type, const BYTE* body, size_t n) {
  PutBe32(out, static_cast<uint32_t>(n));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body, body + n);
  PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(n + 4))));
}

struct Chunk {
  size_t at;  // of the length field
  std::string type;
  uint32_t length;
};
std::vector<Chunk> Chunks(const Bytes& png) {
  std::vector<Chunk> out;
  for (size_t at = 8; at + 12 <= png.size();) {
    const uint32_t n = Be32(&png[at]);
    out.push_back({at, std::string(reinterpret_cast<const char*>(&png[at + 4]), 4), n});
    at += 12 + n;
  }
  return out;
}
void FixCrc(Bytes& png, const Chunk& c) {
  SetBe32(&png[c.at + 8 + c.length], static_cast<uint32_t>(crc32(0, &png[c.at + 4], c.length + 4)));
}

// The IDAT data of a file cut into chunks of the given sizes (0 allowed),
// the rest in one.
Bytes Rechunk(const Bytes& png, const std::vector<size_t>& sizes) {
  Bytes z, out(png.begin(), png.begin() + 8);
  bool placed = false;
  std::vector<Chunk> chunks = Chunks(png);
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") z.insert(z.end(), &png[c.at + 8], &png[c.at + 8] + c.length);
  for (const Chunk& c : chunks) {
    if (c.type != "IDAT") {
      out.insert(out.end(), &png[c.at], &png[c.at] + 12 + c.length);
      continue;
    }
    if (placed) continue;
    placed = true;
    size_t at = 0;
    for (size_t n : sizes) {
      n = std::min(n, z.size() - at);
      PutChunk(out, "IDAT", z.data() + at, n);
      at += n;
    }
    if (at < z.size()) PutChunk(out, "IDAT", z.data() + at, z.size() - at);
  }
  return out;
}

// A picture of smooth areas with some detail, in the kit's own form.
CxImage PhotoLike(DWORD w, DWORD h) {
  CxImage img;
  img.Create(w, h, 24);
  for (DWORD y = 0; y < h; ++y) {
    BYTE* p = img.GetBits(y);
    for (DWORD x = 0; x < w; ++x, p += 3) {
      p[0] = static_cast<BYTE>(x * 255 / w);
      p[1] = static_cast<BYTE>((y * 255 / h) ^ ((x / 7) & 3));
      p[2] = static_cast<BYTE>(((x ^ y) & 0x3F) + 96 + ((x * y) % 5));
    }
  }
  return img;
}

Bytes KitPng(CxImage img) {
  Bytes out;
  EXPECT_TRUE(img.Encode(out, CXIMAGE_FORMAT_PNG));
  return out;
}

// Rows already filtered (filter byte first), deflated by zlib at a level
// with a flush every flushRows rows, into a PNG of w x h pixels.
struct StreamRecipe {
  int level = 6;
  int flush = Z_NO_FLUSH;
  int flushRows = 0;
  size_t garbageAfter = 0;  // bytes after the zlib stream's end
};
Bytes PngOfRows(uint32_t w, uint32_t h, int channels, const Bytes& raw, const StreamRecipe& r) {
  z_stream z{};
  deflateInit(&z, r.level);
  Bytes zs(deflateBound(&z, static_cast<uLong>(raw.size())) + raw.size() / 8 + 1024);
  z.next_out = zs.data();
  z.avail_out = static_cast<uInt>(zs.size());
  const size_t line = 1 + static_cast<size_t>(w) * channels;
  const size_t rows = raw.size() / line;
  for (size_t y = 0; y < rows; ++y) {
    z.next_in = const_cast<BYTE*>(raw.data() + y * line);
    z.avail_in = static_cast<uInt>(line);
    const bool last = y + 1 == rows;
    const int flush = last ? Z_FINISH : r.flushRows && (y + 1) % r.flushRows == 0 ? r.flush : Z_NO_FLUSH;
    deflate(&z, flush);
  }
  zs.resize(z.total_out);
  deflateEnd(&z);
  for (size_t i = 0; i < r.garbageAfter; ++i) zs.push_back(static_cast<BYTE>(i * 37));
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  Bytes ihdr;
  PutBe32(ihdr, w);
  PutBe32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, static_cast<BYTE>(channels == 3 ? 2 : 6), 0, 0, 0});
  PutChunk(out, "IHDR", ihdr.data(), ihdr.size());
  for (size_t at = 0; at < zs.size(); at += 200000)
    PutChunk(out, "IDAT", zs.data() + at, std::min<size_t>(200000, zs.size() - at));
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

// w x h rows of the photo-like picture, Sub-filtered.
Bytes SubRows(uint32_t w, uint32_t h, int channels, uint32_t rows) {
  CxImage img = PhotoLike(w, h);
  Bytes raw;
  for (uint32_t y = 0; y < rows; ++y) {
    const BYTE* p = img.GetBits(h - 1 - (y % h));
    raw.push_back(1);
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        const int v = c < 3 ? p[3 * x + 2 - c] : static_cast<int>((x + y) & 255);
        const int left = x == 0 ? 0 : c < 3 ? p[3 * (x - 1) + 2 - c] : static_cast<int>((x - 1 + y) & 255);
        raw.push_back(static_cast<BYTE>(v - left));
      }
  }
  return raw;
}

const char* const kFixtures[] = {"mix-rgb.png", "mix-rgba.png", "mix-meta.png", "row.png",
                                 "column.png",  "dot.png",      "odd-rgba.png"};

Bytes Fixture(const char* name) { return ReadFixture(std::string("png/") + name); }

// A large one-stream file made by ImageMagick at run time (libpng's
// adaptive filters): large enough for the reader's threads.
const Bytes& LargeImageMagickPng() {
  static const Bytes bytes = [] {
    const std::string path = "/tmp/vinacle-pngread-" + std::to_string(getpid()) + ".png";
    const std::string cmd = "convert -seed 11 -size 800x700 plasma:fractal -depth 8 -define png:color-type=2 '" +
                            path + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return Bytes{};
    std::ifstream in(path, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path.c_str());
    return b;
  }();
  return bytes;
}

}  // namespace

TEST(PngRead, ToolMadeFilesReadDirectlyAsLibpngReadsThem) {
  for (const char* name : kFixtures) {
    SCOPED_TRACE(name);
    const Bytes bytes = Fixture(name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(ReadsDirectly(bytes));
    ExpectAsLibpng(bytes);
  }
  const Decoded meta = ViaKit(Fixture("mix-meta.png"));
  EXPECT_EQ(meta.xdpi, 300) << "pHYs read";
  EXPECT_FALSE(ViaKit(Fixture("mix-rgba.png")).alpha.empty());

  const Bytes& large = LargeImageMagickPng();
  ASSERT_FALSE(large.empty()) << "ImageMagick's convert is needed";
  EXPECT_TRUE(ReadsDirectly(large));
  ExpectAsLibpng(large);
}

// Our encoder's strips, each inflated on a thread of its own; the IDAT
// data cut anew (empty chunks, one-byte chunks, joins inside the flush
// markers) reads the same.
TEST(PngRead, KitStripsReadDirectly) {
  const Bytes strips = KitPng(PhotoLike(1100, 900));
  EXPECT_TRUE(ReadsDirectly(strips));
  ExpectAsLibpng(strips);
  const std::vector<std::vector<size_t>> cuts = {{1, 0, 1, 2, 5}, {0}, {3, 3, 3, 1, 1, 1, 65536, 0, 7}};
  for (size_t i = 0; i < cuts.size(); ++i) {
    SCOPED_TRACE(i);
    const Bytes cut = Rechunk(strips, cuts[i]);
    EXPECT_TRUE(ReadsDirectly(cut));
    ExpectAsLibpng(cut);
  }
  // Every flush marker split across two chunks.
  Bytes z;
  for (const Chunk& c : Chunks(strips))
    if (c.type == "IDAT") z.insert(z.end(), &strips[c.at + 8], &strips[c.at + 8] + c.length);
  std::vector<size_t> sizes;
  size_t last = 0;
  for (size_t k = 2; k + 4 <= z.size(); ++k)
    if (z[k] == 0 && z[k + 1] == 0 && z[k + 2] == 0xFF && z[k + 3] == 0xFF) {
      sizes.push_back(k + 2 - last);
      last = k + 2;
    }
  EXPECT_GE(sizes.size(), 1u) << "strips end in flush markers";
  const Bytes split = Rechunk(strips, sizes);
  EXPECT_TRUE(ReadsDirectly(split));
  ExpectAsLibpng(split);

  CxImage alpha = PhotoLike(700, 700);
  alpha.AlphaCreate();
  for (long y = 0; y < 700; ++y)
    for (long x = 0; x < 700; ++x) alpha.AlphaSet(x, y, static_cast<BYTE>(x ^ y));
  const Bytes rgba = KitPng(alpha);
  EXPECT_TRUE(ReadsDirectly(rgba));
  ExpectAsLibpng(rgba);
}

// Streams whose flushes keep the window (later data reaches back across
// them), flushes that reset it, and stored data that holds the flush
// marker's bytes where no flush is: the reader carries a stream on where a
// guess was wrong.
TEST(PngRead, FlushesOfOtherEncoders) {
  struct Case {
    const char* what;
    int channels;
    StreamRecipe recipe;
  };
  const Case cases[] = {
      {"sync flushes, one window", 3, {6, Z_SYNC_FLUSH, 40}},
      {"full flushes", 3, {6, Z_FULL_FLUSH, 90}},
      {"sync flushes, RGBA", 4, {6, Z_SYNC_FLUSH, 100}},
      {"stored, markers in the data", 3, {0, Z_NO_FLUSH, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes raw = SubRows(700, 600, c.channels, 600);
    const size_t line = 1 + 700 * static_cast<size_t>(c.channels);
    if (c.recipe.level == 0)
      for (size_t at = 5000; at + 4 < raw.size(); at += 9000)
        if (at % line != 0 && at % line + 4 <= line) std::memcpy(&raw[at], "\0\0\xff\xff", 4);
    const Bytes png = PngOfRows(700, 600, c.channels, raw, c.recipe);
    ExpectAsLibpng(png);
    EXPECT_TRUE(ReadsDirectly(png));
  }
}

// What libpng refuses or reads otherwise: the kit gives libpng's answer.
TEST(PngRead, StreamsThatDoNotFitTheirPicture) {
  struct Case {
    const char* what;
    uint32_t rows;  // of data, for a 700 x 600 picture
    StreamRecipe recipe;
    int badFilterRow;
  };
  const Case cases[] = {
      {"a row short", 599, {}, -1},
      {"a row too many", 601, {}, -1},
      {"bytes after the stream", 600, {6, Z_NO_FLUSH, 0, 9}, -1},
      {"filter type 5", 600, {}, 300},
      {"filter type 5 in the first row", 600, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes raw = SubRows(700, 600, 3, c.rows);
    if (c.badFilterRow >= 0) raw[static_cast<size_t>(c.badFilterRow) * (1 + 700 * 3)] = 5;
    const Bytes png = PngOfRows(700, 600, 3, raw, c.recipe);
    EXPECT_FALSE(ReadsDirectly(png));
    ExpectAsLibpng(png);
  }
}

TEST(PngRead, BrokenCopiesFailAsLibpngFails) {
  struct Base {
    const char* what;
    Bytes bytes;
  };
  std::vector<Base> bases;
  bases.push_back({"mix-rgb.png", Fixture("mix-rgb.png")});
  bases.push_back({"mix-rgba.png", Fixture("mix-rgba.png")});
  bases.push_back({"kit strips", KitPng(PhotoLike(900, 800))});
  bases.push_back({"sync flushes", PngOfRows(700, 600, 3, SubRows(700, 600, 3, 600), {6, Z_SYNC_FLUSH, 40})});
  for (const Base& base : bases) {
    SCOPED_TRACE(base.what);
    const Bytes& good = base.bytes;
    const std::vector<Chunk> chunks = Chunks(good);
    // Cut short anywhere (every length of a small file, many of a large one).
    const size_t step = good.size() < 4000 ? 1 : good.size() / 37;
    for (size_t n = 0; n < good.size(); n += step) {
      SCOPED_TRACE("cut at " + std::to_string(n));
      ExpectAsLibpng(Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    }
    ExpectAsLibpng(Bytes(good.begin(), good.end() - 1));
    // A wrong checksum on each chunk.
    for (const Chunk& c : chunks) {
      SCOPED_TRACE("checksum of " + c.type);
      Bytes bad = good;
      bad[c.at + 8 + c.length] ^= 0x40;
      ExpectAsLibpng(bad);
    }
    // Pixel data changed under a right checksum.
    for (const Chunk& c : chunks) {
      if (c.type != "IDAT") continue;
      const size_t n = c.length;
      for (size_t at : {size_t{0}, size_t{1}, size_t{2}, n / 3, n / 2, n - 5, n - 1}) {
        if (at >= n) continue;
        SCOPED_TRACE("IDAT byte " + std::to_string(at));
        Bytes bad = good;
        bad[c.at + 8 + at] ^= 0x11;
        FixCrc(bad, c);
        ExpectAsLibpng(bad);
      }
    }
    // Lengths that lie.
    for (uint32_t length : {0x7fffffffu, 0x80000000u, 0xffffffffu, 0u}) {
      for (const Chunk& c : chunks) {
        if (c.type != "IDAT" && c.type != "IHDR") continue;
        SCOPED_TRACE(c.type + " length " + std::to_string(length));
        Bytes bad = good;
        SetBe32(&bad[c.at], length);
        ExpectAsLibpng(bad);
      }
    }
    // Sizes beyond the limits, and bytes after the end.
    for (uint32_t side : {0u, 32768u, 20000u}) {
      SCOPED_TRACE("side " + std::to_string(side));
      Bytes bad = good;
      SetBe32(&bad[16], side);
      SetBe32(&bad[20], side);
      FixCrc(bad, chunks[0]);
      ExpectAsLibpng(bad);
    }
    Bytes longer = good;
    longer.insert(longer.end(), {1, 2, 3, 4, 5});
    EXPECT_TRUE(ReadsDirectly(longer));
    ExpectAsLibpng(longer);
  }
}

// Chunks the reader does not vouch for, and layouts that are not its own,
// go through libpng as before.
TEST(PngRead, OtherLayoutsGoThroughLibpng) {
  for (const char* name : {"quad16-interlaced.png", "quad-palette-trans.png", "gray.png"}) {
    SCOPED_TRACE(name);
    const Bytes bytes = ReadFixture(name);
    EXPECT_FALSE(ReadsDirectly(bytes));
    ExpectAsLibpng(bytes);
  }
  const Bytes good = Fixture("mix-rgb.png");
  const std::vector<Chunk> chunks = Chunks(good);
  struct Extra {
    const char* type;
    Bytes body;
    bool afterData;
    bool direct;
  };
  const Extra extras[] = {
      {"tRNS", {0, 0, 0, 0, 0, 0}, false, false},  // a transparent colour: alpha from libpng
      {"vpAg", {0, 0, 0, 9}, false, false},
      {"sBIT", {5, 6, 5}, false, false},
      {"pHYs", {0, 0, 0, 1, 0, 0, 0, 1, 1}, true, false},
      {"tEXt", {'k', 0, 'v'}, true, true},
      {"gAMA", {0, 0}, false, true},  // malformed: libpng only warns
  };
  for (const Extra& e : extras) {
    SCOPED_TRACE(e.type);
    Bytes png(good.begin(), good.begin() + 8);
    for (const Chunk& c : chunks) {
      const bool here = e.afterData ? c.type == "IEND" : c.type == "IDAT";
      if (here) PutChunk(png, e.type, e.body.data(), e.body.size());
      png.insert(png.end(), &good[c.at], &good[c.at] + 12 + c.length);
    }
    EXPECT_EQ(ReadsDirectly(png), e.direct);
    ExpectAsLibpng(png);
  }
}
