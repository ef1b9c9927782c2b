// Fills and 1:1 copies on 24- and 32-bit bitmaps, pixel for pixel: every
// pixel inside the target and the clip takes the colour or the source pixel,
// every other pixel keeps its own.
#include <cstring>
#include <vector>

#include "GdiTestSupport.h"

namespace {

// Checks fills and 1:1 copies against a plain model worked out for each pixel. A Surface holds
// repeatable noise in one of three memory layouts and hides the layout behind Get and Set. The
// fill and depth tests take a snapshot with All, draw through the DC, then expect either the drawn
// value or the snapshot at each place. ClipToRing adds a clip with curved edges, and the same
// region later tells the model which pixels are inside. Mismatches are counted, so a bad case
// gives one failure and not thousands.
enum Kind { kTopDown24, kBottomUp24, kCompatible32 };

// A bitmap of noise with direct access to its pixels as 0x00RRGGBB.
struct Surface {
  CDC dc;
  CBitmap bmp;
  CBitmap* old = nullptr;
  // Points into the memory of bmp, so it is valid only while bmp lives and is not freed here.
  BYTE* bits = nullptr;
  int w, h, stride;
  Kind kind;
  Surface(Kind k, int width, int height, unsigned seed) : w(width), h(height), kind(k) {
    gdi::EnsureGuiApplication();
    dc.CreateCompatibleDC(nullptr);
    if (k == kCompatible32) {
      bmp.CreateCompatibleBitmap(&dc, w, h);
      stride = 4 * w;
    } else {
      BITMAPINFO bi{};
      bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, k == kTopDown24 ? -h : h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
      void* p = nullptr;
      bmp.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0));
      stride = DibStride(w, 24);
    }
    old = dc.SelectObject(&bmp);
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    // A compatible bitmap reports no bits, so its QImage supplies them. constBits is used because
    // bits() may detach a shared image, and the pointer would then miss the memory the DC draws
    // on.
    bits = static_cast<BYTE*>(bm.bmBits ? bm.bmBits : const_cast<uchar*>(gdi::BitmapImage(bmp)->constBits()));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Unsigned overflow wraps by definition, so a seed gives the same noise on each run. The
        // lowest 8 bits are dropped because they repeat after short cycles in such a generator.
        seed = seed * 1103515245u + 12345u;
        Set(x, y, seed >> 8 & 0xFFFFFF);
      }
  }
  // Deselects bmp before the members go; bmp is destroyed ahead of dc, being declared after it.
  ~Surface() { dc.SelectObject(old); }
  // Coordinates count from the top left and are not checked. In a bottom-up surface of 61 x 59 the
  // stride is 184, so pixel (2, 0) starts at 58 * 184 + 2 * 3 = 10678.
  BYTE* Pixel(int x, int y) {
    const int row = kind == kBottomUp24 ? h - 1 - y : y;
    return bits + static_cast<size_t>(row) * stride + (kind == kCompatible32 ? 4 : 3) * x;
  }
  // The fourth byte of a 32-bit pixel is left out, so values from all three layouts compare
  // directly.
  DWORD Get(int x, int y) {
    BYTE* p = Pixel(x, y);
    return p[0] | p[1] << 8 | DWORD(p[2]) << 16;
  }
  void Set(int x, int y, DWORD v) {
    BYTE* p = Pixel(x, y);
    p[0] = v & 0xFF;
    p[1] = v >> 8 & 0xFF;
    p[2] = v >> 16 & 0xFF;
    if (kind == kCompatible32) p[3] = 0xFF;
  }
  std::vector<DWORD> All() {
    std::vector<DWORD> v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.push_back(Get(x, y));
    return v;
  }
};

const char* Name(Kind k) { return k == kTopDown24 ? "24 top-down" : k == kBottomUp24 ? "24 bottom-up" : "32"; }

// The ring of a disc label, as the export clips to it (scale times larger).
void ClipToRing(CDC& dc, CRgn& ring, int scale = 1) {
  CRgn outer, hole;
  outer.CreateEllipticRgn(3 * scale, 2 * scale, 60 * scale, 57 * scale);
  hole.CreateEllipticRgn(22 * scale, 21 * scale, 40 * scale, 39 * scale);
  // CombineRgn needs an existing region to write to, hence the empty one. The caller owns ring and
  // can ask it about single pixels after the drawing.
  ring.CreateRectRgn(0, 0, 0, 0);
  ring.CombineRgn(&outer, &hole, RGN_DIFF);
  dc.SelectClipRgn(&ring);
}

}  // namespace

TEST(FillCopyPixels, SolidFillsTouchExactlyTheVisiblePartOfTheRectangle) {
  struct Case {
    COLORREF color;
    RECT rect;
    bool ring;
  };
  const Case cases[] = {
      {RGB(255, 255, 255), {0, 0, 61, 59}, false},   // the export's white page
      {RGB(255, 235, 180), {-5, -3, 70, 70}, true},  // a disc colour in the ring, beyond the edges
      {RGB(17, 17, 17), {10, 4, 11, 50}, false},     // one column, grey
      {RGB(1, 2, 3), {7, 9, 47, 10}, true},          // one row through the ring
  };
  for (Kind k : {kTopDown24, kBottomUp24, kCompatible32})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << Name(k) << " colour " << std::hex << c.color);
      Surface s(k, 61, 59, 7);
      const std::vector<DWORD> before = s.All();
      CRgn ring;
      if (c.ring) ClipToRing(s.dc, ring);
      s.dc.FillSolidRect(&c.rect, c.color);
      // A COLORREF has red in its lowest byte, while Get returns blue there. RGB(255, 235, 180)
      // becomes 0xFFEBB4.
      const DWORD want = TestCanvas::Qt(c.color);
      int wrong = 0;
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          // Right and bottom edges are exclusive, so the rectangle from 10 to 11 is a single
          // column.
          const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom &&
                              (!c.ring || ring.PtInRegion(x, y));
          wrong += s.Get(x, y) != (inside ? want : before[static_cast<size_t>(y) * s.w + x]);
        }
      EXPECT_EQ(wrong, 0);
    }
}

