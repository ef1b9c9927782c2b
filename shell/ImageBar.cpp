/*
 * Runs a panel of image thumbnails that is painted from an off-screen bitmap and hands folder
 * searches to its gallery. Prepare is the centre: it rebuilds the bitmap when the size differs
 * from m_rcLast and, if asked, places the button, scroll bar and gallery. DrawBar does both at
 * once, while OnPaint only copies the bitmap and posts kMsgLayoutChildren for the placing.
 * Emptying m_rcLast forces a rebuild at the same size. OnCreate must have made the memory DC
 * before any of this, and AttachView links the tiles to the design view through a label the panel
 * owns.
 */
#include "shell/ImageBar.h"

#include "design/Tavrel6View.h"
#include "platform/gdi/DC.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "res/GalleryIds.h"
#include "shell/ImageSearchDlg.h"
#include "shell/MainFrame.h"
#include "shell/Settings.h"
#include "shell/ThumbnailTileDrop.h"
#include "shell/ThumbnailTileLabel.h"
#include "shell/Tavrel6App.h"

CImageBar::CImageBar() {
  MapCommand(ID_IMAGE_SEARCH, [this] { OnImageSearch(); });
  // A null pointer or a record of another type makes the dynamic_cast null, and the message is
  // then ignored.
  MapMessage(WM_IMAGE_SEARCH_REQUEST, [this](WPARAM, LPARAM lParam) -> LRESULT {
    // The platform owns the record and frees it once this returns.
    if (const auto* request = dynamic_cast<const CSearchRequest*>(reinterpret_cast<CMsgPayload*>(lParam)))
      OnSearchRequest(request->m_strFolder, request->m_strFilter, request->m_bSubfolders);
    return 0;
  });
  MapMessage(kMsgLayoutChildren, [this](WPARAM, LPARAM) -> LRESULT {
    // Cleared before the children move, so that a paint caused by the move can post the next
    // request.
    m_bLayoutPosted = 0;
    if (m_bLayoutChildren) Prepare(CRect(0, 0, 0, 0), true);
    return 0;
  });
}

// The dialog goes first because it was given pointers to the gallery and the folder string, and
// the drop target goes before the label it points to. The bitmap must leave the DC because GDI
// does not delete a selected one. After OnDestroy, m_pOldBitmap is null and that step is skipped.
CImageBar::~CImageBar() {
  m_pSearchDlg.reset();
  m_pDropTarget.reset();
  if (m_dcMem.GetSafeHdc() && m_pOldBitmap) m_dcMem.SelectObject(m_pOldBitmap);
}

CSettings* CImageBar::Settings() { return m_pSettings ? m_pSettings : &theApp.m_settings; }

void CImageBar::StartDefaultSearch() {
  CSettings* s = Settings();
  // A stored filter number at or beyond kFilterCount falls back to the first file type instead of
  // reading past the table.
  const int filter = s->m_nBrowseFilter < CImageSearchDlg::kFilterCount ? s->m_nBrowseFilter : 0;
  // A folder already chosen is kept for the dialog, though the search below uses the default path.
  if (m_strBrowseFolder.IsEmpty()) m_strBrowseFolder = s->m_strBrowseDefaultPath;
  m_gallery.StartSearch(s->m_strBrowseDefaultPath, CImageSearchDlg::PatternsOf(CImageSearchDlg::kFileTypes[filter]),
                        s->m_bBrowseSubfolder);
}

void CImageBar::AttachView(CTavrel6View* view, CWnd* canvas) {
  RunGuarded(220, [&] {
    // The old label is freed last, after the drop target, the gallery and the cells have let go of
    // it. With a null view the work ends there, leaving the tiles detached.
    m_pDropTarget.reset();
    m_gallery.SetLabel(nullptr);
    for (CImageThumb* cell : m_gallery.m_cells) cell->SetLabel(nullptr);
    m_pViewLabel.reset();
    if (!view) return;
    m_pViewLabel = std::make_unique<CViewThumbnailLabel>(view);
    m_pViewLabel->UseViewInsertion();
    // The label gets the address of the setting, so the settings object must outlive it; the flag
    // on the next line is a copy taken now.
    m_pViewLabel->m_pHelpImage = &Settings()->m_bHelpImage;
    m_pViewLabel->m_bShowImageTip = Settings()->m_bHelpImage;
    m_gallery.SetLabel(m_pViewLabel.get());
    for (CImageThumb* cell : m_gallery.m_cells) cell->SetLabel(m_pViewLabel.get());
    if (canvas) {
      m_pDropTarget = std::make_unique<CThumbnailDropTarget>(view, m_pViewLabel.get());
      m_pDropTarget->Register(canvas);
    }
  });
}

