/*
 * Reads one section of an INI file into a list of name and raw text pairs, which the queries then
 * interpret on demand. Open does all the file work and returns a key only when the section was
 * seen, so an existing but empty section still gives a key. The type of a value is decided at
 * query time from its raw text.
 */
#include "platform/system/MachineSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr long kMaxFileBytes = 1 << 20;

bool ReadAll(const char* path, std::string& out) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  char buf[4096];
  std::size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // The limit is checked before each append, so out never grows past kMaxFileBytes; a file of
    // exactly that size is still accepted.
    if (out.size() + n > static_cast<std::size_t>(kMaxFileBytes)) {
      ok = false;
      break;
    }
    out.append(buf, n);
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

CString Trimmed(const std::string& s) {
  CString c(s);
  c.Trim();
  return c;
}

}  // namespace

const char* MachineSettingsPath() { return "/etc/vinacle/machine.ini"; }

std::unique_ptr<CMachineKey> CMachineKey::Open(const char* keyName, const char* path) {
  std::string text;
  if (!path || !ReadAll(path, text)) return nullptr;
  std::unique_ptr<CMachineKey> key(new CMachineKey);
  bool found = false, inKey = false;
  std::size_t pos = 0;
  // The last line sets pos to size + 1, which ends the loop even when the text has no final
  // newline.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    CString line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.IsEmpty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      // The last bracket closes the name, so a name may itself contain "]"; without one the rest
      // of the line is taken.
      int close = line.ReverseFind(']');
      CString section = close > 0 ? line.Mid(1, close - 1) : line.Mid(1);
      section.Trim();
      inKey = section.CompareNoCase(keyName) == 0;
      // found stays set once the section was seen, and a section that appears twice has its values
      // merged.
      found = found || inKey;
      continue;
    }
    if (!inKey) continue;
    int eq = line.Find('=');
    if (eq <= 0) continue;
    Value v;
    v.name = line.Left(eq);
    v.name.Trim();
    v.name.Trim('"');
    v.raw = line.Mid(eq + 1);
    v.raw.Trim();
    // A later line of the same name replaces the earlier one.
    bool replaced = false;
    for (auto& old : key->m_values)
      if (old.name.CompareNoCase(v.name) == 0) {
        old = v;
        replaced = true;
      }
    if (!replaced) key->m_values.push_back(v);
  }
  if (!found) return nullptr;
  return key;
}

const CMachineKey::Value* CMachineKey::Find(const char* name) const {
  for (const auto& v : m_values)
    if (v.name.CompareNoCase(name) == 0) return &v;
  return nullptr;
}

BOOL CMachineKey::HasValue(const char* name) const { return Find(name) != nullptr; }

BOOL CMachineKey::QueryNumber(const char* name, DWORD& value) const {
  const Value* v = Find(name);
  if (!v) return FALSE;
  const CString& raw = v->raw;
  const char* s = raw.GetString();
  char* end = nullptr;
  // strtoll reports overflow through errno and does not clear it on success, so it must be zero
  // beforehand.
  errno = 0;
  if (raw.Left(6).CompareNoCase("dword:") == 0) {
    CString hex = raw.Mid(6);
    // Eight hex digits at most fit 32 bits. The span test refuses signs, blanks and a "0x" prefix,
    // which strtoul would accept.
    if (hex.IsEmpty() || hex.GetLength() > 8 || hex.SpanIncluding("0123456789abcdefABCDEF") != hex) return FALSE;
    value = static_cast<DWORD>(std::strtoul(hex.GetString(), &end, 16));
    return TRUE;
  }
  if (raw.IsEmpty()) return FALSE;
  long long n = std::strtoll(s, &end, 10);
  if (errno || *end != '\0' || end == s) return FALSE;
  // Signed and unsigned 32-bit numbers both pass; -1 is stored as 4294967295.
  if (n < -2147483648LL || n > 4294967295LL) return FALSE;
  value = static_cast<DWORD>(n);
  return TRUE;
}

BOOL CMachineKey::QueryText(const char* name, CString& value, int maxLength) const {
  const Value* v = Find(name);
  // Only the dword form is refused, so a plain 12 can be read as text as well as a number.
  if (!v || v->raw.Left(6).CompareNoCase("dword:") == 0) return FALSE;
  CString text = v->raw;
  if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
    text = text.Mid(1, text.GetLength() - 2);
  if (text.GetLength() > maxLength) return FALSE;
  value = text;
  return TRUE;
}
