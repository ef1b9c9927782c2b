// What the editing code asks of the rest of the program: the settings it
// reads, the deferred idle work, the document's modified flag, the message
// dialog, the canvas window's timers, focus, capture, cursor and repainting,
// the frame's command flags and the tool bars. The application answers it;
// without it (tests, no window) this default keeps plain values and draws
// nothing on a window.
#pragma once

#include <set>

#include "platform/Core.h"

class CRichChild;

class CEditingHost {
 public:
  virtual ~CEditingHost() = default;

  // ---- Settings ----
  virtual BOOL SnapToGrid() { return m_bSnapToGrid; }
  virtual BYTE& HelpTrack() { return m_bHelpTrack; }

  // ---- Deferred idle work ----
  virtual CString& TypedText() { return m_strTypedText; }
  virtual BYTE& RelayoutFlag() { return m_bRelayoutSelection; }

  // ---- Document ----
  virtual void SetModifiedFlag() { ++m_nModified; }

  // ---- Message dialog with a title and the "Do not show" box: the button
  // pressed, plus 3 when the box was ticked ----
  virtual int RunMessageDialog(const CString& text, int /*icon*/, const CString& /*buttons*/,
                               const CString& /*title*/, BOOL /*bShowCheck*/) {
    m_strLastMessage = text;
    ++m_nMessages;
    return m_nMessageResult;
  }

  // ---- The canvas window ----
  // Timers of the editing code; they come back through CCanvasInput::OnTimer.
  virtual void SetTimer(UINT_PTR id, UINT /*ms*/) { m_timers.insert(id); }
  virtual void KillTimer(UINT_PTR id) { m_timers.erase(id); }
  BOOL TimerRunning(UINT_PTR id) const { return m_timers.count(id) != 0; }
  virtual BOOL ViewHasFocus() { return m_bFocus; }
  virtual void SetFocusToView() {}
  // The canvas view is the frame's active view.
  virtual BOOL IsCanvasActive() { return TRUE; }
  virtual BOOL IsLeftButtonDown() { return m_bLeftDown; }
  // TRUE while the key is held (GetKeyState negative).
  virtual BOOL IsKeyDown(int vk);
  virtual void SetCapture() {}
  virtual void ReleaseCapture() {}
  // A system cursor (IDC_...) or, with a resource id, the program's own.
  virtual void SetCursor(LPCTSTR /*standardId*/, UINT /*resourceId*/ = 0) {}
  // Where the mouse is, in client pixels of the canvas.
  virtual CPoint GetCursorClientPos() { return m_ptCursor; }
  // Paints the canvas from the page bitmaps, clipped to a client rectangle
  // (null: all of it), at once; FALSE when it has no window to paint (the
  // view then invalidates through its shell).
  virtual BOOL Repaint(const CRect* /*clip*/) {
    ++m_nRepaints;
    return FALSE;
  }
  // The canvas context menu at a screen point; returns when it has closed.
  virtual void TrackContextMenu(CPoint /*screenPoint*/) {}

  // ---- Frame and tool bars ----
  virtual void SetItemCommandFlags(BOOL bCopyText, BOOL bCutObject, BOOL bCopyObject, BOOL bCenterH,
                                   BOOL bCenterV) {
    m_nCommandFlags = (bCopyText ? 1 : 0) | (bCutObject ? 2 : 0) | (bCopyObject ? 4 : 0) | (bCenterH ? 8 : 0) |
                      (bCenterV ? 16 : 0);
  }
  virtual void UpdatePropertiesToolBar(CRichChild* /*item*/) {}
  virtual void UpdateColor(CRichChild* /*item*/) {}
  // The selection changed: the Custom Color dialog's Cancel colour follows.
  virtual void UpdateCustomColorDlg() {}
  // The font boxes and style buttons: face and size text ("" when mixed).
  virtual void ShowFontState(const CString& /*face*/, const CString& /*size*/, BOOL /*bBold*/, BOOL /*bItalic*/,
                             BOOL /*bUnderline*/) {}
  // Undo restored hue, saturation or lightness: the slider flags go.
  virtual void ClearColorSliders(BOOL /*bHue*/, BOOL /*bSaturation*/, BOOL /*bLightness*/) {}
  // A command that another area handles (clipboard, deleting objects);
  // FALSE when nobody took it.
  virtual BOOL RunCommand(UINT /*id*/) { return FALSE; }
  virtual BOOL ClipboardHas(UINT format);

  // ---- Inserting items ----
  // The folder the last picture was inserted from (the settings' own).
  virtual CString& ImageFolder() { return m_strImageFolder; }
  // The picture file to insert ("Insert Image" file dialog in folder);
  // FALSE when none was chosen.
  virtual BOOL ChooseImageFile(CString& folder, CString& path);
  // The disc a text goes on in a double design: 1, 2, or -1 for Cancel.
  virtual int ChooseDisc(const CString& question);

  BOOL m_bSnapToGrid = FALSE;
  CString m_strImageFolder;
  BYTE m_bHelpTrack = 1;
  CString m_strTypedText;
  BYTE m_bRelayoutSelection = 0;
  int m_nModified = 0;
  int m_nMessages = 0;
  int m_nMessageResult = 1;
  CString m_strLastMessage;
  BOOL m_bFocus = TRUE;
  BOOL m_bLeftDown = FALSE;
  CPoint m_ptCursor{0, 0};
  int m_nRepaints = 0;
  int m_nCommandFlags = 0;

 private:
  std::set<UINT_PTR> m_timers;
};
