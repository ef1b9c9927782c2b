// The direct reader of plain true-colour PNG files (8-bit RGB or RGBA, not
// interlaced): the chunks are walked and checked here, the zlib stream is
// inflated on worker threads while this thread unfilters the rows straight
// into the picture. Files written by our own encoder hold their strips as
// separate deflate streams joined at byte boundaries: each strip is
// inflated on a thread of its own, from where an empty stored block ends.
//
// Whatever this reader is not sure to read exactly as libpng would (other
// layouts, chunks it does not know, any bad checksum, a stream that ends
// early or late) makes it give up, and the caller decodes with libpng.
#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/image/Codecs.h"

namespace ximage {
namespace {

uint32_t Be32(const BYTE* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Ancillary chunks that change nothing in the pixels libpng hands over (no
// gamma or background transform is asked for); libpng only warns when one
// of them is malformed or its checksum is wrong.
bool IsMetadataChunk(const BYTE* type) {
  static const char kinds[][5] = {"gAMA", "cHRM", "sRGB", "iCCP", "bKGD", "tIME", "tEXt", "zTXt", "iTXt"};
  for (const char* k : kinds)
    if (std::memcmp(type, k, 4) == 0) return true;
  return false;
}

bool CrcMatches(const BYTE* type, uint32_t length) {
  return crc32(0, type, length + 4) == Be32(type + 4 + length);
}

struct Layout {
  uint32_t width = 0, height = 0;
  int channels = 0;
  bool phys = false;
  uint32_t resX = 0, resY = 0;
  BYTE unit = 0;
  std::vector<std::pair<const BYTE*, size_t>> idat;
  size_t idatBytes = 0;
};

// The chunks after the signature: IHDR of a plain 8-bit RGB or RGBA picture
// within the limits, pHYs at most once before the pictures' data, one run of
// IDAT chunks, then IEND, each with its checksum (but the IDAT chunks');
// metadata chunks anywhere between.
bool WalkChunks(const BYTE* data, size_t size, Layout& out) {
  size_t pos = 8;
  bool first = true, inIdat = false, idatDone = false;
  for (;;) {
    if (size - pos < 12) return false;
    const uint32_t length = Be32(data + pos);
    if (length > 0x7fffffffu || length > size - pos - 12) return false;
    const BYTE* type = data + pos + 4;
    const BYTE* body = type + 4;
    auto is = [type](const char* kind) { return std::memcmp(type, kind, 4) == 0; };
    if (first) {
      if (!is("IHDR") || length != 13 || !CrcMatches(type, length)) return false;
      out.width = Be32(body);
      out.height = Be32(body + 4);
      const BYTE depth = body[8], colour = body[9];
      if (out.width == 0 || out.height == 0 || out.width > kMaxSide || out.height > kMaxSide ||
          static_cast<long long>(out.width) * out.height > kMaxDecodePixels)
        return false;
      if (depth != 8 || (colour != 2 && colour != 6) || body[10] || body[11] || body[12]) return false;
      out.channels = colour == 2 ? 3 : 4;
      first = false;
    } else if (is("IDAT")) {
      // (the checksums of the pixel data are checked while the first rows inflate)
      if (idatDone || length > (8u << 20)) return false;
      out.idat.emplace_back(body, length);
      out.idatBytes += length;
      inIdat = true;
    } else {
      if (inIdat) idatDone = true;
      if (is("IEND")) return idatDone && length == 0 && CrcMatches(type, length);
      if (is("pHYs")) {
        if (inIdat || idatDone || out.phys || length != 9 || !CrcMatches(type, length)) return false;
        out.phys = true;
        out.resX = Be32(body);
        out.resY = Be32(body + 4);
        out.unit = body[8];
      } else if (!IsMetadataChunk(type)) {
        return false;
      }
    }
    pos += 12 + static_cast<size_t>(length);
  }
}

// Where the empty stored blocks of sync flushes end (00 00 FF FF), between
// from and to: the places a strip of our encoder starts.
void FindFlushEnds(const BYTE* s, size_t from, size_t to, std::vector<size_t>& out) {
  size_t i = from;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
  for (; i + 19 <= to; i += 16) {
    const auto at = [&](size_t k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + k)); };
    unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(at(0), zero))) &
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(at(1), zero))) &
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(at(2), ones))) &
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(at(3), ones)));
    while (m) {
      out.push_back(i + static_cast<size_t>(__builtin_ctz(m)) + 4);
      m &= m - 1;
    }
  }
