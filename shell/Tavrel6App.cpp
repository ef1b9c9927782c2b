/*
 * Starts the program, owns the objects its windows share and takes them down in order at exit.
 * InitInstance loads the drawing resources, shows the splash and reads folders and settings;
 * opening an empty design through the document template then makes the document, view, frame and
 * canvas, after which printers and command handlers are joined up. While the program runs, OnIdle
 * does the work that was left in members as flags and text. ExitInstance stores the settings
 * first, then frees windows, document and drawing objects.
 */
#include "shell/Tavrel6App.h"

#include <cstdio>

#include "design/ColorAdjust.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "disc/AppReadCDHost.h"
#include "editing/ObjectEditor.h"
#include "editing/ViewEditCommandState.h"
#include "editing/ViewLayout.h"
#include "platform/gdi/FontEnum.h"
#include "platform/system/Help.h"
#include "platform/system/KnownFolders.h"
#include "print/PrinterRecords.h"
#include "res/Resources.h"
#include "platform/system/Clipboard.h"
#include "platform/window/FrameWnd.h"
#include "print/ExportCommands.h"
#include "print/TemplateContext.h"
#include "print/PrintCommands.h"
#include "res/CommandIds.h"
#include "controls/MessageDlg.h"
#include "shell/AboutDlg.h"
#include "shell/AppDesignHost.h"
#include "shell/CanvasWnd.h"
#include "shell/AppEditingHost.h"
#include "shell/MainFrame.h"
#include "shell/SplashWnd.h"
#include "shell/SettingsStore.h"

CTavrel6App theApp;

CTavrel6App::CTavrel6App() : CWinApp("Vinacle"), m_strMachineFile(MachineSettingsPath()) {}

// The shared objects are freed by ExitInstance: the drawing platform's own
// tables may be gone by the time a global object is destroyed.
CTavrel6App::~CTavrel6App() = default;

void CTavrel6App::FreeSharedResources() {
  // The patterns go first: FreePatterns takes the two bitmaps out of their DCs, and only then can
  // DeleteObject free them.
  FreePatterns();
  m_bmpPattern[0].DeleteObject();
  m_bmpPattern[1].DeleteObject();
  m_imlDialog.DeleteImageList();
  m_imlTools.DeleteImageList();
  m_imgBarMark.DeleteImageList();
  m_fontUI.DeleteObject();
  m_fontDialog.DeleteObject();
}

void CTavrel6App::FreePatterns() {
  for (int i = 0; i < 3; ++i) {
    if (!m_dcPattern[i]) continue;
    // Only DCs 0 and 1 ever get a pattern bitmap, so only they have an earlier one to put back; DC
    // 2 is just deleted. Clearing each pointer lets LoadImageLists call this again before it makes
    // new DCs.
    if (i < 2 && m_pOldPattern[i]) m_dcPattern[i]->SelectObject(m_pOldPattern[i]);
    delete m_dcPattern[i];
    m_dcPattern[i] = nullptr;
  }
  m_pOldPattern[0] = m_pOldPattern[1] = nullptr;
}

