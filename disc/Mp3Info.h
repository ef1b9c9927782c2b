// The play time of an MP3 file, from its first MPEG audio frame header and
// the Xing or VBRI header behind it; without such a header, from the frames
// of a few small windows spread over the file.
#pragma once

#include "platform/Core.h"

class CMP3Info {
 public:
  CMP3Info() = default;
  virtual ~CMP3Info() = default;

  // "m:ss" (minutes without leading zeros), or "" when the file cannot be
  // read, holds no frame header in the first 100000 bytes of its audio, or
  // gives no positive time.
  CString GetLength(const char* path);

  // The values of the last file read.
  DWORD m_dwHeader = 0;     // the frame header, first byte in the top bits
  int m_nFrames = -1;       // the VBR header's frame count; -1 without one
  BYTE m_bVBR = FALSE;      // a Xing or VBRI header was found
  LONGLONG m_nFileSize = 0; // the whole file
  LONGLONG m_nTagBytes = 0; // of it, the ID3v2 tag in front and the ID3v1 tag behind
  double m_fSeconds = 0;    // the play time before it is cut to whole seconds

  // Without a VBR header: the windows whose frames give the bit rates, and
  // their size. Audio no longer than both together is read and walked whole.
  int m_nSampleReads = 32;
  int m_nSampleBytes = 2048;

  // Frame header fields: whether the 32 bits can start a frame, its sample
  // rate in Hz and its bit rate in kbit/s from the standard tables.
  static BOOL IsValidHeader(DWORD header);
  static int GetSampleRate(DWORD header);
  static int GetBitRate(DWORD header);
};
