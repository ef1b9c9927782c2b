// Extending the selection by keyboard, renumbering tracks, the title
// column of a table, the track-list tip and forgetting an item's selection.
#include <algorithm>
#include <limits>

#include "design/LayoutSupport.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/window/Messages.h"

using layout::Ch;
using layout::Count;

// Moves the loose end of the selection for an arrow key while m_nAnchor holds the other. Text
// moves by character or line. A track list moves by cell on Up and Down and once several cells are
// selected; otherwise it moves by character and can cross to a neighbouring row.
void CObjectEditor::ExtendSelectionByKey(CRichChild* item, UINT key) {
  RunGuarded(874, [&] {
    if (!item || !item->IsTextKind()) return;
    int s = 0, e = 0;
    GetSelection(s, e);
    const INT_PTR rects = item->m_arCharRects.GetSize();
    if (s < 0 || e < 0 || s >= rects || e >= rects) return;
    const int n = static_cast<int>(Count(item));
    // The first call takes the old marks off the bitmap without a redraw, the second paints the
    // new ones and then redraws.
    auto repaint = [this] {
      DrawSelection(nullptr, TRUE, FALSE);
      DrawSelection(nullptr, FALSE, TRUE);
    };
    if (item->m_strKind == "Text") {
      // A start before the anchor means the selection was extended backward, so the start is the
      // loose end.
      bool startMoves = s < m_nAnchor;
      // While both ends share a line, the remembered column is dropped and Up moves the start.
      // With anchor and start 5 and end 8, Up carries 5 to the line above and keeps 8.
      if (s != e && CharRect(item, s).top == CharRect(item, e).top) {
        m_nGoalX = -1;
        if (key == VK_UP) startMoves = true;
      }
      int& end = startMoves ? s : e;
      if (key == VK_LEFT) {
        end -= 1;
        s = std::max(s, 0);
        e = std::max(e, 0);
        m_nGoalX = -1;
      } else if (key == VK_RIGHT) {
        end += 1;
        // The highest index is n - 1, as DrawSelection refuses ends at or past the character
        // count.
        s = std::min(s, n - 1);
        e = std::min(e, n - 1);
        m_nGoalX = -1;
      } else {
        const RECT r = CharRect(item, end);
        // The column is taken once and kept through further Up and Down presses, so passing a
        // short line does not shift it. Left and Right reset it to -1.
        if (m_nGoalX == -1) m_nGoalX = (r.left + r.right) / 2;
        // Probes one pixel beyond the current line to find the character on the next one.
        const int hit = HitTestChar(m_nGoalX, key == VK_UP ? r.top - 1 : r.bottom + 1, FALSE);
        if (hit != end) end = hit;
      }
      SetSelection(s, e);
      repaint();
      return;
    }
    const INT_PTR rows = RowCount(item);
    const bool numbers = NumbersShown(item), times = TimesShown(item);
    auto inRows = [rows](int r) { return r >= 0 && r < rows; };
    if (key == VK_UP || key == VK_DOWN) {
      if (!inRows(m_nAnchorRow)) return;
      const CTrackCells startRow = Row(item, m_nAnchorRow);
      // If the anchor lies in the selection's first row, the selection reaches down from it and
      // the end moves; otherwise the start moves.
      const bool endMoves = startRow.numberStart <= m_nAnchor && m_nAnchor <= startRow.timeEnd;
      const int row = endMoves ? m_nEndRow : m_nAnchorRow;
      const int kind = std::clamp(endMoves ? m_nEndCell : m_nAnchorCell, 1, 3);
      const int newRow = key == VK_UP ? row - 1 : row + 1;
      if (!inRows(newRow)) return;
      const CTrackCells target = Row(item, newRow);
      // The middle index is sure to lie in the target cell: a cell from 10 to 14 gives 12.
      const int middle = (target.Start(kind) + target.End(kind)) / 2;
      const int otherRow = endMoves ? m_nAnchorRow : m_nEndRow;
      const int otherKind = endMoves ? m_nAnchorCell : m_nEndCell;
      // The moving end has come back to the fixed cell, so the selection shrinks to a caret at the
      // anchor.
      if (newRow == otherRow && kind == otherKind)
        SetSelection(m_nAnchor, m_nAnchor);
      else if (endMoves)
        SetSelection(s, middle);
      else
        SetSelection(middle, e);
      repaint();
      return;
    }
    const bool spans = m_nAnchorRow != m_nEndRow || m_nAnchorCell != m_nEndCell;
    if (spans && inRows(m_nAnchorRow) && inRows(m_nEndRow)) {
      // The cell holding the anchor decides which end moves.
      int anchorKind = 0, anchorRow = -1;
      for (INT_PTR r = 0; r < rows && anchorRow < 0; ++r)
        if (const int k = Row(item, r).KindAt(m_nAnchor)) anchorKind = k, anchorRow = static_cast<int>(r);
      // When the end of the selection closes the anchor's own cell, the selection reaches backward
      // from there, so the start is the one to move.
      const bool startMoving = anchorRow >= 0 && e == Row(item, anchorRow).End(anchorKind);
      int sRow = m_nAnchorRow, sKind = m_nAnchorCell, eRow = m_nEndRow, eKind = m_nEndCell;
      if (key == VK_RIGHT) {
        if (startMoving) {
          // The start steps through the columns up to eKind, then wraps to the next row. With
          // numbers hidden it is held at column 2.
          if (++sKind > eKind) sKind = 1, ++sRow;
          if (!numbers) sKind = 2;
          if (inRows(sRow)) s = Row(item, sRow).Start(sKind);
        } else {
          // The end wraps after the last shown column and returns to the block's left column. A
          // block of columns 2 to 3 ending in row 0 next ends at column 2 of row 1.
          if (++eKind > (times ? 3 : 2)) eKind = sKind, ++eRow;
          if (inRows(eRow)) e = Row(item, eRow).End(eKind);
        }
      } else {
        if (startMoving) {
          if (--sKind < 1) sKind = eKind, --sRow;
          if (inRows(sRow)) s = Row(item, sRow).Start(sKind);
        } else {
          // The reverse of the step to the right: going below the block's left column leads to the
          // last shown column of the row above.
          if (--eKind < sKind) eKind = times ? 3 : 2, --eRow;
          if (inRows(eRow)) e = Row(item, eRow).End(eKind);
        }
      }
      // Rows outside the list are kept in range for the code that follows.
      m_nAnchorRow = std::clamp<int>(sRow, 0, static_cast<int>(rows - 1));
      m_nEndRow = std::clamp<int>(eRow, 0, static_cast<int>(rows - 1));
      m_nAnchorCell = sKind;
      m_nEndCell = eKind;
      // Back in one cell, the selection is by character again, so the end on the anchor's side
      // returns from the cell's edge to the anchor itself.
      if (sRow == eRow && sKind == eKind) {
        if (key == VK_RIGHT)
          e = m_nAnchor;
        else
          s = m_nAnchor;
      }
      SetSelection(s, e);
      repaint();
      return;
    }
    if (inRows(m_nAnchorRow)) {
      const CTrackCells row = Row(item, m_nAnchorRow);
      const int kind = row.KindAt(s);
      // At the end of the row's last shown cell, Right jumps to the same column of the next row.
      // With times hidden and titleEnd 9, an end at 9 triggers this because 10 is past it.
      if (key == VK_RIGHT && ((kind == 3 && e + 1 > row.timeEnd) || (!times && kind == 2 && e + 1 > row.titleEnd))) {
        if (inRows(m_nAnchorRow + 1)) {
          m_nAnchorRow += 1;
          e = Row(item, m_nAnchorRow).Start(kind);
          SetSelection(s, e);
          repaint();
          return;
        }
      } else if (key == VK_LEFT &&
                 ((kind == 1 && s - 1 < row.numberStart) || (!numbers && kind == 2 && s - 1 < row.titleStart))) {
        if (inRows(m_nAnchorRow - 1)) {
          m_nAnchorRow -= 1;
          s = Row(item, m_nAnchorRow).End(kind);
          SetSelection(s, e);
          repaint();
          return;
        }
      }
    }
    int ns = s, ne = e;
    // The end that does not sit on the anchor moves. With all three equal the start counts as
    // loose.
    if (m_nAnchor == e) {
      ns = key == VK_RIGHT ? s + 1 : s - 1;
    } else {
      ne = key == VK_RIGHT ? e + 1 : e - 1;
    }
    if (ns >= 0 && ns < n && ne >= 0 && ne < n) SetSelection(ns, ne);
    repaint();
  });
}