BOOL CTavrel6App::InitInstance() {
  // Stays FALSE until the last step is done, so an early return or a step that throws makes the
  // start-up fail. The order below matters: the help path and the settings need the folders from
  // InitFolders, and the main frame is given a pointer into the loaded settings.
  BOOL started = FALSE;
  RunGuarded(279, [&] {
    RegisterProgramResources();
    // The installed printers are listed before anything else.
    if (!m_pPrinterRecords) m_pPrinterRecords = std::make_unique<CPrinterRecords>();
    DetectWindowsVersion();
    LoadImageLists();
    m_pSplash = std::make_unique<CSplashDlg>();
    if (m_pSplash->Create(CSplashDlg::kTemplateId, nullptr)) m_pSplash->ShowWindow(SW_SHOW);
    SetRegistryKey("Vinacle");
    // No control containment, graphics kit, sockets start or 3-D controls
    // to enable here.
    InitFolders();
    SetHelpFilePath();
    CreateUIFonts();
    m_recentFiles.ReadList(Profile());
    LoadSettings();
    BuildColorTables();
    CreateDocTemplate();
    CCommandLineInfo cmdInfo;
    cmdInfo.m_bShowSplash = FALSE;
    cmdInfo.ParseCommandLine(m_arArgs);
    m_strCommandLineFile = cmdInfo.m_strFileName;
    // Whatever the command line asked, an empty design is made first.
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    // This call runs the factories of CreateDocTemplate. The steps after it use the document, the
    // view and the main window, so they cannot move above it.
    if (!m_pDocTemplate->OpenDocumentFile(nullptr)) return;
    m_cfDesign = RegisterClipboardFormat("Vinacle300");
    InitPrinters();
    RegisterCommandHandlers();
    if (CTavrel6View* view = GetView()) view->InitAtStartup();
    // Runs once, since the flag is cleared and ExitInstance stores the settings. Without a view or
    // a disc template m_bPrintOnCD becomes 0.
    if (m_settings.m_bFirstRun) {
      m_settings.m_bFirstRun = 0;
      m_settings.m_bHelpCDPrinter = 1;
      const CTavrel6View* view = GetView();
      const CLabelDim* disc = view ? view->GetTemplate(view->m_nDiscTemplate) : nullptr;
      m_settings.m_bPrintOnCD = disc && disc->m_nPage1Height == 5500 ? 1 : 0;
    }
    started = TRUE;
  });
  return started;
}

// Only stores the callbacks; they run when the template opens a document. The template gets plain
// pointers, while the objects stay owned by the unique_ptr members here. The document callback
// makes the view as well, and it has to come before the frame callback, because CreateMainFrame
// dereferences m_pView.
void CTavrel6App::CreateDocTemplate() {
  CSingleDocTemplate::Factory f;
  f.createDocument = [this]() -> CDocument* {
    CreateDocumentAndView();
    return m_pDocument.get();
  };
  f.createFrame = [this](CDocument* doc) -> CWnd* { return CreateMainFrame(doc); };
  f.initialUpdate = [this](CDocument*, CWnd*) {
    if (m_pView) m_pView->OnInitialUpdate();
    if (m_pMainFrame) m_pMainFrame->ActivateFrame(m_nCmdShow);
  };
  m_pDocTemplate = std::make_unique<CSingleDocTemplate>(IDR_MAIN_MENU, f);
}

// Builds the frame in a local pointer and hands it to m_pMainFrame only when both the frame and
// its canvas window exist; on failure it returns null and the local pointer frees the frame.
CWnd* CTavrel6App::CreateMainFrame(CDocument* doc) {
  auto frame = std::make_unique<CMainFrame>();
  frame->SetPlacementStore(&m_settings.m_wndPlacement);
  frame->SetDesignView(m_pView.get());
  if (!frame->LoadFrame(IDR_MAIN_MENU)) return nullptr;
  m_pCanvas = std::make_unique<CCanvasWnd>(*m_pView);
  if (!m_pCanvas->CreateCanvas(frame.get())) {
    frame->DestroyWindow();
    return nullptr;
  }
  frame->SetViewWindow(m_pCanvas.get());
  m_pEditState = std::make_unique<CViewEditCommandState>(*m_pView);
  frame->SetEditCommandState(m_pEditState.get());
  frame->SetActiveDocument(doc);
  frame->SetCloseHook([this] { return m_pDocument ? m_pDocument->SaveModified() : TRUE; });
  // A plain pointer for the callbacks below, because the local unique_ptr is empty after the move.
  // It is good for as long as m_pMainFrame keeps the frame.
  CMainFrame* f = frame.get();
  m_pMainFrame = std::move(frame);
  m_pMainWnd = f;
  if (m_pDesignHost) m_pDesignHost->m_updateViewToolBar = [f] { f->UpdateViewToolBar(); };
  m_frame.checkSnapToGrid = [f](BOOL on) { f->CheckSnapToGrid(on); };
  m_frame.checkShowGrid = [f](BOOL on) { f->CheckShowGrid(on); };
  m_frame.showWithPlacement = [f](const WINDOWPLACEMENT& wp) { f->ShowWithPlacement(wp); };
  m_frame.showCheckedToolbars = [f] {
    // The check marks in the third submenu decide which bars are shown, so they must be set before
    // this is called. Without a menu nothing is shown.
    CMenu* menu = f->GetMenu();
    CMenu* bars = menu ? menu->GetSubMenu(2) : nullptr;
    if (!bars) return;
    if (bars->GetMenuState(ID_TOOLBARS_COLOR, MF_BYCOMMAND) & MF_CHECKED) f->ShowControlBar(&f->m_wndColorBar, TRUE, FALSE);
    if (bars->GetMenuState(ID_TOOLBARS_MAIN, MF_BYCOMMAND) & MF_CHECKED) f->ShowControlBar(&f->m_wndMainBar, TRUE, FALSE);
  };
  m_frame.isSplashVisible = [this] { return m_pSplash && m_pSplash->GetSafeHwnd() && m_pSplash->IsWindowVisible(); };
  m_frame.destroySplash = [this] {
    // Only the window goes here. The CSplashDlg object stays until ExitInstance resets it, so the
    // window handle has to be tested as well as the pointer.
    if (m_pSplash && m_pSplash->GetSafeHwnd()) m_pSplash->DestroyWindow();
  };
  m_frame.workArea = [] { return AfxGetWorkArea(); };
  // The view's own requests to refresh the bars (a part shown, a resize).
  m_frame.updatePropertyBar = [f] { f->m_wndPropertiesBar.UpdateForItem(nullptr); };
  // Images panel: the view's start-up joins it and starts its search.
  m_frame.startImageBrowser = [f] { f->m_wndImageBar.StartWithView(f->GetDesignView(), f->GetViewWindow()); };
  return f;
}