#endif
  for (; i + 4 <= to; ++i)
    if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0xFF && s[i + 3] == 0xFF) out.push_back(i + 4);
}

// The zlib stream as the IDAT chunks hold it, in pieces.
struct Stream {
  std::vector<std::pair<const BYTE*, size_t>> pieces;
  std::vector<size_t> starts;
  size_t size = 0;

  explicit Stream(const std::vector<std::pair<const BYTE*, size_t>>& idat) {
    for (const auto& piece : idat) {
      if (!piece.second) continue;
      pieces.push_back(piece);
      starts.push_back(size);
      size += piece.second;
    }
  }
  size_t PieceAt(size_t pos) const {
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()) - 1;
  }
  BYTE At(size_t pos) const {
    const size_t i = PieceAt(pos);
    return pieces[i].first[pos - starts[i]];
  }
  uint32_t Be32At(size_t pos) const {
    return (static_cast<uint32_t>(At(pos)) << 24) | (static_cast<uint32_t>(At(pos + 1)) << 16) |
           (static_cast<uint32_t>(At(pos + 2)) << 8) | At(pos + 3);
  }
  // Flush ends where one piece ends and the next begins (where our encoder
  // puts them); failing that, every flush end after from, within the pieces
  // and across their joins.
  std::vector<size_t> FlushEnds(size_t from) const {
    std::vector<size_t> ends;
    for (size_t i = 1; i < pieces.size(); ++i) {
      const size_t k = starts[i];
      if (k >= from + 4 && At(k - 4) == 0 && At(k - 3) == 0 && At(k - 2) == 0xFF && At(k - 1) == 0xFF)
        ends.push_back(k);
    }
    if (!ends.empty()) return ends;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const size_t begin = starts[i], length = pieces[i].second;
      if (begin + length <= from) continue;
      const size_t skip = from > begin ? from - begin : 0;
      std::vector<size_t> found;
      FindFlushEnds(pieces[i].first, skip, length, found);
      for (size_t e : found) ends.push_back(begin + e);
      // Markers that straddle the join with the next piece.
      const size_t join = begin + length;
      for (size_t k = join >= 3 ? join - 3 : 0; k < join && k + 4 <= size; ++k)
        if (k >= from && At(k) == 0 && At(k + 1) == 0 && At(k + 2) == 0xFF && At(k + 3) == 0xFF) ends.push_back(k + 4);
    }
    std::sort(ends.begin(), ends.end());
    return ends;
  }
};

constexpr size_t kBlock = 256 * 1024;

// Output blocks straight from the system, handed back and reused while a
// picture decodes and all given back to the system at its end (not left
// with the threads that allocated them).
class BlockPool {
 public:
  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() {
    for (BYTE* p : m_free) ::munmap(p, kBlock);
  }
  BYTE* Take() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (!m_free.empty()) {
        BYTE* p = m_free.back();
        m_free.pop_back();
        return p;
      }
    }
    void* p = ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<BYTE*>(p);
  }
  void Give(BYTE*& p) {
    if (!p) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_free.push_back(p);
    p = nullptr;
  }

 private:
  std::mutex m_lock;
  std::vector<BYTE*> m_free;
};

