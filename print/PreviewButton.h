// CPreviewButton: the owner-drawn button that shows a picture of a label
// part. Top-left mode shows a preview bitmap handed in by a print option
// page, centred mode one it renders itself (ShowPart), plain mode copies
// the top-left corner of a source DC. A click on a button that holds a
// preview is posted to the parent as WM_PREVIEW_CLICK with the point.
#pragma once

#include "platform/Core.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Gdi.h"

class CxImage;
class CRichChild;
class CTavrel6View;

// Posted to the parent with wParam 0; lParam is the CPreviewClick record,
// owned by the platform (freed after the handler ran).
constexpr UINT WM_PREVIEW_CLICK = WM_USER + 64;
struct CPreviewClick : CMsgPayload {
  CPreviewClick(int px, int py) : x(px), y(py) {}
  int x;
  int y;
};

class CPreviewButton : public CButton {
 public:
  static constexpr UINT kReleaseTimer = 1063;

  CPreviewButton() = default;
  ~CPreviewButton() override;

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;

  // Renders part 0-3 (front, back, disc 1, disc 2) at 100 dots per inch into
  // a new preview that fits the button, marked with the border index 0-3
  // and the overlap index 0-3 (0, 50, 100, 150 thousandths of an inch).
  void ShowPart(int part, int resolution, int border, int overlap);
  void DrawPartOverlay(int part, int border, int overlap, float scale, COLORREF fill);
  // TRUE when a coloured fill or a picture of the part reaches past its edge.
  BOOL PartBleeds(CRichChild* part);
  void ReleaseImages();

  CDC* m_pSourceDC = nullptr;   // plain mode, not owned
  CBitmap* m_pPreview = nullptr;  // owned
  BYTE m_bTopLeft = 0;
  BYTE m_bCentered = 0;
  CxImage* m_pImage = nullptr;  // owned, released by the timer
  // The design ShowPart renders; the print context's view when null.
  CTavrel6View* m_pView = nullptr;

 private:
  CTavrel6View* View() const;
};
