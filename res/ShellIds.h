// Resource ids of the main frame, its bars, menus and the splash screen.
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDB_MAINBAR = 246;           // main tool bar, 16 images of 55 x 40
constexpr UINT IDB_MENU_ICONS = 264;        // menu icons for disabled items, 24 of 16 x 16
constexpr UINT IDB_READCD_ICONS = 272;      // Read CD dialog, 5 of 32 x 32
constexpr UINT IDD_SPLASH = 288;            // the splash window
constexpr UINT IDB_SPLASH = 289;            // the splash picture, 300 x 300, magenta outside
constexpr UINT IDB_MAINBAR_HOT = 348;       // main tool bar, hot images
constexpr UINT IDB_MAINBAR_DISABLED = 358;  // main tool bar, disabled images
constexpr UINT IDB_PROPBAR = 413;           // properties tool bar, 12 of 19 x 19
constexpr UINT IDB_PROPBAR_HOT = 414;       // properties tool bar, hot images
constexpr UINT IDB_CASE_ICONS = 433;        // New Document dialog, 4 of 37 x 32
constexpr UINT IDC_SIZE_PANEL = 437;        // sizing cursor of the panels' side edges

// The bytes of one of these bitmaps (a BMP file); false for another id.
bool LoadShellBitmap(UINT id, const BYTE** data, std::size_t* size);
