// Helpers of the application tests: a private home with its own XDG
// folders, and a script of answers for the modal dialogs the program runs
// (the message dialog's buttons, Esc or its close box; a file dialog's
// chosen file or Cancel), each applied once the dialog is up.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "controls/MessageDlg.h"
#include "design/Tavrel6View.h"
#include "shell/MainFrame.h"
#include "platform/controls/Controls.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/ShellOpen.h"
#include "shell/SettingsStore.h"
#include "shell/SplashWnd.h"
#include "shell/Tavrel6App.h"

namespace shelltest {

// A fresh home folder with the XDG folders inside it, for the life of the
// object; the previous environment comes back afterwards.
class PrivateHome {
 public:
  PrivateHome() {
    char tmpl[] = "/tmp/vinacle-home-XXXXXX";
    root = mkdtemp(tmpl);
    Set("HOME", root);
    Set("XDG_CONFIG_HOME", root + "/.config");
    Set("XDG_DATA_HOME", root + "/.local/share");
    Set("XDG_CACHE_HOME", root + "/.cache");
    Set("XDG_DOCUMENTS_DIR", root + "/Documents");
    Set("XDG_PICTURES_DIR", root + "/Pictures");
    std::system(("mkdir -p '" + root + "/Documents' '" + root + "/Pictures' '" + root + "/program'").c_str());
  }
  ~PrivateHome() {
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
    std::system(("rm -rf '" + root + "'").c_str());
  }
  std::string DataFolder() const { return root + "/.local/share/Vinacle"; }
  std::string LabelsFolder() const { return root + "/Documents/My Labels"; }
  std::string ProgramFolder() const { return root + "/program"; }
  std::string root;

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    m_saved.push_back({name, old != nullptr, old ? old : ""});
    setenv(name, value.c_str(), 1);
  }
  std::vector<Saved> m_saved;
};

// What to do with the next modal dialog.
struct Answer {
  enum Kind { Button, Escape, CloseBox, ChooseFile, CancelFile, Dismiss } kind;
  int button = 0;        // Button: 1 to 3
  std::string path;      // ChooseFile: the file chosen
};
inline Answer Press(int button) { return {Answer::Button, button, ""}; }
inline Answer Esc() { return {Answer::Escape, 0, ""}; }
inline Answer CloseBox() { return {Answer::CloseBox, 0, ""}; }
inline Answer Choose(const std::string& path) { return {Answer::ChooseFile, 0, path}; }
inline Answer CancelFile() { return {Answer::CancelFile, 0, ""}; }
// Closes whatever other dialog is up with its close box.
inline Answer Dismiss() { return {Answer::Dismiss, 0, ""}; }

// Answers the program's dialogs from a script while it lives; records the
// texts of the message dialogs and the folders the file dialogs began in.
class DialogScript {
 public:
  DialogScript() {
    m_timer.setInterval(15);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
  }
  void Add(const Answer& a) { m_answers.push_back(a); }
  bool Done() const { return m_answers.empty(); }
  std::vector<std::string> messages;
  std::vector<std::string> fileDialogFolders;
  int fileDialogs = 0;
  int otherDialogs = 0;

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || m_answers.empty()) return;
    if (auto* fd = qobject_cast<QFileDialog*>(modal)) {
      const Answer a = m_answers.front();
      m_answers.pop_front();
      ++fileDialogs;
      fileDialogFolders.push_back(fd->directory().absolutePath().toStdString());
      if (a.kind == Answer::ChooseFile) {
        const QFileInfo chosen(QString::fromStdString(a.path));
        fd->setDirectory(chosen.absolutePath());
        fd->selectFile(chosen.fileName());
        if (auto* edit = fd->findChild<QLineEdit*>("fileNameEdit")) edit->setText(chosen.fileName());
        static_cast<QDialog*>(fd)->accept();
      } else {
        fd->reject();
      }
      return;
    }
    auto* dlg = dynamic_cast<CMessageDlg*>(CWnd::FromHandle(modal));
    if (!dlg) {
      if (m_answers.front().kind != Answer::Dismiss) return;
      m_answers.pop_front();
      ++otherDialogs;
      modal->close();
      return;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    CString text = dlg->m_edit.GetWindowText();
    text.Replace("\r\n", "\n");
    messages.push_back(text.str());
    switch (a.kind) {
      case Answer::Button:
        static_cast<CButton*>(dlg->GetDlgItem(1109 + a.button))->Click();
        break;
      case Answer::Escape: {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
        QCoreApplication::sendEvent(dlg->GetDlgItem(1110)->m_hWnd, &e);
        break;
      }
      default:
        dlg->m_hWnd->close();
    }
  }
  QTimer m_timer;
  std::deque<Answer> m_answers;
};

