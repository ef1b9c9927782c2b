// Start-up and shut-down of the whole program on the offscreen platform,
// with a private home: a first run, a start with good settings, a start
// with damaged settings and profile, and what is stored at exit read back
// with the program's own readers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <fstream>
#include <iterator>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/system/ShellOpen.h"
#include "platform/window/WndPrivate.h"
#include "platform/window/FrameWnd.h"
#include "res/CommandIds.h"
#include "print/PrinterRecords.h"
#include "shell/CanvasWnd.h"
#include "shell/MainFrame.h"
#include "shell/SettingsStore.h"
#include "shell/SplashWnd.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using StartupTest = ProgramTest;

TEST_F(StartupTest, AFirstRunAsksForTheKindOfDesignOpensTheHelpAndStoresItsSettingsAtExit) {
  DialogScript script;
  script.Add(Dismiss());  // the New Document dialog: closed, a Cancel
  Start();
  EXPECT_EQ(theApp.m_bNoSettings, 1);
  EXPECT_EQ(std::string(theApp.m_settings.m_strBrowseDefaultPath), program + "/Backgrounds");
  EXPECT_EQ(script.otherDialogs, 1);
  EXPECT_FALSE(theApp.m_settings.m_bHelpScreen);
  EXPECT_FALSE(theApp.m_settings.m_bFirstRun);
  ASSERT_EQ(OpenedByDesktop().size(), 1u);
  EXPECT_NE(OpenedByDesktop()[0].find("/help/1.html"), std::string::npos);
  // The default design of the settings from the program folder.
  CTavrel6Doc* doc = theApp.GetDocument();
  EXPECT_EQ(std::string(doc->GetPathName()), program + "/Default1.vnl");
  EXPECT_EQ(std::string(doc->GetTitle()), "Untitled.vnl");
  EXPECT_NE(theApp.GetView()->FindItem("Title"), nullptr);
  EXPECT_TRUE(theApp.m_pMainWnd->IsWindowVisible());
  // Four servers, and the default server record.
  EXPECT_EQ(theApp.m_freedbSites.GetSize(), 4);
  EXPECT_EQ(theApp.m_freedbSite.m_nPort, 80);
  EXPECT_FALSE(FileExists(Settings().c_str()));  // nothing is written before the exit

  EXPECT_EQ(Stop(), 0);
  const CSettings back = ReadBack();
  EXPECT_FALSE(back.m_bHelpScreen);
  EXPECT_FALSE(back.m_bFirstRun);
  EXPECT_GT(back.m_wndPlacement.rcNormalPosition.right, back.m_wndPlacement.rcNormalPosition.left);
  CProfileStore profile((home.root + "/.config/Vinacle/Vinacle.ini").c_str());
  EXPECT_EQ(std::string(profile.GetString("Recent File List", "File1")), program + "/Default1.vnl");
}

TEST_F(StartupTest, AStartWithGoodSettingsGoesStraightToTheDesignAndKeepsThem) {
  {
    DialogScript script;
    script.Add(Dismiss());
    Start();
    theApp.m_settings.m_strTemplate = "Default2_dvd.vnl";
    theApp.m_settings.m_nGridX = 250;
    EXPECT_EQ(Stop(), 0);
  }
  OpenedByDesktop().clear();
  DialogScript script;
  Start();
  EXPECT_EQ(theApp.m_bNoSettings, 0);
  EXPECT_EQ(script.otherDialogs + script.fileDialogs + static_cast<int>(script.messages.size()), 0);
  EXPECT_TRUE(OpenedByDesktop().empty());  // no help on later starts
  EXPECT_EQ(std::string(theApp.GetDocument()->GetPathName()), program + "/Default2_dvd.vnl");
  EXPECT_EQ(std::string(theApp.GetView()->m_strDiscMode), "Double");
  EXPECT_EQ(std::string(theApp.GetView()->m_strCaseType), "DVD");
  EXPECT_EQ(theApp.m_settings.m_nGridX, 250);
  EXPECT_EQ(theApp.m_recentFiles.GetCount(), 2);
  // The File menu lists both, enabled, newest first.
  auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
  CMenu* file = frame->GetMenu()->GetSubMenu(0);
  frame->UpdateMenuItems(file);
  std::vector<std::string> recent;
  for (const CMenu::Item& it : file->Items())
    if (it.id >= 57616 && it.id <= 57619 && !(it.flags & MF_GRAYED)) recent.push_back(it.text.str());
  EXPECT_EQ(recent, (std::vector<std::string>{"&1 Default2_dvd.vnl", "&2 Default1.vnl"}));
  EXPECT_EQ(Stop(), 0);
  EXPECT_EQ(ReadBack().m_nGridX, 250);
}

