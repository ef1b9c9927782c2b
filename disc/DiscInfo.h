// The disc information record filled from a disc's CD-TEXT.
#pragma once

#include "platform/Core.h"

class CTrackInfo {
 public:
  CString m_strTitle;
};

class CDiscInfo {
 public:
  // Element n holds the title of track number n; element 0 stays empty.
  CArray<CTrackInfo> m_arTracks;
  CString m_strAlbumArtist;
  CString m_strAlbumTitle;
  // The disc's message texts, each appended to the last.
  CString m_strMessage;

  void Reset();
};
