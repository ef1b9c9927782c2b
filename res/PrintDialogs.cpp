// The templates of the printing dialogs (dialog units, "MS Sans Serif" 8).
#include "platform/dialog/DialogTemplate.h"
#include "platform/system/MessageBox.h"
#include "res/PrintIds.h"

namespace {

// A caption with a close box, and no sizing border. WS_POPUP is the same bit as kHidden, which
// does not clash because a dialog's own style never goes through Item.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// The option pages are child windows without a frame. DS_CONTROL lets the keyboard move between a
// page's controls and those of the dialog that holds it.
constexpr DWORD kPage = WS_CHILD | DS_CONTROL;
// Marks an item that starts hidden; the others are made visible.
constexpr DWORD kHidden = 0x80000000u;
// The user can pick an entry but not type one. The height given for such an item includes the
// dropped-down part, so 152 fits a dialog only 72 units high.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// kHidden is a mark for this function and is taken out before the item is built; left in, the
// control would ask for WS_POPUP. SS_LEFT | kHidden ends as 0, while BS_GROUPBOX ends as
// BS_GROUPBOX | WS_VISIBLE.
CDialogItemTemplate Item(int id, const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy) {
  style = (style & kHidden) ? (style & ~kHidden) : (style | WS_VISIBLE);
  return {id, cls, text, style, x, y, cx, cy};
}

void RegisterLabelPrint() {
  CDialogTemplate t;
  t.id = IDD_LABEL_PRINT;
  t.caption = " Print";
  t.style = kPopup;
  t.cx = 323;
  t.cy = 324;
  // The hidden items at the end share the area of the check boxes and the Preview line, so both
  // sets cannot be shown at these places. The up-down controls have no UDS_AUTOBUDDY, so the
  // template does not tie them to an edit box.
  t.items = {
      Item(1075, "Button", "Printer", BS_GROUPBOX, 8, 7, 305, 33),
      Item(1139, "ComboBox", "", kList, 17, 19, 230, 152),
      Item(1025, "Button", "&Properties", BS_PUSHBUTTON | WS_TABSTOP, 255, 19, 50, 14),
      Item(1243, "Button", "Print", BS_GROUPBOX, 8, 46, 305, 57),
      Item(1116, "Button", "Print Front Cover", BS_AUTOCHECKBOX | WS_TABSTOP, 18, 58, 156, 10),
      Item(1132, "Button", "Print Back Cover", BS_AUTOCHECKBOX | WS_TABSTOP, 18, 72, 118, 10),
      Item(1133, "Button", "Print Disc", BS_AUTOCHECKBOX | WS_TABSTOP, 18, 86, 81, 10),
      Item(1134, "Button", "Print Disc 2", BS_AUTOCHECKBOX | WS_TABSTOP | kHidden, 131, 86, 70, 10),
      Item(1247, "Button", "", BS_GROUPBOX, 246, 46, 67, 57),
      Item(1170, "Static", "Copies:", SS_LEFT, 266, 64, 24, 8),
      Item(1154, "Edit", "", ES_NUMBER | WS_TABSTOP | WS_BORDER, 266, 73, 30, 12),
      Item(1163, "msctls_updown32", "", 0, 292, 72, 11, 14),
      Item(1248, "Button", "Preview", BS_GROUPBOX, 8, 110, 305, 9),
      Item(1204, "SysTabControl32", "", WS_TABSTOP, 9, 124, 304, 168),
      Item(1202, "Static", "Total pages to print: 1", SS_LEFT, 10, 304, 77, 12),
      Item(IDOK, "Button", "Print", BS_PUSHBUTTON | WS_TABSTOP, 120, 302, 50, 14),
      Item(1249, "Button", "Preview", BS_PUSHBUTTON | WS_TABSTOP, 178, 302, 54, 14),
      Item(IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 240, 302, 50, 14),
      Item(1130, "Button", "", BS_PUSHBUTTON | WS_TABSTOP, 298, 302, 15, 14),
      Item(1119, "Static", "Horizontal:", SS_LEFT | kHidden, 35, 67, 34, 8),
      Item(1071, "Edit", "", WS_TABSTOP | WS_BORDER | kHidden, 35, 75, 34, 12),
      Item(1161, "msctls_updown32", "", kHidden, 69, 75, 11, 14),
      Item(1120, "Static", "Vertical:", SS_LEFT | kHidden, 35, 102, 26, 8),
      Item(1082, "Edit", "", WS_TABSTOP | WS_BORDER | kHidden, 35, 110, 34, 12),
      Item(1162, "msctls_updown32", "", kHidden, 69, 108, 11, 14),
      Item(1203, "Static",
           "To set these values correctly, please print a calibration sheet\r\nand follow the directions on the "
           "printed page.",
           SS_LEFT | kHidden, 98, 84, 214, 28),
  };
  AfxRegisterDialogTemplate(t);
}

// Control ids need to be unique only within one dialog: 1116 is the front cover check box in the
// Print dialog, but shows the CD printer settings here.
void RegisterPrintMedia() {
  CDialogTemplate t;
  t.id = IDD_PRINT_MEDIA;
  t.style = kPopup;
  t.cx = 302;
  t.cy = 235;
  // CBS_SORT orders all four lists by text, so an entry's position says nothing about the order in
  // which it was added.
  t.items = {
      Item(1166, "Button", "Settings for printing on paper labels.", BS_GROUPBOX, 12, 9, 279, 79),
      Item(1062, "Static", "Media Type", SS_LEFT, 24, 24, 68, 8),
      Item(1038, "ComboBox", "", kList | CBS_SORT, 24, 34, 161, 126),
      Item(1126, "Button", "Print Driver Properties", BS_PUSHBUTTON | WS_TABSTOP, 195, 33, 84, 14),
      Item(1119, "Static", "Paper Tray", SS_LEFT, 24, 54, 90, 8),
      Item(1200, "ComboBox", "", kList | CBS_SORT, 24, 63, 161, 126),
      Item(1116, "Button", "Show CD printer settings.", BS_AUTOCHECKBOX | WS_TABSTOP, 13, 101, 103, 10),
      Item(1168, "Button", "Settings for printing directly on a CD.   (Requires a CD printer)", BS_GROUPBOX, 12, 122,
           279, 79),
      Item(1120, "Static", "Media Type", SS_LEFT, 24, 137, 68, 8),
      Item(1176, "ComboBox", "", kList | CBS_SORT, 24, 146, 161, 126),
      Item(1127, "Button", "Print Driver Properties", BS_PUSHBUTTON | WS_TABSTOP, 195, 145, 84, 14),
      Item(1121, "Static", "CD Printer Tray", SS_LEFT, 24, 167, 90, 8),
      Item(1205, "ComboBox", "", kList | CBS_SORT, 24, 176, 161, 126),
      Item(IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 164, 211, 50, 14),
      Item(IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 220, 211, 50, 14),
      Item(1130, "Button", "", BS_PUSHBUTTON | WS_TABSTOP, 276, 211, 15, 14),
  };
  AfxRegisterDialogTemplate(t);
}

void RegisterPreview() {
  CDialogTemplate t;
  t.id = IDD_PRINT_PREVIEW;
  t.caption = " Print Preview";
  t.style = kPopup;
  t.cx = 420;
  t.cy = 330;
  // Close carries IDCANCEL, so Escape reaches it too. The hidden static 1003 marks out a rectangle
  // below the buttons: 7 + 406 and 26 + 297 leave 7 units free at the right and bottom of the 420
  // x 330 dialog.
  t.items = {
      Item(IDOK, "Button", "Print", BS_PUSHBUTTON | WS_TABSTOP, 7, 5, 54, 14),
      Item(1001, "Button", "Prev Page", BS_PUSHBUTTON | WS_TABSTOP, 66, 5, 54, 14),
      Item(1002, "Button", "Next Page", BS_PUSHBUTTON | WS_TABSTOP, 125, 5, 54, 14),
      Item(IDCANCEL, "Button", "Close", BS_PUSHBUTTON | WS_TABSTOP, 184, 5, 54, 14),
      Item(1003, "Static", "", SS_LEFT | kHidden, 7, 26, 406, 297),
  };
  AfxRegisterDialogTemplate(t);
}

// The front, back and disc pages use the same ids for the same controls, so code can address them
// alike; disc enlarges the first button and list and adds a fourth row.
void RegisterPage(UINT id, bool disc) {
  CDialogTemplate t;
  t.id = id;
  t.style = kPage;
  t.cx = 301;
  t.cy = 154;
  // The blank page is registered with its size but no items, and disc has no effect on it.
  if (id != IDD_PRINT_BLANK_PAGE) {
    t.items = {
        Item(1126, "Button", "Button1", BS_PUSHBUTTON, 4, 4, 97, disc ? 99 : 89),
        Item(1062, "Static", "Label Template", SS_LEFT, 170, 10, 100, 8),
        Item(1038, "ComboBox", "", kList | CBS_SORT, 170, 19, 103, disc ? 150 : 100),
        Item(1127, "Button", "Edit", BS_PUSHBUTTON | WS_TABSTOP, 275, 19, 18, 12),
        Item(1119, "Static", "Border", SS_LEFT, 170, 41, 100, 8),
        Item(1200, "ComboBox", "", kList, 170, 50, 123, 100),
        Item(1120, "Static", "Background Overlap", SS_LEFT, 170, 72, 100, 8),
        Item(1176, "ComboBox", "", kList, 170, 81, 123, 100),
    };
    // The labels step by 31 units, at y 10, 41, 72 and 103, each with its list 9 units below. The
    // hidden button 1129 overlaps list 1205, so the two cannot be shown together here.
    if (disc) {
      t.items.push_back(Item(1121, "Static", "Duplicate - Disc Position", SS_LEFT, 170, 103, 120, 8));
      t.items.push_back(Item(1205, "ComboBox", "", kList, 170, 112, 123, 100));
      t.items.push_back(Item(1129, "Button", "CD Printer Properties", BS_PUSHBUTTON | kHidden, 152, 108, 100, 14));
    }
  }
  AfxRegisterDialogTemplate(t);
}

// File > Print Setup: the printer and its properties.
void RegisterPrintSetup() {
  CDialogTemplate t;
  t.id = IDD_PRINT_SETUP;
  t.caption = " Print Setup";
  t.style = kPopup;
  t.cx = 262;
  t.cy = 72;
  t.items = {
      Item(1075, "Button", "Printer", BS_GROUPBOX, 8, 7, 246, 33),
      Item(1139, "ComboBox", "", kList, 17, 19, 166, 152),
      Item(1025, "Button", "&Properties...", BS_PUSHBUTTON | WS_TABSTOP, 191, 19, 55, 14),
      Item(IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 148, 50, 50, 14),
      Item(IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 204, 50, 50, 14),
  };
  AfxRegisterDialogTemplate(t);
}

}  // namespace

// The builders above are local to this file, so a new dialog needs its call added here.
void RegisterPrintDialogs() {
  RegisterLabelPrint();
  RegisterPrintMedia();
  RegisterPreview();
  RegisterPrintSetup();
  RegisterPage(IDD_PRINT_FRONT_PAGE, false);
  RegisterPage(IDD_PRINT_BACK_PAGE, false);
  RegisterPage(IDD_PRINT_DISC_PAGE, true);
  RegisterPage(IDD_PRINT_BLANK_PAGE, false);
}