void CTavrel6App::RegisterCommandHandlers() {
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](UINT id) {
    // The command id gives the place in the list: ID_FILE_MRU_FILE1 + 2 is entry 2, the third
    // file. The path is copied because opening a file can change m_recentFiles through the
    // document's hook while the path is still in use.
    const CString path = m_recentFiles[static_cast<int>(id - ID_FILE_MRU_FILE1)];
    if (path.IsEmpty()) return;
    // A changed design is not replaced without asking, as File > Open asks;
    // Cancel keeps it. A file that cannot be opened replaces nothing, so it
    // asks nothing before its message.
    CFile probe;
    const BOOL readable = probe.Open(path, CFile::modeRead);
    probe.Abort();
    if (readable && m_pDocument && !m_pDocument->SaveModified()) return;
    // A file that is gone or cannot be read leaves the list.
    if (!OpenDocumentFile(path)) m_recentFiles.Remove(path);
  });
  MapUpdateUIRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](CCmdUI* ui) {
    const int index = static_cast<int>(ui->m_nID - ID_FILE_MRU_FILE1);
    auto* menu = static_cast<CMenu*>(ui->m_pMenu);
    // The later entries need no more than their enabled state, as the first one rebuilds the whole
    // group.
    if (index > 0 || !menu) {
      ui->Enable(index < m_recentFiles.GetCount());
      return;
    }
    // The first entry stands for the list: the menu gets one item a file.
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_FILE4; ++id) menu->DeleteMenu(id, MF_BYCOMMAND);
    const int count = m_recentFiles.GetCount();
    if (count == 0) {
      ui->SetText("Recent File");
      ui->Enable(FALSE);
      return;
    }
    ui->SetText(m_recentFiles.GetDisplayName(0));
    // With three files, entry 0 takes over the existing item and entries 1 and 2 are inserted one
    // and two places below it, so the list keeps its order.
    for (int i = 1; i < count; ++i)
      menu->InsertMenu(ui->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FILE1 + i,
                       m_recentFiles.GetDisplayName(i));
    ui->Enable(TRUE);
  });
  // The areas' command handlers.
  CPrintContext& print = PrintContext();
  print.pView = m_pView.get();
  print.pSettings = &m_settings;
  print.pPrinters = m_pPrinterRecords.get();
  print.pMainWnd = m_pMainWnd;
  if (!m_pPrintCommands) m_pPrintCommands = std::make_unique<CPrintCommands>(print);
  AddCommandHandler(m_pPrintCommands.get());
  AddCommandHandler(ReadCDCommandHandler());  // Read CD (disc/)
  AddCommandHandler(&ExportCommands());  // Export Label to Image File (print/)
  AddCommandHandler(&LayoutCommands());  // the Layout menu's grid, units and centring (editing/)
  ConnectTemplateContext(m_pMainFrame.get(), m_pDocument.get());  // template dialogs (print/)
}

