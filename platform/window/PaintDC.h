// Device contexts of a window. They draw into the window's back buffer;
// a paint DC is clipped to the area being painted. What a client DC draws
// outside painting shows when the DC goes, as it was drawn: the window's
// paint handlers do not run over it (unless that area was invalidated), so
// drawing the same inverted frame twice leaves the window as it was.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/window/Wnd.h"

struct PAINTSTRUCT {
  CDC* hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{0, 0, 0, 0};
};

class CWindowBufferDC : public CDC {
 public:
  ~CWindowBufferDC() override;
  // Outside a paint: only this client rectangle is shown when the DC goes
  // (the drawing lies within it); else the whole client area.
  void ShowOnly(const RECT& rect);
  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;

 protected:
  CWindowBufferDC(CWnd* wnd, BOOL paint);
  BOOL m_bPaint;
  BOOL m_bScreen = FALSE;
  BOOL m_bShowRect = FALSE;
  RECT m_rcShow{0, 0, 0, 0};
};

class CPaintDC : public CWindowBufferDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  PAINTSTRUCT m_ps;
};

class CClientDC : public CWindowBufferDC {
 public:
  explicit CClientDC(CWnd* wnd) : CWindowBufferDC(wnd, FALSE) {}
};

// The whole window; windows here have no frame of their own to draw on.
// Without a window, the screen: in screen coordinates, over every window of
// the program, unclipped by any of them. What it draws combines with what
// the windows show as inverting does (white inverts, black leaves), so an
// inverted frame drawn twice leaves the screen as it was.
class CWindowDC : public CWindowBufferDC {
 public:
  explicit CWindowDC(CWnd* wnd) : CWindowBufferDC(wnd, FALSE) {}
};
