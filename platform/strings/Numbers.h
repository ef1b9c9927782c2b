// Number parsing and formatting in the C locale, whatever locale the user
// runs. Parsing follows the C library's atoi/atol/atof: leading blanks, an
// optional sign, as many digits as stand there, 0 when there are none; a value
// past the type's range is clamped.
#pragma once

#include "platform/strings/String.h"

int StrToInt(const char* s);
long StrToLong(const char* s);
double StrToDouble(const char* s);

// printf into a CString in the C locale (CString::Format does the same).
CString FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
