/*
 * Formats numbers, makes top-down DIB sections, and turns a picture into a region by scanning for
 * runs of wanted pixels. BitmapToRegion copies the picture into a 32-bit section, adds a one-row
 * rectangle per run to a RegionBuffer, and has Flush merge the buffer into the joined region when
 * it reaches the batch size and once more at the end. The buffer must Grow before its first Reset,
 * since Reset writes through the header that Grow allocates.
 */
#include "controls/DrawUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

CString IntToString(int n) {
  CString s;
  s.Format("%d", n);
  return s;
}

HBITMAP CreateTopDownDIBSection(HDC dc, int width, int height, void** bits, int bitsPerPixel) {
  if (bits) *bits = nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  // A negative height would turn positive in the header and ask for bottom-up rows, so it is
  // refused along with zero.
  if (height <= 0) return nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

namespace {

constexpr DWORD kGrowBy = 100;
constexpr DWORD kRectsPerRegion = 2000;

// A rectangle-list buffer: the 32-byte header, then the rectangles.
struct RegionBuffer {
  std::vector<char> bytes;
  DWORD capacity = 0;

  RGNDATA* Data() { return reinterpret_cast<RGNDATA*>(bytes.data()); }
  RECT* Rects() { return reinterpret_cast<RECT*>(bytes.data() + sizeof(RGNDATAHEADER)); }

  void Reset() {
    RGNDATA* d = Data();
    d->rdh.dwSize = sizeof(RGNDATAHEADER);
    d->rdh.iType = RDH_RECTANGLES;
    d->rdh.nCount = 0;
    d->rdh.nRgnSize = 0;
    // The bounds start inside out, so the first rectangle added sets them. The capacity stays, and
    // the next batch reuses the memory.
    d->rdh.rcBound = RECT{INT_MAX, INT_MAX, 0, 0};
  }
  bool Grow() {
    try {
      capacity += kGrowBy;
      bytes.resize(sizeof(RGNDATAHEADER) + capacity * sizeof(RECT));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  bool Add(const RECT& r) {
    if (Data()->rdh.nCount >= capacity && !Grow()) return false;
    // Taken after Grow, because a resize can move the bytes.
    RGNDATAHEADER& h = Data()->rdh;
    Rects()[h.nCount++] = r;
    if (r.left < h.rcBound.left) h.rcBound.left = r.left;
    if (r.top < h.rcBound.top) h.rcBound.top = r.top;
    if (r.right > h.rcBound.right) h.rcBound.right = r.right;
    if (r.bottom > h.rcBound.bottom) h.rcBound.bottom = r.bottom;
    return true;
  }
};

// Makes a region from the buffer, joins it to the region built so far and
// empties the buffer.
void Flush(RegionBuffer& buf, CRgn& joined, bool& haveJoined) {
  RGNDATA* d = buf.Data();
  d->rdh.nRgnSize = d->rdh.nCount * sizeof(RECT);
  CRgn part;
  part.CreateFromData(nullptr, static_cast<int>(sizeof(RGNDATAHEADER) + d->rdh.nRgnSize), d);
  if (!haveJoined) {
    // CopyRgn needs an existing region to write into, so an empty one is made first.
    joined.CreateRectRgn(0, 0, 0, 0);
    joined.CopyRgn(&part);
    haveJoined = true;
  } else {
    joined.CombineRgn(&joined, &part, RGN_OR);
  }
  buf.Reset();
}

}  // namespace

HRGN BitmapToRegion(HBITMAP bitmap, COLORREF key, int mode) {
  if (!bitmap) return nullptr;
  BITMAP bm{};
  if (!GetObject(bitmap, sizeof(BITMAP), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return nullptr;
  const int w = bm.bmWidth, h = bm.bmHeight;

  // A 32-bit bottom-up work section, and the bitmap copied into it.
  CDC work, source;
  if (!work.CreateCompatibleDC(nullptr) || !source.CreateCompatibleDC(nullptr)) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  CBitmap section;
  if (!section.Attach(CreateDIBSection(work, &info, DIB_RGB_COLORS, &bits, nullptr, 0)) || !bits) return nullptr;
  CBitmap* oldWork = work.SelectObject(&section);
  if (!oldWork) return nullptr;
  CBitmap* given = CBitmap::FromHandle(bitmap);
  CBitmap* oldSource = given ? source.SelectObject(given) : nullptr;
  if (oldSource) {
    work.BitBlt(0, 0, w, h, &source, 0, 0, SRCCOPY);
    source.SelectObject(oldSource);
  } else if (GetDIBits(work, bitmap, 0, static_cast<UINT>(h), bits, &info, DIB_RGB_COLORS) != h) {
    // A bitmap selected into another DC is read without selecting it.
    work.SelectObject(oldWork);
    return nullptr;
  }

  RegionBuffer buf;
  if (!buf.Grow()) {
    work.SelectObject(oldWork);
    return nullptr;
  }
  buf.Reset();
  CRgn joined;
  bool haveJoined = false;
  const BYTE kr = GetRValue(key), kg = GetGValue(key), kb = GetBValue(key);
  const int stride = w * 4;
  bool ok = true;
  // The rows from the picture's top row: the last row of a bottom-up section.
  for (int y = 0; y < h && ok; ++y) {
    const BYTE* row = static_cast<const BYTE*>(bits) + static_cast<std::size_t>(h - 1 - y) * stride;
    int x = 0;
    while (x < w && ok) {
      auto included = [&](int i) {
        const BYTE* p = row + 4 * i;
        // Pixels are stored blue, green, red; the fourth byte takes no part in the match.
        bool match = p[0] == kb && p[1] == kg && p[2] == kr;
        return mode == 0 ? match : !match;
      };
      while (x < w && !included(x)) ++x;
      int start = x;
      while (x < w && included(x)) ++x;
      // With pixels 2, 3, 4 and 7 of an 8-pixel row included, the runs become x 2 to 5 and 7 to 8,
      // right edge exclusive. start equals x when the row ended without another run.
      if (x > start) {
        ok = buf.Add(RECT{start, y, x, y + 1});
        if (ok && buf.Data()->rdh.nCount == kRectsPerRegion) Flush(buf, joined, haveJoined);
      }
    }
  }
  // The section must leave the DC before it can be deleted, which is why the early returns after
  // its selection restore the old bitmap too.
  work.SelectObject(oldWork);
  if (!ok) return nullptr;
  // This runs even with an empty buffer, so a picture without wanted pixels yields an empty region
  // rather than null.
  Flush(buf, joined, haveJoined);
  return joined.Detach();
}
