/*
 * Keeps the whole profile in memory as a map of sections, loaded by Open and written back in full
 * after each change. Section and entry names are lowercased on reading, lookup and writing, which
 * makes them case-insensitive. Numbers and binary data are stored as text, so their methods go
 * through GetString and WriteString, which take the lock; Save takes it again by itself. Comment
 * lines are dropped on reading and so vanish at the next save.
 */
#include "platform/system/ProfileStore.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

#include "platform/files/File.h"
#include "platform/strings/Numbers.h"

namespace {
CString Lower(const char* s) {
  CString c(s ? s : "");
  c.MakeLower();
  return c;
}
// The value of one hex digit, or -1 for any other character, which callers use as the validity
// test.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

CString CProfileStore::PathFor(const char* key, const char* application) {
  CString base = CString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toLocal8Bit().toStdString());
  // Without a configuration location from Qt, the home folder's .config is used.
  if (base.IsEmpty()) base = CString(QDir::homePath().toLocal8Bit().toStdString()) + "/.config";
  return base + "/" + (key && *key ? key : "Vinacle") + "/" + (application && *application ? application : "Vinacle") + ".ini";
}

// Values keep their Windows-1252 bytes; line breaks, backslashes and control
// bytes are escaped so that every value is one line.
CString CProfileStore::Escape(const CString& s) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The backslash itself must be doubled, or a stored "\n" typed as two characters would come
    // back as a line break.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7F) out.AppendFormat("\\x%02X", c);
    else out += static_cast<char>(c);
  }
  return out;
}

CString CProfileStore::Unescape(const CString& s) {
  CString out;
  for (int i = 0; i < s.GetLength(); ++i) {
    const char c = s[i];
    // A lone backslash at the end of the text has nothing to escape and is kept as it is.
    if (c != '\\' || i + 1 >= s.GetLength()) {
      out += c;
      continue;
    }
    const char n = s[++i];
    if (n == 'n') out += '\n';
    else if (n == 'r') out += '\r';
    else if (n == 'x' && i + 2 < s.GetLength() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else out += n;
  }
  return out;
}

void CProfileStore::Open(const CString& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_path = path;
  // The path is set and the old sections are cleared before any reading, so a missing, oversized
  // or unreadable file leaves an empty store that can still be saved to that path.
  m_sections.clear();
  CFile f;
  if (!FileExists(path) || !f.Open(path, CFile::modeRead)) return;
  // A profile is small; anything beyond a few megabytes is not ours.
  const ULONGLONG len = f.GetLength();
  if (len > 4 * 1024 * 1024) return;
  std::string bytes(static_cast<std::size_t>(len), '\0');
  if (len && f.Read(bytes.data(), static_cast<UINT>(len)) != len) return;
  CString section;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    CString line(bytes.substr(pos, end - pos));
    pos = end + 1;
    line.TrimRight("\r");
    if (line.IsEmpty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const int close = line.Find(']');
      // A header without a closing bracket is ignored, and the lines after it go on filling the
      // previous section.
      if (close > 0) section = Lower(line.Mid(1, close - 1));
      continue;
    }
    const int eq = line.Find('=');
    if (eq <= 0 || section.IsEmpty()) continue;
    CString key = line.Left(eq);
    key.Trim();
    // The name is trimmed but the value is not, so its leading and trailing spaces survive. The
    // first "=" splits the line, and a repeated name keeps the last value.
    m_sections[section][Lower(key)] = Unescape(line.Mid(eq + 1));
  }
}

CString CProfileStore::GetString(const char* section, const char* entry, const char* def) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto s = m_sections.find(Lower(section));
  if (s == m_sections.end()) return CString(def ? def : "");
  auto e = s->second.find(Lower(entry));
  return e == s->second.end() ? CString(def ? def : "") : e->second;
}

UINT CProfileStore::GetInt(const char* section, const char* entry, int def) const {
  // No lock is taken here: GetString takes it, and a std::mutex must not be locked twice by one
  // thread.
  const CString v = GetString(section, entry, nullptr);
  if (v.IsEmpty()) return static_cast<UINT>(def);
  char* end = nullptr;
  const long long n = std::strtoll(v, &end, 10);
  // Trailing characters give the default. Overflow does too, since strtoll then returns a long
  // long limit, outside this range. A stored -1 passes and comes back as 4294967295.
  if (!end || *end != '\0' || n < INT32_MIN || n > UINT32_MAX) return static_cast<UINT>(def);
  return static_cast<UINT>(n);
}

BOOL CProfileStore::GetBinary(const char* section, const char* entry, std::vector<BYTE>& data) const {
  data.clear();
  const CString v = GetString(section, entry, nullptr);
  // Two digits make a byte, so "0AFF" gives 10 and 255. An odd length or a bad digit fails the
  // whole value and leaves data empty.
  if (v.IsEmpty() || v.GetLength() % 2) return FALSE;
  data.reserve(v.GetLength() / 2);
  for (int i = 0; i < v.GetLength(); i += 2) {
    const int hi = Hex(v[i]), lo = Hex(v[i + 1]);
    if (hi < 0 || lo < 0) {
      data.clear();
      return FALSE;
    }
    data.push_back(static_cast<BYTE>(hi * 16 + lo));
  }
  return TRUE;
}

BOOL CProfileStore::WriteString(const char* section, const char* entry, const char* value) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!section || !*section) return FALSE;
    auto& s = m_sections[Lower(section)];
    // A null entry removes the whole section; s refers into the erased element and must not be
    // used after this.
    if (!entry) m_sections.erase(Lower(section));
    else if (!value) s.erase(Lower(entry));
    else s[Lower(entry)] = value;
  }
  // When saving fails, FALSE comes back but the change stays in memory and goes out with the next
  // successful save.
  return Save();
}

BOOL CProfileStore::WriteInt(const char* section, const char* entry, int value) {
  CString v;
  v.Format("%d", value);
  return WriteString(section, entry, v);
}

BOOL CProfileStore::WriteBinary(const char* section, const char* entry, const BYTE* data, std::size_t size) {
  CString v;
  // Zero bytes store an empty text, which GetBinary answers with FALSE, the same as a missing
  // entry.
  for (std::size_t i = 0; i < size; ++i) v.AppendFormat("%02X", data[i]);
  return WriteString(section, entry, v);
}

BOOL CProfileStore::RemoveSection(const char* section) { return WriteString(section, nullptr, nullptr); }

BOOL CProfileStore::Save() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A store opened without a path still works in memory, but its writes return FALSE.
  if (m_path.IsEmpty()) return FALSE;
  const int slash = m_path.ReverseFind('/');
  if (slash > 0) QDir().mkpath(QString::fromLocal8Bit(m_path.Left(slash).GetString()));
  CString text;
  for (const auto& [name, entries] : m_sections) {
    text += "[" + name + "]\n";
    for (const auto& [key, value] : entries) text += key + "=" + Escape(value) + "\n";
    text += "\n";
  }
  try {
    CSafeFile f;
    if (!f.Open(m_path)) return FALSE;
    f.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
    return f.Commit();
  } catch (const CException&) {
    return FALSE;
  }
}