void CImageBar::StartWithView(CTavrel6View* view, CWnd* canvas) {
  // Joined first, so the gallery already holds the label when the search starts.
  AttachView(view, canvas);
  StartDefaultSearch();
}

int CImageBar::OnCreate(LPCREATESTRUCT cs) {
  if (CSizingControlBarCF::OnCreate(cs) == -1) return -1;
  RunGuarded(220, [&] {
    m_szMinVert = CSize(21, CImageThumb::kCellHeight + 40);
    m_gallery.CreateGallery(this, this, nullptr);
    // Made without a size and hidden; Prepare reads its visibility to decide how wide the gallery
    // may be.
    m_scrollBar.Create(WS_CHILD | SBS_VERT, CRect(0, 0, 0, 0), this, 0);
    m_btnSearch.Create("Image Search", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                       CRect(kSizingEdge, kCaptionHeight + 6, kSizingEdge + 110, kCaptionHeight + 30), this,
                       ID_IMAGE_SEARCH);
    m_btnSearch.SetShade(6, 8, 10, 0, 0);
    if (theApp.m_imlDialog.IsCreated()) m_btnSearch.SetIcon(theApp.m_imlDialog.ExtractIcon(23), nullptr);
    CClientDC dc(this);
    m_dcMem.CreateCompatibleDC(&dc);
  });
  return 0;
}

void CImageBar::SetGalleryCaption(const CString& caption) {
  SetWindowText(caption);
  // The caption lives in the memory image: paint it again.
  m_rcLast.SetRectEmpty();
  Invalidate(FALSE);
}

void CImageBar::RedrawGalleryPanel() {
  // While the panel is hidden DrawBar does nothing, but the empty rectangle remains and the next
  // paint rebuilds the image.
  m_rcLast.SetRectEmpty();
  DrawBar(CRect(0, 0, 0, 0));
}

