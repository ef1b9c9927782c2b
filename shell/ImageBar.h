// The "Images" panel (control id 1057) on the right of the main window: an
// "Image Search" button, an etched separator and the thumbnail gallery with
// its scroll bar. The panel paints its whole window from one memory bitmap,
// rebuilt only when its size changes, and places its children itself. It
// takes the search dialog's requests and shows the "Image Toolbar" check
// while it is visible.
#pragma once

#include <memory>

#include "controls/ShadeButton.h"
#include "design/ViewShell.h"
#include "platform/controls/CommonControls.h"
#include "shell/DockPanel.h"
#include "shell/ImageGallery.h"

class CImageSearchDlg;
class CSettings;
class CTavrel6View;
class CThumbnailDropTarget;
class CViewThumbnailLabel;

class CImageBar : public CSizingControlBarCF, public CImageGalleryHost {
 public:
  static constexpr int kSizingEdge = 14;  // the strip with the panel mark
  static constexpr int kCaptionHeight = 24;
  // A painting moves no child: it asks for the children's layout after it.
  static constexpr UINT kMsgLayoutChildren = WM_APP + 116;

  CImageBar();
  ~CImageBar() override;

  // The settings the search reads and the search dialog writes (the
  // application's unless set), the label the tiles act on.
  void SetSettings(CSettings* settings) { m_pSettings = settings; }
  CSettings* Settings();
  void SetLabel(CThumbnailLabel* label) { m_gallery.SetLabel(label); }
  // Starts the search the settings name (the start-up's).
  void StartDefaultSearch();
  // Joins the tiles to the design view and makes the view's window (the
  // canvas) take dropped thumbnails; null view or window: no more. The
  // label's image operations (ViewLabel()) are set by the view's side.
  void AttachView(CTavrel6View* view, CWnd* canvas);
  // The view's start-up: joins the view and its window, then starts the
  // settings' search.
  void StartWithView(CTavrel6View* view, CWnd* canvas);
  CViewThumbnailLabel* ViewLabel() { return m_pViewLabel.get(); }

  // Lays the panel out and paints it for a rectangle in screen coordinates
  // (all zero: its window rectangle); nothing while hidden. Nonzero when it
  // painted.
  virtual BOOL DrawBar(const CRect& screenRect);
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnTrackingStart(CPoint screenPoint) override;
  void OnTrackingEnd(CPoint screenPoint) override;
  // The design view's scroll position, place on the screen and total
  // scroll size as a press on the panel's edge begins (null: nothing).
  void SaveViewState(CTavrel6View* view);
  // What the view's page placement asks of the panel while the frame lays
  // out: kind 2 with the saved state while the frame prepares the panel's
  // resize, 3 while its edge is dragged, 0 otherwise or while hidden.
  CViewShell::PanelResize PanelResize() const;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnDestroy() override;
  void OnImageSearch();
  void OnSearchRequest(const CString& folder, const CString& filter, BOOL subfolders);
  BOOL IsSearchDialogOpen() const;
  CImageSearchDlg* SearchDialog() { return m_pSearchDlg.get(); }

  // The gallery's panel.
  CScrollBar* GalleryScrollBar() override { return m_scrollBar.m_hWnd ? &m_scrollBar : nullptr; }
  void SetGalleryCaption(const CString& caption) override;
  void RedrawGalleryPanel() override;

  CImageGallery m_gallery;
  CScrollBar m_scrollBar;
  CRect m_rcSavedView;
  CSize m_sizeSavedTotal;
  CPoint m_ptSavedScroll;
  CShadeButton m_btnSearch;
  CDC m_dcMem;
  std::unique_ptr<CBitmap> m_bmpMem;
  CRect m_rcLast;
  BYTE m_bLayoutChildren = 1;
  // The folder last searched (the search dialog's starting folder).
  CString m_strBrowseFolder;

 private:
  // Builds the panel's image for the rectangle (when its size changed)
  // and, with layout, places the children.
  BOOL Prepare(const CRect& screenRect, bool layout);
  BYTE m_bLayoutPosted = 0;
  CBitmap* m_pOldBitmap = nullptr;
  std::unique_ptr<CImageSearchDlg> m_pSearchDlg;
  std::unique_ptr<CViewThumbnailLabel> m_pViewLabel;
  std::unique_ptr<CThumbnailDropTarget> m_pDropTarget;
  CSettings* m_pSettings = nullptr;
};
