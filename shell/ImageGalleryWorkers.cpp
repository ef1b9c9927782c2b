/*
 * Fills the gallery's table with the files a search meets and renders their thumbnails, both on
 * background threads that the main thread starts and joins. The search adds entries through a
 * sink; the thumbnail thread reads the shown range, renders it with a few helpers and repeats
 * while the range keeps moving. An entry's atomic state is the hand-over: the picture fields are
 * filled first and the ready state is published last. Stopping is cooperative, through flags the
 * workers look at between steps, and errors reach the main thread as numbers.
 */
#include "shell/ImageGalleryWorkers.h"

#include <algorithm>
#include <system_error>

#include "disc/FileFinder.h"
#include "platform/image/Thumbnail.h"
#include "shell/Tavrel6App.h"

bool CImageEntry::Evict() {
  m_pTile.reset();
  signed char state = m_nState.load(std::memory_order_acquire);
  // A placeholder goes back to new, so that it is drawn again; the worker
  // may publish its picture meanwhile, which the exchange then sees.
  if (state == kEntryPlaceholder && m_nState.compare_exchange_strong(state, kEntryNew, std::memory_order_acq_rel))
    return false;
  // A failed exchange has put the current value into state: an entry that turned ready just now
  // goes on and is evicted, while a new one stops here with only its tile gone.
  if (state < kEntryReady) return false;
  // Ready or drawn: the worker keeps off the entry; drawn holds it there
  // while its picture goes.
  if (state == kEntryReady && !m_nState.compare_exchange_strong(state, kEntryDrawn, std::memory_order_acq_rel))
    return false;
  m_pThumb.reset();
  m_bFailed = 0;
  m_nPicWidth = m_nPicHeight = 0;
  // Published last, so a thread that sees kEntryNew finds the picture fields already cleared.
  m_nState.store(kEntryNew, std::memory_order_release);
  return true;
}

int CImageTable::GetCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_entries.size());
}

CImageEntry* CImageTable::GetAt(int index) const {
  std::lock_guard<std::mutex> lock(m_lock);
  if (index < 0 || index >= static_cast<int>(m_entries.size())) return nullptr;
  // The lock covers the lookup, not the later use. That works because the vector holds owning
  // pointers: growth moves those, not the entries.
  return m_entries[static_cast<size_t>(index)].get();
}

void CImageTable::Add(std::unique_ptr<CImageEntry> entry) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_entries.push_back(std::move(entry));
}

void CImageTable::Clear() {
  std::vector<std::unique_ptr<CImageEntry>> gone;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    gone.swap(m_entries);
  }
}

namespace {

// Clears a busy flag on every way out of a worker.
struct BusyFlag {
  std::atomic<bool>& flag;
  ~BusyFlag() { flag.store(false); }
};

// The gallery search's sink: one new entry per file met.
class CTableSink : public CFileFoundSink {
 public:
  CTableSink(CImageTable& table, std::function<void()> progress) : m_table(table), m_progress(std::move(progress)) {}
  void FileFound(const CString& name, const CString& path, DWORD size) override {
    auto entry = std::make_unique<CImageEntry>();
    entry->m_strName = name;
    entry->m_strPath = path;
    entry->m_nFileSize = size;
    m_table.Add(std::move(entry));
    // Reports the first file alone, so that a tile shows quickly; later ones wait for the
    // gallery's search timer.
    if (++m_nFound == 1 && m_progress) m_progress();
  }

 private:
  CImageTable& m_table;
  std::function<void()> m_progress;
  int m_nFound = 0;
};

}  // namespace

CGalleryWorkers::~CGalleryWorkers() { StopAndWait(); }

void CGalleryWorkers::RequestStop() {
  m_bStopSearch.store(true);
  m_bStopThumbs.store(true);
}

void CGalleryWorkers::StopAndWait() {
  // Both are asked before either is joined, so they wind down together. Repeating the call does no
  // harm, as a joined thread is no longer joinable.
  RequestStop();
  if (m_search.joinable()) m_search.join();
  if (m_thumbs.joinable()) m_thumbs.join();
}

void CGalleryWorkers::JoinEnded() {
  // A finished thread stays joinable, and assigning a new std::thread over a joinable one
  // terminates the program.
  if (!m_bSearching.load() && m_search.joinable()) m_search.join();
  if (!m_bThumbsRunning.load() && m_thumbs.joinable()) m_thumbs.join();
}

