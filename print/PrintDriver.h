// A printer record: the printer's device names, one device mode for paper
// labels and one for printing directly on a disc, the calibration offsets,
// and two device blocks built afresh at start-up to tell a changed printer.
#pragma once

#include "platform/Core.h"
#include "platform/print/DevMode.h"
#include "platform/print/GlobalMemory.h"

class CPrintDriver : public CObject {
  DECLARE_SERIAL(CPrintDriver)

 public:
  // The value that makes a setter read instead of write.
  static constexpr int kRead = -7;
  // The largest block a stored record may hold.
  static constexpr std::size_t kMaxBlockSize = 64 * 1024;

  CPrintDriver() = default;
  // Frees nothing: whoever drops a record calls FreeBlocks.
  ~CPrintDriver() override = default;

  // The device name inside m_hDevNames; "" when there is none or the block
  // is not valid device names.
  CString GetDeviceName() const;
  // dmCopies of both device modes; kRead reads that of m_hDevMode.
  int SetCopies(int copies);
  // dmDefaultSource of the disc or paper device mode, adding DM_DEFAULTSOURCE,
  // DM_MEDIATYPE and DM_PAPERSIZE to dmFields; kRead reads it.
  int SetPaperSource(bool disc, int tray);
  // dmMediaType the same way; 0 when the block cannot be locked.
  int SetMediaType(bool disc, int media);
  // dmDriverVersion of m_hCheckDevMode (check) or m_hDevMode; -1 when the
  // handle is null or not a valid device mode.
  int GetDriverVersion(bool check) const;

  // The offsets, then three decimal size lines and the three blocks. Loading
  // checks each size against the bytes left and kMaxBlockSize. Any failure
  // shows "Error 1182" and then throws on, so that the caller stops: a load
  // reads no further, a store leaves the old file in place.
  void Serialize(CArchive& ar) override;

  // Frees each of the five blocks that is set, once.
  void FreeBlocks();
  // TRUE when the device names and the paper device mode are valid blocks
  // and the disc device mode is valid or empty.
  BOOL HasValidBlocks() const;

  HGLOBAL m_hDevNames = nullptr;
  HGLOBAL m_hDevMode = nullptr;
  HGLOBAL m_hDevModeCD = nullptr;
  HGLOBAL m_hCheckDevNames = nullptr;
  HGLOBAL m_hCheckDevMode = nullptr;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
};

// A new zero-filled block of the same size holding a copy of every byte;
// null for a null handle or when the allocation fails.
HGLOBAL CopyGlobalBlock(HGLOBAL block);
// The device name of a device-names block, "" when it is not valid.
CString DevNamesDevice(HGLOBAL devNames);
// The port (output) name of a device-names block, "" when it is not valid.
CString DevNamesPort(HGLOBAL devNames);
