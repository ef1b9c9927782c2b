// The image search dialog's template: a captioned popup whose controls the
// dialog places itself in pixels (its window is 335 x 400).
#include "platform/dialog/DialogTemplate.h"
#include "res/GalleryIds.h"

void RegisterGalleryDialogs() {
  CDialogTemplate t;
  t.id = IDD_IMAGE_SEARCH;
  t.caption = " Click on a folder to start your search.";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 1;
  t.cy = 1;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  AfxRegisterDialogTemplate(t);
}
