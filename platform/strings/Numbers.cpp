/*
 * Parses numbers and formats text under a fixed C locale, so a decimal comma in the user's locale
 * does not change the result.
 */
#include "platform/strings/Numbers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace {
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}
}  // namespace

long StrToLong(const char* s) {
  if (!s) return 0;
  errno = 0;
  long v = strtol_l(s, nullptr, 10, CLocale());  // clamps to LONG_MIN/LONG_MAX
  return v;
}

int StrToInt(const char* s) {
  long v = StrToLong(s);
  // Where long has 64 bits, "3000000000" fits a long but not an int and ends here as 2147483647.
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

double StrToDouble(const char* s) {
  if (!s) return 0.0;
  return strtod_l(s, nullptr, CLocale());
}

CString FormatC(const char* fmt, ...) {
  CString out;
  va_list args;
  va_start(args, fmt);
  out.FormatV(fmt, args);
  va_end(args);
  return out;
}
