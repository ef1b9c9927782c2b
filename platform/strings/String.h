// CString: a counted byte string in the ANSI code page (Windows-1252), one
// byte per character. Conversions to and from Unicode happen only at the
// platform's edge (ToUtf8, FromUtf8, FromUtf16).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/system/Types.h"

class CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s ? s : "") {}
  CString(const char* s, int length) : m_s(s, length > 0 ? length : 0) {}
  CString(char ch, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, ch) {}
  CString(std::string s) : m_s(std::move(s)) {}
  CString(std::string_view s) : m_s(s) {}

  int GetLength() const { return static_cast<int>(m_s.size()); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }

  // Index-checked access; an index outside the string throws CIndexException.
  char GetAt(int i) const;
  void SetAt(int i, char ch);
  char operator[](int i) const { return GetAt(i); }

  // The bytes, NUL-terminated (the string may hold NULs of its own).
  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  // A writable buffer of at least minLength bytes; ReleaseBuffer cuts at the
  // first NUL (or at newLength).
  char* GetBuffer(int minLength = 0);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* set) const;
  CString SpanExcluding(const char* set) const;

  // Positions are 0-based; -1 when not found.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  int Replace(char from, char to);
  int Replace(const char* from, const char* to);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* s);
  int Delete(int index, int count = 1);

  // ASCII letters only, whatever the locale.
  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();

  // Without arguments: space, tab, CR and LF.
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(const char* set);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* set);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* set);

  // Byte-wise comparisons; CompareNoCase folds ASCII letters only.
  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;

  // printf formats, numbers always in the C locale.
  void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* fmt, va_list args);

  // Splits off the next token at any of the delimiters, from pos on; pos
  // becomes -1 when nothing is left.
  CString Tokenize(const char* delims, int& pos) const;

  CString& operator=(const char* s);
  CString& operator=(char ch) { m_s.assign(1, ch); return *this; }
  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
  CString& operator+=(char ch) { m_s += ch; return *this; }
  void Append(const char* s, int length) { if (length > 0) m_s.append(s, length); }
  void AppendChar(char ch) { m_s += ch; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
  friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator>(const CString& a, const CString& b) { return b < a; }
  friend bool operator<=(const CString& a, const CString& b) { return !(b < a); }
  friend bool operator>=(const CString& a, const CString& b) { return !(a < b); }

  // Windows-1252 <-> Unicode. A character with no place in Windows-1252
  // becomes "?".
  static CString FromUtf8(std::string_view utf8);
  static CString FromUtf16(const char16_t* text, std::size_t length);
  static CString FromUtf16(std::u16string_view text) { return FromUtf16(text.data(), text.size()); }
  std::string ToUtf8() const;
  std::u16string ToUtf16() const;

 private:
  std::string m_s;
};

// The Unicode code point of one Windows-1252 byte (undefined bytes map to
// U+FFFD), and the byte of a code point (or '?' when it has none).
char32_t Cp1252ToUnicode(unsigned char ch);
char UnicodeToCp1252(char32_t cp);

struct CStringHash {
  std::size_t operator()(const CString& s) const { return std::hash<std::string>()(s.str()); }
};
