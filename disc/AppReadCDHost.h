// The Read CD dialogs' host in the running program: the application's
// settings and CDDB servers, the main frame's drives, images and current
// disc, and the view. The handler of the Read CD command for the
// application's list of command handlers.
#pragma once

#include "disc/ReadCDHost.h"

class CCmdTarget;
class CMainFrame;

class CAppReadCDHost : public CReadCDHost {
 public:
  // The application's state copied in; Store gives it back.
  CAppReadCDHost();
  void Store();

  int GetDriveCount() override;
  CString GetDriveString(int index) override;
  CWnd* GetMainWindow() override;
  CImageList* GetReadCDIcons() override;

 private:
  CMainFrame* Frame();
};

// The Read CD command's handler over the application (one object for the
// program's life): theApp.AddCommandHandler(ReadCDCommandHandler()).
CCmdTarget* ReadCDCommandHandler();
