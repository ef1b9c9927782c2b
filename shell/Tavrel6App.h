// The application object: the one global instance that owns what windows
// share: the user-interface fonts, the image lists, the background
// patterns, the panel mark, the message dialog's request fields and the
// deferred-work flags of the idle handler.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "disc/FreedbSite.h"
#include "platform/Core.h"
#include "platform/docview/Document.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/WinApp.h"
#include "shell/Settings.h"

class CPrinterRecords;
class CTavrel6Doc;
class CTavrel6View;
class CAppDesignHost;
class CCanvasWnd;
class CMainFrame;
class CEditCommandState;
class CPrintCommands;
class CSplashDlg;

class CTavrel6App : public CWinApp {
 public:
  CTavrel6App();
  ~CTavrel6App() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Start-up steps.
  void LoadImageLists();
  void CreateUIFonts();
  // The interface face for the installed families: "Tahoma" where the
  // family "Microsoft Sans Serif" is installed, else "Arial".
  static CString UIFontFace(const std::vector<CString>& families);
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
  // Tells the user that the desktop has nothing to show a page or an
  // address with, naming it ("The <what> ... The <kind> is <target>.").
  void SayDesktopCannotShow(const char* what, const char* kind, const CString& target);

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

  // ---- Application shell: start-up, documents, idle work, shut-down ----
  // The folders of m_strFolders.
  enum Folder { kDocuments, kPictures, kData, kProgram, kLabels, kDesigns, kShared, kFolderCount };
  CSettings m_settings;
  CString m_strFolders[kFolderCount];
  BYTE m_bWin95 = 0, m_bWin98 = 0, m_bOldNT = 0, m_bVista = 0;  // no Windows here: all 0
  BYTE m_bGdiplus = 0;                                          // never started here
  UINT m_cfDesign = 0;                                          // "Vinacle300"
  CArray<CFreedbSite> m_freedbSites;
  CFreedbSite m_freedbSite;
  CStringArray m_strFreedbExtra;  // fields 6 to 9 of the server record, carried back
  CRecentFileList m_recentFiles{4};
  // Where the machine settings are read from (tests point it elsewhere).
  CString m_strMachineFile;

  void DetectWindowsVersion();
  void InitFolders();
  void LoadSettings();
  void BuildColorTables();
  // Settings and printer records at exit; TRUE when settings.ini was stored.
  BOOL StoreSettingsFile();

  // The document, the view and its window once the template made them.
  CTavrel6Doc* GetDocument() const;
  CTavrel6View* GetView() const;
  CAppDesignHost* GetDesignHost() const { return m_pDesignHost.get(); }
  CCanvasWnd* GetCanvas() const { return m_pCanvas.get(); }
  CSplashDlg* GetSplash() const { return m_pSplash.get(); }
  CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
  // Makes the document and the view over a design host (at start-up before
  // the frame, and in tests without one).
  void CreateDocumentAndView();
  // Gives the document and the view up (after the frame went; tests).
  void DestroyDocumentAndView();
  // Opens a design from the recent files or the desktop.
  CDocument* OpenDocumentFile(const char* path);
  BOOL OnIdle(LONG count) override;

  // Command handlers that areas register: commands from the canvas reach
  // them after the editing input and before the view's own commands.
  void AddCommandHandler(CCmdTarget* handler);
  void RemoveCommandHandler(CCmdTarget* handler);
  const std::vector<CCmdTarget*>& CommandHandlers() const { return m_commandHandlers; }

  // The printer records (made just before start-up, so that the installed
  // printers are listed before anything else runs).
  CPrinterRecords* Printers() const { return m_pPrinterRecords.get(); }
  void InitPrinters();
  void SerializePrintDrivers(BOOL bStore);
  RECT GetPagePrintableRect(const RECT& page) const;

  void OnAppAbout();

  // What the view's start-up asks of the main frame and the splash window;
  // each may stay empty (no frame in tests).
  struct FrameServices {
    std::function<void(BOOL)> checkSnapToGrid;
    std::function<void(BOOL)> checkShowGrid;
    std::function<void(const WINDOWPLACEMENT&)> showWithPlacement;
    std::function<void()> showCheckedToolbars;
    std::function<BOOL()> isSplashVisible;
    std::function<void()> destroySplash;
    std::function<CRect()> workArea;
    std::function<void()> updatePropertyBar;
    // Images panel: joins the view and starts the image browser's search.
    std::function<void()> startImageBrowser;
  } m_frame;

  // The disc position setting is a byte; the design model's int goes back
  // into it here.
  void SyncDiscPosition();
  int* m_pDiscPositionProxy = nullptr;
  BOOL* m_pPrintOnCDProxy = nullptr;

 private:
  CBitmap m_bmpPattern[2];
  CBitmap* m_pOldPattern[2] = {nullptr, nullptr};
  std::mutex m_patternMutex;
  BOOL m_bHelpUnavailable = FALSE;
  void FreePatterns();

  // ---- Application shell ----
  std::unique_ptr<CPrinterRecords> m_pPrinterRecords;
  std::unique_ptr<CAppDesignHost> m_pDesignHost;
  std::unique_ptr<CTavrel6View> m_pView;
  std::unique_ptr<CTavrel6Doc> m_pDocument;
  std::unique_ptr<CSingleDocTemplate> m_pDocTemplate;
  std::vector<CCmdTarget*> m_commandHandlers;
  // ---- Editing joins: what the frame enables the Edit commands from (outlives the frame) ----
  std::unique_ptr<CEditCommandState> m_pEditState;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  std::unique_ptr<CCanvasWnd> m_pCanvas;
  std::unique_ptr<CSplashDlg> m_pSplash;
  std::unique_ptr<CPrintCommands> m_pPrintCommands;
  void CreateDocTemplate();
  CWnd* CreateMainFrame(CDocument* doc);
  void RegisterCommandHandlers();
};

extern CTavrel6App theApp;
