// CD-ROM drives: the list of the machine's optical drives (their device
// paths, "/dev/sr0" and so on), one open drive to send commands to, and the
// folder where a drive's disc is mounted.
#pragma once

#include <vector>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

// The optical drives, sorted by name ("/dev/sr0", "/dev/sr1", ..., "/dev/sr10").
std::vector<CString> ListCdromDrives();

// The folder where the disc in the drive is mounted; "" when it is not
// mounted.
CString FindCdromMountPoint(const char* device);

class CCdromDrive {
 public:
  CCdromDrive() = default;
  CCdromDrive(const CCdromDrive&) = delete;
  CCdromDrive& operator=(const CCdromDrive&) = delete;
  ~CCdromDrive() { Close(); }

  // Opens the device without waiting for a disc (an empty drive opens too),
  // for reading and writing when allowed, else for reading.
  BOOL Open(const char* device);
  void Close();
  BOOL IsOpen() const { return m_fd >= 0; }

  // Stops audio play without spinning the disc down; failures are ignored.
  void StopAudio();

  // Sends a command block that reads data from the device into buffer
  // (length bytes at most). TRUE only when the command reached the device
  // and the device answered with a good status. A command that meets a
  // medium change (UNIT ATTENTION) or a drive becoming ready is sent again a
  // few times, with a short wait while the drive becomes ready.
  BOOL SendReadCommand(const BYTE* cdb, int cdbLength, BYTE* buffer, UINT length, UINT timeoutMs);

  // The table of contents through the drive's own CD-ROM requests, written in
  // the layout of READ TOC format 0 with MSF addresses: a 4-byte header
  // (data length, first and last track) and 8 bytes per track and for the
  // lead-out. FALSE when the drive gives no table or it does not fit.
  BOOL ReadTocEntries(BYTE* toc, UINT length);

 private:
  int m_fd = -1;
};
