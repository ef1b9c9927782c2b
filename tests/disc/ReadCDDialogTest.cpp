// The Read CD dialogs on Qt's offscreen platform: the simulated drive, the
// scripted CDDB server on 127.0.0.1, a data disc of real MP3 files, and the
// label's fields, items and undo step after applying.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "CddbTestServer.h"
#include "disc/AdvancedSettingsDlg.h"
#include "disc/DoubleCDModeDlg.h"
#include "disc/ReadCDCommand.h"
#include "disc/ReadCDDlg.h"
#include "platform/window/WndPrivate.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"
#include "tests/design/LayoutTestSupport.h"
#include "tests/disc/DiscFixtures.h"
#include "tests/platform/window/WindowTestUtil.h"
#include "tests/ProgramSession.h"

using namespace discfixtures;

namespace {

// TearDown runs once, after the last test of the program, so the shared resources stay in place
// while tests still run.
class AppResources : public ::testing::Environment {
 public:
  void TearDown() override { theApp.FreeSharedResources(); }
};
// Registering has to come before RUN_ALL_TESTS, hence the initialiser of a global. GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new AppResources);

// Fixed names in place of the real user and machine, the same wherever the tests run.
class LocalClient : public CFreedbClient {
 public:
  CString GetUserName() override { return "user"; }
  CString GetHostName() override { return "host"; }
};

// One ShowMessage call as the test host saw it. buttons lists the captions, each ended by a
// backtick, as in "Retry`Cancel`".
struct Message {
  std::string text;
  int icon;
  std::string buttons;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // The probe is given a port and lets go of it when it is destroyed at the return, after the
  // number has been read.
  CddbTestServer probe({});
  return probe.Port();
}

// Replaces the parts of the host that would depend on the real machine or wait for a person:
// drives, the Windows folder, messages, help and the disc question. What the dialogs ask for is
// recorded in public members, and what they get back is set there by the test.
class TestHost : public CReadCDHost {
 public:
  TestHost(CSettings& settings, CTavrel6View& view, std::vector<std::string> drives)
      : CReadCDHost(settings, view), drives(std::move(drives)) {
    // The fallback is a closed port as well, so a lookup that turns to it stays on this machine
    // and fails.
    m_fallbackSite = CFreedbSite("127.0.0.1", ClosedPort(), "/~cddb/cddb.cgi", "");
  }
  int GetDriveCount() override { return static_cast<int>(drives.size()); }
  // An index outside the list gives an empty string; the range test must stay ahead of drives[i].
  CString GetDriveString(int i) override { return i >= 0 && i < GetDriveCount() ? CString(drives[i].c_str()) : CString(); }
  CReadCDSources GetSources() override {
    // The client factory is replaced and the other sources stay at their defaults. The factory
    // captures the timeout by value and not the host, so it does not depend on how long the host
    // lives. timeoutMs must therefore be set before the dialog asks for its sources.
    CReadCDSources sources = DefaultReadCDSources();
    const int timeout = timeoutMs;
    sources.makeClient = [timeout]() -> std::unique_ptr<CFreedbClient> {
      auto client = std::make_unique<LocalClient>();
      client->m_nTimeout = timeout;
      return client;
    };
    return sources;
  }
  CString GetWindowsFolder() override { return "/nonexistent"; }
  int ShowMessage(const CString& text, int icon, const CString& buttons) override {
    // The call is recorded first, then the hook runs, then the answer is given. Inside onMessage a
    // test can change the drive as a user would while the box is open, before the dialog acts on
    // the button. Answers count the buttons from 1, so 2 is Cancel in "Retry`Cancel`".
    messages.push_back({text.str(), icon, buttons.str()});
    if (onMessage) onMessage();
    return answer;
  }
  std::function<void()> onMessage;
  void ShowHelp(CWnd*, UINT context) override { help.push_back(context); }
  int AskDisc() override {
    ++asked;
    // A cancel (-1) leaves the current disc as it was.
    if (discAnswer > 0) m_nCurrentDisc = discAnswer;
    return discAnswer;
  }
  std::vector<std::string> drives;
  std::vector<Message> messages;
  std::vector<UINT> help;
  int answer = 2;
  int discAnswer = 1;
  int asked = 0;
  int timeoutMs = 3000;
};

// Three audio tracks at 00:02:00, 04:00:00 and 08:30:50, lead-out 12:00:00.
std::vector<BYTE> AudioDisc() {
  // Track times are differences at 75 frames a second: 3:58:00, 4:30:50 and 3:29:25, shown without
  // the frames as 3:58, 4:30 and 3:29. From the first track to the lead-out it is 11:58, the Time
  // that the tests expect.
  return MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 30, 50}}, {0x10, 12, 0, 0});
}

