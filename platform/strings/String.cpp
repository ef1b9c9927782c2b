/*
 * Holds text as Windows-1252 bytes in a std::string and does the slicing, searching, editing and
 * formatting on those bytes. Slicing and inserting clamp positions into the string, the checked
 * index access throws, and searches report a miss as -1. Formatting runs through FormatV, which
 * swaps the calling thread's locale for the length of the call. Unicode passes through single code
 * points: the decoders hand theirs to UnicodeToCp1252, the encoders start from Cp1252ToUnicode.
 */
#include "platform/strings/String.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "platform/system/Exceptions.h"

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Created on the first call and kept for the life of the process, so the handle stays valid
// whenever FormatV installs it.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

// The lead byte tells the length, and each later byte carries six bits. The euro sign 0x20AC takes
// three bytes: 0xE0 | 2, 0x80 | 0x02, 0x80 | 0x2C, that is E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char ch) {
  if (ch < 0x80 || ch >= 0xA0) return ch;
  char16_t u = kHigh[ch - 0x80];
  // An unassigned byte such as 0x81 does not survive a round trip: it becomes U+FFFD here, which
  // UnicodeToCp1252 turns into "?".
  return u ? u : 0xFFFD;
}

char UnicodeToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] && kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

char CString::GetAt(int i) const {
  if (i < 0 || i >= GetLength()) throw CIndexException("string index " + std::to_string(i));
  return m_s[static_cast<std::size_t>(i)];
}

void CString::SetAt(int i, char ch) {
  if (i < 0 || i >= GetLength()) throw CIndexException("string index " + std::to_string(i));
  m_s[static_cast<std::size_t>(i)] = ch;
}

char* CString::GetBuffer(int minLength) {
  // Grows but does not shrink. The added bytes are NULs, and GetLength() counts them until
  // ReleaseBuffer cuts the string.
  if (minLength > GetLength()) m_s.resize(static_cast<std::size_t>(minLength));
  return m_s.data();
}

char* CString::GetBufferSetLength(int length) {
  m_s.resize(static_cast<std::size_t>(std::max(length, 0)));
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_s.c_str()));
  // The smaller of the two lengths wins, so a newLength past the buffer cannot lengthen the
  // string.
  m_s.resize(static_cast<std::size_t>(std::min(newLength, GetLength())));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  // Clamped against what remains after first, which avoids computing first + count, a sum that
  // could overflow. Mid(3, 10) on "abcde" takes 2 bytes, "de".
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_s.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char* set) const {
  return Left(static_cast<int>(std::strspn(m_s.c_str(), set)));
}

