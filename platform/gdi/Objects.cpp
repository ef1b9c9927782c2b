// Handles and the objects behind them: bitmaps, pens, brushes, stock objects,
// DIB sections and system colours.
#include <QBuffer>
#include <QImageReader>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/gdi/GdiInternal.h"
#include "platform/system/WorkerPool.h"

// Creates, tracks and deletes the objects behind the drawing handles and implements the wrapper
// classes around them. An object's constructor enters its address in a mutex-guarded live set and
// its destructor removes it; DeleteObject, Attach, FromHandle and the DIB functions look there
// before touching a handle. NewBitmap lays a QImage over zeroed memory from ZeroedBuffer, which
// the deleter below returns with munmap when a mapped length is recorded and with free otherwise.
// DeleteObject gives up the handle's reference and the object goes with its last one, while stock
// objects stay.
void BufferDeleter::operator()(uchar* p) const {
  if (mapped)
    ::munmap(p, mapped);
  else
    std::free(p);
}

namespace gdi {

namespace {

// A function-local static is built on first use, so objects created during another file's static
// initialisation already find the lock; the set below works the same way.
std::mutex& LiveLock() {
  static std::mutex m;
  return m;
}
std::unordered_set<const GdiObjectData*>& LiveSet() {
  static std::unordered_set<const GdiObjectData*> s;
  return s;
}

// Largest bitmap we allocate: 1 GiB of pixels, 65535 pixels a side.
constexpr long long kMaxBitmapBytes = 1LL << 30;
// Keeps DibStride within int: 65535 * 32 + 31 is 2,097,151.
constexpr int kMaxSide = 65535;

// Null until SetBitmapResourceLoader is called; until then LoadBitmap returns FALSE.
BitmapResourceLoader g_loader = nullptr;

}  // namespace

// Looks the address up without dereferencing it, so a handle whose object is gone can still be
// asked about. The lock is released on return, so the answer does not keep the object alive.
bool IsLive(const GdiObjectData* h) {
  if (!h) return false;
  std::lock_guard<std::mutex> lock(LiveLock());
  return LiveSet().count(h) != 0;
}

namespace {

// Brings the pages of a fresh mapping in on several threads: a large page
// is drawn over at once, and its first touch, page by page on one thread,
// costs more than the drawing.
void TouchPages(uchar* p, std::size_t bytes) {
  constexpr std::size_t kPage = 4096, kShare = std::size_t(4) << 20;
  // One piece per full 4 MiB, at least one and at most the thread count: 14 MiB gives 3 pieces if
  // there are that many threads.
  const std::size_t pieces = std::clamp<std::size_t>(bytes / kShare, 1, AfxPieceThreads());
  const std::size_t pages = (bytes + kPage - 1) / kPage;
  AfxRunInPieces(pieces, [p, pages, pieces](std::size_t i) {
    // Each piece ends where the next begins, so no page is skipped or touched twice: 3584 pages in
    // 3 pieces split at 1194 and 2389. One written byte brings a page in, and writing 0 keeps the
    // buffer zeroed.
    for (std::size_t page = pages * i / pieces; page < pages * (i + 1) / pieces; ++page) p[page * kPage] = 0;
  });
}

// Zeroed bytes; null when there is no memory (an answer here, not an
// exception). Large buffers (export pages) are mapped in huge pages where
// the system offers them, so that their first touch faults once per 2 MiB
// instead of once per 4 KiB, and touched on several threads. The tail past
// the last whole huge page stays in small pages: a huge page there would
// hold mostly nothing.
BitmapBuffer ZeroedBuffer(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  if (bytes >= 4 * kHuge) {
    // Rounded up to whole huge pages, while the advice below covers only the full ones: 9 MiB maps
    // 10 MiB and asks for huge pages in the first 8.
    const std::size_t mapped = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not null, so the caller's null test would
    // miss it.
    if (p == MAP_FAILED) return BitmapBuffer();
    ::madvise(p, bytes / kHuge * kHuge, MADV_HUGEPAGE);
    TouchPages(static_cast<uchar*>(p), bytes);
    // The deleter carries the mapped length because munmap needs it, and because it tells this
    // memory from calloc's.
    return BitmapBuffer(static_cast<uchar*>(p), BufferDeleter{mapped});
  }
  return BitmapBuffer(static_cast<uchar*>(std::calloc(bytes, 1)));
}

}  // namespace

// Returns null for a size, depth or amount of memory it can't serve, so callers test the result
// before they give up the object they hold. Row order is only recorded here; the rows themselves
// are not moved.
GdiBitmapData* NewBitmap(int width, int height, int bitCount, bool bottomUp, bool dibSection,
                         const RGBQUAD* palette, int paletteCount) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  QImage::Format fmt;
  switch (bitCount) {
    case 1: fmt = QImage::Format_Mono; break;
    case 8: fmt = QImage::Format_Indexed8; break;
    case 24: fmt = QImage::Format_BGR888; break;
    case 32: fmt = QImage::Format_RGB32; break;
    default: return nullptr;
  }
  long long stride = DibStride(width, bitCount);
  long long bytes = stride * height;
  // Computed in long long, as the side limits alone allow far more: 20000 x 20000 at 32 bits is
  // 1,600,000,000 bytes and is refused, 16000 x 16000 with 1,024,000,000 passes.
  if (bytes > kMaxBitmapBytes) return nullptr;
  BitmapBuffer buffer = ZeroedBuffer(static_cast<std::size_t>(bytes));
  if (!buffer) return nullptr;
  GdiBitmapData* d;
  try {
    d = new GdiBitmapData;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  d->buffer = std::move(buffer);
  // This QImage constructor borrows the memory instead of copying it, so the buffer must live in
  // the same record and outlast the image.
  d->image = QImage(d->buffer.get(), width, height, static_cast<qsizetype>(stride), fmt);
  d->bottomUp = bottomUp;
  d->dibSection = dibSection;
  d->bitCount = bitCount;
  if (bitCount <= 8) {
    // The table gets an entry for every possible index, whatever the palette's length. With a
    // 16-colour palette at 8 bits, entries 0 to 15 come from it and entry 16 is the grey 16,16,16;
    // a 1-bit bitmap falls back to black and white.
    int n = 1 << bitCount;
    QList<QRgb> table(n);
    for (int i = 0; i < n; ++i) {
      if (palette && i < paletteCount) {
        table[i] = qRgb(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
      } else if (bitCount == 1) {
        table[i] = i ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
      } else {
        table[i] = qRgb(i, i, i);
      }
    }
    d->image.setColorTable(table);
  }
  return d;
}

// Uses an index of 1015, well outside the 18 table slots, so that it can't collide with a stock
// constant.
GdiBitmapData* StockBitmap() { return static_cast<GdiBitmapData*>(Stock(DEFAULT_PALETTE + 1000)); }

// The whole set is built on the first call, and C++ guarantees that this happens once even if
// several threads arrive together. Slots 9 and 15 (DEFAULT_PALETTE) stay null, so asking for them
// gives null just like an index out of range.
GdiObjectData* Stock(int index) {
  struct Stocks {
    GdiObjectData* objects[18] = {};
    GdiObjectData* bitmap = nullptr;
    Stocks() {
      auto brush = [](COLORREF c, UINT style) {
        auto* b = new GdiBrushData;
        b->color = c;
        b->style = style;
        return b;
      };
      auto pen = [](COLORREF c, int style) {
        auto* p = new GdiPenData;
        p->color = c;
        p->style = style;
        return p;
      };
      auto font = [](const char* face, LONG height, LONG weight) {
        auto* f = new GdiFontData;
        f->lf.lfHeight = height;
        f->lf.lfWeight = weight;
        std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
        f->pixelSize = PixelSizeFor(f->lf);
        // One counter serves all calls of the lambda, so the seven stock fonts get different
        // serials, starting at 2 to the power 30.
        static std::atomic<std::uint64_t> serial{1u << 30};
        f->serial = serial++;
        return f;
      };
      objects[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
      objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
      objects[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
      objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
      objects[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
      objects[NULL_BRUSH] = brush(0, BS_NULL);
      objects[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
      objects[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
      objects[NULL_PEN] = pen(0, PS_NULL);
      objects[OEM_FIXED_FONT] = font("Courier New", -13, FW_NORMAL);
      objects[ANSI_FIXED_FONT] = font("Courier New", -13, FW_NORMAL);
      objects[ANSI_VAR_FONT] = font("MS Sans Serif", -11, FW_NORMAL);
      objects[SYSTEM_FONT] = font("System", -13, FW_BOLD);
      objects[DEVICE_DEFAULT_FONT] = font("System", -13, FW_BOLD);
      objects[SYSTEM_FIXED_FONT] = font("Courier New", -13, FW_NORMAL);
      objects[DEFAULT_GUI_FONT] = font("MS Shell Dlg", -11, FW_NORMAL);
      bitmap = NewBitmap(1, 1, 1, false, false, nullptr, 0);
      // The flag is what makes Release and DeleteObject leave these objects alone; the null test
      // skips the two empty slots.
      for (GdiObjectData* o : objects)
        if (o) o->stock = true;
      bitmap->stock = true;
    }
  };
  static Stocks stocks;
  if (index == DEFAULT_PALETTE + 1000) return stocks.bitmap;
  if (index < 0 || index >= 18) return nullptr;
  return stocks.objects[index];
}

}  // namespace gdi

using namespace gdi;

// ---- The objects behind handles ----

GdiObjectData::GdiObjectData(UINT k) : kind(k) {
  std::lock_guard<std::mutex> lock(LiveLock());
  LiveSet().insert(this);
}

// Runs after the derived destructor, so the address stays in the set until the derived part is
// gone. It takes LiveLock, so an object must not be destroyed by a thread that already holds it.
GdiObjectData::~GdiObjectData() {
  std::lock_guard<std::mutex> lock(LiveLock());
  LiveSet().erase(this);
}

void GdiObjectData::Release() {
  if (stock) return;
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  // The acquire-release order lets the deleting thread see what other threads wrote before they
  // let go.
  if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

GdiBitmapData::~GdiBitmapData() {
  // A QPainter has to end before the image it paints on is destroyed, and the members go right
  // after this body.
  if (surface) surface->EndPainter();
}

BOOL DeleteObject(HGDIOBJ h) {
  {
    std::lock_guard<std::mutex> lock(LiveLock());
    // The lookup must come before any access through h, since h may point at an object that is
    // already gone.
    if (!h || !LiveSet().count(h)) return FALSE;
    if (h->stock) return TRUE;
    // An object kept alive by a device context is still in the live set after its handle was
    // deleted. Without this mark a second call would drop a reference that isn't the handle's.
    if (h->handleDeleted) return FALSE;
    h->handleDeleted = true;
  }
  // Outside the lock on purpose: Release may run the destructor, which takes LiveLock again, and
  // std::mutex can't be locked twice by one thread.
  h->Release();
  return TRUE;
}
BOOL DeleteObject(HBITMAP h) { return DeleteObject(static_cast<HGDIOBJ>(h)); }
BOOL DeleteObject(HPEN h) { return DeleteObject(static_cast<HGDIOBJ>(h)); }
BOOL DeleteObject(HBRUSH h) { return DeleteObject(static_cast<HGDIOBJ>(h)); }
BOOL DeleteObject(HFONT h) { return DeleteObject(static_cast<HGDIOBJ>(h)); }
BOOL DeleteObject(HRGN h) { return DeleteObject(static_cast<HGDIOBJ>(h)); }
BOOL DestroyIcon(HICON h) { return DeleteObject(static_cast<HGDIOBJ>(h)); }

HGDIOBJ GetStockObject(int index) { return Stock(index); }

// ---- CGdiObject ----

CGdiObject::~CGdiObject() {
  // Wrappers made by FromHandle don't own their handle. They are destroyed along with the object
  // itself, so deleting it from here would be a second deletion.
  if (m_bOwner) DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A wrapper that already holds an object refuses, so nothing is dropped unnoticed; call Detach
  // or DeleteObject first.
  if (m_hObject || !h || !IsLive(h)) return FALSE;
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  // The qualifier is needed to reach the free function, since the plain name would find this
  // member.
  return ::DeleteObject(h);
}

BOOL CGdiObject::CreateStockObject(int index) {
  // Fetched before the held object is deleted, so an unknown index returns FALSE and changes
  // nothing.
  HGDIOBJ h = Stock(index);
  if (!h) return FALSE;
  if (m_hObject) DeleteObject();
  m_hObject = h;
  return TRUE;
}

UINT CGdiObject::GetObjectType() const { return m_hObject ? m_hObject->kind : 0; }

// Gives an object one shared wrapper, made on the first request and kept inside the object, so the
// pointer is good only as long as the object lives and the caller must not delete it. The lock
// keeps two threads from each making one.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  if (!h || !IsLive(h)) return nullptr;
  std::lock_guard<std::mutex> lock(h->wrapperLock);
  if (!h->wrapper) {
    CGdiObject* w;
    // The class has to match the kind, because the typed FromHandle functions cast the result
    // without a check.
    switch (h->kind) {
      case OBJ_BITMAP: w = new CBitmap; break;
      case OBJ_PEN: w = new CPen; break;
      case OBJ_BRUSH: w = new CBrush; break;
      case OBJ_FONT: w = new CFont; break;
      case OBJ_REGION: w = new CRgn; break;
      default: w = new CGdiObject; break;
    }
    w->m_bOwner = false;
    w->m_hObject = h;
    h->wrapper.reset(w);
  }
  return h->wrapper.get();
}

// ---- CBitmap ----

namespace {
// The cast is unchecked and relies on a CBitmap holding nothing but a bitmap object.
GdiBitmapData* BitmapOf(const CBitmap* b) { return b ? static_cast<GdiBitmapData*>(b->m_hObject) : nullptr; }
}  // namespace

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  // The bitmap is 32 bits deep whatever the device context.
  GdiBitmapData* d = NewBitmap(width, height, 32, false, false, nullptr, 0);
  if (!d) return FALSE;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(d->image.scanLine(y));
    // Format_RGB32 expects 0xFF in the top byte, which zeroed memory lacks; this makes the bitmap
    // opaque black.
    std::fill(row, row + width, 0xFF000000u);
  }
  // The old object goes only once the new one exists, so a failed call leaves the wrapper as it
  // was.
  if (m_hObject) DeleteObject();
  m_hObject = d;
  return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1 || (bitCount != 1 && bitCount != 32)) return FALSE;
  GdiBitmapData* d = NewBitmap(width, height, static_cast<int>(bitCount), false, false, nullptr, 0);
  if (!d) return FALSE;
  if (bits) {
    // Rows of the caller are padded to 2 bytes (1 bit) or 4 bytes.
    int srcStride = bitCount == 1 ? ((width + 15) / 16) * 2 : width * 4;
    int copy = bitCount == 1 ? (width + 7) / 8 : width * 4;
    // Copied row by row because the two strides differ: a 1-bit row of 10 pixels takes 2 bytes at
    // the caller and 4 here. At width 20 the caller's row has 4 bytes, of which 3 hold pixels and
    // are copied.
    for (int y = 0; y < height; ++y)
      std::memcpy(d->image.scanLine(y), static_cast<const uchar*>(bits) + static_cast<qsizetype>(y) * srcStride,
                  static_cast<std::size_t>(copy));
  }
  if (bitCount == 32) {
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(d->image.scanLine(y));
      // The caller's fourth byte is overwritten with 0xFF as the image format requires. This also
      // runs without bits, turning the zeroed pixels into opaque black.
      for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
    }
  }
  if (m_hObject) DeleteObject();
  m_hObject = d;
  return TRUE;
}

void SetBitmapResourceLoader(BitmapResourceLoader loader) { g_loader = loader; }

BOOL CBitmap::LoadBitmap(UINT resourceId) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!g_loader || !g_loader(resourceId, &data, &size) || !data || size == 0) return FALSE;
  QImage img;
  // The size is capped before the cast so that it can't turn negative as an int.
  if (!img.loadFromData(data, static_cast<int>(std::min<std::size_t>(size, 0x7FFFFFFF)))) return FALSE;
  HBITMAP h = BitmapFromImage(img.convertToFormat(QImage::Format_RGB32));
  if (!h) return FALSE;
  if (m_hObject) DeleteObject();
  m_hObject = h;
  return TRUE;
}

