// The view from its first showing to its window's end: the start-up steps
// the application hands to it, the wait for the splash window, resetting
// before a design is read or built, the timers and the release.
#include <algorithm>

#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "platform/window/Wnd.h"
#include "shell/Tavrel6App.h"

namespace {

// The page flash (1077) and the context-menu point (1090) are the editing
// controller's timers; the print commands run the preview and the Print
// dialog again in a loop of their own, with no timers.
constexpr UINT_PTR kTimerSplashWait = 1081;
constexpr UINT_PTR kTimerPanelResize = 1091;
constexpr UINT_PTR kTimerFirstFit = 1093;
constexpr UINT kSplashPollMs = 10;

}  // namespace

void CTavrel6View::OnInitialUpdate() {
  RunGuarded(75, [&] {
    m_bCanPaint = 0;
    CreatePageBitmaps();
    m_pShell->SetScrollSizes(CSize(0, 0));
    InitViewMetrics(theApp.m_nLogPixelsX, theApp.m_nLogPixelsY);
  });
}

void CTavrel6View::InitAtStartup() {
  RunGuarded(76, [&] {
    ApplyStartupSettings();
    if (theApp.m_frame.startImageBrowser) theApp.m_frame.startImageBrowser();
    auto* doc = theApp.GetDocument();
    if (doc) {
      const BOOL helpScreen = theApp.m_settings.m_bHelpScreen;
      if (helpScreen) doc->m_bShowAfterLoad = 0;
      doc->OpenCommandLineFile();
      if (helpScreen) doc->m_bShowAfterLoad = 1;
    }
    m_nSplashWaitMs = 0;
    if (m_pCanvasWnd && m_pCanvasWnd->GetSafeHwnd())
      m_pCanvasWnd->SetTimer(kTimerSplashWait, kSplashPollMs);
    else
      FinishStartup();
  });
}

void CTavrel6View::ApplyStartupSettings() {
  RunGuarded(112, [&] {
    CSettings& s = theApp.m_settings;
    LoadTemplates();
    if (theApp.m_frame.checkSnapToGrid) theApp.m_frame.checkSnapToGrid(s.m_bSnapToGrid);
    if (theApp.m_frame.checkShowGrid) theApp.m_frame.checkShowGrid(s.m_bShowGrid);
    if (s.m_strFreedbOptions.IsEmpty()) s.m_strFreedbOptions = FreedbDefaultOptions();
    AddBuiltInFreedbSites(theApp.m_freedbSites);
    // A missing separator leaves that field and every later one empty.
    ReadFreedbOptions(s.m_strFreedbOptions, theApp.m_freedbSite, theApp.m_strFreedbExtra);
    // The port comes from outside: a number the connection can use, else 80.
    if (theApp.m_freedbSite.m_nPort < 1 || theApp.m_freedbSite.m_nPort > 65535) theApp.m_freedbSite.m_nPort = 80;
  });
}

void CTavrel6View::FinishStartup() {
  RunGuarded(107, [&] {
    m_bStartupFinished = 1;
    m_bCanPaint = 1;
    CSettings& s = theApp.m_settings;
    WINDOWPLACEMENT wp = s.m_wndPlacement;
    const RECT& n = wp.rcNormalPosition;
    if (n.right <= n.left || n.bottom <= n.top) {
      CRect work = theApp.m_frame.workArea ? theApp.m_frame.workArea() : CRect(0, 0, 1280, 800);
      work.DeflateRect(100, 100);
      wp.rcNormalPosition = work;
      if (wp.showCmd == 0) wp.showCmd = SW_SHOWNORMAL;
    }
    CenterOnPage(TRUE, FALSE);
    ShowPage("");
    if (theApp.m_frame.showWithPlacement) theApp.m_frame.showWithPlacement(wp);
    // The window gets its size from the placement only once it is laid
    // out: the part is fitted to it again then.
    if (m_pCanvasWnd && m_pCanvasWnd->GetSafeHwnd()) m_pCanvasWnd->SetTimer(kTimerFirstFit, 50);
    if (s.m_bHelpScreen) {
      if (auto* doc = theApp.GetDocument()) doc->OnFileNew();
      CenterOnPage(TRUE, FALSE);
      ShowPage("");
    }
    if (theApp.m_frame.showCheckedToolbars) theApp.m_frame.showCheckedToolbars();
    if (s.m_bHelpScreen) {
      // Cleared first: a message about the help page is modal, and the
      // canvas paints the design only once the flag is down.
      s.m_bHelpScreen = 0;
      m_pShell->Invalidate();
      theApp.HtmlHelpContext(m_pCanvasWnd ? m_pCanvasWnd->GetSafeHwnd() : nullptr, 1);
    }
    // The scroll bars' extents are the scroll view's own (17 pixels).
    m_rcHScrollBar = RECT{0, 0, 100, 17};
    m_rcVScrollBar = RECT{0, 0, 17, 100};
  });
}

