// The program's answer to the editing code: the application's settings and
// idle fields, the document's modified flag, the message dialog, the canvas
// window's timers, focus, capture, cursor and repainting, the canvas context
// menu, the main frame's command flags, and its properties and colour bars.
#pragma once

#include "editing/EditingHost.h"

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
  BOOL IsLeftButtonDown() override;
  void SetCapture() override;
  void ReleaseCapture() override;
  void SetCursor(LPCTSTR standardId, UINT resourceId) override;
  CPoint GetCursorClientPos() override;
  BOOL Repaint(const CRect* clip) override;
  void SetItemCommandFlags(BOOL bCopyText, BOOL bCutObject, BOOL bCopyObject, BOOL bCenterH, BOOL bCenterV) override;
  void TrackContextMenu(CPoint screenPoint) override;
  CString& ImageFolder() override;
  void UpdatePropertiesToolBar(CRichChild* item) override;
  void UpdateColor(CRichChild* item) override;
  void UpdateCustomColorDlg() override;
  void ShowFontState(const CString& face, const CString& size, BOOL bBold, BOOL bItalic, BOOL bUnderline) override;
  void ClearColorSliders(BOOL bHue, BOOL bSaturation, BOOL bLightness) override;
};

// The one host the application gives its view.
CAppEditingHost& AppEditingHost();
