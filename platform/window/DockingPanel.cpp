/*
 * Keeps the sizes of a dockable panel and stores them, like the arrangement of a frame's bars, in
 * the program's profile. A panel has three sizes: for docking at top or bottom, for docking at the
 * sides and for floating. The place it is in decides which one is applied, reported or updated.
 * OnSize records what the user drags, ApplySize hands a size to the toolkit, and LoadState and
 * SaveState carry all three from run to run. CDockState separately reads and writes a list of bar
 * records.
 */
#include <QDockWidget>
#include <QMainWindow>
#include <algorithm>

#include "platform/window/FrameWnd.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"

CDockingPanel::CDockingPanel() = default;
CDockingPanel::~CDockingPanel() = default;

// All three sizes start out equal. ApplySize comes after CreateBar because it needs the host and
// the frame, and it returns without effect when they are lacking.
BOOL CDockingPanel::Create(LPCTSTR title, CFrameWnd* parent, CSize size, BOOL gripper, UINT id, DWORD style) {
  m_szHorz = m_szVert = m_szFloat = size;
  m_bHasGripper = gripper;
  if (!CreateBar(parent, style, id, TRUE, title)) return FALSE;
  ApplySize();
  return TRUE;
}

BOOL CDockingPanel::IsHorzDocked() const {
  const UINT side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM;
}

BOOL CDockingPanel::IsVertDocked() const {
  const UINT side = GetDockBarID();
  return side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT;
}

// Both arguments are ignored. A panel that is neither floating nor docked at top or bottom gets
// the side size.
CSize CDockingPanel::CalcFixedLayout(BOOL, BOOL) {
  if (IsFloating()) return m_szFloat;
  return IsHorzDocked() ? m_szHorz : m_szVert;
}

void CDockingPanel::ApplySize() {
  auto* dock = static_cast<QDockWidget*>(m_pHost);
  if (!dock || !m_pDockFrame) return;
  auto* main = dynamic_cast<QMainWindow*>(static_cast<QWidget*>(m_pDockFrame->m_hWnd));
  if (!main) return;
  const CSize min = IsFloating() ? m_szMinFloat : IsHorzDocked() ? m_szMinHorz : m_szMinVert;
  m_hWnd->setMinimumSize(min.cx, min.cy);
  if (IsFloating()) {
    dock->resize(m_szFloat.cx, m_szFloat.cy);
  } else if (IsHorzDocked()) {
    // Only the thickness is set: a panel of 300 x 120 at the bottom asks for height 120, and its
    // width is left to the main window.
    main->resizeDocks({dock}, {m_szHorz.cy}, Qt::Vertical);
  } else {
    main->resizeDocks({dock}, {m_szVert.cx}, Qt::Horizontal);
  }
}

void CDockingPanel::OnSize(UINT type, int cx, int cy) {
  // The size the user gave the panel (by its edge, or a floating panel's
  // frame) is remembered for its place; layouts of the frame's own are not.
  if (m_hWnd && m_hWnd->isVisible() && cx > 0 && cy > 0 && (m_bTracking || IsFloating())) {
    // Floating, both dimensions are kept; docked, only the thickness, as the length along the edge
    // is not the panel's own.
    if (IsFloating()) m_szFloat = CSize(cx, cy);
    else if (IsHorzDocked()) m_szHorz.cy = cy;
    else if (IsVertDocked()) m_szVert.cx = cx;
  }
  CControlBar::OnSize(type, cx, cy);
  // The frame lays out what depends on the panel's size at its next idle time.
  if (m_pDockFrame) m_pDockFrame->DelayRecalcLayout(TRUE);
}

void CDockingPanel::OnTrackingStart(CPoint) {}
void CDockingPanel::OnTrackingEnd(CPoint) {}

namespace {
// The control id is part of the name, so panels that share a section need different ids: "Main"
// and 120 give "Main-SCBar-120".
CString PanelSection(LPCTSTR section, int id) {
  CString s;
  s.Format("%s-SCBar-%d", section, id);
  return s;
}
int ReadSize(CWinApp* app, const CString& section, const char* entry, int current, int minimum) {
  // A value no real size has, so that a stored 0 or -1 still counts as stored and is raised to the
  // minimum. With minimum 50, a stored 20 gives 50, while a missing entry leaves current as it is.
  const int missing = INT32_MIN;
  int v = static_cast<int>(app->GetProfileInt(section, entry, missing));
  if (v == missing) return current;
  return std::max(v, minimum);
}
}  // namespace

void CDockingPanel::LoadState(LPCTSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString s = PanelSection(section, GetDlgCtrlID());
  m_szHorz.cx = ReadSize(app, s, "sizeHorzCX", m_szHorz.cx, m_szMinHorz.cx);
  m_szHorz.cy = ReadSize(app, s, "sizeHorzCY", m_szHorz.cy, m_szMinHorz.cy);
  m_szVert.cx = ReadSize(app, s, "sizeVertCX", m_szVert.cx, m_szMinVert.cx);
  m_szVert.cy = ReadSize(app, s, "sizeVertCY", m_szVert.cy, m_szMinVert.cy);
  m_szFloat.cx = ReadSize(app, s, "sizeFloatCX", m_szFloat.cx, m_szMinFloat.cx);
  m_szFloat.cy = ReadSize(app, s, "sizeFloatCY", m_szFloat.cy, m_szMinFloat.cy);
  // Keep sizes within reason: a damaged value never makes a giant panel.
  constexpr int kMax = 10000;
  for (CSize* sz : {&m_szHorz, &m_szVert, &m_szFloat}) {
    sz->cx = std::min<int>(sz->cx, kMax);
    sz->cy = std::min<int>(sz->cy, kMax);
  }
  ApplySize();
}

