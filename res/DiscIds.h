// Resource ids of the disc dialogs (Read CD, its Advanced Settings and the
// Double CD mode question).
#pragma once

#include <cstddef>

#include "platform/system/Types.h"

constexpr UINT IDD_READCD = 276;
constexpr UINT IDD_DOUBLECDMODE = 281;
constexpr UINT IDD_ADVANCEDSETTINGS = 372;

// The track list's "Use Tag" images (11 x 11, magenta transparent).
constexpr UINT IDB_USETAG_YES = 373;   // ticked: the name is the tag's
constexpr UINT IDB_USETAG_NO = 374;    // empty: the name is the file's
constexpr UINT IDB_USETAG_NONE = 375;  // grey: the file has no tag name

// The bitmaps above as BMP files in memory; false for other ids.
bool LoadDiscBitmap(UINT id, const BYTE** data, std::size_t* size);

// Registers the disc dialogs' templates (called by RegisterProgramResources).
void RegisterDiscDialogs();
