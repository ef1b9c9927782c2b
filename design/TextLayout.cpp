// Text layout: characters placed line by line into the item's caches, with
// wrap styles, disc rings, automatic fitting, alignment and the four angles.
#include <algorithm>
#include <cmath>

#include "design/LayoutSupport.h"
#include "design/Tavrel6View.h"

using namespace layout;

// Turns the angle name into tenths of a degree, the unit of a font's lfEscapement. 270 degrees
// comes back as -900, not 2700, and RotateCharRect compares with exactly these values. Any other
// text gives 0, so an unknown angle is laid out unturned.
int CTavrel6View::EscapementOf(const CString& angle) {
  if (angle == "90 degrees") return 900;
  if (angle == "180 degrees") return 1800;
  if (angle == "270 degrees") return -900;
  return 0;
}

// Turns r inside a square of side a; bReverse undoes the turn. With a = 1000 and 900, {100, 200,
// 300, 250} becomes {200, 700, 250, 900}, and the reverse call brings back the first rectangle. A
// half turn is its own inverse, and escapement 0 leaves r alone.
void CTavrel6View::RotateCharRect(RECT& r, int escapement, int a, BOOL bReverse) {
  const RECT o = r;
  if (escapement == 1800) {
    r = RECT{a - o.right, a - o.bottom, a - o.left, a - o.top};
  } else if ((escapement == 900 && !bReverse) || (escapement == -900 && bReverse)) {
    r = RECT{o.top, a - o.right, o.bottom, a - o.left};
  } else if ((escapement == 900 && bReverse) || (escapement == -900 && !bReverse)) {
    r = RECT{a - o.bottom, o.left, a - o.top, o.right};
  }
}

// Fills the item's rectangle caches once: a cache that already has entries counts as measured, so
// a changed item needs its caches emptied before this does anything. Without the item's part or
// Disc 1 nothing is cached.
void CTavrel6View::MeasureItem(CRichChild* item) {
  RunGuarded(1079, [&] {
    if (!item || !item->IsTextKind() || item->m_arCharRects.GetSize() > 0) return;
    CRichChild* part = FindItem(item->m_strPart);
    CRichChild* disc = FindItem("Disc 1");
    if (!part || !disc) return;
    // Underline words of a linked item may have been stored for another
    // text: one word per character, missing ones 0, surplus ones dropped.
    const INT_PTR n = item->m_arChars.GetSize();
    if (item->m_arUnderline.GetSize() > n) item->m_arUnderline.SetSize(n);
    while (item->m_arUnderline.GetSize() < n) item->m_arUnderline.Add(0);
    const int escapement = EscapementOf(item->m_strAngle);
    RECT r = item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
    // Layout works relative to the part's corner, so the part's position is taken off before the
    // rectangle is turned.
    const int pl = part->m_nLeft, pt = part->m_nTop;
    r.left -= pl, r.right -= pl, r.top -= pt, r.bottom -= pt;
    const int a = disc->m_nWidth;
    // The item's box is turned back to upright, the text is laid out as horizontal lines, and the
    // finished rectangles are turned forward below. Both turns must use the same a, or the
    // characters land outside the item.
    RotateCharRect(r, escapement, a, TRUE);
    if (item->m_strKind == "Text") {
      LayoutText(item, Measurer(), r.left, r.top, r.right, r.bottom);
    } else {
      // The row index has to exist before either track layout runs: the list takes its column
      // split from it and the table its title ranges.
      IndexTrackCells(item);
      if (item->m_strTextLayout == "Table Format")
        LayoutTrackTable(item, Measurer(), r.left, r.top, r.right, r.bottom);
      else
        LayoutTrackList(item, Measurer(), r.left, r.top, r.right, r.bottom);
    }
    if (escapement != 0) {
      for (void* p : item->m_arCharBoxes) RotateCharRect(*static_cast<RECT*>(p), escapement, a, FALSE);
      for (void* p : item->m_arCharRects) RotateCharRect(*static_cast<RECT*>(p), escapement, a, FALSE);
    }
  });
}

// Completes the line first..last, whose tallest cell is H and deepest descent D, while its
// rectangles still start at 0. Call it once per line and before MoveRects: it reads each box's top
// as a descent and then overwrites it.
void CTavrel6View::FinishTextLine(CRichChild* item, int H, int first, int last, int D) {
  int step = 0;
  RunGuardedSteps(668, " - Step ", step, [&] {
    for (int j = first; j <= last; ++j) {
      step = 5;
      while (item->m_arUnderline.GetSize() <= j) item->m_arUnderline.Add(0);
      step = 0;
      if (j >= item->m_arCharRects.GetSize() || j >= item->m_arCharBoxes.GetSize()) continue;
      RECT& cell = Cell(item, j);
      RECT& box = Box(item, j);
      // Cells without width or height, such as hidden characters and line breaks, keep their
      // rectangles as measured.
      if (cell.bottom <= cell.top || cell.right <= cell.left || box.bottom <= box.top) continue;
      const int descent = box.top;
      // The character's own descent is added below the common baseline at H - D. With H = 200, D =
      // 40 and a descent of 30 the box runs from 179 to 190.
      box.bottom = descent + H - D;
      box.top = H - D / 2 - 1;
      cell.bottom = H;
      // A nonzero underline word is replaced by the line's descent; 0 stays 0 and goes on meaning
      // no underline.
      if (item->m_arUnderline[j] != 0) item->m_arUnderline[j] = static_cast<WORD>(D & 0xFFFF);
    }
  });
}

