// The recolouring worker: image items are re-rendered with a new hue,
// saturation and lightness on one thread of their own while the window goes
// on. The main thread hands it requests (one slot per item, so a later
// request replaces one that has not been started) and takes the finished
// pictures back on its timer; the worker never touches the design. The
// queue and the results are guarded by a mutex, the state word and the
// ready flag are atomic.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/image/xImage.h"

// One re-rendering asked for.
struct CHslRequest {
  const void* key = nullptr;  // the item it is for; only compared, never used
  const void* picture = nullptr;  // the item's picture then; only compared
  int hue = 0, saturation = 0, lightness = 0;
  int width = 0, height = 0;  // the screen picture's size
  // The picture at the screen size, unadjusted (with adjustFirst: the
  // picture itself); when null, it is made from source or packed, and the
  // worker hands it back with the result for the next requests.
  std::shared_ptr<const CxImage> base;
  // The item's picture, or a copy of it; needed without a base.
  std::shared_ptr<const CxImage> source;
  // Or the bytes of its packed DIB, copied by the main thread a slice at a
  // time; the worker makes the picture from them.
  std::shared_ptr<const BYTE[]> packed;
  DWORD packedSize = 0;
  // The picture is narrower than the screen picture: it is adjusted first
  // and then stretched, as page rendering does it.
  bool adjustFirst = false;
  unsigned serial = 0;
};

// One finished re-rendering.
struct CHslResult {
  const void* key = nullptr;
  const void* picture = nullptr;
  int hue = 0, saturation = 0, lightness = 0;
  int width = 0, height = 0;
  unsigned serial = 0;
  CxImage image;
  std::shared_ptr<const CxImage> base;  // what it started from (see CHslRequest)
};

class CHslRecolourWorker {
 public:
  // Renders a request into out; base may be filled with the unadjusted
  // screen picture made on the way. FALSE when nothing could be made.
  using Renderer = std::function<bool(const CHslRequest&, CxImage& out, std::shared_ptr<const CxImage>& base)>;

  explicit CHslRecolourWorker(Renderer renderer = Render);
  // Waits for a running worker to end its current picture.
  ~CHslRecolourWorker();
  CHslRecolourWorker(const CHslRecolourWorker&) = delete;
  CHslRecolourWorker& operator=(const CHslRecolourWorker&) = delete;

  // Main thread. Queues a request (it replaces a waiting one of the same
  // key) and starts the worker when none runs; TRUE when it started one.
  bool Request(CHslRequest request);
  // Main thread. The finished pictures, oldest first; the worker may then
  // go on with the next request.
  std::vector<CHslResult> TakeResults();
  // A request of this key waits or is being rendered.
  bool IsPending(const void* key) const;
  // Forgets the waiting request and the unshown result of a key.
  void Cancel(const void* key);
  // Nothing waits, nothing is rendered and every result was taken.
  bool IsIdle() const;
  int ThreadsStarted() const { return m_nThreadsStarted.load(); }

  // The page rendering's own way: scaled, then adjusted in place; a
  // narrower picture adjusted, then stretched.
  static bool Render(const CHslRequest& request, CxImage& out, std::shared_ptr<const CxImage>& base);

  // 0 no worker, 1 a worker runs, 2 it runs and must make another pass.
  std::atomic<int> m_nHslWorkerState{0};
  // A finished picture waits to be shown.
  std::atomic<bool> m_bHslRedraw{false};
  // Tests: runs on the worker each time a pass has found no more requests,
  // just before it decides whether to end. Set before the first request.
  std::function<void()> m_onPassEnd;

 private:
  void ThreadProc();
  // Takes the next request (under the lock); FALSE when none waits.
  bool TakeRequest(CHslRequest& request);

  Renderer m_renderer;
  mutable std::mutex m_mutex;
  std::condition_variable m_shown;  // results taken, or stopping
  std::map<const void*, CHslRequest> m_requests;
  std::vector<const void*> m_order;  // keys of the waiting requests, oldest first
  const void* m_pWorking = nullptr;  // the key being rendered
  std::vector<CHslResult> m_results;
  bool m_bStop = false;
  std::thread m_thread;
  std::atomic<int> m_nThreadsStarted{0};
};
