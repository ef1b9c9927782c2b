// The editing controller: selection and caret, timers, layout helpers.
#include "editing/ObjectEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "design/LayoutSupport.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"

using layout::Ch;
using layout::Count;

// Holds the character selection of the view's selected text item, turns mouse points into
// character indexes, blinks the caret, and looks after the cached layout and the font and colour
// runs of items. A press runs from PlaceCaret through HitTestChar and ExtendSelection to
// SetSelection, then to DrawSelection. In a track list an index maps to cell kind 1, 2 or 3, with
// both ends of a cell included, and a selection across cells grows to whole cells. Changes to a
// text item's rectangle go through ClearLayout, which frees the row table that RowCount builds
// again on demand.
int CTrackCells::KindAt(int index) const {
  if (numberStart <= index && index <= numberEnd) return 1;
  if (titleStart <= index && index <= titleEnd) return 2;
  if (timeStart <= index && index <= timeEnd) return 3;
  return 0;
}

CObjectEditor::CObjectEditor(CTavrel6View& view) : m_view(view) {}

CRichChild* CObjectEditor::Selected() { return m_view.GetSelectedItem(); }

CEditingHost& CObjectEditor::Host() { return m_view.EditingHost(); }

// Rows are indexed only while the item has none, so the call after ClearLayout has freed them
// builds them anew. Null and items other than track lists have 0 rows.
INT_PTR CObjectEditor::RowCount(CRichChild* item) {
  if (!item || item->m_strKind != "Track") return 0;
  if (item->m_arTrackRows.IsEmpty()) m_view.IndexTrackCells(item);
  return item->m_arTrackRows.GetSize();
}

// Returns a copy, which stays valid when ClearLayout frees the rows. The range check comes first
// for a second reason: its RowCount call indexes the rows on first use. Each row is a raw block
// copied straight into CTrackCells, so the order of that struct's ints is part of the stored
// format.
CTrackCells CObjectEditor::Row(CRichChild* item, INT_PTR row) {
  CTrackCells cells{};
  if (row < 0 || row >= RowCount(item)) throw CException("track row out of range");
  std::memcpy(&cells, item->m_arTrackRows[row], sizeof cells);
  return cells;
}

// Converts a copy, so the stored rectangle keeps its own units and can be converted again after a
// change of scale.
RECT CObjectEditor::CharRect(CRichChild* item, INT_PTR i) {
  RECT r = *static_cast<RECT*>(item->m_arCharRects[i]);
  m_view.MilToDevice(r);
  return r;
}

BOOL CObjectEditor::NumbersShown(CRichChild* item) {
  const CString& w = item->m_strTrackNumbers;
  return w == "Track Numbers && Times" || w == "Track Numbers";
}

BOOL CObjectEditor::TimesShown(CRichChild* item) {
  const CString& w = item->m_strTrackNumbers;
  return w == "Track Numbers && Times" || w == "Track Times";
}

// ---- selection

void CObjectEditor::GetSelection(int& start, int& end) {
  RunGuarded(768, [&] {
    CRichChild* item = Selected();
    if (item && item->IsTextKind()) {
      start = m_nSelStart;
      end = m_nSelEnd;
    } else {
      start = end = 0;
    }
  });
}