// Recovers the lines from the cells' tops and shifts each one sideways within its chord, so it
// needs cells already placed. An end of 0 or less, or past the caches, means up to the last cached
// character; a given alignment replaces the item's own.
void CTavrel6View::AlignTextLine(CRichChild* item, int L, int R, int first, int end,
                                 const CString* alignment) {
  RunGuarded(1039, [&] {
    const INT_PTR n = std::min(item->m_arCharRects.GetSize(), item->m_arCharBoxes.GetSize());
    if (end <= 0 || end > n) end = static_cast<int>(n);
    const CDiscRing ring = RingOf(item, FindItem(item->m_strPart));
    const CString& word = alignment ? *alignment : item->m_strAlignment;
    const bool autoFit = item->m_bAutoFit != 0;
    int i = first;
    while (i < end) {
      if (Cell(item, i).bottom == Cell(item, i).top) {
        ++i;
        continue;
      }
      const int top = Cell(item, i).top, height = Cell(item, i).bottom - Cell(item, i).top;
      const CDiscChord chord = DiscChord(item, top, height, L, R, ring);
      int x1 = chord.x1, x2 = chord.x2;
      const int lineStart = i;
      int last = i;
      int j = i + 1;
      for (; j < end; ++j) {
        const RECT& c = Cell(item, j);
        if (c.bottom == c.top) continue;
        if (c.top != top) break;
        // Two pieces of text left and right of the hole share one top. When fitting, the first
        // cell past x2 therefore starts a new piece, which is aligned by itself.
        if (autoFit && c.right > x2 && Cell(item, lineStart).left < x2) break;
        last = j;
      }
      const int firstLeft = Cell(item, lineStart).left;
      // A piece that starts between x3 and x4 stands on the far side of the hole and is aligned
      // there.
      if (chord.x4 != 0 && firstLeft >= chord.x3 && firstLeft <= chord.x4) {
        x1 = chord.x3;
        x2 = chord.x4;
      }
      const int w = Cell(item, last).right - firstLeft;
      int dx;
      if (word == "Left")
        dx = x1 - firstLeft;
      else if (word == "Right")
        dx = x2 - Cell(item, last).right;
      else
        dx = x1 + (x2 - x1 - w) / 2 - firstLeft;
      for (int k = lineStart; k <= last; ++k) {
        if (Cell(item, k).bottom == Cell(item, k).top) continue;
        RECT& c = Cell(item, k);
        RECT& b = Box(item, k);
        c.left += dx, c.right += dx, b.left += dx, b.right += dx;
      }
      i = j;
    }
  });
}

