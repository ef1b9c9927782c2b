// The byte layouts that files, the clipboard and the imaging kit rely on.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

// Pins structure sizes, field offsets and DibStride results to the numbers of the binary DIB
// format.
TEST(GdiRecords, DibLayouts) {
  // Natural alignment would give 16, so this holds only while the structure is packed.
  EXPECT_EQ(sizeof(BITMAPFILEHEADER), 14u);
  EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfOffBits), 10u);
  EXPECT_EQ(sizeof(BITMAPINFOHEADER), 40u);
  EXPECT_EQ(sizeof(RGBQUAD), 4u);
  EXPECT_EQ(sizeof(RGBTRIPLE), 3u);
  EXPECT_EQ(offsetof(BITMAPINFO, bmiColors), 40u);
  EXPECT_EQ(sizeof(RGNDATAHEADER), 32u);
}

TEST(GdiRecords, DibStrideIsPaddedToFourBytes) {
  struct Case { int width, bits, stride; };
  const Case cases[] = {{1, 24, 4}, {3, 24, 12}, {5, 24, 16}, {20, 8, 20}, {21, 8, 24},
                        {33, 1, 8}, {32, 1, 4}, {9, 4, 8}, {7, 32, 28}};
  // Rows round up to whole 32-bit units: 21 pixels of 8 bits are 168 bits, so 6 units, 24 bytes.
  for (const Case& c : cases) EXPECT_EQ(DibStride(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
}
