// Drag and drop of a picture from one window onto a registered target, end
// to end through the toolkit's drag. The offscreen platform has no drag, so
// the drags run in a child of this test on a private X server (Xvfb); the
// test is skipped where no Xvfb is installed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/dnd/DragDrop.h"
#include "platform/gdi/QtBridge.h"

namespace {

// Drags a picture from one window onto another through DoDragPicture and checks what the
// registered drop target was told. The mouse events are queued first, because DoDragPicture
// returns only when the drag is over; RecordingTarget keeps the values for comparison afterwards.
// The two tests that really drag carry gtest's DISABLED_ prefix, so an ordinary run passes over
// them. EndToEndOnAnXServer starts Xvfb, runs this same executable again with just those tests
// enabled, and judges them by its exit status.
class RecordingTarget : public CDropTarget {
 public:
  DWORD OnDragOver(CWnd*, const CDragPicture& p, CPoint point) override {
    ++m_nOver;
    m_ptLast = point;
    m_size = p.m_size;
    return point.x >= m_nAcceptFromX ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void OnDragLeave(CWnd*) override { ++m_nLeave; }
  BOOL OnDrop(CWnd*, const CDragPicture& p, CPoint point) override {
    m_strDropped = p.m_strPath;
    m_ptDrop = point;
    m_ptGrab = p.m_ptGrab;
    return point.x >= m_nAcceptFromX;
  }
  // Smallest client x at which a picture is accepted; with 200, a drop at 120 is refused and one
  // at 250 would be taken.
  int m_nAcceptFromX = 0;
  int m_nOver = 0, m_nLeave = 0;
  // The -1 values lie outside the client area, so a callback that never ran cannot pass for one at
  // a real point.
  CPoint m_ptLast{-1, -1}, m_ptDrop{-1, -1}, m_ptGrab{-1, -1};
  CSize m_size{0, 0};
  CString m_strDropped;
};

// The windows do not overlap, so a lookup at a point of the target cannot find the source: client
// (120, 80) is screen (320, 80).
struct Windows {
  Windows() {
    gdi::EnsureGuiApplication();
    source.CreateEx(0, nullptr, "source", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0);
    target.CreateEx(0, nullptr, "target", WS_POPUP | WS_VISIBLE, CRect(200, 0, 500, 300), nullptr, 0);
    // Lets the toolkit process the showing of both windows before QueueDropAt looks one up by
    // screen position.
    QCoreApplication::processEvents();
  }
  ~Windows() {
    source.DestroyWindow();
    target.DestroyWindow();
  }
  // Queues a move to (x, y) of the target's client area and a release
  // there; the drag's own loop takes them.
  void QueueDropAt(int x, int y) {
    CPoint screen(x, y);
    target.ClientToScreen(&screen);
    QWindow* win = QApplication::topLevelAt(QPoint(screen.x, screen.y))
                       ? QApplication::topLevelAt(QPoint(screen.x, screen.y))->windowHandle()
                       : nullptr;
    ASSERT_NE(win, nullptr);
    const QPointF local(x, y), global(screen.x, screen.y);
    // A move names no changed button but has the left one held; the release names the left button
    // and has none held. The event queue takes ownership of both events.
    QCoreApplication::postEvent(win, new QMouseEvent(QEvent::MouseMove, local, global, Qt::NoButton,
                                                     Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(win, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                     Qt::NoButton, Qt::NoModifier));
  }
  CWnd source, target;
};

CDragPicture Picture() {
  CDragPicture p;
  // The single byte e9 is not valid UTF-8 here, so the path also checks that the drag carries such
  // bytes unchanged. The space after it ends the hex escape.
  p.m_strPath = "/tmp/pictures/caf\xe9 1.png";
  p.m_size = CSize(110, 82);
  p.m_ptGrab = CPoint(30, 20);
  return p;
}

}  // namespace

TEST(DISABLED_DragDropOnX, APictureDroppedOnATargetReachesItAtTheDropPoint) {
  Windows w;
  RecordingTarget target;
  ASSERT_TRUE(target.Register(&w.target));
  w.QueueDropAt(120, 80);
  EXPECT_EQ(DoDragPicture(&w.source, Picture()), DROPEFFECT_COPY);
  // At least one, not exactly one, as the toolkit may report a position more than once.
  EXPECT_GE(target.m_nOver, 1);
  EXPECT_EQ(target.m_size, CSize(110, 82));
  EXPECT_EQ(target.m_strDropped, Picture().m_strPath);
  EXPECT_EQ(target.m_ptDrop, CPoint(120, 80));
  EXPECT_EQ(target.m_ptGrab, CPoint(30, 20));
}

TEST(DISABLED_DragDropOnX, ARefusedDropAndAnUnregisteredWindowAreNoDrop) {
  Windows w;
  RecordingTarget target;
  target.m_nAcceptFromX = 200;
  ASSERT_TRUE(target.Register(&w.target));
  w.QueueDropAt(120, 80);
  EXPECT_EQ(DoDragPicture(&w.source, Picture()), DROPEFFECT_NONE);
  EXPECT_EQ(target.m_ptLast, CPoint(120, 80));
  target.Revoke();
  // OnDrop records the path even when it refuses, so it is cleared to let the last check speak for
  // the second drag alone.
  target.m_strDropped.Empty();
  // x = 250 lies past the threshold of 200, so only the missing registration can turn this drop
  // down.
  w.QueueDropAt(250, 80);
  EXPECT_EQ(DoDragPicture(&w.source, Picture()), DROPEFFECT_NONE);
  EXPECT_TRUE(target.m_strDropped.IsEmpty());
}

// The target outlives its window here and is never revoked; it has to forget the window by itself.
TEST(DragDrop, ATargetOutlivedByItsWindowLetsGo) {
  gdi::EnsureGuiApplication();
  RecordingTarget target;
  {
    CWnd wnd;
    wnd.CreateEx(0, nullptr, "gone", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0);
    ASSERT_TRUE(target.Register(&wnd));
    wnd.DestroyWindow();
  }
  // No event loop runs in this test, so deletions the toolkit has deferred are carried out by hand
  // before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(target.GetWindow(), nullptr);
}

// Runs the drags above in a child on a private X server.
TEST(DragDrop, EndToEndOnAnXServer) {
  namespace fs = std::filesystem;
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the drags run no threads of ours; the X libraries are not instrumented";
#endif
  if (std::system("command -v Xvfb > /dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  // Gives a display from 200 to 899 by process id, so that parallel runs rarely meet: id 1500
  // gives 200 + 100 = 300.
  const int display = 200 + static_cast<int>(getpid() % 700);
  // The server's own output is redirected, which leaves its process id from echo as all that the
  // pipe carries.
  const std::string start = "Xvfb :" + std::to_string(display) +
                            " -screen 0 800x600x24 -nolisten tcp > /dev/null 2>&1 & echo $!";
  FILE* out = popen(start.c_str(), "r");
  ASSERT_NE(out, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(out, "%d", &pid), 1);
  pclose(out);
  const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(display);
  // Waits up to 5 s (100 times 50 ms) for the server's socket.
  for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The filter picks only the dragging tests, so the child does not start a server and a child of
  // its own.
  const std::string child = "QT_QPA_PLATFORM=xcb DISPLAY=:" + std::to_string(display) + " " +
                            fs::read_symlink("/proc/self/exe").string() +
                            " --gtest_also_run_disabled_tests --gtest_filter='DISABLED_DragDropOnX.*'"
                            " --gtest_brief=1 > /dev/null 2>&1";
  // A socket that never appeared gives -1, which fails the check below; the server is stopped
  // first either way.
  const int status = fs::exists(socket) ? std::system(child.c_str()) : -1;
  kill(pid, SIGTERM);
  EXPECT_EQ(status, 0) << "the drags on the X server failed (run " << child << " to see them)";
}