int CBitmap::GetBitmap(BITMAP* out) const { return ::GetObject(GetSafeHandle(), sizeof(BITMAP), out); }

CSize CBitmap::GetBitmapDimension() const {
  GdiBitmapData* d = BitmapOf(this);
  return d ? CSize(d->image.width(), d->image.height()) : CSize();
}

void* CBitmap::GetBits() const {
  GdiBitmapData* d = BitmapOf(this);
  // The first byte of memory, which for a bottom-up section is the start of the lowest row. Other
  // bitmaps give null.
  return d && d->dibSection ? d->buffer.get() : nullptr;
}

BOOL CBitmap::Attach(HBITMAP h) { return CGdiObject::Attach(h); }
HBITMAP CBitmap::Detach() { return static_cast<HBITMAP>(CGdiObject::Detach()); }
HBITMAP CBitmap::GetSafeHandle() const { return static_cast<HBITMAP>(m_hObject); }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return static_cast<CBitmap*>(CGdiObject::FromHandle(h)); }

int GetObject(HBITMAP bitmap, int size, void* out) {
  if (!bitmap || !IsLive(bitmap)) return 0;
  // A null out asks for the size a buffer needs; a buffer smaller than that gets 0 and is not
  // written.
  if (!out) return sizeof(BITMAP);
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP b{};
  b.bmType = 0;
  b.bmWidth = bitmap->image.width();
  b.bmHeight = bitmap->image.height();
  // The padded row length, not width times depth: 10 pixels at 24 bits take 32 bytes, not 30.
  b.bmWidthBytes = static_cast<LONG>(bitmap->image.bytesPerLine());
  b.bmPlanes = 1;
  b.bmBitsPixel = static_cast<WORD>(bitmap->bitCount);
  b.bmBits = bitmap->dibSection ? bitmap->buffer.get() : nullptr;
  std::memcpy(out, &b, sizeof(b));
  return sizeof(BITMAP);
}

