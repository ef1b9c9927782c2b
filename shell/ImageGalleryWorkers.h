// The image gallery's table of pictures and its two workers: the search
// worker fills the table with the pictures of a folder as the file search
// meets them, the thumbnail worker makes the thumbnails of the entries the
// gallery shows. The workers share with the main thread only the atomic
// flags below and the table, whose storage is guarded by its own lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Core.h"
#include "platform/gdi/Bitmap.h"
#include "platform/image/xImage.h"

// Drawing states of an entry.
enum : signed char {
  kEntryNew = 0,        // nothing drawn yet
  kEntryPlaceholder = 1,  // a tile showed the placeholder (set by the tile)
  kEntryReady = 2,      // the worker is done: a thumbnail, or none when it failed
  kEntryDrawn = 3,      // a tile drew the thumbnail into its cached cell
};

// One picture of the gallery. The thumbnail worker writes the picture's
// fields and then publishes kEntryReady with release order; a tile reads
// them only after it saw kEntryReady. The tile moves the state 0 -> 1 and
// 2 -> 3 with compare-exchange so that no state of the worker is lost.
struct CImageEntry {
  CString m_strName;   // the file name; "[No Background]" for the special entry
  CString m_strPath;   // the full path; "-2" for the special entry
  DWORD m_nFileSize = 0;

  // Written by the thumbnail worker before kEntryReady.
  std::unique_ptr<CxImage> m_pThumb;  // null when the picture did not load
  int m_nWidth = 0, m_nHeight = 0;    // the picture's own size
  int m_nPicWidth = 0, m_nPicHeight = 0;  // the thumbnail's size, 10 to 110
  BYTE m_bFailed = 0;                 // the picture did not load

  std::atomic<signed char> m_nState{kEntryNew};

  // Main thread only: the tile's cached cell, and whether the gallery
  // counts the entry among those holding pictures.
  std::unique_ptr<CBitmap> m_pTile;
  BYTE m_bCached = 0;

  // Main thread: lets go of the tile and the thumbnail so that the entry is
  // made again when it comes back into sight. False while the thumbnail
  // worker may still be making it (state 0 or 1: only the tile goes).
  bool Evict();

  bool IsNoBackground() const { return m_strPath == "-2"; }
};

// The entries, in the order found. Pointers stay valid until Clear, which
// the main thread calls only while no worker runs.
class CImageTable {
 public:
  int GetCount() const;
  CImageEntry* GetAt(int index) const;  // null outside the table
  void Add(std::unique_ptr<CImageEntry> entry);
  void Clear();

 private:
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<CImageEntry>> m_entries;
};

class CGalleryWorkers {
 public:
  static constexpr int kThumbSide = 110;  // the thumbnail square

  CGalleryWorkers() = default;
  // Stops both workers and waits for them.
  ~CGalleryWorkers();
  CGalleryWorkers(const CGalleryWorkers&) = delete;
  CGalleryWorkers& operator=(const CGalleryWorkers&) = delete;

  // A worker still runs.
  bool IsBusy() const { return m_bSearching.load() || m_bThumbsRunning.load(); }
  // Asks both workers to end soon.
  void RequestStop();
  // Asks both workers to end and waits until they have.
  void StopAndWait();
  // Frees the entries and starts the search worker over folder with the
  // patterns (separated by ";"), in the subfolders too when asked. Only
  // while no worker runs (IsBusy() false); false otherwise.
  bool BeginSearch(const CString& folder, const CString& patterns, BOOL subfolders);
  // Starts the thumbnail worker for the shown range unless it runs; true
  // when it started it.
  bool StartThumbnails();
  // The range of entries the gallery shows; the worker renders it and the
  // next two.
  void SetShownRange(int first, int last);

  // The thumbnail size of a w x h picture within the 110-pixel square.
  static void ThumbnailSize(int w, int h, int& tw, int& th);
  // Makes the thumbnail of one entry (any thread) and publishes kEntryReady.
  static void RenderEntry(CImageEntry& entry);

  CImageTable m_images;
  std::atomic<bool> m_bSearching{false};
  std::atomic<bool> m_bThumbsRunning{false};
  std::atomic<bool> m_bStopSearch{false};
  std::atomic<bool> m_bStopThumbs{false};
  std::atomic<bool> m_bThumbsChanged{false};
  // Set while a search feeds the table; the gallery's timer clears it.
  std::atomic<bool> m_bGallerySearch{false};
  std::atomic<int> m_nFirstVisibleImage{-1};
  std::atomic<int> m_nLastVisibleImage{-1};
  // A worker's failure for the main thread to show: the error number (0:
  // none) and, for the thumbnail worker, the step.
  std::atomic<int> m_nFailure{0};
  std::atomic<int> m_nFailureStep{-1};

  // Set by the workers when the table grew or thumbnails are ready; the
  // gallery's quick poll takes it (nothing is posted across threads).
  bool TakeProgress() { return m_bProgress.exchange(false); }
  // Threads that render thumbnails side by side (1 to 4).
  static int RenderThreads();

 private:
  void SearchThread(CString folder, CString patterns, BOOL subfolders);
  void ThumbnailThread();
  // Renders the entries first..last+2 not ready yet with the render
  // threads; false when the shown range changed meanwhile.
  bool RenderRange(int first, int last);
  void NotifyProgress() { m_bProgress.store(true); }
  std::atomic<bool> m_bProgress{false};
  void JoinEnded();

  std::thread m_search;
  std::thread m_thumbs;
};