// A CDDB read reply (code 210) for AudioDisc. The frame offsets are its track starts: 2 s * 75 =
// 150, 240 s * 75 = 18000, 510 s * 75 + 50 = 38300. Http builds the reply and pieces[0] takes its
// text back out, so that callers can pass it to CddbScriptedReply::Text.
std::string Record(const char* id, const char* discTitle, const char* firstTitle) {
  return CddbScriptedReply::Http(std::string("210 rock ") + id +
                                 "\r\n# xmcd\r\n# Track frame offsets:\r\n#\t150\r\n#\t18000\r\n#\t38300\r\n"
                                 "# Disc length: 720 seconds\r\n# Submitted via: tool 1.0\r\nDISCID=" +
                                 id + "\r\nDTITLE=" + discTitle + "\r\nDYEAR=2001\r\nDGENRE=Rock\r\nTTITLE0=" +
                                 firstTitle + "\r\nTTITLE1=Two\r\nTTITLE2=Three\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\n"
                                 "EXTT2=\r\nPLAYORDER=\r\n.\r\n")
      .pieces[0];
}

// A CDDB query reply (code 211) with a line for each match, closed by a line holding a single dot.
// The IDs are seven zeros and the number, eight digits in all, so count must stay below 10.
std::string Matches(int count) {
  std::string body = "211 Found inexact matches, list follows (until terminating `.')\r\n";
  for (int i = 0; i < count; ++i)
    body += "rock 0000000" + std::to_string(i + 1) + " Artist / Album " + std::to_string(i + 1) + "\r\n";
  return body + ".\r\n";
}

// A label with linked artist, title, track list and time items.
struct Label {
  layouttest::LayoutFixture f;
  CSettings settings;
  Label() {
    for (const char* name : {"Artist", "Title", "Track List", "Time"}) {
      CRichChild* item = f.Add(name == std::string("Track List") ? "Track" : "Text", "Back Cover", "x\b", 0, 0, 3000,
                               2000);
      item->m_strName = name;
      item->m_bLinkText = 1;
    }
    // The sources are set one by one: the server and the MP3 files are on, CD-Text and the CD
    // Player file are off. What reaches the label then comes from the disc, the scripted server or
    // the MP3 files.
    settings.m_bFreedb = 1;
    settings.m_bCDText = 0;
    settings.m_bCDPlayer = 0;
    settings.m_bMp3 = 1;
  }
  CString Field(const char* name) { return f.view.GetFieldText(name); }
  // Gives what the linked item shows, where Field gives the stored value. It works for the four
  // names added above, as the item found is used directly.
  CString Item(const char* name) { return f.view.FindItem(name)->GetText(); }
};

// Runs the dialog modally; every 10 ms the next step's condition is checked
// and, once it holds, its action runs. FALSE when the steps did not all run
// within the time.
struct Step {
  std::function<bool()> ready;
  std::function<void()> act;
};

bool RunDialog(CDialog& dlg, std::vector<Step> steps, int timeoutMs = 15000) {
  // A QTimer needs the application object, so this comes first.
  AfxEnsureGuiApp();
  std::size_t next = 0;
  const auto start = std::chrono::steady_clock::now();
  bool timedOut = false;
  QTimer timer;
  timer.setInterval(10);
  // DoModal blocks until the dialog ends, so the steps are driven from this timer, which fires
  // inside the dialog's own event loop.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // A tick may come while the dialog has no window; it then does nothing.
    if (!dlg.GetSafeHwnd()) return;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Ending the dialog makes DoModal return, so a condition that does not come true fails the
    // test instead of hanging it.
    if (elapsed > std::chrono::milliseconds(timeoutMs)) {
      timedOut = true;
      timer.stop();
      dlg.EndDialog(IDCANCEL);
      return;
    }
    // At most one step runs in a tick, which lets the dialog handle its events between an action
    // and the next condition.
    if (next < steps.size() && steps[next].ready()) {
      // next moves on before the action runs. An action may itself run an event loop, for a nested
      // dialog for example, and a tick in there would otherwise start the same step again.
      Step step = steps[next++];
      step.act();
    }
  });
  timer.start();
  dlg.DoModal();
  timer.stop();
  // A dialog that closed too early leaves steps over, which counts as a failure as well.
  return !timedOut && next == steps.size();
}

class ReadCDDialog : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so this runs before every test of the suite.
  void SetUp() override {
    programtest::LoadProgramResources();
  }
};

CString ItemText(CListBox& list, int i) {
  CString text;
  list.GetText(i, text);
  return text;
}

}  // namespace

