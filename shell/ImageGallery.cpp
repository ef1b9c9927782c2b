/*
 * Runs a scrolling picture grid on the main thread: a search fills the workers' table, timers
 * notice its growth, and a pool of reusable tile windows is laid over the entries in view. The
 * paths meet in OnSize: scrolling, the wheel and the search timer lead there, and it publishes the
 * visible range before it starts the thumbnail worker. The workers report through atomic flags
 * that OnTimer polls. A new search waits until both workers have ended, because it frees the
 * entries they may be using.
 */
#include "shell/ImageGallery.h"

#include <algorithm>

#include "platform/gdi/DC.h"
#include "platform/system/Guard.h"
#include "platform/system/MessageBox.h"
#include "shell/Tavrel6App.h"

CImageGallery::CImageGallery() = default;

CImageGallery::~CImageGallery() {
  // While this destructor runs the object is still a CImageGallery, so DestroyWindow reaches its
  // own OnDestroy. From the base destructor that override would be out of reach.
  if (m_hWnd) DestroyWindow();
  FreeCells();
  m_workers.StopAndWait();
}

BOOL CImageGallery::CreateGallery(CWnd* parent, CImageGalleryHost* host, CThumbnailLabel* label) {
  m_pHost = host;
  m_pLabel = label;
  return Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 0, 0), parent, 0);
}

void CImageGallery::FreeCells() {
  for (CImageThumb* cell : m_cells) delete cell;
  m_cells.clear();
}

BOOL CImageGallery::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  theApp.PaintBackground(dc, client.left, client.top, client.right, client.bottom, 0, 0, 1);
  return TRUE;
}

void CImageGallery::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  CButton::OnLButtonDown(flags, point);
}

// Starts the search at once or, while a worker still runs, stores the request for kTimerRestart. A
// second request during the wait overwrites the first, so the newest one is searched.
void CImageGallery::StartSearch(const CString& folder, const CString& filter, BOOL subfolders) {
  RunGuarded(462, [&] {
    KillTimer(kTimerSearch);
    m_workers.RequestStop();
    m_strFolder = folder;
    m_strFilter = filter;
    m_bSubfolders = subfolders ? 1 : 0;
    if (m_workers.IsBusy()) {
      // Started again by the timer once no worker runs.
      m_bRestartPending = true;
      SetTimer(kTimerRestart, 100);
      return;
    }
    m_bRestartPending = false;
    m_nScrollPos = 0;
    // -1 matches no real layout, so the next full OnSize cannot take its early return.
    m_nLastColumns = m_nFirstShown = m_nLastShown = m_nLastUnit = -1;
    if (m_pHost) {
      m_pHost->SetGalleryCaption("Images");
      if (CScrollBar* bar = m_pHost->GalleryScrollBar()) bar->ShowWindow(SW_HIDE);
    }
    for (CImageThumb* cell : m_cells) {
      cell->ShowWindow(SW_HIDE);
      cell->Reset();
    }
    m_nShownCount = 0;
    // Must precede BeginSearch: the noted indexes belong to the old table and would mean other
    // entries in the new one.
    ForgetCache();
    m_workers.BeginSearch(m_strFolder, m_strFilter, m_bSubfolders);
    SetTimer(kTimerSearch, 100);
    SetTimer(kTimerProgress, kProgressPoll);
  });
}

void CImageGallery::StartThumbnails() {
  RunGuarded(469, [&] {
    if (m_workers.StartThumbnails()) {
      SetTimer(kTimerRepaint, 200);
      SetTimer(kTimerProgress, kProgressPoll);
    }
  });
}

// Example with W = 110: a width of 450 first gives c = 4, which needs 4 * 110 + 3 * 7 = 461
// pixels, so c drops to 3 and the content width to 344. Ten entries then take 10 / 3 = 3 rows and
// one more for the remainder.
void CImageGallery::CalcLayout(int left, int right, int& columns, int& rows, int& contentWidth, int& contentHeight) {
  RunGuarded(977, [&] {
    const int W = CGalleryWorkers::kThumbSide, H = m_nCellHeight;
    const int n = Images().GetCount();
    if (n == 0) {
      columns = 1;
      rows = 0;
      contentWidth = contentHeight = 0;
      return;
    }
    const int D = right - left;
    int c = D / W, width;
    if (c <= 1) {
      c = 1;
      width = W;
    } else {
      width = c * W + (c - 1) * 7;
      if (D < width) {
        --c;
        width -= W + 7;
      }
    }
    columns = c;
    rows = n / c + (n % c ? 1 : 0);
    contentWidth = width;
    contentHeight = rows * H;
  });
}

