// Dialog templates kept as data: ids, styles, texts, positions and sizes in
// dialog units, and the template's font. The program registers its
// templates at start-up (res/); dialogs are built from them by id.
#pragma once

#include <vector>

#include "platform/strings/String.h"
#include "platform/window/Messages.h"

struct CDialogItemTemplate {
  int id;
  CString className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", "SysListView32", ...
  CString text;
  DWORD style;  // WS_CHILD and WS_VISIBLE are added unless the item says otherwise
  int x, y, cx, cy;  // dialog units
  DWORD exStyle = 0;
};

struct CDialogTemplate {
  UINT id = 0;
  CString caption;
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  CString fontFace = "MS Sans Serif";
  int pointSize = 8;
  std::vector<CDialogItemTemplate> items;
  DWORD exStyle = 0;
};

// Registers (or replaces) a template under its id.
void AfxRegisterDialogTemplate(const CDialogTemplate& t);
// The template of an id; nullptr when none is registered.
const CDialogTemplate* AfxFindDialogTemplate(UINT id);

// The dialog base units of a font (average character width, height), as the
// dialog manager computes them, and the conversions of dialog units.
struct CDialogUnits {
  int baseX = 6;
  int baseY = 13;
  int ToPixelsX(int dlu) const { return MulDivRound(dlu, baseX, 4); }
  int ToPixelsY(int dlu) const { return MulDivRound(dlu, baseY, 8); }
  static int MulDivRound(int a, int b, int c);
};
CDialogUnits AfxDialogUnitsForFont(const char* face, int pointSize);

// The installed face that stands for an interface face of the templates.
CString AfxMapDialogFace(const char* face);
