// The installed font families, as the screen offers them for a font list.
#pragma once

#include <vector>

#include "platform/strings/String.h"

// Families of the scalable (outline) faces known to fontconfig, each once,
// in the order fontconfig lists them; names in Windows-1252 (a name with a
// character outside it is left out, since no item could store it).
std::vector<CString> EnumScalableFontFamilies();
