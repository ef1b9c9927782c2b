/*
 * Keeps an image in one zero-filled heap block and mirrors it into a DIB section for drawing.
 * Create allocates the block, the setters write to the block alone, and Draw makes the section on
 * first need, then copies pixels and palette into it each time, so edits made between draws show
 * up. Destroy releases everything and is also the first step of Create, so a pointer from GetBits
 * survives neither call.
 */
#include "controls/PaletteDib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
constexpr long long kMaxBlock = 256LL << 20;
}

CPaletteDib::CPaletteDib() = default;

CPaletteDib::~CPaletteDib() { Destroy(); }

void CPaletteDib::Destroy() {
  if (m_hdcMem) {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back before
    // the DC and the section are freed.
    if (m_pOldBitmap) m_hdcMem->SelectObject(m_pOldBitmap);
    delete m_hdcMem;
    m_hdcMem = nullptr;
    m_pOldBitmap = nullptr;
  }
  m_section.DeleteObject();
  m_hSection = nullptr;
  m_pSectionBits = nullptr;
  std::free(m_pBlock);
  m_pBlock = nullptr;
  m_bih = BITMAPINFOHEADER{};
  m_nStride = 0;
  m_nColors = 0;
}

BYTE* CPaletteDib::Create(int width, int height, int bitsPerPixel) {
  Destroy();
  if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32) return nullptr;
  // Rows are padded to 32 bits: 10 pixels at 8 bits give (80 + 31) / 32 * 4 = 12 bytes. The 64-bit
  // arithmetic lets an oversized request reach the limit check below without overflowing.
  long long stride = (static_cast<long long>(width) * bitsPerPixel + 31) / 32 * 4;
  long long image = stride * height;
  int colors = bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
  long long total = static_cast<long long>(sizeof(BITMAPINFOHEADER)) + 4LL * colors + image;
  if (total > kMaxBlock) return nullptr;
  m_pBlock = static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(total), 1));
  if (!m_pBlock) return nullptr;
  m_bih.biSize = sizeof(BITMAPINFOHEADER);
  m_bih.biWidth = width;
  m_bih.biHeight = height;
  m_bih.biPlanes = 1;
  m_bih.biBitCount = static_cast<WORD>(bitsPerPixel);
  m_bih.biCompression = BI_RGB;
  m_bih.biSizeImage = static_cast<DWORD>(image);
  m_nStride = static_cast<int>(stride);
  m_nColors = static_cast<WORD>(colors);
  std::memcpy(m_pBlock, &m_bih, sizeof(m_bih));
  return m_pBlock;
}

RGBQUAD* CPaletteDib::Palette() const {
  return m_pBlock ? reinterpret_cast<RGBQUAD*>(m_pBlock + sizeof(BITMAPINFOHEADER)) : nullptr;
}

BYTE* CPaletteDib::GetBits() const {
  return m_pBlock ? m_pBlock + sizeof(BITMAPINFOHEADER) + 4 * m_nColors : nullptr;
}

// Only the low byte of index counts, so 256 writes entry 0. Entries beyond the palette's size are
// ignored.
void CPaletteDib::SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue) {
  int i = index & 0xFF;
  if (!m_pBlock || i >= m_nColors) return;
  Palette()[i] = RGBQUAD{blue, green, red, 0};
}

int CPaletteDib::BlendPalette(COLORREF color, int percent) {
  if (!m_pBlock || !m_nColors) return 0;
  // Below 0 would push the channels out of their bytes; 0 to 100 it is.
  const int p = std::clamp(percent, 0, 100);
  RGBQUAD* pal = Palette();
  for (int i = 0; i < m_nColors; ++i) {
    // At 25 percent a channel of 100 moving toward 200 becomes (200 * 25 + 100 * 75) / 100 = 125.
    pal[i].rgbRed = static_cast<BYTE>((GetRValue(color) * p + pal[i].rgbRed * (100 - p)) / 100);
    pal[i].rgbGreen = static_cast<BYTE>((GetGValue(color) * p + pal[i].rgbGreen * (100 - p)) / 100);
    pal[i].rgbBlue = static_cast<BYTE>((GetBValue(color) * p + pal[i].rgbBlue * (100 - p)) / 100);
  }
  return m_nColors;
}

void CPaletteDib::Clear(BYTE index) {
  if (m_pBlock) std::memset(GetBits(), index, m_bih.biSizeImage);
}

void CPaletteDib::SetPixelIndex(int x, int y, BYTE index) {
  if (!m_pBlock || !m_nColors || x < 0 || y < 0 || x >= m_bih.biWidth || y >= m_bih.biHeight) return;
  // Rows lie bottom-up: in an image 10 high, y = 0 lands in stored row 9.
  BYTE* row = GetBits() + static_cast<std::size_t>(m_bih.biHeight - 1 - y) * m_nStride;
  switch (m_bih.biBitCount) {
    case 8:
      row[x] = index;
      break;
    case 4: {
      // Two pixels a byte, the first in the high half.
      BYTE& b = row[x / 2];
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0x0F)) : static_cast<BYTE>((b & 0x0F) | (index << 4));
      break;
    }
    case 1: {
      BYTE& b = row[x / 8];
      // The leftmost pixel is the highest bit: x = 10 is byte 1, mask 0x20.
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      b = (index & 1) ? static_cast<BYTE>(b | bit) : static_cast<BYTE>(b & ~bit);
      break;
    }
    default:
      break;
  }
}

void CPaletteDib::CopyFrom(const CPaletteDib& other) {
  if (&other == this) return;
  if (!other.m_pBlock) {
    Destroy();
    return;
  }
  // Create has already emptied this image, so when it fails the old picture is gone too.
  if (!Create(other.m_bih.biWidth, other.m_bih.biHeight, other.m_bih.biBitCount)) return;
  std::memcpy(m_pBlock, other.m_pBlock, sizeof(BITMAPINFOHEADER) + 4 * m_nColors + m_bih.biSizeImage);
}

void CPaletteDib::Draw(CDC* dc, int x, int y) {
  if (!dc || !m_pBlock) return;
  const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(m_pBlock);
  if (!m_hSection) {
    m_hSection = CreateDIBSection(*dc, info, DIB_RGB_COLORS, &m_pSectionBits, nullptr, 0);
    if (!m_hSection || !m_pSectionBits) {
      m_hSection = nullptr;
      m_pSectionBits = nullptr;
      // Depths without a section of their own (4 bits) go straight to the DC.
      dc->SetDIBitsToDevice(x, y, m_bih.biWidth, m_bih.biHeight, 0, 0, 0, m_bih.biHeight, GetBits(), info,
                            DIB_RGB_COLORS);
      return;
    }
    // m_section now owns the handle and frees it; m_hSection is a plain copy, which Destroy just
    // sets to null.
    m_section.Attach(m_hSection);
  }
  std::memcpy(m_pSectionBits, GetBits(), m_bih.biSizeImage);
  // The palette follows too, so that blended colours show.
  if (m_nColors) SetDIBColorTable(*dc, m_hSection, 0, m_nColors, Palette());
  // Made once and kept, with the section selected, until Destroy; later draws only copy and blit.
  if (!m_hdcMem) {
    m_hdcMem = new CDC;
    m_hdcMem->CreateCompatibleDC(dc);
    m_pOldBitmap = m_hdcMem->SelectObject(&m_section);
  }
  dc->BitBlt(x, y, m_bih.biWidth, m_bih.biHeight, m_hdcMem, 0, 0, SRCCOPY);
}