void CObjectEditor::SetSelection(int a, int b) {
  RunGuarded(769, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    if (a > b) std::swap(a, b);
    if (item->m_strKind == "Track") {
      const INT_PTR rows = RowCount(item);
      bool endFound = false;
      // The search may stop at the row holding b because a is not greater than b after the swap:
      // with rows in text order, the row of a has been met by then.
      for (INT_PTR r = 0; r < rows && !endFound; ++r) {
        const CTrackCells cells = Row(item, r);
        if (const int kind = cells.KindAt(a)) {
          m_nAnchorRow = static_cast<int>(r);
          m_nAnchorCell = kind;
        }
        if (const int kind = cells.KindAt(b)) {
          m_nEndRow = static_cast<int>(r);
          m_nEndCell = kind;
          endFound = true;
        }
      }
      // A selection across cells becomes a block of whole cells. With a in the title (2) of row 0
      // and b in the number (1) of row 2, lo is 1 and hi is 2, so a moves to the start of row 0's
      // number and b to the end of row 2's title.
      if (m_nAnchorRow != m_nEndRow || m_nAnchorCell != m_nEndCell) {
        const int lo = std::min(m_nAnchorCell, m_nEndCell), hi = std::max(m_nAnchorCell, m_nEndCell);
        m_nAnchorCell = lo;
        m_nEndCell = hi;
        // Row throws on a bad index, so both rows are checked first. A kind of 0 means no cell was
        // found; a and b then stay as they were given.
        if (rows > 0 && m_nAnchorRow >= 0 && m_nAnchorRow < rows && m_nEndRow >= 0 && m_nEndRow < rows && lo >= 1 &&
            hi <= 3) {
          a = Row(item, m_nAnchorRow).Start(lo);
          b = Row(item, m_nEndRow).End(hi);
        }
      }
    }
    m_nSelStart = a;
    m_nSelEnd = b;
  });
}