// What the desktop was asked to open (help pages, addresses).
inline std::vector<std::string>& OpenedByDesktop() {
  static std::vector<std::string> opened;
  return opened;
}
inline bool RecordOpen(const CString& what) {
  OpenedByDesktop().push_back(what.str());
  return true;
}

// The build tree's data beside the test program: tests/../share/vinacle.
inline std::string BuiltProgramFolder() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string dir(exe, static_cast<std::size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../share/vinacle";
}

// The whole program on the offscreen platform with a private home and the
// build's data as its program folder, started as a new process would start
// it and stopped by closing its window; the desktop's opener records.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxEnsureGuiApp();
    program = BuiltProgramFolder();
    ASSERT_TRUE(FileExists((program + "/Default1.vnl").c_str())) << program;
    AfxSetProgramFolder(program.c_str());
    m_oldOpener = SetShellOpener(&RecordOpen);
    OpenedByDesktop().clear();
  }
  void TearDown() override {
    if (m_started) Stop();
    SetShellOpener(m_oldOpener);
    AfxSetProgramFolder(nullptr);
  }

  void Start(const std::vector<std::string>& args = {}) {
    theApp.m_settings = CSettings();
    theApp.m_bNoSettings = 0;
    theApp.m_strCommandLineFile = "";
    theApp.m_recentFiles = CRecentFileList(4);
    theApp.m_freedbSites.RemoveAll();
    theApp.m_strMachineFile = (home.root + "/no-machine.ini").c_str();
    theApp.m_arArgs.RemoveAll();
    for (const std::string& a : args) theApp.m_arArgs.Add(a.c_str());
    ASSERT_TRUE(theApp.InitInstance());
    m_started = true;
    // The splash goes at once here.
    if (CSplashDlg* splash = theApp.GetSplash(); splash && splash->GetSafeHwnd()) splash->ShowWindow(SW_HIDE);
    QElapsedTimer t;
    t.start();
    while (!theApp.GetView()->m_bStartupFinished && t.elapsed() < 10000) CWinApp::PumpMessages();
    ASSERT_TRUE(theApp.GetView()->m_bStartupFinished);
    for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
  }
  // A first run, past the New Document dialog it opens; frame is the main
  // frame, and script answers the dialogs that come later.
  void StartFirstRun() {
    script = std::make_unique<DialogScript>();
    script->Add(Dismiss());
    Start();
    frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
  }
  // Closes the main window and runs the shut-down; its exit code.
  int Stop() {
    m_started = false;
    if (CWnd* main = theApp.m_pMainWnd) main->SendMessage(WM_CLOSE, 0, 0);
    for (int i = 0; i < 5; ++i) CWinApp::PumpMessages();
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    return theApp.ExitInstance();
  }
  std::string Settings() const { return home.DataFolder() + "/settings.ini"; }
  // settings.ini as the program's own reader reads it.
  CSettings ReadBack() {
    CSettings s;
    BYTE none = 0;
    ::LoadSettings(s, none, home.DataFolder().c_str(), "", program.c_str(), (home.root + "/no-machine.ini").c_str());
    EXPECT_EQ(none, 0);
    return s;
  }

  PrivateHome home;
  std::string program;
  std::unique_ptr<DialogScript> script;
  CMainFrame* frame = nullptr;
  bool m_started = false;
  ShellOpener m_oldOpener = nullptr;
};

}  // namespace shelltest
