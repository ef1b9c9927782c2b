// A 12-megapixel picture (4000 x 3000) that compresses like a photograph:
// smooth areas with some detail. The benchmarks that decode, insert or
// recolour large pictures start from it.
#pragma once

#include <vector>

#include "platform/image/xImage.h"

inline void FillSyntheticPhoto(CxImage& img) {
  img.Create(4000, 3000, 24);
  for (DWORD y = 0; y < 3000; ++y) {
    BYTE* p = img.GetBits(y);
    for (DWORD x = 0; x < 4000; ++x, p += 3) {
      p[0] = static_cast<BYTE>((x * 255) / 4000);
      p[1] = static_cast<BYTE>((y * 255) / 3000);
      p[2] = static_cast<BYTE>(((x ^ y) & 0x3F) + 96);
    }
  }
}

// The same picture as a JPEG file's bytes, made once.
inline const std::vector<BYTE>& SyntheticPhotoJpeg() {
  static const std::vector<BYTE> bytes = [] {
    CxImage img;
    FillSyntheticPhoto(img);
    std::vector<BYTE> out;
    img.Encode(out, CXIMAGE_FORMAT_JPG);
    return out;
  }();
  return bytes;
}