// Runs up to four searches, each looser than the one before: the rectangle holding the point, the
// nearest character on the same line, the nearest line and then its nearest character, and last
// the nearest character anywhere. A miss gives 0, the same value as a hit on the first character.
int CObjectEditor::HitTestChar(int x, int y, BOOL bClient) {
  int result = 0;
  RunGuarded(783, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    // The smaller count keeps every index below valid for both the rectangles and the text.
    const INT_PTR n = std::min(item->m_arCharRects.GetSize(), Count(item));
    if (n == 0) return;
    // Client points are moved to the origin of the item's part, since the character rectangles are
    // compared in page pixels.
    if (bClient) {
      CRichChild* part = m_view.FindItem(item->m_strPart);
      if (!part) return;
      const CRect pr = m_view.GetItemClientRect(part, TRUE, TRUE);
      x -= pr.left;
      y -= pr.top;
    }
    const CString& angle = item->m_strAngle;
    const bool vertical = angle == "90 degrees" || angle == "270 degrees";
    std::vector<RECT> rects(static_cast<std::size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) rects[static_cast<std::size_t>(i)] = CharRect(item, i);
    // A rectangle needs extent across the reading direction: height in upright text, width in
    // turned text. A character of no width in upright text can therefore still be hit.
    auto usable = [&](INT_PTR i) {
      const RECT& r = rects[static_cast<std::size_t>(i)];
      return vertical ? r.right > r.left : r.bottom > r.top;
    };
    auto distance = [&](INT_PTR i) {
      const RECT& r = rects[static_cast<std::size_t>(i)];
      const long long dx = (r.left + r.right) / 2 - x, dy = (r.top + r.bottom) / 2 - y;
      return static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    };
    auto onLine = [&](INT_PTR i) {
      const RECT& r = rects[static_cast<std::size_t>(i)];
      return vertical ? (r.left <= x && x <= r.right) : (r.top <= y && y <= r.bottom);
    };
    const bool table = item->m_strKind == "Track" && item->m_strTextLayout == "Table Format";
    CRect frame;
    if (table) GetTableFrame(item, frame);
    // Splits the page into before (0), inside (1) and after (2) the table frame along the reading
    // direction. In a table the same-line search keeps to the point's own zone, so a click beside
    // the frame does not land on a character inside it.
    auto side = [&](long long px, long long py) {
      const long long v = vertical ? py : px;
      const long long lo = vertical ? frame.top : frame.left, hi = vertical ? frame.bottom : frame.right;
      return v < lo ? 0 : v <= hi ? 1 : 2;
    };
    auto sameSide = [&](INT_PTR i) {
      if (!table) return true;
      const RECT& r = rects[static_cast<std::size_t>(i)];
      return side((r.left + r.right) / 2, (r.top + r.bottom) / 2) == side(x, y);
    };
    INT_PTR found = -1;
    for (INT_PTR i = 0; i < n && found < 0; ++i) {
      const RECT& r = rects[static_cast<std::size_t>(i)];
      if (usable(i) && r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) found = i;
    }
    if (found < 0) {
      // Only characters within 2000 pixels count, and the <= lets the later of two equally near
      // ones win.
      long long best = 2000;
      for (INT_PTR i = 0; i < n; ++i) {
        if (!usable(i) || !onLine(i) || !sameSide(i)) continue;
        const long long d = distance(i);
        if (d <= best) {
          best = d;
          found = i;
        }
      }
    }
    // For a point off every line, the nearest line is found first through one of its characters.
    // The second loop then takes only characters whose top, or left when turned, equals that one's
    // exactly. Tables skip this and go to the last search.
    if (found < 0 && !table) {
      long long best = 2000;
      INT_PTR line = -1;
      for (INT_PTR i = 0; i < n; ++i) {
        if (!usable(i)) continue;
        const RECT& r = rects[static_cast<std::size_t>(i)];
        const long long d = std::llabs(vertical ? (r.left + r.right) / 2 - x : (r.top + r.bottom) / 2 - y);
        if (d <= best) {
          best = d;
          line = i;
        }
      }
      if (line >= 0) {
        const RECT& lr = rects[static_cast<std::size_t>(line)];
        best = 2000;
        for (INT_PTR i = 0; i < n; ++i) {
          const RECT& r = rects[static_cast<std::size_t>(i)];
          if (!usable(i) || (vertical ? r.left != lr.left : r.top != lr.top)) continue;
          const long long d = distance(i);
          if (d <= best) {
            best = d;
            found = i;
          }
        }
      }
    }
    // The last resort drops the line and zone tests but passes over the 0x08 separators.
    if (found < 0) {
      long long best = 2000;
      for (INT_PTR i = 0; i < n; ++i) {
        if (!usable(i) || Ch(item, i) == '\b') continue;
        const long long d = distance(i);
        if (d <= best) {
          best = d;
          found = i;
        }
      }
    }
    if (found < 0) return;
    // Past the middle of a character the caret belongs before the next one. With left 10 and right
    // 20 in upright text the middle is 15, so x = 16 gives found + 1. Text at 90 degrees runs
    // upwards, hence y < cy there. The next character must share the line, or the caret would jump
    // to the following one; a separator never steps on, which keeps the caret in its cell.
    if (found < n - 1 && Ch(item, found) != '\b') {
      const RECT& r = rects[static_cast<std::size_t>(found)];
      const RECT& next = rects[static_cast<std::size_t>(found + 1)];
      const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      if ((angle == "0 degrees" && x > cx && next.top == r.top) ||
          (angle == "180 degrees" && x < cx && next.bottom == r.bottom) ||
          (angle == "90 degrees" && y < cy && next.left == r.left) ||
          (angle == "270 degrees" && y > cy && next.right == r.right))
        ++found;
    }
    result = static_cast<int>(found);
  });
  return result;
}

void CObjectEditor::PlaceCaret(CRichChild*, CPoint point, UINT flags) {
  RunGuarded(816, [&] {
    m_nGoalX = -1;
    const int b = HitTestChar(point.x, point.y, TRUE);
    m_nAnchor = b;
    // With flags 999 a press inside the current selection keeps it; only the anchor and m_nGoalX
    // have changed by then.
    if (flags == 999 && m_nSelStart <= b && b <= m_nSelEnd) return;
    m_nSelStart = b;
    // A hit test never gives -2, so this makes ExtendSelection take its next range as new and as
    // the first of the drag. Called with the same point, it then sets an empty selection at b.
    m_nLastStart = m_nLastEnd = -2;
    ExtendSelection(point);
  });
}