// One piece of the deflate stream and what inflating it gave, in blocks
// that the reader frees as it goes.
struct Segment {
  enum EStatus { kRunning, kBoundary, kMidBlock, kEnd, kBad, kStopped };
  size_t inBegin = 0, inEnd = 0;
  size_t cap = 0;  // output beyond this is too much
  bool fresh = true;  // started on a boundary with an empty window
  std::unique_ptr<z_stream> z;
  BlockPool* pool = nullptr;
  std::vector<BYTE*> blocks;
  uLong adler = 1;
  size_t endAt = 0;  // where the final block ended (kEnd)
  std::mutex lock;
  std::condition_variable changed;
  size_t produced = 0;  // guarded by lock
  EStatus status = kRunning;  // guarded by lock
  std::atomic<bool> stop{false};
  bool started = false;
  std::thread worker;

  ~Segment() {
    stop.store(true);
    if (worker.joinable()) worker.join();
    if (z) inflateEnd(z.get());
    GiveBlocks();
  }
  void GiveBlocks() {
    for (BYTE*& b : blocks) pool->Give(b);
  }
  bool Start() {
    z = std::make_unique<z_stream>();
    if (inflateInit2(z.get(), -15) != Z_OK) {
      z.reset();
      return false;
    }
    return true;
  }
  void Publish(size_t n, EStatus s) {
    {
      std::lock_guard<std::mutex> g(lock);
      produced = n;
      status = s;
    }
    changed.notify_all();
  }
};

// Inflates the segment's input (its stream carries on from wherever it
// stopped), publishing the output as it grows.
void InflateInto(const Stream& stream, Segment& seg, size_t& produced) {
  z_stream& z = *seg.z;
  z.avail_in = 0;
  size_t pos = seg.inBegin;  // of the input given to zlib so far
  const size_t blocks = seg.cap / kBlock + 1;
  seg.blocks.assign(blocks, nullptr);
  for (;;) {
    if (seg.stop.load(std::memory_order_relaxed)) return seg.Publish(produced, Segment::kStopped);
    if (z.avail_in == 0 && pos < seg.inEnd) {
      const size_t i = stream.PieceAt(pos), offset = pos - stream.starts[i];
      const size_t n = std::min(stream.pieces[i].second - offset, seg.inEnd - pos);
      z.next_in = const_cast<BYTE*>(stream.pieces[i].first + offset);
      z.avail_in = static_cast<uInt>(n);
      pos += n;
    }
    const size_t b = produced / kBlock, offset = produced % kBlock;
    const size_t room = std::min(kBlock - offset, seg.cap + 1 - produced);
    if (b >= blocks || room == 0) return seg.Publish(produced, Segment::kBad);
    if (!seg.blocks[b]) seg.blocks[b] = seg.pool->Take();
    BYTE* out = seg.blocks[b] + offset;
    z.next_out = out;
    z.avail_out = static_cast<uInt>(room);
    const int r = inflate(&z, Z_NO_FLUSH);
    const size_t n = room - z.avail_out;
    seg.adler = adler32(seg.adler, out, static_cast<uInt>(n));
    produced += n;
    if (produced > seg.cap) return seg.Publish(produced, Segment::kBad);
    if (r == Z_STREAM_END) {
      seg.endAt = pos - z.avail_in;
      return seg.Publish(produced, Segment::kEnd);
    }
    if (r != Z_OK && r != Z_BUF_ERROR) return seg.Publish(produced, Segment::kBad);
    if (z.avail_in == 0 && pos == seg.inEnd && z.avail_out != 0) {
      // All input taken: at a block's end on a byte boundary, or within one.
      const bool boundary = (z.data_type & 128) && !(z.data_type & 64) && (z.data_type & 7) == 0;
      return seg.Publish(produced, boundary ? Segment::kBoundary : Segment::kMidBlock);
    }
    if (n) seg.Publish(produced, Segment::kRunning);
  }
}

void Inflate(const Stream& stream, Segment& seg) {
  size_t produced = 0;
  try {
    InflateInto(stream, seg, produced);
  } catch (const std::bad_alloc&) {
    seg.Publish(produced, Segment::kBad);
  }
}

