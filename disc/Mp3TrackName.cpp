/*
 * Builds display names for tracks from a file path or from tag texts. Mp3TrackName converts a
 * UTF-8 name to Windows-1252 before it changes case, because LowerAnsi and UpperAnsi map single
 * bytes. Names from tags go through CleanMp3TagName and keep their case.
 */
#include "disc/Mp3TrackName.h"

namespace {

constexpr int kMaxFrameText = 1024;

bool IsValidUtf8(const CString& s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.GetString());
  const unsigned char* end = p + s.GetLength();
  while (p < end) {
    unsigned char c = *p;
    // The lead byte's top bits give the number of continuation bytes: 0xC3 is 110 in its top three
    // bits, so one follows; -1 marks a byte that cannot lead.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A bad lead byte or a sequence cut off by the end makes the text invalid.
    if (extra < 0 || end - p <= extra) return extra == 0;
    for (int i = 1; i <= extra; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += extra + 1;
  }
  return true;
}

bool HasHighBytes(const CString& s) {
  for (int i = 0; i < s.GetLength(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
  return false;
}

}  // namespace

char LowerAnsi(char c) {
  const auto b = static_cast<unsigned char>(c);
  // 0xD7 is the multiplication sign, not a letter, and has no lower case.
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<char>(b + 0x20);
  if (b == 0x8A || b == 0x8C || b == 0x8E) return static_cast<char>(b + 0x10);  // S, OE, Z with caron
  if (b == 0x9F) return static_cast<char>(0xFF);                                 // Y diaeresis
  return c;
}

char UpperAnsi(char c) {
  const auto b = static_cast<unsigned char>(c);
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
  if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<char>(b - 0x10);
  if (b == 0xFF) return static_cast<char>(0x9F);
  return c;
}

CString Mp3TrackName(const CString& path) {
  // The last four characters are dropped without a look at them, so the path must end in an
  // extension such as ".mp3".
  CString name = path.Left(path.GetLength() - 4);
  int slash = name.ReverseFind('/');
  if (slash >= 0) name = name.Mid(slash + 1);
  if (HasHighBytes(name) && IsValidUtf8(name)) name = CString::FromUtf8(name.str());
  name.Replace("_", " ");
  name.Trim();
  for (const char* from : {"   ", "  ", " - ", " -", "- "}) name.Replace(from, "-");
  // "01 - my_song.mp3" is "01-my song" by now and becomes "01-my Song": only the first character
  // and those after a blank are capitalised.
  for (int i = 0; i < name.GetLength(); ++i)
    name.SetAt(i, i == 0 || name[i - 1] == ' ' ? UpperAnsi(name[i]) : LowerAnsi(name[i]));
  return name;
}

CString CleanMp3TagName(const CString& name) {
  CString clean = name;
  clean.Replace("_", " ");
  clean.Trim();
  for (const char* from : {"  ", " - ", " -", "- "}) clean.Replace(from, "-");
  return clean;
}

CString Mp3TagName(const CString& artist, const CString& title, BOOL hasTitle) {
  CString name = artist.Left(kMaxFrameText);
  if (hasTitle) {
    if (!name.IsEmpty()) name += "-";
    name += title.Left(kMaxFrameText);
  }
  return name.IsEmpty() ? name : CleanMp3TagName(name);
}

CString Mp3TagName(const CString& artist, const CString& title) {
  return Mp3TagName(artist, title, !title.IsEmpty());
}