int CTavrel6App::ExitInstance() {
  int result = 0;
  RunGuarded(922, [&] {
    // The disc position is copied from the design model before the settings are stored, or a
    // change made there would be lost. In the same way the printer records are stored before
    // FreePrintDrivers.
    SyncDiscPosition();
    m_pSplash.reset();
    StoreSettingsFile();
    SerializePrintDrivers(TRUE);
    if (!m_strRegistryKey.IsEmpty()) m_recentFiles.WriteList(Profile());
    if (m_pPrinterRecords) m_pPrinterRecords->FreePrintDrivers();
    result = CWinApp::ExitInstance();
  });
  // The windows are gone by now; their objects go while the toolkit is up.
  m_commandHandlers.clear();
  // The canvas and the frame were given the view, so they go before DestroyDocumentAndView frees
  // it. The handler list holds plain pointers and is emptied before any of these objects goes.
  m_pCanvas.reset();
  m_pMainFrame.reset();
  DestroyDocumentAndView();
  FreeSharedResources();
  return result;
}

// ---- Application shell ----

void CTavrel6App::DetectWindowsVersion() {
  // No Windows version here: the program behaves as on the newest it knew.
  m_bWin95 = m_bWin98 = m_bOldNT = m_bVista = 0;
}

void CTavrel6App::InitFolders() {
  RunGuarded(1091, [&] {
    const CString program = AfxFindProgramFolder(m_strProgramPath);
    // Each folder starts as the program folder, so one that the system cannot name keeps a usable
    // value. Without a Documents folder, for example, kDocuments, kLabels and kDesigns all remain
    // the program folder, and no "My Labels" folder is made.
    for (CString& f : m_strFolders) f = program;
    m_strFolders[kShared].Empty();
    m_strFolders[kProgram] = program;
    CString docs = AfxGetKnownFolder(KnownFolder::Documents);
    if (!docs.IsEmpty()) m_strFolders[kDocuments] = docs;
    CString pictures = AfxGetKnownFolder(KnownFolder::Pictures);
    if (!pictures.IsEmpty()) m_strFolders[kPictures] = pictures;
    CString data = AfxGetKnownFolder(KnownFolder::LocalData, true);
    if (!data.IsEmpty()) {
      m_strFolders[kData] = data + "/Vinacle";
      CreateFolder(m_strFolders[kData]);
    }
    if (!docs.IsEmpty()) m_strFolders[kLabels] = docs + "/My Labels";
    // The program folder is not writable here: default designs are saved,
    // and looked for first, in the labels folder.
    m_strFolders[kDesigns] = m_strFolders[kLabels];
    if (!docs.IsEmpty()) CreateFolder(m_strFolders[kLabels]);
    m_strFolders[kShared] = GetSharedFolder(m_strMachineFile);
  });
}

// Needs the folders from InitFolders. The leading :: picks the free function, since inside the
// class the plain name means this method.
void CTavrel6App::LoadSettings() {
  ::LoadSettings(m_settings, m_bNoSettings, m_strFolders[kData], m_strFolders[kShared], m_strFolders[kProgram],
                 m_strMachineFile);
}

void CTavrel6App::BuildColorTables() { (void)ColorTables(); }

BOOL CTavrel6App::StoreSettingsFile() {
  const BOOL stored = StoreSettings(m_settings, m_strFolders[kData]);
  if (!stored) std::fprintf(stderr, "vinacle: the settings could not be stored in %s\n", m_strFolders[kData].GetString());
  return stored;
}

// Both proxies point to values kept outside the settings, and a null one leaves its setting as it
// was. A position outside 1 to 3 is ignored: 2 is stored as the byte 2, while 0 or 4 keeps the
// earlier setting. This has to run before DestroyDocumentAndView, which clears the proxies.
void CTavrel6App::SyncDiscPosition() {
  if (m_pPrintOnCDProxy) m_settings.m_bPrintOnCD = *m_pPrintOnCDProxy ? 1 : 0;
  if (!m_pDiscPositionProxy) return;
  const int p = *m_pDiscPositionProxy;
  if (p >= 1 && p <= 3) m_settings.m_nDiscPosition = static_cast<BYTE>(p);
}

