/*
 * Finds CD drives and their mount points on Linux and talks to an opened drive through ioctl
 * requests. System access goes through the CCdromSystem that CdromSystem returns, so another
 * implementation can be put in place of the real one. ListCdromDrives yields device paths, which
 * Open turns into the descriptor that the other CCdromDrive methods need; without it the reading
 * methods return FALSE. SendReadCommand passes raw SCSI commands and repeats them as JudgeAnswer
 * decides, while ReadTocEntries uses the kernel's own table-of-contents requests.
 */
#include "platform/cdrom/CdromDrive.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cdrom/CdromSystem.h"

namespace {

class CRealCdromSystem : public CCdromSystem {
 public:
  // O_CLOEXEC keeps the drive's descriptor from being inherited by programs this process starts.
  int Open(const char* path, int flags) override { return ::open(path, flags | O_CLOEXEC); }
  int Ioctl(int fd, unsigned long request, void* arg) override { return ::ioctl(fd, request, arg); }
  int Close(int fd) override { return ::close(fd); }
  void Sleep(unsigned milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

  bool ReadText(const char* path, std::string& text) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
  }

  std::vector<std::string> ListFolder(const char* path) override {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path);
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
  }

  bool DeviceNumber(const char* path, unsigned& major, unsigned& minor) override {
    struct stat st {};
    // Anything but a block device gives no number, and FindCdromMountPoint then compares source
    // names alone.
    if (::stat(path, &st) != 0 || !S_ISBLK(st.st_mode)) return false;
    major = ::major(st.st_rdev);
    minor = ::minor(st.st_rdev);
    return true;
  }
};

CRealCdromSystem g_realSystem;
std::atomic<CCdromSystem*> g_system{nullptr};

// "sr10" after "sr9": names compared by their text, the trailing numbers by
// value.
bool DriveNameLess(const CString& a, const CString& b) {
  auto split = [](const std::string& s) {
    std::size_t digits = s.size();
    while (digits > 0 && s[digits - 1] >= '0' && s[digits - 1] <= '9') --digits;
    return std::make_pair(s.substr(0, digits), s.substr(digits));
  };
  auto [pa, na] = split(a.str());
  auto [pb, nb] = split(b.str());
  if (pa != pb) return pa < pb;
  // Comparing digit counts first avoids converting to a number: "9" has one digit and "10" has
  // two, so sr9 comes first.
  if (na.size() != nb.size()) return na.size() < nb.size();
  return na < nb;
}

// Allowing neither slash nor dot keeps the path built from the name directly under /dev.
bool IsDriveName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

