// CImageList: a row of equally sized images, taken from strips whose key
// colour (as a rule magenta) marks the transparent pixels.
#pragma once

#include "platform/gdi/GdiTypes.h"

class CBitmap;
class CDC;
struct GdiImageListData;

class CImageList {
 public:
  CImageList();
  ~CImageList();
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // A list from a bitmap resource cut into cx-wide images, keyed by mask.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL DeleteImageList();
  HGDIOBJ GetSafeHandle() const;
  BOOL IsCreated() const;

  // Cuts the bitmap into images of the list's width; pixels of the mask
  // colour become transparent (CLR_NONE: none). The index of the first new
  // image, -1 on failure.
  int Add(CBitmap* bitmap, COLORREF mask);
  // With a mask bitmap: its white pixels are transparent.
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(HICON icon);
  BOOL Remove(int index);
  int GetImageCount() const;
  BOOL GetIconSize(int* cx, int* cy) const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;

  // ILD_NORMAL fills transparent pixels with the background colour unless it
  // is CLR_NONE; ILD_TRANSPARENT keeps the destination there.
  BOOL Draw(CDC* dc, int index, POINT pt, UINT style) const;
  // The disabled look: an embossed grey image.
  BOOL DrawDisabled(CDC* dc, int index, POINT pt) const;
  // An icon of the image (the caller destroys it with DestroyIcon).
  HICON ExtractIcon(int index) const;

  GdiImageListData* m_pData;
};

// Icons: a picture with transparent pixels.
int GetIconWidth(HICON icon);
int GetIconHeight(HICON icon);
HICON CopyIcon(HICON icon);
