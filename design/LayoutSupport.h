// Helpers shared by the text and track-list layouts: the per-character
// caches of an item, its characters and its font runs.
#pragma once

#include <vector>

#include "design/RichChild.h"
#include "design/TextMeasurer.h"

namespace layout {

inline RECT& Cell(CRichChild* item, INT_PTR i) { return *static_cast<RECT*>(item->m_arCharRects[i]); }
inline RECT& Box(CRichChild* item, INT_PTR i) { return *static_cast<RECT*>(item->m_arCharBoxes[i]); }
inline char Ch(const CRichChild* item, INT_PTR i) {
  const CString& s = item->m_arChars[i];
  return s.IsEmpty() ? '\0' : s.GetAt(0);
}
inline INT_PTR Count(const CRichChild* item) { return item->m_arChars.GetSize(); }

// Frees both caches (the track rows stay).
void ClearCaches(CRichChild* item);
// Cuts both caches back to count entries.
void TruncateCaches(CRichChild* item, INT_PTR count);
// Appends one cell and one drawing box.
void AppendRects(CRichChild* item, const RECT& cell, const RECT& box);
// Pads both caches with empty rectangles up to the character count.
void PadCaches(CRichChild* item);
// Moves both rectangles of characters first..last.
void MoveRects(CRichChild* item, INT_PTR first, INT_PTR last, int dx, int dy);
// Ends the line lineStart..brk at its break, which takes no width; the caches
// stop after it. Returns the line's height and its deepest descent.
int EndLineAt(CRichChild* item, INT_PTR lineStart, INT_PTR brk, int& maxDescent);

// The font runs in effect per character, written with the escapement (and
// the size, when fitting) and selected into the measurer as characters are
// measured. Any character can be measured again after a jump back: the run
// in effect at it is selected, never merely the one selected last.
class CRunFonts {
 public:
  CRunFonts(CRichChild* item, CTextMeasurer& measurer, int escapement);
  // Writes the escapement, and the size when size > 0, into every run.
  void PrepareRuns(int size);
  // Selects the run in effect at i; returns the descent.
  int SelectAt(INT_PTR i);
  CSize Extent(char ch) { return m_measurer.GetCharExtent(ch); }
  // The first character's size (400 when it has no run).
  int FirstSize() const;
  void Reset() { m_selected = -2; }

 private:
  CRichChild* m_item;
  CTextMeasurer& m_measurer;
  int m_escapement;
  int m_lastSize = 400;
  std::vector<INT_PTR> m_runOf;  // index of the run start at or before i, -1 none
  INT_PTR m_selected = -2;
  int m_descent = 0;
};

// A disc part's ring: half its width, half its height (the hole) and its text margin.
struct CDiscRing {
  int radius = 0;
  int hole = 0;
  int margin = 0;
};
// The ring an item on the disc sheet lays out in; all 0 off that sheet or without its part.
CDiscRing RingOf(const CRichChild* item, const CRichChild* part);

// The spans a line band has inside a disc's ring: range 1 is [x1, x2]; where the
// hole splits the band, range 2 is [x3, x4] (else both 0).
struct CDiscChord {
  int x1 = 0, x2 = 0, x3 = 0, x4 = 0;
  int Left(int range) const { return range == 2 ? x3 : x1; }
  int Width(int range) const { return range == 2 ? x4 - x3 : x2 - x1; }
  // The range a line w wide fits in, the first one first; 0 when neither.
  int FitRange(int w) const { return w < x2 - x1 ? 1 : w < x4 - x3 ? 2 : 0; }
};
// The spans of the band [y, y + h] between left and right; off the disc sheet
// the whole width.
CDiscChord DiscChord(const CRichChild* item, int y, int h, int left, int right, const CDiscRing& ring);

// The next size of the auto-fit search (multiples of 5 from 25 to 5000).
struct CFitSearch {
  int lastFit = -1;
  int lastNoFit = -1;
  int passes = 1;
  // After a pass at size X: TRUE when the search goes on with next.
  // done = the layout of this pass stands; otherwise a final pass follows.
  bool Next(int X, bool allPlaced, int& next, bool& done);
};

}  // namespace layout
