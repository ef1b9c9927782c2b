// Dialog templates of the New Document dialog, the Change Label Template
// dialog, the label alignment wizard and the export dialog.
#include "platform/controls/CommonControls.h"
#include "platform/system/MessageBox.h"
#include "platform/dialog/DialogTemplate.h"
#include "res/ExportIds.h"

namespace {

// Builds the templates of four dialogs and registers them. Each builder returns a finished
// CDialogTemplate by value, and RegisterExportDialogs passes the four results on one after
// another, so a builder has no effect until it is called there. The builders share the style
// constants below and keep no other state. Lists, drop-downs and previews carry no content, only
// their ids, places and styles.
constexpr DWORD kPopup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// These three styles leave out WS_VISIBLE, so each control states for itself whether it starts
// shown. The wizard relies on this for its hidden drop-downs and its toggle button.
constexpr DWORD kList = WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY;
constexpr DWORD kDrop = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

CDialogTemplate NewDocument() {
  CDialogTemplate t;
  t.id = IDD_NEW_DOCUMENT;
  t.caption = " New Document";
  t.style = kPopup;
  t.cx = 165;
  t.cy = 161;
  // LBS_NOINTEGRALHEIGHT keeps the list at exactly 101 units instead of shrinking it to whole
  // rows. It is owner-drawn, so the dialog must paint the rows, while LBS_HASSTRINGS lets the list
  // keep their texts. Check box 1116 has no label until one is set.
  t.items = {
      {1104, "ListBox", "", kList | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VISIBLE, 8, 9, 148, 101},
      {1116, "Button", "", BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 9, 121, 152, 8},
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 50, 139, 50, 14},
      {IDCANCEL, "Button", "Cancel", kPush | WS_VISIBLE, 106, 139, 50, 14},
  };
  return t;
}

CDialogTemplate ChangeTemplate() {
  CDialogTemplate t;
  t.id = IDD_CHANGE_TEMPLATE;
  t.caption = " Change Label Template";
  t.style = kPopup;
  t.cx = 430;
  t.cy = 287;
  // Two equal columns, the right one 212 units further on: disc labels at x = 7, case labels at x
  // = 219. The three buttons under a list are 68 wide and end at 7 + 3 * 68 = 211, the list's
  // right edge, so a new list width needs new button widths. Both lists have LBS_SORT, so an added
  // string's position comes from its text and not from the order of adding; use the index the list
  // returns. The previews 1126 to 1128 are push buttons without text, 141 units apart, each under
  // its caption.
  t.items = {
      {1062, "Static", "Disc Labels - CD Printers", WS_VISIBLE, 7, 7, 79, 8},
      {1104, "ListBox", "", kList | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VISIBLE, 7, 15, 204, 86},
      {1071, "Button", "Edit Dimensions", kPush | WS_VISIBLE, 7, 102, 68, 14},
      {1179, "Button", "Create New", kPush | WS_VISIBLE, 75, 102, 68, 14},
      {1189, "Button", "Delete", kPush | WS_VISIBLE, 143, 102, 68, 14},
      {1119, "Static", "Case Labels", WS_VISIBLE, 219, 7, 40, 8},
      {1125, "ListBox", "", kList | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VISIBLE, 219, 15, 204, 86},
      {1082, "Button", "Edit Dimensions", kPush | WS_VISIBLE, 219, 102, 68, 14},
      {1181, "Button", "Create New", kPush | WS_VISIBLE, 287, 102, 68, 14},
      {1130, "Button", "Delete", kPush | WS_VISIBLE, 355, 102, 68, 14},
      {1120, "Static", "Disc", SS_CENTER | WS_VISIBLE, 9, 126, 130, 8},
      {1121, "Static", "Preview - Page 2", SS_CENTER | WS_VISIBLE, 149, 126, 131, 8},
      {1166, "Static", "Preview - Page 3", SS_CENTER | WS_VISIBLE, 290, 126, 131, 8},
      {1126, "Button", "", kPush | WS_VISIBLE, 7, 135, 133, 124},
      {1127, "Button", "", kPush | WS_VISIBLE, 148, 135, 133, 124},
      {1128, "Button", "", kPush | WS_VISIBLE, 289, 135, 133, 124},
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 314, 267, 50, 14},
      {IDCANCEL, "Button", "Cancel", kPush | WS_VISIBLE, 372, 267, 50, 14},
  };
  return t;
}