// Starts inflating a segment on a thread of its own, or here for small
// pictures.
void Launch(const Stream& stream, Segment& seg, bool threads) {
  if (seg.started) return;
  seg.started = true;
  if (threads)
    seg.worker = std::thread([&stream, &seg] { Inflate(stream, seg); });
  else
    Inflate(stream, seg);
}

// Segments inflated ahead of the one the rows are in: enough to keep the
// rows busy, few enough that their bytes are not held long.
constexpr size_t kAhead = 3;

inline int PaethPick(int a, int b, int c) {
  int pa = std::abs(b - c), pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  if (pb < pa) {
    a = b;
    pa = pb;
  }
  return pc < pa ? c : a;
}

#ifdef __SSE2__
inline __m128i Pick(__m128i no, __m128i yes, __m128i mask) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
inline uint32_t Load4(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A Paeth row with the channels of a pixel side by side in 16-bit lanes
// (blue, green, red, alpha). The choice is PaethPick's, written the way
// that needs fewest steps after the left pixel is known: with lo and hi
// the smaller and larger of left and above and t = 3 x corner - left -
// above, it is hi when t <= lo, else lo when hi <= t, else the corner
// (the same as the nearest of the three to left + above - corner, for
// every value). Pixels are read and written 4 bytes at a time but the last.
template <int C>
void PaethRow(const BYTE* s, uint32_t w, BYTE* dst, const BYTE* up, BYTE* alpha, const BYTE* upAlpha) {
  const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(255);
  __m128i a = zero, c = zero, c3 = zero;
  for (uint32_t x = 0; x < w; ++x, s += C, dst += 3, up += 3) {
    const bool last = x + 1 == w;
    uint32_t rv, uv;
    if (!last || C == 4) {
      rv = Load4(s);
    } else {
      rv = s[0] | (s[1] << 8) | (s[2] << 16);
    }
    uv = last ? up[0] | (up[1] << 8) | (up[2] << 16) : Load4(up);
    if (C == 4) uv = (uv & 0xFFFFFFu) | (static_cast<uint32_t>(upAlpha[x]) << 24);
    // red, green, blue (alpha) to blue, green, red (alpha)
    const __m128i raw =
        _mm_shufflelo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(rv)), zero), _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(uv)), zero);
    const __m128i t = _mm_sub_epi16(c3, _mm_add_epi16(a, b));
    const __m128i lo = _mm_min_epi16(a, b), hi = _mm_max_epi16(a, b);
    const __m128i pred = Pick(hi, Pick(lo, c, _mm_cmpgt_epi16(hi, t)), _mm_cmpgt_epi16(t, lo));
    a = _mm_and_si128(_mm_add_epi16(raw, pred), low);
    c = b;
    c3 = _mm_add_epi16(_mm_add_epi16(b, b), b);
    const uint32_t out = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, a)));
    if (!last) {
      std::memcpy(dst, &out, 4);  // the fourth byte is the next pixel's, written next
    } else {
      dst[0] = static_cast<BYTE>(out);
      dst[1] = static_cast<BYTE>(out >> 8);
      dst[2] = static_cast<BYTE>(out >> 16);
    }
    if (C == 4) alpha[x] = static_cast<BYTE>(out >> 24);
  }
}
#else
// The channels are independent chains: the compiler keeps them side by
// side, every choice a conditional move.
template <int C>
void PaethRow(const BYTE* s, uint32_t w, BYTE* dst, const BYTE* up, BYTE* alpha, const BYTE* upAlpha) {
  int lr = 0, lg = 0, lb = 0, la = 0;  // the pixel to the left
  int cr = 0, cg = 0, cb = 0, ca = 0;  // the one above that
  for (uint32_t x = 0; x < w; ++x, s += C, dst += 3, up += 3) {
    const int ub = up[0], ug = up[1], ur = up[2];
    dst[0] = static_cast<BYTE>(lb = (s[2] + PaethPick(lb, ub, cb)) & 255);
    dst[1] = static_cast<BYTE>(lg = (s[1] + PaethPick(lg, ug, cg)) & 255);
    dst[2] = static_cast<BYTE>(lr = (s[0] + PaethPick(lr, ur, cr)) & 255);
    cb = ub;
    cg = ug;
    cr = ur;
    if (C == 4) {
      const int ua = upAlpha[x];
      alpha[x] = static_cast<BYTE>(la = (s[3] + PaethPick(la, ua, ca)) & 255);
      ca = ua;
    }
  }
}
#endif

