/*
 * Runs an operation inside a catch-all: whatever it throws becomes a message box and a FALSE
 * result instead of reaching the caller.
 */
#include "platform/system/Guard.h"

#include "platform/system/MessageBox.h"

CString GuardMessage(int errorNumber) { CString text;
  text.Format("Error %d", errorNumber);
  return text;
}

CString GuardMessage(int errorNumber, const char* label, int step) {
  CString text = GuardMessage(errorNumber);
  text += label;
  text.AppendFormat("%d", step);
  return text;
}

BOOL RunGuarded(int errorNumber, const std::function<void()>& op) {
  try {
    op();
    return TRUE;
  } catch (...) {
    AfxMessageBox(GuardMessage(errorNumber));
    return FALSE;
  }
}

// step is a reference, so the message shows the value it holds when op throws, such as "Error 12 -
// Step 3".
BOOL RunGuardedSteps(int errorNumber, const char* label, const int& step, const std::function<void()>& op) {
  try {
    op();
    return TRUE;
  } catch (...) {
    AfxMessageBox(GuardMessage(errorNumber, label, step));
    return FALSE;
  }
}
