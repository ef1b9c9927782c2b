// CImageGallery: the scrolling grid of picture thumbnails in the Images
// panel. It starts the searches, lays its tiles out in rows, scrolls
// through the panel's scroll bar, updates the panel's caption and polls its
// workers with timers.
#pragma once

#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "shell/ImageGalleryWorkers.h"
#include "shell/ThumbnailTile.h"

// What the gallery needs of the panel that holds it.
class CImageGalleryHost {
 public:
  virtual ~CImageGalleryHost() = default;
  // The panel's vertical scroll bar; null while there is none.
  virtual CScrollBar* GalleryScrollBar() = 0;
  virtual void SetGalleryCaption(const CString& caption) = 0;
  // Paints the whole panel again (its remembered size forgotten).
  virtual void RedrawGalleryPanel() = 0;
};

class CImageGallery : public CButton {
 public:
  static constexpr UINT_PTR kTimerSearch = 1094;
  static constexpr UINT_PTR kTimerRestart = 1098;
  static constexpr UINT_PTR kTimerRepaint = 1073;
  // Polls the workers' progress while they run, so that what they made
  // shows without waiting for the slower timers.
  static constexpr UINT_PTR kTimerProgress = 1190;
  static constexpr UINT kProgressPoll = 15;
  // Entries out of sight keep their tiles and thumbnails while they lie
  // within this many entries of the shown range (at least a screen).
  static constexpr int kCacheMargin = 24;

  CImageGallery();
  ~CImageGallery() override;

  BOOL CreateGallery(CWnd* parent, CImageGalleryHost* host, CThumbnailLabel* label);
  void SetLabel(CThumbnailLabel* label) { m_pLabel = label; }

  void StartSearch(const CString& folder, const CString& filter, BOOL subfolders);
  void StartThumbnails();
  // Columns, rows, content width and height for a rectangle's left and
  // right edges.
  void CalcLayout(int left, int right, int& columns, int& rows, int& contentWidth, int& contentHeight);
  // The layout; also called after scrolling and by the timers.
  void OnSize(UINT type, int cx, int cy) override;
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void DrawItem(LPDRAWITEMSTRUCT) override {}

  CGalleryWorkers& Workers() { return m_workers; }
  CImageTable& Images() { return m_workers.m_images; }
  // Searching or rendering (for the search dialog and tests).
  bool IsSearching() const { return m_workers.m_bSearching.load(); }
  // A search request waits for the running workers to end.
  bool IsRestartPending() const { return m_bRestartPending; }
  // The entries that may hold a tile or a thumbnail.
  const std::vector<int>& CachedEntries() const { return m_cached; }

  int m_nLastColumns = -1;
  CString m_strFolder;
  CString m_strFilter;
  BYTE m_bSubfolders = 0;
  std::vector<CImageThumb*> m_cells;
  int m_nScrollUnit = 1;
  int m_nFirstShown = -1, m_nLastShown = -1;
  int m_nLastUnit = -1;
  int m_nScrollPos = 0;
  int m_nShownCount = 0;
  int m_nCellWidth = CImageThumb::kCellWidth;
  int m_nCellHeight = CImageThumb::kCellHeight;
  int m_nLastScrollPos = 0;

 private:
  void SetScrollOffset(int offset);
  void ShowWorkerFailure();
  void FreeCells();
  // Notes the entries first..last (shown, or rendered for the view) and
  // lets go of the pictures of those too far from them.
  void TrimCache(int first, int last);
  void ForgetCache();

  CGalleryWorkers m_workers;
  CImageGalleryHost* m_pHost = nullptr;
  CThumbnailLabel* m_pLabel = nullptr;
  bool m_bRestartPending = false;
  std::vector<int> m_cached;
};
