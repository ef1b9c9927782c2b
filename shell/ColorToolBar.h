// The colour tool bar (control id 1053): 164 colour cells and the "Custom
// Color" button. A click on a cell gives the selection that colour as one
// undo step; the button shows the modeless Custom Color dialog. The cell of
// the selected item's colour is boxed; for the page and images the cells
// are greyed and take no clicks.
#pragma once

#include "controls/CustomColorDlg.h"
#include "controls/IconButton.h"
#include "platform/window/FrameWnd.h"

class CRichChild;
class CTavrel6View;

class CColorToolBar : public CToolBar {
 public:
  CColorToolBar();
  ~CColorToolBar() override;

  CRect m_rcPalette;
  CRect m_rcHover;
  int m_nCellSize = 9;
  int m_nPaletteLeft = 5;
  int m_nPaletteTop = 3;
  CBitmap m_imgPaletteGray;
  CBitmap m_imgPalette;
  BYTE m_bBoxOnCustom = 0;
  CCustomColorDlg m_dlgCustomColor;
  CIconButton m_btnCustomColor;
  CRect m_rcSelection;
  BYTE m_bGrayed = 0;
  BYTE m_bPressedLook = 0;

  // The bar's own set-up after the frame created it.
  void SetupBar() { CreateControls(); }
  void CreateControls();
  // Shows the state of an item (null: the view's selected item).
  void UpdateColor(CRichChild* item);
  void ClearSelectionBox();
  void UpdateCustomColorDlg();
  void OnCustomColor();

  // The cell under a bar point (9 x 9, bar coordinates); FALSE outside the
  // palette. The last grid lines belong to the last column and row.
  static BOOL CellAt(CPoint point, CRect& cell);
  // The colour of a cell given in bar coordinates.
  static COLORREF CellColor(const CRect& cell);
  // The box of a colour (10 x 10 with its grid lines, bar coordinates):
  // the leftmost column holding it, its bottom cell first; FALSE for a
  // colour outside the palette.
  static BOOL FindColorBox(COLORREF color, CRect& box);
  // The Custom Color button for a work-area width: its rectangle and
  // caption, whether it has an icon, and the bar's button width.
  static void ButtonLayout(int workWidth, CRect& rect, CString& caption, BOOL& icon, int& barWidth);

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  void OnDestroy() override;

 private:
  void PaintBar(CDC* dc);
  CTavrel6View* View() const;
};
