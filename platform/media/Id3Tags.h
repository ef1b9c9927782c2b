// The ID3 tags of an MP3 file (ID3v1 and ID3v2), read through id3lib: the
// texts of the lead artist and title frames, decoded whatever their encoding
// (ISO-8859-1, UTF-16 with or without a byte-order mark, UTF-16BE, UTF-8) into
// Windows-1252.
#pragma once

#include <memory>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

class CId3Tag {
 public:
  enum Frame { frameLeadArtist, frameTitle };  // TPE1, TIT2

  CId3Tag();
  ~CId3Tag();
  CId3Tag(const CId3Tag&) = delete;
  CId3Tag& operator=(const CId3Tag&) = delete;

  void Clear();
  // Reads the tags of a file; FALSE when it has none or cannot be read.
  BOOL Link(const char* path);
  // TRUE when the tag holds the frame; text is its text, at most maxChars
  // characters.
  BOOL GetText(Frame frame, CString& text, int maxChars = 1024) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_p;
};
