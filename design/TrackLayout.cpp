// Track lists: the cells of every track, the flowing layouts (one or two
// columns, tracks one after another, lines that jump over a disc's hole)
// and the three-column table.
#include <algorithm>
#include <cstring>

#include "design/LayoutSupport.h"
#include "design/Tavrel6View.h"

using namespace layout;

namespace {

// Character indices of one track's three cells. Each end is the index of the '\b' that closes the
// cell, so an empty cell has start equal to end. For "1\bSong\b3:10\b" the pairs are 0-1, 2-6 and
// 7-11.
struct TrackRow {
  int numberStart, numberEnd, titleStart, titleEnd, timeStart, timeEnd;
};

// Rows are stored as plain byte arrays, so the record is copied out instead of being read through
// a cast pointer. r must be a valid row index.
TrackRow RowAt(CRichChild* item, INT_PTR r) {
  TrackRow row;
  std::memcpy(&row, item->m_arTrackRows[r], sizeof row);
  return row;
}

// What a track list shows and how it measures its characters.
struct TrackCells {
  bool showNumbers;
  bool showTimes;
  bool singleLine;
  // Cells count from 1: number, title, time. The title cannot be hidden.
  bool Visible(int cell) const { return cell == 2 || (cell == 1 ? showNumbers : showTimes); }
};

// The option texts are compared literally, doubled ampersand included; a text that matches none of
// them hides both numbers and times.
TrackCells CellsOf(CRichChild* item) {
  const CString& w = item->m_strTrackNumbers;
  TrackCells c;
  c.showNumbers = w == "Track Numbers && Times" || w == "Track Numbers";
  c.showTimes = w == "Track Numbers && Times" || w == "Track Times";
  c.singleLine = item->m_strWrapStyle == "Single-Line";
  return c;
}

// Measures character i of a cell; appends its two rectangles; its width.
int MeasureTrackChar(CRichChild* item, CRunFonts& fonts, const TrackCells& cells, INT_PTR i, int cell, bool flowing,
                     int& cy) {
  const char ch = Ch(item, i);
  // A hidden character still appends two null rectangles, because the caches are indexed by
  // character. Its zero height keeps it from raising the line.
  if (!cells.Visible(cell)) {
    AppendRects(item, RECT{0, 0, 0, 0}, RECT{0, 0, 0, 0});
    cy = 0;
    return 0;
  }
  const int descent = fonts.SelectAt(i);
  CSize e = fonts.Extent(ch);
  int cx = e.cx;
  cy = e.cy;
  // On a single line '\r' takes the room of a space. Otherwise it has no width in the table but
  // keeps its font's extent in the flowing layouts.
  if (ch == '\r') {
    if (cells.singleLine) {
      e = fonts.Extent(' ');
      cx = e.cx;
      cy = e.cy;
    } else if (!flowing) {
      cx = 0;
    }
  } else if (ch == '\b') {
    cx = 0;
    // A separator normally has no width. In a flowing list one that closes an empty cell, seen by
    // no character or another separator before it, gets the size of a space.
    if (flowing && (i == 0 || Ch(item, i - 1) == '\b')) {
      e = fonts.Extent(' ');
      cx = e.cx;
      cy = e.cy;
    }
  }
  // The box's top holds the descent for now; FinishTextLine turns it into a position.
  AppendRects(item, RECT{0, 0, cx, cy}, RECT{0, descent, cx, cy});
  return cx;
}

// Characters of hidden cells keep their empty rectangles wherever lines move.
bool Hidden(CRichChild* item, INT_PTR j) {
  // This works only while both rectangles are still all zero, so code that moves characters has to
  // test for it before moving, not after.
  return CRect(Cell(item, j)).IsRectNull() && CRect(Box(item, j)).IsRectNull();
}

void MoveAllDown(CRichChild* item, int dy) {
  for (INT_PTR j = 0; j < item->m_arCharRects.GetSize() && j < item->m_arCharBoxes.GetSize(); ++j)
    if (!Hidden(item, j)) MoveRects(item, j, j, 0, dy);
}

}  // namespace