void CDockingPanel::SaveState(LPCTSTR section) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString s = PanelSection(section, GetDlgCtrlID());
  app->WriteProfileInt(s, "sizeHorzCX", m_szHorz.cx);
  app->WriteProfileInt(s, "sizeHorzCY", m_szHorz.cy);
  app->WriteProfileInt(s, "sizeVertCX", m_szVert.cx);
  app->WriteProfileInt(s, "sizeVertCY", m_szVert.cy);
  app->WriteProfileInt(s, "sizeFloatCX", m_szFloat.cx);
  app->WriteProfileInt(s, "sizeFloatCY", m_szFloat.cy);
}

// ---------------------------------------------------------------------------
// CDockState: "<section>-Summary" holds the number of bars, "<section>-BarN"
// each bar: its id, visibility, floating flag and position, and for a dock
// bar the ids of its bars in order (0 starts a row).

namespace {
// Limits on counts read from the profile, so that a damaged number cannot start a very long loop.
constexpr int kMaxBars = 64;
constexpr int kMaxIds = 256;
}  // namespace

// TRUE only for a complete state: one bad bar empties the list again, so the caller never gets
// half an arrangement. A missing summary reads as -1 and a saved empty state as 0; both give
// FALSE.
BOOL CDockState::LoadState(LPCTSTR section) {
  m_arrBarInfo.clear();
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CString summary;
  summary.Format("%s-Summary", section);
  const int bars = static_cast<int>(app->GetProfileInt(summary, "Bars", -1));
  if (bars <= 0 || bars > kMaxBars) return FALSE;
  for (int i = 0; i < bars; ++i) {
    CString s;
    s.Format("%s-Bar%d", section, i);
    CControlBarInfo info;
    const int id = static_cast<int>(app->GetProfileInt(s, "BarID", -1));
    if (id <= 0) {
      m_arrBarInfo.clear();
      return FALSE;
    }
    info.m_nBarID = static_cast<UINT>(id);
    const int visible = static_cast<int>(app->GetProfileInt(s, "Visible", 1));
    const int floating = static_cast<int>(app->GetProfileInt(s, "Floating", 0));
    if ((visible != 0 && visible != 1) || (floating != 0 && floating != 1)) {
      m_arrBarInfo.clear();
      return FALSE;
    }
    info.m_bVisible = visible;
    info.m_bFloating = floating;
    // Positions are saved for floating bars only; a docked bar reads -1 here.
    info.m_pointPos.x = static_cast<int>(app->GetProfileInt(s, "XPos", -1));
    info.m_pointPos.y = static_cast<int>(app->GetProfileInt(s, "YPos", -1));
    const int n = static_cast<int>(app->GetProfileInt(s, "Bars", 0));
    if (n < 0 || n > kMaxIds) {
      m_arrBarInfo.clear();
      return FALSE;
    }
    for (int k = 0; k < n; ++k) {
      CString e;
      e.Format("Bar#%d", k);
      const long long v = static_cast<int>(app->GetProfileInt(s, e, -1));
      // 0 is valid, as it starts a row; -1 is what a missing entry reads as.
      if (v < 0) {
        m_arrBarInfo.clear();
        return FALSE;
      }
      info.m_arBarID.push_back(static_cast<UINT>(v));
    }
    m_arrBarInfo.push_back(info);
  }
  return TRUE;
}

void CDockState::SaveState(LPCTSTR section) const {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // Sections of bars no longer there go, so that a shorter state reads back whole.
  CString summary;
  summary.Format("%s-Summary", section);
  // The old count must be read before the last line replaces it. With 3 bars stored and 2 now,
  // Bar0 to Bar2 are removed, then Bar0 and Bar1 are written anew.
  const int old = static_cast<int>(app->GetProfileInt(summary, "Bars", 0));
  for (int i = 0; i < std::min(old, kMaxBars); ++i) {
    CString s;
    s.Format("%s-Bar%d", section, i);
    app->Profile().RemoveSection(s);
  }
  for (std::size_t i = 0; i < m_arrBarInfo.size(); ++i) {
    const CControlBarInfo& info = m_arrBarInfo[i];
    CString s;
    s.Format("%s-Bar%d", section, static_cast<int>(i));
    app->WriteProfileInt(s, "BarID", static_cast<int>(info.m_nBarID));
    app->WriteProfileInt(s, "Visible", info.m_bVisible ? 1 : 0);
    app->WriteProfileInt(s, "Floating", info.m_bFloating ? 1 : 0);
    if (info.m_bFloating) {
      app->WriteProfileInt(s, "XPos", info.m_pointPos.x);
      app->WriteProfileInt(s, "YPos", info.m_pointPos.y);
    }
    // A missing count reads back as 0, so bars without a list need no entry.
    if (!info.m_arBarID.empty()) {
      app->WriteProfileInt(s, "Bars", static_cast<int>(info.m_arBarID.size()));
      for (std::size_t k = 0; k < info.m_arBarID.size(); ++k) {
        CString e;
        e.Format("Bar#%d", static_cast<int>(k));
        app->WriteProfileInt(s, e, static_cast<int>(info.m_arBarID[k]));
      }
    }
  }
  app->WriteProfileInt(summary, "Bars", static_cast<int>(m_arrBarInfo.size()));
}
