// CDib: a device-independent bitmap in one block (header, palette, rows
// stored bottom-up) with a table of row pointers from the top; the Custom
// Color dialog draws its brightness strip from it.
#pragma once

#include <cstddef>

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"

class CDib {
 public:
  CDib() = default;
  // Copies a packed DIB (header, palette, rows) when it is uncompressed at
  // 1, 4, 8 or 24 bits per pixel and holds what its header says; otherwise
  // the object stays empty.
  CDib(const void* packedDib, std::size_t size);
  ~CDib();
  CDib(const CDib&) = delete;
  CDib& operator=(const CDib&) = delete;

  bool Create(int width, int height, int bitsPerPixel);
  // One red, green, blue triplet per palette entry.
  void SetPaletteRGB(const BYTE* rgb);
  // The row y rows from the top; null outside the image.
  BYTE* GetRow(int y) const;
  // Copies rows to the device: source y = height - given height - offset.
  void Draw(CDC* dc, int x, int y, int width, int height, int srcX, int srcRowOffset) const;
  bool IsEmpty() const { return m_pBlock == nullptr; }

  BYTE* m_pBits = nullptr;
  BITMAPINFOHEADER* m_pInfo = nullptr;
  RGBQUAD* m_pPalette = nullptr;
  BYTE* m_pBlock = nullptr;
  BYTE** m_ppRows = nullptr;
  int m_nHeight = 0;
  int m_nStride = 0;
  int m_nWidth = 0;
  int m_nBitCount = 0;

 private:
  void Free();
  bool Allocate(int width, int height, int bitsPerPixel, int paletteEntries);
};
