// Accelerator tables: keys that become commands before any window sees them.
#pragma once

#include <vector>

#include "platform/window/Wnd.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY for a virtual key, else key is a character
  WORD key;
  WORD cmd;
};

class CAcceleratorTable {
 public:
  CAcceleratorTable() = default;
  CAcceleratorTable(const ACCEL* entries, int count) { Create(entries, count); }
  void Create(const ACCEL* entries, int count);
  BOOL IsEmpty() const { return m_entries.empty(); }
  // The command of a key message, 0 when the table has none.
  WORD Find(const MSG& msg) const;
  // Sends the command to target as WM_COMMAND (high word 1) when the
  // message is one of the table's keys; TRUE then.
  BOOL Translate(CWnd* target, MSG* msg) const;

 private:
  std::vector<ACCEL> m_entries;
};
