// Loading a picture for a thumbnail: JPEG files decode at a reduced scale
// (libjpeg's 1/2, 1/4 or 1/8), so a large photograph never needs its full
// size in memory; every other format decodes whole through the kit.
#pragma once

#include "platform/image/xImage.h"

namespace ximage {

// Loads path (format code imagetype; CXIMAGE_FORMAT_UNKNOWN tries every
// format) into out. A JPEG decodes at the smallest scale whose longer side
// is still at least minLongSide and whose shorter side is at least 10
// pixels (or whole). fullWidth and fullHeight get the picture's own size.
// false, with out's last error set, when the picture does not load.
bool LoadForThumbnail(const char* path, DWORD imagetype, long minLongSide, CxImage& out, long& fullWidth,
                      long& fullHeight);

// The scale denominator (1, 2, 4 or 8) LoadForThumbnail uses for a JPEG of
// width x height.
int ThumbnailScaleDenominator(long width, long height, long minLongSide);

}  // namespace ximage
