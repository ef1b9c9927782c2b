// The Read CD command (tool bar and menu, command 32828): with no CD drive a
// notice, otherwise the Read CD dialog. A command handler of its own, for the
// application's list of command handlers.
#pragma once

#include <functional>

#include "platform/window/CmdTarget.h"
#include "res/CommandIds.h"

class CReadCDHost;

class CReadCDCommand : public CCmdTarget {
 public:
  // host gives the dialog what it needs when the command runs (it may be
  // made then, once the frame and the view exist); done runs after it.
  explicit CReadCDCommand(std::function<CReadCDHost*()> host, std::function<void()> done = {});
  void OnReadCD();

 private:
  std::function<CReadCDHost*()> m_host;
  std::function<void()> m_done;
};