// Mount table fields escape blanks, tabs, line feeds and backslashes as
// three octal digits.
std::string UnescapeMountField(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const char* d = field.c_str() + i + 1;
      // The first digit stops at 3 so the value fits a byte: \040 gives 4 << 3 = 32, a blank.
      // Other backslashes are copied as they stand.
      if (d[0] >= '0' && d[0] <= '3' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' && d[2] <= '7') {
        out += static_cast<char>(((d[0] - '0') << 6) | ((d[1] - '0') << 3) | (d[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<std::string> SplitBlanks(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field) fields.push_back(field);
  return fields;
}

// A drive that has just been given a disc reports a medium change once and
// is not ready while it spins up; such a command is sent again, at most this
// many times, with a wait while the drive becomes ready (about as long as the
// kernel's own requests wait in all).
constexpr int kCommandRetries = 10;
constexpr unsigned kBecomingReadyWaitMs = 500;

enum class CommandAnswer { good, retryNow, retryAfterWait, failed };

CommandAnswer JudgeAnswer(const sg_io_hdr_t& io, const unsigned char* sense) {
  if (io.status == 0 && io.host_status == 0 && io.driver_status == 0 && (io.info & SG_INFO_OK_MASK) == SG_INFO_OK)
    return CommandAnswer::good;
  // Only a CHECK CONDITION with its sense data can be tried again.
  if (io.host_status != 0 || (io.status != 0x02 && !(io.driver_status & 0x08))) return CommandAnswer::failed;
  // Sense data in the fixed (70h, 71h) or the descriptor (72h, 73h) format.
  const int length = std::min<int>(io.sb_len_wr, 32);
  // -1 stands for a value the drive did not supply, so short sense data matches none of the retry
  // cases that need it.
  int key = -1, asc = -1, ascq = -1;
  // The top bit is not part of the format code: F0h counts as 70h.
  const int format = length > 0 ? sense[0] & 0x7F : 0;
  if ((format == 0x70 || format == 0x71) && length >= 3) {
    key = sense[2] & 0x0F;
    if (length >= 14) {
      asc = sense[12];
      ascq = sense[13];
    }
  } else if ((format == 0x72 || format == 0x73) && length >= 4) {
    key = sense[1] & 0x0F;
    asc = sense[2];
    ascq = sense[3];
  }
  if (key == 0x06) return CommandAnswer::retryNow;  // UNIT ATTENTION
  if (key == 0x02 && asc == 0x04 && ascq == 0x01) return CommandAnswer::retryAfterWait;  // becoming ready
  return CommandAnswer::failed;
}

}  // namespace

CCdromSystem& CdromSystem() {
  CCdromSystem* system = g_system.load();
  return system ? *system : g_realSystem;
}

// Returns the previous pointer so a caller can restore it; null brings the real system back. The
// object is not owned here and must outlive its use.
CCdromSystem* SetCdromSystem(CCdromSystem* system) { return g_system.exchange(system); }

std::vector<CString> ListCdromDrives() {
  CCdromSystem& sys = CdromSystem();
  std::vector<CString> drives;
  std::string info;
  if (sys.ReadText("/proc/sys/dev/cdrom/info", info)) {
    std::istringstream lines(info);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("drive name:", 0) != 0) continue;
      // 11 is the length of "drive name:"; the rest of the line holds the names, separated by
      // blanks.
      for (const std::string& name : SplitBlanks(line.substr(11)))
        if (IsDriveName(name)) drives.push_back(CString("/dev/" + name));
      break;
    }
  }
  // Falls back on the block device list when the kernel's CD-ROM table cannot be read or yields no
  // usable name.
  if (drives.empty()) {
    for (const std::string& name : sys.ListFolder("/sys/class/block"))
      if (name.rfind("sr", 0) == 0 && IsDriveName(name)) drives.push_back(CString("/dev/" + name));
  }
  std::sort(drives.begin(), drives.end(), DriveNameLess);
  // unique drops only neighbours, so it depends on the sort before it.
  drives.erase(std::unique(drives.begin(), drives.end()), drives.end());
  return drives;
}

CString FindCdromMountPoint(const char* device) {
  CCdromSystem& sys = CdromSystem();
  std::string table;
  if (!device || !*device || !sys.ReadText("/proc/self/mountinfo", table)) return CString();
  unsigned major = 0, minor = 0;
  bool haveNumber = sys.DeviceNumber(device, major, minor);
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    // id parent major:minor root mount-point options [optional...] - type source super-options
    std::vector<std::string> fields = SplitBlanks(line);
    if (fields.size() < 5) continue;
    // The number of optional fields varies, so the source is found from the dash. In "36 25 11:0 /
    // /media/disc ro - iso9660 /dev/sr0 ro" it stands two places after it, and the mount point is
    // field 4.
    auto dash = std::find(fields.begin() + 5, fields.end(), std::string("-"));
    std::string source = (dash != fields.end() && fields.end() - dash > 2) ? UnescapeMountField(*(dash + 2)) : "";
    bool match = source == device;
    // Catches a disc mounted under another name for the same device, such as a symbolic link, by
    // comparing major and minor numbers.
    if (!match && haveNumber) {
      unsigned ma = 0, mi = 0;
      char colon = 0;
      std::istringstream number(fields[2]);
      if (number >> ma >> colon >> mi && colon == ':') match = ma == major && mi == minor;
    }
    if (match) return CString(UnescapeMountField(fields[4]));
  }
  return CString();
}

// O_NONBLOCK lets the drive be opened with no disc in it. Read-only access is tried when
// read-write is refused.
BOOL CCdromDrive::Open(const char* device) {
  Close();
  CCdromSystem& sys = CdromSystem();
  m_fd = sys.Open(device, O_RDWR | O_NONBLOCK);
  if (m_fd < 0) m_fd = sys.Open(device, O_RDONLY | O_NONBLOCK);
  return m_fd >= 0;
}