void CTavrel6View::ResetView() {
  RunGuarded(18, [&] {
    StopSelectionAnimation();
    m_bBlitOnly = 0;
    m_selection.RemoveAll();
    ClearUndoHistory();
    m_nUndoIndex = -1;
    m_bCalibrationPage = 0;
    m_strMouseMode = "";
    m_ptPress = m_ptLast = POINT{0, 0};
    m_bForceHitTest = 0;
    m_arPrevHits.RemoveAll();
    m_arHits.RemoveAll();
    for (RECT& r : m_rcHandles) r = RECT{0, 0, 0, 0};
    m_ptPageOffset = POINT{0, 0};
  });
}

BOOL CTavrel6View::OnTimer(UINT_PTR id) {
  BOOL mine = TRUE;
  RunGuarded(108, [&] {
    CWnd* wnd = m_pCanvasWnd;
    switch (id) {
      case kTimerSplashWait: {
        m_nSplashWaitMs += kSplashPollMs;
        const BOOL visible = theApp.m_frame.isSplashVisible ? theApp.m_frame.isSplashVisible() : FALSE;
        // A splash window that never goes does not keep the program waiting.
        if (visible && m_nSplashWaitMs < kSplashWaitLimitMs) return;
        if (wnd) wnd->KillTimer(id);
        if (theApp.m_frame.destroySplash) theApp.m_frame.destroySplash();
        FinishStartup();
        return;
      }
      case kTimerFirstFit:
        if (wnd) wnd->KillTimer(id);
        CenterOnPage(TRUE, FALSE);
        ShowPage("");
        return;
      case kTimerPanelResize:
        if (wnd) wnd->KillTimer(id);
        m_bCanPaint = 0;
        CenterOnPage(TRUE, TRUE);
        m_bCanPaint = 1;
        // The paint skipped after the drag is this one when the window
        // drew nothing in between; it is never left out.
        m_bSkipPaint = 0;
        ShowPage("");
        return;
      default:
        mine = FALSE;
    }
  });
  return mine;
}

void CTavrel6View::OnSettingChange(UINT flags, const char* section) {
  RunGuarded(556, [&] {
    if (flags == 0 && section && CString(section) == "Windows") ShowPage("");
  });
}

void CTavrel6View::OnDestroy() {
  int step = 1;
  RunGuardedSteps(17, " - Step ", step, [&] {
    StopSelectionAnimation();
    DeleteItems();
    step = 2;
    m_pdcFront.reset();
    m_pdcBack.reset();
    m_pdcDisc1.reset();
    m_pdcDisc2.reset();
    m_pdcWhiteV.reset();
    m_pdcWhiteH.reset();
    m_pdcAntsV.reset();
    m_pdcAntsH.reset();
    m_pbmFront.reset();
    m_pbmBack.reset();
    m_pbmDisc1.reset();
    m_pbmDisc2.reset();
    m_pbmWhiteV.reset();
    m_pbmWhiteH.reset();
    m_pbmAntsV.reset();
    m_pbmAntsH.reset();
    step = 14;
    ClearUndoHistory();
    step = 18;
    m_arPrevHits.RemoveAll();
    m_arHits.RemoveAll();
    step = 19;
    ClearOldLists();
    step = 22;
    DeleteTemplates();
    step = 23;
    EmptyDiscRegions();
    m_pCanvasWnd = nullptr;
  });
}

void CTavrel6View::OnHelp() {
  RunGuarded(666, [&] { theApp.HtmlHelpContext(m_pCanvasWnd ? m_pCanvasWnd->GetSafeHwnd() : nullptr, 1); });
}