CTavrel6Doc* CTavrel6App::GetDocument() const { return m_pDocument.get(); }

CTavrel6View* CTavrel6App::GetView() const { return m_pView.get(); }

// A second call does nothing once there is a document. The host and the view need each other: the
// view takes the host in its constructor, so the host is told of the view afterwards. The document
// is built last, on top of the view.
void CTavrel6App::CreateDocumentAndView() {
  if (m_pDocument) return;
  m_pDesignHost = std::make_unique<CAppDesignHost>();
  m_pView = std::make_unique<CTavrel6View>(m_pDesignHost.get());
  m_pDesignHost->SetView(m_pView.get());
  // A linked text's source changed: the linked items take it up.
  m_pDesignHost->m_refreshLinkedText = [this] {
    // Tested at each call, because the host that holds this callback is freed after the view.
    if (m_pView) m_pView->Editor().RefreshLinkedText(nullptr, FALSE);
  };
  m_pDocument = std::make_unique<CTavrel6Doc>(m_pView.get());
  m_pDocument->SetRecentFileHook([this](const CString& path) { m_recentFiles.Add(path); });
  m_pView->SetEditingHost(&AppEditingHost());  // the tool bars follow the selection
}

// Takes things down in the reverse order of CreateDocumentAndView. The proxies are cleared before
// the objects go, so that SyncDiscPosition cannot read through a stale pointer. When the frame
// still exists, it is made to drop its edit state before that state is freed.
void CTavrel6App::DestroyDocumentAndView() {
  if (m_pDocTemplate) m_pDocTemplate->CloseDocument();
  m_pDiscPositionProxy = nullptr;
  m_pPrintOnCDProxy = nullptr;
  m_pDocument.reset();
  if (m_pMainFrame) m_pMainFrame->SetEditCommandState(nullptr);
  m_pEditState.reset();
  m_pView.reset();
  m_pDesignHost.reset();
}

CDocument* CTavrel6App::OpenDocumentFile(const char* path) {
  CDocument* result = nullptr;
  RunGuarded(281, [&] {
    if (!m_pDocument || !path) return;
    // Null when the file could not be opened or read (the document fell
    // back to another design).
    if (m_pDocument->OpenDesignFile(path) && m_pDocument->GetPathName() == path) result = m_pDocument.get();
  });
  return result;
}

// Does at most one piece of input work a call and returns TRUE to be called again. With typed text
// and a relayout both waiting, the first call inserts the text, the second lays the selection out,
// and the third reaches the redraw, the title and the base class. The step number tells the
// guard's report how far the call came.
BOOL CTavrel6App::OnIdle(LONG count) {
  int step = 0;
  BOOL more = FALSE;
  RunGuardedSteps(280, " - Step ", step, [&] {
    CTavrel6View* view = m_pView.get();
    CCanvasInput* input = view ? view->CanvasInput() : nullptr;
    if (!m_strTypedText.IsEmpty()) {
      const CString text = m_strTypedText;
      // Emptied before the insertion, so that text added while it runs is kept for the next call
      // and not wiped afterwards. Without a canvas input the text is dropped.
      m_strTypedText = "";
      if (input) input->InsertTypedText(text);
      more = TRUE;
      return;
    }
    step = 1;
    if (m_bRelayoutSelection) {
      m_bRelayoutSelection = 0;
      if (input) input->RelayoutSelection();
      more = TRUE;
      return;
    }
    step = 2;
    if (m_bRedrawPages && view) {
      m_bRedrawPages = 0;
      view->m_bWaitCursor = 0;
      // The parts of the sheet shown are rendered again and repainted.
      if (view->m_strSheet == "1") {
        if (CRichChild* disc = view->FindItem("Disc 1")) view->Redraw(disc, TRUE);
        // The second disc is redrawn only in "Double" mode, even when the item exists.
        if (CRichChild* disc = view->FindItem("Disc 2"); disc && view->m_strDiscMode == "Double")
          view->Redraw(disc, TRUE);
      } else {
        for (const char* name : {"Front Cover", "Back Cover"})
          if (CRichChild* cover = view->FindItem(name); cover && cover->m_strSheet == view->m_strSheet)
            view->Redraw(cover, TRUE);
      }
      view->m_bWaitCursor = 1;
    }
    // Cleared here too, because without a view the block above is skipped and the request would
    // stay pending.
    m_bRedrawPages = 0;
    step = 6;
    // The main window's title names the design.
    if (count == 0 && m_pMainWnd && m_pMainWnd->GetSafeHwnd() && m_pDocument) {
      const CString title = m_pDocument->GetTitle() + " - " + m_strAppName;
      // The title is compared first, so the window is not given the same text again in every idle
      // round.
      if (m_pMainWnd->GetWindowText() != title) m_pMainWnd->SetWindowText(title);
    }
    more = CWinApp::OnIdle(count);
  });
  return more;
}

