// CBitmap: a bitmap in memory. Compatible bitmaps are 32-bit (blue, green,
// red, unused per pixel); DIB sections give direct access to their bits.
#pragma once

#include "platform/gdi/GdiObject.h"

class CDC;

class CBitmap : public CGdiObject {
 public:
  CBitmap() = default;

  // A bitmap for drawing like the screen: 32 bits per pixel, filled black.
  // FALSE when it cannot be made (no memory, too large, not positive).
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  // 1 bit per pixel (a mask, 0 black and 1 white) or 32 bits; bits, when
  // given, are rows padded to 2 bytes (1 bit) or 4 bytes, top-down.
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
  // A bitmap from the program's resources (see SetBitmapResourceLoader).
  BOOL LoadBitmap(UINT resourceId);

  int GetBitmap(BITMAP* out) const;
  CSize GetBitmapDimension() const;
  // The pixels of a DIB section, else null.
  void* GetBits() const;

  BOOL Attach(HBITMAP h);
  HBITMAP Detach();
  HBITMAP GetSafeHandle() const;
  operator HBITMAP() const { return GetSafeHandle(); }
  static CBitmap* FromHandle(HBITMAP h);
};

// Resources: the program registers a loader that gives the bytes of a
// bitmap resource (a BMP or PNG file); false when there is none of that id.
using BitmapResourceLoader = bool (*)(UINT resourceId, const BYTE** data, std::size_t* size);
void SetBitmapResourceLoader(BitmapResourceLoader loader);