TEST_F(StartupTest, DamagedSettingsAndProfileStartWithDefaultsAndAreReplacedOnlyAtExit) {
  const std::string garbage = "\xff\xfe this is not a settings record \x01\x02\x03";
  std::system(("mkdir -p '" + home.DataFolder() + "' '" + home.root + "/.config/Vinacle'").c_str());
  std::ofstream(Settings(), std::ios::binary) << garbage;
  std::ofstream(home.root + "/.config/Vinacle/Vinacle.ini", std::ios::binary)
      << "[Toolbars-Bar0]\nBars=999999\nBar#0=x\n[Recent File List]\nFile1=\n\x01\x02";
  DialogScript script;
  script.Add(Dismiss());
  Start();
  EXPECT_TRUE(theApp.m_pMainWnd->IsWindowVisible());
  EXPECT_EQ(std::string(theApp.m_settings.m_strTemplate), "Default1.vnl");
  EXPECT_EQ(theApp.m_settings.m_nGridX, 100);
  EXPECT_EQ(theApp.m_recentFiles.GetCount(), 1);  // only the design opened now
  // What could not be read is left as it is while the program runs.
  EXPECT_EQ(ReadAll(Settings()), garbage);
  EXPECT_EQ(Stop(), 0);
  EXPECT_NE(ReadAll(Settings()), garbage);
  const CSettings back = ReadBack();
  EXPECT_EQ(std::string(back.m_strTemplate), "Default1.vnl");
  // No temporary file is left in the data folder (printDrivers.ini is there
  // when printers are installed).
  std::system(("ls -A '" + home.DataFolder() + "' | grep -v -x -e settings.ini -e printDrivers.ini > '" + home.root +
               "/list.txt'").c_str());
  EXPECT_EQ(ReadAll(home.root + "/list.txt"), "");
}

TEST_F(StartupTest, TheCommandLineNamesTheDesign) {
  const std::string copy = home.root + "/Mine.vnl";
  std::system(("cp '" + program + "/Default2.vnl' '" + copy + "'").c_str());
  DialogScript script;
  script.Add(Dismiss());
  Start({copy});
  EXPECT_EQ(std::string(theApp.m_strCommandLineFile), copy);
  EXPECT_EQ(std::string(theApp.GetDocument()->GetPathName()), copy);
  EXPECT_EQ(std::string(theApp.GetDocument()->GetTitle()), "Mine.vnl");
  EXPECT_EQ(std::string(theApp.GetView()->m_strDiscMode), "Double");
  EXPECT_EQ(Stop(), 0);
}

TEST_F(StartupTest, TheServerRecordOfTheSettingsIsSplitSafely) {
  struct Case {
    const char* record;
    const char* host;
    int port;
    const char* path;
    const char* description;
  };
  const std::vector<Case> cases = {
      {"cddb.example`8880`/cgi`Mine`0`a`b`c`d`", "cddb.example", 8880, "/cgi", "Mine"},
      // A port out of range is the web port.
      {"cddb.example`99999`/cgi`Mine`0`````", "cddb.example", 80, "/cgi", "Mine"},
      {"cddb.example`-3`/cgi`Mine`0`````", "cddb.example", 80, "/cgi", "Mine"},
      // Once a separator is missing, every later field is empty: the host
      // never lands in the path.
      {"cddb.example`8880", "cddb.example", 80, "", ""},
      {"lonely", "", 80, "", ""},
  };
  DialogScript script;
  script.Add(Dismiss());
  Start();
  CTavrel6View* view = theApp.GetView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    theApp.m_settings.m_strFreedbOptions = c.record;
    theApp.m_freedbSites.RemoveAll();
    view->ApplyStartupSettings();
    EXPECT_EQ(std::string(theApp.m_freedbSite.m_strHost), c.host);
    EXPECT_EQ(theApp.m_freedbSite.m_nPort, c.port);
    EXPECT_EQ(std::string(theApp.m_freedbSite.m_strPath), c.path);
    EXPECT_EQ(std::string(theApp.m_freedbSite.m_strDescription), c.description);
    EXPECT_EQ(theApp.m_freedbSites.GetSize(), 4);
  }
}

