// The editing code's host in the running program: the application's
// settings and idle fields, the document's modified flag, the message
// dialog, the main frame's command flags and tool bars, and the canvas
// window (the frame's view window) for timers, focus, capture, cursors
// and repainting. The view binds it by itself when it is the
// application's view; the main frame then asks the view for the state
// of the Edit commands.
#pragma once

#include "editing/EditingHost.h"

class CTavrel6View;
class CWnd;

class CAppEditingHost : public CEditingHost {
 public:
  explicit CAppEditingHost(CTavrel6View& view);
  ~CAppEditingHost() override;
  CAppEditingHost(const CAppEditingHost&) = delete;
  CAppEditingHost& operator=(const CAppEditingHost&) = delete;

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
  void UpdatePropertiesToolBar(CRichChild* item) override;

 private:
  CWnd* Canvas();
  CTavrel6View& m_view;
  struct CEditState;
  CEditState* m_pState;
};
