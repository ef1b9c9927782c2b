// The splash screen: a borderless, shaped, topmost window that shows the
// splash picture for two and a half seconds while the program starts. The
// view's start-up waits until it has hidden itself, then destroys it.
#pragma once

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"

class CSplashDlg : public CWnd {
 public:
  explicit CSplashDlg(CWnd* parent = nullptr);
  ~CSplashDlg() override;

  static constexpr UINT kTemplateId = 288;
  static constexpr UINT kBitmapId = 289;
  static constexpr UINT_PTR kTimerId = 1079;
  static constexpr UINT kShowMs = 2500;

  // Makes the window (hidden, centred on the screen); the caller shows it.
  BOOL Create(UINT templateId = kTemplateId, CWnd* parent = nullptr);
  // The result it ended with: 1 once its time was up, 0 before.
  int m_nResult = 0;

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnTimer(UINT_PTR id) override;

  // Whether any splash window is on the screen now.
  static BOOL IsAnyVisible();

  HBITMAP m_hBitmap = nullptr;
  HBITMAP m_hOldBitmap = nullptr;
  HRGN m_hRgn = nullptr;
  CDC* m_hMemDC = nullptr;
  BITMAP m_bm{};

 protected:
  // Loads the picture, gives the window its shape and prepares the memory
  // DC (steps that may fail; the timer starts whatever happens here).
  virtual void PreparePicture();
};

// The name the application's start-up uses.
using CSplashWnd = CSplashDlg;
