#include "platform/system/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// One call's pieces. It lives on the caller's stack; the pool touches it only
// under its lock, and the caller returns only when every piece has ended.
struct Batch {
  const std::function<void(std::size_t)>* piece;
  std::size_t count;
  std::size_t next = 0;   // the next piece to hand out
  std::size_t ended = 0;  // pieces that have run
  std::exception_ptr error;
};

class Pool {
 public:
  // Never destroyed: its threads wait for work until the process ends.
  static Pool& Get() {
    static Pool* pool = new Pool;
    return *pool;
  }

  std::size_t Threads() const { return m_threads + 1; }

  void Run(std::size_t count, const std::function<void(std::size_t)>& piece) {
    Batch batch{&piece, count, 0, 0, nullptr};
    std::unique_lock<std::mutex> lock(m_lock);
    m_batches.push_back(&batch);
    for (std::size_t i = 1; i < count; ++i) m_work.notify_one();
    while (batch.next < batch.count) RunNext(batch, lock);
    m_ended.wait(lock, [&] { return batch.ended == batch.count; });
    if (batch.error) std::rethrow_exception(batch.error);
  }

 private:
  // As many threads as the system gives, up to one a core besides the
  // caller's; with none the callers run every piece themselves.
  Pool() {
    const std::size_t wanted = std::max(1u, std::thread::hardware_concurrency()) - 1;
    try {
      for (; m_threads < wanted; ++m_threads) std::thread([this] { Serve(); }).detach();
    } catch (const std::system_error&) {
    }
  }

  // Runs the batch's next piece, without the lock while it runs. A batch
  // leaves the queue with its last piece handed out.
  void RunNext(Batch& batch, std::unique_lock<std::mutex>& lock) {
    const std::size_t i = batch.next++;
    if (batch.next == batch.count) m_batches.erase(std::find(m_batches.begin(), m_batches.end(), &batch));
    lock.unlock();
    std::exception_ptr error;
    try {
      (*batch.piece)(i);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error && !batch.error) batch.error = error;
    if (++batch.ended == batch.count) m_ended.notify_all();
  }

  void Serve() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      m_work.wait(lock, [this] { return !m_batches.empty(); });
      RunNext(*m_batches.front(), lock);
    }
  }

  std::size_t m_threads = 0;
  std::mutex m_lock;
  std::condition_variable m_work, m_ended;
  std::deque<Batch*> m_batches;
};

}  // namespace

void AfxRunInPieces(std::size_t count, const std::function<void(std::size_t)>& piece) {
  if (count == 1) piece(0);
  if (count <= 1) return;
  Pool::Get().Run(count, piece);
}

std::size_t AfxPieceThreads() { return Pool::Get().Threads(); }