// Rewrites the leading numbers of all selected track lists as 1, 2, 3 and so on. The item passed
// in serves as the test: if one of its rows has a number in another form, nothing is changed in
// any list.
void CObjectEditor::RenumberTracks(CRichChild* item) {
  RunGuarded(824, [&] {
    if (!item || item->m_strKind != "Track") return;
    // The layout is dropped before counting because Row's positions go stale when a digit is added
    // or removed; the edits below call this again for that reason.
    auto rows = [this](CRichChild* it) {
      ClearLayout(it, TRUE);
      return RowCount(it);
    };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const INT_PTR count = rows(item);
    for (INT_PTR r = 0; r < count; ++r) {
      const CTrackCells c = Row(item, r);
      const int i = c.numberStart;
      if (i < 0 || i + 1 >= Count(item)) continue;
      const char a = Ch(item, i), b = Ch(item, i + 1);
      // Accepts one or two digits followed by a period: "7." and "12." pass, "123." does not.
      const bool ok = digit(a) && (b == '.' || (digit(b) && i + 2 < Count(item) && Ch(item, i + 2) == '.'));
      if (!ok) return;
    }
    for (WORD index : CWordArray(m_view.m_selection)) {
      if (index >= m_view.m_items.GetSize()) continue;
      CRichChild* target = m_view.GetItem(index);
      if (target->m_strKind != "Track") continue;
      const INT_PTR total = rows(target);
      for (const char* key : {"prevText", "prevFont", "prevColor", "prevUnderline"})
        m_view.RecordUndoEntry(key, target, "", "");
      for (INT_PTR r = 0; r < total; ++r) {
        const int number = static_cast<int>(r) + 1;
        // Numbers have at most two digits, so rows from 100 on keep what they have.
        if (number >= 100) continue;
        const int i = Row(target, r).numberStart;
        if (i < 0 || i + 1 >= Count(target)) continue;
        if (number <= 9) {
          target->m_arChars[i] = CString(static_cast<char>('0' + number));
          // Going from two digits to one, "12." becoming 3 is first "32." and then "3." once the
          // second digit is deleted.
          if (Ch(target, i + 1) != '.') {
            DeleteFrom(target, i + 1, i + 1, FALSE, FALSE, nullptr);
            rows(target);
          }
        } else {
          target->m_arChars[i] = CString(static_cast<char>('0' + number / 10));
          const char second = static_cast<char>('0' + number % 10);
          if (Ch(target, i + 1) == '.') {
            // Going from one digit to two, "9." becoming 10 is first "1." and then "10.". All four
            // arrays get an entry at the same index to stay parallel, and the new digit takes the
            // first one's underline.
            target->m_arChars.InsertAt(i + 1, CString(second));
            target->m_arFonts.InsertAt(i + 1, nullptr);
            target->m_arColors.InsertAt(i + 1, nullptr);
            target->m_arUnderline.InsertAt(i + 1, i < target->m_arUnderline.GetSize() ? target->m_arUnderline[i] : 0);
            rows(target);
          } else {
            target->m_arChars[i + 1] = CString(second);
          }
        }
      }
      for (const char* key : {"nextText", "nextFont", "nextColor", "nextUnderline"})
        m_view.RecordUndoEntry(key, target, "", "");
    }
  });
}

