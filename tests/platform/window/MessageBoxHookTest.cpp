// Plain message boxes through the window layer's hook: shown on the main
// thread whatever thread asks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "WindowTestUtil.h"
#include "platform/system/MessageBox.h"
#include "platform/window/WinApp.h"

namespace {

// Presses the button of the open box whose text is given, and records the
// thread the box lives on.
void PressWhenShown(const QString& buttonText, std::atomic<bool>* onMain, QString* seenText) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [=] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      *onMain = QThread::currentThread() == qApp->thread() && box->thread() == qApp->thread();
      *seenText = box->text();
      for (QAbstractButton* b : box->buttons())
        if (b->text().remove('&') == buttonText) b->click();
      timer->stop();
      timer->deleteLater();
      return;
    }
  });
  timer->start(10);
}

TEST(MessageBoxHook, ShowsBoxesOnTheMainThreadForWorkers) {
  EnsureTestApp();
  AfxInstallMessageBoxHook();
  std::atomic<bool> onMain{false};
  QString text;
  PressWhenShown("OK", &onMain, &text);
  std::atomic<int> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = AfxMessageBox("Error 402");
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }, 5000));
  worker.join();
  EXPECT_EQ(result.load(), IDOK);
  EXPECT_TRUE(onMain.load());
  EXPECT_EQ(text, "Error 402");

  // Esc on a Yes/No/Cancel box is Cancel.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        box->reject();
        timer->stop();
        timer->deleteLater();
      }
  });
  timer->start(10);
  EXPECT_EQ(AfxMessageBox("Save?", MB_YESNOCANCEL), IDCANCEL);
  SetMessageBoxHook(nullptr);
}

}  // namespace
