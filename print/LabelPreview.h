// CLabelPreview: the wizard's picture of the sheet being edited, at the
// largest scale that fits below the wizard's top row, with the parts, the
// discs and blue dimension lines; it places the wizard's position and
// diameter boxes, their up-down controls and captions beside the lines they
// belong to.
#pragma once

#include "platform/controls/Controls.h"

class CLabelDim;
class CTavrel6View;

class CLabelPreview : public CButton {
 public:
  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // Sizes and places the preview inside the wizard and redraws it.
  void UpdatePosition();

  // The sheet shown (W, H) for a toggle state: sheet 1 while it is 1, else
  // sheet 2; a disc template on the disc-printer page shows its paper sheet.
  static CSize SheetOf(const CLabelDim& dim, BYTE toggle);
  // Where the preview goes in a wizard client area of cw x ch.
  static CRect PlaceIn(const CLabelDim& dim, BYTE toggle, int cw, int ch);

  CLabelDim* m_pTemplate = nullptr;   // the wizard's working copy, not owned
  const BYTE* m_pToggle = nullptr;    // the wizard's toggle state
  CTavrel6View* m_pView = nullptr;    // the screen resolution
  float m_fScale = 1.0f;
  int m_nEditWidth = 75;
  int m_nEditHeight = 20;

 private:
  void PlaceEdit(int editId, int spinId, int captionId, int x, int y, int captionX, int captionY);
  void Arrow(CDC& dc, int kind, int x, int y);
};