// Finds the title column, from the right edge of the numbers to the left edge of the times and
// down to the lowest character. Measuring is done in the upright frame and turned back at the end.
// The result stays empty without rows or when the first row is not laid out.
void CObjectEditor::GetTableFrame(CRichChild* item, CRect& frame) {
  RunGuarded(812, [&] {
    frame.SetRectEmpty();
    if (!item) return;
    const INT_PTR rows = RowCount(item);
    if (rows == 0) return;
    const INT_PTR n = std::min(item->m_arCharRects.GetSize(), Count(item));
    const int esc = CTavrel6View::EscapementOf(item->m_strAngle);
    const int extent = TurnExtent();
    auto rect = [&](int i) {
      RECT r = CharRect(item, i);
      CTavrel6View::RotateCharRect(r, esc, extent, TRUE);
      return r;
    };
    const CTrackCells first = Row(item, 0);
    if (first.numberStart >= n || first.timeStart >= n) return;
    const RECT nr = rect(first.numberStart), tr = rect(first.timeStart);
    LONG top = nr.top + 1, bottom = nr.top + 1, left = nr.right, right = tr.left;
    for (INT_PTR r = 0; r < rows; ++r) {
      const CTrackCells c = Row(item, r);
      LONG maxRight = std::numeric_limits<LONG>::min(), minLeft = std::numeric_limits<LONG>::max();
      for (int j = c.numberStart; j <= c.timeEnd && j < n; ++j) {
        const RECT cr = rect(j);
        if (j <= c.numberEnd) maxRight = std::max(maxRight, cr.right);
        if (j >= c.timeStart) minLeft = std::min(minLeft, cr.left);
        bottom = std::max(bottom, cr.bottom);
      }
      // Each row replaces the edge found before, so the last row with such characters decides:
      // right edges of 30 and then 36 give 36.
      if (maxRight != std::numeric_limits<LONG>::min()) left = maxRight;
      if (minLeft != std::numeric_limits<LONG>::max()) right = minLeft;
    }
    RECT f{left, top, right, bottom};
    CTavrel6View::RotateCharRect(f, esc, extent, FALSE);
    frame = CRect(std::min(f.left, f.right), std::min(f.top, f.bottom), std::max(f.left, f.right),
                  std::max(f.top, f.bottom));
  });
}

void CObjectEditor::ShowTrackTip() {
  RunGuarded(823, [&] {
    CEditingHost& host = Host();
    const int result = host.RunMessageDialog(
        "There must be at least one track.\r\n\r\nTo completely delete this object, right-mouse click and select "
        "'Delete Object'.",
        3, "OK`", " Vinacle Tip:", TRUE);
    // Only result 4 clears the host's HelpTrack setting; other answers leave it as it was.
    if (result == 4) host.HelpTrack() = 0;
  });
}

void CObjectEditor::ClearItemSelection(CRichChild* item) {
  RunGuarded(815, [&] {
    if (!item || !item->IsTextKind()) return;
    // The order matters: without an anchor row, the clear below also erases the cell frame. The
    // timer is stopped after that clear, which starts it, and the selection is reset last.
    m_nAnchorRow = -1;
    DrawSelection(item, TRUE, FALSE);
    StopCaretTimer();
    SetSelection(0, 0);
  });
}
