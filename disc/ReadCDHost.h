// What the Read CD dialogs use of the program around them: the settings,
// the main frame's drives and current disc, the CDDB servers, the label's
// view and the lookup's sources. The application provides the real one;
// tests provide their own.
#pragma once

#include <vector>

#include "disc/FreedbSite.h"
#include "disc/ReadCDApply.h"
#include "disc/ReadCDWorker.h"
#include "platform/Core.h"

class CImageList;
class CSettings;
class CTavrel6View;
class CWnd;

class CReadCDHost : public CReadCDApplyHost {
 public:
  CSettings& Settings() { return *m_pSettings; }
  CTavrel6View& View() { return *m_pView; }

  // The main frame's drives, as its CD reader found them at start.
  virtual int GetDriveCount() = 0;
  virtual CString GetDriveString(int index) = 0;
  // The drive chosen last (the application's drive index).
  int m_nDriveIndex = 0;
  // The frame's current disc of a double design.
  int m_nCurrentDisc = 1;
  int GetCurrentDisc() override { return m_nCurrentDisc; }
  // Runs the Double CD mode question.
  int AskDisc() override;

  // The CDDB servers: the list, the current one and the carried texts of
  // "FreedbOptions".
  CArray<CFreedbSite> m_freedbSites;
  CFreedbSite m_freedbSite;
  CStringArray m_freedbExtra;
  // The server a lookup falls back to when the current one cannot be reached.
  CFreedbSite m_fallbackSite{kFreedbDefaultHost, kFreedbDefaultPort, kFreedbDefaultPath, ""};

  // The window the dialogs centre on (the main window), or null.
  virtual CWnd* GetMainWindow() { return nullptr; }
  // The images of the drive list (2: a drive, 3: nothing found), or null.
  virtual CImageList* GetReadCDIcons() { return nullptr; }
  // The lookup's sources (the real machine unless replaced).
  virtual CReadCDSources GetSources() { return DefaultReadCDSources(); }
  // The folder looked in first for cdplayer.ini (a Wine prefix's Windows
  // folder when there is one, else the home folder).
  virtual CString GetWindowsFolder();
  // The message dialog: the button pressed (1 to 3).
  virtual int ShowMessage(const CString& text, int icon, const CString& buttons);
  // Help at a context id.
  virtual void ShowHelp(CWnd* owner, UINT context);

 protected:
  CReadCDHost(CSettings& settings, CTavrel6View& view) : m_pSettings(&settings), m_pView(&view) {}

 private:
  CSettings* m_pSettings;
  CTavrel6View* m_pView;
};
