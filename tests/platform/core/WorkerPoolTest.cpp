// Pieces of work shared out to the kept threads: each runs once, calls
// from inside pieces and from several threads at once all finish, and a
// piece's exception reaches the caller after the others have run.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/system/WorkerPool.h"

TEST(WorkerPool, EveryPieceRunsOnceWhateverTheCount) {
  for (const std::size_t count : {0u, 1u, 2u, 7u, 64u, 1000u}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> runs(count);
    AfxRunInPieces(count, [&](std::size_t i) { runs[i].fetch_add(1); });
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  }
  EXPECT_GE(AfxPieceThreads(), 1u);
}

TEST(WorkerPool, PiecesThatShareOutWorkOfTheirOwnFinish) {
  std::atomic<int> leaves{0};
  AfxRunInPieces(16, [&](std::size_t) {
    AfxRunInPieces(16, [&](std::size_t) { AfxRunInPieces(4, [&](std::size_t) { leaves.fetch_add(1); }); });
  });
  EXPECT_EQ(leaves.load(), 16 * 16 * 4);
}

TEST(WorkerPool, CallersOnSeveralThreadsEachGetTheirOwnPieces) {
  constexpr int kCallers = 6, kPieces = 200;
  std::vector<std::atomic<int>> sums(kCallers);
  std::vector<std::thread> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.emplace_back([&, c] {
      for (int round = 0; round < 20; ++round)
        AfxRunInPieces(kPieces, [&](std::size_t i) { sums[c].fetch_add(static_cast<int>(i)); });
    });
  for (std::thread& t : callers) t.join();
  for (int c = 0; c < kCallers; ++c) EXPECT_EQ(sums[c].load(), 20 * kPieces * (kPieces - 1) / 2) << c;
}

TEST(WorkerPool, AFailingPieceIsReportedAfterTheOthersRan) {
  std::atomic<int> ran{0};
  EXPECT_THROW(AfxRunInPieces(50,
                              [&](std::size_t i) {
                                ran.fetch_add(1);
                                if (i == 3) throw std::runtime_error("piece 3");
                              }),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 50);
  // The pool goes on working.
  std::atomic<int> after{0};
  AfxRunInPieces(10, [&](std::size_t) { after.fetch_add(1); });
  EXPECT_EQ(after.load(), 10);
}
