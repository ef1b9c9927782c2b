#include "editing/ViewImageWorker.h"

#include <algorithm>

#include "design/ImageAdjust.h"

namespace {

bool Scale(const CxImage& picture, int width, int height, CxImage& out) {
  // Resampling into out leaves the source as it is.
  return const_cast<CxImage&>(picture).Resample(width, height, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &out);
}

}  // namespace

CHslRecolourWorker::CHslRecolourWorker(Renderer renderer) : m_renderer(std::move(renderer)) {}

CHslRecolourWorker::~CHslRecolourWorker() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bStop = true;
  }
  m_shown.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool CHslRecolourWorker::Request(CHslRequest request) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const void* key = request.key;
    if (m_requests.find(key) == m_requests.end()) m_order.push_back(key);
    m_requests[key] = std::move(request);
  }
  // The request is queued before the state changes, so a worker that ends
  // its pass either sees the 2 or has already gone to 0 and a new one starts.
  int state = m_nHslWorkerState.load();
  for (;;) {
    if (state == 0) {
      if (m_nHslWorkerState.compare_exchange_weak(state, 1)) {
        // A worker that has just ended is past its last access.
        if (m_thread.joinable()) m_thread.join();
        m_thread = std::thread([this] { ThreadProc(); });
        ++m_nThreadsStarted;
        return true;
      }
    } else if (m_nHslWorkerState.compare_exchange_weak(state, 2)) {
      return false;
    }
  }
}

std::vector<CHslResult> CHslRecolourWorker::TakeResults() {
  std::vector<CHslResult> taken;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    taken.swap(m_results);
    m_bHslRedraw.store(false);
  }
  m_shown.notify_all();
  return taken;
}

bool CHslRecolourWorker::IsPending(const void* key) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pWorking == key || m_requests.find(key) != m_requests.end();
}

void CHslRecolourWorker::Cancel(const void* key) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.erase(key);
    std::erase(m_order, key);
    std::erase_if(m_results, [key](const CHslResult& r) { return r.key == key; });
    if (m_pWorking == key) m_pWorking = nullptr;  // its picture is dropped when done
    m_bHslRedraw.store(!m_results.empty());
  }
  m_shown.notify_all();
}

bool CHslRecolourWorker::IsIdle() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_requests.empty() && !m_pWorking && m_results.empty() && m_nHslWorkerState.load() == 0;
}

bool CHslRecolourWorker::TakeRequest(CHslRequest& request) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // A picture not shown yet is not overwritten: the worker waits for the
  // main thread, and requests arriving meanwhile replace each other.
  m_shown.wait(lock, [this] { return m_bStop || m_results.empty(); });
  if (m_bStop || m_order.empty()) return false;
  const void* key = m_order.front();
  m_order.erase(m_order.begin());
  auto it = m_requests.find(key);
  request = std::move(it->second);
  m_requests.erase(it);
  m_pWorking = key;
  return true;
}

void CHslRecolourWorker::ThreadProc() {
  for (;;) {
    CHslRequest request;
    while (TakeRequest(request)) {
      CHslResult result;
      result.base = request.base;
      const bool ok = m_renderer(request, result.image, result.base);
      std::lock_guard<std::mutex> lock(m_mutex);
      // Cancelled while it was rendered: the picture goes.
      const bool wanted = m_pWorking == request.key;
      m_pWorking = nullptr;
      if (!ok || !wanted) continue;
      result.key = request.key;
      result.picture = request.picture;
      result.hue = request.hue;
      result.saturation = request.saturation;
      result.lightness = request.lightness;
      result.width = request.width;
      result.height = request.height;
      result.serial = request.serial;
      m_results.push_back(std::move(result));
      m_bHslRedraw.store(true);
    }
    if (m_onPassEnd) m_onPassEnd();
    // Ends only when no request came during the pass (1 -> 0 only if
    // still 1); otherwise the 2 asks for another pass.
    int expected = 1;
    if (m_nHslWorkerState.compare_exchange_strong(expected, 0)) return;
    m_nHslWorkerState.store(1);
  }
}

bool CHslRecolourWorker::Render(const CHslRequest& request, CxImage& out, std::shared_ptr<const CxImage>& base) {
  const int W = request.width, H = request.height;
  if (W <= 0 || H <= 0) return false;
  const int hue = NormalizeHue(request.hue);
  const int saturation = ClampPercent(request.saturation);
  const int lightness = ClampPercent(request.lightness);
  const bool change = hue != 0 || saturation != 0 || lightness != 0;
  const CColorTables& tables = ColorTables();
  // The picture itself: given, or made from the copied bytes.
  auto source = [&request]() -> std::shared_ptr<const CxImage> {
    if (request.source || !request.packed) return request.source;
    auto made = std::make_shared<CxImage>();
    if (!made->CreateFromDIB(request.packed.get(), request.packedSize)) return nullptr;
    return made;
  };
  if (request.adjustFirst) {
    // Narrower than shown: adjusted, then stretched. base is the picture.
    std::shared_ptr<const CxImage> picture = request.source ? request.source : base ? base : source();
    if (!picture || !picture->IsValid()) return false;
    base = picture;
    if (!change) return Scale(*picture, W, H, out);
    CxImage adjusted(*picture);
    return AdjustHSLInto(*picture, hue, saturation, lightness, tables, adjusted) && Scale(adjusted, W, H, out);
  }
  // Scaled, then adjusted in place. base is the scaled picture.
  if (!base) {
    std::shared_ptr<const CxImage> picture = source();
    if (!picture || !picture->IsValid()) return false;
    auto scaled = std::make_shared<CxImage>();
    if (!Scale(*picture, W, H, *scaled)) return false;
    base = std::move(scaled);
  }
  out = *base;
  return !change || AdjustHSL(out, hue, saturation, lightness, tables);
}
