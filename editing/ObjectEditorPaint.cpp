// Caret, character selection and track-cell frame, inverted straight into
// the page bitmaps; what each character shows is kept in m_arCharState so
// only changes are painted and painting again restores the pixels.
#include <algorithm>

#include "design/LayoutSupport.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/gdi/Gdi.h"

using layout::Ch;
using layout::Count;

// Brings each character to its wanted state by inverting only the difference from m_arCharState: 0
// is plain, 1 has the caret, 2 is inverted. The item's rectangles must be the same when a mark is
// removed as when it was drawn, or stray pixels remain.
void CObjectEditor::DrawSelection(CRichChild* item, BOOL bClear, BOOL bRepaint) {
  int step = 0;
  RunGuardedSteps(782, " - Step ", step, [&] {
    if (!item) item = Selected();
    if (!item || !item->IsTextKind()) return;
    int s = -1, e = -1;
    // On a clear, s and e stay -1, so no index matches the caret or block tests and all characters
    // return to state 0.
    if (!bClear) GetSelection(s, e);
    // Layout and text can differ in length, so only characters that have both a rectangle and a
    // text entry are handled.
    const INT_PTR n = std::min(item->m_arCharRects.GetSize(), Count(item));
    if (!bClear && (s < 0 || e < 0 || s >= n || e >= n)) return;
    step = 5;
    CRichChild* part = m_view.FindItem(item->m_strPart);
    if (!part) return;
    RECT ir = item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
    m_view.MilToClient(ir, TRUE, FALSE);
    const CRect pr = m_view.GetItemClientRect(part, FALSE, TRUE);
    CRect itemRect(ir);
    // The page bitmap has its origin at the part's corner, so the item's client rectangle is
    // shifted to match.
    itemRect.OffsetRect(-pr.left, -pr.top);
    if (itemRect.IsRectEmpty()) return;
    CDC* dc = m_view.PageDC(item->m_strPart);
    if (!dc) return;
    if (m_arCharState.GetSize() != n) m_arCharState.SetSize(n);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&itemRect);
    step = 10;
    if (item->m_strKind == "Track") DrawCellFrame(item, dc, itemRect);
    step = 20;
    const BOOL focus = Host().ViewHasFocus();
    // In a track list a selection is a block of columns, not a run of text. With anchor and end
    // cell both 2 over two rows, the titles are inverted while the time and number lying between
    // them stay plain.
    const bool block = item->m_strKind == "Track" && s != e;
    const CString& angle = item->m_strAngle;
    bool changed = false;
    int kind = 1;
    for (INT_PTR i = 0; i < n; ++i) {
      step = 30;
      RECT r = CharRect(item, i);
      const char ch = Ch(item, i);
      // A line break is given a narrow mark. At 0 degrees it becomes 2 pixels wide; at the other
      // angles the rectangle grows 2 pixels in the direction the text runs.
      if (ch == '\r') {
        if (angle == "0 degrees") r.right = r.left + 2;
        if (angle == "180 degrees") r.left -= 2;
        if (angle == "90 degrees") r.top -= 2;
        if (angle == "270 degrees") r.bottom += 2;
      }
      const bool selectable = !block || (kind >= m_nAnchorCell && kind <= m_nEndCell);
      step = 50;
      WORD& state = m_arCharState[i];
      // The caret needs an empty selection and the focus. Without focus this character falls
      // through to the last branch, which removes a caret already drawn.
      if (i == s && s == e && focus) {
        if (state != 1) {
          // A change between caret and block first undoes the old mark, since both are inversions
          // on the same pixels.
          if (state == 2) dc->InvertRect(&r);
          DrawCaret(item, dc, r);
          state = 1;
          changed = true;
        }
      } else if (s <= i && i < e && selectable) {
        if (state != 2) {
          if (state == 1) DrawCaret(item, dc, r);
          dc->InvertRect(&r);
          state = 2;
          changed = true;
        }
      } else if (state != 0) {
        if (state == 1) DrawCaret(item, dc, r);
        if (state == 2) dc->InvertRect(&r);
        state = 0;
        changed = true;
      }
      step = 60;
      // Advanced after painting, so a separator counts with the cell it closes: 1, 2, 3, then 1
      // again for the next row.
      if (ch == '\b') kind = kind % 3 + 1;
    }
    dc->RestoreDC(saved);
    step = 70;
    if (changed && bRepaint) m_view.Redraw(item, FALSE);
    step = 80;
    // A clear has s and e both -1 and so starts the timer too; ClearItemSelection stops it again
    // after its clear.
    if (s == e)
      StartCaretTimer();
    else
      StopCaretTimer();
  });
}