TEST_F(ReadCDDialog, NoDriveGivesTheNoticeAndNoDialog) {
  Label l;
  TestHost host(l.settings, l.f.view, {});
  CReadCDCommand command([&] { return &host; });
  // The command is sent without RunDialog around it: were a dialog to open, nothing would close it
  // and the test would hang.
  ASSERT_TRUE(command.OnCmdMsg(ID_READ_CD, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "There are no CD-ROM drives attached to your system.");
  EXPECT_EQ(host.messages[0].icon, 2);
  EXPECT_EQ(host.messages[0].buttons, "OK`");
}

TEST_F(ReadCDDialog, SeveralMatchesChosenAndApplied) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.AddDrive("/dev/sr1");
  machine.sim.InsertDisc("/dev/sr1", AudioDisc());
  // The replies are scripted in the order of the requests: the query with its two matches, then a
  // record for each match.
  CddbTestServer server({CddbScriptedReply::Http(Matches(2)),
                         CddbScriptedReply::Text(Record("00000001", "Artist / Album 1", "One")),
                         CddbScriptedReply::Text(Record("00000002", "Other Artist / Album 2", "Uno"))});
  Label l;
  // The last drive is stored as the text shown in the list, not as the bare device name.
  l.settings.m_strLastDrive = "Drive [/dev/sr1]";
  TestHost host(l.settings, l.f.view, {"/dev/sr0", "/dev/sr1"});
  host.m_freedbSite = CFreedbSite("127.0.0.1", server.Port(), "/~cddb/cddb.cgi", "");
  CReadCDDlg dlg(host);
  // Filled inside the steps and compared afterwards, because the window is gone once RunDialog
  // returns.
  CString driveTitle, matchesTitle;
  std::vector<CString> items;
  ASSERT_TRUE(RunDialog(dlg, {
      {[] { return true; },
       [&] {
         dlg.GetWindowText(driveTitle);
         EXPECT_EQ(dlg.m_listMain.GetCount(), 2);
         EXPECT_EQ(ItemText(dlg.m_listMain, 0), "Drive [/dev/sr0]");
         EXPECT_EQ(dlg.m_listMain.GetCurSel(), 1);  // the last drive used
         EXPECT_EQ(host.m_nDriveIndex, 1);
         dlg.OnOK();
       }},
      {[&] { return dlg.m_nMode == 2; },
       [&] {
         // Mode 2 is the list of matches. The preview already shows the first one; its column 1
         // has the captions and column 2 the values, with the artist in row 0, the year in row 2
         // and the first track in row 4.
         dlg.GetWindowText(matchesTitle);
         for (int i = 0; i < dlg.m_listMain.GetCount(); ++i) items.push_back(ItemText(dlg.m_listMain, i));
         EXPECT_EQ(dlg.m_listPreview.GetItemText(0, 2), "Artist");
         // SetCurSel sends no selection message, so the handler that refills the preview is called
         // by hand.
         dlg.m_listMain.SetCurSel(1);
         dlg.OnSelchangeMatchList();
         EXPECT_EQ(dlg.m_listPreview.GetItemText(0, 1), "Artist:");
         EXPECT_EQ(dlg.m_listPreview.GetItemText(0, 2), "Other Artist");
         EXPECT_EQ(dlg.m_listPreview.GetItemText(2, 2), "2001");
         EXPECT_EQ(dlg.m_listPreview.GetItemText(4, 1), "Track 1:");
         EXPECT_EQ(dlg.m_listPreview.GetItemText(4, 2), "Uno");
         dlg.OnOK();
       }},
  }));
  EXPECT_EQ(driveTitle, " Read CD");
  EXPECT_EQ(matchesTitle, " Found 2 matches");
  EXPECT_EQ(items, (std::vector<CString>{" 1. [Freedb]", " 2. [Freedb]"}));
  // The part behind << is evaluated on failure alone, when messages[0] exists.
  EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
  // DTITLE is split at the slash into artist and title. Both come from the second match, the one
  // selected when OK was pressed.
  EXPECT_EQ(l.Field("Artist"), "Other Artist\b");
  EXPECT_EQ(l.Field("Title"), "Album 2\b");
  EXPECT_EQ(l.Field("Time"), "11:58\b");
  EXPECT_EQ(l.Item("Track List"), "1. \bUno\b 3:58\b2. \bTwo\b 4:30\b3. \bThree\b 3:29\b");
  EXPECT_EQ(l.Item("Artist"), "Other Artist\b");
  EXPECT_EQ(l.f.view.m_undoSteps.GetSize(), 1);
  // A single undo gives the item its text from before the dialog.
  l.f.view.OnEditUndo();
  EXPECT_EQ(l.Item("Artist"), "x\b");
  EXPECT_EQ(l.settings.m_strLastDrive, "Drive [/dev/sr1]");
}

TEST_F(ReadCDDialog, NoMatchAddsTheTimesAndAServerErrorIsShown) {
  for (bool reachable : {true, false}) {
    SCOPED_TRACE(reachable ? "no match" : "no server");
    // Machine, server and label are made anew in each round, so nothing carries over from the
    // first to the second.
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    machine.sim.InsertDisc("/dev/sr0", AudioDisc());
    // The ID fits AudioDisc: the digit sums of the starts in seconds (2, 240, 510) are 2 + 6 + 6 =
    // 14, hex 0e; the 718 seconds played are hex 02ce; 03 is the number of tracks.
    CddbTestServer server({CddbScriptedReply::Http("202 No match for disc ID 0e02ce03.\r\n")});
    // Taken while server is already listening, so the two ports cannot be the same.
    const int closedPort = ClosedPort();
    Label l;
    TestHost host(l.settings, l.f.view, {"/dev/sr0"});
    host.m_freedbSite = CFreedbSite("127.0.0.1", reachable ? server.Port() : closedPort, "/~cddb/cddb.cgi", "");
    CReadCDDlg dlg(host);
    CString title, item;
    ASSERT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }},
                                {[&] { return dlg.m_nMode == 2; },
                                 [&] {
                                   dlg.GetWindowText(title);
                                   item = ItemText(dlg.m_listMain, 0);
                                   dlg.OnOK();
                                 }}}));
    // Both rounds end on the same entry. A failed connection is followed by the same list as no
    // match, and OK still writes the times, which come from the disc and not from the server.
    EXPECT_EQ(title, " No matches were found");
    EXPECT_EQ(item, "The album information could not be found.\r\nThe track times will still be added.");
    EXPECT_EQ(l.Field("Track List"), "1. \bTrack 1\b 3:58\b2. \bTrack 2\b 4:30\b3. \bTrack 3\b 3:29\b");
    EXPECT_EQ(l.Item("Time"), "11:58\b");
    // Code 202 is an ordinary answer and brings no message, while a failed connection does. The
    // comparison covers the start of the text and leaves open what follows it.
    if (reachable) {
      EXPECT_TRUE(host.messages.empty());
    } else {
      ASSERT_FALSE(host.messages.empty());
      EXPECT_EQ(host.messages[0].text.rfind("Vinacle could not connect to the Freedb server.", 0), 0u)
          << host.messages[0].text;
      EXPECT_EQ(host.messages[0].icon, 1);
    }
  }
}

