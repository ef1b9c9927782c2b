/*
 * Converts colours between RGB and HSB in both directions and maps wheel points to distances and
 * angles and back. The functions keep no state, and results returned as whole numbers are
 * truncated, not rounded.
 */
#include "controls/ColorModel.h"

#include <algorithm>
#include <cmath>

namespace {
const double k255 = 1.0 / 255.0;
const double k60 = 1.0 / 60.0;
const double k180 = 1.0 / 180.0;
// Pi as a single-precision constant, as the wheel has always used it.
const double kPi = 3.1415927410125732;
}  // namespace

void RGBToHSB(int r, int g, int b, int& hue, int& saturation, int& brightness) {
  int mx = std::max({r, g, b});
  int mn = std::min({r, g, b});
  int delta = mx - mn;
  brightness = mx;
  // Greys leave here, which also keeps black from dividing by a maximum of 0.
  if (delta == 0) {
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = static_cast<int>(static_cast<double>(delta) / mx * 255.0);
  double h;
  if (r == mx) h = static_cast<double>(g - b) / delta;
  else if (g == mx) h = static_cast<double>(b - r) / delta + 2.0;
  else h = static_cast<double>(r - g) / delta + 4.0;
  h *= 60.0;
  // Red as the maximum with more blue than green gives a negative angle: (255, 0, 128) yields
  // about -30.1, which becomes 329.
  if (h < 0) h += 360.0;
  if (h == 360.0) h = 0.0;
  hue = static_cast<int>(h);
}

// C is the spread between the largest and smallest channel and m the smallest; q counts the hue in
// sixths of the circle. For hue 90, saturation 128 and brightness 200, C is about 100.4 and m
// about 99.6, giving (149, 200, 99).
void HSBToRGB(int h, int s, int v, int& red, int& green, int& blue) {
  const double C = (static_cast<double>(s) * v) * k255;
  const double m = v - C;
  const double q = h * k60;
  if (h <= 60) {
    red = v;
    green = static_cast<int>(q * C + m);
    blue = static_cast<int>(m);
  } else if (h < 120) {
    red = static_cast<int>(m - (q - 2.0) * C);
    green = v;
    blue = static_cast<int>(m);
  } else if (h < 180) {
    red = static_cast<int>(m);
    green = v;
    blue = static_cast<int>((q - 2.0) * C + m);
  } else if (h < 240) {
    red = static_cast<int>(m);
    green = static_cast<int>(m - (q - 4.0) * C);
    blue = v;
  } else if (h <= 300) {
    red = static_cast<int>((q - 4.0) * C + m);
    green = static_cast<int>(m);
    blue = v;
  } else {
    red = v;
    green = static_cast<int>(m);
    blue = static_cast<int>(-((((h - 360) * k60) * C) - m));
  }
}

int PointDistance(int x, int y, int cx, int cy) {
  // The differences are widened first, so squaring distant coordinates does not overflow an int.
  long long dx = static_cast<long long>(x) - cx, dy = static_cast<long long>(y) - cy;
  return static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

double PointAngle(int x, int y, int cx, int cy) {
  int dx = x - cx, dy = cy - y;
  if (dx == 0 && dy == 0) return 0.0;
  return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
}

CPoint PolarToPoint(double hue, double saturation, int cx, int cy) {
  double a = hue * kPi * k180;
  // Saturation 128 gives a radius of about 50.2, so hue 0 lands 50 pixels right of the centre.
  double r = saturation * 100.0 * k255;
  return CPoint(cx + static_cast<int>(std::cos(a) * r), cy - static_cast<int>(std::sin(a) * r));
}
