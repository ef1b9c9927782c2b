/*
 * Pins the behaviour of CString and the number parsers: searching and editing, ASCII-only case
 * rules, checked indexing, formatting, tokens and conversion between Windows-1252, UTF-8 and
 * UTF-16. Most tests compare a literal input with a literal result. The formatting test alone
 * changes process-wide state, the C locale, and resets it at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Core.h"

TEST(CString, SubstringsAndSearch) {
  CString s("Track List - Disc 1");
  EXPECT_EQ(s.GetLength(), 19);
  EXPECT_EQ(s.Left(5), "Track");
  EXPECT_EQ(s.Right(6), "Disc 1");
  EXPECT_EQ(s.Mid(6, 4), "List");
  EXPECT_EQ(s.Mid(13), "Disc 1");
  // A start beyond the end and a negative count both give an empty string and do not throw.
  EXPECT_EQ(s.Mid(40), "");
  EXPECT_EQ(s.Left(-3), "");
  EXPECT_EQ(s.Find('-'), 11);
  EXPECT_EQ(s.Find("Disc"), 13);
  // The search starts at index 1 and so passes over the only capital T, at index 0; the small t in
  // "List" does not match.
  EXPECT_EQ(s.Find('T', 1), -1);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(s.ReverseFind(' '), 17);
  EXPECT_EQ(s.ReverseFind('#'), -1);
}

TEST(CString, EditingOperations) {
  CString s("a,b,,c");
  // Each of the three commas becomes two semicolons, which is why the next two calls each count
  // six.
  EXPECT_EQ(s.Replace(",", ";;"), 3);
  EXPECT_EQ(s, "a;;b;;;;c");
  EXPECT_EQ(s.Replace(';', ','), 6);
  EXPECT_EQ(s.Remove(','), 6);
  EXPECT_EQ(s, "abc");
  s.Insert(1, "XY");
  EXPECT_EQ(s, "aXYbc");
  s.Delete(1, 2);
  EXPECT_EQ(s, "abc");
  // A count that runs past the end is cut to what is there, here the single "c".
  s.Delete(2, 99);
  EXPECT_EQ(s, "ab");
}

TEST(CString, CaseChangesTouchAsciiOnly) {
  CString s("\xC4rger Ab\xE9");  // Ärger Abé in Windows-1252
  CString lower = s;
  lower.MakeLower();
  EXPECT_EQ(lower, "\xC4rger ab\xE9");
  CString upper = s;
  upper.MakeUpper();
  EXPECT_EQ(upper, "\xC4RGER AB\xE9");
  EXPECT_EQ(CString("Freedb").CompareNoCase("FREEDB"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_NE(CString("\xE9").CompareNoCase("\xC9"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
}

TEST(CString, TrimRemovesSpaceTabCrLf) {
  CString s(" \t\r\nabc \r\n\t ");
  s.Trim();
  EXPECT_EQ(s, "abc");
  CString t("xxaxx");
  t.Trim('x');
  EXPECT_EQ(t, "a");
  // The literal is split because "\x0Ba" would be read as the one hex escape 0xBA.
  CString u("\x0B" "a");  // a vertical tab is not a blank here
  u.Trim();
  EXPECT_EQ(u.GetLength(), 2);
}

TEST(CString, IndexedAccessIsChecked) {
  CString s("ab");
  EXPECT_EQ(s.GetAt(1), 'b');
  s.SetAt(0, 'z');
  EXPECT_EQ(s, "zb");
  // An index equal to the length is refused too, so the terminator cannot be read or overwritten
  // through these calls.
  EXPECT_THROW(s.GetAt(2), CIndexException);
  EXPECT_THROW(s.GetAt(-1), CIndexException);
  EXPECT_THROW(s.SetAt(2, 'x'), CIndexException);
}

// A German locale made for the test, so that a decimal comma is in force.
bool UseGermanLocale() {
  // The static initialiser builds the locale once per process, and a failure is remembered as
  // well. LOCPATH must be set before setlocale, which looks there for the new locale; setlocale
  // itself runs on each call because the test switches back to "C".
  static bool made = [] {
    char tmpl[] = "/tmp/vinacle-locale-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    std::string cmd = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return true;
  }();
  return made && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(CString, FormatUsesTheCLocaleWhateverTheUserRuns) {
  if (!UseGermanLocale()) GTEST_SKIP() << "localedef could not make a German locale";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  EXPECT_STREQ(probe, "2,5");  // the locale is really in force
  CString s;
  // 2.25 is exact in binary and lies halfway between 2.2 and 2.3, so rounding to even gives 2.2.
  // The precision in %.3d pads 5 to three digits.
  s.Format("%.1f|%.3f|%d|%.3d", 2.25, 1.5, -7, 5);
  EXPECT_EQ(s, "2.2|1.500|-7|005");
  EXPECT_EQ(FormatC("%.1f", 12.0), "12.0");
  EXPECT_DOUBLE_EQ(StrToDouble("2.3"), 2.3);
  // Parsing stops at the comma, which is no part of an integer.
  EXPECT_EQ(StrToInt("2,3"), 2);
  std::setlocale(LC_ALL, "C");
}

TEST(CString, LongFormat) {
  CString s;
  s.Format("%s", std::string(1000, 'x').c_str());
  EXPECT_EQ(s.GetLength(), 1000);
}

TEST(CString, Tokenize) {
  CString s("host`80`/path``x`");
  // Tokenize keeps its place in pos, so the calls must run in this order on the same variable.
  // Runs of separators count as one: the doubled one after "/path" yields no empty token. When
  // nothing is left the result is empty and pos becomes -1, which tells the end apart.
  int pos = 0;
  EXPECT_EQ(s.Tokenize("`", pos), "host");
  EXPECT_EQ(s.Tokenize("`", pos), "80");
  EXPECT_EQ(s.Tokenize("`", pos), "/path");
  EXPECT_EQ(s.Tokenize("`", pos), "x");
  EXPECT_EQ(s.Tokenize("`", pos), "");
  EXPECT_EQ(pos, -1);
}

struct Utf8Case {
  const char* utf8;
  const char* cp1252;
};

TEST(CString, Utf8ToCp1252) {
  // A valid character without a place in the code page gives one "?" however many bytes it takes,
  // four in the case outside the BMP. The overlong form C0 80 gives one "?" for each of its two
  // bytes.
  const Utf8Case cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},            // été
      {"\xE2\x82\xAC 5", "\x80 5"},                   // euro sign
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},     // curly quotes
      {"\xE6\x97\xA5", "?"},                          // no place in the code page
      {"\xF0\x9F\x8E\xB5", "?"},                      // outside the BMP
      {"\xC3", "?"},                                  // cut sequence
      {"\xC0\x80x", "??x"},                           // overlong form
      {"\x80" "a", "?a"},                             // stray continuation byte
  };
  for (const auto& c : cases) EXPECT_EQ(CString::FromUtf8(c.utf8), c.cp1252) << c.utf8;
}

TEST(CString, Cp1252RoundTripsThroughUtf8) {
  std::string all;
  // Starting at 1 keeps the zero byte out of the string, so byte b stands at index b - 1 in the
  // check below.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  CString s(all);
  CString back = CString::FromUtf8(s.ToUtf8());
  // Bytes the code page leaves undefined come back as "?".
  for (int b = 1; b < 256; ++b) {
    char expected = (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) ? '?' : static_cast<char>(b);
    EXPECT_EQ(back.GetAt(b - 1), expected) << b;
  }
}

TEST(CString, Utf16ToCp1252) {
  // The array has no terminator, so the length 7 is passed along. The last four units give three
  // question marks: one for 0x4E2D, one for the surrogate pair D83C DFB5 together, and one for the
  // lone D800.
  const char16_t text[] = {u'A', 0x00E9, 0x20AC, 0x4E2D, 0xD83C, 0xDFB5, 0xD800};
  EXPECT_EQ(CString::FromUtf16(text, 7), "A\xE9\x80???");
  EXPECT_EQ(CString("\xE9\x80").ToUtf16(), std::u16string(u"\u00E9\u20AC"));
}

TEST(Numbers, ParseLikeTheCLibrary) {
  // Values too large for an int stop at its limits, while the double keeps them. The lower limit
  // is written as -2147483647 - 1 because 2147483648 itself does not fit an int.
  struct Case {
    const char* text;
    int asInt;
    double asDouble;
  } cases[] = {
      {"42", 42, 42.0},      {"  -17x", -17, -17.0}, {"+5", 5, 5.0},
      {"abc", 0, 0.0},       {"", 0, 0.0},           {"2.3", 2, 2.3},
      {"99999999999", 2147483647, 99999999999.0},    {"-99999999999", -2147483647 - 1, -99999999999.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt(c.text), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(StrToDouble(c.text), c.asDouble) << c.text;
  }
  EXPECT_EQ(StrToInt(nullptr), 0);
  EXPECT_EQ(StrToLong("123456"), 123456);
}
