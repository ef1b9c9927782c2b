// Device contexts, bitmaps and objects: selection, DIB sections, palettes.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "GdiTestSupport.h"

// Exercises the object side of the GDI layer: what a selection hands back, how long selected
// objects live, and how the memory of DIB sections relates to what a DC draws. Each test builds
// its own DCs and bitmaps, after gdi::EnsureGuiApplication or through TestCanvas, whose
// constructor makes that call. Header fills in the BITMAPINFO for the DIB tests, which write
// through the DC or the raw pointer and read back by the other way.
TEST(DcObjects, SelectingReturnsWhatWasDisplaced) {
  gdi::EnsureGuiApplication();
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap a, b;
  ASSERT_TRUE(a.CreateCompatibleBitmap(&dc, 4, 4));
  ASSERT_TRUE(b.CreateCompatibleBitmap(&dc, 4, 4));
  // The displaced bitmap is kept so that it can go back in at the end. By then neither a nor b is
  // selected, and both are destroyed before dc, which is declared first.
  CBitmap* stock = dc.SelectObject(&a);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(stock->GetBitmapDimension(), CSize(1, 1));  // the 1 x 1 bitmap of a new memory DC
  // Handles are compared, not CBitmap pointers: the same GDI object must come back, whichever
  // wrapper carries it.
  EXPECT_EQ(dc.SelectObject(&b)->GetSafeHandle(), a.GetSafeHandle());
  EXPECT_EQ(dc.SelectObject(stock)->GetSafeHandle(), b.GetSafeHandle());

  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* oldPen = dc.SelectObject(&red);
  ASSERT_NE(oldPen, nullptr);
  EXPECT_EQ(oldPen->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.SelectObject(oldPen)->GetSafeHandle(), red.GetSafeHandle());
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  ASSERT_NE(oldBrush, nullptr);
  EXPECT_EQ(oldBrush->m_hObject, GetStockObject(WHITE_BRUSH));
}

TEST(DcObjects, ABitmapIsSelectedIntoOneDcAtATime) {
  gdi::EnsureGuiApplication();
  CDC one, two;
  one.CreateCompatibleDC(nullptr);
  two.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&one, 8, 8);
  CBitmap* old = one.SelectObject(&bmp);
  ASSERT_NE(old, nullptr);
  // The second DC refuses a bitmap that is still selected elsewhere and returns null. Once the
  // first DC has its old bitmap back, the same call succeeds.
  EXPECT_EQ(two.SelectObject(&bmp), nullptr);
  one.SelectObject(old);
  EXPECT_NE(two.SelectObject(&bmp), nullptr);
}

