// The push button of the program's dialogs: the icon button with a
// textured grey face (an 8-bit palette image made once by SetShade) and a
// lighter copy shown while the pointer is over it.
#pragma once

#include <vector>

#include "controls/IconButton.h"

// An 8-bit palette image stored bottom-up (rows padded to 4 bytes), drawn
// by copying its pixels to a device context.
class CShadeImage {
 public:
  BOOL Create(int width, int height);
  void Destroy();
  BOOL IsEmpty() const { return m_pixels.empty(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  void SetPaletteEntry(int index, int red, int green, int blue);
  COLORREF GetPaletteEntry(int index) const;
  // Moves every entry toward the colour by percent (capped at 100).
  int BlendPalette(COLORREF color, int percent);
  void Clear(BYTE index);
  // Row y counted from the top; ignored outside the image.
  void SetPixelIndex(int x, int y, BYTE index);
  BYTE GetPixelIndex(int x, int y) const;
  // The byte of stored row r (0 = bottom), column x.
  BYTE& Stored(int r, int x) { return m_pixels[static_cast<std::size_t>(r) * m_stride + x]; }
  void CopyFrom(const CShadeImage& other);
  void Draw(CDC* dc, int x, int y) const;

 private:
  int m_width = 0, m_height = 0, m_stride = 0;
  BYTE m_palette[256 * 4] = {};
  std::vector<BYTE> m_pixels;
};

class CShadeButton : public CIconButton {
 public:
  CShadeButton() = default;
  ~CShadeButton() override;

  // effect 1-8 (anything else: plain noise), granularity, highlight and
  // colouring by their low byte (percentages capped at 100), colour.
  void SetShade(UINT effect, BYTE granularity = 8, BYTE highlight = 10, BYTE coloring = 0, COLORREF color = 0);
  int OnDrawBackground(CDC* dc, CRect* rect) override;
  int OnDrawBorder(CDC* dc, CRect* rect) override;

  const CShadeImage& Face() const { return m_dNormal; }
  const CShadeImage& HoverFace() const { return m_dOver; }
  // The faces for a size (what SetShade builds from the window's size).
  void BuildShade(int width, int height, UINT effect, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color);

 private:
  CShadeImage m_dNormal;
  CShadeImage m_dOver;
};
