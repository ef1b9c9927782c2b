// Mouse input and key routing of the canvas: the mouse mode chosen while
// hovering, selecting and placing the caret on a press, the rubber-band
// frame of a move or resize and its one undo step at the release.
#include "design/DesignHost.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "editing/Snap.h"
#include "platform/window/Cursor.h"

namespace {

// Passed to OnLButtonDown in place of the mouse flags. The MK_ flags together come to 0x7F at
// most, so a real left press can't be taken for it.
constexpr UINT kRightClick = 999;
constexpr UINT kTurnedIBeam = 417;
constexpr UINT_PTR TIMER_MENU_POINT = 1090;

// The item must not be null; the callers test that first.
bool IsPartKind(const CRichChild* item) {
  return item->m_strKind == "Cover" || item->m_strKind == "Page" || item->m_strKind == "Boundary";
}

bool ModeIs(const CString& mode, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (mode == n) return true;
  return false;
}

// The order is shared with the cursor table in OnSetCursor and the rectangles DrawSelectionHandles
// stores: index 4, for example, is the top left corner in all three. Changing one means changing
// all.
const char* const kHandleModes[8] = {"Top", "Bottom", "Left", "Right", "TopLeft", "BottomRight", "BottomLeft",
                                     "TopRight"};

}  // namespace

BOOL CTavrel6View::OnSetCursor() {
  BOOL result = FALSE;
  // While the view holds the capture the mode chosen before the press
  // stays for the whole drag, whatever the window asks.
  if (m_bCaptured) return TRUE;
  if (!RunGuarded(85, [&] {
        // The mode is worked out afresh on every hover. If it stays empty, the next press has to
        // hit-test for an item.
        m_strMouseMode = "";
        CRichChild* item = GetSelectedItem();
        if (!item || m_bContextMenuOpen || IsPartKind(item)) return;
        CEditingHost& host = EditingHost();
        const CPoint cursor = host.GetCursorClientPos();
        if (!GetViewRect().PtInRect(cursor)) return;
        const CPoint scroll = m_pShell->GetScrollPosition();
        static const LPCTSTR cursors[8] = {IDC_SIZENS, IDC_SIZENS, IDC_SIZEWE, IDC_SIZEWE,
                                           IDC_SIZENWSE, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENESW};
        for (int k = 0; k < 8; ++k) {
          // The stored handles are in unscrolled canvas coordinates, so the scroll position and
          // page offset are taken off before comparing with the cursor. Growing by 5 makes the 10
          // pixel handle a 20 pixel target.
          CRect h(m_rcHandles[k]);
          h.InflateRect(5, 5);
          h.OffsetRect(-scroll.x - m_ptPageOffset.x, -scroll.y - m_ptPageOffset.y);
          if (!h.PtInRect(cursor)) continue;
          host.SetCursor(cursors[k]);
          m_strMouseMode = kHandleModes[k];
          result = TRUE;
          return;
        }
        // The order of the tests decides the mode: handles first, then the inside of a text item
        // for selecting, then a 12 pixel margin for moving. An item that isn't text falls through
        // to the last test, so its inside moves it too.
        CRect r = GetItemClientRect(item, TRUE, TRUE);
        if (item->IsTextKind() && r.PtInRect(cursor)) {
          if (item->m_strAngle == "0 degrees" || item->m_strAngle == "180 degrees")
            host.SetCursor(IDC_IBEAM);
          else
            host.SetCursor(nullptr, kTurnedIBeam);
          m_strMouseMode = "Select";
          result = TRUE;
          return;
        }
        r.InflateRect(12, 12);
        if (r.PtInRect(cursor)) {
          host.SetCursor(IDC_SIZEALL);
          m_strMouseMode = "Move";
          result = TRUE;
        }
      }))
    return FALSE;
  return result;
}