// The list does not own its handlers: each must stay alive until it is removed or ExitInstance
// clears the list. Null and repeated handlers are ignored, so a command is not offered twice to
// the same one, and the order of registration is kept.
void CTavrel6App::AddCommandHandler(CCmdTarget* handler) {
  if (!handler) return;
  for (CCmdTarget* h : m_commandHandlers)
    if (h == handler) return;
  m_commandHandlers.push_back(handler);
}

void CTavrel6App::RemoveCommandHandler(CCmdTarget* handler) {
  std::erase(m_commandHandlers, handler);
}

void CTavrel6App::InitPrinters() {
  if (!m_pPrinterRecords) m_pPrinterRecords = std::make_unique<CPrinterRecords>();
  // The callback looks at m_pView and the guides setting when it runs, not when it is attached, so
  // it does nothing once the view is gone.
  m_pPrinterRecords->AttachPrinterRecords(&m_settings, m_strFolders[kData], [this] {
    if (m_pView && m_settings.m_bGuides) m_pView->Shell().Invalidate();
  });
  m_pPrinterRecords->InitPrinters();
}

void CTavrel6App::SerializePrintDrivers(BOOL bStore) {
  if (m_pPrinterRecords) m_pPrinterRecords->SerializePrintDrivers(bStore);
}

RECT CTavrel6App::GetPagePrintableRect(const RECT& page) const {
  if (!m_pPrinterRecords) return RECT{0, 0, 0, 0};
  return m_pPrinterRecords->GetPagePrintableRect(page);
}

void CTavrel6App::LoadImageLists() {
  RunGuarded(1135, [&] {
    RegisterProgramResources();
    // Gives up the old DCs before the loop overwrites their pointers, and takes the pattern
    // bitmaps out of them so that the DeleteObject calls below can free those. With the lists
    // deleted before they are made again, the whole method can be repeated.
    FreePatterns();
    for (int i = 0; i < 3; ++i) {
      m_dcPattern[i] = new CDC;
      m_dcPattern[i]->CreateCompatibleDC(nullptr);
      m_dcPattern[i]->SetStretchBltMode(i == 2 ? HALFTONE : COLORONCOLOR);
    }
    CBitmap dialogIcons, toolIcons;
    dialogIcons.LoadBitmap(IDB_DIALOG_ICONS);
    toolIcons.LoadBitmap(IDB_TOOL_ICONS);
    m_bmpPattern[0].DeleteObject();
    m_bmpPattern[1].DeleteObject();
    m_bmpPattern[0].LoadBitmap(IDB_PATTERN1);
    m_bmpPattern[1].LoadBitmap(IDB_PATTERN2);
    m_imlDialog.DeleteImageList();
    m_imlDialog.Create(16, 16, ILC_COLOR24 | ILC_MASK, 26, 0);
    m_imlDialog.Add(&dialogIcons, RGB(255, 0, 255));
    m_imlTools.DeleteImageList();
    m_imlTools.Create(19, 19, ILC_COLOR24 | ILC_MASK, 41, 0);
    m_imlTools.Add(&toolIcons, RGB(255, 0, 255));
    // The earlier bitmap is kept for FreePatterns to put back. If a pattern did not load, its DC
    // keeps the 1 x 1 bitmap every new memory DC starts with, and PaintBackground takes that size
    // as the sign to paint grey.
    if (m_bmpPattern[0].GetSafeHandle()) m_pOldPattern[0] = m_dcPattern[0]->SelectObject(&m_bmpPattern[0]);
    if (m_bmpPattern[1].GetSafeHandle()) m_pOldPattern[1] = m_dcPattern[1]->SelectObject(&m_bmpPattern[1]);
    CBitmap mark;
    mark.LoadBitmap(IDB_BAR_MARK);
    m_imgBarMark.DeleteImageList();
    m_imgBarMark.Create(11, 93, ILC_COLOR24 | ILC_MASK, 1, 0);
    m_imgBarMark.Add(&mark, RGB(255, 0, 255));
  });
}

