// One match line of a CDDB query reply: category, disc id and disc title.
#pragma once

#include "platform/Core.h"

class CFreedbMatch {
 public:
  CString m_strCategory;   // used in the read request
  DWORD m_dwDiscId = 0;
  CString m_strArtist;     // disc title before its first "/", trimmed
  CString m_strTitle;      // after it, trimmed; the whole disc title without "/"

  // Fills the match from "category discid disc title"; FALSE when the line
  // does not have that form (the match may then hold partial values).
  BOOL Parse(const CString& line);
};

// Reads a hexadecimal number as the server writes it: leading blanks, then
// as many hex digits as stand there (0 when none), in 32 bits.
DWORD ParseFreedbHex(const char* text);
// Reads a decimal number: leading blanks, then digits up to the first other
// character (0 when none), clamped to int.
int ParseFreedbDecimal(const char* text);
// The next line of a reply from pos, without its "\r\n" or "\n"; pos moves
// past it. FALSE at the end of the text.
BOOL NextFreedbLine(const CString& text, int& pos, CString& line);
