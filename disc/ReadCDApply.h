// Writing a Read CD result into the label: the track times of the table of
// contents, a disc record's album fields and titles, or an MP3 track list,
// each as one undo step, then the linked items refreshed and the pages shown
// again.
#pragma once

#include "disc/FreedbRecord.h"
#include "platform/Core.h"

class CTavrel6View;

// What applying needs beyond the view: the disc choice of a double design.
class CReadCDApplyHost {
 public:
  virtual ~CReadCDApplyHost() = default;
  // The main frame's current disc (1 or 2).
  virtual int GetCurrentDisc() = 0;
  // Asks which disc the texts are for: 1, 2, or -1 for Cancel.
  virtual int AskDisc() = 0;
};

class CReadCDApply {
 public:
  CReadCDApply(CTavrel6View& view, CReadCDApplyHost& host) : m_view(view), m_host(host) {}

  // The disc the texts go to: 1 or 2 in a double design (asked), 0 in any
  // other (-1: the question was cancelled).
  int ChooseDisc();
  // The track times and the total time of the TOC on disc d (0, 1 or 2).
  void AddTrackTimes(const BYTE* toc, int disc);
  // The times, and unless timesOnly or no record, the record's album fields
  // and titles. FALSE when the disc choice was cancelled: nothing is written.
  BOOL ApplyRecord(const BYTE* toc, const CFreedbRecord* record, BOOL timesOnly);
  // One track-list row per MP3 file; FALSE when the disc choice was
  // cancelled. "Time" is left as it is.
  BOOL ApplyMp3List(const CStringArray& names, const CStringArray& times);

  // Copies the album fields into the linked text and track-list items, with
  // undo entries; timeOnly takes only the texts named "Time..." and the track
  // lists. (The editing controller's refresh, done here until it offers one.)
  static void RefreshLinkedItems(CTavrel6View& view, BOOL timeOnly);

 private:
  CTavrel6View& m_view;
  CReadCDApplyHost& m_host;
};
