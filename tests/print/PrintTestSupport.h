// Helpers of the printing tests: a temporary data folder, a recorder of
// message boxes, and the bytes of files built by hand.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Core.h"
#include "platform/print/FakePrintSystem.h"

// Owns a new folder and deletes it with its contents at the end, so it must outlive whatever still
// uses files in it.
class PrintTempDir {
 public:
  PrintTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vinacle-print-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable string of its own.
    m_path = mkdtemp(tmpl.data());
  }
  ~PrintTempDir() { std::filesystem::remove_all(m_path); }
  CString Path() const { return CString(m_path); }
  CString File(const char* name) const { return CString(m_path + "/" + name); }

 private:
  std::string m_path;
};

// Answers each message box with OK and keeps its text. The hook holds this object's address; the
// destructor puts the previous hook back.
class PrintMessages {
 public:
  PrintMessages() {
    m_old = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      m_texts.push_back(text.GetString());
      return IDOK;
    });
  }
  ~PrintMessages() { SetMessageBoxHook(m_old); }
  std::vector<std::string> m_texts;

 private:
  MessageBoxHook m_old;
};

// Replaces an existing file; an empty vector leaves an empty file, which the import tests rely on.
inline void PutBytes(const CString& path, const std::vector<BYTE>& bytes) {
  CFile f(path, CFile::modeCreate | CFile::modeWrite);
  if (!bytes.empty()) f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  f.Close();
}

inline std::vector<BYTE> GetBytes(const CString& path) {
  CFile f(path, CFile::modeRead);
  std::vector<BYTE> out(static_cast<std::size_t>(f.GetLength()));
  if (!out.empty()) f.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

inline void Append(std::vector<BYTE>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
inline void Append(std::vector<BYTE>& out, const std::vector<BYTE>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
// Lowest byte first: 0x1234 in 2 bytes appends 0x34, then 0x12.
inline void AppendLE(std::vector<BYTE>& out, long long v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>((v >> (8 * i)) & 0xFF));
}

// A fake print system with two disc printers and one printer without lists.
struct FakePrinters {
  // Tests count on the order Disc A 0, Disc B 1, Plain 2, and on the default not being first.
  CFakePrintSystem system;
  FakePrinters() {
    system.AddPrinter("Disc A", "usb://a").caps = CFakePrintSystem::DiscPrinterCaps("Maker Disc A");
    system.AddPrinter("Disc B", "usb://b").caps = CFakePrintSystem::DiscPrinterCaps("Maker Disc B");
    auto& plain = system.AddPrinter("Plain", "lpd://plain");
    // Sizes are in hundredths of a millimetre: 8.5 in is 215.9 mm, so 21590.
    plain.caps.media = {{"na_legal_8.5x14in", "Legal", 21590, 35560, 0, 0, 0, 0}};
    plain.caps.mediaDefault = "na_legal_8.5x14in";
    system.m_strDefault = "Disc B";
  }
};
