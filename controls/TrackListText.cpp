/*
 * Edits a track list held as one string, in which a track is three cells, each closed by kCellEnd.
 * Find locates a cell by counting marks from the start; reading, writing, swapping and removing
 * all rest on it, so positions are worked out afresh after an edit. Track and cell numbers start
 * at 1. Rows splits the string for display, and Resize brings it to a wanted number of tracks.
 */
#include "controls/TrackListText.h"

#include <algorithm>
#include <cstdio>

namespace tracktext {

namespace {

// Start and end (index of the end mark, or the length) of a cell.
struct Span {
  // A start of -1 means not found; an empty cell that exists has start equal to end.
  int start = -1;
  int end = -1;
};

Span Find(const CString& text, int track, int cell) {
  const int n = text.GetLength();
  int t = 1, c = 1, start = 0;
  for (int i = 0; i <= n; ++i) {
    // The end of the text also closes a cell. After a complete last track, cell 1 of the next is
    // therefore found as an empty span at the end, and SetCell can append there.
    if (i == n || text[i] == kCellEnd) {
      if (t == track && c == cell) return {start, i};
      if (i == n) break;
      start = i + 1;
      if (++c > 3) {
        c = 1;
        ++t;
        if (t > track) break;
      }
    }
  }
  return {};
}

// Even an empty cell gives one line, an empty one.
std::vector<CString> Lines(const CString& cell) {
  std::vector<CString> out;
  int from = 0;
  for (int i = 0; i <= cell.GetLength(); ++i)
    if (i == cell.GetLength() || cell[i] == '\r') {
      out.push_back(cell.Mid(from, i - from));
      from = i + 1;
    }
  return out;
}

}  // namespace

int CountTracks(const CString& text) {
  int marks = 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == kCellEnd) ++marks;
  return marks / 3;
}

std::vector<Row> Rows(const CString& text) {
  std::vector<Row> rows;
  CString cells[3];
  int c = 0, track = 1;
  int from = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    // Rows are made only at a track's third mark, so an unfinished track at the end is left out.
    if (text[i] != kCellEnd) continue;
    cells[c] = text.Mid(from, i - from);
    from = i + 1;
    if (++c < 3) continue;
    c = 0;
    std::vector<CString> lines[3];
    std::size_t count = 1;
    for (int k = 0; k < 3; ++k) {
      lines[k] = Lines(cells[k]);
      count = std::max(count, lines[k].size());
    }
    for (std::size_t r = 0; r < count; ++r) {
      // The track takes as many rows as its longest cell has lines. An empty line becomes a space,
      // while a line the cell does not have stays an empty string.
      Row row;
      row.track = track;
      for (int k = 0; k < 3; ++k)
        row.cells[k] = r < lines[k].size() ? (lines[k][r].IsEmpty() ? CString(" ") : lines[k][r]) : CString();
      rows.push_back(row);
    }
    ++track;
  }
  return rows;
}

CString GetCell(const CString& text, int track, int cell) {
  const Span s = Find(text, track, cell);
  if (s.start < 0) return CString();
  return text.Mid(s.start, s.end - s.start);
}

BOOL SetCell(CString& text, int track, int cell, const CString& value) {
  if (track < 1 || cell < 1 || cell > 3) return FALSE;
  const Span s = Find(text, track, cell);
  if (s.start < 0) return FALSE;
  CString v(value);
  // A mark inside the value would shift all the cells after it.
  v.Remove(kCellEnd);
  // The rest begins with the cell's own mark; a cell that ran to the end of the text gets one
  // added.
  CString rest = s.end < text.GetLength() ? text.Mid(s.end) : CString(kCellEnd);
  text = text.Left(s.start) + v + rest;
  return TRUE;
}

BOOL RemoveTrack(CString& text, int track) {
  if (track < 1) return FALSE;
  const Span first = Find(text, track, 1);
  if (first.start < 0) return FALSE;
  const Span last = Find(text, track, 3);
  // Takes the third cell's mark along. A track without a third cell is removed up to the end of
  // the text.
  const int end = last.start < 0 ? text.GetLength() : std::min(text.GetLength(), last.end + 1);
  text = text.Left(first.start) + text.Mid(end);
  return TRUE;
}

BOOL SwapCells(CString& text, int trackA, int trackB, int cell) {
  if (trackA == trackB) return FALSE;
  if (Find(text, trackA, cell).start < 0 || Find(text, trackB, cell).start < 0) return FALSE;
  // Both values are read before either is written, since the first write may overwrite or move the
  // other's source.
  const CString a = GetCell(text, trackA, cell), b = GetCell(text, trackB, cell);
  SetCell(text, trackA, cell, b);
  SetCell(text, trackB, cell, a);
  return TRUE;
}

int ParseCount(const CString& typed) {
  long n = 0;
  int i = 0;
  while (i < typed.GetLength() && typed[i] == ' ') ++i;
  for (; i < typed.GetLength() && typed[i] >= '0' && typed[i] <= '9'; ++i) {
    n = n * 10 + (typed[i] - '0');
    // Holding the number down inside the loop keeps a long run of digits from overflowing. "12
    // tracks" gives 12, and text without a leading number gives 1.
    if (n > 1000) n = 1000;
  }
  return static_cast<int>(std::clamp<long>(n, 1, 99));
}

CString Resize(const CString& text, int n, const CString& suffix) {
  const int t = CountTracks(text);
  if (t == n) return text;
  if (t > n) {
    int marks = 0;
    // For n = 2 the text is kept up to and including the sixth mark.
    for (int i = 0; i < text.GetLength(); ++i)
      if (text[i] == kCellEnd && ++marks == 3 * n) return text.Left(i + 1);
    return text;
  }
  // Separators after the last complete track count for nothing.
  int marks = 0, cut = 0;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] == kCellEnd && ++marks % 3 == 0) cut = i + 1;
  CString out = text.Left(cut);
  for (int j = t + 1; j <= n; ++j) {
    CString track;
    // For j = 3 and an empty suffix the cells are "3. ", "Track 3" and " 0:03".
    track.Format("%d. \bTrack %d%s\b 0:%.2d\b", j, j, static_cast<LPCTSTR>(suffix), j);
    out += track;
  }
  return out;
}

}  // namespace tracktext
