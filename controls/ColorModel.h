// The colour arithmetic of the Custom Color dialog: red, green and blue to
// hue, saturation and brightness and back, and the geometry of the
// hue/saturation wheel.
#pragma once

#include "platform/Core.h"

// Hue in whole degrees (0 to 359; 360 gives the colour of 0), saturation and
// brightness 0 to 255.
void RGBToHSB(int red, int green, int blue, int& hue, int& saturation, int& brightness);
void HSBToRGB(int hue, int saturation, int brightness, int& red, int& green, int& blue);

// Distance of (x, y) from the centre, truncated.
int PointDistance(int x, int y, int centerX, int centerY);
// Angle of (x, y) about the centre in radians, counter-clockwise from the
// positive x axis with y pointing up; 0 at the centre itself.
double PointAngle(int x, int y, int centerX, int centerY);
// The wheel point of a hue (degrees) and saturation (255 on the circle of
// radius 100).
CPoint PolarToPoint(double hue, double saturation, int centerX, int centerY);
