/*
 * Decides where a dragged thumbnail would land and whether the label takes it there. The drop area
 * is built once as the drag enters, and the moves and the drop are then tested against that same
 * region. Each pointer position becomes a frame rectangle, which serves both for the outline on
 * the screen and as the rectangle handed to the label. The outline is switched on and off in pairs
 * through one flag, so it has to be off again before the drag leaves or the drop inserts anything.
 */
#include "shell/ThumbnailTileDrop.h"

#include "design/DesignHost.h"
#include "design/Tavrel6View.h"
#include "platform/system/Guard.h"

void CThumbnailDropTarget::BuildDropRegion(CRgn& region, const CRect& client) {
  region.DeleteObject();
  // CombineRgn needs an existing destination, so the union starts from an empty region; without a
  // view it stays empty and no drop is accepted.
  region.CreateRectRgn(0, 0, 0, 0);
  if (!m_pView) return;
  const CString sheet = m_pView->m_strSheet;
  for (INT_PTR i = 0; i < m_pView->m_items.GetSize(); ++i) {
    CRichChild* item = m_pView->GetItem(i);
    if (!item || item->m_strKind != "Cover" || item->m_strSheet != sheet) continue;
    CRgn part;
    if (sheet == "1") {
      if (item->m_strName == "Disc 2" && m_pView->m_strDiscMode == "Single" && m_pView->Host().DiscPosition() != 3) continue;
      // A ring: the disc's square less its centre hole.
      const CRect outer = m_pView->GetItemClientRect(item, TRUE, TRUE);
      const CRect hole = m_pView->GetItemClientRect(item, TRUE, FALSE);
      CRgn holeRgn;
      part.CreateEllipticRgnIndirect(&outer);
      holeRgn.CreateEllipticRgnIndirect(&hole);
      part.CombineRgn(&part, &holeRgn, RGN_DIFF);
    } else {
      const CRect rect = m_pView->GetItemClientRect(item, TRUE, TRUE);
      part.CreateRectRgnIndirect(&rect);
    }
    region.CombineRgn(&region, &part, RGN_OR);
  }
  // Cutting to the client area keeps a part that is scrolled out of sight from accepting a drop.
  CRgn clip;
  clip.CreateRectRgnIndirect(&client);
  region.CombineRgn(&region, &clip, RGN_AND);
}

CRect CThumbnailDropTarget::FrameAt(const CDragPicture& picture, CPoint point) const {
  // Pointer (200,150) with a grab offset of (30,20) gives a top left corner of (170,130).
  const CPoint topLeft(point.x - picture.m_ptGrab.x, point.y - picture.m_ptGrab.y);
  return CRect(topLeft, picture.m_size);
}

void CThumbnailDropTarget::ToggleFrame(CWnd*) {
  if (m_rcFrame.IsRectEmpty()) return;
  m_bFrameShown = !m_bFrameShown;
  // Drawn over the view's window, so that its own painting leaves it.
  ShowDragFrame(m_bFrameShown ? m_rcFrame : CRect());
}

DWORD CThumbnailDropTarget::OnDragEnter(CWnd* wnd, const CDragPicture& picture, CPoint point) {
  RunGuarded(489, [&] {
    CRect client;
    wnd->GetClientRect(&client);
    BuildDropRegion(m_rgnDrop, client);
  });
  // Forgetting the last drag's frame makes the first OnDragOver draw a new one.
  m_rcFrame.SetRectEmpty();
  m_bFrameShown = FALSE;
  return OnDragOver(wnd, picture, point);
}

DWORD CThumbnailDropTarget::OnDragOver(CWnd* wnd, const CDragPicture& picture, CPoint point) {
  DWORD effect = DROPEFFECT_NONE;
  RunGuarded(491, [&] {
    const CRect next = FrameAt(picture, point);
    if (next != m_rcFrame || !m_bFrameShown) {
      if (m_bFrameShown) ToggleFrame(wnd);
      m_rcFrame = next;
      ToggleFrame(wnd);
    }
    // Touching the drop area is enough; the frame need not lie wholly inside it.
    if (m_rgnDrop.GetSafeHandle() && m_rgnDrop.RectInRegion(&m_rcFrame)) effect = DROPEFFECT_COPY;
  });
  return effect;
}

void CThumbnailDropTarget::OnDragLeave(CWnd* wnd) {
  if (m_bFrameShown) ToggleFrame(wnd);
}

BOOL CThumbnailDropTarget::OnDrop(CWnd* wnd, const CDragPicture& picture, CPoint point) {
  BOOL taken = FALSE;
  RunGuarded(490, [&] {
    if (m_bFrameShown) ToggleFrame(wnd);
    // Computed again from the drop point, which may differ from the last move.
    const CRect frame = FrameAt(picture, point);
    if (!m_rgnDrop.GetSafeHandle() || !m_rgnDrop.RectInRegion(&frame)) return;
    taken = m_pLabel ? m_pLabel->DropImage(picture.m_strPath, frame) : FALSE;
  });
  return taken;
}
