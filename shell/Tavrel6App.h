// The application object: the one global instance that owns what windows
// share (fonts, image lists, background patterns, the message dialog's
// request fields, the deferred-work flags).
#pragma once

#include "platform/Core.h"
#include "platform/window/WinApp.h"

class CTavrel6App : public CWinApp {
 public:
  CTavrel6App();
  ~CTavrel6App() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The message dialog's request (see controls/MessageDlg.h).
  CString m_strMsgText;
  int m_nMsgIcon = 0;
  CString m_strMsgButtons;
  BYTE m_bMsgShowCheck = 0;
  CString m_strMsgTitle;
};

extern CTavrel6App theApp;