TEST_F(ReadCDDialog, DriveNotReadyAsksRetryAndADataDiscWithoutMp3sSaysSo) {
  {
    SCOPED_TRACE("not ready, Cancel: back to the drive list");
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    Label l;
    TestHost host(l.settings, l.f.view, {"/dev/sr0"});
    // 2 is the second button, Cancel. No disc was put into the drive, which is what makes it not
    // ready.
    host.answer = 2;
    CReadCDDlg dlg(host);
    CString title;
    ASSERT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }},
                                {[&] { return !host.messages.empty(); },
                                 [&] {
                                   dlg.GetWindowText(title);
                                   // Mode 1 is the drive list. OK must be visible and the Freedb
                                   // box enabled again, or the user could not start another try.
                                   EXPECT_EQ(dlg.m_nMode, 1);
                                   EXPECT_TRUE(dlg.m_btnOK.IsWindowVisible());
                                   EXPECT_TRUE(dlg.m_chkFreedb.IsWindowEnabled());
                                   dlg.OnCancel();
                                 }}}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The CD-ROM drive is not ready.");
    EXPECT_EQ(host.messages[0].buttons, "Retry`Cancel`");
    EXPECT_EQ(title, " Read CD");
  }
  {
    SCOPED_TRACE("not ready, a disc put in, Retry");
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    CddbTestServer server({CddbScriptedReply::Http("202 No match\r\n")});
    Label l;
    TestHost host(l.settings, l.f.view, {"/dev/sr0"});
    host.m_freedbSite = CFreedbSite("127.0.0.1", server.Port(), "/~cddb/cddb.cgi", "");
    host.answer = 1;
    // The disc goes in while the message is up, and answer 1, Retry, then reads the drive again. A
    // second message would mean that the retry had not found the disc.
    host.onMessage = [&] { machine.sim.InsertDisc("/dev/sr0", AudioDisc()); };
    CReadCDDlg dlg(host);
    ASSERT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }},
                                {[&] { return dlg.m_nMode == 2; }, [&] { dlg.OnCancel(); }}}));
    EXPECT_EQ(host.messages.size(), 1u);
  }
  {
    SCOPED_TRACE("a data disc and no MP3 search");
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    // 0x14 marks a data track where the audio tracks have 0x10.
    machine.sim.InsertDisc("/dev/sr0", MakeToc(1, {{0x14, 0, 2, 0}}, {0x14, 60, 0, 0}));
    Label l;
    l.settings.m_bMp3 = 0;
    TestHost host(l.settings, l.f.view, {"/dev/sr0"});
    CReadCDDlg dlg(host);
    // There is no step that closes the dialog: it must end by itself after the message, or
    // RunDialog would run into its time limit and return FALSE.
    ASSERT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }}}));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "The CD does not contain any music tracks.");
  }
}

TEST_F(ReadCDDialog, CancelDuringAStalledServerClosesAtOnce) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", AudioDisc());
  // The reply is empty and stalls, so the lookup is left waiting for the server.
  CddbTestServer server({CddbScriptedReply::Text("", 0, 0, true)});
  Label l;
  TestHost host(l.settings, l.f.view, {"/dev/sr0"});
  const CString tracksBefore = l.Field("Track List");
  // Far longer than the 2 and 5 seconds allowed below: meeting those limits shows that the cancel,
  // and not the timeout, ended the wait. It must be set before OK starts the lookup.
  host.timeoutMs = 30000;
  host.m_freedbSite = CFreedbSite("127.0.0.1", server.Port(), "/~cddb/cddb.cgi", "");
  // Shares the lookup with the dialog, which keeps it alive after the dialog is destroyed and lets
  // the test wait for its end.
  std::shared_ptr<CReadCDLookup> lookup;
  std::chrono::steady_clock::time_point cancelled;
  {
    CReadCDDlg dlg(host);
    ASSERT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }},
                                {[&] {
                                   CString title;
                                   dlg.GetWindowText(title);
                                   // The request has arrived and the title shows the search, so
                                   // the cancel comes while the reply is being waited for.
                                   return !server.Requests().empty() && title.Left(10) == " Searching";
                                 },
                                 [&] {
                                   lookup = dlg.m_lookup;
                                   cancelled = std::chrono::steady_clock::now();
                                   dlg.OnCancel();
                                 }}}));
  }
  // The dialog has been destroyed by now, so the limit covers its destructor as well as the
  // closing.
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(2));
  ASSERT_TRUE(lookup);
  // The work behind the dialog must end too, while the server and the simulated machine still
  // exist.
  EXPECT_TRUE(lookup->WaitFinished(5000));
  EXPECT_EQ(l.Field("Track List"), tracksBefore);
  EXPECT_EQ(l.f.view.m_undoSteps.GetSize(), 0);
}