// Pages of many megabytes are filled by several threads, row ranges each:
// still exactly the visible part.
TEST(FillCopyPixels, LargeFillsSharedOutTouchExactlyTheVisiblePart) {
  for (Kind k : {kTopDown24, kCompatible32})
    for (const bool ring : {false, true}) {
      SCOPED_TRACE(testing::Message() << Name(k) << (ring ? " in the ring" : ""));
      // About 9.7 MB at 24 bits and 13 MB at 32 bits.
      Surface s(k, 1830, 1770, 11);
      const std::vector<DWORD> before = s.All();
      CRgn clip;
      if (ring) ClipToRing(s.dc, clip, 30);
      // Reaches past the left edge and covers the full width, so the model below need not test x.
      // Rows 0 and 1769 lie outside and must keep their noise.
      const RECT rect{-4, 1, 1830, 1769};
      s.dc.FillSolidRect(&rect, RGB(200, 40, 90));
      const DWORD want = TestCanvas::Qt(RGB(200, 40, 90));
      long wrong = 0;
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          const bool inside = y >= rect.top && y < rect.bottom && (!ring || clip.PtInRegion(x, y));
          wrong += s.Get(x, y) != (inside ? want : before[static_cast<size_t>(y) * s.w + x]);
        }
      EXPECT_EQ(wrong, 0);
    }
}

TEST(FillCopyPixels, CopiesBetweenDepthsKeepEverySourcePixel) {
  for (Kind from : {kTopDown24, kBottomUp24, kCompatible32})
    for (Kind to : {kTopDown24, kBottomUp24, kCompatible32})
      for (bool ring : {false, true}) {
        SCOPED_TRACE(testing::Message() << Name(from) << " to " << Name(to) << (ring ? " in the ring" : ""));
        // Different seeds keep the two noises apart, so a pixel that was not copied shows up as
        // wrong.
        Surface src(from, 45, 37, 3), dst(to, 61, 59, 11);
        const std::vector<DWORD> before = dst.All();
        CRgn clip;
        if (ring) ClipToRing(dst.dc, clip);
        // Partly beyond the destination and beyond the source.
        const int dx = -4, dy = 9, sx = 2, sy = -3, w = 60, h = 40;
        dst.dc.BitBlt(dx, dy, w, h, &src.dc, sx, sy, SRCCOPY);
        int wrong = 0;
        for (int y = 0; y < dst.h; ++y)
          for (int x = 0; x < dst.w; ++x) {
            // With these offsets u = x + 6 and v = y - 12. Source columns 6 to 44 land on x = 0 to
            // 38, source rows 0 to 36 on y = 12 to 48; the rest of the destination must stay as it
            // was.
            const int u = x - dx + sx, v = y - dy + sy;
            const bool inside = x >= dx && x < dx + w && y >= dy && y < dy + h && u >= 0 && u < src.w && v >= 0 &&
                                v < src.h && (!ring || clip.PtInRegion(x, y));
            wrong += dst.Get(x, y) != (inside ? src.Get(u, v) : before[static_cast<size_t>(y) * dst.w + x]);
          }
        EXPECT_EQ(wrong, 0);
      }
}

TEST(FillCopyPixels, PackedPicturesDrawnAtTheirSizeAreCopiedExactly) {
  // A bottom-up 24-bit picture, as the imaging kit hands its pixels over,
  // and a 32-bit one whose unused bytes are 0.
  for (int bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    const int w = 23, h = 17;
    BITMAPINFO bi{};
    bi.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
    const int stride = DibStride(w, bpp);
    std::vector<BYTE> bits(static_cast<size_t>(stride) * h);
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 37 + (i >> 5));
    if (bpp == 32)
      for (size_t i = 3; i < bits.size(); i += 4) bits[i] = 0;
    for (Kind to : {kTopDown24, kCompatible32}) {
      Surface dst(to, 30, 20, 5);
      // HALFTONE blends pixels when the size changes. Here both sizes are 23 x 17, so each pixel
      // must arrive unblended.
      dst.dc.SetStretchBltMode(HALFTONE);
      dst.dc.StretchDIBits(4, 2, w, h, 0, 0, w, h, bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
      int wrong = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The positive height makes the picture bottom-up: its top row is row 16 in memory.
          const BYTE* p = bits.data() + static_cast<size_t>(h - 1 - y) * stride + bpp / 8 * x;
          wrong += dst.Get(4 + x, 2 + y) != (p[0] | p[1] << 8 | DWORD(p[2]) << 16);
          // The zero fourth bytes of the source must not be carried over; drawn pixels keep 0xFF
          // there.
          if (to == kCompatible32) wrong += dst.Pixel(4 + x, 2 + y)[3] != 0xFF;
        }
      EXPECT_EQ(wrong, 0) << Name(to);
    }
  }
}
