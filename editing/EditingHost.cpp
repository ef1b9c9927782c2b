/*
 * Holds the default host's answers that need the system or a dialog; the others are plain fields
 * in the class. A derived host that doesn't override them gets the same behaviour.
 */
#include "editing/EditingHost.h"

#include "disc/DoubleCDModeDlg.h"
#include "platform/dialog/FileDialog.h"
#include "platform/system/Clipboard.h"
#include "platform/window/WinApp.h"
#include "platform/window/Wnd.h"

// The sign bit means held; the low bit is only the toggle state, so a nonzero test would be wrong.
BOOL CEditingHost::IsKeyDown(int vk) { return GetKeyState(vk) < 0; }

BOOL CEditingHost::ClipboardHas(UINT format) { return IsClipboardFormatAvailable(format); }

BOOL CEditingHost::ChooseImageFile(CString& folder, CString& path) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  "All Image Files|*.jpg;*.jpeg;*.bmp;*.dib;*.gif;*.tif;*.tiff;*.png;*.ico;*.wmf;*.emf|JPEG Files "
                  "(*.jpg;*.jpeg)|*.JPG;*.JPEG|Bitmap Files (*.bmp;*.dib)|*.BMP;*.DIB|GIFF Files (*.gif)|*.gif|TIFF "
                  "Files (*.tif;*.tiff)|*.tif;*tiff|PNG Files (*.png)|*.png|Icon Files (*.ico)|*.ico|MetaFiles "
                  "(*.wmf;*.emf)|*.WMF;*.EMF|All Files (*.*)|*.*||",
                  AfxGetMainWnd());
  dlg.m_ofn.strTitle = "Insert Image";
  dlg.m_ofn.strInitialDir = folder;
  if (dlg.DoModal() != IDOK) return FALSE;
  path = dlg.GetPathName();
  const int slash = path.ReverseFind('/');
  // Keeps the trailing slash: "/a/b.png" gives "/a/". Cancelling leaves both strings untouched.
  if (slash >= 0) folder = path.Left(slash + 1);
  return TRUE;
}

int CEditingHost::ChooseDisc(const CString& question) {
  int disc = 1;
  CDoubleCDModeDlg dlg(question, disc, AfxGetMainWnd());
  // The answer is DoModal's own result, not the disc variable.
  return static_cast<int>(dlg.DoModal());
}
