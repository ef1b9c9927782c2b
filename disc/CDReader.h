// CD drives: the list of the machine's drives, the table of contents (TOC)
// of the disc in one of them with its CD-TEXT, and the CDDB disc id and query
// command of a TOC.
//
// A TOC buffer is the answer of READ TOC format 0 with MSF addresses, 804
// bytes: a 4-byte header (data length, first and last track number), then one
// 8-byte descriptor per track and one for the lead-out (byte 1 ADR and
// control, byte 2 track number, bytes 5 to 7 minute, second and frame).
#pragma once

#include "platform/Core.h"

class CDiscInfo;

constexpr int TOC_BUFFER_SIZE = 804;
constexpr int CDTEXT_BUFFER_SIZE = 5000;

class CCDDrive : public CObject {
 public:
  CString m_strDeviceName;
  CString m_strCompactName;
  // The drive's device path, "/dev/sr0".
  CString m_strDriveString;
  BYTE m_nHostAdapter = 0;
  BYTE m_nTarget = 0;
  BYTE m_nLun = 0;
};

class CCDReader : public CObject {
 public:
  CCDReader();
  ~CCDReader() override;
  CCDReader(const CCDReader&) = delete;
  CCDReader& operator=(const CCDReader&) = delete;

  // Builds the drive list; FALSE when already initialised.
  BOOL Init();
  int GetDriveCount() const;
  // The drive string (device path) of a drive; "" for an index not listed.
  CString GetDriveLetter(int drive) const;
  // The index of the drive with that drive string; -1 when not listed.
  int FindDrive(const char* driveString) const;

  // Reads the TOC of a drive into the caller's 804-byte buffer and, with
  // bCDText, the disc's CD-TEXT into info. 1 when a TOC was read, -1 when
  // not (also for a reader not initialised or a drive not listed, leaving the
  // buffer untouched), 0 after an unexpected failure.
  int ReadTOC(int drive, BYTE* toc, BOOL bCDText, CDiscInfo* info);

  // The folder where the disc of a drive is mounted; "" when not mounted.
  static CString GetMountPoint(const char* driveString);

  // The number of tracks of a TOC, last - first + 1; 0 when the TOC is not
  // usable: no TOC, track numbers outside 1 to 99 or in the wrong order, or
  // track starts that go backwards.
  static int GetTrackCount(const BYTE* toc);
  // Whether descriptor i of a TOC is a data track (control bit 2).
  static BOOL IsDataTrack(const BYTE* toc, int i);
  // The start of descriptor i in frames, (minute * 60 + second) * 75 + frame.
  static long GetTrackFrames(const BYTE* toc, int i);
  // The start of descriptor i in whole seconds, minute * 60 + second.
  static long GetTrackSeconds(const BYTE* toc, int i);

  // The CDDB disc id of a TOC; 0 for a null or unusable TOC.
  static DWORD GetDiscId(const BYTE* toc);
  // The CDDB query command "cddb+query+<id>+<n>+<offsets>+<seconds>"; ""
  // for an unusable TOC.
  static CString GetCddbQuery(const BYTE* toc);

  // Parses a CD-TEXT answer (READ TOC format 5) of length bytes into info;
  // TRUE when at least one title or performer was stored. The strings after
  // the disc's own belong to the tracks from firstTrack on (the TOC's first
  // track number).
  static BOOL ParseCDText(const BYTE* buffer, int length, CDiscInfo& info, int firstTrack = 1);

 private:
  int ReadTOCDevice(const CString& device, BYTE* toc, BOOL bCDText, CDiscInfo* info);
  void FreeDrives();

  BYTE m_bInitialised = FALSE;
  // Only the device path of current systems is built (no ASPI library).
  int m_nVersion = 5;
  CPtrArray m_drives;  // CCDDrive*
  BYTE m_cdText[CDTEXT_BUFFER_SIZE] = {};
};