TEST(DcObjects, ADeletedObjectStaysUsableWhileSelected) {
  TestCanvas c(8, 8);
  auto* pen = new CPen(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* old = c.dc.SelectObject(pen);
  delete pen;  // the handle goes, the selected pen lives on until deselected
  // LineTo leaves out its end point, so the line covers x = 0 to 7 of row 2, and (3, 2) lies on
  // it.
  c.dc.MoveTo(0, 2);
  c.dc.LineTo(8, 2);
  EXPECT_TRUE(c.Is(3, 2, RGB(0, 0, 255)));
  c.dc.SelectObject(old);
  // Stock objects are never deleted, and deleting twice fails the second time.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  CBrush brush(RGB(1, 2, 3));
  // Detach takes the handle away from the CBrush, so the brush's destructor does not delete it and
  // both results below come from the explicit calls.
  HBRUSH h = brush.Detach();
  EXPECT_TRUE(DeleteObject(h));
  EXPECT_FALSE(DeleteObject(h));
}

TEST(DcObjects, CompatibleBitmapsRefuseImpossibleSizes) {
  gdi::EnsureGuiApplication();
  CBitmap b;
  EXPECT_FALSE(b.CreateCompatibleBitmap(nullptr, 0, 10));
  EXPECT_FALSE(b.CreateCompatibleBitmap(nullptr, -5, 10));
  // At 4 bytes a pixel this would need 160 GB, so the size must be refused, not wrapped around to
  // something small.
  EXPECT_FALSE(b.CreateCompatibleBitmap(nullptr, 200000, 200000));
  EXPECT_TRUE(b.CreateCompatibleBitmap(nullptr, 3, 2));
  BITMAP info{};
  ASSERT_EQ(b.GetBitmap(&info), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(info.bmBitsPixel, 32);
  // Null bits mark a bitmap that shows no memory to the caller, unlike a DIB section.
  EXPECT_EQ(info.bmBits, nullptr);
}

namespace {
// Describes uncompressed pixels in one plane; a negative h means top-down rows. BITMAPINFO has
// room for a single colour, so an 8-bit palette needs a larger structure around this header.
BITMAPINFO Header(int w, int h, int bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}
}  // namespace

// Blue, green, red per pixel; rows padded to 4 bytes; row order by the sign
// of the height.
TEST(DibSections, BitsAreBgrRowsPaddedInEitherOrder) {
  gdi::EnsureGuiApplication();
  for (int bits : {24, 32}) {
    for (bool topDown : {true, false}) {
      // Five pixels of 24 bits take 15 bytes and are padded to 16; at 32 bits they take 20 and
      // need no padding.
      const int w = 5, h = 3;
      BITMAPINFO bi = Header(w, topDown ? -h : h, bits);
      void* p = nullptr;
      HBITMAP hb = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
      ASSERT_NE(hb, nullptr);
      ASSERT_NE(p, nullptr);
      CBitmap bmp;
      // From here bmp owns the handle and deletes the section at the end of the round; p is valid
      // no longer than that.
      bmp.Attach(hb);
      EXPECT_EQ(bmp.GetBits(), p);
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      CBitmap* old = dc.SelectObject(&bmp);
      dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
      dc.SetPixel(0, 0, RGB(10, 20, 30));     // top-left
      dc.SetPixel(w - 1, h - 1, RGB(1, 2, 3)); // bottom-right
      const int stride = DibStride(w, bits);
      const int bpp = bits / 8;
      const auto* b = static_cast<const BYTE*>(p);
      // Bottom-up, the top row is the last in memory: at 24 bits it starts at byte 2 * 16 = 32.
      const BYTE* top = b + (topDown ? 0 : (h - 1) * stride);
      const BYTE* bottom = b + (topDown ? (h - 1) * stride : 0);
      EXPECT_EQ(top[0], 30) << bits << topDown;
      EXPECT_EQ(top[1], 20);
      EXPECT_EQ(top[2], 10);
      EXPECT_EQ(bottom[(w - 1) * bpp], 3);
      EXPECT_EQ(bottom[(w - 1) * bpp + 2], 1);
      // Writing the bits shows through the DC.
      BYTE* mid = static_cast<BYTE*>(p) + stride;
      // With three rows, the second row in memory is picture row 1 in both orders, so one address
      // serves all four rounds.
      mid[2 * bpp] = 200;  // blue of (2, 1)
      EXPECT_EQ(dc.GetPixel(2, 1), RGB(0, 0, 200));
      EXPECT_EQ(stride, bits == 24 ? 16 : 20);
      dc.SelectObject(old);
    }
  }
}

namespace {

// Resident bytes of the process.
long ResidentBytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  // Both figures are counts of pages. The first, the total size, is read only to reach the second,
  // the resident part.
  const int got = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}

}  // namespace

// A large section's rows given back while it is read once more: their
// memory leaves the process, the rest keeps its bytes; small sections and
// ranges beyond the pixels are left alone.
TEST(DibSections, RowsOfALargeSectionAreGivenBackAsTheyGo) {
  gdi::EnsureGuiApplication();
  const int w = 2000, h = 2000;
  BITMAPINFO bi = Header(w, -h, 24);
  void* p = nullptr;
  CBitmap big;
  ASSERT_TRUE(big.Attach(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0)));
  const size_t stride = DibStride(w, 24), total = stride * h;
  auto* bytes = static_cast<BYTE*>(p);
  // Writing every byte makes the whole section resident, so that the drop measured below can show.
  std::memset(bytes, 0x5A, total);
  const long before = ResidentBytes();
  // The last argument is a length, not an end: rows 100 to 1599 go, 1500 * 6000 = 9,000,000 bytes.
  // The check asks for a drop of more than 8,400,000, which leaves room for partial pages and
  // other allocations.
  DiscardDIBSectionBytes(big.GetSafeHandle(), 100 * stride, 1500 * stride);
  EXPECT_LT(ResidentBytes(), before - static_cast<long>(1400 * stride));
  EXPECT_EQ(bytes[100 * stride - 1], 0x5A);   // the row before
  EXPECT_EQ(bytes[1600 * stride], 0x5A);      // the row after
  EXPECT_EQ(bytes[800 * stride], 0);          // given back
  DiscardDIBSectionBytes(big.GetSafeHandle(), total - 10, 1 << 20);  // past the end: cut to it
  DiscardDIBSectionBytes(big.GetSafeHandle(), total, 4096);
  // The last ten bytes were inside the range of the first of these two calls, yet they must keep
  // their value.
  EXPECT_EQ(bytes[total - 1], 0x5A);

  // The small section has 40 rows of 120 bytes, 4800 in all. Even a request for its whole length
  // must change nothing.
  BITMAPINFO small = Header(40, -40, 24);
  void* q = nullptr;
  CBitmap little;
  ASSERT_TRUE(little.Attach(CreateDIBSection(nullptr, &small, DIB_RGB_COLORS, &q, nullptr, 0)));
  std::memset(q, 0x33, DibStride(40, 24) * 40);
  DiscardDIBSectionBytes(little.GetSafeHandle(), 0, DibStride(40, 24) * 40);
  EXPECT_EQ(static_cast<BYTE*>(q)[0], 0x33);
  DiscardDIBSectionBytes(nullptr, 0, 100);
}

