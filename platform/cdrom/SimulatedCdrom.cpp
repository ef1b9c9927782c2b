/*
 * Plays the machine's drives from memory: setup calls such as AddDrive and InsertDisc fill a table
 * of drives, and Open hands out handles that Ioctl maps back to a drive in that table. Ioctl names
 * the request, lets a broken drive fail it, and otherwise passes it to SgIo, TocHeader or
 * TocEntry, which answer from the disc's bytes. A drive must be added before a disc, fault or
 * spin-up is set on it. Public methods that touch shared state take one non-recursive mutex, so
 * the private helpers run with it already held and must not lock it again.
 */
#include "platform/cdrom/SimulatedCdrom.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// The Linux block major number for SCSI CD-ROM drives. Mount and DeviceNumber both use it, so a
// mount line can be matched to its drive by number.
constexpr unsigned kMajor = 11;

// A CHECK CONDITION answer with fixed-format sense data.
void CheckCondition(sg_io_hdr_t& io, BYTE key, BYTE asc, BYTE ascq = 0) {
  // The SCSI status is 0x02; masked_status holds the same value shifted right by one, and
  // driver_status 0x08 says that sense data is present.
  io.status = 0x02;
  io.masked_status = 0x01;
  io.driver_status = 0x08;
  io.info = SG_INFO_CHECK;
  // Byte 7 counts the sense bytes that follow it: 10 after the first 8 makes 18.
  BYTE sense[18] = {0x70, 0, key, 0, 0, 0, 0, 10, 0, 0, 0, 0, asc, ascq, 0, 0, 0, 0};
  // A caller with a smaller sense buffer gets a cut copy, and sb_len_wr tells how much was
  // written.
  std::size_t n = std::min<std::size_t>(io.mx_sb_len, sizeof sense);
  if (io.sbp && n) std::memcpy(io.sbp, sense, n);
  io.sb_len_wr = static_cast<unsigned char>(n);
  // The whole transfer length is left over, since a refused command moves no data.
  io.resid = static_cast<int>(io.dxfer_len);
}

// Writes blanks, tabs, line ends and backslashes as the mount table does, because a raw blank
// would split the field: "/media/My Disc" becomes "/media/My\040Disc".
std::string EscapeMountField(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      // Room for the backslash, three octal digits and the terminating zero.
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
      out += octal;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void CSimulatedCdrom::AddDrive(const std::string& device, bool listed) {
  std::lock_guard lock(m_mutex);
  Drive& drive = m_drives[device];
  drive.device = device;
  drive.listed = listed;
  // Taken before the device joins the order list, so the first drive gets minor 0 and the second
  // 1.
  drive.minor = static_cast<unsigned>(m_driveOrder.size());
  m_driveOrder.push_back(device);
}

void CSimulatedCdrom::InsertDisc(const std::string& device, std::vector<BYTE> toc, std::vector<BYTE> cdText) {
  std::lock_guard lock(m_mutex);
  // An unknown device throws std::out_of_range here, as in the other calls that change a drive.
  Drive& drive = m_drives.at(device);
  drive.hasDisc = true;
  drive.toc = std::move(toc);
  drive.cdText = std::move(cdText);
}

// Takes only the disc's data away; a fault or remaining spin-up answers stay set on the drive.
void CSimulatedCdrom::EjectDisc(const std::string& device) {
  std::lock_guard lock(m_mutex);
  Drive& drive = m_drives.at(device);
  drive.hasDisc = false;
  drive.toc.clear();
  drive.cdText.clear();
}

void CSimulatedCdrom::SetFault(const std::string& device, Fault fault) {
  std::lock_guard lock(m_mutex);
  m_drives.at(device).fault = fault;
}

void CSimulatedCdrom::SetSpinUp(const std::string& device, int unitAttentions, int notReady) {
  std::lock_guard lock(m_mutex);
  Drive& drive = m_drives.at(device);
  drive.unitAttentions = unitAttentions;
  drive.notReady = notReady;
}

void CSimulatedCdrom::SetFile(const std::string& path, std::string text) {
  std::lock_guard lock(m_mutex);
  // ReadText looks at the removed paths first, so the mark must go or the new text would stay
  // hidden.
  m_removed.erase(path);
  m_files[path] = std::move(text);
}

void CSimulatedCdrom::RemoveFile(const std::string& path) {
  std::lock_guard lock(m_mutex);
  m_files.erase(path);
  m_folders.erase(path);
  // The mark is needed besides the erasing: without it ReadText would fall back to the text it
  // generates for the mount table or drive list.
  m_removed.insert(path);
}

void CSimulatedCdrom::SetFolder(const std::string& path, std::vector<std::string> names) {
  std::lock_guard lock(m_mutex);
  m_removed.erase(path);
  m_folders[path] = std::move(names);
}

void CSimulatedCdrom::Mount(const std::string& device, const std::string& folder) {
  std::lock_guard lock(m_mutex);
  auto it = m_drives.find(device);
  // A device that was never added can still be mounted; it gets minor 99.
  unsigned minor = it != m_drives.end() ? it->second.minor : 99;
  std::ostringstream line;
  line << (40 + m_mounts.size() % 50) << " 25 " << kMajor << ':' << minor << " / " << EscapeMountField(folder)
       << " ro,nosuid,nodev,relatime shared:300 - iso9660 " << EscapeMountField(device)
       << " ro,uid=1000,gid=1000,iocharset=utf8\n";
  m_mounts += line.str();
}

std::vector<CSimulatedCdrom::Request> CSimulatedCdrom::Requests() const {
  std::lock_guard lock(m_mutex);
  return m_requests;
}

std::vector<CSimulatedCdrom::Request> CSimulatedCdrom::Requests(const std::string& kind) const {
  std::lock_guard lock(m_mutex);
  std::vector<Request> out;
  for (const Request& r : m_requests)
    if (r.kind == kind) out.push_back(r);
  return out;
}

void CSimulatedCdrom::ClearRequests() {
  std::lock_guard lock(m_mutex);
  m_requests.clear();
}

int CSimulatedCdrom::OpenHandles() const {
  std::lock_guard lock(m_mutex);
  return static_cast<int>(m_handles.size());
}

std::vector<BYTE> CSimulatedCdrom::ParseHex(const std::string& text) {
  std::vector<BYTE> bytes;
  // The first digit of a pair waits here, with -1 for none, so "4A 0f" gives 0x4A and 0x0F. A last
  // digit without a partner is dropped.
  int high = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<BYTE>(high << 4 | v));
      high = -1;
    }
  }
  return bytes;
}