void DiscardDIBSectionBytes(HBITMAP bitmap, std::size_t offset, std::size_t size) {
  if (!bitmap || !IsLive(bitmap) || !bitmap->dibSection || !bitmap->buffer.get_deleter().mapped) return;
  const std::size_t total = static_cast<std::size_t>(bitmap->image.bytesPerLine()) * bitmap->image.height();
  // Has to precede the next line, where total - offset would otherwise wrap around.
  if (offset >= total) return;
  size = std::min(size, total - offset);
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(bitmap->buffer.get()) + offset;
  // The start is rounded up and the end down, so a page shared with a neighbouring range is kept.
  // With 4096-byte pages, offset 1000 and size 10000 run from 1000 to 11000, and only bytes 4096
  // to 8191 go. A range without a whole page ends with to <= from.
  const std::uintptr_t from = (start + page - 1) / page * page, to = (start + size) / page * page;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  // Set first so that each failure below leaves the caller a null pointer.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return nullptr;
  // The smallest LONG has no positive counterpart, so the negation below would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == LONG(0x80000000)) return nullptr;
  int bc = h.biBitCount;
  if (bc != 1 && bc != 8 && bc != 24 && bc != 32) return nullptr;
  int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  int colors = 0;
  if (bc <= 8) {
    // A count of 0 means the full table, 256 entries at 8 bits, and a larger count is capped
    // there. With any usage but DIB_RGB_COLORS the entries aren't RGBQUADs, so none are read and
    // NewBitmap's default colours apply.
    colors = h.biClrUsed ? static_cast<int>(std::min<DWORD>(h.biClrUsed, 1u << bc)) : (1 << bc);
    if (usage != DIB_RGB_COLORS) colors = 0;
  }
  // The palette follows the header at its stated size, so a header longer than 40 bytes is stepped
  // over correctly.
  const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const char*>(info) + h.biSize);
  GdiBitmapData* d = NewBitmap(h.biWidth, height, bc, h.biHeight > 0, true, colors ? palette : nullptr, colors);
  if (!d) return nullptr;
  if (bits) *bits = d->buffer.get();
  return d;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT) {
  if (!bitmap || !info || !IsLive(bitmap)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  const int w = bitmap->image.width();
  const int ht = bitmap->image.height();
  if (!bits) {
    // The query keeps a depth of 24 or 32 already in the header and answers 32 for anything else,
    // so a caller can choose the layout beforehand.
    int bc = (h.biBitCount == 24 || h.biBitCount == 32) ? h.biBitCount : 32;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = w;
    h.biHeight = ht;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bc);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(DibStride(w, bc) * ht);
    return ht;
  }
  // Nothing is scaled: the width must equal the bitmap's, and the height too apart from its sign,
  // which selects the row order.
  if (h.biWidth != w || (h.biBitCount != 24 && h.biBitCount != 32)) return 0;
  int reqH = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (reqH != ht) return 0;
  bool topDown = h.biHeight < 0;
  // px is told the buffer's own row order, so y below counts from the top for either kind of
  // bitmap.
  Pixels px = PixelsOf(&bitmap->image, bitmap->bottomUp);
  const int stride = DibStride(w, h.biBitCount);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w));
  int copied = 0;
  // Stops at the bitmap's last row even if more are asked for. In a bottom-up request for a bitmap
  // 100 high, scan 0 is row 99; the first scan copied lands at the start of bits whatever
  // startScan is.
  for (UINT s = startScan; s < startScan + scanLines && s < static_cast<UINT>(ht); ++s) {
    // Scan s counts from the bottom for bottom-up buffers.
    int y = topDown ? static_cast<int>(s) : ht - 1 - static_cast<int>(s);
    FetchRow(px, y, 0, w, row.data(), 0, 0xFFFFFF);
    uchar* dst = static_cast<uchar*>(bits) + static_cast<qsizetype>(s - startScan) * stride;
    if (h.biBitCount == 32) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = row[static_cast<std::size_t>(x)];
        // Bytes go out blue, green, red: a pixel of 0x123456 becomes 56 34 12, then 0.
        dst[4 * x] = p & 0xFF;
        dst[4 * x + 1] = (p >> 8) & 0xFF;
        dst[4 * x + 2] = (p >> 16) & 0xFF;
        dst[4 * x + 3] = 0;
      }
    } else {
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = row[static_cast<std::size_t>(x)];
        dst[3 * x] = p & 0xFF;
        dst[3 * x + 1] = (p >> 8) & 0xFF;
        dst[3 * x + 2] = (p >> 16) & 0xFF;
      }
      // Clears the row padding so that no stale bytes reach the caller: at width 10 the stride is
      // 32 and 2 bytes follow the 30 of pixels.
      std::memset(dst + 3 * w, 0, static_cast<std::size_t>(stride - 3 * w));
    }
    ++copied;
  }
  return copied;
}

