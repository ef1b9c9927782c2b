// Tab controls on the application's background pattern. CSkinTabCtrl paints
// the pattern round its tab strip and can take over painting the tabs;
// CIconTabCtrl draws every tab itself: the pattern, the tab's image from
// the control's image list and its caption, shortened to fit.
#pragma once

#include "platform/controls/CommonControls.h"
#include "platform/gdi/DC.h"

class CSkinTabCtrl : public CTabCtrl {
 public:
  // mode 0: the system paints; 1: the system asks for each tab (DrawItem);
  // 2: the control paints everything through its virtual operations.
  explicit CSkinTabCtrl(int ownerDrawMode = 0);

  COLORREF m_crBack;  // own tab colour; CLR_NONE (-1) for the button face
  int m_nOwnerDraw = 0;

  // 0 for a mode outside 0..2 (nothing changes), else 1.
  int SetOwnerDrawMode(int mode);
  // Creates the control; as for a subclassed one, PreSubclassWindow runs.
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  virtual void DrawMainBorder(LPDRAWITEMSTRUCT dis);
  virtual void DrawItemBorder(LPDRAWITEMSTRUCT dis);
  virtual COLORREF GetTabColor(BOOL selected);
  virtual COLORREF GetTabTextColor(BOOL selected);

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
};

class CIconTabCtrl : public CSkinTabCtrl {
 public:
  CIconTabCtrl() : CSkinTabCtrl(0) {}

  // The style word every icon tab control shares: flags when enable is
  // non-zero, else 0. Set it before the control is subclassed.
  static void SetTabStyle(BOOL enable, int flags);
  static int GetTabStyle();

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void DrawMainBorder(LPDRAWITEMSTRUCT dis) override;
  void DrawItemBorder(LPDRAWITEMSTRUCT dis) override;
  COLORREF GetTabColor(BOOL selected) override;
  COLORREF GetTabTextColor(BOOL selected) override;

 private:
  COLORREF FaceColor() const;
};

// Each channel times the factor held to 0..1, truncated.
COLORREF ScaleColorDown(COLORREF color, float factor);
// Each channel times the factor raised to at least 1, truncated, at most 255.
COLORREF ScaleColorUp(COLORREF color, float factor);
// Shortens text in place to fit width on one line, ending it with "..."
// when it had to be cut; the extent of the result.
CSize DrawTabText(CString& text, CDC* dc, int width);
