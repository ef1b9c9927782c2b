// The application shell's dialog templates: the About box.
#include "platform/dialog/DialogTemplate.h"
#include "platform/controls/Controls.h"
#include "res/AppIds.h"

// Builds the About box as a local template, its frame first and then its controls, and hands the
// finished template to the dialog registry under IDD_ABOUTBOX.
void RegisterAppDialogs() {
  CDialogTemplate about;
  about.id = IDD_ABOUTBOX;
  about.caption = " About Vinacle";
  about.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // Every control is centred on this width, so changing it means moving them all: 10 + 216 + 10,
  // 18 + 200 + 18, 48 + 140 + 48 and 93 + 50 + 93 each give 236.
  about.cx = 236;
  // The OK button ends at 124 + 14 = 138, which leaves 12 below it.
  about.cy = 150;
  about.fontFace = "MS Sans Serif";
  about.pointSize = 8;
  about.items = {
      {IDC_ABOUT_VERSION, "Static", "Vinacle Version 3.0", SS_CENTER | WS_VISIBLE, 10, 10, 216, 10},
      {IDC_ABOUT_NOTICE, "Static", "Copyright (C) The Vinacle developers", SS_CENTER | WS_VISIBLE, 10, 22, 216, 10},
      {IDC_ABOUT_THANKS, "Edit",
       "Thanks to everyone who tried the early versions, sent their label templates and told us what was "
       "missing. Vinacle is made with free software: a portable widget toolkit, the common image libraries "
       "and the printing system of the desktop.",
       ES_MULTILINE | ES_READONLY | ES_CENTER | WS_VISIBLE, 18, 38, 200, 44},
      {IDC_ABOUT_WEBSITE, "Button", "https://vinacle.example.org", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 48, 90, 140, 22},
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 93, 124, 50, 14},
  };
  AfxRegisterDialogTemplate(about);
}
