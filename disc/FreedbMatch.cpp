/*
 * Splits CDDB reply text into lines and a match line into its fields. The number readers stop at
 * the first character that does not fit and report no error, so a caller cannot tell "0" from text
 * without digits. NextFreedbLine keeps its place in the caller's pos, which starts at 0 and is
 * passed back unchanged.
 */
#include "disc/FreedbMatch.h"

#include <climits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Beyond eight digits the upper ones are shifted out: "123456789" gives 0x23456789.
DWORD ParseFreedbHex(const char* text) {
  if (!text) return 0;
  while (IsBlank(*text)) ++text;
  DWORD value = 0;
  for (int d; (d = HexDigit(*text)) >= 0; ++text) value = (value << 4) | static_cast<DWORD>(d);
  return value;
}

int ParseFreedbDecimal(const char* text) {
  if (!text) return 0;
  while (IsBlank(*text)) ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Returning at once keeps the wider sum from overflowing on a long run of digits.
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

// An empty line inside the text is returned as an empty string with TRUE, so it does not end the
// caller's loop.
BOOL NextFreedbLine(const CString& text, int& pos, CString& line) {
  if (pos >= text.GetLength()) return FALSE;
  int end = text.Find('\n', pos);
  if (end < 0) end = text.GetLength();
  line = text.Mid(pos, end - pos);
  if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line = line.Left(line.GetLength() - 1);
  pos = end + 1;
  return TRUE;
}

// For example, "rock 0a0b0c0d Band / Song" gives category "rock", id 0x0a0b0c0d, artist "Band" and
// title "Song".
BOOL CFreedbMatch::Parse(const CString& line) {
  int blank = line.Find(' ');
  if (blank < 0) return FALSE;
  m_strCategory = line.Left(blank);
  int pos = blank;
  while (pos < line.GetLength() && line[pos] == ' ') ++pos;
  int idEnd = line.Find(' ', pos);
  if (idEnd < 0) return FALSE;
  m_dwDiscId = ParseFreedbHex(line.Mid(pos, idEnd - pos));
  pos = idEnd;
  while (pos < line.GetLength() && line[pos] == ' ') ++pos;
  CString discTitle = line.Mid(pos);
  // A single match arrives with the rest of the reply body attached, so the title is cut at the
  // first line end.
  int cut = discTitle.Find("\r\n");
  if (cut < 0) cut = discTitle.Find('\n');
  if (cut >= 0) discTitle = discTitle.Left(cut);
  if (discTitle.IsEmpty()) return FALSE;
  int slash = discTitle.Find('/');
  if (slash >= 0) {
    m_strArtist = discTitle.Left(slash);
    m_strArtist.Trim();
    m_strTitle = discTitle.Mid(slash + 1);
    m_strTitle.Trim();
  } else {
    m_strArtist.Empty();
    m_strTitle = discTitle;
  }
  return TRUE;
}