TEST_F(ReadCDDialog, DataDiscOfMp3FilesGivesTheTrackList) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", MakeToc(1, {{0x14, 0, 2, 0}}, {0x14, 60, 0, 0}));
  const std::filesystem::path mount = UniqueTempPath("vinacle-readcd-dlg");
  std::filesystem::create_directories(mount);
  const std::filesystem::path mp3 = std::filesystem::path(TEST_DATA_DIR) / "disc" / "mp3";
  // One file with a tag, one without, and a longer one whose time tells it apart. The list shows
  // file names tidied up: 01_first_song.mp3 becomes 01 First Song.
  std::filesystem::copy_file(mp3 / "tag-id3v2-latin1.mp3", mount / "01_first_song.mp3");
  std::filesystem::copy_file(mp3 / "tag-none.mp3", mount / "02_no_tag.mp3");
  std::filesystem::copy_file(mp3 / "vbr-no-header.mp3", mount / "03_long_one.mp3");
  machine.sim.Mount("/dev/sr0", mount.string());
  Label l;
  l.settings.m_bMp3Tag = 1;
  const CString timeBefore = l.Field("Time");
  TestHost host(l.settings, l.f.view, {"/dev/sr0"});
  CReadCDDlg dlg(host);
  CString title;
  std::vector<std::vector<CString>> rows;
  ASSERT_TRUE(RunDialog(dlg, {
      {[] { return true; }, [&] { dlg.OnOK(); }},
      {[&] { return dlg.m_nMode == 3 && !dlg.m_listTracks.m_bLookupRunning; },
       [&] {
         // Mode 3 is the MP3 track list. The step waits until m_bLookupRunning is clear, because
         // the list can be up before the lookup for its rows has finished.
         dlg.GetWindowText(title);
         CReadTrackListCtrl& t = dlg.m_listTracks;
         // Column 1 is the number, 3 the time, 4 the name in use and 6 the other name. Column 5 is
         // 1 while the tag's name is in use, 0 while the file's is, and 2 for a file without a tag
         // name.
         for (int r = 0; r < t.GetItemCount(); ++r)
           rows.push_back({t.GetItemText(r, 1), t.GetItemText(r, 3), t.GetItemText(r, 4), t.GetItemText(r, 5),
                           t.GetItemText(r, 6)});
         // The tag's name and the file's swap places and back; a row
         // without a tag name has nothing to swap.
         t.OnCellClick(0, 2);
         EXPECT_EQ(t.GetItemText(0, 4), "01 First Song");
         EXPECT_EQ(t.GetItemText(0, 5), "0");
         t.OnCellClick(0, 2);
         EXPECT_EQ(t.GetItemText(0, 4), "Tr\xF6ll-Caf\xE9");
         t.OnCellClick(1, 2);
         EXPECT_EQ(t.GetItemText(1, 4), "02 No Tag");
         // Moving without a block does nothing.
         t.OnCellClick(1, 2);
         t.MoveSelectedRows(FALSE);
         EXPECT_EQ(t.GetItemText(1, 4), "02 No Tag");
         // A block of the first row moved down; the numbers stay.
         t.OnCellClick(0, 1);
         // A click in column 1 makes the row a block, unlike the clicks in column 2 before; FALSE
         // moves the block down.
         t.MoveSelectedRows(FALSE);
         EXPECT_EQ(t.GetItemText(1, 4), "Tr\xF6ll-Caf\xE9");
         EXPECT_EQ(t.GetItemText(0, 4), "02 No Tag");
         EXPECT_EQ(t.GetItemText(0, 1), "1");
         // Sorting by name, without regard to case.
         t.SetItemText(2, 4, "\xE4ther");
         // With the track list up, this handler sorts the rows.
         dlg.OnAdvancedSettings();
         EXPECT_EQ(t.GetItemText(0, 4), "02 No Tag");
         EXPECT_EQ(t.GetItemText(1, 4), "Tr\xF6ll-Caf\xE9");
         EXPECT_EQ(t.GetItemText(2, 4), "\xE4ther");
         dlg.OnOK();
       }},
  }));
  // The rows have been copied out and the dialog is closed, so the folder can go before the
  // checks.
  std::filesystem::remove_all(mount);
  EXPECT_EQ(title, " Found 3 Tracks");
  // Stops the test on a wrong count, as the lines below index the rows.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<CString>{"1", "0:02", "Tr\xF6ll-Caf\xE9", "1", "01 First Song"}));
  EXPECT_EQ(rows[1], (std::vector<CString>{"2", "0:02", "02 No Tag", "2", ""}));
  EXPECT_EQ(rows[2], (std::vector<CString>{"3", "0:07", "03 Long One", "2", ""}));
  // The label gets the list as edited: rows in their new order, numbered from 1, with the typed
  // name in the third.
  EXPECT_EQ(l.Field("Track List"), "1. \b02 No Tag\b 0:02\b2. \bTr\xF6ll-Caf\xE9\b 0:02\b3. \b\xE4ther\b 0:07\b");
  EXPECT_EQ(l.Item("Track List"), l.Field("Track List"));
  // Unlike an audio disc, an MP3 list leaves the Time field alone.
  EXPECT_EQ(l.Field("Time"), timeBefore);
  EXPECT_EQ(l.f.view.m_undoSteps.GetSize(), 1);
}