// A file that cannot be opened gives no bytes rather than an error.
std::vector<BYTE> CSimulatedCdrom::LoadHexFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return ParseHex(all.str());
}

int CSimulatedCdrom::Open(const char* path, int flags) {
  std::lock_guard lock(m_mutex);
  Request request;
  request.kind = "open";
  request.device = path ? path : "";
  request.openFlags = flags;
  // Recorded before the checks, so that refused opens show up in Requests too.
  m_requests.push_back(request);
  auto it = m_drives.find(request.device);
  if (it == m_drives.end()) {
    errno = ENOENT;
    return -1;
  }
  if (it->second.fault == faultNoDevice) {
    errno = ENXIO;
    return -1;
  }
  // Only the access mode bits decide; other flags such as O_NONBLOCK do not make an open count as
  // writing.
  if (it->second.fault == faultReadOnly && (flags & O_ACCMODE) != O_RDONLY) {
    errno = EACCES;
    return -1;
  }
  // Numbers are not reused, so a handle that was closed keeps failing with EBADF even after later
  // opens.
  int fd = m_nextHandle++;
  m_handles[fd] = request.device;
  return fd;
}

int CSimulatedCdrom::Close(int fd) {
  std::lock_guard lock(m_mutex);
  auto it = m_handles.find(fd);
  Request request;
  request.kind = "close";
  // An unknown handle is still recorded, with an empty device name.
  request.device = it != m_handles.end() ? it->second : "";
  m_requests.push_back(request);
  if (it == m_handles.end()) {
    errno = EBADF;
    return -1;
  }
  m_handles.erase(it);
  return 0;
}

void CSimulatedCdrom::Sleep(unsigned milliseconds) {
  std::lock_guard lock(m_mutex);
  Request request;
  request.kind = "sleep";
  request.sleepMs = milliseconds;
  m_requests.push_back(request);
}

