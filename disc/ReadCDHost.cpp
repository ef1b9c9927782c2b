/*
 * Gives the Read CD dialog its services from the application: the disc question, the folder
 * searched for cdplayer.ini, messages and help.
 */
#include "disc/ReadCDHost.h"

#include <cstdlib>

#include "controls/MessageDlg.h"
#include "disc/DoubleCDModeDlg.h"
#include "shell/Tavrel6App.h"

int CReadCDHost::AskDisc() {
  CDoubleCDModeDlg dlg("Which disc would you like to add the text?", m_nCurrentDisc, GetMainWindow());
  const INT_PTR result = dlg.DoModal();
  // Other results than 1 and 2 become -1, which means cancelled.
  return result == 1 || result == 2 ? static_cast<int>(result) : -1;
}

CString CReadCDHost::GetWindowsFolder() {
  // No Windows folder here: that of a Wine prefix when there is one.
  const char* prefix = std::getenv("WINEPREFIX");
  const char* home = std::getenv("HOME");
  // An empty WINEPREFIX counts as unset.
  CString wine = prefix && *prefix ? CString(prefix) : home ? CString(home) + "/.wine" : CString();
  if (!wine.IsEmpty() && FolderExists(wine + "/drive_c/windows")) return wine + "/drive_c/windows";
  return home ? CString(home) : CString();
}

int CReadCDHost::ShowMessage(const CString& text, int icon, const CString& buttons) {
  // The message dialog is given just its parent, so its text, icon and buttons must be in theApp
  // before it runs.
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  CMessageDlg dlg(GetMainWindow());
  return static_cast<int>(dlg.DoModal());
}

void CReadCDHost::ShowHelp(CWnd* owner, UINT context) {
  theApp.HtmlHelpContext(owner ? owner->GetSafeHwnd() : nullptr, context);
}
