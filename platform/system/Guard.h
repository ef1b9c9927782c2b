// The catch-all of the program's operations: run an operation and, when
// anything throws, show "Error N" (or "Error N - Step S") in a plain message
// box and go on.
#pragma once

#include <functional>

#include "platform/strings/String.h"

// TRUE when op completed; FALSE after the message was shown.
BOOL RunGuarded(int errorNumber, const std::function<void()>& op);

// As RunGuarded, the message naming the step reached: "Error N" + label +
// step, with label " - Step " or " - Step: " as the operation shows it.
BOOL RunGuardedSteps(int errorNumber, const char* label, const int& step, const std::function<void()>& op);

// The text shown for a failure.
CString GuardMessage(int errorNumber);
CString GuardMessage(int errorNumber, const char* label, int step);