TEST(DibSections, BadHeadersFail) {
  gdi::EnsureGuiApplication();
  // The non-null start value shows that a failing call clears the pointer.
  void* p = reinterpret_cast<void*>(1);
  BITMAPINFO bi = Header(0, 10, 24);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0), nullptr);
  EXPECT_EQ(p, nullptr);
  bi = Header(10, 10, 7);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0), nullptr);
  // 60000 x 60000 pixels of 4 bytes are 14.4 GB, more than a 32-bit size can hold.
  bi = Header(60000, -60000, 32);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0), nullptr);
  bi = Header(4, 4, 24);
  bi.bmiHeader.biCompression = BI_RLE8;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0), nullptr);
}

TEST(DibSections, PaletteChangesWithoutTouchingThePixels) {
  TestCanvas target(4, 1);
  // Same layout as BITMAPINFO but with a full palette; the cast below relies on the colours
  // following the header directly.
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } bi{};
  bi.h = Header(4, -1, 8).bmiHeader;
  for (int i = 0; i < 256; ++i) bi.colors[i] = RGBQUAD{0, 0, 0, 0};
  bi.colors[1] = RGBQUAD{255, 0, 0, 0};  // blue
  void* p = nullptr;
  CBitmap bmp;
  bmp.Attach(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &p, nullptr, 0));
  ASSERT_NE(p, nullptr);
  // The four bytes are palette indices, one full row without padding, and all name entry 1.
  std::memset(p, 1, 4);
  CDC src;
  src.CreateCompatibleDC(nullptr);
  CBitmap* old = src.SelectObject(&bmp);
  target.dc.BitBlt(0, 0, 4, 1, &src, 0, 0, SRCCOPY);
  EXPECT_TRUE(target.Is(2, 0, RGB(0, 0, 255)));
  RGBQUAD green{0, 255, 0, 0};
  // Sets one entry, starting at index 1, while the bitmap stays selected in src. The next blit
  // must show green, so a picture converted with the old palette may not be used again.
  EXPECT_EQ(SetDIBColorTable(nullptr, bmp, 1, 1, &green), 1u);
  EXPECT_EQ(static_cast<BYTE*>(p)[2], 1);
  target.dc.BitBlt(0, 0, 4, 1, &src, 0, 0, SRCCOPY);
  EXPECT_TRUE(target.Is(2, 0, RGB(0, 255, 0)));
  RGBQUAD back{};
  EXPECT_EQ(GetDIBColorTable(nullptr, bmp, 1, 1, &back), 1u);
  EXPECT_EQ(back.rgbGreen, 255);
  src.SelectObject(old);
}

TEST(DibSections, GetDIBitsCopiesRowsInTheAskedOrder) {
  TestCanvas c(3, 2, RGB(0, 0, 0));
  c.dc.SetPixel(0, 0, RGB(9, 8, 7));
  BITMAPINFO bi = Header(0, 0, 24);
  // Without a buffer the call only fills in the header. Three pixels take 9 bytes, padded to 12,
  // and two rows make 24. The positive height it leaves behind makes the next call bottom-up.
  ASSERT_EQ(GetDIBits(nullptr, c.bmp, 0, 0, nullptr, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biWidth, 3);
  EXPECT_EQ(bi.bmiHeader.biSizeImage, 24u);
  std::vector<BYTE> rows(24, 0xEE);
  ASSERT_EQ(GetDIBits(nullptr, c.bmp, 0, 2, rows.data(), &bi, DIB_RGB_COLORS), 2);
  // Bottom-up: the top row is the second in memory.
  EXPECT_EQ(rows[12], 7);
  EXPECT_EQ(rows[13], 8);
  EXPECT_EQ(rows[14], 9);
  // The buffer started as 0xEE, so a 0 here proves that padding is written too.
  EXPECT_EQ(rows[9], 0);  // padding
}

TEST(DeviceCaps, MemoryDcsAreLikeTheScreen) {
  gdi::EnsureGuiApplication();
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_GT(dc.GetDeviceCaps(HORZRES), 0);
  // Screens have no unprintable margin, unlike the printer pages, which report one.
  EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
}
