/*
 * Draws the caption of a docking panel and turns mouse presses on it into hiding, floating or
 * docking. A press in OnLButtonDown sets either m_bClosePressed or m_bDragging and takes the
 * capture, and OnLButtonUp reads that flag to finish the action. Painting and hit testing share
 * CaptionRect and CloseBoxRect, so what is drawn and what reacts stay in the same place. After a
 * sizing drag, OnTrackingEnd hands the re-centring over to the design view through a timer.
 */
#include "shell/DockPanel.h"

#include <cstdlib>
#include <cstring>

#include "design/Tavrel6View.h"
#include "platform/window/Cursor.h"
#include "platform/window/PaintDC.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {
constexpr UINT kSizingCursor = 437;
// Set on the view's window, not on the panel, so it must stay distinct from that window's other
// timers.
constexpr UINT_PTR kRecenterTimer = 1091;
constexpr int kCaptionIcon = 18;
constexpr int kSideEdge = 5;  // the band along a side that sizes the panel
}  // namespace

BOOL CSizingControlBar::s_bGradientCaptions = TRUE;

CSizingControlBar::CSizingControlBar() {
  m_cyGripper = 17;
  // The smallest size while docked at a side; CImageBar::OnCreate replaces it with a taller one.
  m_szMinVert = CSize(21, 100);
}

CSizingControlBar::~CSizingControlBar() = default;

void CSizingControlBar::SetSizeWidth(int width, const CString& dockState) {
  if (dockState == "Float") m_szFloat.cx = width;
  else if (dockState == "Horz") m_szHorz.cx = width;
  else if (dockState == "Vert") m_szVert.cx = width;
  else return;
  // A width goes through ApplySize at once, while a height leaves the work to the frame's delayed
  // layout.
  ApplySize();
}

void CSizingControlBar::SetSizeHeight(int height, const CString& dockState) {
  if (dockState == "Float") m_szFloat.cy = height;
  else if (dockState == "Horz") m_szHorz.cy = height;
  else if (dockState == "Vert") m_szVert.cy = height;
  if (m_pDockFrame) m_pDockFrame->DelayRecalcLayout(TRUE);
}

CString CSizingControlBar::GetDockSideName() const {
  if (IsFloating()) return "Float";
  switch (GetDockBarID()) {
    case AFX_IDW_DOCKBAR_TOP: return "Top";
    case AFX_IDW_DOCKBAR_LEFT: return "Left";
    case AFX_IDW_DOCKBAR_RIGHT: return "Right";
    case AFX_IDW_DOCKBAR_BOTTOM: return "Bottom";
    default: return "";
  }
}

// Blends each channel in 20-bit fixed point, and equal channels come out unchanged. With n = 4 a
// channel going from 0 to 255 gives 63 at k = 0 and 254 at k = 3: t stays below 2^20, so a rising
// channel stops one short of c2.
COLORREF CSizingControlBar::GradientColor(COLORREF c1, COLORREF c2, int k, int n) {
  if (n <= 0) return c1;
  const long long one = 1LL << 20;
  // t = ceil((k + 1) * 2^20 / n) - 1
  const long long t = ((static_cast<long long>(k) + 1) * one + n - 1) / n - 1;
  auto mix = [&](int a, int b) { return static_cast<int>((a * (one - t) + b * t) >> 20); };
  return RGB(mix(GetRValue(c1), GetRValue(c2)), mix(GetGValue(c1), GetGValue(c2)), mix(GetBValue(c1), GetBValue(c2)));
}

CRect CSizingControlBar::CaptionRect(const CRect& client) const {
  if (IsHorzDocked()) {
    // Standing at the left of a bar docked at the top or bottom.
    const CRect box = CloseBoxRect(client);
    // The strip ends where the close box begins: with client.left = 20 it covers x from 2 to 22,
    // and the box starts at 22.
    CRect r(client.left - 17 - 1, box.top + 3, 0, client.bottom);
    r.right = r.left + 20;
    return r;
  }
  // The band runs from y = 4 to 22 once inflated, whatever client.top is. The close box, y = 7 to
  // 19, lies inside it.
  CRect r(client.left, 5, client.right - 5, 21);
  r.InflateRect(0, 1);
  return r;
}