// Ignores its arguments and measures the client area itself, which is why the scroll code and the
// timers can pass zeros.
void CImageGallery::OnSize(UINT, int, int) {
  RunGuarded(464, [&] {
    const int n = Images().GetCount();
    if (n == 0 || !m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    int columns = 1, rows = 0, contentWidth = 0, contentHeight = 0;
    CalcLayout(client.left, client.right, columns, rows, contentWidth, contentHeight);
    CScrollBar* bar = m_pHost ? m_pHost->GalleryScrollBar() : nullptr;
    if (!bar) return;
    const int H = m_nCellHeight;
    if (client.Height() < contentHeight) {
      int oldMin = 0, oldMax = 0;
      bar->GetScrollRange(&oldMin, &oldMax);
      const double fraction = oldMax > 0 ? static_cast<double>(bar->GetScrollPos()) / oldMax : 0.0;
      // One scroll position stands for unit pixels, which keeps positions under 32700. A height of
      // 100000 gives unit 3 + 1 = 4 and a largest position of 25000.
      const int unit = contentHeight / 32700 + 1;
      const int maxPos = contentHeight / unit;
      bar->SetScrollRange(0, maxPos, FALSE);
      bar->SetPageSize(client.Height() / unit);
      if (unit != m_nLastUnit) bar->SetScrollPos(static_cast<int>(fraction * maxPos));
      m_nScrollUnit = unit;
      m_nScrollPos = bar->GetScrollPos() * unit;
      bar->ShowWindow(SW_SHOW);
    } else {
      bar->ShowWindow(SW_HIDE);
      m_nScrollPos = 0;
    }
    // Whole rows above the view times the columns. If H were 100, a scroll of 250 with 4 columns
    // and a client height of 400 would give first = 2 * 4 = 8 and last = (6 + 1) * 4 + 6 = 34, or
    // n - 1 if that is smaller.
    const int first = std::max(0, m_nScrollPos / H * columns);
    const int last = std::min(((client.Height() + m_nScrollPos) / H + 1) * columns + 6, n - 1);
    m_workers.SetShownRange(first, last);
    TrimCache(first, last);
    if (columns == m_nLastColumns && first == m_nFirstShown && last == m_nLastShown &&
        m_nScrollPos == m_nLastScrollPos && n > 1)
      return;
    m_nLastColumns = columns;
    m_nFirstShown = first;
    m_nLastShown = last;
    m_nLastScrollPos = m_nScrollPos;
    m_nLastUnit = m_nScrollUnit;
    SetRedraw(FALSE);
    size_t j = 0;
    int x = 0, y = -(m_nScrollPos % H);
    for (int i = first; i <= last; ++i, ++j) {
      // Tile j shows entry first + j. The pool grows when a view needs more tiles and keeps the
      // surplus hidden for later.
      if (j == m_cells.size()) {
        auto* cell = new CImageThumb;
        cell->CreateTile(this, &Images(), m_pLabel);
        m_cells.push_back(cell);
      }
      CImageThumb* cell = m_cells[j];
      cell->Reset();
      cell->m_nIndex = i;
      const CImageEntry* entry = Images().GetAt(i);
      // The special entry comes last in the table, so its tile can take the rest of the row.
      const int width = entry && entry->IsNoBackground() ? std::max(client.right - x, m_nCellWidth) : m_nCellWidth;
      cell->MoveWindow(x, y, width, H, FALSE);
      cell->ShowWindow(SW_SHOW);
      if (x / m_nCellWidth + 1 == columns) {
        y += H;
        x = 0;
      } else {
        x += m_nCellWidth;
      }
    }
    for (; j < m_cells.size(); ++j) m_cells[j]->ShowWindow(SW_HIDE);
    SetRedraw(TRUE);
    for (int k = 0; k <= last - first && k < static_cast<int>(m_cells.size()); ++k)
      m_cells[static_cast<size_t>(k)]->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    StartThumbnails();
  });
}

void CImageGallery::TrimCache(int first, int last) {
  // The worker renders the shown range and the next two.
  const int n = Images().GetCount();
  for (int i = std::max(first, 0); i <= last + 2 && i < n; ++i) {
    CImageEntry* entry = Images().GetAt(i);
    if (entry && !entry->m_bCached) {
      entry->m_bCached = 1;
      m_cached.push_back(i);
    }
  }
  // For a shown range of 40 to 59 the margin is max(24, 20) = 24, so entries 16 to 85 keep their
  // pictures.
  const int margin = std::max(kCacheMargin, last - first + 1);
  const int low = first - margin, high = last + 2 + margin;
  // Without a running worker nothing can still be in the making.
  const bool idle = !m_workers.m_bThumbsRunning.load();
  std::vector<int> kept;
  kept.reserve(m_cached.size());
  for (int i : m_cached) {
    CImageEntry* entry = Images().GetAt(i);
    if (!entry) continue;
    if (i >= low && i <= high) {
      kept.push_back(i);
      continue;
    }
    // An entry that Evict could not release while the worker runs stays noted, so that a later
    // call tries again.
    if (entry->Evict() || idle)
      entry->m_bCached = 0;
    else
      kept.push_back(i);
  }
  m_cached.swap(kept);
}

void CImageGallery::ForgetCache() {
  for (int i : m_cached)
    if (CImageEntry* entry = Images().GetAt(i)) entry->m_bCached = 0;
  m_cached.clear();
}

void CImageGallery::SetScrollOffset(int offset) {
  CScrollBar* bar = m_pHost ? m_pHost->GalleryScrollBar() : nullptr;
  if (!bar) return;
  // The offset is in pixels, the bar's position in units: with unit 4 an offset of 103 becomes
  // position 25 and reads back as 100.
  bar->SetScrollPos(offset / std::max(1, m_nScrollUnit));
  m_nScrollPos = bar->GetScrollPos() * m_nScrollUnit;
  OnSize(0, 0, 0);
}

void CImageGallery::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  RunGuarded(467, [&] {
    CRect client;
    GetClientRect(&client);
    const int H = m_nCellHeight, P = client.Height();
    int offset = m_nScrollPos;
    switch (code) {
      case SB_LINEUP: offset -= H; break;
      case SB_LINEDOWN: offset += H; break;
      case SB_PAGEUP: offset -= P; break;
      case SB_PAGEDOWN: offset += P; break;
      case SB_THUMBTRACK: offset = static_cast<int>(pos) * m_nScrollUnit; break;
      default: return;
    }
    SetScrollOffset(offset);
  });
}

