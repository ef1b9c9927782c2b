// Drag and drop of a picture between the program's windows, through the
// toolkit's drag and drop: a window starts a drag with a picture's path and
// size; a window registered as a drop target follows the drag over it in
// its own client coordinates and takes the drop. A drag onto another
// program's window, or onto a window that is not registered, is no drop.
#pragma once

#include "platform/window/Wnd.h"

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;

// What a drag carries.
struct CDragPicture {
  CString m_strPath;  // the picture file
  CSize m_size;       // the picture's size on the screen, in pixels
  CPoint m_ptGrab;    // the pointer's offset from the picture's top-left corner
};

// Drags the picture from source until the button is released or Esc is
// pressed; returns the effect the target took (DROPEFFECT_NONE when the
// drop was refused, cancelled or made outside every target). Main thread.
DWORD DoDragPicture(CWnd* source, const CDragPicture& picture);

class CDropTarget {
 public:
  CDropTarget();
  virtual ~CDropTarget();
  CDropTarget(const CDropTarget&) = delete;
  CDropTarget& operator=(const CDropTarget&) = delete;

  // Takes drops on the window (one window per target); FALSE without one.
  BOOL Register(CWnd* wnd);
  void Revoke();
  CWnd* GetWindow() const { return m_pWnd; }

  // Points are in the window's client coordinates. OnDragEnter and
  // OnDragOver answer whether a drop here would be taken.
  virtual DWORD OnDragEnter(CWnd* wnd, const CDragPicture& picture, CPoint point) {
    return OnDragOver(wnd, picture, point);
  }
  virtual DWORD OnDragOver(CWnd* wnd, const CDragPicture& picture, CPoint point);
  virtual void OnDragLeave(CWnd* wnd);
  // TRUE when the drop was taken.
  virtual BOOL OnDrop(CWnd* wnd, const CDragPicture& picture, CPoint point);

  // Shows a frame 3 pixels thick round the rectangle (client coordinates)
  // over the window, inverting what the window shows beneath it; an empty
  // rectangle takes it away. It stays over the window whatever the window
  // paints meanwhile.
  void ShowDragFrame(const CRect& rect);
  BOOL IsDragFrameShown() const;

 private:
  struct Filter;
  struct Overlay;
  CWnd* m_pWnd = nullptr;
  Filter* m_pFilter = nullptr;
  Overlay* m_pOverlay = nullptr;
};