// Inverts a 2-pixel bar at the edge where the character begins for its angle, so a second call
// with the same rectangle removes it. At 0 degrees a rectangle with left 10, top 5 and bottom 20
// gives a bar from 10 to 12 and from 6 to 20. Any other angle draws nothing.
void CObjectEditor::DrawCaret(CRichChild* item, CDC* dc, const RECT& r) {
  RunGuarded(809, [&] {
    if (!item || !dc) return;
    const CString& angle = item->m_strAngle;
    RECT bar;
    if (angle == "0 degrees")
      bar = RECT{r.left, r.top + 1, r.left + 2, r.bottom};
    else if (angle == "180 degrees")
      bar = RECT{r.right - 2, r.top - 1, r.right, r.bottom};
    else if (angle == "90 degrees")
      bar = RECT{r.left + 1, r.bottom - 2, r.right, r.bottom};
    else if (angle == "270 degrees")
      bar = RECT{r.left - 1, r.top, r.right, r.top + 2};
    else
      return;
    dc->InvertRect(&bar);
  });
}

// Width of the disc in pixels, used by RotateCharRect for turned text. A width of 4724 at 96
// pixels per inch and zoom 10 gives 453.5, cut to 453; without the disc it is 0.
int CObjectEditor::TurnExtent() {
  CRichChild* disc = m_view.FindItem("Disc 1");
  return disc ? static_cast<int>(disc->m_nWidth * m_view.m_nLogPixelsX * 0.001 * m_view.m_nZoom * 0.1) : 0;
}

// Draws the outline by inversion, so the same call with unchanged layout erases it. Table Format
// gets two rules down the table and two across the item; other layouts get a box around each line
// of the cell.
void CObjectEditor::DrawCellOutline(CRichChild* item, CDC* dc, int row, int kind) {
  if (row < 0 || row >= RowCount(item) || kind < 1 || kind > 3) return;
  const CTrackCells cells = Row(item, row);
  CDC* stripH = m_view.m_pdcWhiteH.get();
  CDC* stripV = m_view.m_pdcWhiteV.get();
  // The outline is worked out in the text's own upright frame and each line
  // turned back with the text, so turned text is framed the same way.
  const int esc = CTavrel6View::EscapementOf(item->m_strAngle);
  const int extent = TurnExtent();
  auto upright = [&](RECT r) {
    CTavrel6View::RotateCharRect(r, esc, extent, TRUE);
    return r;
  };
  auto invert = [&](RECT r) {
    CTavrel6View::RotateCharRect(r, esc, extent, FALSE);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    // SRCINVERT is an exclusive-or, so it undoes itself on repetition just as InvertRect does.
    // Lines longer than 1920 pixels, or without a strip, take the InvertRect path.
    if (h == 1 && stripH && w <= 1920)
      dc->BitBlt(r.left, r.top, w, 1, stripH, 0, 0, SRCINVERT);
    else if (w == 1 && stripV && h <= 1920)
      dc->BitBlt(r.left, r.top, 1, h, stripV, 0, 0, SRCINVERT);
    else
      dc->InvertRect(&r);
  };
  auto hline = [&](int x1, int x2, int y) {
    if (x2 > x1) invert(RECT{x1, y, x2, y + 1});
  };
  auto vline = [&](int x, int y1, int y2) {
    if (y2 > y1) invert(RECT{x, y1, x + 1, y2});
  };
  const INT_PTR n = std::min(item->m_arCharRects.GetSize(), Count(item));
  if (item->m_strTextLayout == "Table Format") {
    CRect pageFrame;
    GetTableFrame(item, pageFrame);
    // GetTableFrame leaves an all-zero rectangle when it has no laid-out rows. A frame that is
    // merely empty but has a position is still used.
    if (pageFrame.IsRectEmpty() && pageFrame.left == 0 && pageFrame.right == 0) return;
    const int first = cells.Start(kind);
    if (first < 0 || first >= n) return;
    RECT f = upright(pageFrame);
    // Turning can swap opposite edges, so they are put back in order before left and right are
    // relied on.
    f = RECT{std::min(f.left, f.right), std::min(f.top, f.bottom), std::max(f.left, f.right), std::max(f.top, f.bottom)};
    int bottom = upright(CharRect(item, first)).bottom;
    // The bottom is the lowest point of the whole row, so a title wrapped over two lines makes the
    // number and time outlines equally tall.
    for (int j = cells.numberStart; j <= cells.timeEnd && j < n; ++j)
      bottom = std::max<int>(bottom, upright(CharRect(item, j)).bottom);
    const int top = upright(CharRect(item, first)).top;
    // With the frame from 40 to 200, the title's rules stand at 38 and 203. The number cell moves
    // the left one to 43, and the time cell moves the right one to 198.
    const int x1 = f.left - 2 + (kind == 1 ? 5 : 0), x2 = f.right + 3 - (kind == 3 ? 5 : 0);
    RECT ir = item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
    m_view.MilToClient(ir, TRUE, FALSE);
    CRichChild* part = m_view.FindItem(item->m_strPart);
    const CRect pr = part ? m_view.GetItemClientRect(part, FALSE, TRUE) : CRect();
    RECT across = upright(RECT{ir.left - pr.left, ir.top - pr.top, ir.right - pr.left, ir.bottom - pr.top});
    across = RECT{std::min(across.left, across.right), std::min(across.top, across.bottom),
                  std::max(across.left, across.right), std::max(across.top, across.bottom)};
    vline(x1, f.top, f.bottom);
    vline(x2, f.top, f.bottom);
    hline(across.left, across.right, top);
    hline(across.left, across.right, bottom);
    return;
  }
  const int start = cells.Start(kind), end = cells.End(kind);
  for (int j = start; j <= end && j < n; ++j) {
    const RECT r = upright(CharRect(item, j));
    // A changed top edge means the text has wrapped, which closes one box and opens another.
    const bool lineStart = j == start || upright(CharRect(item, j - 1)).top != r.top;
    if (lineStart) vline(r.left - 1, r.top, r.bottom);
    const bool lineEnd = j == end || j + 1 >= n || upright(CharRect(item, j + 1)).top != r.top;
    if (lineEnd) {
      vline(r.right + 2, r.top, r.bottom);
      // The last horizontal piece runs 2 pixels further to meet the closing rule. Pieces stop just
      // short of the vertical lines, because a corner inverted twice would vanish.
      hline(r.left, r.right + 2, r.top);
      hline(r.left, r.right + 2, r.bottom);
    } else {
      hline(r.left, r.right, r.top);
      hline(r.left, r.right, r.bottom);
    }
  }
}