BOOL CImageGallery::OnMouseWheel(UINT, short delta, CPoint) {
  RunGuarded(468, [&] {
    if (delta < 0)
      SetScrollOffset(m_nScrollPos + 55);
    else if (delta > 0)
      SetScrollOffset(m_nScrollPos - 55);
  });
  return 0;
}

void CImageGallery::ShowWorkerFailure() {
  // The exchange clears the number before the box opens. Its message loop keeps the timers going,
  // and OnTimer would otherwise show the same failure again.
  const int number = m_workers.m_nFailure.exchange(0);
  if (!number) return;
  const int step = m_workers.m_nFailureStep.load();
  AfxMessageBox(step >= 0 ? GuardMessage(number, " - Step:", step) : GuardMessage(number));
}

void CImageGallery::OnTimer(UINT_PTR id) {
  RunGuarded(463, [&] {
    ShowWorkerFailure();
    if (id == kTimerProgress) {
      // Read before TakeProgress, so a worker that ends between the two reads still counts as busy
      // and its last report is found by the next poll.
      const bool busy = m_workers.IsBusy();
      if (m_workers.TakeProgress()) {
        OnTimer(kTimerSearch);
        OnTimer(kTimerRepaint);
      } else if (!busy) {
        KillTimer(kTimerProgress);
      }
    } else if (id == kTimerSearch) {
      const int n = Images().GetCount();
      if (n > m_nShownCount) {
        OnSize(0, 0, 0);
        m_nShownCount = n;
        CString caption;
        caption.Format("Images (%d)", n - 1);
        if (m_pHost) {
          m_pHost->SetGalleryCaption(caption);
          m_pHost->RedrawGalleryPanel();
        }
      }
      // The worker adds its last entry before it lowers m_bSearching, so counting again after that
      // flag is down finds entries missed above.
      if (!m_workers.m_bSearching.load() && Images().GetCount() == m_nShownCount) {
        KillTimer(kTimerSearch);
        m_workers.m_bGallerySearch.store(false);
      }
    } else if (id == kTimerRestart) {
      if (m_workers.IsBusy()) return;
      KillTimer(kTimerRestart);
      StartSearch(m_strFolder, m_strFilter, m_bSubfolders);
    } else if (id == kTimerRepaint) {
      if (!m_workers.m_bThumbsChanged.load()) {
        KillTimer(kTimerRepaint);
        return;
      }
      const int n = Images().GetCount();
      for (CImageThumb* cell : m_cells) {
        const int i = cell->m_nIndex;
        if (!cell->m_bWaiting || i < m_nFirstShown || i > m_nLastShown + 2 || i >= n || i < 0) continue;
        const CImageEntry* entry = Images().GetAt(i);
        if (!entry || entry->m_nState.load(std::memory_order_acquire) < kEntryReady) continue;
        cell->m_bWaiting = 0;
        cell->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      }
      // While the worker runs the flag stays up and keeps this timer alive; a pass after its end
      // lowers the flag, and the next tick kills the timer.
      if (!m_workers.m_bThumbsRunning.load()) m_workers.m_bThumbsChanged.store(false);
    }
  });
}

void CImageGallery::OnDestroy() {
  RunGuarded(466, [&] {
    for (CImageThumb* cell : m_cells) cell->DestroyWindow();
    FreeCells();
    KillTimer(kTimerSearch);
    KillTimer(kTimerRestart);
    KillTimer(kTimerRepaint);
    KillTimer(kTimerProgress);
    // Both workers end soon after their stop requests.
    m_workers.StopAndWait();
    // Entries may go only now that both workers have been joined, since the thumbnail threads hold
    // plain pointers into the table.
    m_cached.clear();
    Images().Clear();
  });
  CButton::OnDestroy();
}
