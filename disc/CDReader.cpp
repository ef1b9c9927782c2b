/*
 * Lists the CD drives, reads a disc's table of contents into a raw buffer, and works out track
 * positions, the disc id and the CDDB query from it. Calls that take a drive index need Init
 * first; ReadTOCDevice takes a device name and does not use the list. The track helpers need only
 * the buffer: first and last track number in bytes 2 and 3, then 8-byte descriptors from byte 4,
 * with the lead-out after the last track.
 */
#include "disc/CDReader.h"

#include <cstring>

#include "disc/DiscInfo.h"
#include "platform/cdrom/CdromDrive.h"

namespace {

// READ TOC, MSF addresses: format 0 (the table, 804 bytes) and format 5
// (CD-TEXT, 5000 bytes).
constexpr BYTE kReadToc[10] = {0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00};
constexpr BYTE kReadCdText[10] = {0x43, 0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0x13, 0x88, 0x00};
constexpr UINT kTocTimeoutMs = 5000;
constexpr UINT kCdTextTimeoutMs = 10000;

// 125 gives 8; zero and negative numbers give 0.
int DigitSum(long n) {
  int sum = 0;
  for (; n > 0; n /= 10) sum += static_cast<int>(n % 10);
  return sum;
}

}  // namespace

CCDReader::CCDReader() = default;

CCDReader::~CCDReader() { FreeDrives(); }

void CCDReader::FreeDrives() {
  // The array holds untyped pointers, and the cast is what makes delete run the right destructor.
  for (void* p : m_drives) delete static_cast<CCDDrive*>(p);
  m_drives.RemoveAll();
}

// TRUE only for the call that builds the list. A later call returns FALSE and leaves the list as
// it is.
BOOL CCDReader::Init() {
  BOOL result = FALSE;
  RunGuarded(203, [&] {
    if (m_bInitialised) return;
    RunGuarded(590, [&] {
      std::vector<CString> devices = ListCdromDrives();  // sorted by name
      for (const CString& device : devices) {
        auto* drive = new CCDDrive;
        drive->m_strDriveString = device;
        m_drives.Add(drive);
      }
    });
    m_bInitialised = TRUE;
    result = TRUE;
  });
  return result;
}

int CCDReader::GetDriveCount() const { return m_bInitialised ? static_cast<int>(m_drives.GetSize()) : 0; }

CString CCDReader::GetDriveLetter(int drive) const {
  CString result;
  RunGuarded(593, [&] {
    if (drive >= 0 && drive < GetDriveCount()) result = static_cast<const CCDDrive*>(m_drives[drive])->m_strDriveString;
  });
  return result;
}

int CCDReader::FindDrive(const char* driveString) const {
  for (int i = 0; i < GetDriveCount(); ++i)
    if (static_cast<const CCDDrive*>(m_drives[i])->m_strDriveString == driveString) return i;
  return -1;
}

// 1 when the table was read, -1 for a bad index, a null buffer, a missing Init or a failing drive.
// toc must have room for TOC_BUFFER_SIZE bytes.
int CCDReader::ReadTOC(int drive, BYTE* toc, BOOL bCDText, CDiscInfo* info) {
  int result = 0;
  RunGuarded(211, [&] {
    if (!m_bInitialised || drive < 0 || drive >= GetDriveCount() || !toc) {
      result = -1;
      return;
    }
    result = ReadTOCDevice(static_cast<CCDDrive*>(m_drives[drive])->m_strDriveString, toc, bCDText, info);
  });
  return result;
}

