// Helpers of the window-layer tests: the Qt application and event pumping.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <functional>

#include "platform/window/WndPrivate.h"

inline void EnsureTestApp() { AfxEnsureGuiApp(); }

// Processes events until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

inline void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