// F1, with the focus on a control, and the Help button of Read CD and of its
// Advanced Settings open help context 20.
TEST_F(ReadCDDialog, F1AndTheHelpButtonOpenTheHelp) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  Label l;
  TestHost host(l.settings, l.f.view, {"/dev/sr0"});
  CReadCDDlg readCD(host);
  CAdvancedSettingsDlg advanced(host, nullptr);
  const struct {
    const char* name;
    CDialog& dlg;
    UINT control;
  } cases[] = {{"Read CD", readCD, 1125}, {"Advanced Settings", advanced, 1169}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The host serves both cases, so the record of the first must be emptied before the second.
    host.help.clear();
    std::vector<UINT> afterKey;
    ASSERT_TRUE(RunDialog(c.dlg, {{[] { return true; },
                                   [&] {
                                     input::Key(WidgetOf(c.dlg.GetDlgItem(c.control)), Qt::Key_F1);
                                     // Copied before the button is pressed: the first 20 is then
                                     // known to come from F1 and the second from the button.
                                     afterKey = host.help;
                                     // 1130 is the Help button, and this is the message that a
                                     // click on it sends to the dialog.
                                     c.dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1130, BN_CLICKED), 0);
                                     c.dlg.EndDialog(IDCANCEL);
                                   }}}));
    EXPECT_EQ(afterKey, (std::vector<UINT>{20}));
    EXPECT_EQ(host.help, (std::vector<UINT>{20, 20}));
  }
}

TEST_F(ReadCDDialog, AdvancedSettingsChoosesTheServerAndChecksTheCDPlayerFile) {
  Label l;
  TestHost host(l.settings, l.f.view, {"/dev/sr0"});
  AddBuiltInFreedbSites(host.m_freedbSites);
  host.m_freedbExtra.SetSize(4);
  ASSERT_GE(host.m_freedbSites.GetSize(), 3);
  // The current site is a copy of the third one with another description. The list must still
  // start on index 2, so the description takes no part in the match.
  host.m_freedbSite = host.m_freedbSites[2];
  host.m_freedbSite.m_strDescription = "mine";
  // Switched on with a path that does not exist: OK must report that and switch the setting off,
  // yet save the other choices.
  l.settings.m_bCDPlayer = 1;
  l.settings.m_strCDPlayerPath = "/nonexistent/cdplayer.ini";
  l.settings.m_bMp3Tag = 0;
  CAdvancedSettingsDlg dlg(host, nullptr);
  std::vector<CString> hosts;
  int selected = -1;
  ASSERT_TRUE(RunDialog(dlg, {{[] { return true; },
                               [&] {
                                 for (int i = 0; i < dlg.m_cmbServers.GetCount(); ++i) {
                                   CString h;
                                   dlg.m_cmbServers.GetLBText(i, h);
                                   hosts.push_back(h);
                                 }
                                 selected = dlg.m_cmbServers.GetCurSel();
                                 // SetCheck sets the box without a click, so OnUseTag, the handler
                                 // for the click, is called by hand.
                                 dlg.m_chkUseTag.SetCheck(1);
                                 dlg.OnUseTag();
                                 dlg.m_cmbServers.SetCurSel(1);
                                 dlg.OnOK();
                               }}}));
  // The sizes must agree before hosts[2] is read.
  ASSERT_EQ(hosts.size(), static_cast<std::size_t>(host.m_freedbSites.GetSize()));
  EXPECT_EQ(hosts[2], host.m_freedbSites[2].m_strHost);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(l.settings.m_bMp3Tag, 1);
  // The whole site is taken over from the list, so the description "mine" is gone as well.
  EXPECT_EQ(host.m_freedbSite.m_strHost, host.m_freedbSites[1].m_strHost);
  EXPECT_EQ(host.m_freedbSite.m_strDescription, host.m_freedbSites[1].m_strDescription);
  // The choice is also kept in the settings, in the text form that WriteFreedbOptions gives.
  EXPECT_EQ(l.settings.m_strFreedbOptions, WriteFreedbOptions(host.m_freedbSite, host.m_freedbExtra));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The selected CDPlayer file does not exist.");
  EXPECT_EQ(l.settings.m_bCDPlayer, 0);
}