int CCDReader::ReadTOCDevice(const CString& device, BYTE* toc, BOOL bCDText, CDiscInfo* info) {
  int result = 0;
  RunGuarded(213, [&] {
    // A drive that gives no table leaves none behind either.
    std::memset(toc, 0, TOC_BUFFER_SIZE);
    CCdromDrive cd;
    BOOL tocRead = FALSE;
    if (cd.Open(device)) {
      cd.StopAudio();
      std::memset(toc, 0, TOC_BUFFER_SIZE);
      tocRead = cd.SendReadCommand(kReadToc, sizeof kReadToc, toc, TOC_BUFFER_SIZE, kTocTimeoutMs);
      // CD-TEXT is an extra: its failure does not change the result, which depends on the table
      // alone. The buffer is cleared before and after, so no text is carried over to another disc.
      if (tocRead && bCDText) {
        std::memset(m_cdText, 0, sizeof m_cdText);
        if (cd.SendReadCommand(kReadCdText, sizeof kReadCdText, m_cdText, sizeof m_cdText, kCdTextTimeoutMs) && info)
          ParseCDText(m_cdText, sizeof m_cdText, *info, toc[2]);
        std::memset(m_cdText, 0, sizeof m_cdText);
      }
      cd.Close();
    }
    if (tocRead) {
      result = 1;
      return;
    }
    // The drive's own CD-ROM requests, for drives without pass-through.
    if (!cd.Open(device)) {
      result = -1;
      return;
    }
    cd.StopAudio();
    // Clears whatever the first attempt may have left, so that it cannot mix with the entries read
    // here.
    std::memset(toc, 0, TOC_BUFFER_SIZE);
    BOOL ok = cd.ReadTocEntries(toc, TOC_BUFFER_SIZE);
    cd.Close();
    if (!ok) std::memset(toc, 0, TOC_BUFFER_SIZE);
    result = ok ? 1 : -1;
  });
  return result;
}

CString CCDReader::GetMountPoint(const char* driveString) { return FindCdromMountPoint(driveString); }

int CCDReader::GetTrackCount(const BYTE* toc) {
  if (!toc) return 0;
  int first = toc[2], last = toc[3];
  // A zeroed buffer has first track 0 and so counts as no tracks.
  if (first < 1 || last < first || last > 99) return 0;
  int n = last - first + 1;
  // The last comparison is with the lead-out at index n. Start times that run backwards make the
  // whole table unusable, so for a counted disc a later start minus an earlier one in frames is
  // never negative.
  for (int i = 0; i < n; ++i)
    if (GetTrackFrames(toc, i + 1) < GetTrackFrames(toc, i)) return 0;
  return n;
}

BOOL CCDReader::IsDataTrack(const BYTE* toc, int i) {
  if (!toc || i < 0 || i > 99) return FALSE;
  // Bit 0x04 of the control field marks a data track.
  return (toc[4 + 8 * i + 1] & 0x04) != 0;
}

long CCDReader::GetTrackFrames(const BYTE* toc, int i) {
  if (!toc || i < 0 || i > 99) return 0;
  const BYTE* d = toc + 4 + 8 * i;
  // There are 75 frames to a second: 02:34:10 is 154 * 75 + 10 = 11560.
  return (static_cast<long>(d[5]) * 60 + d[6]) * 75 + d[7];
}

long CCDReader::GetTrackSeconds(const BYTE* toc, int i) {
  if (!toc || i < 0 || i > 99) return 0;
  const BYTE* d = toc + 4 + 8 * i;
  // The frames are dropped, not rounded.
  return static_cast<long>(d[5]) * 60 + d[6];
}

DWORD CCDReader::GetDiscId(const BYTE* toc) {
  DWORD id = 0;
  RunGuarded(215, [&] {
    int n = GetTrackCount(toc);
    if (n == 0) return;
    DWORD sum = 0;
    for (int i = 0; i < n; ++i) sum += static_cast<DWORD>(DigitSum(GetTrackSeconds(toc, i)));
    DWORD length = static_cast<DWORD>(GetTrackSeconds(toc, n) - GetTrackSeconds(toc, 0));
    // Digit sum in the top byte, length in seconds in the middle two, track count in the lowest.
    // Tracks at 2 and 125 seconds with the lead-out at 300 give sum 10, length 298 and count 2:
    // 0a012a02.
    id = ((sum % 255) << 24) | (length << 8) | static_cast<DWORD>(n);
  });
  return id;
}

CString CCDReader::GetCddbQuery(const BYTE* toc) {
  CString query;
  RunGuarded(214, [&] {
    int n = GetTrackCount(toc);
    if (n == 0) return;
    query.Format("cddb+query+%08x+%d", GetDiscId(toc), n);
    for (int i = 0; i < n; ++i) query.AppendFormat("+%ld", GetTrackFrames(toc, i));
    // Track starts are in frames but this last number is in seconds. The same disc, starting on
    // whole seconds, gives cddb+query+0a012a02+2+150+9375+300.
    query.AppendFormat("+%ld", GetTrackSeconds(toc, n));
  });
  return query;
}
