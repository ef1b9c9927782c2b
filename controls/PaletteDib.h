// CPaletteDib: a palette image held as a packed DIB in one block (header,
// palette, rows stored bottom-up), drawn through a DIB section that it keeps
// between draws.
#pragma once

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"

class CPaletteDib {
 public:
  CPaletteDib();
  virtual ~CPaletteDib();
  CPaletteDib(const CPaletteDib&) = delete;
  CPaletteDib& operator=(const CPaletteDib&) = delete;

  void Destroy();
  // The block, or null when the size is impossible or memory runs out.
  BYTE* Create(int width, int height, int bitsPerPixel);
  BYTE* GetBits() const;
  void SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue);
  // Moves every entry toward the colour by percent (0 to 100); the palette count.
  int BlendPalette(COLORREF color, int percent);
  void Clear(BYTE index);
  // y counts from the top row; ignored outside the image, while empty or
  // without a palette.
  void SetPixelIndex(int x, int y, BYTE index);
  void CopyFrom(const CPaletteDib& other);
  void Draw(CDC* dc, int x, int y);

  int Width() const { return m_bih.biWidth; }
  int Height() const { return m_bih.biHeight; }

  BYTE* m_pBlock = nullptr;
  BITMAPINFOHEADER m_bih{};
  int m_nStride = 0;
  WORD m_nColors = 0;
  HBITMAP m_hSection = nullptr;
  CDC* m_hdcMem = nullptr;
  void* m_pSectionBits = nullptr;

 private:
  RGBQUAD* Palette() const;
  CBitmap* m_pOldBitmap = nullptr;
  CBitmap m_section;
};
