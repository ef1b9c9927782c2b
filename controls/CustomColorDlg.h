// The Custom Color dialog (template 130, modeless): a hue/saturation wheel
// and a brightness strip to click or drag on, the red, green, blue and hue,
// saturation, brightness values to type, and eight custom colours kept in
// the settings. Every change is applied to the selection at once as one
// undo step; OK and Cancel only hide the dialog, Cancel restoring the
// colour it had when shown. CColorSwatch is one custom-colour cell.
#pragma once

#include "controls/EmbossStatic.h"
#include "controls/GroupBox.h"
#include "controls/ShadeButton.h"
#include "editing/UndoStep.h"
#include "platform/controls/CommonControls.h"
#include "platform/dialog/Dialog.h"
#include "platform/gdi/Gdi.h"

class CTavrel6View;

class CColorSwatch : public CStatic {
 public:
  COLORREF m_crColor = RGB(255, 255, 255);
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
};

class CCustomColorDlg : public CDialog {
 public:
  CCustomColorDlg();
  ~CCustomColorDlg() override;

  BOOL Create(CWnd* parent);
  void SetColor(COLORREF color);
  void RedrawAll();
  void RememberColor() { m_crOnShow = GetColor(); }
  COLORREF GetColor() const { return RGB(m_nRed, m_nGreen, m_nBlue); }

  COLORREF m_crOnShow = RGB(255, 255, 255);
  CBitmap m_bmpWheel;
  CPoint m_ptCenter;
  int m_nTrackMode = 0;
  CRect m_rcWheelMarker;
  CRect m_rcStripMarker;
  CRect m_rcStrip;
  int m_nHue = 0, m_nSaturation = 0, m_nBrightness = 255;
  int m_nRed = 255, m_nGreen = 255, m_nBlue = 255;
  CRect m_rcWheel;
  CRect m_rcCurrent;
  int m_bInitialized = 0;
  COLORREF m_crAtDown = 0;
  CRgn m_rgnWheel;
  CGroupBox m_groups[5];
  CEmbossStatic m_labels[6];
  CShadeButton m_btnOK, m_btnCancel, m_btnAdd;
  CColorSwatch m_cells[8];
  CSpinButtonCtrl m_spins[6];
  int m_nSelectedCell = 0;

  // The hue and saturation of a wheel point, and the brightness of a strip
  // point (the strip's bottom and height given).
  static void WheelValues(CPoint point, CPoint center, int& hue, int& saturation);
  static int StripBrightness(int y, int stripBottom, int stripHeight);
  // The strip's colour in row y (0 at the top) of a strip of a height.
  static int StripRowBrightness(int y, int height);

  BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnOK() override;
  void OnCancel() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  // The capture taken away ends a drag on the wheel or the strip.
  void OnCancelMode() override;
  void OnShowWindow(BOOL show, UINT status) override;

  // An edit's new text (index 0..5: red, green, blue, hue, saturation,
  // brightness); a value that differs is applied as one undo step.
  void OnChangeValue(int index);
  void OnCustomCell(int cell);
  void OnAddCustomColor();
  // Applies a colour from a cell to the selection as one undo step.
  void ApplyCellColor(COLORREF color);

 private:
  void UpdateMarkers();
  void UpdateEdits();
  void PaintAll(CDC* dc);
  void TrackColor(CPoint point);
  // Ends a drag on the wheel or the strip: its step goes into the history,
  // or none when the colour is the one of the press.
  void EndColorDrag();
  void ApplyLive(COLORREF color);
  void SavePosition();
  void LoadCustomColors();
  void SaveCustomColors();
  CTavrel6View* View() const;
  BOOL m_bUpdatingEdits = FALSE;
  CHeldUndoStep m_dragStep;  // from the press on the wheel or strip to its release
};

// The dialog template of the Custom Color dialog.
void RegisterCustomColorDialog();