TEST_F(StartupTest, TheWaitForTheSplashEndsWhenItGoesOrAfterTenSeconds) {
  DialogScript script;
  script.Add(Dismiss());
  Start();
  CTavrel6View* view = theApp.GetView();
  struct Case {
    BOOL visible;
    UINT waited;
    BOOL finishes;
  };
  const std::vector<Case> cases = {
      {TRUE, 0, FALSE},
      {TRUE, CTavrel6View::kSplashWaitLimitMs - 20, FALSE},
      // A splash that never goes does not keep the program from starting.
      {TRUE, CTavrel6View::kSplashWaitLimitMs - 10, TRUE},
      {FALSE, 0, TRUE},
  };
  auto keep = theApp.m_frame.isSplashVisible;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waited);
    const BOOL visible = c.visible;
    theApp.m_frame.isSplashVisible = [visible] { return visible; };
    view->m_bStartupFinished = 0;
    view->m_nSplashWaitMs = c.waited;
    EXPECT_TRUE(view->OnTimer(1081));
    EXPECT_EQ(view->m_bStartupFinished != 0, c.finishes != 0);
  }
  theApp.m_frame.isSplashVisible = keep;
}

TEST_F(StartupTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
  DialogScript first;
  first.Add(Dismiss());
  Start();
  theApp.GetDocument()->SetModifiedFlag();
  for (const Answer& a : {Esc(), CloseBox(), Press(3)}) {
    DialogScript script;
    script.Add(a);
    theApp.m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(script.Done());
    ASSERT_NE(theApp.m_pMainWnd, nullptr);
    EXPECT_TRUE(theApp.GetDocument()->IsModified());
  }
  DialogScript script;
  script.Add(Press(2));  // No: close without saving
  EXPECT_EQ(Stop(), 0);
  EXPECT_TRUE(script.Done());
}

