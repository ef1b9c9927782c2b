// Helpers shared by the imaging kit's tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image/xImage.h"

namespace imagetest {

inline std::string Fixture(const std::string& name) { return std::string(TEST_DATA_DIR) + "/image/" + name; }

inline std::vector<BYTE> ReadFixture(const std::string& name) {
  std::ifstream in(Fixture(name), std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Rgb {
  int r, g, b;
};

inline Rgb PixelAt(const CxImage& img, long x, long y) {
  RGBQUAD c = img.GetPixelColor(x, y, false);
  return Rgb{c.rgbRed, c.rgbGreen, c.rgbBlue};
}

// The pixels of quad.png: a black pixel at the top left, then red, green,
// blue and olive quarters.
struct Spot {
  long x, y;
  Rgb color;
};
inline const std::vector<Spot>& QuadSpots() {
  static const std::vector<Spot> spots = {
      {0, 0, {0, 0, 0}},     {5, 3, {255, 0, 0}},    {10, 7, {255, 0, 0}},    {15, 3, {0, 255, 0}},
      {22, 0, {0, 255, 0}},  {5, 12, {0, 0, 255}},   {0, 16, {0, 0, 255}},    {15, 12, {128, 128, 0}},
      {22, 16, {128, 128, 0}}, {11, 8, {128, 128, 0}},
  };
  return spots;
}

}  // namespace imagetest