// Makes one pass per trial size. A pass measures characters until a line is due, places it up to
// the last break and resumes behind that break, so characters beyond it are measured again. Text
// must end in a break character for a pass to place everything.
void CTavrel6View::LayoutText(CRichChild* item, CTextMeasurer& measurer, int L, int T, int R, int B) {
  int step = 0;
  RunGuardedSteps(1038, " - Step:", step, [&] {
    const INT_PTR n = Count(item);
    const bool wordWrap = item->m_strWrapStyle == "Word-Wrap";
    const bool singleLine = item->m_strWrapStyle == "Single-Line";
    bool autoFit = item->m_bAutoFit != 0;
    step = 1;
    const int escapement = EscapementOf(item->m_strAngle);
    CRunFonts fonts(item, measurer, escapement);
    CFitSearch search;
    int size = 0;
    if (autoFit) {
      size = fonts.FirstSize();
      // Goes up to the next multiple of 5, even from a multiple: 123 and 120 both give 125.
      size = size + 5 - size % 5;
    }
    step = 2;
    bool discAutoFit = autoFit && item->m_strSheet == "1";
    const CDiscRing ring = RingOf(item, FindItem(item->m_strPart));
    int lastLineBottom = T;
    bool restoreAutoFit = false;
    for (;;) {
      // One pass at the current size.
      fonts.PrepareRuns(autoFit ? size : 0);
      ClearCaches(item);
      int y = T, lineH = 0, lineW = 0;
      INT_PTR lineStart = 0, brk = -1;
      int range = 1;
      bool firstLine = true, retried = false, allPlaced = false, failed = false;
      CDiscChord chord;
      // The chord depends on y and lineH, so this must run again whenever either changes.
      auto ranges = [&] { chord = DiscChord(item, y, lineH, L, R, ring); };
      ranges();
      lastLineBottom = T;
      INT_PTR i = 0;
      while (i < n && !failed) {
        step = 3;
        const int descent = fonts.SelectAt(i);
        const char ch = Ch(item, i);
        CSize ext = fonts.Extent(ch);
        int cx = ext.cx, cy = ext.cy;
        step = 5;
        bool due = false;
        // Only the first space of a run is a break; the spaces behind it would open the next line.
        if (wordWrap && ch == ' ' && i > 0 && Ch(item, i - 1) != ' ') brk = i;
        if (ch == '\b') {
          brk = i;
          cx = 0;
          due = true;
        } else if (ch == '\r') {
          if (singleLine) {
            ext = fonts.Extent(' ');
            cx = ext.cx;
            cy = ext.cy;
          } else {
            brk = i;
            cx = 0;
            due = true;
          }
        }
        AppendRects(item, RECT{0, 0, cx, cy}, RECT{0, descent, cx, cy});
        lineW += cx;
        step = 4;
        if (cy > lineH) {
          lineH = cy;
          ranges();
        }
        if (firstLine && discAutoFit) {
          if (lineW > R - L) {
            failed = true;
            break;
          }
          // The first line's height on the disc cannot be chosen before its width up to a break is
          // known, so measuring goes on.
          if (brk < lineStart) {
            ++i;
            continue;
          }
          // Once: the highest y at which the first line fits the ring.
          firstLine = false;
          range = 0;
          for (y = T; y + lineH <= B; ++y) {
            ranges();
            if ((range = chord.FitRange(lineW)) != 0) break;
          }
          if (!range) {
            failed = true;
            break;
          }
        }
        step = 5;
        if (lineW > chord.Width(range)) due = true;
        if (i != n - 1 && !due) {
          ++i;
          continue;
        }
        // No break since lineStart. Without fitting the line just runs on to the next break; with
        // fitting off the disc the size fails. On the disc the line may move once, to the other
        // side of the hole or one line lower.
        if (brk < lineStart) {
          if (autoFit) {
            if (!discAutoFit || retried) {
              failed = true;
              break;
            }
            retried = true;
            if (range == 1) {
              range = 2;
              if (!(lineW < chord.Width(2))) {
                failed = true;
                break;
              }
            } else {
              y += lineH;
              ranges();
              range = chord.FitRange(lineW);
              if (!range) {
                failed = true;
                break;
              }
            }
          }
          ++i;
          continue;
        }
        // Place the line up to the break position.
        step = 6;
        const INT_PTR p = brk;
        int maxDescent = 0;
        // Characters beyond the break may have raised lineH, so the height is taken again from
        // lineStart to p, and the chord with it.
        lineH = EndLineAt(item, lineStart, p, maxDescent);
        if (autoFit && y + lineH > B) {
          failed = true;
          break;
        }
        step = 19;
        ranges();
        step = 21;
        FinishTextLine(item, lineH, static_cast<int>(lineStart), static_cast<int>(p), maxDescent);
        int x = chord.Left(range);
        for (INT_PTR j = lineStart; j <= p; ++j) {
          const int w = Box(item, j).right - Box(item, j).left;
          MoveRects(item, j, j, x, y);
          x += w;
        }
        lastLineBottom = y + lineH;
        step = 8;
        // The line left of the hole is followed by one right of it at the same y; y moves down
        // after that.
        if (discAutoFit && range == 1 && chord.x4 != 0) {
          range = 2;
        } else {
          range = 1;
          y += lineH;
        }
        step = 20;
        ranges();
        lineW = 0;
        lineH = 0;
        retried = false;
        firstLine = false;
        // brk is now below lineStart, which is how the next line knows that it has no break yet.
        lineStart = p + 1;
        if (p + 1 >= n) allPlaced = true;
        i = p + 1;
      }
      if (!autoFit) break;
      step = 9;
      int next = size;
      bool done = false;
      const bool goOn = search.Next(size, allPlaced && !failed, next, done);
      if (done) break;
      if (goOn) {
        size = next;
        continue;
      }
      // The search stops: one last pass without fitting, at the last size
      // that fitted when there is one.
      step = 10;
      if (search.lastFit > 0) fonts.PrepareRuns(search.lastFit);
      // The flag is cleared on the item for the last pass and must be set again before
      // AlignTextLine, which reads it to tell the two sides of the hole apart.
      item->m_bAutoFit = 0;
      autoFit = false;
      discAutoFit = false;
      restoreAutoFit = true;
    }
    if (restoreAutoFit) item->m_bAutoFit = 1;
    autoFit = item->m_bAutoFit != 0;
    step = 11;
    AlignTextLine(item, L, R, 0, static_cast<int>(n));
    step = 12;
    if (autoFit && item->m_strSheet != "1") {
      // Fitted text off the disc is centred vertically: with B = 2000 and the last line ending at
      // 1400 it moves down 300.
      const int dy = (B - lastLineBottom) / 2;
      for (void* p : item->m_arCharRects) static_cast<RECT*>(p)->top += dy, static_cast<RECT*>(p)->bottom += dy;
      for (void* p : item->m_arCharBoxes) static_cast<RECT*>(p)->top += dy, static_cast<RECT*>(p)->bottom += dy;
    }
    step = 14;
    PadCaches(item);
  });
}
