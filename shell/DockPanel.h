// The docking panels' frame as the program has it: the caption with its
// gradient, title, icon and close box, a 17-pixel gripper, the sizing
// cursor over the side edges, no dragging from the client area, and the
// view re-centred after the user resized a panel.
#pragma once

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/FrameWnd.h"

class CSizingControlBar : public CDockingPanel {
 public:
  CSizingControlBar();
  ~CSizingControlBar() override;

  // Sets the width or height of the remembered size "Float", "Horz" or
  // "Vert"; another name changes no width. Setting a height always asks
  // the frame for a delayed layout.
  void SetSizeWidth(int width, const CString& dockState);
  void SetSizeHeight(int height, const CString& dockState);
  // "Float", "Top", "Left", "Right", "Bottom", or "" for another place.
  CString GetDockSideName() const;

  // Paints the caption into the panel's client rectangle (the panels call
  // it while they paint themselves).
  void DrawCaption(CDC* dc, const CRect& client);
  // The caption band and the close box in client coordinates.
  CRect CaptionRect(const CRect& client) const;
  CRect CloseBoxRect(const CRect& client) const;
  // The caption's colour at pixel k of n along it (0 at the left).
  static COLORREF GradientColor(COLORREF c1, COLORREF c2, int k, int n);
  // The second caption colour when gradient captions are off.
  static constexpr COLORREF kCaptionColor2 = RGB(166, 202, 240);
  // Whether the desktop draws its captions with a gradient (our fixed
  // colour scheme does).
  static BOOL s_bGradientCaptions;

  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnPaint() override;

 protected:
  void OnTrackingEnd(CPoint screenPoint) override;
  BYTE m_bClosePressed = 0;
  // Dragging by the caption floats a docked panel, or docks a floating one
  // again when it is let go at its side of the main window.
  BYTE m_bDragging = 0;
  CPoint m_ptDragStart;
  // The side (AFX_IDW_DOCKBAR_*) a floating panel let go at point docks at; 0 for none.
  UINT DockSideAt(CPoint screenPoint) const;
};

// The captioned panel the two panels derive from.
class CSizingControlBarCF : public CSizingControlBar {};
