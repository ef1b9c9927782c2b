// Makes the pictures of the "Backgrounds" library and the program's icon:
// patterns drawn here from simple formulas, so they are ours to ship.
//   make_backgrounds BACKGROUNDS_FOLDER ICON_PNG
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/image/xImage.h"

namespace {

// Computes six square JPEG pictures and one PNG icon pixel by pixel. Each Make call takes a
// function from x and y, with y counted from the top, to a colour, fills an image with it and
// saves it. A failed picture does not stop the later ones, but turns the exit status to 1; a wrong
// argument count gives 2.
constexpr double kPi = 3.14159265358979323846;

// Drops the fraction and holds the ends, so formulas may overshoot: 254.9 gives 254 and 300 gives
// 255.
int Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v); }

// A small repeatable noise.
double Noise(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so the same x, y and seed give the same value on each
  // run.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

bool Make(const std::string& path, int w, int h, DWORD type, const std::function<COLORREF(int, int)>& pixel) {
  CxImage image;
  if (!image.Create(w, h, 24)) return false;
  // Image rows count from the bottom, so y = 0 is written to row h - 1.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixelColor(x, h - 1 - y, pixel(x, y));
  if (!image.Save(path.c_str(), type)) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s BACKGROUNDS_FOLDER ICON_PNG\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int n = 1024;
  bool ok = true;
  ok &= Make(dir + "/Dusk Gradient.jpg", n, n, CXIMAGE_FORMAT_JPG, [&](int x, int y) {
    const double t = static_cast<double>(y) / n, s = static_cast<double>(x) / n;
    return RGB(Clamp(40 + 200 * t), Clamp(30 + 80 * t + 20 * s), Clamp(110 - 60 * t + 30 * s));
  });
  ok &= Make(dir + "/Ocean Waves.jpg", n, n, CXIMAGE_FORMAT_JPG, [&](int x, int y) {
    const double v = std::sin(x * 2 * kPi / 170.0 + std::sin(y * 2 * kPi / 260.0) * 2.2) * 0.5 + 0.5;
    return RGB(Clamp(10 + 40 * v), Clamp(70 + 90 * v), Clamp(120 + 110 * v));
  });
  ok &= Make(dir + "/Paper Grain.jpg", n, n, CXIMAGE_FORMAT_JPG, [&](int x, int y) {
    // Integer division gives each 4 by 4 block one value, laying coarse grain under the fine; g
    // stays within 232 to 252.
    const double g = 232 + 14 * Noise(x, y, 1) + 6 * Noise(x / 4, y / 4, 2);
    return RGB(Clamp(g), Clamp(g - 6), Clamp(g - 20));
  });
  ok &= Make(dir + "/Night Sky.jpg", n, n, CXIMAGE_FORMAT_JPG, [&](int x, int y) {
    const double t = static_cast<double>(y) / n;
    const bool star = Noise(x, y, 3) > 0.9985;
    // Adding 255 pushes all three channels to the limit, so a star is pure white at any height.
    const double b = star ? 255 : 0;
    return RGB(Clamp(8 + 20 * t + b), Clamp(10 + 30 * t + b), Clamp(36 + 60 * t + b));
  });
  ok &= Make(dir + "/Sun Rays.jpg", n, n, CXIMAGE_FORMAT_JPG, [&](int x, int y) {
    const double a = std::atan2(y - n / 2.0, x - n / 2.0);
    const double r = std::hypot(x - n / 2.0, y - n / 2.0) / n;
    // Sixteen whole periods fit the circle, so the rays meet without a seam where atan2 jumps from
    // pi to -pi.
    const double ray = std::cos(a * 16) * 0.5 + 0.5;
    return RGB(Clamp(250 - 40 * r), Clamp(190 + 40 * ray - 90 * r), Clamp(40 + 60 * ray - 40 * r));
  });
  ok &= Make(dir + "/Checkered Stage.jpg", n, n, CXIMAGE_FORMAT_JPG, [&](int x, int y) {
    const bool dark = ((x / 64) + (y / 64)) % 2 == 0;
    // Falls from 1 at the centre to about 0.65 in the corners.
    const double shade = 1.0 - 0.5 * std::hypot(x - n / 2.0, y - n / 2.0) / n;
    return dark ? RGB(Clamp(40 * shade), Clamp(40 * shade), Clamp(48 * shade))
                : RGB(Clamp(200 * shade), Clamp(200 * shade), Clamp(210 * shade));
  });
  // The icon: a disc on a case.
  const int s = 128;
  ok &= Make(argv[2], s, s, CXIMAGE_FORMAT_PNG, [&](int x, int y) {
    const double r = std::hypot(x - 70.0, y - 64.0);
    // Tested before the disc, whose left edge reaches x = 16, so the case covers that part.
    if (x >= 10 && x < 60 && y >= 14 && y < 114) return RGB(28, 52, 94);
    if (r < 8) return RGB(255, 255, 255);
    if (r < 54) return RGB(Clamp(180 + 50 * std::cos((x + y) / 14.0)), Clamp(200 + 30 * std::sin(x / 11.0)), 235);
    return RGB(255, 255, 255);
  });
  return ok ? 0 : 1;
}