void CCdromDrive::Close() {
  if (m_fd >= 0) CdromSystem().Close(m_fd);
  m_fd = -1;
}

void CCdromDrive::StopAudio() {
  if (m_fd >= 0) CdromSystem().Ioctl(m_fd, CDROMPAUSE, nullptr);
}

BOOL CCdromDrive::SendReadCommand(const BYTE* cdb, int cdbLength, BYTE* buffer, UINT length, UINT timeoutMs) {
  if (m_fd < 0 || !cdb || cdbLength <= 0 || cdbLength > 16 || !buffer) return FALSE;
  CCdromSystem& sys = CdromSystem();
  unsigned char command[16] = {};
  std::memcpy(command, cdb, static_cast<std::size_t>(cdbLength));
  // At most eleven sends: the first and ten retries. The last attempt returns before sleeping, so
  // the waits add up to no more than 5 seconds.
  for (int attempt = 0;; ++attempt) {
    // Sense data and header start clean on each attempt, because the kernel writes its results
    // into them.
    unsigned char sense[32] = {};
    sg_io_hdr_t io {};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.cmd_len = static_cast<unsigned char>(cdbLength);
    io.mx_sb_len = sizeof sense;
    io.dxfer_len = length;
    io.dxferp = buffer;
    io.cmdp = command;
    io.sbp = sense;
    io.timeout = timeoutMs;
    // Success here only means the request was carried out; whether the drive accepted the command
    // is read from io.
    if (sys.Ioctl(m_fd, SG_IO, &io) != 0) return FALSE;
    const CommandAnswer answer = JudgeAnswer(io, sense);
    if (answer == CommandAnswer::good) return TRUE;
    if (answer == CommandAnswer::failed || attempt == kCommandRetries) return FALSE;
    if (answer == CommandAnswer::retryAfterWait) sys.Sleep(kBecomingReadyWaitMs);
  }
}

// Builds a four-byte header and eight bytes for each track plus the lead-out. If a later entry
// request fails, the buffer is already partly filled.
BOOL CCdromDrive::ReadTocEntries(BYTE* toc, UINT length) {
  if (m_fd < 0 || !toc || length < 4) return FALSE;
  CCdromSystem& sys = CdromSystem();
  cdrom_tochdr header {};
  if (sys.Ioctl(m_fd, CDROMREADTOCHDR, &header) != 0) return FALSE;
  int first = header.cdth_trk0, last = header.cdth_trk1;
  if (first < 1 || last < first || last > 99) return FALSE;
  // Tracks 1 to 3 need 4 + 8 * 4 = 36 bytes; the full 99 tracks need 804.
  UINT size = 4 + 8 * static_cast<UINT>(last - first + 2);
  if (size > length) return FALSE;
  std::memset(toc, 0, size);
  // The stored length leaves out its own two bytes: 34 for a table of 36, high byte first.
  UINT dataLength = size - 2;
  toc[0] = static_cast<BYTE>(dataLength >> 8);
  toc[1] = static_cast<BYTE>(dataLength & 0xFF);
  toc[2] = static_cast<BYTE>(first);
  toc[3] = static_cast<BYTE>(last);
  for (int i = 0; i <= last - first + 1; ++i) {
    cdrom_tocentry entry {};
    // The extra last pass asks for the lead-out, whose address marks where the final track ends.
    entry.cdte_track = static_cast<__u8>(i <= last - first ? first + i : CDROM_LEADOUT);
    entry.cdte_format = CDROM_MSF;
    if (sys.Ioctl(m_fd, CDROMREADTOCENTRY, &entry) != 0) return FALSE;
    BYTE* d = toc + 4 + 8 * i;
    // The address type goes in the high half and the control bits in the low: 1 and 4 give 0x14.
    d[1] = static_cast<BYTE>((entry.cdte_adr << 4) | (entry.cdte_ctrl & 0x0F));
    d[2] = entry.cdte_track;
    d[5] = entry.cdte_addr.msf.minute;
    d[6] = entry.cdte_addr.msf.second;
    d[7] = entry.cdte_addr.msf.frame;
  }
  return TRUE;
}