// Returns FALSE when hidden and TRUE once the image is current, even if nothing had to be redrawn.
BOOL CImageBar::Prepare(const CRect& screenRect, bool layout) {
  BOOL painted = FALSE;
  RunGuarded(958, [&] {
    if (!IsWindowVisible()) return;
    CRect wr = screenRect;
    if (wr.IsRectEmpty()) GetWindowRect(&wr);
    // Only the size counts, so moving the panel on the screen keeps the bitmap.
    const bool changed = wr.Width() != m_rcLast.Width() || wr.Height() != m_rcLast.Height() || m_rcLast.IsRectEmpty();
    m_rcLast = wr;
    const int w = wr.Width(), h = wr.Height();
    // Borders: the sizing strip on the left, the caption band on top.
    const CRect C(kSizingEdge + 1, kCaptionHeight, std::max(kSizingEdge + 1, w - 3), std::max(kCaptionHeight, h - 3));
    if (changed && w > 0 && h > 0) {
      auto bmp = std::make_unique<CBitmap>();
      CClientDC dc(this);
      bmp->CreateCompatibleBitmap(&dc, w, h);
      // The new bitmap is selected before m_bmpMem lets the previous one go, so that one is out of
      // the DC when it is deleted. Only the DC's original bitmap is remembered, on the first pass.
      CBitmap* old = m_dcMem.SelectObject(bmp.get());
      if (!m_pOldBitmap) m_pOldBitmap = old;
      m_bmpMem = std::move(bmp);
      theApp.PaintBackground(&m_dcMem, 0, 0, w, h, 0, 0, 1);
      const int edge = kSizingEdge;
      CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
      CPen* oldPen = m_dcMem.SelectObject(&dark);
      m_dcMem.MoveTo(edge, 1);
      m_dcMem.LineTo(edge, h - 1);
      m_dcMem.SelectObject(oldPen);
      const CRect E(0, 1, edge, h - 1);
      m_dcMem.Draw3dRect(&E, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
      theApp.DrawImageCentered(&m_dcMem, E.left, E.top, E.right, E.bottom);
      if (C.Width() > 0) {
        // CaptionRect takes 5 pixels off the right, so adding them here makes the band end at
        // C.right.
        DrawCaption(&m_dcMem, CRect(C.left, 0, C.right + 5, C.bottom));
        CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        oldPen = m_dcMem.SelectObject(&shadow);
        // The etched line lies at y = 59 and 60, between the button, which ends at 54, and the
        // gallery, which starts at 67.
        m_dcMem.MoveTo(C.right - 2, C.top + 35);
        m_dcMem.LineTo(C.left, C.top + 35);
        m_dcMem.LineTo(C.left, C.top + 37);
        m_dcMem.SelectObject(&light);
        m_dcMem.MoveTo(C.left + 1, C.top + 36);
        m_dcMem.LineTo(C.right - 1, C.top + 36);
        m_dcMem.LineTo(C.right - 1, C.top + 34);
        m_dcMem.SelectObject(oldPen);
      }
    }
    painted = TRUE;
    if (!layout || !m_bLayoutChildren || C.Width() <= 0) return;
    const int s = GetSystemMetrics(SM_CXVSCROLL);
    CRect S(C.right - s, C.top + 43, C.right, C.bottom);
    CRect G(C.left, C.top + 43, C.right, C.bottom);
    if (m_scrollBar.IsWindowVisible()) G.right -= s;
    int columns = 1, rows = 0, cw = 0, ch = 0;
    m_gallery.CalcLayout(G.left, G.right, columns, rows, cw, ch);
    // The gallery shrinks to its content when that is smaller than the room, in width and in
    // height alike.
    if (cw < G.Width()) G.right = G.left + cw;
    const bool scrolling = G.Height() < ch;
    if (ch < G.Height()) G.bottom = G.top + ch;
    m_btnSearch.MoveWindow(C.left, C.top + 6, 110, 24, FALSE);
    if (scrolling) m_scrollBar.MoveWindow(&S, TRUE);
    CRect current;
    m_gallery.GetWindowRect(&current);
    // Comparing sizes is enough because the gallery's top left corner is fixed at (15, 67). The +
    // 1 must match the one in MoveWindow, or the gallery would be moved on each layout.
    if (current.Width() != G.Width() || current.Height() != G.Height() + 1)
      m_gallery.MoveWindow(G.left, G.top, G.Width(), G.Height() + 1, TRUE);
  });
  return painted;
}

BOOL CImageBar::DrawBar(const CRect& screenRect) {
  const BOOL painted = Prepare(screenRect, true);
  if (painted && m_bLayoutChildren) Invalidate(FALSE);
  return painted;
}

void CImageBar::OnPaint() {
  CPaintDC dc(this);
  RunGuarded(445, [&] {
    // The toolkit resizes the panel while its edge is dragged: it paints
    // all along.
    if (!Prepare(CRect(0, 0, 0, 0), false) || !m_bmpMem) return;
    dc.BitBlt(0, 0, m_rcLast.Width(), m_rcLast.Height(), &m_dcMem, 0, 0, SRCCOPY);
    // Children moved now would paint inside this painting.
    if (m_bLayoutChildren && !m_bLayoutPosted && PostMessage(kMsgLayoutChildren, 0, 0)) m_bLayoutPosted = 1;
  });
}

void CImageBar::OnWindowPosChanged(WINDOWPOS* pos) {
  RunGuarded(601, [&] {
    // A plain move or resize carries neither flag and leaves the menu check alone.
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
      if (CMainFrame* frame = GetMainFrame())
        frame->CheckToolbarsItem(ID_TOOLBARS_IMAGES, (pos->flags & SWP_SHOWWINDOW) != 0);
  });
  CSizingControlBarCF::OnWindowPosChanged(pos);
}

void CImageBar::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  RunGuarded(223, [&] {
    // With the focus here, the mouse wheel goes to the panel, which passes it on to the gallery.
    SetFocus();
    m_gallery.OnVScroll(code, pos, bar);
  });
}

BOOL CImageBar::OnMouseWheel(UINT flags, short delta, CPoint point) {
  RunGuarded(403, [&] { m_gallery.OnMouseWheel(flags, delta, point); });
  return 0;
}