bool CGalleryWorkers::BeginSearch(const CString& folder, const CString& patterns, BOOL subfolders) {
  if (IsBusy()) return false;
  JoinEnded();
  m_images.Clear();
  m_nFirstVisibleImage.store(-1);
  m_nLastVisibleImage.store(-1);
  m_bGallerySearch.store(true);
  m_bStopSearch.store(false);
  m_bStopThumbs.store(false);
  // Raised before the thread exists, so IsBusy leaves no gap while it starts. If it cannot start,
  // the flag comes down again, or no later search could begin.
  m_bSearching.store(true);
  try {
    m_search = std::thread(&CGalleryWorkers::SearchThread, this, folder, patterns, subfolders);
  } catch (...) {
    m_bSearching.store(false);
    m_bGallerySearch.store(false);
    throw;
  }
  return true;
}

void CGalleryWorkers::SearchThread(CString folder, CString patterns, BOOL subfolders) {
  BusyFlag busy{m_bSearching};
  try {
    CTableSink sink(m_images, [this] { NotifyProgress(); });
    CFileFinder finder;
    finder.SetStopFlag(&m_bStopSearch);
    finder.SetSink(&sink);
    finder.m_bRecursive = subfolders ? TRUE : FALSE;
    finder.ClearFolders();
    finder.SetFolder(folder, patterns);
    finder.ClearFolders();
    finder.ClearFiles();
    // Added after the finder is done, so it is the last entry and counts can subtract one. An
    // exception skips it.
    auto special = std::make_unique<CImageEntry>();
    special->m_strName = "[No Background]";
    special->m_strPath = "-2";
    m_images.Add(std::move(special));
  } catch (...) {
    m_nFailureStep.store(-1);
    m_nFailure.store(460);
  }
  m_bSearching.store(false);
  NotifyProgress();
}

int CGalleryWorkers::RenderThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  // Leaves a core for the main thread: 4 cores give 3 threads, 16 give 4, and 2, 1 or an unknown
  // count (0) give 1.
  return n <= 2 ? 1 : static_cast<int>(std::min(4u, n - 1));
}

void CGalleryWorkers::SetShownRange(int first, int last) {
  // These are two separate stores, so a worker may read the new first with the old last.
  // RenderRange compares both again afterwards and has the pair read anew.
  m_nFirstVisibleImage.store(first);
  m_nLastVisibleImage.store(last);
}

bool CGalleryWorkers::StartThumbnails() {
  if (m_bThumbsRunning.load()) return false;
  if (m_thumbs.joinable()) m_thumbs.join();
  m_bThumbsRunning.store(true);
  // Raised before any thumbnail exists, or the repaint timer could kill itself on its first tick.
  m_bThumbsChanged.store(true);
  try {
    m_thumbs = std::thread(&CGalleryWorkers::ThumbnailThread, this);
  } catch (...) {
    m_bThumbsRunning.store(false);
    throw;
  }
  return true;
}

// Small pictures are not enlarged; others fit the square by their longer side. 800 x 600 gives 110
// x 82, and 2000 x 50 gives 110 x 2, raised to 110 x 10.
void CGalleryWorkers::ThumbnailSize(int w, int h, int& tw, int& th) {
  const int S = kThumbSide;
  if (w < S && h < S) {
    tw = w;
    th = h;
  } else if (w > h) {
    tw = S;
    th = static_cast<int>(static_cast<double>(h) * (static_cast<double>(S) / w));
  } else if (w < h) {
    th = S;
    tw = static_cast<int>(static_cast<double>(w) * (static_cast<double>(S) / h));
  } else {
    tw = th = S;
  }
  if (tw < 10) tw = 10;
  if (th < 10) th = 10;
}

namespace {

// A transparent colour or index becomes an alpha plane, so that the
// resampled thumbnail keeps where the background shows through.
void TransparencyToAlpha(CxImage& pic) {
  if (!pic.IsTransparent() || pic.AlphaIsValid()) return;
  const long w = static_cast<long>(pic.GetWidth()), h = static_cast<long>(pic.GetHeight());
  if (!pic.AlphaCreate()) return;
  if (pic.GetNumColors()) {
    const long index = pic.GetTransIndex();
    for (long y = 0; y < h; ++y)
      for (long x = 0; x < w; ++x)
        if (pic.GetPixelIndex(x, y) == index) pic.AlphaSet(x, y, 0);
  } else {
    const RGBQUAD t = pic.GetTransColor();
    for (long y = 0; y < h; ++y)
      for (long x = 0; x < w; ++x) {
        const RGBQUAD c = pic.GetPixelColor(x, y, false);
        if (c.rgbRed == t.rgbRed && c.rgbGreen == t.rgbGreen && c.rgbBlue == t.rgbBlue) pic.AlphaSet(x, y, 0);
      }
  }
  // Resampling blends colours, after which a pixel need not equal the key colour any more; from
  // here the alpha plane alone marks the background.
  pic.SetTransIndex(-1);
}

}  // namespace