TEST_F(StartupTest, CtrlZAndCtrlYOnTheCanvasUndoAndRedoAndTheEditMenuFollows) {
  DialogScript script;
  script.Add(Dismiss());
  Start();
  CTavrel6View* view = theApp.GetView();
  ASSERT_GT(view->m_items.GetSize(), 0);
  CRichChild* item = view->GetItem(0);
  const int left = item->m_nLeft;
  view->BeginUndoStep();
  item->Left(left + 100);
  view->EndUndoStep();
  auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
  CMenu* edit = frame->GetMenu()->GetSubMenu(1);
  auto enabled = [&](UINT id) {
    frame->UpdateMenuItems(edit);
    return !(edit->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED);
  };
  EXPECT_TRUE(enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(enabled(ID_EDIT_REDO));
  auto press = [&](Qt::Key key, const char* text) {
    QWidget* w = theApp.GetCanvas()->GetSafeHwnd();
    QKeyEvent down(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QCoreApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QCoreApplication::sendEvent(w, &up);
    for (int i = 0; i < 3; ++i) CWinApp::PumpMessages();
  };
  press(Qt::Key_Z, "\x1a");
  EXPECT_EQ(item->m_nLeft, left);
  EXPECT_FALSE(enabled(ID_EDIT_UNDO));
  EXPECT_TRUE(enabled(ID_EDIT_REDO));
  press(Qt::Key_Y, "\x19");
  EXPECT_EQ(item->m_nLeft, left + 100);
  EXPECT_TRUE(enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(enabled(ID_EDIT_REDO));
  theApp.GetDocument()->SetModifiedFlag(FALSE);
  EXPECT_EQ(Stop(), 0);
}

}  // namespace

namespace {

QRect FrameGeometry() { return theApp.m_pMainWnd->m_hWnd->geometry(); }

TEST_F(StartupTest, TheWindowKeepsItsPlaceAndSizeAcrossRestarts) {
  {
    DialogScript script;
    script.Add(Dismiss());
    Start();
    // The first start is maximised; the user gives the window a place of
    // its own.
    QWidget* w = theApp.m_pMainWnd->m_hWnd;
    w->showNormal();
    w->setGeometry(60, 70, 900, 650);
    for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
    EXPECT_EQ(Stop(), 0);
  }
  const CSettings back = ReadBack();
  EXPECT_EQ(back.m_wndPlacement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  const RECT& r = back.m_wndPlacement.rcNormalPosition;
  EXPECT_EQ((std::vector<long>{r.left, r.top, r.right, r.bottom}), (std::vector<long>{60, 70, 960, 720}));
  {
    DialogScript script;
    Start();
    EXPECT_FALSE(theApp.m_pMainWnd->m_hWnd->isMaximized());
    EXPECT_EQ(FrameGeometry(), QRect(60, 70, 900, 650));
    // A window marked maximised that no window manager made fill the
    // screen (a bare X server) is kept as the window it is. The offscreen
    // platform maximises shown windows itself, so the mark is set hidden.
    QWidget* w = theApp.m_pMainWnd->m_hWnd;
    w->hide();
    w->setGeometry(80, 90, 900, 650);
    w->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(w->isMaximized());
    EXPECT_EQ(Stop(), 0);
  }
  const CSettings again = ReadBack();
  EXPECT_EQ(again.m_wndPlacement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(again.m_wndPlacement.rcNormalPosition.right, 980);
  {
    DialogScript script;
    Start();
    QWidget* w = theApp.m_pMainWnd->m_hWnd;
    w->showMaximized();
    for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
    EXPECT_EQ(Stop(), 0);
  }
  const CSettings maximised = ReadBack();
  EXPECT_EQ(maximised.m_wndPlacement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(maximised.m_wndPlacement.rcNormalPosition.right, 980);
}

}  // namespace

namespace {

bool FailToOpen(const CString&) { return false; }

TEST_F(StartupTest, ABadOrMissingDesignOnTheCommandLineIsToldOnceAndADesignIsShown) {
  const std::string bad = home.root + "/bad.vnl";
  std::system(("cp '" TEST_DATA_DIR "/shell/random-3000.bin' '" + bad + "'").c_str());
  for (const std::string& path : {bad, home.root + "/missing.vnl"}) {
    SCOPED_TRACE(path);
    DialogScript script;
    script.Add(Press(1));   // "Error opening file."
    script.Add(Dismiss());  // the first run's New Document dialog
    Start({path});
    EXPECT_EQ(script.messages, std::vector<std::string>{"Error opening file."});
    // A design the user can work on, and the file not among the recent ones.
    CTavrel6View* view = theApp.GetView();
    EXPECT_NE(view->FindItem("Disc 1"), nullptr);
    EXPECT_GT(static_cast<CMainFrame*>(theApp.m_pMainWnd)->m_wndMainBar.GetCount(), 0);
    for (int i = 0; i < theApp.m_recentFiles.GetCount(); ++i) EXPECT_NE(std::string(theApp.m_recentFiles[i]), path);
    EXPECT_EQ(Stop(), 0);
  }
}

TEST_F(StartupTest, ARecentFileThatCannotBeOpenedLeavesTheList) {
  DialogScript first;
  first.Add(Dismiss());
  Start();
  const std::string good = home.root + "/Good.vnl";
  const std::string bad = home.root + "/bad.vnl";
  const std::string missing = home.root + "/missing.vnl";
  std::system(("cp '" + program + "/Default2.vnl' '" + good + "'").c_str());
  std::system(("cp '" TEST_DATA_DIR "/shell/random-3000.bin' '" + bad + "'").c_str());
  theApp.m_recentFiles = CRecentFileList(4);
  for (const std::string& p : {good, bad, missing}) theApp.m_recentFiles.Add(p.c_str());
  auto* frame = static_cast<CFrameWnd*>(theApp.m_pMainWnd);
  // The newest first: missing, bad, good.
  for (int round = 0; round < 2; ++round) {
    DialogScript script;
    script.Add(Press(1));
    EXPECT_TRUE(frame->OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(script.messages, std::vector<std::string>{"Error opening file."});
  }
  ASSERT_EQ(theApp.m_recentFiles.GetCount(), 1);
  EXPECT_EQ(std::string(theApp.m_recentFiles[0]), good);
  EXPECT_TRUE(frame->OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(std::string(theApp.GetDocument()->GetPathName()), good);
  EXPECT_EQ(theApp.m_recentFiles.GetCount(), 1);
  EXPECT_EQ(Stop(), 0);
}

TEST_F(StartupTest, HelpSaysSoWhenTheDesktopCannotShowItsPage) {
  DialogScript first;
  first.Add(Dismiss());
  Start();
  SetShellOpener(&FailToOpen);
  DialogScript script;
  script.Add(Press(1));
  EXPECT_TRUE(static_cast<CFrameWnd*>(theApp.m_pMainWnd)->OnCmdMsg(ID_HELP_HELP, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(script.messages.size(), 1u);
  EXPECT_EQ(script.messages[0].rfind("The help page could not be shown", 0), 0u) << script.messages[0];
  EXPECT_NE(script.messages[0].find(program + "/help/1.html"), std::string::npos) << script.messages[0];
  // It is said again the next time: help is asked for each time.
  DialogScript again;
  again.Add(Press(1));
  theApp.HtmlHelpContext(nullptr, 19);
  ASSERT_EQ(again.messages.size(), 1u);
  EXPECT_NE(again.messages[0].find("/help/19.html"), std::string::npos);
  SetShellOpener(&RecordOpen);
  EXPECT_EQ(Stop(), 0);
}

// The first start's help page is asked for once the canvas may show the
// design: a message that it cannot be shown is modal, and the design
// stands behind it.
int g_helpScreenWhenAsked = -1;
bool FailToOpenNotingTheHelpScreen(const CString&) {
  g_helpScreenWhenAsked = theApp.m_settings.m_bHelpScreen;
  return false;
}

TEST_F(StartupTest, TheFirstStartsHelpMessageStandsBeforeTheDesign) {
  SetShellOpener(&FailToOpenNotingTheHelpScreen);
  DialogScript script;
  script.Add(Dismiss());  // the New Document dialog
  script.Add(Press(1));   // the help page could not be shown
  Start();
  EXPECT_EQ(g_helpScreenWhenAsked, 0);
  SetShellOpener(&RecordOpen);
  EXPECT_EQ(Stop(), 0);
}

}  // namespace

namespace {

// What ExitInstance stores of the printers is what the next start reads:
// the records with their calibration offsets, and the current one.
TEST_F(StartupTest, ThePrinterRecordsStoredAtExitAreReadByTheNextStart) {
  {
    DialogScript script;
    script.Add(Dismiss());
    Start();
  }
  CPrinterRecords* printers = theApp.Printers();
  ASSERT_NE(printers, nullptr);
  if (printers->m_bNoPrinter || printers->m_printDrivers.GetSize() == 0) {
    EXPECT_EQ(Stop(), 0);
    GTEST_SKIP() << "no printer installed (the tests' print server runs under scripts/with-test-services.sh)";
  }
  const INT_PTR records = printers->m_printDrivers.GetSize();
  const int current = printers->m_nCurPrintDriver;
  CPrintDriver* driver = printers->GetCurrentPrintDriver();
  const CString device = DevNamesDevice(driver->m_hDevNames);
  driver->m_nOffsetX = 123;
  driver->m_nOffsetY = -45;
  EXPECT_EQ(Stop(), 0);
  EXPECT_TRUE(FileExists((home.DataFolder() + "/printDrivers.ini").c_str()));

  DialogScript script;
  Start();
  printers = theApp.Printers();
  ASSERT_EQ(printers->m_printDrivers.GetSize(), records);
  EXPECT_EQ(printers->m_nCurPrintDriver, current);
  CPrintDriver* back = printers->GetCurrentPrintDriver();
  EXPECT_EQ(std::string(DevNamesDevice(back->m_hDevNames)), std::string(device));
  EXPECT_EQ(back->m_nOffsetX, 123);
  EXPECT_EQ(back->m_nOffsetY, -45);
  EXPECT_EQ(Stop(), 0);
}

}  // namespace
