/*
 * Runs the Read CD command: the host is fetched when the command fires, and either a no-drive
 * message or the dialog follows, then the done callback.
 */
#include "disc/ReadCDCommand.h"

#include "disc/ReadCDDlg.h"
#include "disc/ReadCDHost.h"

CReadCDCommand::CReadCDCommand(std::function<CReadCDHost*()> host, std::function<void()> done)
    : m_host(std::move(host)), m_done(std::move(done)) {
  MapCommand(ID_READ_CD, [this] { OnReadCD(); });
}

void CReadCDCommand::OnReadCD() {
  RunGuarded(53, [&] {
    CReadCDHost* host = m_host ? m_host() : nullptr;
    // Without a host the done callback is skipped too.
    if (!host) return;
    if (host->GetDriveCount() == 0) {
      host->ShowMessage("There are no CD-ROM drives attached to your system.", 2, "OK`");
    } else {
      CReadCDDlg dlg(*host);
      dlg.DoModal();
    }
    if (m_done) m_done();
  });
}
