// The canvas side of dragging a thumbnail onto the label: a drop target on
// the view's window. When a drag enters it builds the drop area in the
// view's client coordinates (the part rectangles of the current sheet, disc
// parts as rings; "Disc 2" only on a double-disc design or a duplicate
// disc), draws the 3-pixel inverted frame where the picture would land
// (the pointer less its grab offset) and hands an accepted drop to the
// label (CThumbnailLabel::DropImage) as one undo step.
#pragma once

#include "platform/dnd/DragDrop.h"
#include "platform/gdi/Rgn.h"
#include "shell/ThumbnailTile.h"

class CTavrel6View;

class CThumbnailDropTarget : public CDropTarget {
 public:
  CThumbnailDropTarget(CTavrel6View* view, CThumbnailLabel* label) : m_pView(view), m_pLabel(label) {}

  // The drop area of the view's current sheet, in client pixels.
  void BuildDropRegion(CRgn& region, const CRect& client);

  DWORD OnDragEnter(CWnd* wnd, const CDragPicture& picture, CPoint point) override;
  DWORD OnDragOver(CWnd* wnd, const CDragPicture& picture, CPoint point) override;
  void OnDragLeave(CWnd* wnd) override;
  BOOL OnDrop(CWnd* wnd, const CDragPicture& picture, CPoint point) override;

  const CRect& FrameRect() const { return m_rcFrame; }
  BOOL IsFrameShown() const { return m_bFrameShown; }

 private:
  void ToggleFrame(CWnd* wnd);
  CRect FrameAt(const CDragPicture& picture, CPoint point) const;

  CTavrel6View* m_pView;
  CThumbnailLabel* m_pLabel;
  CRgn m_rgnDrop;
  CRect m_rcFrame;
  BOOL m_bFrameShown = FALSE;
};
