// The push button of the program's dialogs: the icon button with a
// textured grey face (an 8-bit palette image made once by SetShade) and a
// lighter copy shown while the pointer is over it.
#pragma once

#include "controls/IconButton.h"
#include "controls/PaletteDib.h"

class CShadeButton : public CIconButton {
 public:
  CShadeButton() = default;
  ~CShadeButton() override;

  // effect 1-8 (anything else: plain noise), granularity, highlight and
  // colouring by their low byte (percentages capped at 100), colour.
  void SetShade(UINT effect, BYTE granularity = 8, BYTE highlight = 10, BYTE coloring = 0, COLORREF color = 0);
  int OnDrawBackground(CDC* dc, CRect* rect) override;
  int OnDrawBorder(CDC* dc, CRect* rect) override;

  const CPaletteDib& Face() const { return m_dNormal; }
  const CPaletteDib& HoverFace() const { return m_dOver; }
  // The faces for a size (what SetShade builds from the window's size).
  void BuildShade(int width, int height, UINT effect, BYTE granularity, BYTE highlight, BYTE coloring, COLORREF color);

 private:
  CPaletteDib m_dNormal;
  CPaletteDib m_dOver;
};
