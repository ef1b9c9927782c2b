// The program's owner-drawn push button: flat, lit while the pointer is
// over it, with an icon beside, above or over its caption, a tooltip, an
// optional toggle, an optional link, a lock against hovering and pressing,
// and an optional transparent background taken from the application's
// pattern.
#pragma once

#include "platform/Core.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ToolTipCtrl.h"
#include "platform/gdi/Gdi.h"

class CIconButton : public CButton {
 public:
  CIconButton();
  ~CIconButton() override;

  BYTE m_bCenterCaption = 1;
  BYTE m_bDialogFont = 1;
  BYTE m_bLocked = 0;
  CPoint m_ptImageMargin{3, 3};
  CPoint m_ptPressedOffset{1, 1};
  int m_bHover = 0;
  int m_bTransparent = 0;
  int m_bPressed = 0;
  int m_bFocused = 0;
  int m_bDisabled = 0;
  int m_bIsDefault = 0;
  int m_bIsCheckBox = 0;
  BYTE m_nAlign = 0;
  int m_bDrawBorder = 1;
  COLORREF m_crColors[6] = {};
  HCURSOR m_hCursor = nullptr;
  CToolTipCtrl m_ToolTip;
  int m_nCheck = 0;
  char m_szLink[260] = {};

  struct IconRecord {
    HICON hIcon = nullptr;
    int cx = 0;
    int cy = 0;
  };
  IconRecord m_icons[2];

  // idle: 0 none, -2 a grey copy of active, -3 a darker copy, or an icon.
  static constexpr std::intptr_t kGreyIcon = -2;
  static constexpr std::intptr_t kDarkerIcon = -3;
  int SetIcon(HICON active, HICON idle);
  int SetIconIds(int activeId, int activeWidth, int activeHeight, int idleId, int idleWidth, int idleHeight);
  int SetIconIds(int activeId, int idleId) { return SetIconIds(activeId, 0, 0, idleId, 0, 0); }
  int SetAlign(BYTE align, BOOL repaint = TRUE);
  int SetPressedOffset(int kind, BOOL repaint = TRUE);
  void SetCheck(int check, BOOL repaint = TRUE);
  int GetCheck() const { return m_nCheck; }
  void SetDefaultColors(BOOL repaint = TRUE);
  int SetHoverCursor(int cursorId, BOOL repaint = TRUE);
  void SetTooltipText(LPCTSTR text, BOOL activate = TRUE);
  void DrawTransparent(BOOL repaint = FALSE);
  int SetLink(LPCTSTR text);

  // Drawing slots, in this order; each returns 0.
  virtual int OnDrawBackground(CDC* dc, CRect* rect);
  virtual int OnDrawBorder(CDC* dc, CRect* rect);
  virtual int DrawButtonIcon(CDC* dc, BOOL hasCaption, RECT* item, CRect* caption, BOOL pressed, BOOL disabled);
  virtual int DrawButtonBitmap(CDC* dc, BOOL hasCaption, RECT* item, CRect* caption, BOOL pressed, BOOL disabled);
  virtual int DrawButtonText(CDC* dc, LPCTSTR text, RECT* item, CRect* caption, BOOL pressed, BOOL disabled);

  void PreSubclassWindow() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnKillFocus(CWnd* newWnd) override;
  void OnCancelMode() override;
  void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
  void OnEnable(BOOL enable) override;
  void OnSysColorChange() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  UINT OnGetDlgCode() override;

  // The image's place for an alignment (shared by the icon and bitmap slots).
  static CRect PlaceImage(BYTE align, const CPoint& margin, int w, int h, BOOL hasCaption, const RECT& item,
                          CRect& caption, int clientWidth);
  // The grey and darker transforms of a pixel (black stays black).
  static COLORREF GreyPixel(COLORREF c);
  static COLORREF DarkerPixel(COLORREF c, double factor = 0.25);

 private:
  void FreeIcons();
  void CancelHover();
  HICON MakeIdleIcon(HICON active, std::intptr_t kind);
  CDC m_dcBk;
  CBitmap m_bmpBk;
  CBitmap* m_pbmpOldBk = nullptr;
  BOOL m_bTracking = FALSE;
};
