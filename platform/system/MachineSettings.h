// The machine's settings of an older release, as the registry's machine keys
// held them, from a stand-in INI file in the system configuration folder
// (absent by default). Each key is a section named as the key
// ("[SOFTWARE\Vinacle]"); key and value names compare without regard to
// case, as the registry's do. A value "dword:0000000A" (hex) or a plain
// decimal number is a number; any other value is text, with one pair of
// enclosing double quotes removed.
//
//   [SOFTWARE\Vinacle]
//   PrintFront=dword:00000001
//   Units="Millimeters"
//   Directory=/srv/vinacle
#pragma once

#include <memory>
#include <vector>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

// "/etc/vinacle/machine.ini".
const char* MachineSettingsPath();

class CMachineKey {
 public:
  // The key of that name in the file; null when the file or the key is
  // missing or the file cannot be read (files past 1 MiB are not read).
  static std::unique_ptr<CMachineKey> Open(const char* keyName, const char* path = MachineSettingsPath());

  // TRUE when the value is present as a number that fits 32 bits.
  BOOL QueryNumber(const char* name, DWORD& value) const;
  // TRUE when the value is present as text of at most maxLength characters.
  BOOL QueryText(const char* name, CString& value, int maxLength = 260) const;
  BOOL HasValue(const char* name) const;

 private:
  struct Value {
    CString name;
    CString raw;
  };
  const Value* Find(const char* name) const;
  std::vector<Value> m_values;
};