// The wizard lays its controls out in pixels when it starts; the template
// gives their ids, kinds and texts (the lists are filled by the wizard).
// Pages, Orientation, Folded Cover, their captions and the toggle start
// hidden.
CDialogTemplate AlignWizard() {
  CDialogTemplate t;
  t.id = IDD_ALIGN_WIZARD;
  t.caption = " Label Alignment Wizard";
  t.style = kPopup;
  t.cx = 500;
  t.cy = 330;
  // Each spin control stands at the right edge of the edit it follows, such as 4 + 50 = 54 for
  // "Left - Disc 1". No buddy style is set, so the template does not link the two; the pairing by
  // id, 1185 with 1161 or 1187 with 1190, is left to the wizard's code. Spin ids do not run in
  // step with edit ids, so one cannot be computed from the other.
  t.items = {
      {1062, "Static", "Name", WS_VISIBLE, 8, 2, 20, 8},
      {1071, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 7, 10, 130, 13},
      {1173, "Static", "Units", WS_VISIBLE, 140, 2, 20, 8},
      {1038, "ComboBox", "", kDrop | WS_VISIBLE, 140, 10, 48, 60},
      {1171, "Static", "Paper Size", WS_VISIBLE, 192, 2, 36, 8},
      {1200, "ComboBox", "", kDrop | WS_VISIBLE, 192, 10, 96, 60},
      {1202, "Static", "Pages", 0, 292, 2, 22, 8},
      {1205, "ComboBox", "", kDrop, 292, 10, 44, 60},
      {1201, "Static", "Orientation", 0, 340, 2, 36, 8},
      {1176, "ComboBox", "", kDrop, 340, 10, 54, 60},
      {1203, "Static", "Folded Cover", 0, 398, 2, 44, 8},
      {1178, "ComboBox", "", kDrop, 398, 10, 44, 60},
      {1204, "Button", "", kPush, 7, 28, 97, 24},
      {1126, "Button", "", kPush | WS_VISIBLE, 60, 60, 380, 250},
      {1119, "Static", "Left - Disc 1", WS_VISIBLE, 4, 100, 50, 8},
      {1185, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 4, 110, 50, 13},
      {1161, "msctls_updown32", "", WS_VISIBLE, 54, 110, 11, 13},
      {1120, "Static", "Top - Disc 1", WS_VISIBLE, 100, 44, 50, 8},
      {1186, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 100, 52, 50, 13},
      {1162, "msctls_updown32", "", WS_VISIBLE, 150, 52, 11, 13},
      {1121, "Static", "Left - Disc 2", WS_VISIBLE, 4, 200, 50, 8},
      {1187, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 4, 210, 50, 13},
      {1190, "msctls_updown32", "", WS_VISIBLE, 54, 210, 11, 13},
      {1166, "Static", "Top - Disc 2", WS_VISIBLE, 200, 44, 50, 8},
      {1188, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 200, 52, 50, 13},
      {1191, "msctls_updown32", "", WS_VISIBLE, 250, 52, 11, 13},
      {1168, "Static", "Outer Diameter", WS_VISIBLE, 444, 100, 50, 8},
      {1183, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 444, 110, 50, 13},
      {1192, "msctls_updown32", "", WS_VISIBLE, 494, 110, 11, 13},
      {1170, "Static", "Inner Diameter", WS_VISIBLE, 444, 150, 50, 8},
      {1184, "Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE, 444, 160, 50, 13},
      {1195, "msctls_updown32", "", WS_VISIBLE, 494, 160, 11, 13},
      {IDOK, "Button", "Save", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 380, 10, 50, 14},
      {IDCANCEL, "Button", "Cancel", kPush | WS_VISIBLE, 440, 10, 50, 14},
  };
  return t;
}

CDialogTemplate ExportImage() {
  CDialogTemplate t;
  t.id = IDD_EXPORT_IMAGE;
  t.caption = " Export Label To Image File";
  t.style = kPopup;
  t.cx = 385;
  t.cy = 274;
  // The five drop-downs follow one pattern: a caption, its list 9 units below, and the next pair
  // 29 units further down, from 28 to 144. A sixth would start at 173 and end close to the group's
  // lower edge at 4 + 187 = 191. Their height of 100 covers the dropped list as well. Texts 1173
  // and 1201 both start as "Width x Height:", so the id is the only way to tell them apart.
  t.items = {
      {1119, "Button", "Preview", BS_GROUPBOX | WS_VISIBLE, 7, 4, 257, 242},
      {1126, "Button", "", kPush | WS_VISIBLE, 9, 12, 252, 231},
      {1062, "Button", "Image Settings", BS_GROUPBOX | WS_VISIBLE, 273, 4, 103, 187},
      {1120, "Static", "Label", WS_VISIBLE, 283, 19, 86, 8},
      {1038, "ComboBox", "", kDrop | WS_VISIBLE, 283, 28, 84, 100},
      {1121, "Static", "Image Type", WS_VISIBLE, 283, 48, 86, 8},
      {1200, "ComboBox", "", kDrop | WS_VISIBLE, 283, 57, 84, 100},
      {1166, "Static", "Resolution (Dots Per Inch)", WS_VISIBLE, 283, 77, 86, 8},
      {1176, "ComboBox", "", kDrop | WS_VISIBLE, 283, 86, 84, 100},
      {1168, "Static", "Border", WS_VISIBLE, 283, 106, 86, 8},
      {1177, "ComboBox", "", kDrop | WS_VISIBLE, 283, 115, 84, 100},
      {1170, "Static", "Background Overlap", WS_VISIBLE, 283, 135, 86, 8},
      {1178, "ComboBox", "", kDrop | WS_VISIBLE, 283, 144, 84, 100},
      {1171, "Button", "Width x Height", BS_GROUPBOX | WS_VISIBLE, 273, 199, 103, 47},
      {1173, "Static", "Width x Height:", SS_CENTER | WS_VISIBLE, 277, 215, 96, 10},
      {1201, "Static", "Width x Height:", SS_CENTER | WS_VISIBLE, 277, 229, 96, 10},
      {IDOK, "Button", "Save Image", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 250, 254, 70, 14},
      {IDCANCEL, "Button", "Cancel", kPush | WS_VISIBLE, 327, 254, 50, 14},
  };
  return t;
}

}  // namespace

void RegisterExportDialogs() {
  // Each template has its own dialog id, so the order of these calls does not matter.
  AfxRegisterDialogTemplate(NewDocument());
  AfxRegisterDialogTemplate(ChangeTemplate());
  AfxRegisterDialogTemplate(AlignWizard());
  AfxRegisterDialogTemplate(ExportImage());
}
