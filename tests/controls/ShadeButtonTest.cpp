// The shaded button's face images.
#include <gtest/gtest.h>

#include "controls/ShadeButton.h"

namespace {

// Readers of the packed block: header, 256 palette entries, rows bottom-up.
COLORREF PaletteEntry(const CPaletteDib& img, int index) {
  // The palette lies directly behind the header, so the block is read from that offset. Masking
  // the index keeps it within the 256 entries: 256 would read entry 0 again.
  const RGBQUAD& q = reinterpret_cast<const RGBQUAD*>(img.m_pBlock + sizeof(BITMAPINFOHEADER))[index & 0xFF];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}
// Reads red alone, which equals the grey only while the palette is uncoloured.
int Grey(const CPaletteDib& img, int index) { return GetRValue(PaletteEntry(img, index)); }
// Here r counts rows as they lie in memory, and the step is m_nStride rather than the width
// because a row may carry padding. Nothing is range checked, so callers must keep r and x inside
// the image.
BYTE& Stored(const CPaletteDib& img, int r, int x) { return img.GetBits()[static_cast<std::size_t>(r) * img.m_nStride + x]; }
int PixelIndex(const CPaletteDib& img, int x, int y) { return Stored(img, img.Height() - 1 - y, x); }
bool IsEmpty(const CPaletteDib& img) { return img.m_pBlock == nullptr; }

TEST(ShadeButton, TheFacePaletteIsTheFixedGreyRampAndTheHoverCopyIsLighter) {
  CShadeButton b;
  b.BuildShade(75, 23, 6, 8, 10, 0, 0);
  const CPaletteDib& face = b.Face();
  ASSERT_FALSE(IsEmpty(face));
  EXPECT_EQ(face.m_bih.biBitCount, 8);
  EXPECT_EQ(face.m_nColors, 256);
  // The ramp is not a straight line: from 128 to 255 that would give 159 at index 64, where 156 is
  // expected.
  for (auto [index, grey] : {std::pair{0, 128}, {64, 156}, {128, 185}, {191, 220}, {255, 255}})
    EXPECT_EQ(Grey(face, index), grey) << index;
  // A highlight of 10 mixes in a tenth of white, and the integer division cuts the remainder:
  // index 0 gives (128 * 90 + 2550) / 100 = 140.
  for (int i : {0, 64, 128, 255}) EXPECT_EQ(Grey(b.HoverFace(), i), (Grey(face, i) * 90 + 255 * 10) / 100) << i;
  EXPECT_EQ(face.Width(), 75);
  EXPECT_EQ(face.Height(), 23);

  // Highlight above 100 acts as 100: a white hover face.
  b.BuildShade(20, 10, 6, 8, 250, 0, 0);
  for (int i : {0, 100, 255}) EXPECT_EQ(PaletteEntry(b.HoverFace(), i), RGB(255, 255, 255));
  // Colouring blends the ramp toward the colour.
  b.BuildShade(20, 10, 6, 8, 10, 100, RGB(10, 20, 30));
  // At a colouring of 100 the grey drops out entirely, so the index chosen does not matter.
  EXPECT_EQ(PaletteEntry(b.Face(), 77), RGB(10, 20, 30));
}

TEST(ShadeButton, TheSoftBumpIsLightestTopLeftWithinItsNoise) {
  CShadeButton b;
  const int W = 80, H = 24;
  b.BuildShade(W, H, 6, 8, 10, 0, 0);
  const CPaletteDib& face = b.Face();
  int minV = 255, maxV = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int v = PixelIndex(face, x, y);
      minV = std::min(minV, v);
      maxV = std::max(maxV, v);
    }
  // 8..247 before a noise of -8..+8.
  EXPECT_GE(minV, 0);
  EXPECT_LE(maxV, 255);
  // Averages a 3 x 3 patch. Noise moves each average by at most 8, so two corners differ by at
  // most 16 through noise alone, far below the 100 demanded.
  auto corner = [&](int x0, int y0) {
    int sum = 0;
    for (int y = y0; y < y0 + 3; ++y)
      for (int x = x0; x < x0 + 3; ++x) sum += PixelIndex(face, x, y);
    return sum / 9;
  };
  EXPECT_GT(corner(0, 0), corner(W - 3, H - 3) + 100);

  // Granularity 0: a noise of 0 or 1; plain noise sits round 128.
  b.BuildShade(30, 10, 0, 0, 10, 0, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) {
      const int v = PixelIndex(b.Face(), x, y);
      EXPECT_TRUE(v == 128 || v == 129) << v;
    }
  b.BuildShade(30, 10, 9, 8, 10, 0, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 30; ++x) {
      const int v = PixelIndex(b.Face(), x, y);
      EXPECT_GE(v, 120);
      EXPECT_LE(v, 136);
    }
}

TEST(ShadeButton, TinyAndEmptySizesAreSafeForEveryEffect) {
  CShadeButton b;
  // One button is rebuilt throughout, so each build must also replace an image of another size.
  for (UINT effect = 0; effect <= 9; ++effect)
    for (auto [w, h] : {std::pair{1, 1}, {3, 1}, {5, 2}, {1, 40}, {200, 3}}) {
      b.BuildShade(w, h, effect, 8, 10, 0, 0);
      EXPECT_EQ(b.Face().Width(), w) << effect;
      EXPECT_EQ(b.Face().Height(), h) << effect;
    }
  // The loop has left a 200 x 3 face behind, so a zero width must drop the old images as well as
  // build none.
  b.BuildShade(0, 10, 6, 8, 10, 0, 0);
  EXPECT_TRUE(IsEmpty(b.Face()));
  EXPECT_TRUE(IsEmpty(b.HoverFace()));
}

TEST(ShadeImage, PixelsOutsideAreIgnoredAndRowsAreStoredBottomUp) {
  CPaletteDib img;
  ASSERT_TRUE(img.Create(5, 3, 8));
  img.SetPixelIndex(0, 0, 7);
  // These three writes lie one step beyond the left, right and bottom edges in turn.
  img.SetPixelIndex(-1, 0, 9);
  img.SetPixelIndex(5, 2, 9);
  img.SetPixelIndex(0, 3, 9);
  EXPECT_EQ(Stored(img, 2, 0), 7);  // the top row is stored last
  EXPECT_EQ(PixelIndex(img, 0, 0), 7);
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 5; ++x)
      if (!(r == 2 && x == 0)) {
        EXPECT_EQ(Stored(img, r, x), 0);
      }
}

}  // namespace
