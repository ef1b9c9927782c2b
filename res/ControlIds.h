// Resource ids of the tool bars' and panels' controls and their dialog.
#pragma once

#include "platform/system/Types.h"

constexpr UINT IDB_COLOR_PALETTE = 422;       // the colour bar's 82 x 2 cells, 739 x 19
constexpr UINT IDB_COLOR_WHEEL = 423;         // the Custom Color dialog's wheel, 202 x 201
constexpr UINT IDB_COLOR_PALETTE_GRAY = 444;  // the same cells in greys
constexpr UINT IDD_CUSTOM_COLOR = 130;        // " Custom Color"

// The Text Editor panel's track buttons.
constexpr UINT IDC_TRACK_REMOVE = 1108;
constexpr UINT IDC_TRACK_MOVE_UP = 1109;
constexpr UINT IDC_TRACK_MOVE_DOWN = 1110;

// The bitmaps above (a BMP file in memory); false for another id.
bool LoadControlBitmap(UINT id, const BYTE** data, std::size_t* size);
// The colour bar's cells: column 0..81, row 0 (top) or 1 (bottom).
COLORREF PaletteCellColor(int column, int row);
// The grey that stands for a colour in the greyed palette (8n + 4).
COLORREF PaletteGray(COLORREF color);

// Registers the templates above (called from the program's resources).
void RegisterControlDialogs();