UINT SetDIBColorTable(HDC, HBITMAP bitmap, UINT start, UINT count, const RGBQUAD* colors) {
  if (!bitmap || !colors || !IsLive(bitmap) || bitmap->bitCount > 8) return 0;
  QList<QRgb> table = bitmap->image.colorTable();
  UINT n = 0;
  // i walks the table from start while n walks the caller's array from 0. Entries past the table's
  // end are ignored: start 250 with count 10 in a table of 256 sets 6 and returns 6.
  for (UINT i = start; i < start + count && i < static_cast<UINT>(table.size()); ++i, ++n)
    table[static_cast<qsizetype>(i)] = qRgb(colors[n].rgbRed, colors[n].rgbGreen, colors[n].rgbBlue);
  // The image is not shared, so the table changes in place without touching the pixels.
  bitmap->image.setColorTable(table);
  return n;
}

UINT GetDIBColorTable(HDC, HBITMAP bitmap, UINT start, UINT count, RGBQUAD* colors) {
  if (!bitmap || !colors || !IsLive(bitmap) || bitmap->bitCount > 8) return 0;
  QList<QRgb> table = bitmap->image.colorTable();
  UINT n = 0;
  for (UINT i = start; i < start + count && i < static_cast<UINT>(table.size()); ++i, ++n) {
    QRgb c = table[static_cast<qsizetype>(i)];
    colors[n] = RGBQUAD{static_cast<BYTE>(qBlue(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qRed(c)), 0};
  }
  return n;
}

// ---- CPen ----

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
  int s = style & PS_STYLE_MASK;
  // Only the low four bits pick the line style, so 7 to 15 are refused. The full value is stored,
  // with its end cap and join bits.
  if (s > PS_INSIDEFRAME) return FALSE;
  auto* d = new GdiPenData;
  d->style = style;
  d->width = width < 0 ? 0 : width;
  // Keeps the three colour bytes and drops the top one.
  d->color = color & 0xFFFFFF;
  if (m_hObject) DeleteObject();
  m_hObject = d;
  return TRUE;
}
BOOL CPen::CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : FALSE;
}
int CPen::GetLogPen(LOGPEN* out) const {
  auto* d = static_cast<GdiPenData*>(m_hObject);
  if (!d || !out) return 0;
  out->lopnStyle = static_cast<UINT>(d->style);
  out->lopnWidth = POINT{d->width, 0};
  out->lopnColor = d->color;
  return sizeof(LOGPEN);
}
BOOL CPen::Attach(HPEN h) { return CGdiObject::Attach(h); }
HPEN CPen::Detach() { return static_cast<HPEN>(CGdiObject::Detach()); }
HPEN CPen::GetSafeHandle() const { return static_cast<HPEN>(m_hObject); }
CPen* CPen::FromHandle(HPEN h) { return static_cast<CPen*>(CGdiObject::FromHandle(h)); }