// One row: raw holds the filter type and the samples (red, green, blue and
// for 4 channels alpha); dst gets blue, green, red and alpha its plane,
// unfiltered against the row above in the same form.
template <int C>
bool UnfilterRow(const BYTE* raw, uint32_t w, BYTE* dst, const BYTE* up, BYTE* alpha, const BYTE* upAlpha) {
  const BYTE* s = raw + 1;
  int lr = 0, lg = 0, lb = 0, la = 0;  // the pixel to the left
  switch (raw[0]) {
    case 0:
      for (uint32_t x = 0; x < w; ++x, s += C, dst += 3) {
        dst[0] = s[2];
        dst[1] = s[1];
        dst[2] = s[0];
        if (C == 4) alpha[x] = s[3];
      }
      return true;
    case 1:
      for (uint32_t x = 0; x < w; ++x, s += C, dst += 3) {
        dst[0] = static_cast<BYTE>(lb = (s[2] + lb) & 255);
        dst[1] = static_cast<BYTE>(lg = (s[1] + lg) & 255);
        dst[2] = static_cast<BYTE>(lr = (s[0] + lr) & 255);
        if (C == 4) alpha[x] = static_cast<BYTE>(la = (s[3] + la) & 255);
      }
      return true;
    case 2:
      for (uint32_t x = 0; x < w; ++x, s += C, dst += 3, up += 3) {
        dst[0] = static_cast<BYTE>(s[2] + up[0]);
        dst[1] = static_cast<BYTE>(s[1] + up[1]);
        dst[2] = static_cast<BYTE>(s[0] + up[2]);
        if (C == 4) alpha[x] = static_cast<BYTE>(s[3] + upAlpha[x]);
      }
      return true;
    case 3:
      for (uint32_t x = 0; x < w; ++x, s += C, dst += 3, up += 3) {
        dst[0] = static_cast<BYTE>(lb = (s[2] + ((lb + up[0]) >> 1)) & 255);
        dst[1] = static_cast<BYTE>(lg = (s[1] + ((lg + up[1]) >> 1)) & 255);
        dst[2] = static_cast<BYTE>(lr = (s[0] + ((lr + up[2]) >> 1)) & 255);
        if (C == 4) alpha[x] = static_cast<BYTE>(la = (s[3] + ((la + upAlpha[x]) >> 1)) & 255);
      }
      return true;
    case 4:
      PaethRow<C>(s, w, dst, up, alpha, upAlpha);
      return true;
    default:
      return false;
  }
}

// The inflated bytes in order, segment after segment: the first one read
// while it grows, each later one once its start is known to be a block
// boundary and it is finished (or carried on from the one before).
class RawReader {
 public:
  RawReader(const Stream& stream, std::vector<std::unique_ptr<Segment>>& segs, bool threads)
      : m_stream(stream), m_segs(segs), m_threads(threads) {
    LaunchAhead();
  }

