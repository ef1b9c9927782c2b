// The idle dispatcher of the application base.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/window/WinApp.h"

namespace {

// An application whose idle handler does one queued job per pass.
class JobApp : public CWinApp {
 public:
  std::deque<std::string> jobs;
  std::vector<std::string> done;
  std::vector<LONG> counts;
  BOOL OnIdle(LONG count) override {
    counts.push_back(count);
    if (jobs.empty()) return CWinApp::OnIdle(count);
    done.push_back(jobs.front());
    jobs.pop_front();
    if (done.back() == "quit") PostQuitMessage(7);
    return TRUE;
  }
  int exitCalls = 0;
  int ExitInstance() override {
    ++exitCalls;
    return CWinApp::ExitInstance();
  }
};

TEST(IdleDispatcher, RunsOneJobPerPassInOrderAndStopsWhenNothingIsLeft) {
  EnsureTestApp();
  JobApp app;
  app.jobs = {"typed text", "relayout", "redraw"};
  ASSERT_TRUE(app.RunOnce(FALSE));
  EXPECT_EQ(app.done, (std::vector<std::string>{"typed text", "relayout", "redraw"}));
  // Three passes with work, then the pass that says there is none.
  EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1, 2, 3}));
  EXPECT_FALSE(app.IdleWanted());

  // Without new input the idle handler is not called again.
  app.counts.clear();
  ASSERT_TRUE(app.RunOnce(FALSE));
  EXPECT_TRUE(app.counts.empty());

  // New input resets the count.
  app.jobs = {"more"};
  AfxNoteInput();
  ASSERT_TRUE(app.RunOnce(FALSE));
  EXPECT_EQ(app.counts, (std::vector<LONG>{0, 1}));
  EXPECT_EQ(app.done.back(), "more");
}

TEST(IdleDispatcher, RunEndsWhenToldWithTheExitCode) {
  EnsureTestApp();
  JobApp app;
  app.jobs = {"a", "quit", "never"};
  EXPECT_EQ(app.Run(), 7);
  EXPECT_EQ(app.done, (std::vector<std::string>{"a", "quit"}));
  EXPECT_EQ(app.exitCalls, 1);
}

TEST(IdleDispatcher, DestroyingTheMainWindowEndsTheLoop) {
  EnsureTestApp();
  JobApp app;
  auto* main = new CWnd;
  ASSERT_TRUE(main->CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
  app.m_pMainWnd = main;
  main->PostMessage(WM_CLOSE);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  delete main;
}

}  // namespace