void CTavrel6View::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(78, [&] {
    CRichChild* before = GetSelectedItem();
    if (!before) return;
    // The name is kept because the press may select another item, and a right click must know
    // whether it did.
    const CString beforeName = before->m_strName;
    // Both points start equal, so a release without a move in between is seen as a plain click by
    // OnLButtonUp.
    m_ptPress = m_ptLast = point;
    m_rcDrag = RECT{0, 0, 0, 0};
    CEditingHost& host = EditingHost();
    CObjectEditor& editor = Editor();
    // A right click takes no capture, and OnMouseMove and OnLButtonUp do nothing without it, so it
    // can't start a drag.
    if (flags != kRightClick) {
      host.SetCapture();
      m_bCaptured = 1;
    }
    // A mode set while hovering refers to the item already selected and is used as it is. A search
    // is needed only without one, or when OnLButtonDblClk forces it.
    if (m_strMouseMode.IsEmpty() || m_bForceHitTest) {
      m_bForceHitTest = 0;
      m_strMouseMode = "";
      CRichChild* found = HitTestItems(point);
      if (!found) return;
      CRichChild* item = nullptr;
      // In "Single" mode the second disc can be a copy of the first, so a press on it selects
      // "Disc 1" instead.
      if (m_strDiscMode == "Single" && found->m_strName == "Disc 2") {
        if (m_rcSheet.bottom - m_rcSheet.top != 5500) editor.SetDiscPosition(4, FALSE, FALSE);
        item = SelectItem("Disc 1", TRUE);
      } else {
        item = SelectItem(found->m_strName, TRUE);
      }
      if (!item) return;
      // An image found here leaves the mode empty, so this press only selects it. Moving takes a
      // later press, after OnSetCursor has set a mode.
      if (item->IsTextKind()) {
        m_strMouseMode = "Select";
        if (item->m_strAngle == "0 degrees" || item->m_strAngle == "180 degrees")
          host.SetCursor(IDC_IBEAM);
        else
          host.SetCursor(nullptr, kTurnedIBeam);
      } else if (IsPartKind(item)) {
        FlashPage(item);
      }
    }
    CRichChild* item = GetSelectedItem();
    if (!item) return;
    // A right click that changed the selection goes on with flags 0, so PlaceCaret handles it like
    // an ordinary press on the new item.
    if (flags == kRightClick && item->m_strName != beforeName) flags = 0;
    if (m_strMouseMode == "Select") {
      editor.PlaceCaret(item, point, flags);
      host.UpdatePropertiesToolBar(item);
      return;
    }
    host.UpdatePropertiesToolBar(item);
    if (flags == kRightClick || m_strMouseMode.IsEmpty()) return;
    // The marching ants and the caret are stopped and painted away first, because the XOR frame
    // can only be erased if the pixels under it stay the same. OnLButtonUp starts the ants again.
    StopSelectionAnimation();
    editor.StopCaretTimer();
    Redraw(nullptr, FALSE);
    m_rcDrag = GetItemClientRect(item, TRUE, TRUE);
    // This first frame is needed: OnMouseMove begins by drawing the old rectangle again to erase
    // it. With guides on, no frame is drawn at all.
    if (!m_pShell->Guides()) DrawXorFrame(nullptr, m_rcDrag);
  });
}

void CTavrel6View::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(80, [&] {
    // The flags must equal MK_LBUTTON exactly, so the drag stands still while Shift or Ctrl is
    // held.
    if (!m_bCaptured || flags != MK_LBUTTON) return;
    m_ptLast = point;
    if (m_strMouseMode == "Select") {
      Editor().ExtendSelection(point);
      return;
    }
    if (m_strMouseMode.IsEmpty()) return;
    CRichChild* item = GetSelectedItem();
    if (!item) return;
    const BOOL frame = !m_pShell->Guides();
    // Drawing the same rectangle a second time in XOR restores the pixels. m_rcDrag must therefore
    // not change between this call and the one at the end.
    if (frame) DrawXorFrame(nullptr, m_rcDrag);
    const int dx = point.x - m_ptPress.x, dy = point.y - m_ptPress.y;
    // Each move starts from the item's own rectangle and the full distance from the press, so
    // snapping and limiting do not add up from one move to the next.
    CRect drag = GetItemClientRect(item, TRUE, TRUE);
    const BOOL snap = EditingHost().SnapToGrid();
    const int gx = m_pShell->GridX(), gy = m_pShell->GridY();
    const CString& mode = m_strMouseMode;
    if (mode == "Move") {
      drag.OffsetRect(dx, dy);
      if (snap) {
        // Only the top left corner is snapped, in the item's units, and the rectangle is then
        // shifted by the pixel difference. This keeps its size.
        RECT mil = drag;
        ClientToMil(mil, TRUE);
        RECT back{editing::SnapToStep(mil.left, gx), editing::SnapToStep(mil.top, gy), 0, 0};
        MilToClient(back, TRUE, TRUE);
        drag.OffsetRect(back.left - drag.left, back.top - drag.top);
      }
    } else {
      const bool right = ModeIs(mode, {"Right", "BottomRight", "TopRight"});
      const bool bottom = ModeIs(mode, {"Bottom", "BottomLeft", "BottomRight"});
      const bool left = ModeIs(mode, {"Left", "BottomLeft", "TopLeft"});
      const bool top = ModeIs(mode, {"Top", "TopLeft", "TopRight"});
      if (right) drag.right += dx;
      if (bottom) drag.bottom += dy;
      if (left) drag.left += dx;
      if (top) drag.top += dy;
      if (snap) {
        RECT mil = drag;
        ClientToMil(mil, TRUE);
        // All four edges are snapped, but only those being dragged are copied back below, so the
        // opposite edge stays exactly where it was.
        mil.left = editing::SnapToStep(mil.left, gx);
        mil.right = editing::SnapToStep(mil.right, gx);
        mil.top = editing::SnapToStep(mil.top, gy);
        mil.bottom = editing::SnapToStep(mil.bottom, gy);
        MilToClient(mil, TRUE, TRUE);
        if (right) drag.right = mil.right;
        if (bottom) drag.bottom = mil.bottom;
        if (left) drag.left = mil.left;
        if (top) drag.top = mil.top;
      }
    }
    // An image may be moved beyond its part. When resized it still passes through here for the
    // minimum size and the aspect ratio.
    if (!(item->m_strKind == "Image" && mode == "Move")) LimitItemRect(item, drag);
    m_rcDrag = drag;
    if (frame) DrawXorFrame(nullptr, m_rcDrag);
  });
}