// Each path that returns ends with kEntryReady, failures too, so a picture that did not load is
// not tried again on the next pass.
void CGalleryWorkers::RenderEntry(CImageEntry& entry) {
  entry.m_bFailed = 0;
  if (entry.IsNoBackground()) {
    auto white = std::make_unique<CxImage>();
    white->Create(kThumbSide, kThumbSide, 24);
    entry.m_pThumb = std::move(white);
    entry.m_nPicWidth = entry.m_nPicHeight = kThumbSide;
    entry.m_nState.store(kEntryReady, std::memory_order_release);
    return;
  }
  CxImage pic;
  long fullW = 0, fullH = 0;
  int type = theApp.GetImageType(entry.m_strName);
  if (type < 0) type = CXIMAGE_FORMAT_UNKNOWN;
  if (ximage::LoadForThumbnail(entry.m_strPath, static_cast<DWORD>(type), kThumbSide, pic, fullW, fullH) &&
      pic.IsValid()) {
    if (pic.AlphaIsValid()) pic.AlphaStrip(RGB(255, 255, 255));
    TransparencyToAlpha(pic);
    entry.m_nWidth = static_cast<int>(fullW);
    entry.m_nHeight = static_cast<int>(fullH);
    int tw = 0, th = 0;
    ThumbnailSize(entry.m_nWidth, entry.m_nHeight, tw, th);
    auto thumb = std::make_unique<CxImage>();
    if (static_cast<int>(pic.GetWidth()) == tw && static_cast<int>(pic.GetHeight()) == th && pic.GetBpp() == 24) {
      *thumb = std::move(pic);
    } else if (!pic.Resample(tw, th, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, thumb.get())) {
      thumb.reset();
    }
    if (thumb && thumb->IsValid()) {
      entry.m_pThumb = std::move(thumb);
      entry.m_nPicWidth = tw;
      entry.m_nPicHeight = th;
    } else {
      entry.m_bFailed = 1;
    }
  } else {
    entry.m_bFailed = 1;
  }
  entry.m_nState.store(kEntryReady, std::memory_order_release);
}

bool CGalleryWorkers::RenderRange(int first, int last) {
  // Hands out each index once, so no two threads of this call render the same entry.
  std::atomic<int> next{std::max(first, 0)};
  std::atomic<bool> changed{false};
  auto render = [&] {
    for (;;) {
      if (m_bStopThumbs.load() || changed.load()) return;
      const int i = next.fetch_add(1);
      if (i > last + 2) return;
      CImageEntry* entry = m_images.GetAt(i);
      if (!entry) return;
      if (entry->m_nState.load(std::memory_order_acquire) >= kEntryReady) continue;
      RenderEntry(*entry);
      m_bThumbsChanged.store(true);
      if (m_nFirstVisibleImage.load() != first || m_nLastVisibleImage.load() != last) changed.store(true);
    }
  };
  std::vector<std::thread> helpers;
  // No more threads than entries: a range of 8 to 10 covers 8 to 12 with the two extra, and 10 + 3
  // - 8 = 5.
  const int count = std::min(RenderThreads(), std::max(1, last + 3 - std::max(first, 0)));
  for (int t = 1; t < count; ++t) {
    try {
      helpers.emplace_back([&] {
        try {
          render();
        } catch (...) {
          // An exception leaving a thread function would end the program, so it becomes a number
          // for the main thread. The step is stored first because the number is what gets polled.
          m_nFailureStep.store(1);
          m_nFailure.store(461);
          changed.store(true);
        }
      });
    } catch (const std::system_error&) {
      break;  // fewer helpers then
    }
  }
  render();
  // The helpers use next, changed and render by reference, so they must end before this method
  // returns.
  for (std::thread& h : helpers) h.join();
  NotifyProgress();
  return !changed.load() && m_nFirstVisibleImage.load() == first && m_nLastVisibleImage.load() == last;
}

void CGalleryWorkers::ThumbnailThread() {
  BusyFlag busy{m_bThumbsRunning};
  int step = 0;
  try {
    while (!m_bStopThumbs.load()) {
      // Read anew each round: RenderRange returns false when the view moved, and the next round
      // skips entries that are already ready.
      const int first = m_nFirstVisibleImage.load(), last = m_nLastVisibleImage.load();
      step = 1;
      if (RenderRange(first, last)) break;
    }
  } catch (...) {
    m_nFailureStep.store(step);
    m_nFailure.store(461);
  }
  m_bThumbsRunning.store(false);
  NotifyProgress();
}