int CSimulatedCdrom::Ioctl(int fd, unsigned long code, void* arg) {
  std::lock_guard lock(m_mutex);
  auto handle = m_handles.find(fd);
  // A request on an unknown handle fails before anything is recorded, as there is no drive to
  // record it for.
  if (handle == m_handles.end()) {
    errno = EBADF;
    return -1;
  }
  Drive& drive = m_drives.at(handle->second);
  Request request;
  request.device = drive.device;
  int result = 0;
  switch (code) {
    case CDROMPAUSE:
      request.kind = "pause";
      break;
    case SG_IO:
      request.kind = "sg_io";
      break;
    case CDROMREADTOCHDR:
      request.kind = "tochdr";
      break;
    case CDROMREADTOCENTRY:
      request.kind = "tocentry";
      break;
    default:
      request.kind = "other";
      break;
  }
  // This fault acts on requests only: Open still succeeds for such a drive. The command block is
  // kept so that a test can see what was tried.
  if (drive.fault == faultBrokenDrive) {
    if (request.kind == "sg_io" && arg) {
      auto* io = static_cast<sg_io_hdr_t*>(arg);
      request.cdb.assign(io->cmdp, io->cmdp + io->cmd_len);
    }
    m_requests.push_back(request);
    errno = EIO;
    return -1;
  }
  if (request.kind == "pause") {
    if (!drive.hasDisc) {
      errno = ENOMEDIUM;
      result = -1;
    }
  } else if (request.kind == "sg_io") {
    result = SgIo(drive, arg, request);
  } else if (request.kind == "tochdr") {
    result = TocHeader(drive, arg);
  } else if (request.kind == "tocentry") {
    result = TocEntry(drive, arg, request);
  } else {
    errno = ENOTTY;
    result = -1;
  }
  // Added last because SgIo and TocEntry fill in further fields of the record.
  m_requests.push_back(request);
  return result;
}

// Returns -1 with errno when the request itself is refused. A command that the drive rejects
// returns 0 with CHECK CONDITION in the header, so callers must look at the status as well.
int CSimulatedCdrom::SgIo(Drive& drive, void* arg, Request& request) {
  if (!arg) {
    errno = EFAULT;
    return -1;
  }
  auto& io = *static_cast<sg_io_hdr_t*>(arg);
  // The header's fields are copied before any refusal below, so failed attempts can be examined
  // too.
  if (io.cmdp && io.cmd_len <= 16) request.cdb.assign(io.cmdp, io.cmdp + io.cmd_len);
  request.interfaceId = io.interface_id;
  request.direction = io.dxfer_direction;
  request.transferLength = io.dxfer_len;
  request.timeoutMs = io.timeout;
  request.senseLength = io.mx_sb_len;
  if (drive.fault == faultNoPassThrough) {
    errno = ENOTTY;
    return -1;
  }
  if (io.interface_id != 'S' || !io.cmdp || io.cmd_len < 6 || io.cmd_len > 16) {
    errno = EINVAL;
    return -1;
  }
  io.status = io.masked_status = io.msg_status = io.sb_len_wr = 0;
  io.host_status = io.driver_status = 0;
  io.info = SG_INFO_OK;
  io.resid = 0;
  // An empty drive answers first and uses up none of the spin-up answers. With SetSpinUp(device,
  // 2, 1) and a disc in, commands one and two meet UNIT ATTENTION, the third NOT READY, and the
  // fourth is carried out.
  if (!drive.hasDisc) {
    CheckCondition(io, 0x02, 0x3A);  // not ready, medium not present
    return 0;
  }
  if (drive.unitAttentions > 0) {
    --drive.unitAttentions;
    CheckCondition(io, 0x06, 0x28);  // unit attention, medium may have changed
    return 0;
  }
  if (drive.notReady > 0) {
    --drive.notReady;
    CheckCondition(io, 0x02, 0x04, 0x01);  // not ready, becoming ready
    return 0;
  }
  const BYTE* cdb = io.cmdp;
  if (cdb[0] == 0x4B) {  // PAUSE/RESUME
    return 0;
  }
  if (cdb[0] != 0x43 || io.cmd_len != 10) {
    CheckCondition(io, 0x05, 0x20);  // illegal request, invalid command
    return 0;
  }
  int format = cdb[2] & 0x0F;
  // A big-endian length in bytes 7 and 8: 0x03 and 0x24 give 804.
  UINT allocation = static_cast<UINT>(cdb[7] << 8 | cdb[8]);
  const std::vector<BYTE>* data = nullptr;
  // The stored table holds MSF addresses, so format 0 is answered only when the command sets the
  // MSF bit. CD-TEXT on a disc without any is refused like an unknown format.
  if (format == 0 && (cdb[1] & 0x02))
    data = &drive.toc;
  else if (format == 5 && !drive.cdText.empty())
    data = &drive.cdText;
  if (!data) {
    CheckCondition(io, 0x05, 0x24);  // illegal request, invalid field in CDB
    return 0;
  }
  if (io.dxfer_direction != SG_DXFER_FROM_DEV || !io.dxferp) {
    errno = EINVAL;
    return -1;
  }
  // The smallest of the three limits wins. A 20-byte table asked for with 804 in both lengths
  // copies 20 bytes and leaves a resid of 784.
  std::size_t n = std::min<std::size_t>({data->size(), allocation, io.dxfer_len});
  std::memcpy(io.dxferp, data->data(), n);
  io.resid = static_cast<int>(io.dxfer_len - n);
  return 0;
}