void CTavrel6View::OnLButtonUp(UINT, CPoint) {
  RunGuarded(79, [&] {
    if (!m_bCaptured) return;
    CEditingHost& host = EditingHost();
    // Capture ends before the mode is looked at, so the early return below can't leave the view
    // captured.
    host.ReleaseCapture();
    m_bCaptured = 0;
    if (m_strMouseMode == "Select" || m_strMouseMode.IsEmpty()) return;
    CRichChild* item = GetSelectedItem();
    // Dragging has changed only m_rcDrag, so this is still the rectangle from before the drag.
    const CRect itemRect = item ? GetItemClientRect(item, TRUE, TRUE) : CRect();
    const bool moved = m_ptLast.x != m_ptPress.x || m_ptLast.y != m_ptPress.y;
    if (moved && item && !itemRect.IsRectEmpty()) {
      const CRect drag(m_rcDrag);
      RECT mil = drag;
      ClientToMil(mil, TRUE);
      const int width = mil.right - mil.left, height = mil.bottom - mil.top;
      // Only the values whose pixels changed are passed on; a value that
      // lands on 0 is still set.
      unsigned mask = 0;
      // Dragging the right edge gives 4, dragging the left edge gives 1 + 4 = 5. Comparing pixels
      // keeps the rounding of the conversion from shifting values the user did not touch.
      if (drag.left != itemRect.left) mask |= 1;
      if (drag.top != itemRect.top) mask |= 2;
      if (drag.Width() != itemRect.Width()) mask |= 4;
      if (drag.Height() != itemRect.Height()) mask |= 8;
      BeginUndoStep();
      Editor().SetItemRect(item, mil.left, mil.top, width, height, mask);
      EndUndoStep();
      // The Redraw below is called without rendering, so the changed pages must be rendered here
      // first.
      RenderPages(1044);
      RenderPages(1045);
      Editor().UpdateFontSizeBox();
    }
    StartSelectionAnimation();
    Redraw(nullptr, FALSE);
  });
}

void CTavrel6View::OnLButtonDblClk(UINT flags, CPoint point) {
  RunGuarded(77, [&] {
    // Forces a new search even over the selected item, which lets HitTestItems step on to the next
    // item in the stack.
    m_bForceHitTest = 1;
    OnLButtonDown(flags, point);
  });
}

void CTavrel6View::OnRButtonDown(UINT, CPoint point) {
  RunGuarded(84, [&] {
    // Without this, a right press during a left drag would overwrite the press point and the drag
    // rectangle.
    if (EditingHost().IsLeftButtonDown()) return;
    OnLButtonDown(kRightClick, point);
  });
}

void CTavrel6View::OnContextMenu(CPoint screenPoint) {
  RunGuarded(60, [&] {
    m_ptContextMenu = screenPoint;
    // While this is set OnSetCursor chooses no mouse mode.
    m_bContextMenuOpen = 1;
    CEditingHost& host = EditingHost();
    host.TrackContextMenu(screenPoint);
    m_bContextMenuOpen = 0;
    // The menu's point is kept for another 100 ms; then OnEditingTimer sets it to (-1, -1).
    host.SetTimer(TIMER_MENU_POINT, 100);
  });
}

BOOL CTavrel6View::PreTranslateKey(MSG* msg) {
  int step = 1;
  // TRUE is returned only when the guarded call failed. A key handled normally gives FALSE.
  BOOL failed = !RunGuardedSteps(93, " - Step ", step, [&] { Editor().HandleKey(msg); });
  return failed;
}
