// The profile store in place of the registry: sections of named string,
// number and binary values in an INI file under the user's configuration
// folder ($XDG_CONFIG_HOME/<key>/<application>.ini). Every write saves the
// file safely; a damaged file reads as far as it is sound.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "platform/strings/String.h"

class CProfileStore {
 public:
  CProfileStore() = default;
  explicit CProfileStore(const CString& path) { Open(path); }
  // Reads the file (a missing file is an empty store).
  void Open(const CString& path);
  const CString& Path() const { return m_path; }

  CString GetString(const char* section, const char* entry, const char* def = "") const;
  UINT GetInt(const char* section, const char* entry, int def) const;
  BOOL GetBinary(const char* section, const char* entry, std::vector<BYTE>& data) const;
  BOOL WriteString(const char* section, const char* entry, const char* value);  // null value removes
  BOOL WriteInt(const char* section, const char* entry, int value);
  BOOL WriteBinary(const char* section, const char* entry, const BYTE* data, std::size_t size);
  BOOL RemoveSection(const char* section);

  // The file of an application's profile under a key ("Vinacle").
  static CString PathFor(const char* key, const char* application);

 private:
  BOOL Save();
  static CString Escape(const CString& s);
  static CString Unescape(const CString& s);
  mutable std::mutex m_mutex;
  CString m_path;
  std::map<CString, std::map<CString, CString>> m_sections;
};