void CTavrel6App::SetHelpFilePath() {
  RunGuarded(1138, [&] {
    // The help file in the program folder; its pages are the HTML files of
    // the folder of the same name ("help/1.html").
    CString path = (m_strFolders[kProgram].IsEmpty() ? CString(".") : m_strFolders[kProgram]) + "/help.HLP";
    // With an empty program folder the result is "./help.chm".
    path.Replace(".HLP", ".chm");
    m_pszHelpFilePath = path;
  });
}

CString CTavrel6App::UIFontFace(const std::vector<CString>& families) {
  for (const CString& family : families)
    if (family.CompareNoCase("Microsoft Sans Serif") == 0) return "Tahoma";
  return "Arial";
}

void CTavrel6App::CreateUIFonts() {
  RunGuarded(1139, [&] {
    // Either face maps to the closest installed one ("Arial" to its
    // metric-compatible face).
    m_strUIFontName = UIFontFace(EnumScalableFontFamilies());
    // Sizes are in tenths of a point, so 85 is 8.5 points. Only the dialog font follows the scale
    // worked out below; m_fontUI keeps 85.
    m_nUIFontSize = 85;
    m_fontUI.DeleteObject();
    m_fontUI.CreatePointFont(85, m_strUIFontName);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const int dpi = screen.GetDeviceCaps(LOGPIXELSX);
    if (dpi == 96 || dpi <= 0) {
      m_fDpiScale = 1.0f;
    } else {
      // Shrinks the point size as the resolution grows, so the dialog font keeps about the same
      // height in pixels. At 192 dpi the scale is 0.5 and 42.5 is cut to 42: 4.2 points there and
      // 8.5 points at 96 dpi both come to about 11 pixels.
      m_fDpiScale = 96.0f / static_cast<float>(dpi);
      m_nUIFontSize = static_cast<int>(96.0 / dpi * 85);
    }
    m_fontDialog.DeleteObject();
    m_fontDialog.CreatePointFont(m_nUIFontSize, m_strUIFontName);
  });
}

void CTavrel6App::PaintBackground(CDC* dc, int left, int top, int right, int bottom, int originX, int originY,
                                  int pattern) {
  int step = 1;
  RunGuardedSteps(471, " - Step: ", step, [&] {
    if (!dc) return;
    const CRect rect(left, top, right, bottom);
    if (!m_dcPattern[0]) {
      dc->FillSolidRect(&rect, RGB(185, 185, 185));
      return;
    }
    // The pattern DCs are shared by all callers, so the lock is held until the last tile is
    // copied.
    std::lock_guard<std::mutex> lock(m_patternMutex);
    // Any value other than 2 means pattern 1, which also stands in when the second DC is missing.
    CDC* src = pattern == 2 && m_dcPattern[1] ? m_dcPattern[1] : m_dcPattern[0];
    step = 4;
    CBitmap* bmp = src->GetCurrentBitmap();
    BITMAP info{};
    if (!bmp || !bmp->GetSafeHandle() || !bmp->GetBitmap(&info) || info.bmWidth <= 1 || info.bmHeight <= 1) {
      step = 6;
      dc->FillSolidRect(&rect, RGB(185, 185, 185));
      return;
    }
    const int W = info.bmWidth, H = info.bmHeight;
    // The last grid lines at or before the rectangle's left and top edges
    // (floor division, so that an origin right of or below the corner
    // still covers the whole rectangle).
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // With left 10, originX 30 and tiles 64 wide, floorDiv(-20, 64) is -1 and x0 is -34, so the
    // first tile covers -34 to 30. Plain division would give 0 and start at 30, leaving 10 to 29
    // unpainted.
    const int x0 = originX + W * floorDiv(left - originX, W);
    const int y0 = originY + H * floorDiv(top - originY, H);
    for (int x = x0; x < right; x += W)
      for (int y = y0; y < bottom; y += H) {
        // Cuts each tile to the rectangle and moves the source start by the part cut off. In the
        // example above the first tile is drawn from 10, starting at column 44 of the pattern.
        const int dl = std::max(x, left), dt = std::max(y, top);
        const int dr = std::min(x + W, right), db = std::min(y + H, bottom);
        if (dr <= dl || db <= dt) continue;
        dc->BitBlt(dl, dt, dr - dl, db - dt, src, std::max(0, left - x), std::max(0, top - y), SRCCOPY);
      }
  });
}