int CSimulatedCdrom::TocHeader(Drive& drive, void* arg) {
  if (!drive.hasDisc) {
    errno = ENOMEDIUM;
    return -1;
  }
  // Bytes 2 and 3 hold the first and last track; a table too short for them, or with first track
  // 0, reads as an I/O error.
  if (drive.toc.size() < 4 || drive.toc[2] == 0) {
    errno = EIO;
    return -1;
  }
  auto& header = *static_cast<cdrom_tochdr*>(arg);
  header.cdth_trk0 = drive.toc[2];
  header.cdth_trk1 = drive.toc[3];
  return 0;
}

int CSimulatedCdrom::TocEntry(Drive& drive, void* arg, Request& request) {
  auto& entry = *static_cast<cdrom_tocentry*>(arg);
  request.tocTrack = entry.cdte_track;
  request.tocFormat = entry.cdte_format;
  if (!drive.hasDisc) {
    errno = ENOMEDIUM;
    return -1;
  }
  // Steps over the 4-byte header through 8-byte descriptors; an incomplete one at the end is
  // ignored. The lead-out is found the same way, under its track number 0xAA.
  for (std::size_t at = 4; at + 8 <= drive.toc.size(); at += 8) {
    const BYTE* d = drive.toc.data() + at;
    if (d[2] != entry.cdte_track) continue;
    // One byte holds both values: 0x14 gives ADR 1 and control 4.
    entry.cdte_adr = d[1] >> 4;
    entry.cdte_ctrl = d[1] & 0x0F;
    if (entry.cdte_format == CDROM_MSF) {
      entry.cdte_addr.msf.minute = d[5];
      entry.cdte_addr.msf.second = d[6];
      entry.cdte_addr.msf.frame = d[7];
    } else {
      // There are 75 frames in a second, and block 0 lies at 00:02:00: (0 * 60 + 2) * 75 + 0 - 150
      // = 0.
      entry.cdte_addr.lba = (d[5] * 60 + d[6]) * 75 + d[7] - 150;
    }
    entry.cdte_datamode = 0;
    return 0;
  }
  errno = EINVAL;
  return -1;
}

bool CSimulatedCdrom::ReadText(const char* path, std::string& text) {
  std::lock_guard lock(m_mutex);
  std::string p = path ? path : "";
  // Removed paths come first, then texts set by SetFile, and only then the generated ones, so a
  // set text replaces the generated one entirely.
  if (m_removed.count(p)) return false;
  auto it = m_files.find(p);
  if (it != m_files.end()) {
    text = it->second;
    return true;
  }
  if (p == "/proc/self/mountinfo") {
    // An ordinary disk mounted at the root precedes the discs, so readers have to pick out the
    // right line.
    text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n" + m_mounts;
    return true;
  }
  if (p == "/proc/sys/dev/cdrom/info") {
    std::string names;
    // Newest drive first, so sr0 and sr1 are listed as sr1, sr0 and a reader that wants them
    // sorted must do it itself.
    for (auto it2 = m_driveOrder.rbegin(); it2 != m_driveOrder.rend(); ++it2) {
      const Drive& drive = m_drives.at(*it2);
      if (!drive.listed) continue;
      // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole name.
      std::string name = drive.device.substr(drive.device.rfind('/') + 1);
      names += "\t" + name;
    }
    // With no listed drive the file counts as unreadable.
    if (names.empty()) return false;
    text = "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\t" + names +
           "\ndrive speed:\t\t24\nCan close tray:\t\t1\n\n";
    return true;
  }
  return false;
}

std::vector<std::string> CSimulatedCdrom::ListFolder(const char* path) {
  std::lock_guard lock(m_mutex);
  std::string p = path ? path : "";
  if (m_removed.count(p)) return {};
  auto it = m_folders.find(p);
  if (it != m_folders.end()) return it->second;
  std::vector<std::string> names;
  if (p == "/sys/class/block") {
    // A disk that is not an optical drive, for the caller to filter out.
    names.push_back("sda");
    for (const std::string& device : m_driveOrder)
      if (m_drives.at(device).listed) names.push_back(device.substr(device.rfind('/') + 1));
  }
  return names;
}

bool CSimulatedCdrom::DeviceNumber(const char* path, unsigned& major, unsigned& minor) {
  std::lock_guard lock(m_mutex);
  // Drives that are not listed have a device number too; only paths never added fail.
  auto it = m_drives.find(path ? path : "");
  if (it == m_drives.end()) return false;
  major = kMajor;
  minor = it->second.minor;
  return true;
}
