/*
 * Builds and rewrites track lists as flat strings, walking them cell by cell with a moving
 * position instead of splitting them into rows. TakeCell moves that position and reports the end
 * of the text as -1, which its callers turn back into the text length before they search again. No
 * state is kept between calls. Text put into a title cell from a record passes through
 * CleanFieldText, since a stray 0x08 would shift the cells after it.
 */
#include "disc/TrackText.h"

#include "disc/CDReader.h"

namespace {

constexpr char kCellEnd = '\b';
// Seconds taken off an audio track that a data track follows: the gap before
// the data session.
constexpr long kDataGapSeconds = 150;

// The text from `from` up to and including the next cell end; an unended
// last cell gets its end. `from` moves past it; -1 when nothing is left.
CString TakeCell(const CString& text, int& from) {
  if (from < 0 || from >= text.GetLength()) {
    from = -1;
    return CString(kCellEnd);
  }
  int end = text.Find(kCellEnd, from);
  CString cell;
  if (end < 0) {
    cell = text.Mid(from) + kCellEnd;
    from = text.GetLength();
  } else {
    cell = text.Mid(from, end - from + 1);
    from = end + 1;
  }
  return cell;
}

}  // namespace

CString CTrackText::FormatTrackTime(int minutes, int seconds) {
  CString text;
  if (seconds >= 10)
    text.Format(" %d:%d\b", minutes, seconds);
  else
    text.Format(" %d:0%d\b", minutes, seconds);
  return text;
}

// Minutes aren't carried into hours: 4500 seconds give "75:00".
CString CTrackText::FormatTotalTime(int totalSeconds) {
  CString text;
  text.Format("%d:%.2d\b", totalSeconds / 60, totalSeconds % 60);
  return text;
}

CString CTrackText::BuildTrackTimes(const BYTE* toc, const CString& oldTrackList, const char* suffix, int& totalSeconds) {
  totalSeconds = 0;
  int n = CCDReader::GetTrackCount(toc);
  CString text;
  if (n == 0) return text;
  int p = 0;
  bool oldRows = true;
  int row = 0;
  for (int i = 0; i < n; ++i) {
    if (CCDReader::IsDataTrack(toc, i)) continue;
    long start = CCDReader::GetTrackSeconds(toc, i);
    long end = CCDReader::GetTrackSeconds(toc, i + 1);
    // With an audio track at 3000 s and a data track at 3400 s, the end becomes 3250 and the
    // length 250.
    if (i + 1 < n && CCDReader::IsDataTrack(toc, i + 1)) end -= kDataGapSeconds;
    long length = end > start ? end - start : 0;
    totalSeconds += static_cast<int>(length);
    int m = static_cast<int>(length / 60), s = static_cast<int>(length % 60);
    // An entry takes 8 bytes after the 4-byte header, its last byte being the frame. The last
    // track reads the entry after it, so the TOC must hold the lead-out.
    int startFrame = toc[4 + 8 * i + 7], endFrame = toc[4 + 8 * (i + 1) + 7];
    // A start frame above the end frame means the last second is not full, so one is borrowed: 180
    // s from frame 50 to frame 20 shows 2:59. totalSeconds has already taken the 180.
    if (startFrame > endFrame && length > 0) {
      if (s == 0) {
        --m;
        s = 59;
      } else {
        --s;
      }
    }
    ++row;
    CString number;
    number.Format("%d. \b", row);
    text += number;
    if (oldRows) {
      int cellEnd = oldTrackList.Find(kCellEnd, p);
      if (cellEnd < 0) {
        oldRows = false;
      } else {
        p = cellEnd + 1;
        text += TakeCell(oldTrackList, p);
        TakeCell(oldTrackList, p);  // the old time cell
        // At the text length the next Find fails, which switches the remaining rows to "Track N"
        // titles.
        if (p < 0) p = oldTrackList.GetLength();
      }
    }
    if (!oldRows) {
      CString title;
      title.Format("Track %d%s\b", row, suffix ? suffix : "");
      text += title;
    }
    text += FormatTrackTime(m, s);
  }
  return text;
}

CString CTrackText::CleanFieldText(const CString& text) {
  CString clean = text;
  clean.Replace("\r\n", "\r");
  clean.Replace('\b', ' ');
  clean.Replace('\t', ' ');
  return clean;
}

// Stops at the shorter of rows and titles and then copies the rest unchanged. An empty string in
// titles still counts as a title and empties its cell.
CString CTrackText::MergeTrackTitles(const CString& trackList, const CStringArray& titles) {
  CString text;
  int p = 0;
  for (const CString& title : titles) {
    if (p >= trackList.GetLength()) break;
    int numberEnd = trackList.Find(kCellEnd, p);
    if (numberEnd < 0) break;
    CString clean = title;
    clean.Trim();
    text += trackList.Mid(p, numberEnd - p + 1);
    text += CleanFieldText(clean) + kCellEnd;
    int q = numberEnd + 1;
    TakeCell(trackList, q);  // the old title cell
    if (q < 0) q = trackList.GetLength();
    text += TakeCell(trackList, q);  // the old time cell
    p = q < 0 ? trackList.GetLength() : q;
  }
  if (p < trackList.GetLength()) text += trackList.Mid(p);
  return text;
}

CString CTrackText::BuildMp3TrackList(const CStringArray& names, const CStringArray& times) {
  CString text;
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    CString row;
    row.Format("%d. \b", static_cast<int>(i + 1));
    // A missing time still gets its cell, so the row keeps three.
    text += row + names[i] + "\b " + (i < times.GetSize() ? times[i] : CString()) + "\b";
  }
  return text;
}