// ---- CBrush ----

BOOL CBrush::CreateSolidBrush(COLORREF color) {
  auto* d = new GdiBrushData;
  d->style = BS_SOLID;
  d->color = color & 0xFFFFFF;
  if (m_hObject) DeleteObject();
  m_hObject = d;
  return TRUE;
}
// Makes an ordinary brush that this wrapper owns and deletes, unlike the shared stock brush from
// GetSysColorBrush.
BOOL CBrush::CreateSysColorBrush(int index) { return CreateSolidBrush(GetSysColor(index)); }
BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  if (!bitmap || !bitmap->m_hObject) return FALSE;
  QImage pic = BitmapPicture(bitmap->GetSafeHandle());
  // Tested before the held brush is replaced, so a bitmap without a picture changes nothing.
  if (pic.isNull()) return FALSE;
  auto* d = new GdiBrushData;
  d->style = BS_PATTERN;
  d->pattern = pic;
  if (m_hObject) DeleteObject();
  m_hObject = d;
  return TRUE;
}
int CBrush::GetLogBrush(LOGBRUSH* out) const {
  auto* d = static_cast<GdiBrushData*>(m_hObject);
  if (!d || !out) return 0;
  out->lbStyle = d->style;
  out->lbColor = d->color;
  out->lbHatch = 0;
  return sizeof(LOGBRUSH);
}
BOOL CBrush::Attach(HBRUSH h) { return CGdiObject::Attach(h); }
HBRUSH CBrush::Detach() { return static_cast<HBRUSH>(CGdiObject::Detach()); }
HBRUSH CBrush::GetSafeHandle() const { return static_cast<HBRUSH>(m_hObject); }
CBrush* CBrush::FromHandle(HBRUSH h) { return static_cast<CBrush*>(CGdiObject::FromHandle(h)); }

// ---- System colour brushes ----
// GetSysColor itself belongs to the windowing layer (one scheme for widgets
// and drawing); the brushes are made from it on first use.

namespace gdi {
// Builds 31 brushes, for indexes 0 to COLOR_MENUBAR (30), on the first call and shares them from
// then on, so each keeps the colour GetSysColor gave at that moment.
GdiBrushData* SysColorBrush(int index) {
  constexpr int kCount = COLOR_MENUBAR + 1;
  struct Brushes {
    GdiBrushData* b[kCount];
    Brushes() {
      for (int i = 0; i < kCount; ++i) {
        b[i] = new GdiBrushData;
        b[i]->color = GetSysColor(i);
        // Marks the brush as stock, so a caller's DeleteObject returns TRUE and leaves it in place
        // for the next caller.
        b[i]->stock = true;
      }
    }
  };
  static Brushes brushes;
  return index >= 0 && index < kCount ? brushes.b[index] : nullptr;
}
}  // namespace gdi

HBRUSH GetSysColorBrush(int index) { return SysColorBrush(index); }