void CImageBar::SaveViewState(CTavrel6View* view) {
  if (!view) return;
  m_ptSavedScroll = view->Shell().GetScrollPosition();
  m_rcSavedView = view->GetViewScreenRect();
  m_sizeSavedTotal = view->Shell().GetTotalSize();
}

CViewShell::PanelResize CImageBar::PanelResize() const {
  CViewShell::PanelResize state;
  if (!m_hWnd || !IsWindowVisible()) return state;
  // Checked before tracking, so kind 2 wins when both apply; the saved view state goes out with
  // that kind alone.
  if (!m_bLayoutChildren) {
    state.kind = 2;
    state.rcSavedView = m_rcSavedView;
    state.ptSavedScroll = m_ptSavedScroll;
    state.sizeSavedTotal = m_sizeSavedTotal;
  } else if (IsTracking()) {
    state.kind = 3;
  }
  return state;
}

void CImageBar::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  // The view's place before a sizing drag begins.
  if (CMainFrame* frame = GetMainFrame()) SaveViewState(frame->GetDesignView());
  CSizingControlBarCF::OnLButtonDown(flags, point);
}

void CImageBar::OnTrackingEnd(CPoint screenPoint) {
  CSizingControlBarCF::OnTrackingEnd(screenPoint);
  // Runs even when the base class returned early because the edge had not moved, so the image is
  // drawn afresh after each drag.
  RunGuarded(958, [&] { RedrawGalleryPanel(); });
}

void CImageBar::OnTrackingStart(CPoint screenPoint) {
  // A press on the panel's edge: the frame's separator.
  if (CMainFrame* frame = GetMainFrame()) SaveViewState(frame->GetDesignView());
  SetFocus();
  CSizingControlBarCF::OnTrackingStart(screenPoint);
}

void CImageBar::OnLButtonDblClk(UINT flags, CPoint point) {
  RunGuarded(957, [&] {
    CSizingControlBarCF::OnLButtonDblClk(flags, point);
    if (point.y >= kCaptionHeight) return;  // only the caption
    // Sets the docked width to one picture plus 43 pixels. The frame is laid out before the view
    // centres its page, so the view works with its new size.
    SetSizeWidth(CImageThumb::kPicture + 21 + 22, "Vert");
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    frame->RecalcLayout();
    if (CTavrel6View* view = frame->GetDesignView()) {
      view->CenterOnPage(TRUE, FALSE);
      view->ShowPage("");
    }
  });
}

BOOL CImageBar::IsSearchDialogOpen() const { return m_pSearchDlg && m_pSearchDlg->m_hWnd; }

void CImageBar::OnImageSearch() {
  RunGuarded(444, [&] {
    if (IsSearchDialogOpen()) return;
    // Replaces a dialog object whose window is already gone. The dialog gets pointers into this
    // panel and must not outlive it.
    m_pSearchDlg = std::make_unique<CImageSearchDlg>(this, &m_gallery, Settings(), &m_strBrowseFolder);
    CWnd* owner = AfxGetMainWnd() ? AfxGetMainWnd() : this;
    if (!m_pSearchDlg->CreateSearchDialog(owner)) {
      // A dialog that could not be made leaves the button working.
      m_pSearchDlg.reset();
      return;
    }
    m_pSearchDlg->ShowWindow(SW_SHOW);
  });
}

void CImageBar::OnSearchRequest(const CString& folder, const CString& filter, BOOL subfolders) {
  RunGuarded(442, [&] { m_gallery.StartSearch(folder, filter, subfolders); });
}

void CImageBar::OnDestroy() {
  RunGuarded(493, [&] {
    // The dialog goes before the gallery it points to. The bitmap is then taken out of the DC,
    // freed, and the DC deleted, in that order; clearing m_pOldBitmap tells the destructor that
    // this is done.
    m_pSearchDlg.reset();
    m_gallery.DestroyWindow();
    m_scrollBar.DestroyWindow();
    m_btnSearch.DestroyWindow();
    if (m_pOldBitmap) m_dcMem.SelectObject(m_pOldBitmap);
    m_pOldBitmap = nullptr;
    m_bmpMem.reset();
    m_dcMem.DeleteDC();
  });
  CSizingControlBarCF::OnDestroy();
}