// The server the list starts on: the first host beginning with the current
// one (letter case ignored), the same host before a longer one; the current
// host alone when there is no list.
TEST_F(ReadCDDialog, AdvancedSettingsSelectsTheCurrentServer) {
  // In the first case a.example.net begins with a.example too, but the equal host at index 1 wins.
  // In the second, CDDB.example finds cddb.example.org in spite of its capitals. In the third no
  // host fits, and -1 stands for no selection.
  const struct {
    std::vector<const char*> sites;
    const char* current;
    std::vector<const char*> shown;
    int selected;
  } cases[] = {
      {{"a.example.net", "a.example", "b.example"}, "a.example", {"a.example.net", "a.example", "b.example"}, 1},
      {{"x.example", "cddb.example.org"}, "CDDB.example", {"x.example", "cddb.example.org"}, 1},
      {{"x.example", "z.example"}, "y.example", {"x.example", "z.example"}, -1},
      {{}, "c.example", {"c.example"}, 0},
  };
  for (const auto& c : cases) {
    Label l;
    TestHost host(l.settings, l.f.view, {"/dev/sr0"});
    for (const char* site : c.sites) host.m_freedbSites.Add(CFreedbSite(site, 80, "/~cddb/cddb.cgi", ""));
    host.m_freedbSite = CFreedbSite(c.current, 80, "/~cddb/cddb.cgi", "");
    CAdvancedSettingsDlg dlg(host, nullptr);
    std::vector<CString> shown;
    // -2 differs from each expected value, so a step that did not run cannot pass for an empty
    // selection, -1.
    int selected = -2;
    ASSERT_TRUE(RunDialog(dlg, {{[] { return true; },
                                 [&] {
                                   for (int i = 0; i < dlg.m_cmbServers.GetCount(); ++i) {
                                     CString h;
                                     dlg.m_cmbServers.GetLBText(i, h);
                                     shown.push_back(h);
                                   }
                                   selected = dlg.m_cmbServers.GetCurSel();
                                   dlg.EndDialog(IDCANCEL);
                                 }}}));
    EXPECT_EQ(shown, std::vector<CString>(c.shown.begin(), c.shown.end())) << c.current;
    EXPECT_EQ(selected, c.selected) << c.current;
  }
}

TEST_F(ReadCDDialog, DoubleCDModeAnswersAndKeepsTheClickedDisc) {
  int current = 2;
  {
    CDoubleCDModeDlg dlg("Which disc would you like to add the text?", current);
    int result = 0;
    bool ticked = false;
    // DoModal blocks, so the action is queued beforehand and runs once the dialog's event loop
    // does.
    QTimer::singleShot(0, [&] {
      ticked = dlg.m_rdoDisc2.GetCheck() == 1;
      dlg.OnOK();
    });
    result = static_cast<int>(dlg.DoModal());
    EXPECT_TRUE(ticked);
    // OK returns the number of the ticked disc.
    EXPECT_EQ(result, 2);
  }
  {
    current = 1;
    CDoubleCDModeDlg dlg("Which disc would you like to add the text?", current);
    QTimer::singleShot(0, [&] {
      // Choosing a disc writes to the caller's variable at once. The choice therefore outlasts the
      // cancel, which DoModal reports as -1.
      dlg.OnDisc(2);
      dlg.OnCancel();
    });
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(current, 2);
  }
}

