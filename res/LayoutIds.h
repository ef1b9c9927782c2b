// Resource ids of the Layout menu's dialogs: grid step and units.
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDD_GRID_SIZE = 284;
constexpr UINT IDD_UNITS = 396;

// Controls of the two dialogs.
constexpr UINT IDC_GRID_GROUP = 1062;       // "Dimensions" / "Units" frame
constexpr UINT IDC_GRID_HORZ_LABEL = 1119;  // "Horizontal:"
constexpr UINT IDC_GRID_VERT_LABEL = 1120;  // "Vertical:"
constexpr UINT IDC_GRID_HORZ = 1071;        // horizontal step
constexpr UINT IDC_GRID_VERT = 1082;        // vertical step
constexpr UINT IDC_UNITS_LIST = 1038;       // "Inches", "Millimeters"

// Registers the templates above (called from RegisterProgramResources).
void RegisterLayoutDialogs();
