// Timers, posted and sent messages, and the command routing of windows.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/window/WinApp.h"

namespace {

// Follows messages and commands from the sender to the handler by letting test windows write down
// what reaches them. RecordingWnd notes the value and thread of each WM_RECORD, while Record
// counts its own creation and destruction, so delivery and freeing can be checked apart. Posted
// messages and timers arrive only while the main thread pumps events, which is why PumpUntil or
// PumpFor stands between cause and check. CommandWnd does the same for command ids, their update
// handlers and control notifications.
constexpr UINT WM_RECORD = WM_USER + 64;

// Atomic because payloads are created on a worker thread and freed on the main one.
std::atomic<int> g_payloadsAlive{0};
std::atomic<int> g_payloadsFreed{0};

struct Record : CMsgPayload {
  explicit Record(int v) : value(v) { ++g_payloadsAlive; }
  ~Record() override {
    --g_payloadsAlive;
    ++g_payloadsFreed;
  }
  int value;
};

class RecordingWnd : public CWnd {
 public:
  std::vector<UINT_PTR> timers;
  std::vector<int> values;
  std::vector<std::thread::id> threads;
  RecordingWnd() {
    // A nonzero l is a payload whose value is recorded; otherwise w itself is. The handler only
    // reads the payload and leaves freeing to the message layer. Twice w goes back so that a
    // sender can tell a real result.
    MapMessage(WM_RECORD, [this](WPARAM w, LPARAM l) -> LRESULT {
      values.push_back(l ? reinterpret_cast<Record*>(l)->value : static_cast<int>(w));
      threads.push_back(std::this_thread::get_id());
      return static_cast<LRESULT>(w) * 2;
    });
  }
  void OnTimer(UINT_PTR id) override { timers.push_back(id); }
  BOOL Make() { return CreateEx(0, nullptr, "test", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0); }
};

TEST(WindowTimers, FireByTheProgramsIdsUntilKilled) {
  EnsureTestApp();
  RecordingWnd w;
  ASSERT_TRUE(w.Make());
  EXPECT_EQ(w.SetTimer(1081, 5), 1081u);
  EXPECT_EQ(w.SetTimer(1046, 5), 1046u);
  // Two calls for each id show that the timers repeat.
  ASSERT_TRUE(PumpUntil([&] {
    return std::count(w.timers.begin(), w.timers.end(), 1081) >= 2 &&
           std::count(w.timers.begin(), w.timers.end(), 1046) >= 2;
  }));
  EXPECT_TRUE(w.KillTimer(1081));
  EXPECT_FALSE(w.KillTimer(1081));
  w.timers.clear();
  PumpFor(40);
  EXPECT_EQ(std::count(w.timers.begin(), w.timers.end(), 1081), 0);
  EXPECT_GT(std::count(w.timers.begin(), w.timers.end(), 1046), 0);
  // Setting an id again restarts it instead of adding a second timer.
  w.SetTimer(1046, 1000);
  w.timers.clear();
  // The new interval of 1000 ms outlasts the 40 ms pumped, so an entry here could come only from
  // the old 5 ms timer.
  PumpFor(40);
  EXPECT_TRUE(w.timers.empty());
}

TEST(PostedMessages, FromAWorkerArriveOnTheMainThreadAndPayloadsAreFreedOnce) {
  EnsureTestApp();
  // The counter is shared by the tests, so each one that checks it starts from zero.
  g_payloadsFreed = 0;
  RecordingWnd w;
  ASSERT_TRUE(w.Make());
  constexpr int kCount = 200;
  std::thread worker([&] {
    for (int i = 0; i < kCount; ++i) w.PostMessage(WM_RECORD, 0, std::make_unique<Record>(i));
  });
  // Joining before pumping works because posting does not wait for the handler; all 200 messages
  // are queued by now.
  worker.join();
  ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(w.values.size()) == kCount; }));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(w.values[i], i);
  for (auto id : w.threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(g_payloadsFreed.load(), kCount);
  EXPECT_EQ(g_payloadsAlive.load(), 0);
}

