// The texts that a Read CD result writes into the album fields: the track
// rows with the times of a disc's table of contents, the total time, the
// track titles of a disc record merged into the rows, and the rows of an MP3
// track list. A track list is a run of cells, three per track (the number
// followed by ". ", the title, the time), each ended by the byte 0x08.
#pragma once

#include "platform/Core.h"

class CTrackText {
 public:
  // The track list with one row per audio track of the TOC: the new number,
  // the old title cell (or "Track N" followed by the suffix when the old text
  // has no more rows) and the track's time " m:ss"; old rows beyond the
  // tracks are dropped. Data tracks get no row. totalSeconds receives the
  // sum of the tracks' whole-second lengths. An unusable TOC gives "" and 0.
  static CString BuildTrackTimes(const BYTE* toc, const CString& oldTrackList, const char* suffix, int& totalSeconds);

  // The time cell of a track, " m:ss" and 0x08.
  static CString FormatTrackTime(int minutes, int seconds);
  // The total time, "m:ss" and 0x08.
  static CString FormatTotalTime(int totalSeconds);

  // Artist, title and genre of a record as field text: CR LF becomes CR,
  // 0x08 and tabs become blanks.
  static CString CleanFieldText(const CString& text);

  // The track list with each row's title cell replaced by the record's
  // title of that row (trimmed and cleaned); rows without a title keep their
  // old text.
  static CString MergeTrackTitles(const CString& trackList, const CStringArray& titles);

  // The rows of an MP3 list: "N. ", the name and " " with the time, each cell
  // ended by 0x08.
  static CString BuildMp3TrackList(const CStringArray& names, const CStringArray& times);
};