void CObjectEditor::ExtendSelection(CPoint point) {
  RunGuarded(780, [&] {
    const int e = HitTestChar(point.x, point.y, TRUE);
    const int lo = std::min(e, m_nAnchor), hi = std::max(e, m_nAnchor);
    // Mouse moves within the same character give the same range and are dropped here, before any
    // painting. The compared values are the raw hits, not the range SetSelection may have widened
    // to whole cells.
    if (lo == m_nLastStart && hi == m_nLastEnd) return;
    const bool first = m_nLastStart == -2 && m_nLastEnd == -2;
    SetSelection(lo, hi);
    DrawSelection(nullptr, FALSE, TRUE);
    if (!first) UpdateFontSizeBox();
    m_nLastStart = lo;
    m_nLastEnd = hi;
  });
}

// Pass 1044 stops the blinking and forgets the framed row; pass 1045 rebuilds the per-character
// states and paints the selection again.
void CObjectEditor::OnRenderPass(int pass) {
  RunGuarded(779, [&] {
    if (pass == 1044) {
      StopCaretTimer();
      m_nFramedRow = -1;
      return;
    }
    if (pass != 1045) return;
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    // The states must be resized to the current rectangles before DrawSelection runs. Passing the
    // selection through SetSelection again fits a block to the present track rows.
    ResetCharStates();
    int s = 0, e = 0;
    GetSelection(s, e);
    SetSelection(s, e);
    DrawSelection(item, FALSE, FALSE);
  });
}

void CObjectEditor::StartCaretTimer() { Host().SetTimer(TIMER_CARET, 500); }

void CObjectEditor::StopCaretTimer() { Host().KillTimer(TIMER_CARET); }

BOOL CObjectEditor::OnTimer(UINT_PTR id) {
  // Foreign timers are turned away before any work, so the caller can handle them itself.
  if (id != TIMER_CARET && id != TIMER_RECOLOUR && id != TIMER_TRACK_TIP && id != TIMER_MARGIN_RING) return FALSE;
  RunGuarded(785, [&] {
    CEditingHost& host = Host();
    switch (id) {
      case TIMER_CARET: {
        if (!host.IsCanvasActive()) return;
        int s = 0, e = 0;
        GetSelection(s, e);
        // Only an empty selection blinks. As soon as a range exists the timer ends itself and has
        // to be started again for a caret.
        if (s != e || s < 0) {
          StopCaretTimer();
          return;
        }
        if (s >= m_arCharState.GetSize()) return;
        // A nonzero state at the caret asks for clearing, zero for painting, so successive ticks
        // alternate. While the left button is down the call is always the painting one, which
        // stops the blinking during a drag.
        if (m_arCharState[s] != 0 && !host.IsLeftButtonDown())
          DrawSelection(nullptr, TRUE, TRUE);
        else
          DrawSelection(nullptr, FALSE, TRUE);
        return;
      }
      case TIMER_RECOLOUR:
        // The recolouring worker reports through the image operations.
        OnRecolourTimer();
        return;
      case TIMER_TRACK_TIP:
        // Killed before the tip is shown, so the timer fires once only; the margin ring's timer
        // below works the same way.
        host.KillTimer(TIMER_TRACK_TIP);
        ShowTrackTip();
        return;
      case TIMER_MARGIN_RING:
        host.KillTimer(TIMER_MARGIN_RING);
        m_view.Redraw(nullptr, TRUE);
        return;
    }
  });
  return TRUE;
}

// ---- utilities

void CObjectEditor::ClearLayout(CRichChild* item, BOOL bTrackRows) {
  RunGuarded(803, [&] {
    if (!item || !item->IsTextKind()) return;
    layout::ClearCaches(item);
    // Rows are freed as BYTE arrays, so whatever fills m_arTrackRows must allocate them with new
    // BYTE[]. With FALSE the rows stay and only the other caches go.
    if (bTrackRows) {
      for (void* p : item->m_arTrackRows) delete[] static_cast<BYTE*>(p);
      item->m_arTrackRows.RemoveAll();
    }
  });
}

