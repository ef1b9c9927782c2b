// Resource ids of the disc dialogs (Read CD, its Advanced Settings and the
// Double CD mode question).
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDD_READCD = 276;
constexpr UINT IDD_DOUBLECDMODE = 281;
constexpr UINT IDD_ADVANCEDSETTINGS = 372;

// Registers the disc dialogs' templates (called by RegisterProgramResources).
void RegisterDiscDialogs();
