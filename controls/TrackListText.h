// The track-list text of an album field: tracks of three cells (number,
// title, time), each cell ended by the byte 0x08, lines inside a cell
// separated by "\r". The walks treat the end of the text as the closing
// mark of a cell that has none, and never read past the end.
#pragma once

#include <vector>

#include "platform/Core.h"

namespace tracktext {

constexpr char kCellEnd = '\x08';

// One grid row: a line of the three cells of a track.
struct Row {
  int track = 0;       // 1-based
  CString cells[3];    // number, title, time; an empty line shows as " "
};

// The number of complete tracks (every third 0x08 ends one).
int CountTracks(const CString& text);
// The grid rows of the complete tracks: a track takes one row more than the
// most "\r" in any of its cells; lines past a cell's last show as "".
std::vector<Row> Rows(const CString& text);
// The cell's text with "\r" lines (1-based track, cell 1..3); "" when absent.
CString GetCell(const CString& text, int track, int cell);
// Replaces the cell's content, keeping its end mark (added when missing);
// FALSE and nothing changed when the walk never reaches the cell.
BOOL SetCell(CString& text, int track, int cell, const CString& value);
// Removes the track's three cells with their end marks.
BOOL RemoveTrack(CString& text, int track);
// Exchanges a cell with the same cell of another track.
BOOL SwapCells(CString& text, int trackA, int trackB, int cell);
// The leading decimal number of a typed count, held to 1..99.
int ParseCount(const CString& typed);
// The list cut behind track n, or extended with placeholder tracks
// "j. " / "Track j<suffix>" / " 0:jj" up to n.
CString Resize(const CString& text, int n, const CString& suffix);

}  // namespace tracktext
