// A simulated machine for the CD layer: drives that answer the SCSI and
// CD-ROM requests from given bytes (a table of contents in READ TOC format 0
// with MSF addresses, CD-TEXT packs), the kernel's drive list and mount table
// as given texts, and a record of every request the drives received.
// Install it with SetCdromSystem (CdromSystem.h).
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/cdrom/CdromSystem.h"
#include "platform/system/Types.h"

class CSimulatedCdrom : public CCdromSystem {
 public:
  enum Fault {
    faultNone,
    faultNoDevice,        // the device cannot be opened at all
    faultReadOnly,        // opening for writing is refused; read-only works
    faultNoPassThrough,   // SG_IO is not supported (the CD-ROM requests are)
    faultBrokenDrive,     // every request fails with an I/O error
  };

  // One request as the drive received it.
  struct Request {
    std::string kind;              // "open", "close", "pause", "sg_io", "tochdr", "tocentry", "other", "sleep"
    std::string device;
    int openFlags = 0;             // open: the flags given
    std::vector<BYTE> cdb;         // sg_io: the command block
    int interfaceId = 0;           // sg_io: the header's fields
    int direction = 0;
    UINT transferLength = 0;
    UINT timeoutMs = 0;
    int senseLength = 0;
    int tocTrack = 0;              // tocentry: the track asked for
    int tocFormat = 0;             //           and the address format
    UINT sleepMs = 0;              // sleep: the wait
  };

  // A drive at the device path, listed in the kernel's drive list unless
  // listed is false. Its device number is 11:n for the n-th drive added.
  void AddDrive(const std::string& device, bool listed = true);
  void InsertDisc(const std::string& device, std::vector<BYTE> toc, std::vector<BYTE> cdText = {});
  void EjectDisc(const std::string& device);
  void SetFault(const std::string& device, Fault fault);
  // A disc just put in: the next pass-through commands answer UNIT ATTENTION
  // (medium may have changed) unitAttentions times, then NOT READY (becoming
  // ready) notReady times, then as usual. The drive's own CD-ROM requests
  // answer at once, as the kernel retries them itself.
  void SetSpinUp(const std::string& device, int unitAttentions, int notReady);

  // Text files and folders the CD layer reads ("/proc/self/mountinfo",
  // "/proc/sys/dev/cdrom/info", "/sys/class/block"). Unset files do not
  // exist; the drive list text is made from the listed drives unless set.
  void SetFile(const std::string& path, std::string text);
  void RemoveFile(const std::string& path);
  void SetFolder(const std::string& path, std::vector<std::string> names);
  // Adds a mount of the device at the folder to the mount table.
  void Mount(const std::string& device, const std::string& folder);

  std::vector<Request> Requests() const;
  std::vector<Request> Requests(const std::string& kind) const;
  void ClearRequests();
  int OpenHandles() const;

  // Bytes from a hex text: pairs of hex digits, blanks and line ends between
  // them, "#" starting a comment to the end of its line.
  static std::vector<BYTE> ParseHex(const std::string& text);
  static std::vector<BYTE> LoadHexFile(const std::string& path);

  // CCdromSystem
  int Open(const char* path, int flags) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  int Close(int fd) override;
  // Records the wait and returns at once.
  void Sleep(unsigned milliseconds) override;
  bool ReadText(const char* path, std::string& text) override;
  std::vector<std::string> ListFolder(const char* path) override;
  bool DeviceNumber(const char* path, unsigned& major, unsigned& minor) override;

 private:
  struct Drive {
    std::string device;
    bool listed = true;
    unsigned minor = 0;
    bool hasDisc = false;
    std::vector<BYTE> toc;
    std::vector<BYTE> cdText;
    Fault fault = faultNone;
    int unitAttentions = 0;
    int notReady = 0;
  };
  int SgIo(Drive& drive, void* arg, Request& request);
  int TocHeader(Drive& drive, void* arg);
  int TocEntry(Drive& drive, void* arg, Request& request);

  mutable std::mutex m_mutex;
  std::map<std::string, Drive> m_drives;
  std::vector<std::string> m_driveOrder;
  std::map<int, std::string> m_handles;
  int m_nextHandle = 100;
  std::map<std::string, std::string> m_files;
  std::map<std::string, std::vector<std::string>> m_folders;
  std::set<std::string> m_removed;
  std::string m_mounts;
  std::vector<Request> m_requests;
};
