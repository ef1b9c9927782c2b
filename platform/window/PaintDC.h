// Device contexts of a window. They draw into the window's back buffer;
// a paint DC is clipped to the area being painted, and what a client DC
// draws outside painting shows at the next paint (requested at once).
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
  CWnd* m_pWnd = nullptr;
  HWND m_hWnd = nullptr;

 protected:
  CWindowBufferDC(CWnd* wnd, BOOL paint);
  BOOL m_bPaint;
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
class CWindowDC : public CWindowBufferDC {
 public:
  explicit CWindowDC(CWnd* wnd) : CWindowBufferDC(wnd, FALSE) {}
};