CRect CSizingControlBar::CloseBoxRect(const CRect& client) const {
  if (IsHorzDocked()) return CRect(client.left + 2, client.top + 2, client.left + 14, client.top + 14);
  const int right = client.right - 5;
  return CRect(right - 15, 7, right - 3, 19);
}

void CSizingControlBar::DrawCaption(CDC* dc, const CRect& client) {
  if (!m_bHasGripper || !dc) return;
  RunGuarded(982, [&] {
    const CRect cap = CaptionRect(client);
    const COLORREF c1 = GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF c2 = s_bGradientCaptions ? GetSysColor(COLOR_GRADIENTACTIVECAPTION) : kCaptionColor2;
    const bool standing = IsHorzDocked();
    const int n = standing ? cap.Height() : cap.Width();
    for (int k = 0; k < n; ++k) {
      const COLORREF c = GradientColor(c1, c2, k, n);
      if (standing) dc->FillSolidRect(cap.left, cap.bottom - 1 - k, cap.Width(), 1, c);
      else dc->FillSolidRect(cap.left + k, cap.top, 1, cap.Height(), c);
    }
    // The title, bold, in the user-interface face.
    LOGFONT lf{};
    // lf is zeroed and the copy stops one character short, so a long face name still ends in a
    // null.
    std::strncpy(lf.lfFaceName, theApp.m_strUIFontName.IsEmpty() ? "Arial" : theApp.m_strUIFontName.GetString(),
                 sizeof(lf.lfFaceName) - 1);
    // Tenths of a point, as CreatePointFontIndirect expects: 85 is 8.5 points. The escapement of
    // 900 is likewise in tenths of a degree and turns the title upright.
    lf.lfHeight = theApp.m_nUIFontSize > 0 ? theApp.m_nUIFontSize : 85;
    lf.lfWeight = FW_BOLD;
    if (standing) lf.lfEscapement = lf.lfOrientation = 900;
    CFont font;
    font.CreatePointFontIndirect(&lf, dc);
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&cap);
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
    const CString title = GetWindowText();
    if (standing) dc->TextOut(cap.left + 1, cap.bottom - 21, title);
    else dc->TextOut(cap.left + 22, cap.top + 2, title);
    // The font is a local object and must leave the DC before it is destroyed.
    dc->SelectObject(old);
    dc->RestoreDC(saved);
    // The close box: a small raised square with a cross.
    CRect box = CloseBoxRect(client);
    dc->FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
    if (m_bClosePressed) dc->Draw3dRect(&box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else dc->Draw3dRect(&box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    CPen* oldPen = dc->SelectObject(&pen);
    const int off = m_bClosePressed ? 1 : 0;
    // Two passes one pixel apart make the cross two pixels thick. LineTo leaves out its end point,
    // hence the uneven offsets: in a 12-pixel box both strokes of the first pass cover columns 3
    // to 8.
    for (int d = 0; d < 2; ++d) {
      dc->MoveTo(box.left + 3 + d + off, box.top + 3 + off);
      dc->LineTo(box.right - 3 + d + off, box.bottom - 3 + off);
      dc->MoveTo(box.right - 4 + d + off, box.top + 3 + off);
      dc->LineTo(box.left + 2 + d + off, box.bottom - 3 + off);
    }
    dc->SelectObject(oldPen);
    // The caption's icon.
    theApp.m_imlDialog.Draw(dc, kCaptionIcon, CPoint(cap.left + 2, cap.top + 1), ILD_TRANSPARENT);
  });
}

void CSizingControlBar::OnPaint() {
  // The panels paint their whole window; this plain frame paints the
  // background pattern and the caption.
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  theApp.PaintBackground(&dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  DrawCaption(&dc, r);
}

BOOL CSizingControlBar::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  CPoint p;
  GetCursorPos(&p);
  ScreenToClient(&p);
  CRect r;
  GetClientRect(&r);
  // The sizing edge is the one facing the view: the right edge of a panel docked left, the left
  // edge of one docked right.
  const bool onEdge = (IsVertDocked() || IsFloating()) &&
                      ((GetDockBarID() == AFX_IDW_DOCKBAR_LEFT && p.x >= r.right - kSideEdge) ||
                       (GetDockBarID() == AFX_IDW_DOCKBAR_RIGHT && p.x < r.left + kSideEdge));
  if (onEdge) {
    if (HCURSOR c = AfxLoadCursor(kSizingCursor)) {
      ::SetCursor(c);
      return TRUE;
    }
  }
  return CDockingPanel::OnSetCursor(wnd, hitTest, message);
}

void CSizingControlBar::OnLButtonDown(UINT, CPoint point) {
  // No dragging off from the client area; the close box and the caption
  // (the panel's gripper) react.
  CRect r;
  GetClientRect(&r);
  if (!m_bHasGripper) return;
  // Tested before the caption, because in a panel docked at a side the box lies within the caption
  // band and would otherwise start a drag.
  if (CloseBoxRect(r).PtInRect(point)) {
    m_bClosePressed = 1;
    SetCapture();
    Invalidate();
    return;
  }
  if (CaptionRect(r).PtInRect(point)) {
    m_bDragging = 1;
    m_ptDragStart = point;
    // Kept in screen coordinates, since OnLButtonUp measures the move there.
    ClientToScreen(&m_ptDragStart);
    SetCapture();
  }
}

UINT CSizingControlBar::DockSideAt(CPoint p) const {
  if (!m_pDockFrame) return 0;
  CRect f;
  m_pDockFrame->GetWindowRect(&f);
  if (!f.PtInRect(p)) return 0;
  constexpr int kZone = 60;
  // A side counts only if the dock style allows it. For a frame from x = 0 to 800, left is x below
  // 60 and right is x from 740 on.
  if ((m_dwDockStyle & CBRS_ALIGN_LEFT) && p.x < f.left + kZone) return AFX_IDW_DOCKBAR_LEFT;
  if ((m_dwDockStyle & CBRS_ALIGN_RIGHT) && p.x >= f.right - kZone) return AFX_IDW_DOCKBAR_RIGHT;
  return 0;
}

// The empty body keeps a double click from the base class; CImageBar calls it and then acts on the
// caption itself.
void CSizingControlBar::OnLButtonDblClk(UINT, CPoint) {}

void CSizingControlBar::OnMouseMove(UINT flags, CPoint point) { CDockingPanel::OnMouseMove(flags, point); }

void CSizingControlBar::OnLButtonUp(UINT, CPoint point) {
  if (m_bDragging) {
    m_bDragging = 0;
    if (GetCapture() == this) ReleaseCapture();
    CPoint at = point;
    ClientToScreen(&at);
    const CSize moved(at.x - m_ptDragStart.x, at.y - m_ptDragStart.y);
    // A move of up to 4 pixels in both directions is a click and leaves the panel where it is.
    if (!m_pDockFrame || (std::abs(moved.cx) <= 4 && std::abs(moved.cy) <= 4)) return;
    CRect w;
    GetWindowRect(&w);
    const UINT side = DockSideAt(at);
    // A floating panel docks when let go at a side, and otherwise moves by the dragged distance. A
    // docked one floats unless let go at its own side, so going from left to right takes two
    // drags. A window at (600, 80) dragged by (-150, 110) floats at (450, 190).
    if (IsFloating() && side) {
      m_pDockFrame->DockControlBar(this, side);
    } else if (IsFloating() || !side || side != GetDockBarID()) {
      m_pDockFrame->FloatControlBar(this, CPoint(w.left + moved.cx, w.top + moved.cy));
    }
    m_pDockFrame->RecalcLayout(TRUE);
    return;
  }
  if (!m_bClosePressed) return;
  m_bClosePressed = 0;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate();
  CRect r;
  GetClientRect(&r);
  // Released over the close box: the panel is hidden, not closed.
  if (CloseBoxRect(r).PtInRect(point) && m_pDockFrame) m_pDockFrame->ShowControlBar(this, FALSE, FALSE);
}

void CSizingControlBar::OnTrackingEnd(CPoint screenPoint) {
  RunGuarded(1003, [&] {
    // Only the width matters to the view, so an end at the starting x changes nothing.
    if (screenPoint.x == m_ptTrackStart.x) return;
    CMainFrame* frame = GetMainFrame();
    if (!frame) return;
    // The view skips one paint and re-centres 10 ms later.
    if (CTavrel6View* view = frame->GetDesignView()) view->m_bSkipPaint = 1;
    if (CWnd* viewWnd = frame->GetViewWindow()) viewWnd->SetTimer(kRecenterTimer, 10);
  });
}
