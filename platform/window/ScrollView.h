// A window that scrolls a larger surface: a total size in pixels, a scroll
// position, and its own two scroll bars at the right and bottom edges, shown
// when the total size exceeds the area left for it. The client area leaves
// the visible bars out. Scrolling by the bars, the keyboard's scroll codes
// (WM_HSCROLL, WM_VSCROLL) and the mouse wheel all end in ScrollToPosition,
// which repaints the window.
#pragma once

#include <memory>

#include "platform/controls/CommonControls.h"
#include "platform/window/Wnd.h"

// Scroll bars of a window.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;

struct ScrollViewPrivate;

class CScrollView : public CWnd {
 public:
  CScrollView();
  ~CScrollView() override;

  // The page and line steps default to a tenth of the total and a tenth of
  // the page. Only MM_TEXT (device pixels) is supported.
  static const SIZE sizeDefault;
  void SetScrollSizes(int mapMode, SIZE total, const SIZE& page = sizeDefault, const SIZE& line = sizeDefault);
  void GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const;
  CSize GetTotalSize() const;
  CPoint GetDeviceScrollPosition() const;
  CPoint GetScrollPosition() const { return GetDeviceScrollPosition(); }
  // Scrolls so that this point of the surface is at client (0, 0), kept
  // within what the total size allows; the window repaints when it moved.
  void ScrollToPosition(POINT position);
  // Sets one bar's position (kept within its range); the previous one.
  int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
  int GetScrollPos(int bar) const;
  // The largest position of a bar: the total less the client extent.
  int GetScrollLimit(int bar) const;
  // Shows or hides a bar (SB_HORZ, SB_VERT or SB_BOTH) until the sizes are
  // set again or the window is resized, which show what the sizes need.
  void ShowScrollBar(int bar, BOOL show = TRUE);
  BOOL IsScrollBarVisible(int bar) const;
  // The client area without the visible scroll bars.
  void GetClientRect(LPRECT rect) const;

  // The wait cursor over the whole program; calls nest.
  void BeginWaitCursor();
  void EndWaitCursor();

  // Scroll codes of the window's own bars (bar null); a bar control's codes
  // are left to it.
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  // The wheel scrolls three lines a notch, no more than a page, vertically
  // when there is a vertical range, else horizontally. With Shift or Ctrl
  // held it is left to the window.
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void OnSize(UINT type, int cx, int cy) override;

 protected:
  // Scrolls one bar by a scroll code; TRUE when the position changed.
  BOOL OnScroll(int bar, UINT code, UINT pos);

 private:
  void UpdateBars();
  void EnsureBars();
  void ScrollTo(int bar, int position);
  std::unique_ptr<ScrollViewPrivate> m_pScroll;
  friend struct ScrollViewPrivate;
};