int CTavrel6App::GetImageType(const CString& name) {
  int result = -1;
  RunGuarded(470, [&] {
    const int dot = name.ReverseFind('.');
    // A name without a dot is taken as the extension itself, so "png" gives 2 just as "a.PNG"
    // does. A name that ends in a dot leaves nothing and gives -1, as does an extension the table
    // does not list.
    CString ext = dot >= 0 ? name.Mid(dot + 1) : name;
    ext.MakeLower();
    ext.Trim();
    if (ext.IsEmpty()) return;
    struct Entry {
      const char* ext;
      int code;
    };
    static const Entry kTypes[] = {{"bmp", 0}, {"dib", 0}, {"jpg", 1}, {"jpeg", 1}, {"png", 2}, {"ico", 3},
                                   {"pcx", 4}, {"wmf", 5}, {"emf", 5}, {"gif", 6}, {"tif", 7}, {"tiff", 7}};
    for (const Entry& e : kTypes)
      if (ext == e.ext) result = e.code;
  });
  return result;
}

void CTavrel6App::DrawImageCentered(CDC* dc, int left, int top, int right, int bottom) {
  RunGuarded(1018, [&] {
    if (!dc || !m_imgBarMark.IsCreated()) return;
    const int w = 11, h = 93;
    (void)top;
    // Halves are cut to whole pixels: between 100 and 120 the mark starts at 100 + 10 - 5 = 105.
    const int x = left + (right - left) / 2 - w / 2;
    const int y = (bottom - top) / 2 - h / 2;
    m_imgBarMark.Draw(dc, 0, CPoint(x, y), ILD_TRANSPARENT);
  });
}

int CTavrel6App::HtmlHelpContext(HWND owner, UINT contextId) {
  // Without help pages nothing happens, and later calls do not try again.
  if (m_bHelpUnavailable) return 0;
  const int r = AfxHtmlHelpContext(owner, m_pszHelpFilePath, contextId);
  // Only -1 is remembered; after -2 the next call tries again and may show the message again.
  // Callers see neither value, as both come back as 0.
  if (r == -1) m_bHelpUnavailable = TRUE;
  // The page is there but the desktop has nothing to show it with.
  if (r == -2) SayDesktopCannotShow("help page", "page", AfxHelpPage(m_pszHelpFilePath, contextId));
  return r > 0 ? r : 0;
}

void CTavrel6App::SayDesktopCannotShow(const char* what, const char* kind, const CString& target) {
  m_strMsgText = CString("The ") + what + " could not be shown: this desktop has no program set up to open web pages.\r\n"
                 "The " + kind + " is " + target + ".";
  // The dialog takes its request from these members and not from arguments, so all five are set,
  // the empty title and the check box included; otherwise a value from an earlier message would
  // show up in this one.
  m_nMsgIcon = 3;
  m_strMsgButtons = "OK`";
  m_bMsgShowCheck = 0;
  m_strMsgTitle = "";
  CMessageDlg dlg;
  dlg.DoModal();
}

void CTavrel6App::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}
