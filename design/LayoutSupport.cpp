/*
 * Keeps the per-character rectangles of an item, follows its font runs, searches for a fitting
 * text size and works out where a line fits on a disc. The item's arrays are the shared state:
 * index i means the same character in each of them. A layout appends rectangles as it places
 * characters, cuts them back at a line break and pads them at the end. A fit search repeats such
 * passes with new sizes.
 */
#include "design/LayoutSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace layout {

// The arrays hold plain pointers to rectangles made with new, so emptying them alone would leak.
void ClearCaches(CRichChild* item) {
  for (void* p : item->m_arCharRects) delete static_cast<RECT*>(p);
  for (void* p : item->m_arCharBoxes) delete static_cast<RECT*>(p);
  item->m_arCharRects.RemoveAll();
  item->m_arCharBoxes.RemoveAll();
}

void TruncateCaches(CRichChild* item, INT_PTR count) {
  for (CPtrArray* a : {&item->m_arCharRects, &item->m_arCharBoxes}) {
    // Each cache is tested by itself, as their lengths may differ.
    if (a->GetSize() <= count) continue;
    for (INT_PTR i = count; i < a->GetSize(); ++i) delete static_cast<RECT*>((*a)[i]);
    a->SetSize(count);
  }
}

void AppendRects(CRichChild* item, const RECT& cell, const RECT& box) {
  item->m_arCharRects.Add(new RECT(cell));
  item->m_arCharBoxes.Add(new RECT(box));
}

// Characters that found no place get empty rectangles, which drawing skips while the array sizes
// still match the text.
void PadCaches(CRichChild* item) {
  const INT_PTR n = Count(item);
  while (item->m_arCharRects.GetSize() < n) item->m_arCharRects.Add(new RECT{0, 0, 0, 0});
  while (item->m_arCharBoxes.GetSize() < n) item->m_arCharBoxes.Add(new RECT{0, 0, 0, 0});
}

// The range includes last and may run past the end of either cache; entries not yet laid out are
// passed over.
void MoveRects(CRichChild* item, INT_PTR first, INT_PTR last, int dx, int dy) {
  for (INT_PTR j = first; j <= last; ++j) {
    if (j < item->m_arCharRects.GetSize()) {
      RECT& c = Cell(item, j);
      c.left += dx, c.right += dx, c.top += dy, c.bottom += dy;
    }
    if (j < item->m_arCharBoxes.GetSize()) {
      RECT& b = Box(item, j);
      b.left += dx, b.right += dx, b.top += dy, b.bottom += dy;
    }
  }
}

// Maps each character to the start of its run: with runs at 2 and 4, six characters give -1, -1,
// 2, 2, 4, 4.
CRunFonts::CRunFonts(CRichChild* item, CTextMeasurer& measurer, int escapement)
    : m_item(item), m_measurer(measurer), m_escapement(escapement) {
  const INT_PTR n = Count(item);
  m_runOf.assign(static_cast<std::size_t>(n), -1);
  INT_PTR run = -1;
  for (INT_PTR i = 0; i < n; ++i) {
    if (i < item->m_arFonts.GetSize() && item->m_arFonts[i]) run = i;
    m_runOf[static_cast<std::size_t>(i)] = run;
  }
}

// Writes into the item's own fonts, so the changes outlast this object. The selection is
// forgotten, since a run selected earlier may now have another size or angle; -2 is used because
// -1 already means no run.
void CRunFonts::PrepareRuns(int size) {
  for (void* p : m_item->m_arFonts) {
    if (!p) continue;
    auto* lf = static_cast<LOGFONT*>(p);
    lf->lfEscapement = m_escapement;
    if (size > 0) lf->lfHeight = size;
  }
  if (size > 0) m_lastSize = size;
  m_selected = -2;
}

int CRunFonts::SelectAt(INT_PTR i) {
  const INT_PTR run = i >= 0 && i < static_cast<INT_PTR>(m_runOf.size()) ? m_runOf[static_cast<std::size_t>(i)] : -1;
  // Within one run the font is not selected again and the stored descent is returned.
  if (run == m_selected) return m_descent;
  m_selected = run;
  if (run >= 0) {
    m_measurer.SelectFont(*static_cast<LOGFONT*>(m_item->m_arFonts[run]));
  } else {
    // Characters before the first run: a plain font of the size in use.
    LOGFONT lf;
    lf.lfHeight = m_lastSize;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfEscapement = m_escapement;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
    m_measurer.SelectFont(lf);
  }
  m_descent = m_measurer.GetDescent();
  return m_descent;
}

int CRunFonts::FirstSize() const {
  if (m_item->m_arFonts.GetSize() > 0 && m_item->m_arFonts[0]) return static_cast<LOGFONT*>(m_item->m_arFonts[0])->lfHeight;
  return 400;
}

namespace {
// For sizes from 0 up: 41 to 45 become 45.
int RoundUp5(int v) { return (v + 4) / 5 * 5; }
}  // namespace

