// Helpers of the settings tests: a temporary folder, a recorder of message
// boxes and a little-endian byte builder for hand-made files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Core.h"

// Sets up a test's surroundings and undoes them by object lifetime. The folder and the message-box
// hook last from construction to destruction. A file is composed by chaining SettingsBytes calls,
// goes to disk through WriteBytes at a path from File, and comes back whole through ReadBytes.
class SettingsTempDir {
 public:
  SettingsTempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vinacle-settings-XXXXXX").string();
    m_path = mkdtemp(tmpl.data());
  }
  ~SettingsTempDir() { std::filesystem::remove_all(m_path); }
  CString Path() const { return CString(m_path); }
  CString File(const char* name) const { return CString(m_path + "/" + name); }

 private:
  std::string m_path;
};

class SettingsMessages {
 public:
  SettingsMessages() {
    // The hook holds this object's address, so the object must stay put until its destructor
    // restores the old hook.
    m_old = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      m_texts.push_back(text.GetString());
      return IDOK;
    });
  }
  ~SettingsMessages() { SetMessageBoxHook(m_old); }
  std::vector<std::string> m_texts;

 private:
  MessageBoxHook m_old;
};

// Bytes as the archive writes them, built by hand.
struct SettingsBytes {
  std::vector<BYTE> b;
  SettingsBytes& byte(int v) { b.push_back(static_cast<BYTE>(v)); return *this; }
  SettingsBytes& i16(int v) { byte(v & 0xFF); return byte((v >> 8) & 0xFF); }
  // Low byte first: -2 becomes FE FF FF FF.
  SettingsBytes& i32(long long v) {
    for (int i = 0; i < 4; ++i) byte(static_cast<int>((v >> (8 * i)) & 0xFF));
    return *this;
  }
  SettingsBytes& pt(int x, int y) { return i32(x).i32(y); }
  // The prefix is one byte below 255 characters; otherwise 0xFF marks a 16-bit length, so 300
  // gives FF 2C 01.
  SettingsBytes& str(const std::string& s) {
    if (s.size() < 255) byte(static_cast<int>(s.size()));
    else { byte(0xFF); i16(static_cast<int>(s.size())); }
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
};

inline void WriteBytes(const CString& path, const std::vector<BYTE>& bytes) {
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  if (!bytes.empty()) f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.Close();
}

inline std::vector<BYTE> ReadBytes(const CString& path) {
  CFile f(path, CFile::modeRead);
  std::vector<BYTE> out(static_cast<std::size_t>(f.GetLength()));
  if (!out.empty()) f.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}