// Marks the empty cells except the framed one. If the frame moves from empty cell 1 to empty cell
// 2, the old pass erases the mark in 2, the new pass adds one in 1, and all others are inverted
// twice and stay as they were.
void CObjectEditor::DrawEmptyCellMarks(CRichChild* item, CDC* dc, int framedRow, int framedCell) {
  const INT_PTR n = std::min(item->m_arCharRects.GetSize(), Count(item));
  const INT_PTR rows = RowCount(item);
  for (int row = 0; row < rows; ++row) {
    const CTrackCells cells = Row(item, row);
    for (int kind = 1; kind <= 3; ++kind) {
      const int at = cells.Start(kind);
      // An empty cell is its separator alone.
      if (at != cells.End(kind) || at < 0 || at >= n || Ch(item, at) != '\b') continue;
      if (row == framedRow && kind == framedCell) continue;
      CRect r(CharRect(item, at));
      // A cell of 4 pixels or less in either direction has no room left and gets no mark.
      r.DeflateRect(2, 2);
      if (r.left < r.right && r.top < r.bottom) m_view.DrawXorFrame(dc, r);
    }
  }
}

// Moves the single-cell frame from m_nFramedRow and m_nFramedCell, which record what is on the
// bitmap, to the anchor cell. A row of -1 means no frame. The old frame is erased by drawing it
// again, so the record must change only after that.
void CObjectEditor::DrawCellFrame(CRichChild* item, CDC* dc, const RECT&) {
  RunGuarded(796, [&] {
    if (!item || !dc || item->m_strKind != "Track") return;
    const bool spans = m_nAnchorRow != m_nEndRow || m_nAnchorCell != m_nEndCell;
    if (spans && m_nFramedRow == -1) return;
    // The frame is already in place; drawing it again would erase it.
    if (!spans && m_nAnchorRow == m_nFramedRow && m_nAnchorCell == m_nFramedCell) return;
    // Each pass marks the empty cells but its own: the marks of the two
    // passes cancel, so they show while a frame does.
    if (m_nFramedRow != -1) {
      DrawCellOutline(item, dc, m_nFramedRow, m_nFramedCell);
      DrawEmptyCellMarks(item, dc, m_nFramedRow, m_nFramedCell);
    }
    // A selection over several cells is shown by its inverted characters alone, so the old frame
    // goes and none replaces it.
    if (spans) {
      m_nFramedRow = m_nFramedCell = -1;
      return;
    }
    if (m_nAnchorRow != -1) {
      DrawCellOutline(item, dc, m_nAnchorRow, m_nAnchorCell);
      DrawEmptyCellMarks(item, dc, m_nAnchorRow, m_nAnchorCell);
    }
    m_nFramedCell = m_nAnchorCell;
    m_nFramedRow = m_nAnchorRow;
  });
}
