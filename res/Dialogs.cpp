// The dialog templates of the program (ids, styles, texts, positions and
// sizes in dialog units, font).
#include "platform/dialog/DialogTemplate.h"
#include "platform/gdi/Bitmap.h"
#include "res/CommandIds.h"
#include "res/GalleryIds.h"
#include "res/PrintIds.h"
#include "res/DiscIds.h"
#include "res/Resources.h"
#include "res/ControlIds.h"
#include "res/ExportIds.h"
#include "res/AppIds.h"
#include "res/LayoutIds.h"

namespace {

// Sets up the program's dialogs, menus and bitmap loader in one call. RegisterProgramResources
// registers the message box template built here, then calls the register function of each other
// group, and last installs LoadProgramBitmap as the source of bitmaps.
void RegisterDialogs() {
  CDialogTemplate msg;
  msg.id = IDD_MESSAGE;
  msg.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  msg.cx = 331;
  msg.cy = 57;
  msg.fontFace = "MS Sans Serif";
  msg.pointSize = 8;
  // The buttons and the check box lack WS_VISIBLE, so they start hidden and only the icon and the
  // text show.
  msg.items = {
      {1110, "Button", "", BS_DEFPUSHBUTTON | WS_TABSTOP, 29, 34, 50, 14},
      {1111, "Button", "", BS_PUSHBUTTON | WS_TABSTOP, 88, 34, 50, 14},
      {1112, "Button", "", BS_PUSHBUTTON | WS_TABSTOP, 149, 34, 50, 14},
      {1113, "Static", "", SS_ICON | WS_VISIBLE, 8, 7, 20, 20},
      {1114, "Edit", "", ES_MULTILINE | ES_READONLY | WS_VISIBLE, 36, 12, 288, 12},
      {1137, "Button", "Do not show this message again.", BS_AUTOCHECKBOX | WS_TABSTOP, 37, 24, 184, 9},
  };
  AfxRegisterDialogTemplate(msg);
}

}  // namespace

void RegisterProgramResources() {
  // The flag makes repeated calls harmless: it is set before the work starts, so the templates are
  // registered once.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDialogs();
  RegisterGalleryDialogs();
  RegisterMenus();  // menus and the frame's bitmaps
  RegisterExportDialogs();
  RegisterControlDialogs();
  RegisterPrintDialogs();
  RegisterDiscDialogs();
  RegisterAppDialogs();
  RegisterLayoutDialogs();
  SetBitmapResourceLoader(&LoadProgramBitmap);
}
