// One disc record in the xmcd format. It also carries the results of the
// other lookup sources; the third "submitted via" text then names the source
// ("Freedb", "CD-TEXT", "CDPlayer.ini").
#pragma once

#include "platform/Core.h"

class CFreedbRecord : public CObject {
 public:
  CFreedbRecord() = default;
  CFreedbRecord(const CFreedbRecord&) = default;
  CFreedbRecord& operator=(const CFreedbRecord&) = default;
  ~CFreedbRecord() override = default;

  // Empties every array and string and sets every number to 0.
  void Reset();

  // Fills the record from a read reply's body (status line 210 to 219, then
  // the xmcd lines). FALSE when the body is not a valid record.
  BOOL ParseXmcd(const CString& body);

  // Track titles and extended track data beyond this index are ignored.
  static constexpr int kMaxTrackIndex = 99;

  CArray<int> m_arFrameOffsets;
  int m_nDiscLength = 0;        // seconds
  int m_nRevision = 0;
  CString m_strSubmitted[3];    // the first three words of "Submitted via:"
  DWORD m_dwDiscId = 0;
  CString m_strArtist;
  CString m_strTitle;
  CStringArray m_arTrackTitles;
  CString m_strExtData;
  CStringArray m_arExtTrackData;
  CArray<int> m_arPlayOrder;
  int m_nYear = 0;
  CString m_strGenre;
};

// One left-to-right pass over an xmcd value: "\n" a line feed, "\t" a tab,
// "\\" a backslash; any other backslash stays as it is.
CString UnescapeXmcdValue(const CString& value);
