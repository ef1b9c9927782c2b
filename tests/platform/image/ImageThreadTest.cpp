// Workers (the gallery's thumbnails, the recolouring) decode, resample,
// play metafiles and draw at the same time, each on pictures of its own.
#include <gtest/gtest.h>

#include <thread>

#include "ImageTestUtil.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/image/xImage.h"

using namespace imagetest;

namespace {

// Decodes every fixture, shrinks it to a thumbnail and draws that into a
// bitmap of its own; the sum of the thumbnails' bytes.
unsigned long long Work(const std::vector<std::vector<BYTE>>& files) {
  unsigned long long sum = 0;
  for (const auto& bytes : files) {
    CxImage img;
    if (!img.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), CXIMAGE_FORMAT_UNKNOWN)) continue;
    if (img.AlphaIsValid()) img.AlphaStrip();
    if (!img.Resample(40, 30, CxImage::IM_BICUBIC)) continue;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 40, 30);
    CBitmap* old = dc.SelectObject(&bitmap);
    img.Draw(dc, 0, 0, 40, 30);
    CxImage back;
    back.CreateFromHBITMAP(bitmap, nullptr, TRUE);
    dc.SelectObject(old);
    for (DWORD r = 0; r < back.GetHeight(); ++r)
      for (DWORD i = 0; i < 40 * 3; ++i) sum += back.GetBits(r)[i] * (i + 1);
  }
  return sum;
}

TEST(ImageThreads, WorkersGetTheMainThreadsResults) {
  gdi::EnsureGuiApplication();
  std::vector<std::vector<BYTE>> files;
  for (const char* name : {"quad.png", "quad-alpha.png", "quad8rle.bmp", "quad.gif", "quad.tif", "quad.ico",
                           "quad8.pcx", "quad.jpg", "drawing.emf", "drawing.wmf", "mapped.emf"})
    files.push_back(ReadFixture(name));
  const unsigned long long expected = Work(files);
  ASSERT_NE(expected, 0u);
  std::vector<unsigned long long> results(4, 0);
  std::vector<std::thread> workers;
  for (size_t t = 0; t < results.size(); ++t)
    workers.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) results[t] = Work(files);
    });
  for (auto& w : workers) w.join();
  for (unsigned long long r : results) EXPECT_EQ(r, expected);
}

}  // namespace