  // n bytes in a row, or null when the stream cannot be read here. A row
  // within one block is handed out where it is.
  const BYTE* Next(size_t n, BYTE* scratch) {
    BYTE* to = scratch;
    size_t left = n;
    while (left) {
      if (!Available()) return nullptr;
      Segment& seg = *m_segs[m_seg];
      const size_t offset = m_pos % kBlock;
      const size_t take = std::min({left, kBlock - offset, m_ready - m_pos});
      const BYTE* from = seg.blocks[m_pos / kBlock] + offset;
      m_pos += take;
      if (take == n) return from;
      std::memcpy(to, from, take);
      to += take;
      left -= take;
    }
    return scratch;
  }
  // Frees the blocks read to their end; the row last handed out is done with.
  void Release() {
    Segment& seg = *m_segs[m_seg];
    for (; m_freed < m_pos / kBlock; ++m_freed) seg.pool->Give(seg.blocks[m_freed]);
  }
  // After the last row: the stream must end there, with its checksum.
  bool Finish() {
    Release();
    if (Available() || m_failed || m_segs[m_seg]->status != Segment::kEnd) return false;  // more data, or no end
    uLong adler = 1;
    for (size_t i = 0; i <= m_seg; ++i)
      adler = adler32_combine(adler, m_segs[i]->adler, static_cast<z_off_t>(m_segs[i]->produced));
    const Segment& last = *m_segs[m_seg];
    return last.endAt + 4 == m_stream.size && m_stream.Be32At(last.endAt) == adler;
  }

 private:
  // Whether bytes are ready at m_pos of the current segment, moving on to
  // the next segment (and carrying streams on) as needed.
  bool Available() {
    for (;;) {
      if (m_failed) return false;
      Segment& seg = *m_segs[m_seg];
      if (m_pos < m_ready) return true;
      {
        std::unique_lock<std::mutex> g(seg.lock);
        seg.changed.wait(g, [&] { return seg.produced > m_pos || seg.status != Segment::kRunning; });
        m_ready = seg.produced;
        if (m_pos < m_ready && seg.status != Segment::kBad) return true;
      }
      if (seg.status == Segment::kBad || seg.status == Segment::kStopped || seg.status == Segment::kEnd ||
          m_seg + 1 == m_segs.size())
        return Fail(seg.status == Segment::kEnd);
      if (!MoveOn()) return Fail(false);
    }
  }
  bool Fail(bool ended) {
    if (!ended) m_failed = true;
    return false;
  }
  // The current segment used up its input: the next one stands when this
  // one ended on a boundary and the next inflated without fault; otherwise
  // this one's stream carries on over the next one's input.
  bool MoveOn() {
    Segment& seg = *m_segs[m_seg];
    Segment& next = *m_segs[m_seg + 1];
    Launch(m_stream, next, m_threads);
    Segment::EStatus nextStatus;
    {
      std::unique_lock<std::mutex> g(next.lock);
      next.changed.wait(g, [&] { return next.status != Segment::kRunning; });
      nextStatus = next.status;
    }
    if (next.worker.joinable()) next.worker.join();
    seg.GiveBlocks();
    if (seg.status != Segment::kBoundary || nextStatus == Segment::kBad || nextStatus == Segment::kStopped) {
      if (next.z) inflateEnd(next.z.get());
      next.z = std::move(seg.z);
      next.fresh = false;
      next.GiveBlocks();
      next.adler = 1;
      next.status = Segment::kRunning;
      next.produced = 0;
      Inflate(m_stream, next);
      if (next.status == Segment::kBad) return false;
    }
    m_seg++;
    m_pos = m_ready = m_freed = 0;
    LaunchAhead();
    return true;
  }
  void LaunchAhead() {
    for (size_t i = m_seg; i < m_segs.size() && i <= m_seg + kAhead; ++i) Launch(m_stream, *m_segs[i], m_threads);
  }

  const Stream& m_stream;
  std::vector<std::unique_ptr<Segment>>& m_segs;
  const bool m_threads;
  size_t m_seg = 0, m_pos = 0, m_ready = 0, m_freed = 0;
  bool m_failed = false;
};

}  // namespace