// Does not take the item out of the view's list: the caller removes or clears its slot, and drops
// any selection index that refers to it.
void CObjectEditor::DeleteItem(CRichChild* item) {
  if (!item) return;
  int step = 4;
  RunGuardedSteps(819, " - Step: ", step, [&] {
    // The cache is keyed by the item's address. A key left behind could match a later item
    // allocated at the same place.
    m_view.m_imageCacheKeys.erase(item);
    step = 9;
    delete item;
  });
}

void CObjectEditor::DeleteAllItems() {
  RunGuarded(802, [&] {
    // The timer, the character states and the selection go first, so nothing refers to an item by
    // the time it is deleted. The list is emptied only after the loop, because DeleteItem leaves
    // it alone.
    StopCaretTimer();
    m_nFramedRow = -1;
    m_nGoalX = -1;
    m_nSelStart = m_nSelEnd = 0;
    m_nLastStart = m_nLastEnd = -2;
    m_nAnchorRow = m_nEndRow = m_nAnchorCell = m_nEndCell = 0;
    m_arCharState.RemoveAll();
    m_view.m_selection.RemoveAll();
    for (CObject* obj : m_view.m_items) DeleteItem(static_cast<CRichChild*>(obj));
    m_view.m_items.RemoveAll();
  });
}

// Colours are stored as runs: a null slot takes the colour of the nearest earlier slot that has
// one. For red, null, blue, index 1 gives red. The pointer belongs to the item and dies when that
// slot is replaced or merged.
const COLORREF* CObjectEditor::GetColorAt(CRichChild* item, int index) {
  if (!item || item->m_strKind == "Page" || item->m_strKind == "Image") return nullptr;
  if (index < 0 || index >= item->m_arColors.GetSize()) return nullptr;
  for (int i = index; i >= 0; --i)
    if (item->m_arColors[i]) return static_cast<const COLORREF*>(item->m_arColors[i]);
  return nullptr;
}

// Resolves font runs the same way as GetColorAt, for text items only; null when no slot up to
// index holds a font.
const LOGFONT* CObjectEditor::GetFontAt(CRichChild* item, int index) {
  if (!item || !item->IsTextKind()) return nullptr;
  if (index < 0 || index >= item->m_arFonts.GetSize()) return nullptr;
  for (int i = index; i >= 0; --i)
    if (item->m_arFonts[i]) return static_cast<const LOGFONT*>(item->m_arFonts[i]);
  return nullptr;
}