// For a person to look at under a display server: the dialogs held open for
// VINACLE_SHOWCASE_MS milliseconds each (several matches, a data disc of 20
// MP3 files, Advanced Settings). Skipped without that variable.
TEST_F(ReadCDDialog, ShowcaseForPeople) {
  const char* hold = std::getenv("VINACLE_SHOWCASE_MS");
  if (!hold) GTEST_SKIP() << "set VINACLE_SHOWCASE_MS to look at the dialogs";
  // atoi gives 0 for text that is no number, and the dialogs then close almost at once.
  const int ms = std::atoi(hold);
  // Makes a last step that holds dlg open for ms milliseconds and then ends it. The deadline is
  // set when the step is first asked, not when the list of steps is built, so earlier steps take
  // nothing from the time. dlg is captured by reference and must outlive the step.
  auto wait = [ms](CDialog& dlg) {
    // std::function copies the lambda it holds; through the shared pointer the copies see one
    // deadline. A default time point stands for one not yet set.
    auto until = std::make_shared<std::chrono::steady_clock::time_point>();
    return Step{[until, ms] {
                  if (*until == std::chrono::steady_clock::time_point()) *until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
                  return std::chrono::steady_clock::now() >= *until;
                },
                [&dlg] { dlg.EndDialog(IDCANCEL); }};
  };
  {
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    machine.sim.AddDrive("/dev/sr1");
    machine.sim.InsertDisc("/dev/sr0", AudioDisc());
    CddbTestServer server({CddbScriptedReply::Http(Matches(3)),
                           CddbScriptedReply::Text(Record("00000001", "The Band / The Album", "Opening")),
                           CddbScriptedReply::Text(Record("00000002", "The Band / The Album (Live)", "Opening, live")),
                           CddbScriptedReply::Text(Record("00000003", "Various / Best Of", "First Song"))});
    Label l;
    TestHost host(l.settings, l.f.view, {"/dev/sr0", "/dev/sr1"});
    host.m_freedbSite = CFreedbSite("127.0.0.1", server.Port(), "/~cddb/cddb.cgi", "");
    CReadCDDlg drives(host);
    // The limit has to lie above the hold time, or RunDialog would end the dialog early and return
    // FALSE. This dialog stays on the drive list without OK, which leaves the scripted replies for
    // the next one.
    EXPECT_TRUE(RunDialog(drives, {wait(drives)}, ms + 5000));
    CReadCDDlg dlg(host);
    // The step with the empty action waits for the list of matches, so that the hold time starts
    // when the list is there.
    EXPECT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }},
                                {[&] { return dlg.m_nMode == 2; }, [] {}},
                                wait(dlg)},
                          ms + 15000));
    CAdvancedSettingsDlg advanced(host, nullptr);
    AddBuiltInFreedbSites(host.m_freedbSites);
    host.m_freedbSite = host.m_freedbSites[0];
    EXPECT_TRUE(RunDialog(advanced, {wait(advanced)}, ms + 5000));
  }
  {
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    machine.sim.InsertDisc("/dev/sr0", MakeToc(1, {{0x14, 0, 2, 0}}, {0x14, 60, 0, 0}));
    const std::filesystem::path mount = UniqueTempPath("vinacle-readcd-show");
    std::filesystem::create_directories(mount);
    const std::filesystem::path mp3 = std::filesystem::path(TEST_DATA_DIR) / "disc" / "mp3";
    const char* sources[] = {"tag-id3v2-latin1.mp3", "tag-none.mp3", "vbr-no-header.mp3", "tag-id3lib-tool.mp3",
                             "cbr-mpeg1-stereo-128.mp3"};
    // Five sources are repeated under 20 names; the two-digit number in front keeps the names in
    // order when they are sorted.
    for (int i = 0; i < 20; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%02d_track_number_%d.mp3", i + 1, i + 1);
      std::filesystem::copy_file(mp3 / sources[i % 5], mount / name);
    }
    machine.sim.Mount("/dev/sr0", mount.string());
    Label l;
    TestHost host(l.settings, l.f.view, {"/dev/sr0"});
    CReadCDDlg dlg(host);
    EXPECT_TRUE(RunDialog(dlg, {{[] { return true; }, [&] { dlg.OnOK(); }},
                                {[&] { return dlg.m_nMode == 3 && !dlg.m_listTracks.m_bLookupRunning; },
                                 [&] {
                                   // A block dragged from row 3 down to row 6 over the numbers.
                                   CReadTrackListCtrl& t = dlg.m_listTracks;
                                   // Rows count from 0. The click on a number cell starts the
                                   // block, the move with the left button down stretches it to row
                                   // 6, and the release ends the drag.
                                   t.OnCellClick(3, 1);
                                   const CRect end = t.CellRect(6, 1);
                                   t.ButtonMove(MK_LBUTTON, end.CenterPoint());
                                   t.ButtonUp();
                                 }},
                                wait(dlg)},
                          ms + 15000));
    std::filesystem::remove_all(mount);
  }
}

namespace {

// Titles measured as 10 pixels a character, whatever the font.
class MeasuredReadCDDlg : public CReadCDDlg {
 public:
  using CReadCDDlg::CReadCDDlg;
  // Replacing the measurement makes the point where the dots start over independent of the fonts
  // on the machine.
  int TitleWidth(const CString& title) override { return 10 * title.GetLength(); }
};

}  // namespace

TEST_F(ReadCDDialog, ProgressTitleGainsADotATickAndStartsAgain) {
  Label l;
  TestHost host(l.settings, l.f.view, {"/dev/sr0"});
  MeasuredReadCDDlg dlg(host);
  std::vector<CString> titles;
  ASSERT_TRUE(RunDialog(dlg, {{[] { return true; },
                               [&] {
                                 // A lookup that is never started: its status stays "running".
                                 dlg.m_lookup = std::make_shared<CReadCDLookup>(CReadCDOptions());
                                 dlg.m_lookup->SetStatusText(" Scanning CD ");
                                 auto tick = [&] {
                                   // The handler is called directly, so the number of dots follows
                                   // from the ticks counted here and not from the clock.
                                   dlg.OnTimer(kReadCDTimer);
                                   CString title;
                                   dlg.GetWindowText(title);
                                   titles.push_back(title);
                                 };
                                 tick();  // a new status: no dots yet
                                 dlg.m_lookup->SetStatusText(" Searching the server ");
                                 // The first of the 14 ticks shows the new text alone, the next 11
                                 // add a dot each, and the last two start over with one and two.
                                 // With the tick before, that makes 15 titles.
                                 for (int i = 0; i < 14; ++i) tick();
                                 dlg.OnTimer(4242);  // another timer changes nothing
                                 dlg.OnCancel();
                               }}}));
  ASSERT_EQ(titles.size(), 15u);
  EXPECT_EQ(titles[0], " Scanning CD ");
  EXPECT_EQ(titles[1], " Searching the server ");
  EXPECT_EQ(titles[2], " Searching the server .");
  // 22 characters and 11 dots make 33, 330 pixels: the next tick starts with one dot again.
  EXPECT_EQ(titles[12], " Searching the server ...........");
  EXPECT_EQ(titles[13], " Searching the server .");
  EXPECT_EQ(titles[14], " Searching the server ..");
}
