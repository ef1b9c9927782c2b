/*
 * Lends the application's state to the Read CD dialogs through a host object that lives from one
 * callback to the next. The first callback in ReadCDCommandHandler builds the host from theApp and
 * the main frame; the second stores the results back and frees it.
 */
#include "disc/AppReadCDHost.h"

#include <memory>

#include "disc/ReadCDCommand.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {

// The drive chosen last, kept for the program's life.
int g_nDriveIndex = 0;

}  // namespace

// Dereferences the view, so one must exist; the command's first callback checks this.
CAppReadCDHost::CAppReadCDHost() : CReadCDHost(theApp.m_settings, *theApp.GetView()) {
  m_nDriveIndex = g_nDriveIndex;
  if (CMainFrame* frame = Frame()) m_nCurrentDisc = frame->m_nCurrentDisc;
  m_freedbSites.Copy(theApp.m_freedbSites);
  m_freedbSite = theApp.m_freedbSite;
  m_freedbExtra.Copy(theApp.m_strFreedbExtra);
}

// Only the drive, the current disc and the chosen server go back. The site list and the extra
// options are not returned.
void CAppReadCDHost::Store() {
  g_nDriveIndex = m_nDriveIndex;
  if (CMainFrame* frame = Frame()) frame->m_nCurrentDisc = m_nCurrentDisc;
  theApp.m_freedbSite = m_freedbSite;
}

// Null when there is no main window or it is of another type, so each caller tests it.
CMainFrame* CAppReadCDHost::Frame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

int CAppReadCDHost::GetDriveCount() {
  CMainFrame* frame = Frame();
  return frame ? frame->m_nDriveCount : 0;
}

CString CAppReadCDHost::GetDriveString(int index) {
  CMainFrame* frame = Frame();
  return frame && index >= 0 && index < frame->m_nDriveCount ? frame->m_cdReader.GetDriveLetter(index) : CString();
}

CWnd* CAppReadCDHost::GetMainWindow() { return AfxGetMainWnd(); }

CImageList* CAppReadCDHost::GetReadCDIcons() {
  CMainFrame* frame = Frame();
  return frame && frame->m_ilReadCDIcons.IsCreated() ? &frame->m_ilReadCDIcons : nullptr;
}

CCmdTarget* ReadCDCommandHandler() {
  static std::unique_ptr<CAppReadCDHost> host;
  static CReadCDCommand command(
      [] {
        if (!theApp.GetView()) return static_cast<CReadCDHost*>(nullptr);
        host = std::make_unique<CAppReadCDHost>();
        return static_cast<CReadCDHost*>(host.get());
      },
      [] {
        if (host) host->Store();
        host.reset();
      });
  return &command;
}
