// The program's resources: dialog templates and bitmaps, registered with
// the platform at start-up.
#pragma once

#include "platform/system/Types.h"

// Resource ids.
constexpr UINT IDR_MAINFRAME = 128;        // the application's icon (32 x 32 on magenta)
constexpr UINT IDB_PATTERN1 = 356;         // background of windows, panels and dialogs
constexpr UINT IDB_PATTERN2 = 357;         // the canvas round the label pages
constexpr UINT IDB_DIALOG_ICONS = 360;     // 26 icons of 16 x 16 on magenta
constexpr UINT IDB_TOOL_ICONS = 416;       // 41 icons of 19 x 19 on magenta
constexpr UINT IDB_BAR_MARK = 429;         // 11 x 93, magenta transparent
constexpr UINT IDB_CHECK_DISABLED = 387;   // 13 x 13 check-box images
constexpr UINT IDB_CHECK_EMPTY = 388;
constexpr UINT IDB_CHECK_TICKED = 389;
constexpr UINT IDD_MESSAGE = 273;

// Registers the dialog templates and the bitmap loader (idempotent).
void RegisterProgramResources();

// The bytes of a bitmap resource (a BMP file); false for an unknown id.
bool LoadProgramBitmap(UINT id, const BYTE** data, std::size_t* size);
