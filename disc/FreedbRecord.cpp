/*
 * Turns a database read reply into a disc record. ParseXmcd walks the reply once: comment lines
 * give the frame offsets, length, revision and submitter, and key=value lines give the titles and
 * other texts, unescaped by UnescapeXmcdValue. Flags note which required parts were met and are
 * checked after the last line. Disc title and play order are gathered in local strings and split
 * at the end, since a key may be repeated to continue its value. Parsing appends to several
 * members, so a used record needs Reset first.
 */
#include "disc/FreedbRecord.h"

#include "disc/FreedbMatch.h"

namespace {

BOOL StartsWith(const CString& text, const char* prefix) {
  return text.Find(prefix) == 0;
}

// Element n of a title array, grown to hold it; nullptr for an index the
// record ignores.
CString* TrackElement(CStringArray& array, const CString& digits) {
  // Index "4" on an empty array grows it to five elements, the first four empty. The pointer holds
  // only until the array grows again, so callers use it at once.
  int n = ParseFreedbDecimal(digits);
  if (n > CFreedbRecord::kMaxTrackIndex) return nullptr;
  if (array.GetSize() < n + 1) array.SetSize(n + 1);
  return &array[n];
}

}  // namespace

CString UnescapeXmcdValue(const CString& value) {
  CString out;
  const int length = value.GetLength();
  for (int i = 0; i < length; ++i) {
    char c = value[i];
    // Both characters of an escape are consumed together, so two backslashes followed by n give a
    // backslash and an n, not a line feed. A lone backslash at the end has no partner and is kept.
    if (c == '\\' && i + 1 < length) {
      char next = value[i + 1];
      if (next == 'n') { out += '\n'; ++i; continue; }
      if (next == 't') { out += '\t'; ++i; continue; }
      if (next == '\\') { out += '\\'; ++i; continue; }
    }
    out += c;
  }
  return out;
}

void CFreedbRecord::Reset() {
  m_arFrameOffsets.RemoveAll();
  m_nDiscLength = 0;
  m_nRevision = 0;
  for (CString& s : m_strSubmitted) s.Empty();
  m_dwDiscId = 0;
  m_strArtist.Empty();
  m_strTitle.Empty();
  m_arTrackTitles.RemoveAll();
  m_strExtData.Empty();
  m_arExtTrackData.RemoveAll();
  m_arPlayOrder.RemoveAll();
  m_nYear = 0;
  m_strGenre.Empty();
}

BOOL CFreedbRecord::ParseXmcd(const CString& body) {
  if (body.GetLength() < 3) return FALSE;
  int status = ParseFreedbDecimal(body.Left(3));
  if (status < 210 || status > 219) return FALSE;
  int pos = 0;
  CString line;
  NextFreedbLine(body, pos, line);  // the status line
  if (pos >= body.GetLength()) return FALSE;

  BOOL signature = FALSE, offsets = FALSE, lengthSeen = FALSE, submitted = FALSE, discId = FALSE, discTitle = FALSE;
  CString discTitleText, playOrderText;

  while (NextFreedbLine(body, pos, line)) {
    if (StartsWith(line, "#")) {
      CString text = line.Mid(1);
      text.Trim();
      if (text.GetLength() < 2) text.Empty();
      if (StartsWith(text, "xmcd")) {
        signature = TRUE;
      } else if (text.Find("Track frame offsets:") >= 0) {
        offsets = TRUE;
      } else if (StartsWith(text, "Disc length:")) {
        // Ends the offset list; otherwise later comment lines that match no label would be added
        // as offsets.
        offsets = FALSE;
        m_nDiscLength = ParseFreedbDecimal(text.Mid(13));
        lengthSeen = TRUE;
      } else if (StartsWith(text, "Revision:")) {
        m_nRevision = ParseFreedbDecimal(text.Mid(9));
      } else if (StartsWith(text, "Submitted via:")) {
        CString words[3];
        int count = 0;
        CString rest = text.Mid(14);
        for (int i = 0; i < rest.GetLength() && count < 3;) {
          if (rest[i] == ' ' || rest[i] == '\t') { ++i; continue; }
          int start = i;
          while (i < rest.GetLength() && rest[i] != ' ' && rest[i] != '\t') ++i;
          words[count++] = rest.Mid(start, i - start);
        }
        // The third word may be missing and is then stored empty.
        if (count < 2) return FALSE;
        for (int i = 0; i < 3; ++i) m_strSubmitted[i] = words[i];
        submitted = TRUE;
      } else if (offsets && !text.IsEmpty()) {
        m_arFrameOffsets.Add(ParseFreedbDecimal(text));
      }
      continue;
    }
    // Only the first = separates, so a value may contain more of them.
    int eq = line.Find('=');
    if (eq < 0) continue;
    CString key = line.Left(eq);
    CString value = UnescapeXmcdValue(line.Mid(eq + 1));
    if (key == "DISCID") {
      if (value.GetLength() > 7) {
        m_dwDiscId = ParseFreedbHex(value);
        discId = TRUE;
      }
    } else if (key == "DTITLE") {
      discTitleText += value;
      discTitle = TRUE;
    } else if (key == "DYEAR") {
      m_nYear = ParseFreedbDecimal(value);
    } else if (key == "DGENRE") {
      m_strGenre += value;
    } else if (StartsWith(key, "TTITLE")) {
      if (CString* title = TrackElement(m_arTrackTitles, key.Mid(6))) *title += value;
    } else if (key == "EXTD") {
      m_strExtData += value;
    } else if (StartsWith(key, "EXTT")) {
      if (CString* ext = TrackElement(m_arExtTrackData, key.Mid(4))) *ext += value;
    } else if (key == "PLAYORDER") {
      playOrderText += value;
    }
  }

  // Titles and extended texts must reach the same highest index: a record with TTITLE9 as its last
  // title needs an EXTT9, even an empty one.
  if (!signature || m_arFrameOffsets.IsEmpty() || !lengthSeen || !submitted || !discId || !discTitle ||
      m_arTrackTitles.GetSize() != m_arExtTrackData.GetSize())
    return FALSE;

  // "A / B / C" gives artist "A" and title "B / C"; without the separator both get the whole text.
  int split = discTitleText.Find(" / ");
  if (split >= 0) {
    m_strArtist = discTitleText.Left(split);
    m_strTitle = discTitleText.Mid(split + 3);
  } else {
    m_strArtist = discTitleText;
    m_strTitle = discTitleText;
  }
  int start = 0;
  for (;;) {
    int comma = playOrderText.Find(',', start);
    if (comma < 0) {
      CString last = playOrderText.Mid(start);
      // A trailing comma or an empty text leaves nothing here, so no entry is added.
      if (!last.IsEmpty()) m_arPlayOrder.Add(ParseFreedbDecimal(last));
      break;
    }
    m_arPlayOrder.Add(ParseFreedbDecimal(playOrderText.Mid(start, comma - start)));
    start = comma + 1;
  }
  return TRUE;
}