CString CString::SpanExcluding(const char* set) const {
  return Left(static_cast<int>(std::strcspn(m_s.c_str(), set)));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  auto p = m_s.find(ch, static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Find(const char* sub, int start) const {
  // Unlike in the single-character search, start may equal the length: an empty sub is then found
  // there.
  if (start < 0 || start > GetLength() || !sub) return -1;
  auto p = m_s.find(sub, static_cast<std::size_t>(start));
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::ReverseFind(char ch) const {
  auto p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::FindOneOf(const char* set) const {
  auto p = m_s.find_first_of(set);
  return p == std::string::npos ? -1 : static_cast<int>(p);
}

int CString::Replace(char from, char to) {
  int n = 0;
  for (char& c : m_s)
    if (c == from) { c = to; ++n; }
  return n;
}

int CString::Replace(const char* from, const char* to) {
  std::size_t flen = from ? std::strlen(from) : 0;
  // An empty pattern would match at each position without advancing pos, and the loop would not
  // end.
  if (flen == 0) return 0;
  std::string out;
  int n = 0;
  std::size_t pos = 0;
  for (;;) {
    // The search resumes behind the last hit, so inserted text is not searched again: replacing
    // "aa" by "b" in "aaa" gives "ba" and 1. m_s stays untouched until the swap, so from and to
    // may point into it.
    std::size_t hit = m_s.find(from, pos, flen);
    if (hit == std::string::npos) break;
    out.append(m_s, pos, hit - pos);
    out += to ? to : "";
    pos = hit + flen;
    ++n;
  }
  if (n) {
    out.append(m_s, pos, std::string::npos);
    m_s.swap(out);
  }
  return n;
}

int CString::Remove(char ch) {
  auto it = std::remove(m_s.begin(), m_s.end(), ch);
  int n = static_cast<int>(m_s.end() - it);
  m_s.erase(it, m_s.end());
  return n;
}

int CString::Insert(int index, char ch) {
  index = std::clamp(index, 0, GetLength());
  m_s.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* s) {
  index = std::clamp(index, 0, GetLength());
  m_s.insert(static_cast<std::size_t>(index), s ? s : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  // An index past the end must not reach erase, which would throw std::out_of_range; the count is
  // cut to the bytes behind index.
  if (count > 0 && index < GetLength())
    m_s.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(std::min(count, GetLength() - index)));
  return GetLength();
}

CString& CString::MakeLower() {
  std::transform(m_s.begin(), m_s.end(), m_s.begin(), LowerAscii);
  return *this;
}

CString& CString::MakeUpper() {
  std::transform(m_s.begin(), m_s.end(), m_s.begin(), UpperAscii);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

// Out of line: inlined, GCC 12 reports a false overlap (-Wrestrict) in every caller.
CString& CString::operator=(const char* s) {
  m_s = s ? s : "";
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft() {
  auto it = std::find_if_not(m_s.begin(), m_s.end(), IsBlank);
  m_s.erase(m_s.begin(), it);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  std::size_t n = 0;
  while (n < m_s.size() && m_s[n] == ch) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimLeft(const char* set) {
  auto p = m_s.find_first_not_of(set ? set : "");
  m_s.erase(0, p == std::string::npos ? m_s.size() : p);
  return *this;
}

CString& CString::TrimRight() {
  while (!m_s.empty() && IsBlank(m_s.back())) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(char ch) {
  while (!m_s.empty() && m_s.back() == ch) m_s.pop_back();
  return *this;
}

CString& CString::TrimRight(const char* set) {
  auto p = m_s.find_last_not_of(set ? set : "");
  m_s.erase(p == std::string::npos ? 0 : p + 1);
  return *this;
}

// strcmp stops at the first NUL, whereas operator== on two CStrings compares full lengths: "a" and
// a string of the bytes a, NUL, b give 0 here yet are unequal there.
int CString::Compare(const char* s) const {
  int r = std::strcmp(m_s.c_str(), s ? s : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* s) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s ? s : "");
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(LowerAscii(static_cast<char>(*a)));
    int cb = static_cast<unsigned char>(LowerAscii(static_cast<char>(*b)));
    if (ca != cb) return ca < cb ? -1 : 1;
    // Equal and zero means that both strings ended together; had one been shorter, its NUL would
    // have differed from the other's byte above.
    if (!ca) return 0;
  }
}

void CString::FormatV(const char* fmt, va_list args) {
  locale_t old = uselocale(CLocale());
  va_list copy;
  // vsnprintf uses up a va_list, and a long result needs a second pass, so the first pass reads a
  // copy.
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    m_s.clear();
  } else if (n < static_cast<int>(sizeof small)) {
    m_s.assign(small, static_cast<std::size_t>(n));
  } else {
    m_s.assign(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(m_s.data(), m_s.size(), fmt, args);
    m_s.resize(static_cast<std::size_t>(n));
  }
  uselocale(old);
}

void CString::Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  FormatV(fmt, args);
  va_end(args);
}

void CString::AppendFormat(const char* fmt, ...) {
  // Formatting into a separate string leaves this one unchanged until the end, so an argument may
  // point into it.
  CString tail;
  va_list args;
  va_start(args, fmt);
  tail.FormatV(fmt, args);
  va_end(args);
  *this += tail;
}

// Runs of delimiters are skipped, so no empty token comes out between them. On ";a;;b" with pos 0
// the calls give "a" (pos 3), then "b" (pos 5, the length), then an empty string with pos -1. A
// caller must therefore test pos after the call and before using the token.
CString CString::Tokenize(const char* delims, int& pos) const {
  if (pos < 0) return CString();
  std::size_t start = m_s.find_first_not_of(delims, static_cast<std::size_t>(pos));
  if (start == std::string::npos) {
    pos = -1;
    return CString();
  }
  std::size_t stop = m_s.find_first_of(delims, start);
  if (stop == std::string::npos) stop = m_s.size();
  pos = static_cast<int>(std::min(stop + 1, m_s.size()));
  return CString(m_s.substr(start, stop - start));
}

CString CString::FromUtf8(std::string_view utf8) {
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The top bits of the lead byte tell how many bytes follow; -1 marks a continuation byte or a
    // value from 0xF8 up.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra == 0) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A stray byte, a cut sequence or an overlong form each give one "?".
    bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < utf8.size();
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07. For E2 82 AC, cp runs
    // through 0x2, 0x82 and 0x20AC, which is stored as the byte 0x80.
    char32_t cp = ok ? c & (0x3F >> extra) : 0;
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // With extra at -1, ok is already false, so kMin is not indexed. The overlong pair C1 81
    // yields 0x41, below kMin[1], and is refused.
    if (!ok || cp < kMin[extra]) {
      out += '?';
      // Only the lead byte is skipped; what follows is decoded afresh, so C3 41 gives "?A".
      ++i;
      continue;
    }
    out += UnicodeToCp1252(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return CString(std::move(out));
}

CString CString::FromUtf16(const char16_t* text, std::size_t length) {
  std::string out;
  out.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    char32_t cp = text[i];
    // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, one character and so one "?". A
    // surrogate without its partner goes on alone and becomes "?" too.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out += UnicodeToCp1252(cp);
  }
  return CString(std::move(out));
}

std::string CString::ToUtf8() const {
  std::string out;
  out.reserve(m_s.size());
  for (char c : m_s) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::u16string CString::ToUtf16() const {
  std::u16string out;
  out.reserve(m_s.size());
  // The code points of Windows-1252 bytes lie below 0x10000, so one unit per byte is enough and
  // the cast loses nothing.
  for (char c : m_s) out += static_cast<char16_t>(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}