// Narrows the size between the largest that fitted and the smallest that failed, as the passes
// report them. A size that fits twice running as lastFit ends the search, because the caches then
// hold its layout.
bool CFitSearch::Next(int X, bool allPlaced, int& next, bool& done) {
  done = false;
  if (allPlaced) {
    if (X == lastFit) {
      done = true;
      return false;
    }
    lastFit = X;
  } else {
    lastNoFit = X;
  }
  // Ends when even 25 fails, when 5000 fits, or after too many passes. The result is then false
  // with done false, and next holds the size for the final pass.
  const bool stop = lastNoFit == 25 || lastFit == 5000 || ++passes > 69;
  if (lastFit < 0) {
    next = RoundUp5(static_cast<int>(X * 0.9));
    // Rounding up can return the same size: 30 * 0.9 is 27, which rounds to 30, so 5 is taken off
    // to keep moving.
    if (next == X) next -= 5;
    next = std::max(next, 25);
  } else if (lastNoFit < 0) {
    next = RoundUp5(static_cast<int>(X * 1.1));
    if (next == X) next += 5;
    next = std::min(next, 5000);
  } else {
    next = RoundUp5((lastFit + lastNoFit) / 2);
    // With 40 fitting and 45 just failed, the middle 42 rounds to 45 again; stepping down gives
    // 40, whose second fit ends the search.
    if (next == X) next += allPlaced ? 5 : -5;
  }
  return !stop;
}

// The break keeps its height, so an empty line still has one. Both caches must already reach brk.
int EndLineAt(CRichChild* item, INT_PTR lineStart, INT_PTR brk, int& maxDescent) {
  Cell(item, brk).right = Cell(item, brk).left;
  Box(item, brk).right = Box(item, brk).left;
  TruncateCaches(item, brk + 1);
  int height = 0;
  maxDescent = 0;
  for (INT_PTR j = lineStart; j <= brk; ++j) {
    height = std::max(height, static_cast<int>(Cell(item, j).bottom - Cell(item, j).top));
    // At this stage the box's top holds the character's descent.
    maxDescent = std::max(maxDescent, static_cast<int>(Box(item, j).top));
  }
  return height;
}

CDiscRing RingOf(const CRichChild* item, const CRichChild* part) {
  if (!item || !part || item->m_strSheet != "1") return {};
  return {part->m_nWidth / 2, part->m_nHeight / 2, part->m_nTextMargin};
}

// First cuts the band to the outer circle less the margin, then takes out the hole enlarged by the
// margin. With radius 1000, hole 300, no margin and limits 0 to 2000, a band from 1000 to 1050
// gives 0 to 700 and 1300 to 2000.
CDiscChord DiscChord(const CRichChild* item, int y, int h, int L, int R, const CDiscRing& ring) {
  const int radius = ring.radius, hole = ring.hole, margin = ring.margin;
  CDiscChord c;
  int &x1 = c.x1, &x2 = c.x2, &x3 = c.x3, &x4 = c.x4;
  if (!item || item->m_strSheet != "1") {
    x1 = L;
    x2 = R;
    return c;
  }
  {
    const int edge = y <= radius ? y : y + h;
    const long long d = std::llabs(static_cast<long long>(edge) - radius);
    // Half the chord comes from Pythagoras: radius 1000, no margin and a distance of 600 give 800,
    // so the span is 200 to 1800. Squares are taken in long long to avoid overflow.
    const long long v = static_cast<long long>(radius - margin) * (radius - margin) - d * d;
    if (v <= 0) {
      // Outside the circle the span has no width, so FitRange accepts no line.
      x1 = x2 = radius;
      return c;
    }
    const int s = static_cast<int>(std::sqrt(static_cast<double>(v)));
    x1 = std::max(radius - s, L);
    x2 = std::min(radius + s, R);
  }
  long long d = 0;
  // The distance from the centre to the band's nearer edge, or 0 when the band covers the centre.
  if (!(y <= radius && radius <= y + h))
    d = std::min(std::llabs(static_cast<long long>(y) - radius), std::llabs(static_cast<long long>(y) + h - radius));
  const long long reach = static_cast<long long>(hole) + margin;
  if (d >= reach) return c;
  const int s = static_cast<int>(std::sqrt(static_cast<double>(reach * reach - d * d)));
  const int holeLeft = radius - s, holeRight = radius + s;
  x3 = x1;
  x4 = x2;
  if (holeLeft > x1 && holeLeft < x2) x2 = holeLeft;
  if (holeRight > x3 && holeRight < x4) x3 = holeRight;
  // A shared end means the hole cut only one side, so the wider range still runs across the hole.
  // Limits 800 to 2000 with the hole at 700 to 1300 give 800 to 2000 and 1300 to 2000; the
  // narrower one is kept as range 1.
  if (x1 == x3 || x2 == x4) {
    if (x4 - x3 < x2 - x1) {
      x1 = x3;
      x2 = x4;
    }
    x3 = x4 = 0;
  }
  // A range that lies wholly inside the hole is none (only tested when the
  // band crosses the hole, where the hole's edges are known).
  if (x1 >= holeLeft && x2 <= holeRight) x1 = x2 = 0;
  return c;
}

}  // namespace layout
