// The templates of the disc dialogs, in dialog units.
#include "platform/controls/CommonControls.h"
#include "platform/dialog/DialogTemplate.h"
#include "res/DiscIds.h"

namespace {

// Describes three dialogs as data and registers them with the platform. RegisterDiscDialogs runs
// one function per dialog; each fills a local template with a frame, a size and a list of
// controls, then registers it. The functions share only the style constants and do not depend on
// each other's order. No font is set here, so the defaults of CDialogTemplate apply.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kShown = WS_VISIBLE;
// Neither kPush nor kCheck includes WS_VISIBLE. A control without kShown beside it starts hidden.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

void RegisterReadCD() {
  CDialogTemplate t;
  t.id = IDD_READCD;
  t.style = kDialogStyle;
  t.cx = 270;
  t.cy = 226;
  // Some controls share the same place, and the hidden ones are for another state of the dialog.
  // Buttons 1127 and 1128 and check box 1134 lie under "Advanced Settings" at x = 8, and the list
  // view 1104 with its "Preview:" caption covers part of the track list and the group box. Showing
  // one of these calls for hiding what it overlaps.
  t.items = {
      {1120, "Static", "Note: The search will always retrieve\r\nthe number of tracks and track times.", SS_LEFT | kShown,
       111, 142, 135, 30},
      {1125, "ListBox", "",
       LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | kShown, 8, 16, 254, 76},
      {1062, "Static", "Match:", SS_LEFT | kShown, 9, 6, 99, 8, WS_EX_CLIENTEDGE},
      {1133, "Button", "Freedb", kCheck | kShown, 20, 120, 38, 10},
      {1116, "Button", "CD-TEXT", kCheck | kShown, 20, 137, 52, 10},
      {1132, "Button", "CDPlayer.ini", kCheck | kShown, 20, 154, 52, 10},
      {1172, "Button", "MP3 Files", kCheck | kShown, 20, 171, 47, 10},
      {1127, "Button", "", kPush, 8, 203, 16, 14},
      {1128, "Button", "", kPush, 27, 203, 16, 14},
      {1126, "Button", "Advanced Settings", kPush | kShown, 8, 203, 71, 14},
      {1134, "Button", "Only add the track times.", kCheck, 8, 207, 94, 10},
      {1, "Button", "Read CD", BS_DEFPUSHBUTTON | WS_TABSTOP | kShown, 131, 203, 50, 14},
      {2, "Button", "Cancel", kPush | kShown, 189, 203, 50, 14},
      {1104, "SysListView32", "", LVS_REPORT | LVS_NOCOLUMNHEADER | WS_TABSTOP, 80, 16, 182, 177, WS_EX_CLIENTEDGE},
      {1119, "Static", "Preview:", SS_LEFT, 140, 6, 28, 8, WS_EX_CLIENTEDGE},
      {1166, "Button", "Search for Album Information", BS_GROUPBOX | kShown, 8, 103, 253, 89},
      {1130, "Button", "", kPush | kShown, 246, 203, 15, 14},
  };
  AfxRegisterDialogTemplate(t);
}

void RegisterDoubleCDMode() {
  CDialogTemplate t;
  t.id = IDD_DOUBLECDMODE;
  t.caption = " Double CD mode";
  t.style = kDialogStyle;
  t.cx = 199;
  t.cy = 82;
  // Control ids are unique only within one dialog: 1130 is the "Disc 2" radio button here but a
  // push button in the other two. Ids 1 and 2 are the standard IDOK and IDCANCEL. Only the first
  // radio button is a tab stop; neither is checked by the template.
  t.items = {
      {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | kShown, 44, 59, 50, 14},
      {2, "Button", "Cancel", kPush | kShown, 103, 59, 50, 14},
      {1062, "Static", "Which disc would you like to add the text?", SS_LEFT | kShown, 38, 8, 158, 8},
      {1129, "Button", "Disc 1", BS_AUTORADIOBUTTON | WS_TABSTOP | kShown, 81, 25, 36, 10},
      {1130, "Button", "Disc 2", BS_AUTORADIOBUTTON | kShown, 81, 40, 36, 10},
      {1119, "Static", "", SS_ICON | kShown, 11, 8, 21, 20},
  };
  AfxRegisterDialogTemplate(t);
}

void RegisterAdvancedSettings() {
  CDialogTemplate t;
  t.id = IDD_ADVANCEDSETTINGS;
  t.caption = " Advanced Settings";
  t.style = kDialogStyle;
  t.cx = 250;
  t.cy = 179;
  // The combo box's height of 80 includes its dropped list, so it may reach over the controls
  // below without a clash. The server list and the path are empty here and have to be filled at
  // run time.
  t.items = {
      {1062, "Button", "Freedb  Settings", BS_GROUPBOX | kShown, 7, 7, 236, 45},
      {1120, "Static", "Freedb Server", SS_LEFT | kShown, 17, 27, 50, 8},
      {1038, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | kShown, 75, 25, 158, 80},
      {1119, "Button", "CDPlayer.ini  Settings", BS_GROUPBOX | kShown, 7, 58, 236, 45},
      {1171, "Static", "CDPlayer.ini  Path", SS_LEFT | kShown, 17, 78, 57, 8},
      {1169, "Edit", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kShown, 75, 76, 110, 13},
      {1127, "Button", "Browse", kPush | kShown, 189, 75, 44, 14},
      {1173, "Button", "MP3 Settings", BS_GROUPBOX | kShown, 7, 109, 236, 38},
      {1132, "Button", "Use ID3 tag information when possible.", kCheck | kShown, 17, 127, 180, 10},
      {1, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | kShown, 111, 158, 50, 14},
      {2, "Button", "Cancel", kPush | kShown, 169, 158, 50, 14},
      {1130, "Button", "", kPush | kShown, 228, 158, 15, 14},
  };
  AfxRegisterDialogTemplate(t);
}

}  // namespace

void RegisterDiscDialogs() {
  RegisterReadCD();
  RegisterDoubleCDMode();
  RegisterAdvancedSettings();
}