// Cuts the text at each '\b' and stores a row after every third one. A last track without all
// three separators gets no row. Existing rows are dropped first, since indexing twice would
// otherwise append every track again.
void CTavrel6View::IndexTrackCells(CRichChild* item) {
  RunGuarded(676, [&] {
    if (!item || item->m_strKind != "Track") return;
    if (item->m_arTrackRows.GetSize() > 0) item->FreeLayout();
    int cell = 1;
    int start = 0;
    TrackRow row{};
    for (INT_PTR j = 0; j < Count(item); ++j) {
      if (Ch(item, j) != '\b') continue;
      const int end = static_cast<int>(j);
      if (cell == 1) row.numberStart = start, row.numberEnd = end;
      if (cell == 2) row.titleStart = start, row.titleEnd = end;
      if (cell == 3) {
        row.timeStart = start, row.timeEnd = end;
        // The record goes to the item's row array, which keeps the pointer; nothing is deleted
        // here.
        auto* record = new BYTE[sizeof row];
        std::memcpy(record, &row, sizeof row);
        item->m_arTrackRows.Add(record);
        cell = 0;
      }
      start = end + 1;
      ++cell;
    }
  });
}

// Flows the tracks in passes like LayoutText, one per trial size, but also follows which cell each
// character belongs to. Needs the rows of IndexTrackCells for two columns. Separator widths,
// alignment and vertical centring follow once the size is settled.
void CTavrel6View::LayoutTrackList(CRichChild* item, CTextMeasurer& measurer, int L0, int T, int R0, int B) {
  int step = 1;
  RunGuardedSteps(1041, " - Step:", step, [&] {
    const INT_PTR n = Count(item);
    step = 5;
    const int escapement = EscapementOf(item->m_strAngle);
    const TrackCells cells = CellsOf(item);
    const bool wordWrap = item->m_strWrapStyle == "Word-Wrap";
    const bool trackWrap = item->m_strWrapStyle == "Track-Wrap";
    const bool twoColumns = item->m_strTextLayout == "2 Columns";
    const bool topAndBottom = item->m_strTextLayout == "Top && Bottom";
    bool autoFit = item->m_bAutoFit != 0;
    CRunFonts fonts(item, measurer, escapement);
    int size = 0;
    if (autoFit) {
      size = fonts.FirstSize();
      size = size + 5 - size % 5;
    }
    step = 10;
    INT_PTR split = n;
    if (twoColumns && item->m_arTrackRows.GetSize() > 0) {
      const INT_PTR m = item->m_arTrackRows.GetSize();
      // The left column gets the larger half: 5 tracks give k = 2, so three stand left and two
      // right. split is the separator closing track k; with one column it stays n, which no break
      // can equal.
      const INT_PTR k = (m + 1) / 2 - 1;
      split = RowAt(item, k).timeEnd;
    }
    const bool onDisc = item->m_strSheet == "1";
    bool discAutoFit = autoFit && onDisc;
    const CDiscRing ring = RingOf(item, FindItem(item->m_strPart));
    // With the top of the part at 0 the disc's centre is at y = radius. For a radius of 2300, a
    // hole of 700 and a margin of 50 the band runs from 1550 to 3050.
    const int bandTop = ring.radius - ring.margin - ring.hole;
    const int bandBottom = ring.hole + ring.margin + ring.radius;
    const bool band = onDisc && topAndBottom;
    CFitSearch search;
    bool restoreAutoFit = false;
    int lowest = T;
    for (;;) {
      step = 15;
      fonts.PrepareRuns(autoFit ? size : 0);
      ClearCaches(item);
      // The columns keep 30 units between them: from 0 to 1000 the left one ends at 485 and the
      // right one starts at 515.
      int L = L0, R = twoColumns ? R0 - (R0 - L0) / 2 - 15 : R0;
      int y = T, lineH = 0, lineW = 0, range = 1;
      // breakCell is the cell that the character after the break belongs to. Measuring may have
      // run into a later cell by the time the line is placed, and cell is set back from it.
      int cell = 1, breakCell = 1;
      INT_PTR brk = -1, lineStart = 0;
      // An empty list counts as placed, so the size search sees it as fitting.
      bool firstLine = true, retried = false, allPlaced = n == 0, failed = false;
      int savedFirstY = -1;
      bool waiting = false, secondColumn = false;
      int restarts = 0;
      CDiscChord chord;
      auto ranges = [&] { chord = DiscChord(item, y, lineH, L, R, ring); };
      auto overBand = [&] {
        // A line reaching into the band round the hole moves below it.
        if (band && y + lineH > bandTop && y < bandBottom) y = bandBottom;
      };
      step = 20;
      ranges();
      lowest = T;
      INT_PTR i = 0;
      while (i < n && !failed) {
        step = 25;
        const char ch = Ch(item, i);
        int cy = 0;
        const int cx = MeasureTrackChar(item, fonts, cells, i, cell, true, cy);
        bool due = false;
        if (ch == '\r' && !cells.singleLine && cells.Visible(cell)) {
          brk = i;
          breakCell = cell;
          due = true;
        } else if (ch == ' ' && cell == 2 && wordWrap && i > 0 && Ch(item, i - 1) != ' ') {
          brk = i;
          breakCell = 2;
        }
        lineW += cx;
        step = 30;
        if (cy > lineH) {
          lineH = cy;
          // A taller character can push the line into the band and so below it; if it then passes
          // the bottom, this size has failed.
          const int before = y;
          overBand();
          if (autoFit && y != before && y + lineH > B) {
            failed = true;
            break;
          }
          ranges();
        }
        step = 35;
        bool endsTrack = false;
        if (ch == '\b') {
          // Only the separator behind the time cell is a break. Track-Wrap lets the next track
          // follow on the same line, while the other styles end the line here; the split ends it
          // in any style.
          if (cell == 3) {
            brk = i;
            breakCell = 1;
            endsTrack = true;
            if (!trackWrap) due = true;
          }
          if (i == split) due = true;
          cell = cell == 3 ? 1 : cell + 1;
        }
        step = 40;
        if (firstLine && discAutoFit) {
          if (lineW > R - L) {
            failed = true;
            break;
          }
          if (brk >= lineStart) {
            firstLine = false;
            range = 0;
            // The search starts at the height saved earlier, if there is one, so that a restarted
            // list or the second column does not begin above it.
            for (y = savedFirstY >= 0 ? savedFirstY : T; y + lineH <= B; ++y) {
              overBand();
              ranges();
              if ((range = chord.FitRange(lineW)) != 0) break;
            }
            if (!range) {
              failed = true;
              break;
            }
            savedFirstY = y;
          } else {
            ++i;
            continue;
          }
        }
        step = 45;
        if (lineW > chord.Width(range)) due = true;
        step = 50;
        if (!due && i != n - 1) {
          if (endsTrack && trackWrap) {
            // The gap between tracks that follow each other on one line.
            const int gap = 3 * fonts.Extent(' ').cx;
            // The gap goes into the box because placing advances by box widths. With hidden times
            // it also makes the separator no longer Hidden, so the gap still counts.
            RECT& b = Box(item, i);
            b.right = b.left + gap;
            RECT& c = Cell(item, i);
            if (c.right > c.left && c.bottom > c.top) c.right = c.left + gap;
            lineW += gap;
          }
          ++i;
          continue;
        }
        if (brk < lineStart) {
          // Two columns, or a list off the disc, have nowhere else to put a line without a break,
          // so the size fails. Without fitting the line runs on.
          if (autoFit && (twoColumns || !discAutoFit)) {
            failed = true;
            break;
          }
          if (autoFit && !waiting) {
            // The line retries once: the other side of the hole, or lower.
            bool fits = false;
            if (!retried) {
              retried = true;
              if (range == 1) {
                range = 2;
                fits = lineW < chord.Width(2);
              } else {
                y += lineH;
                overBand();
                ranges();
                if (const int r = chord.FitRange(lineW)) {
                  range = r;
                  fits = true;
                }
              }
            }
            // Moving once did not help: measuring goes on to the next break, and the full width up
            // to there decides how far the list has to drop.
            if (!fits) waiting = true;
          }
          ++i;
          continue;
        }
        if (waiting) {
          // With the next break: the first y below at which the line fits,
          // and the column starts again that much lower.
          waiting = false;
          bool found = false;
          for (; y + lineH <= B; ++y) {
            ranges();
            if (chord.FitRange(lineW) != 0) {
              found = true;
              break;
            }
          }
          // The restarts are limited to 100 per pass; beyond that the size counts as too large.
          if (!found || ++restarts > 100) {
            failed = true;
            break;
          }
          // The start drops by the distance missing, at least 1 so that a restart cannot repeat
          // itself. If the lines so far end at 900, the line fits at 1000 and the first line stood
          // at 500, the list starts again at 600.
          const int shift = std::max(1, y - lowest);
          savedFirstY = (savedFirstY >= 0 ? savedFirstY : T) + shift;
          const INT_PTR start = secondColumn ? split + 1 : 0;
          // Characters are appended again from start, so their old rectangles have to go first or
          // the indices would no longer match.
          TruncateCaches(item, start);
          i = start;
          lineStart = start;
          brk = -1;
          cell = 1;
          lineW = lineH = 0;
          firstLine = true;
          retried = false;
          range = 1;
          y = savedFirstY;
          if (!secondColumn) lowest = T;
          ranges();
          continue;
        }
        step = 55;
        const INT_PTR p = brk;
        int maxDescent = 0;
        lineH = EndLineAt(item, lineStart, p, maxDescent);
        step = 60;
        if (autoFit && y + lineH > B) {
          failed = true;
          break;
        }
        ranges();
        FinishTextLine(item, lineH, static_cast<int>(lineStart), static_cast<int>(p), maxDescent);
        int x = chord.Left(range);
        for (INT_PTR j = lineStart; j <= p; ++j) {
          // Hidden characters stay null here, since the later steps recognise them by that.
          if (Hidden(item, j)) continue;
          const int w = Box(item, j).right - Box(item, j).left;
          MoveRects(item, j, j, x, y);
          x += w;
        }
        lowest = std::max(lowest, y + lineH);
        step = 65;
        if (p == split) {
          secondColumn = true;
          L = L0 + (R0 - L0) / 2 + 15;
          R = R0;
          // On a fitted disc the second column starts at the first column's saved height,
          // otherwise at the top.
          y = savedFirstY >= 0 && discAutoFit ? savedFirstY : T;
          firstLine = true;
          // Only Track-Wrap continues right of the hole at the same y; the other styles go down a
          // line.
          range = 1;
        } else if (discAutoFit && range == 1 && chord.x4 != 0 && trackWrap) {
          range = 2;
        } else {
          y += lineH;
          range = 1;
        }
        ranges();
        step = 70;
        cell = breakCell;
        lineW = 0;
        lineH = 0;
        retried = false;
        if (p != split) firstLine = false;
        lineStart = p + 1;
        if (p + 1 >= n) allPlaced = true;
        i = p + 1;
      }
      if (!autoFit) break;
      int next = size;
      bool done = false;
      const bool goOn = search.Next(size, allPlaced && !failed, next, done);
      if (done) break;
      if (goOn) {
        size = next;
        continue;
      }
      // The search ended without settling on the current pass: the last size that fitted is
      // prepared and one pass follows with fitting off.
      if (search.lastFit > 0) fonts.PrepareRuns(search.lastFit);
      item->m_bAutoFit = 0;
      autoFit = false;
      discAutoFit = false;
      restoreAutoFit = true;
    }
    if (restoreAutoFit) item->m_bAutoFit = 1;
    autoFit = item->m_bAutoFit != 0;
    step = 75;
    PadCaches(item);
    step = 80;
    // Placing is over, so the separators give up the track gap they carried; the characters behind
    // them stay where they are. Zero width at the end of a line also keeps the gap out of the
    // alignment. Separators of empty cells keep a space's width.
    for (INT_PTR j = 0; j < n; ++j) {
      if (Ch(item, j) != '\b') continue;
      RECT& c = Cell(item, j);
      RECT& b = Box(item, j);
      if (c.bottom == c.top && c.right == c.left && b.bottom == b.top) continue;  // hidden or never reached
      if (j == 0 || Ch(item, j - 1) == '\b') {
        // Extent measures with the selected font, so the font of this character is selected first.
        fonts.SelectAt(j);
        const int w = fonts.Extent(' ').cx;
        c.right = c.left + w;
        b.right = b.left + w;
      } else {
        c.right = c.left;
        b.right = b.left;
      }
    }
    step = 85;
    if (!twoColumns) {
      AlignTextLine(item, L0, R0, 0, static_cast<int>(n));
    } else {
      const int half = (R0 - L0) / 2;
      AlignTextLine(item, L0, R0 - 15 - half, 0, static_cast<int>(std::min(split + 1, n)));
      if (split + 1 < n) {
        // The right column mirrors the left: Left and Right change places, and centred text stays
        // centred.
        CString word = item->m_strAlignment;
        if (word == "Left")
          word = "Right";
        else if (word == "Right")
          word = "Left";
        AlignTextLine(item, L0 + 15 + half, R0, static_cast<int>(split + 1), static_cast<int>(n), &word);
      }
    }
    if (autoFit && !onDisc) MoveAllDown(item, (B - lowest) / 2);
    step = 95;
  });
}

