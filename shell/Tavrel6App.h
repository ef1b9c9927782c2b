// The application object: the one global instance that owns what windows
// share: the user-interface fonts, the image lists, the background
// patterns, the panel mark, the message dialog's request fields and the
// deferred-work flags of the idle handler.
#pragma once

#include <mutex>

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/WinApp.h"

class CTavrel6App : public CWinApp {
 public:
  CTavrel6App();
  ~CTavrel6App() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Start-up steps.
  void LoadImageLists();
  void CreateUIFonts();
  void SetHelpFilePath();
  // Frees the fonts, image lists and patterns (at exit, before the drawing
  // platform goes; after it the members are empty).
  void FreeSharedResources();

  // Fills rect with background pattern 1 or 2 tiled from origin (falls back
  // to grey 185 without patterns). Safe from worker threads.
  void PaintBackground(CDC* dc, int left, int top, int right, int bottom, int originX, int originY,
                       int pattern);
  // The image kit's format code of a file name's extension, -1 for none.
  int GetImageType(const CString& name);
  // The panel-edge grip mark, centred in the rectangle's width.
  void DrawImageCentered(CDC* dc, int left, int top, int right, int bottom);
  // Opens the help at a context id.
  int HtmlHelpContext(HWND owner, UINT contextId);

  CString m_strUIFontName;
  int m_nUIFontSize = 0;
  CFont m_fontUI;
  CFont m_fontDialog;
  float m_fDpiScale = 0;
  CString m_strTypedText;
  BYTE m_bRelayoutSelection = 0;
  CString m_strCommandLineFile;
  int m_nLogPixelsX = 96;
  int m_nLogPixelsY = 96;

  // The message dialog's request (see controls/MessageDlg.h).
  CString m_strMsgText;
  int m_nMsgIcon = 0;
  CString m_strMsgButtons;
  BYTE m_bMsgShowCheck = 0;
  CString m_strMsgTitle;

  // Pattern 1, pattern 2 and a scratch DC with smooth stretching.
  CDC* m_dcPattern[3] = {nullptr, nullptr, nullptr};
  CImageList m_imlDialog;  // 26 icons of 16 x 16; icon 18 is every dialog's window icon
  CImageList m_imlTools;   // 41 icons of 19 x 19
  CImageList m_imgBarMark;  // the 11 x 93 mark, magenta transparent
  BYTE m_bRedrawPages = 0;
  CString m_pszHelpFilePath;

  // ---- main frame (shell/MainFrame.cpp) ----
  // Set by LoadSettings when neither settings.ini nor the older settings
  // were found: the main frame then builds its default arrangement.
  BYTE m_bNoSettings = 0;

 private:
  CBitmap m_bmpPattern[2];
  CBitmap* m_pOldPattern[2] = {nullptr, nullptr};
  std::mutex m_patternMutex;
  BOOL m_bHelpUnavailable = FALSE;
  void FreePatterns();
};

extern CTavrel6App theApp;
