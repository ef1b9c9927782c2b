// What the tests that build the program's windows share: its resources,
// image lists and interface fonts, a private profile (with no settings file
// read when asked), and message boxes recorded instead of shown.
#pragma once

#include <string>
#include <vector>

#include <QTemporaryDir>

#include "platform/system/MessageBox.h"
#include "platform/window/WndPrivate.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

namespace programtest {

// The program's resources, image lists and interface fonts, made once for the
// test program (its environment frees them after the last test).
inline void LoadProgramResources() {
  AfxEnsureGuiApp();
  static const bool loaded = [] {
    RegisterProgramResources();
    theApp.LoadImageLists();
    theApp.CreateUIFonts();
    return true;
  }();
  static_cast<void>(loaded);
}

class ProgramSession {
 public:
  ProgramSession(const char* registryKey, bool noSettings) {
    LoadProgramResources();
    qputenv("XDG_CONFIG_HOME", m_profile.path().toLocal8Bit());
    theApp.SetRegistryKey(registryKey);
    if (noSettings) theApp.m_bNoSettings = 1;
    m_oldHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
      messages.push_back(text.GetString());
      return IDOK;
    });
  }
  ~ProgramSession() {
    SetMessageBoxHook(m_oldHook);
    qunsetenv("XDG_CONFIG_HOME");
  }
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  bool IsValid() const { return m_profile.isValid(); }

  std::vector<std::string> messages;

 private:
  QTemporaryDir m_profile;
  MessageBoxHook m_oldHook;
};

}  // namespace programtest