bool DecodePngDirect(CxImage& img, const BYTE* data, size_t size) {
  if (size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  Layout pic;
  if (!WalkChunks(data, size, pic)) return false;
  const Stream stream(pic.idat);
  const size_t n = stream.size;
  if (n < 6) return false;
  const uint32_t w = pic.width, h = pic.height;
  const size_t line = 1 + static_cast<size_t>(w) * pic.channels;
  const size_t raw = line * h;
  // Deflate without a preset dictionary. A window below 32 KiB (libpng
  // writes them for small pictures) only where it holds the whole picture,
  // so that no distance can reach beyond it.
  const BYTE cmf = stream.At(0), flags = stream.At(1);
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flags & 0x20) || (cmf * 256 + flags) % 31) return false;
  if ((cmf >> 4) < 7 && raw > (size_t{256} << (cmf >> 4))) return false;
  // Segments: up to one a core, each starting where a flush ends.
  const size_t cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  const size_t wanted = raw < 4 * kBlock ? 1 : cores;
  std::vector<size_t> starts;
  if (wanted > 1) {
    std::vector<size_t> ends = stream.FlushEnds(2);
    while (!ends.empty() && ends.back() >= n) ends.pop_back();
    if (ends.size() < wanted) {
      starts = ends;
    } else {
      // Many flushes: the ones nearest to even shares of the stream.
      for (size_t j = 1; j < wanted; ++j) {
        const size_t target = 2 + (n - 2) * j / wanted;
        auto it = std::lower_bound(ends.begin(), ends.end(), target);
        if (it != ends.begin() && (it == ends.end() || target - it[-1] < *it - target)) --it;
        if (starts.empty() || *it > starts.back()) starts.push_back(*it);
      }
    }
  }
  BlockPool pool;
  std::vector<std::unique_ptr<Segment>> segs;
  for (size_t i = 0; i <= starts.size(); ++i) {
    auto seg = std::make_unique<Segment>();
    seg->inBegin = i == 0 ? 2 : starts[i - 1];
    seg->inEnd = i < starts.size() ? starts[i] : n;
    seg->cap = raw;
    seg->fresh = i > 0;
    seg->pool = &pool;
    if (!seg->Start()) return false;
    segs.push_back(std::move(seg));
  }
  const bool threads = raw >= 4 * kBlock;
  RawReader reader(stream, segs, threads);

  for (const auto& [body, length] : pic.idat)
    if (!CrcMatches(body - 4, static_cast<uint32_t>(length))) return false;
  if (!CreateForDecoding(img, w, h, 24, CXIMAGE_FORMAT_PNG)) return false;
  if (pic.channels == 4 && !img.AlphaCreate()) return false;
  std::unique_ptr<BYTE[]> scratch(new BYTE[line]);
  std::vector<BYTE> zeros(static_cast<size_t>(w) * 3, 0), zeroAlpha(pic.channels == 4 ? w : 0, 0);
  const BYTE* up = zeros.data();
  const BYTE* upAlpha = zeroAlpha.data();
  for (uint32_t y = 0; y < h; ++y) {
    const BYTE* row = reader.Next(line, scratch.get());
    if (!row) return false;
    BYTE* dst = img.GetBits(h - 1 - y);
    BYTE* alpha = pic.channels == 4 ? img.AlphaGetPointer(0, static_cast<long>(y)) : nullptr;
    const bool ok = pic.channels == 3 ? UnfilterRow<3>(row, w, dst, up, alpha, upAlpha)
                                      : UnfilterRow<4>(row, w, dst, up, alpha, upAlpha);
    if (!ok) return false;
    reader.Release();
    up = dst;
    upAlpha = alpha;
  }
  if (!reader.Finish()) return false;
  if (pic.phys && pic.unit == 1 && pic.resX && pic.resY) {
    img.SetXDPI(PpmToDpi(static_cast<long>(pic.resX)));
    img.SetYDPI(PpmToDpi(static_cast<long>(pic.resY)));
  }
  return true;
}

}  // namespace ximage
