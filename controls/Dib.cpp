/*
 * Checks, allocates, fills and draws a bitmap held in one block. The copying constructor and
 * Create both go through Allocate, which lays out header, full palette and rows and builds the row
 * table; the constructor then copies colours and pixels into that layout. Allocate begins with
 * Free, so pointers taken earlier from GetRow or the public fields are stale after a Create, even
 * one that fails.
 */
#include "controls/Dib.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr long long kMaxBlock = 256LL << 20;
int PaletteEntries(int bits) { return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0; }
}  // namespace

CDib::CDib(const void* packed, std::size_t size) {
  if (!packed || size < sizeof(BITMAPINFOHEADER)) return;
  BITMAPINFOHEADER h;
  std::memcpy(&h, packed, sizeof(h));
  int bits = h.biBitCount;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biCompression != BI_RGB || h.biPlanes != 1 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24) || h.biWidth <= 0 || h.biHeight <= 0)
    return;
  int entries = PaletteEntries(bits);
  // Zero in biClrUsed stands for a full table. With 16 colours used at 8 bits, 16 entries are
  // copied and the other 240 stay zero.
  int used = h.biClrUsed && static_cast<int>(h.biClrUsed) < entries ? static_cast<int>(h.biClrUsed) : entries;
  // A row takes whole 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3 units, so
  // 12 bytes.
  long long stride = (static_cast<long long>(h.biWidth) * bits + 31) / 32 * 4;
  long long need = static_cast<long long>(h.biSize) + 4LL * used + stride * h.biHeight;
  if (need > static_cast<long long>(size) || need > kMaxBlock) return;
  if (!Allocate(h.biWidth, h.biHeight, bits, entries)) return;
  const auto* src = static_cast<const BYTE*>(packed);
  std::memcpy(m_pPalette, src + h.biSize, 4 * static_cast<std::size_t>(used));
  std::memcpy(m_pBits, src + h.biSize + 4 * used, static_cast<std::size_t>(stride * h.biHeight));
}

CDib::~CDib() { Free(); }

void CDib::Free() {
  std::free(m_pBlock);
  delete[] m_ppRows;
  m_pBlock = m_pBits = nullptr;
  m_pInfo = nullptr;
  m_pPalette = nullptr;
  m_ppRows = nullptr;
  m_nHeight = m_nStride = m_nWidth = m_nBitCount = 0;
}

bool CDib::Allocate(int width, int height, int bits, int entries) {
  Free();
  // Rows hold whole bytes of pixels padded to 4 bytes, at every depth.
  long long stride = (static_cast<long long>(width) * bits + 31) / 32 * 4;
  long long total = static_cast<long long>(sizeof(BITMAPINFOHEADER)) + 4LL * entries + stride * height;
  if (width <= 0 || height <= 0 || total > kMaxBlock) return false;
  m_pBlock = static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(total), 1));
  if (!m_pBlock) return false;
  try {
    m_ppRows = new BYTE*[static_cast<std::size_t>(height)];
  } catch (const std::bad_alloc&) {
    // calloc reports failure by null but new throws, so the catch turns it into the same false
    // result and gives the block back.
    Free();
    return false;
  }
  m_pInfo = reinterpret_cast<BITMAPINFOHEADER*>(m_pBlock);
  m_pInfo->biSize = sizeof(BITMAPINFOHEADER);
  m_pInfo->biWidth = width;
  m_pInfo->biHeight = height;
  m_pInfo->biPlanes = 1;
  m_pInfo->biBitCount = static_cast<WORD>(bits);
  m_pInfo->biCompression = BI_RGB;
  m_pInfo->biSizeImage = static_cast<DWORD>(stride * height);
  m_pInfo->biClrUsed = static_cast<DWORD>(entries);
  m_pPalette = reinterpret_cast<RGBQUAD*>(m_pBlock + sizeof(BITMAPINFOHEADER));
  m_pBits = m_pBlock + sizeof(BITMAPINFOHEADER) + 4 * entries;
  m_nWidth = width;
  m_nHeight = height;
  m_nStride = static_cast<int>(stride);
  m_nBitCount = bits;
  // Row 0 of a 3-row image is at m_pBits + 2 * m_nStride, as the bottom row comes first in memory.
  for (int y = 0; y < height; ++y) m_ppRows[y] = m_pBits + static_cast<std::size_t>(height - 1 - y) * m_nStride;
  return true;
}

bool CDib::Create(int width, int height, int bitsPerPixel) {
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
      bitsPerPixel != 32) {
    Free();
    return false;
  }
  return Allocate(width, height, bitsPerPixel, PaletteEntries(bitsPerPixel));
}

void CDib::SetPaletteRGB(const BYTE* rgb) {
  if (!m_pBlock || !rgb) return;
  int n = PaletteEntries(m_nBitCount);
  // RGBQUAD starts with blue, hence the swapped order. At 8 bits this reads 768 bytes from rgb, at
  // 16 bits or more none.
  for (int i = 0; i < n; ++i) m_pPalette[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
}

BYTE* CDib::GetRow(int y) const { return m_ppRows && y >= 0 && y < m_nHeight ? m_ppRows[y] : nullptr; }

void CDib::Draw(CDC* dc, int x, int y, int width, int height, int srcX, int srcRowOffset) const {
  if (!dc || !m_pBlock) return;
  // Source rows count from the bottom: in a 100-row image, height 20 and offset 10 give 70, which
  // covers rows 70 to 89 from the bottom, or 10 to 29 from the top.
  int srcY = m_nHeight - height - srcRowOffset;
  dc->SetDIBitsToDevice(x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), srcX, srcY, 0,
                        static_cast<UINT>(m_nHeight), m_pBits, reinterpret_cast<const BITMAPINFO*>(m_pInfo),
                        DIB_RGB_COLORS);
}