namespace {

// Fonts are equal when their fields are; bytes after the face name's end
// do not count.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

// Deletes each font equal to the run before it, which leaves every GetFontAt result the same in
// value. A, null, A, B becomes A, null, null, B. Pointers taken from GetFontAt earlier may be
// dangling afterwards.
void CObjectEditor::MergeFontRuns(CRichChild* item) {
  if (!item) return;
  const LOGFONT* current = item->m_arFonts.IsEmpty() ? nullptr : static_cast<LOGFONT*>(item->m_arFonts[0]);
  for (INT_PTR i = 1; i < item->m_arFonts.GetSize(); ++i) {
    auto* lf = static_cast<LOGFONT*>(item->m_arFonts[i]);
    if (!lf) continue;
    if (current && SameFont(*lf, *current)) {
      delete lf;
      item->m_arFonts[i] = nullptr;
    } else {
      current = lf;
    }
  }
}

// The colour counterpart of MergeFontRuns, with the same ownership: a slot is deleted and nulled
// when its value repeats the current run.
void CObjectEditor::MergeColorRuns(CRichChild* item) {
  if (!item) return;
  const COLORREF* current = item->m_arColors.IsEmpty() ? nullptr : static_cast<COLORREF*>(item->m_arColors[0]);
  for (INT_PTR i = 1; i < item->m_arColors.GetSize(); ++i) {
    auto* c = static_cast<COLORREF*>(item->m_arColors[i]);
    if (!c) continue;
    if (current && *c == *current) {
      delete c;
      item->m_arColors[i] = nullptr;
    } else {
      current = c;
    }
  }
}

// ---- layout steps

void CObjectEditor::ResetCharStates() {
  // One state per character rectangle of the selected item. The framed cell is forgotten too, so
  // both painting records start afresh together.
  RunGuarded(789, [&] {
    m_arCharState.RemoveAll();
    m_nFramedRow = m_nFramedCell = -1;
    if (CRichChild* item = Selected()) m_arCharState.SetSize(item->m_arCharRects.GetSize());
  });
}

void CObjectEditor::RelayoutSelection(BOOL bAllLinked, BOOL bRedraw) {
  RunGuarded(788, [&] {
    m_nGoalX = -1;
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    m_view.m_bWaitCursor = 0;
    // Laying an item out again changes nothing outside it: only the items
    // are rendered again and repainted.
    if (bAllLinked && item->m_bLinkText) {
      CRect area;
      // The selection holds item indexes, and those beyond the list are skipped. Every linked item
      // loses its layout, but only those on the visible sheet add to the area to repaint.
      for (WORD index : m_view.m_selection) {
        if (index >= m_view.m_items.GetSize()) continue;
        CRichChild* twin = m_view.GetItem(index);
        ClearLayout(twin, TRUE);
        if (twin->m_strSheet == m_view.m_strSheet) area |= m_view.ItemDrawnArea(twin);
      }
      if (bRedraw) m_view.RedrawArea(area);
    } else {
      ClearLayout(item, TRUE);
      if (bRedraw) m_view.RedrawArea(m_view.ItemDrawnArea(item));
    }
    UpdateFontSizeBox();
    m_view.m_bWaitCursor = 1;
  });
}

void CObjectEditor::SetItemRect(CRichChild* item, int left, int top, int width, int height) {
  // Builds the mask from the nonzero values: left 0, top 0, width 300 and height 0 give mask 4, so
  // only the width changes. A Cover gets 15, since its rectangle is set as a whole.
  const unsigned mask = (left ? 1u : 0u) | (top ? 2u : 0u) | (width ? 4u : 0u) | (height ? 8u : 0u);
  if (item && item->m_strKind == "Cover")
    SetItemRect(item, left, top, width, height, 15);
  else
    SetItemRect(item, left, top, width, height, mask);
}

void CObjectEditor::SetItemRect(CRichChild* item, int left, int top, int width, int height, unsigned mask) {
  RunGuarded(790, [&] {
    if (!item) item = Selected();
    if (!item) return;
    // A Cover takes all four values whatever the mask says, so a null item that resolves to a
    // selected Cover needs all of them to be meaningful.
    if (item->m_strKind == "Cover") {
      m_view.SetPartRect(item, left, top, width, height);
      return;
    }
    if (!item->IsTextKind() && item->m_strKind != "Image") return;
    if (mask & 1) item->Left(left);
    if (mask & 2) item->Top(top);
    if (mask & 4) item->Width(width);
    if (mask & 8) item->Height(height);
    ClearLayout(item, TRUE);
  });
}

void CObjectEditor::SetTextMargin(CRichChild* item, int margin, BOOL bRedraw) {
  RunGuarded(820, [&] {
    if (!item) item = Selected();
    if (item && item->m_strKind == "Page") item = m_view.FindItem(m_view.m_strPart);
    if (!item || (item->m_strName != "Disc 1" && item->m_strName != "Disc 2")) return;
    (item->m_strName == "Disc 1" ? m_view.m_rgnMargin1 : m_view.m_rgnMargin2).DeleteObject();
    item->TextMargin(margin);
    // Every text item on sheet 1 is laid out again, not only those of the disc whose margin
    // changed.
    for (CObject* obj : m_view.m_items) {
      auto* other = static_cast<CRichChild*>(obj);
      if (other->m_strSheet == "1") ClearLayout(other, TRUE);
    }
    if (!bRedraw) return;
    m_view.Redraw(nullptr, TRUE);
    Host().SetFocusToView();
    // With the guides off, the new margin is shown for a moment. The ring is drawn after the full
    // redraw, which would otherwise wipe it, and 700 ms later OnTimer redraws the page without it.
    if (!m_view.Shell().Guides() && margin > 0) {
      if (CDC* page = m_view.PageDC(item->m_strName))
        m_view.DrawDiscRing(item, page, TRUE, m_view.HasDiscBackground(item));
      m_view.Redraw(nullptr, FALSE);
      Host().SetTimer(TIMER_MARGIN_RING, 700);
    }
  });
}

void CObjectEditor::UpdatePropertyBar() {
  RunGuarded(791, [&] {
    CRichChild* item = Selected();
    if (!item) return;
    Host().UpdatePropertiesToolBar(item);
    // The view's window side refreshes the properties tool bar too.
    m_view.Shell().UpdatePropertyBar();
  });
}

void CObjectEditor::RemoveBackground(CRichChild* region, BOOL bRedraw) {
  RunGuarded(822, [&] {
    if (!region) region = Selected();
    if (!region) return;
    // Copied because region may itself be the picture deleted below; the name is still needed to
    // select the region at the end.
    const CString regionName = region->m_strName;
    const CString part = region->m_strPart;
    CRichChild* cover = nullptr;
    for (CObject* obj : m_view.m_items) {
      auto* it = static_cast<CRichChild*>(obj);
      if (it->m_strKind == "Cover" && it->m_strName == part) {
        cover = it;
        break;
      }
    }
    if (!cover) return;
    // Background 1 is the normal one; 2 is wanted for the left half of a folded front cover. With
    // a cover at 0 of width 2000 the middle is 1000, so a region at 100 of width 800, middle 500,
    // asks for 2.
    int wanted = 1;
    if (cover->m_strName == "Front Cover" && cover->m_nFolded) {
      const long long mid = region->m_nLeft + region->m_nWidth / 2, coverMid = cover->m_nLeft + cover->m_nWidth / 2;
      if (mid < coverMid) wanted = 2;
    }
    for (INT_PTR i = 0; i < m_view.m_items.GetSize(); ++i) {
      CRichChild* it = m_view.GetItem(i);
      if (it->m_nBackground != wanted || it->m_strPart != part || it->m_strKind != "Image") continue;
      // Removing an item shifts the indexes after it, so the selection is emptied first. The undo
      // entry has to be recorded while the picture still exists, and the break ends a loop whose
      // positions have just moved.
      m_view.m_selection.RemoveAll();
      m_view.RecordUndoEntry("prevRich", it, "", "");
      m_view.m_items.RemoveAt(i);
      DeleteItem(it);
      break;
    }
    // The fills become white; they are recorded so that Undo gives them back.
    auto whiten = [&](CRichChild* it) {
      // The old colour is recorded before the change and the new one after it. The item owns slot
      // 0, so the old value is deleted and a new one allocated.
      if (it->m_arColors.IsEmpty()) return;
      m_view.RecordUndoEntry("prevColor", it, "", "");
      delete static_cast<COLORREF*>(it->m_arColors[0]);
      it->m_arColors[0] = new COLORREF(RGB(255, 255, 255));
      m_view.RecordUndoEntry("nextColor", it, "", "");
    };
    for (CObject* obj : m_view.m_items) {
      auto* it = static_cast<CRichChild*>(obj);
      if (wanted == 2 && it->m_strName == "Front Cover (Inside)" && !it->m_arColors.IsEmpty()) {
        whiten(it);
        break;
      }
      if ((it->m_strKind == "Cover" || it->m_strKind == "Boundary") && it->m_strPart == part) whiten(it);
    }
    // Selected by name, since the indexes may have changed when the picture went.
    m_view.SelectItem(regionName, FALSE);
    if (bRedraw) {
      UpdatePropertyBar();
      m_view.Redraw(nullptr, TRUE);
    }
  });
}
