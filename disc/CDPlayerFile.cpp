/*
 * Derives a disc's section name from its table of contents and picks that disc's entry out of the
 * text of cdplayer.ini. LoadCDPlayerFile supplies the text, and CDPlayerSection the name that
 * ReadCDPlayerEntry searches for.
 */
#include "disc/CDPlayerFile.h"

#include "disc/CDReader.h"

namespace {

// 64 MiB, which also keeps the size within the UINT that Read takes.
constexpr ULONGLONG kMaxFileSize = 64ull << 20;

// A 4-byte header comes before 8-byte descriptors, so descriptor 2 starts at byte 20.
const BYTE* Descriptor(const BYTE* toc, int i) { return toc + 4 + 8 * i; }

BOOL StartsWith(const CString& text, const char* prefix) {
  const int n = static_cast<int>(std::char_traits<char>::length(prefix));
  return text.GetLength() >= n && text.Left(n) == prefix;
}

}  // namespace

DWORD CDPlayerDiscId(const BYTE* toc) {
  const int n = CCDReader::GetTrackCount(toc);
  DWORD id = 0;
  for (int i = 0; i < n; ++i) {
    const BYTE* d = Descriptor(toc, i);
    // Minute, second and frame each fill one byte: a track at 02:34:10 adds 0x02220A.
    id += static_cast<DWORD>(d[5]) * 65536 + static_cast<DWORD>(d[6]) * 256 + d[7];
  }
  // Discs of one or two tracks also add their length in frames. With no tracks both readings are
  // of descriptor 0, so the id stays 0.
  if (n < 3) {
    id += static_cast<DWORD>(CCDReader::GetTrackFrames(toc, n) - CCDReader::GetTrackFrames(toc, 0));
    if (n == 2) id += Descriptor(toc, 0)[7];
  }
  return id;
}

CString CDPlayerSection(const BYTE* toc) {
  CString section;
  section.Format("[%X]", static_cast<unsigned>(CDPlayerDiscId(toc)));
  return section;
}

BOOL ReadCDPlayerEntry(const CString& text, const CString& section, CFreedbRecord& record) {
  BOOL inSection = FALSE;
  int titles = 0;
  int pos = 0;
  const int length = text.GetLength();
  while (pos < length) {
    // The last line counts even without a line feed after it.
    int end = text.Find('\n', pos);
    if (end < 0) end = length;
    CString line = text.Mid(pos, end - pos);
    pos = end + 1;
    line.TrimLeft();
    if (!inSection) {
      if (StartsWith(line, "[")) {
        CString upper = line;
        upper.MakeUpper();
        // Only the line is upper-cased, so section must already be in upper case. Comparing just
        // its length ignores a carriage return after the bracket.
        if (upper.Left(section.GetLength()) == section) inSection = TRUE;
      }
      continue;
    }
    if (StartsWith(line, "[")) break;
    if (StartsWith(line, "artist=")) {
      record.m_strArtist = line.Mid(7);
      record.m_strArtist.TrimRight();
    } else if (StartsWith(line, "title=")) {
      record.m_strTitle = line.Mid(6);
      record.m_strTitle.TrimRight();
    } else {
      CString key;
      key.Format("%d=", titles);
      // Two lengths cover one-digit and two-digit keys. Only the next number in turn is accepted:
      // with 0= and 2= but no 1=, one title is taken.
      if (line.Left(2) == key || line.Left(3) == key) {
        CString title = line.Mid(key.GetLength());
        title.TrimRight();
        record.m_arTrackTitles.Add(title);
        ++titles;
      }
    }
  }
  return inSection;
}

BOOL LoadCDPlayerFile(const CString& path, CString& text) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  try {
    ULONGLONG size = file.GetLength();
    if (size > kMaxFileSize) return FALSE;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    UINT got = size ? file.Read(bytes.data(), static_cast<UINT>(size)) : 0;
    bytes.resize(got);
    text = CString(std::move(bytes));
  } catch (const CException&) {
    return FALSE;
  }
  return TRUE;
}