TEST(PostedMessages, PayloadsOfAWindowThatIsGoneAreFreedWithoutReachingIt) {
  EnsureTestApp();
  g_payloadsFreed = 0;
  auto* w = new RecordingWnd;
  ASSERT_TRUE(w->Make());
  // Kept from before the destruction, so that the static PostMessage can be tried with the handle
  // of a window that is gone.
  HWND hwnd = w->m_hWnd;
  EXPECT_TRUE(w->PostMessage(WM_RECORD, 0, std::make_unique<Record>(1)));
  // No events were pumped since the post, so the first message is still waiting when its window
  // goes.
  w->DestroyWindow();
  // Posting to a destroyed window fails and still frees the payload.
  EXPECT_FALSE(CWnd::PostMessage(hwnd, WM_RECORD, 0, std::make_unique<Record>(2)));
  PumpFor(20);
  EXPECT_TRUE(w->values.empty());
  EXPECT_EQ(g_payloadsFreed.load(), 2);
  EXPECT_EQ(g_payloadsAlive.load(), 0);
  delete w;
}

TEST(SentMessages, FromAWorkerWaitForTheMainThreadsResult) {
  EnsureTestApp();
  RecordingWnd w;
  ASSERT_TRUE(w.Make());
  std::atomic<LRESULT> result{0};
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    result = w.SendMessage(WM_RECORD, 21, 0);
    finished = true;
  });
  // Pumping must come before the join: the worker waits inside SendMessage for this thread, and
  // joining first would leave each waiting for the other.
  ASSERT_TRUE(PumpUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  ASSERT_EQ(w.threads.size(), 1u);
  EXPECT_EQ(w.threads[0], std::this_thread::get_id());
  // On the main thread it runs at once.
  EXPECT_EQ(w.SendMessage(WM_RECORD, 5, 0), 10);
}

// Command routing: handlers by id, update handlers, control notifications.
class CommandWnd : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL canPaste = FALSE;
  int clicks = 0;
  CommandWnd() {
    MapCommand(100, [this] { commands.push_back(100); });
    MapCommandRange(200, 203, [this](UINT id) { commands.push_back(id); });
    MapCommand(300, [this] { commands.push_back(300); });
    MapUpdateUI(300, [this](CCmdUI* ui) { ui->Enable(canPaste); });
    MapUpdateUI(100, [](CCmdUI* ui) { ui->SetCheck(1); });
    MapControl(BN_CLICKED, 1110, [this] { ++clicks; });
  }
};

TEST(CommandRouting, RunsHandlersByIdAndRespectsUpdateHandlers) {
  EnsureTestApp();
  CommandWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "cmd", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  w.SendMessage(WM_COMMAND, 100, 0);
  w.SendMessage(WM_COMMAND, 202, 0);
  w.SendMessage(WM_COMMAND, 300, 0);  // disabled by its update handler
  w.canPaste = TRUE;
  w.SendMessage(WM_COMMAND, 300, 0);
  w.SendMessage(WM_COMMAND, 999, 0);  // nobody
  EXPECT_EQ(w.commands, (std::vector<UINT>{100, 202, 300}));

  struct Case {
    UINT id;
    BOOL enabled;
    int check;
  };
  // 201 has a command handler but no update handler and so counts as enabled; 999 has neither and
  // is disabled.
  for (const Case& c : {Case{100, TRUE, 1}, Case{201, TRUE, 0}, Case{999, FALSE, 0}}) {
    CCmdUI ui;
    ui.m_nID = c.id;
    ui.DoUpdate(&w, TRUE);
    EXPECT_EQ(ui.m_bEnabled, c.enabled) << c.id;
    EXPECT_EQ(ui.m_nCheck, c.check) << c.id;
  }

  // A child's click notification reaches the parent's handler.
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &w, 1110));
  // The low word carries the control id, the high word the notification code, and the LPARAM the
  // control's handle.
  w.SendMessage(WM_COMMAND, MAKEWPARAM(1110, BN_CLICKED), reinterpret_cast<LPARAM>(child.m_hWnd));
  EXPECT_EQ(w.clicks, 1);
  EXPECT_EQ(w.GetDlgItem(1110), &child);
}

}  // namespace