// Measures the three column widths, then places numbers at L, titles behind the widest number and
// times flush with R. Wrapping can add lines that measuring did not count, so fitting has two
// stages: a size search on the measurements, then smaller sizes until the placement fits.
void CTavrel6View::LayoutTrackTable(CRichChild* item, CTextMeasurer& measurer, int L, int T, int R, int B) {
  RunGuarded(1040, [&] {
    const INT_PTR n = Count(item);
    const int escapement = EscapementOf(item->m_strAngle);
    const TrackCells cells = CellsOf(item);
    const bool wordWrap = item->m_strWrapStyle == "Word-Wrap";
    const bool autoFit = item->m_bAutoFit != 0;
    CRunFonts fonts(item, measurer, escapement);
    int size = autoFit ? fonts.FirstSize() : 0;

    // Measures every character at the current size; the widest number line,
    // title line (or word) and time line; FALSE when the rows cannot fit.
    int widestNumber = 0, widestTitle = 0, widestTime = 0;
    auto measure = [&](bool checkFit) {
      fonts.PrepareRuns(autoFit ? size : 0);
      ClearCaches(item);
      widestNumber = widestTitle = widestTime = 0;
      int cell = 1, running = 0, lineH = 0, rowTop = T, lineTop = T, lowest = T;
      for (INT_PTR i = 0; i < n; ++i) {
        const char ch = Ch(item, i);
        int cy = 0;
        const int cx = MeasureTrackChar(item, fonts, cells, i, cell, false, cy);
        running += cx;
        lineH = std::max(lineH, cy);
        // With word wrap the title column needs only its longest word: for words of 400 and 900
        // the widest is 900, not their sum.
        if (wordWrap && cell == 2 && ch == ' ' && i > 0 && Ch(item, i - 1) != ' ') running = 0;
        int& widest = cell == 1 ? widestNumber : cell == 2 ? widestTitle : widestTime;
        widest = std::max(widest, running);
        if (checkFit && widestNumber + widestTitle + widestTime > R - L) return false;
        const bool endLine = ch == '\b' || (ch == '\r' && !cells.singleLine);
        if (endLine) {
          lowest = std::max(lowest, lineTop + lineH);
          if (checkFit && lowest > B) return false;
          lineTop += lineH;
          running = 0;
          lineH = 0;
        }
        if (ch == '\b') {
          // The three cells of a track start at the same top; the next track starts below the
          // lowest of them.
          if (cell == 3) rowTop = lowest;
          cell = cell == 3 ? 1 : cell + 1;
          lineTop = rowTop;
        }
      }
      return true;
    };

    // Places the measured characters; FALSE when the height ran out.
    int lowestBottom = T;
    auto place = [&](bool checkFit) {
      const int titleLeft = L + widestNumber;
      int rowTop = T;
      int cell = 1;
      INT_PTR lineStart = 0;
      int lineTop = T, lineBottom = T;
      INT_PTR wrapAt = -1;
      int titleW = 0;
      lowestBottom = T;
      auto finish = [&](INT_PTR first, INT_PTR last, int cellKind) {
        if (last < first) return;
        int height = 0, maxDescent = 0;
        // Heights and descents are collected before FinishTextLine, which overwrites the descents
        // in the box tops.
        for (INT_PTR j = first; j <= last; ++j) {
          height = std::max(height, static_cast<int>(Cell(item, j).bottom - Cell(item, j).top));
          maxDescent = std::max(maxDescent, static_cast<int>(Box(item, j).top));
        }
        FinishTextLine(item, height, static_cast<int>(first), static_cast<int>(last), maxDescent);
        int w = 0;
        for (INT_PTR j = first; j <= last; ++j) w += Cell(item, j).right - Cell(item, j).left;
        // Times end at R, so their left edge depends on the width of the whole line.
        int x = cellKind == 1 ? L : cellKind == 2 ? titleLeft : R - w;
        for (INT_PTR j = first; j <= last; ++j) {
          if (Hidden(item, j)) continue;
          const int cw = Cell(item, j).right - Cell(item, j).left;
          MoveRects(item, j, j, x, lineTop);
          x += cw;
        }
        lineBottom = lineTop + height;
        lowestBottom = std::max(lowestBottom, lineBottom);
        lineTop = lineBottom;
      };
      for (INT_PTR i = 0; i < n; ++i) {
        const char ch = Ch(item, i);
        const RECT& c = Cell(item, i);
        if (cell == 2 && wordWrap) {
          if (ch == ' ' && i > 0 && Ch(item, i - 1) != ' ') wrapAt = i;
          titleW += c.right - c.left;
          // A title may use what the widest number and time leave: of 3000 with 200 and 400 taken,
          // it wraps beyond 2400.
          if (titleW + widestNumber + widestTime > R - L && ch != '\b' && ch != '\r') {
            // The cut is at the last word break of this line or, without one, in front of the
            // current character.
            const INT_PTR cut = wrapAt >= lineStart ? wrapAt : i;
            if (cut == i && cut == lineStart) {
              // A single character wider than the column stays on its line.
            } else {
              if (cut < i && cut == wrapAt) {
                // The space at the cut loses its width, so it does not count in the finished line.
                Cell(item, cut).right = Cell(item, cut).left;
                Box(item, cut).right = Box(item, cut).left;
              }
              finish(lineStart, cut == i ? i - 1 : cut, 2);
              if (checkFit && lowestBottom > B) return false;
              lineStart = cut == i ? i : cut + 1;
              titleW = 0;
              // Characters after the cut were already passed, so their widths are added up again
              // for the new line.
              for (INT_PTR j = lineStart; j <= i; ++j) titleW += Cell(item, j).right - Cell(item, j).left;
              wrapAt = -1;
            }
          }
        }
        const bool endLine = ch == '\b' || (ch == '\r' && !cells.singleLine);
        if (endLine) {
          finish(lineStart, i, cell);
          if (checkFit && lowestBottom > B) return false;
          lineStart = i + 1;
          titleW = 0;
          wrapAt = -1;
        }
        if (ch == '\b') {
          // The next track starts below the tallest cell of this one, wrapped title lines
          // included.
          if (cell == 3) rowTop = lowestBottom;
          cell = cell == 3 ? 1 : cell + 1;
          lineTop = rowTop;
        }
      }
      // Unfinished cells of a last track without its separators.
      if (lineStart < n) finish(lineStart, n - 1, cell);
      return true;
    };

    if (autoFit) {
      CFitSearch search;
      for (;;) {
        const bool fits = measure(true);
        int next = size;
        bool done = false;
        // Once the search stops, either the current size is accepted or the last one that fitted
        // is taken; with none, the last size tried stays.
        if (search.Next(size, fits, next, done) && !done) {
          size = next;
          continue;
        }
        if (!done && search.lastFit > 0) size = search.lastFit;
        break;
      }
      // Word-wrapped titles can need more rows than measured: smaller sizes
      // until the placement fits, at 25 one last placement regardless.
      for (;;) {
        // Each attempt measures afresh, because placing moves the rectangles and removes the width
        // of spaces.
        measure(false);
        if (size <= 25) {
          place(false);
          break;
        }
        if (place(true)) break;
        const int old = size;
        // Takes off about 5 percent, then goes up to a multiple of 5: 200 gives 190, then 195. For
        // 100 it gives 95, then 100 again, and the extra step to 95 keeps the loop from standing
        // still.
        size = static_cast<int>(size * 0.95);
        size += 5 - size % 5;
        if (size == old) size -= 5;
        size = std::max(size, 25);
      }
    } else {
      measure(false);
      place(false);
    }
    PadCaches(item);
    for (INT_PTR r = 0; r < item->m_arTrackRows.GetSize(); ++r) {
      const TrackRow row = RowAt(item, r);
      // Only titles are aligned, within their own column; the + 1 takes in the closing separator
      // because the end is exclusive.
      AlignTextLine(item, L + widestNumber, R - widestTime, row.titleStart, row.titleEnd + 1);
    }
    if (autoFit && item->m_strSheet != "1") MoveAllDown(item, (B - lowestBottom) / 2);
  });
}
