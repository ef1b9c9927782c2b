/*
 * Answers the design model from the application object and from the view given to SetView. Folders
 * and the command-line file go out as copies, while the settings that the model may change go out
 * as references. Messages are passed to the dialog through request fields in theApp, which the
 * editing host fills as well. Follow-ups for the screen go to the view or to a hook, and do
 * nothing while that pointer or hook is unset.
 */
#include "shell/AppDesignHost.h"

#include <cstdlib>

#include "controls/MessageDlg.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "print/NewDocumentDlg.h"
#include "shell/Tavrel6App.h"

CString CAppDesignHost::DataFolder() { return theApp.m_strFolders[CTavrel6App::kData]; }
CString CAppDesignHost::ProgramFolder() { return theApp.m_strFolders[CTavrel6App::kProgram]; }
CString CAppDesignHost::SharedFolder() { return theApp.m_strFolders[CTavrel6App::kShared]; }
CString CAppDesignHost::DefaultDesignFolder() { return theApp.m_strFolders[CTavrel6App::kDesigns]; }
// The reference leads straight into the settings, so a caller's assignment changes the setting
// with no further step, unlike DiscPosition below.
int& CAppDesignHost::LastJewelTemplate() { return theApp.m_settings.m_nJewelCoverTemplate; }
int& CAppDesignHost::LastDvdTemplate() { return theApp.m_settings.m_nDvdCoverTemplate; }
CString& CAppDesignHost::OpenFolder() { return theApp.m_settings.m_strOpenFolder; }
CString& CAppDesignHost::SaveFolder() { return theApp.m_settings.m_strSaveFolder; }
CString& CAppDesignHost::DefaultTemplateName() { return theApp.m_settings.m_strTemplate; }
CString CAppDesignHost::CommandLineFile() { return theApp.m_strCommandLineFile; }

int& CAppDesignHost::DiscPosition() {
  // The setting is a byte; the model works on an int that goes back to it.
  theApp.SyncDiscPosition();
  // References from earlier calls lead to this same int, so a value written through one must have
  // reached the setting before this line overwrites it; hence the sync comes first.
  m_nDiscPosition = theApp.m_settings.m_nDiscPosition;
  // The application keeps the address of a member, so this host has to live as long as that
  // pointer is used.
  theApp.m_pDiscPositionProxy = &m_nDiscPosition;
  return m_nDiscPosition;
}

int CAppDesignHost::RunNewDocumentDialog() {
  if (m_runNewDocumentDialog) return m_runNewDocumentDialog();
  CNewDocDlg dlg;
  return static_cast<int>(dlg.DoModal());
}

int CAppDesignHost::ShowMessage(const CString& text, int icon, const CString& buttons) {
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  // The check box and title are reset on each call; otherwise those of an earlier message would
  // still be in the shared fields.
  theApp.m_bMsgShowCheck = 0;
  theApp.m_strMsgTitle = "";
  CMessageDlg dlg;
  return static_cast<int>(dlg.DoModal());
}

void CAppDesignHost::BeginWaitCursor() {
  if (m_pView) m_pView->Shell().BeginWaitCursor();
}

void CAppDesignHost::EndWaitCursor() {
  if (m_pView) m_pView->Shell().EndWaitCursor();
}

void CAppDesignHost::AddToRecentFileList(const CString& path) { theApp.m_recentFiles.Add(path); }

void CAppDesignHost::RemoveFromRecentFileList(const CString& path) { theApp.m_recentFiles.Remove(path); }

CString CAppDesignHost::StartFolder(const CString& folder) const {
  CString current;
  if (const CTavrel6Doc* doc = theApp.GetDocument()) {
    current = doc->GetPathName();
    // For "/designs/a" the last slash is at 8, which gives "/designs". A bare name (-1) or a file
    // in the root (0) gives an empty folder, which the loop below skips.
    const int slash = current.ReverseFind('/');
    current = slash > 0 ? current.Left(slash) : CString();
  }
  // A design read from the program's own folders (a default design) does
  // not make them the place for the user's files.
  if (current == theApp.m_strFolders[CTavrel6App::kProgram] || current == theApp.m_strFolders[CTavrel6App::kShared])
    current.Empty();
  // HOME may be unset, and a null pointer becomes an empty candidate.
  const char* home = std::getenv("HOME");
  const CString candidates[] = {folder, current, theApp.m_strFolders[CTavrel6App::kDesigns],
                                theApp.m_strFolders[CTavrel6App::kDocuments], CString(home ? home : "")};
  for (const CString& c : candidates)
    if (!c.IsEmpty() && FolderExists(c)) return c;
  // When no candidate exists, the folder asked for is returned although it is not there.
  return folder;
}

BOOL CAppDesignHost::ChooseFile(BOOL bOpen, const CString& folder, const CString& name, CString& path) {
  return CDesignHost::ChooseFile(bOpen, StartFolder(folder), name, path);
}

void CAppDesignHost::UpdateViewToolBar() {
  // Calling an empty std::function throws, so each hook is tested before the call.
  if (m_updateViewToolBar) m_updateViewToolBar();
}

void CAppDesignHost::ResetViewState() {
  if (m_pView) m_pView->ResetView();
}

void CAppDesignHost::ApplyTemplate(BOOL bCheckPrintOnCD) {
  if (m_pView) m_pView->ApplyTemplate(bCheckPrintOnCD);
}

void CAppDesignHost::SelectCurrentPart() {
  if (m_pView) m_pView->SelectPart(m_pView->m_strPart);
}

void CAppDesignHost::UpdatePropertyBar() {
  if (m_updatePropertyBar) m_updatePropertyBar();
}

void CAppDesignHost::CenterOnPageAndShow() {
  if (!m_pView) return;
  m_pView->CenterOnPage(TRUE, FALSE);
  m_pView->ShowPage("");
}

void CAppDesignHost::RefreshLinkedText() {
  if (m_refreshLinkedText) m_refreshLinkedText();
}

void CAppDesignHost::LoadTextEditorField(const CString& cutName) {
  if (m_loadTextEditorField) m_loadTextEditorField(cutName);
}
