// Resource ids of the printing dialogs: the Print dialog, the media
// dialog and the four print option pages.
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDD_PRINT_FRONT_PAGE = 398;
constexpr UINT IDD_PRINT_BACK_PAGE = 399;
constexpr UINT IDD_PRINT_DISC_PAGE = 400;
constexpr UINT IDD_PRINT_BLANK_PAGE = 445;
constexpr UINT IDD_PRINT_MEDIA = 448;
constexpr UINT IDD_LABEL_PRINT = 1539;
constexpr UINT IDD_PRINT_PREVIEW = 1541;  // the print preview window

// Registers the templates above (called by RegisterProgramResources).
void RegisterPrintDialogs();
