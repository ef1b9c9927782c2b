// Resource ids of the printing dialogs: the Print dialog, the media
// dialog, the four print option pages and Print Setup.
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDD_PRINT_FRONT_PAGE = 398;
constexpr UINT IDD_PRINT_BACK_PAGE = 399;
constexpr UINT IDD_PRINT_DISC_PAGE = 400;
constexpr UINT IDD_PRINT_BLANK_PAGE = 445;
constexpr UINT IDD_PRINT_MEDIA = 448;
constexpr UINT IDD_LABEL_PRINT = 1539;
constexpr UINT IDD_PRINT_PREVIEW = 1541;  // the print preview window
constexpr UINT IDD_PRINT_SETUP = 1542;    // File > Print Setup

// Registers the templates above (called by RegisterProgramResources).
void RegisterPrintDialogs();
