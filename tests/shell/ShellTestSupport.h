// Helpers of the application tests: a private home with its own XDG
// folders, and a script of answers for the modal dialogs the program runs
// (the message dialog's buttons, Esc or its close box; a file dialog's
// chosen file or Cancel), each applied once the dialog is up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "controls/MessageDlg.h"
#include "platform/controls/Controls.h"
#include "platform/system/KnownFolders.h"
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

}  // namespace shelltest
