// The templates of the Grid Size and Units dialogs, in dialog units.
#include "platform/controls/CommonControls.h"
#include "platform/dialog/DialogTemplate.h"
#include "res/LayoutIds.h"

namespace {

// Describes the grid step dialog and the unit choice dialog and registers both through
// RegisterLayoutDialogs. Each function fills a local template and registers it, sharing only these
// styles. The edits and the unit list start empty.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kShown = WS_VISIBLE;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kShown;

void RegisterGridSize() {
  CDialogTemplate t;
  t.id = IDD_GRID_SIZE;
  t.caption = " Grid Size";
  t.style = kDialogStyle;
  t.cx = 156;
  t.cy = 90;
  // The button pair is centred: 50 + 12 + 50 = 112 units wide, so it starts at (156 - 112) / 2 =
  // 22. A new dialog width moves both buttons.
  t.items = {
      {IDC_GRID_GROUP, "Button", "Dimensions", BS_GROUPBOX | kShown, 7, 5, 142, 55},
      {IDC_GRID_HORZ_LABEL, "Static", "Horizontal:", SS_LEFT | kShown, 20, 22, 42, 8},
      {IDC_GRID_HORZ, "Edit", "", kEdit, 66, 20, 68, 13},
      {IDC_GRID_VERT_LABEL, "Static", "Vertical:", SS_LEFT | kShown, 20, 40, 42, 8},
      {IDC_GRID_VERT, "Edit", "", kEdit, 66, 38, 68, 13},
      {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | kShown, 22, 68, 50, 14},
      {2, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | kShown, 84, 68, 50, 14},
  };
  AfxRegisterDialogTemplate(t);
}

void RegisterUnits() {
  CDialogTemplate t;
  t.id = IDD_UNITS;
  t.caption = " Units";
  t.style = kDialogStyle;
  t.cx = 146;
  t.cy = 72;
  // The frame reuses IDC_GRID_GROUP, which works because ids need to differ only within one
  // dialog. The combo box's height of 40 includes its dropped list.
  t.items = {
      {IDC_GRID_GROUP, "Button", "Units", BS_GROUPBOX | kShown, 7, 5, 132, 38},
      {IDC_UNITS_LIST, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kShown, 20, 20, 106, 40},
      {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | kShown, 17, 50, 50, 14},
      {2, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | kShown, 79, 50, 50, 14},
  };
  AfxRegisterDialogTemplate(t);
}

}  // namespace

void RegisterLayoutDialogs() {
  RegisterGridSize();
  RegisterUnits();
}
