// The application base: start-up, the message loop with its idle
// dispatcher, and shut-down. One global application object of a derived
// class exists; its construction touches nothing graphical.
#pragma once

#include "platform/strings/String.h"
#include "platform/collections/Arrays.h"
#include "platform/system/ProfileStore.h"
#include "platform/window/Wnd.h"

class CWinApp : public CCmdTarget {
 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  CWnd* m_pMainWnd = nullptr;
  CString m_strAppName;      // the application's title ("Vinacle")
  CString m_strProgramPath;  // the running program's file
  CStringArray m_arArgs;     // command-line arguments after the program name
  CString m_lpCmdLine;       // the arguments joined by blanks
  int m_nCmdShow = SW_SHOWNORMAL;

  virtual BOOL InitInstance();
  // The message loop: Qt's events; while the queue is empty, OnIdle with a
  // count from 0 upward as long as it returns TRUE; input resets the count.
  virtual int Run();
  virtual BOOL OnIdle(LONG count);
  virtual int ExitInstance();
  virtual BOOL PreTranslateMessage(MSG* msg);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

  CWnd* GetMainWnd() const { return m_pMainWnd; }

  // The profile (recent files, bar state): SetRegistryKey("Vinacle") keeps
  // it in the user's configuration folder under that key and the title.
  void SetRegistryKey(LPCTSTR key);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR def = nullptr);
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int def);
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data);
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size);
  CProfileStore& Profile();
  CString m_strRegistryKey;

  // Ends the loop at its next turn with the exit code.
  static void PostQuitMessage(int exitCode);
  // Processes pending events once (for code that waits inside a handler).
  static void PumpMessages();

  // Runs one turn of the loop: pending events, then idle passes until
  // OnIdle returns FALSE or new events arrive. FALSE once the loop should end.
  BOOL RunOnce(BOOL waitForEvents);
  // Idle bookkeeping, visible for tests: the count of the next idle call.
  LONG IdleCount() const { return m_nIdleCount; }
  BOOL IdleWanted() const { return m_bIdle; }

  static CWinApp* Current();

 private:
  LONG m_nIdleCount = 0;
  BOOL m_bIdle = TRUE;
  CProfileStore m_profile;
  BOOL m_bProfileOpen = FALSE;
  friend void AfxNoteInput();
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
void PostQuitMessage(int exitCode);

// The program's entry: makes the Qt application, keeps the arguments, runs
// InitInstance, then the loop when it succeeded, then ExitInstance.
int AfxWinMain(int argc, char** argv);

// Shows plain message boxes with Qt, on the main thread whatever thread asks.
void AfxInstallMessageBoxHook();

// Platform-internal hooks used by the window layer.
BOOL AfxPreTranslateMessage(MSG* msg);
BOOL AfxWalkPreTranslateTree(MSG* msg);
void AfxNoteInput();
QWidget* AfxCursorWidget();
void AfxSetCursorWidget(QWidget* w);
