// The editing code's host in the program: the settings it reads, the
// application's idle requests, the document's modified flag, the message
// dialog, and the canvas window's timers, focus, capture, cursor and
// repainting.
#pragma once

#include "editing/EditingHost.h"

class CCanvasWnd;

class CAppEditingHost : public CEditingHost {
 public:
  BOOL SnapToGrid() override;
  BYTE& HelpTrack() override;
  CString& TypedText() override;
  BYTE& RelayoutFlag() override;
  void SetModifiedFlag() override;
  int RunMessageDialog(const CString& text, int icon, const CString& buttons, const CString& title,
                       BOOL bShowCheck) override;
  void SetTimer(UINT_PTR id, UINT ms) override;
  void KillTimer(UINT_PTR id) override;
  BOOL ViewHasFocus() override;
  void SetFocusToView() override;
  void SetCapture() override;
  void ReleaseCapture() override;
  void SetCursor(LPCTSTR standardId, UINT resourceId = 0) override;
  CPoint GetCursorClientPos() override;
  BOOL Repaint(const CRect* clip) override;
  void SetItemCommandFlags(BOOL bCopyText, BOOL bCutObject, BOOL bCopyObject, BOOL bCenterH, BOOL bCenterV) override;

  void SetCanvas(CCanvasWnd* canvas) { m_pCanvas = canvas; }

 private:
  CCanvasWnd* m_pCanvas = nullptr;
};
