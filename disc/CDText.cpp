// The CD-TEXT reader: the packs of a READ TOC format 5 answer into the disc
// information record.
#include <map>

#include "disc/CDReader.h"
#include "disc/DiscInfo.h"

namespace {

constexpr int kPackSize = 18;
constexpr int kHeaderSize = 4;
constexpr int kMaxPacks = 255;
constexpr int kMaxString = 255;
constexpr int kTextTypes = 6;  // title, performer, songwriter, composer, arranger, message

}  // namespace

void CDiscInfo::Reset() {
  m_arTracks.RemoveAll();
  m_arTracks.FreeExtra();
  m_strAlbumArtist.Empty();
  m_strAlbumTitle.Empty();
  m_strMessage.Empty();
}

BOOL CCDReader::ParseCDText(const BYTE* buffer, int length, CDiscInfo& info, int firstTrack) {
  BOOL found = FALSE;
  RunGuarded(202, [&] {
    if (!buffer) return;
    if (firstTrack < 1 || firstTrack > 99) firstTrack = 1;
    std::map<int, CString> titles, performers;
    CString previous[kTextTypes];  // the last string of each pack type
    CString text;
    for (int k = 0; k < kMaxPacks; ++k) {
      int at = kHeaderSize + kPackSize * k;
      if (at + kPackSize > length) break;
      const BYTE* pack = buffer + at;
      if (pack[2] != k) break;
      int type = pack[0];
      int block = (pack[3] >> 4) & 0x07;
      // Only the first block is read, and only when its text is single-byte.
      bool doubleByte = (pack[3] & 0x80) != 0;
      if (type < 0x80 || type >= 0x80 + kTextTypes || block != 0 || doubleByte) continue;
      int track = pack[1];
      for (int j = 4; j < 16; ++j) {
        if (pack[j] != 0) {
          // A string longer than the buffer keeps its first 255 characters.
          if (text.GetLength() < kMaxString) text.AppendChar(static_cast<char>(pack[j]));
          continue;
        }
        // A string that is only a tab is the same as the one before it.
        if (text == "\t") text = previous[type - 0x80];
        previous[type - 0x80] = text;
        // The disc's own string comes first, then those of its tracks.
        const int next = track == 0 ? firstTrack : track + 1;
        switch (type) {
          case 0x80:
            if (track == 0)
              info.m_strAlbumTitle = text;
            else
              titles[track] = text;
            track = next;
            found = TRUE;
            break;
          case 0x81:
            if (track == 0)
              info.m_strAlbumArtist = text;
            else
              performers[track] = text;
            track = next;
            found = TRUE;
            break;
          case 0x85:
            info.m_strMessage += text;
            track = next;
            break;
          default:  // songwriter, composer, arranger
            break;
        }
        text.Empty();
      }
    }
    // The NULs that pad the last pack of a kind end empty strings; tracks
    // beyond the last non-empty title get no element.
    int highest = 0;
    for (const auto& [track, title] : titles)
      if (!title.IsEmpty()) highest = track;
    for (int i = 1; i <= highest; ++i) {
      CString title = titles.count(i) ? titles[i] : CString();
      CString name = title;
      auto performer = performers.find(i);
      if (performer != performers.end() && !performer->second.IsEmpty() && performer->second != info.m_strAlbumArtist)
        name.Format("%s / %s", performer->second.GetString(), title.GetString());
      if (info.m_arTracks.GetSize() < i + 1) info.m_arTracks.SetSize(i + 1);
      info.m_arTracks[i].m_strTitle = name;
    }
  });
  return found;
}
