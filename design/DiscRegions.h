// Disc rings: one-pixel outlines of elliptic regions, so that the circles
// drawn on a disc follow exactly the pixels of the region that clips it.
#pragma once

#include <vector>

#include "platform/Core.h"

// The outline of a region given as its rectangles (one per band of rows,
// bands from top to bottom, as an elliptic region has): inside, its own
// border pixels; outside, the ring of pixels just around it. The result's
// rectangles may overlap; their union is the outline.
std::vector<RECT> OutlineRects(const std::vector<RECT>& bands, bool inside);
