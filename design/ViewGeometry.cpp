// The view's conversions between client pixels and thousandths of an inch,
// where the sheet lies in the window, zooming and centring on a part.
#include <cmath>

#include "design/Tavrel6View.h"
#include "design/DesignHost.h"

namespace {

// The match is exact and case-sensitive, so an empty name or another item's name gives false and
// ZoomToFit then picks a part from the sheet.
bool IsPartName(const CString& s) {
  return s == "Disc 2" || s == "Disc 1" || s == "Front Cover" || s == "Back Cover";
}

}  // namespace

// Has to run before any conversion, since the two mils-per-pixel factors are divisors there. At 96
// pixels per inch a factor is 1000 / 96, about 10.417 thousandths per pixel.
void CTavrel6View::InitViewMetrics(int logPixelsX, int logPixelsY) {
  RunGuarded(98, [&] {
    m_bRecordUndo = 1;
    m_bCanPaint = 0;
    // A zero or negative resolution is replaced before the divisions below, which would otherwise
    // give an infinite or negative scale.
    if (logPixelsX <= 0) logPixelsX = 96;
    if (logPixelsY <= 0) logPixelsY = 96;
    m_nLogPixelsX = logPixelsX;
    m_nLogPixelsY = logPixelsY;
    m_fMilsPerPixelX = 1000.0f / static_cast<float>(logPixelsX);
    m_fMilsPerPixelY = 1000.0f / static_cast<float>(logPixelsY);
    // Besides spacing the sheet, the margin marks a state: a page offset equal to minus the margin
    // tells the scrolling code that the sheet was too large to centre on that axis.
    m_sizeMargin = SIZE{17, 17};
  });
}

// Takes a fresh snapshot on each call, so a conversion made after a scroll, a zoom step or a new
// page offset already uses the new values. A copy kept across such a change would be stale.
CViewMetrics CTavrel6View::Metrics() {
  CViewMetrics m;
  m.mppX = m_fMilsPerPixelX;
  m.mppY = m_fMilsPerPixelY;
  m.zoom = m_nZoom;
  m.scroll = m_pShell->GetScrollPosition();
  m.offset = m_ptPageOffset;
  m.clientOrigin = m_pShell->GetClientOrigin();
  return m;
}

void CTavrel6View::ClientToMil(RECT& rect, BOOL bScroll) {
  RunGuarded(138, [&] { geometry::ClientToMil(Metrics(), rect, bScroll); });
}

void CTavrel6View::ClientPointToMil(POINT& point, BOOL bScroll) {
  RunGuarded(661, [&] { geometry::ClientPointToMil(Metrics(), point, bScroll); });
}

void CTavrel6View::ScreenToMil(RECT& rect) {
  RunGuarded(96, [&] { geometry::ScreenToMil(Metrics(), rect); });
}

void CTavrel6View::ScreenPointToMil(POINT& point) {
  RunGuarded(95, [&] { geometry::ScreenPointToMil(Metrics(), point); });
}

void CTavrel6View::MilPointToScreen(POINT& point) {
  RunGuarded(90, [&] { geometry::MilPointToScreen(Metrics(), point); });
}

void CTavrel6View::MilToDevice(RECT& rect) { geometry::MilToDevice(Metrics(), rect, m_nLogPixelsX, m_nLogPixelsY); }

// The shared conversion is asked for no scrolling, and the shift is subtracted here from the same
// snapshot under its own guard number.
void CTavrel6View::MilToClient(RECT& rect, BOOL bZoom, BOOL bScroll) {
  const CViewMetrics m = Metrics();
  geometry::MilToClient(m, rect, bZoom, false);
  if (bScroll)
    RunGuarded(139, [&] {
      const int dx = m.scroll.x + m.offset.x, dy = m.scroll.y + m.offset.y;
      rect.left -= dx;
      rect.right -= dx;
      rect.top -= dy;
      rect.bottom -= dy;
    });
}

void CTavrel6View::MilPointToClient(POINT& point, BOOL bZoom, BOOL bScroll) {
  RunGuarded(140, [&] { geometry::MilPointToClient(Metrics(), point, bZoom, bScroll); });
}

// The client area is widened by 2 pixels on each side, which leaves its centre where it was.
CRect CTavrel6View::GetViewRect() {
  CRect r;
  RunGuarded(1005, [&] {
    r = m_pShell->GetClientArea();
    r.left -= 2;
    r.top -= 2;
    r.right += 2;
    r.bottom += 2;
  });
  return r;
}

CRect CTavrel6View::GetViewScreenRect() {
  CRect r;
  RunGuarded(1006, [&] {
    r = GetViewRect();
    const CPoint o = m_pShell->GetClientOrigin();
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
  });
  return r;
}

// The item's rectangle is taken at scale 1 and the current zoom is applied by MilToClient, so the
// result follows m_nZoom at once. A null item gives an empty rectangle.
CRect CTavrel6View::GetItemClientRect(CRichChild* item, BOOL bScroll) {
  if (!item) return CRect();
  RECT r = item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
  MilToClient(r, TRUE, bScroll);
  return CRect(r);
}

// Any name other than the two covers, an empty one included, gets the disc limit.
SIZE CTavrel6View::PageLimit(const CString& part) const {
  if (part == "Front Cover") return m_sizeFront;
  if (part == "Back Cover") return m_sizeBack;
  return m_sizeDisc;
}

void CTavrel6View::UpdateScrollSizes() {
  RunGuarded(99, [&] {
    RECT p = m_rcSheet;
    MilToClient(p, TRUE, FALSE);
    CSize total(3, 3);
    // The sheet's right and bottom edges are used, not its width and height, so space before the
    // sheet counts too. An edge at 5510 mils, 96 pixels per inch and zoom 10 is 528 pixels, and
    // two margins of 17 make the total 562. With no items the total stays 3 x 3.
    if (m_items.GetSize() > 0) total = CSize(p.right + 2 * m_sizeMargin.cx, p.bottom + 2 * m_sizeMargin.cy);
    m_pShell->SetScrollSizes(total);
  });
}

// Depends on m_rcSheet and m_nZoom being up to date. During a panel resize of kind 1 or 2 the
// saved scroll state is adjusted in place of centring, and kind 3 keeps the offset as it is.
void CTavrel6View::PlacePage() {
  RunGuarded(97, [&] {
    const CRect r = GetViewScreenRect();
    RECT p = m_rcSheet;
    MilToClient(p, TRUE, FALSE);
    const CViewShell::PanelResize panel = m_pShell->GetPanelResize();
    if (panel.kind == 1 || panel.kind == 2) {
      CSize total;
      if (panel.kind == 1) {
        // The view's left edge has moved. If it goes from 200 to 260, d is -60: the page offset
        // grows by 60, which cancels the shift of the client origin and keeps the sheet still on
        // the screen, and the total width shrinks by 60.
        const int d = panel.rcSavedView.left - r.left;
        m_ptPageOffset.x = panel.ptSavedOrigin.x - d;
        total = CSize(panel.sizeSavedTotal.cx + d, panel.sizeSavedTotal.cy);
      } else {
        // Here the right edge has moved, so the origin and the offset stay and the total width
        // alone follows the edge.
        const int d = panel.rcSavedView.right - r.right;
        total = CSize(panel.sizeSavedTotal.cx - d, panel.sizeSavedTotal.cy);
      }
      if (total.cx < 0) total.cx = 0;
      if (total.cy < 0) total.cy = 0;
      // The flag is down while the scroll size and position are out of step, and it ends at 1
      // whatever it was before.
      m_bCanPaint = 0;
      m_pShell->SetScrollSizes(total);
      m_pShell->ScrollToPosition(panel.ptSavedScroll);
      m_bCanPaint = 1;
      return;
    }
    if (panel.kind == 3) return;
    m_ptPageOffset = geometry::CenteredOffset(r, p, m_sizeMargin);
  });
}

// After a zoom step: new scroll sizes, then the point q (thousandths of an
// inch) that stood at the view's centre c is scrolled back there.
void CTavrel6View::ScrollBackToPoint(POINT q, const CPoint& c, const CPoint& origin) {
  // The caller must have set the new zoom and called PlacePage, because both the conversion and
  // the tests on the offset below rely on them.
  m_bCanPaint = 0;
  m_pShell->HideScrollBars();
  UpdateScrollSizes();
  m_bCanPaint = 1;
  MilPointToScreen(q);
  const POINT p{q.x - origin.x, q.y - origin.y};
  const CPoint s = m_pShell->GetScrollPosition();
  // An axis on which the sheet is centred needs no scrolling. Otherwise the scroll position moves
  // by the distance from the centre: with scroll 50, the point now at 500 and the centre at 400,
  // it becomes 150.
  if (m_ptPageOffset.x == -m_sizeMargin.cx) m_pShell->SetScrollPos(0, s.x + p.x - c.x, TRUE);
  if (m_ptPageOffset.y == -m_sizeMargin.cy) m_pShell->SetScrollPos(1, s.y + p.y - c.y, TRUE);
  RenderPages(1045);
  m_pShell->Invalidate();
}

void CTavrel6View::OnViewZoomIn() {
  RunGuarded(103, [&] {
    EmptyDiscRegions();
    const CRect view = GetViewRect();
    const CPoint c = view.CenterPoint();
    const CPoint origin = m_pShell->GetClientOrigin();
    POINT q{c.x + origin.x, c.y + origin.y};
    // The centre has to be converted while the old zoom is still in force; after the step the same
    // pixel would stand for another point of the sheet.
    ScreenPointToMil(q);
    // The zoom is raised on trial, since GetItemClientRect measures with m_nZoom. Each early
    // return below must put it back.
    m_nZoom += 2;
    CRichChild* part = FindItem(m_strPart);
    if (!part) {
      m_nZoom -= 2;  // no part to check the zoom against
      return;
    }
    const CRect r = GetItemClientRect(part, TRUE);
    // The bitmap's size, not the window's, limits zooming in. Scrolling moves both edges alike and
    // so does not affect the width and height.
    if (!geometry::FitsPage(r.Width(), r.Height(), PageLimit(m_strPart), m_strPart.Left(4) == "Disc")) {
      m_nZoom -= 2;
      return;
    }
    RenderPages(1044);
    PlacePage();
    ScrollBackToPoint(q, c, origin);
  });
}

void CTavrel6View::OnViewZoomOut() {
  RunGuarded(104, [&] {
    // Zoom 8 may go down to 6, but 7 is refused because it would reach 5. The lowest zoom is thus
    // the one FitZoom starts from.
    if (m_nZoom - 2 <= 5) return;
    EmptyDiscRegions();
    RenderPages(1044);
    const CPoint c = GetViewRect().CenterPoint();
    const CPoint origin = m_pShell->GetClientOrigin();
    POINT q{c.x + origin.x, c.y + origin.y};
    ScreenPointToMil(q);
    m_nZoom -= 2;
    PlacePage();
    ScrollBackToPoint(q, c, origin);
  });
}

void CTavrel6View::ZoomToFit() {
  RunGuarded(105, [&] {
    CRichChild* part = FindItem(m_strPart);
    if (!part) return;
    EmptyDiscRegions();
    if (!IsPartName(m_strPart)) {
      if (m_strSheet == "1")
        m_strPart = "Disc 1";
      else if (m_strSheet == "2")
        m_strPart = "Front Cover";
      else if (m_strSheet == "3")
        m_strPart = "Back Cover";
    }
    const int W = part->Width(READ_VALUE);
    // On sheet 1 the part is treated as square, with its width used for both sides.
    const int H = m_strSheet == "1" ? W : part->Height(READ_VALUE);
    CRect r = GetViewRect();
    const CSize total = m_pShell->GetTotalSize();
    // Whether each scroll bar is needed now is judged on the full view, before the inset below.
    const bool hBar = total.cx > r.Width();
    const bool vBar = total.cy > r.Height();
    r.left += 27;
    r.top += 27;
    r.right -= 27;
    r.bottom -= 27;
    const bool disc = m_strSheet == "1";
    const int hBarHeight = m_rcHScrollBar.bottom - m_rcHScrollBar.top;
    const int vBarWidth = m_rcVScrollBar.right - m_rcVScrollBar.left;
    // Zoom and scroll bars depend on each other: a new zoom can add or remove a bar, which changes
    // the room to fit. A second pass fits again with the corrected area, and the fixed limit stops
    // a bar that comes and goes from looping forever.
    for (int pass = 0; pass < 2; ++pass) {
      m_nZoom = geometry::FitZoom(W, H, m_fMilsPerPixelX, m_fMilsPerPixelY, r.Width(), r.Height(),
                                  PageLimit(m_strPart), disc);
      PlacePage();
      RECT p = m_rcSheet;
      MilToClient(p, TRUE, FALSE);
      bool changed = false;
      if ((p.right + 2 * m_sizeMargin.cx > r.Width()) != hBar) {
        // A horizontal bar takes height and a vertical one takes width. If a bar 17 pixels high is
        // no longer needed, the area gains 17 at the bottom; if one appears, it loses them.
        r.bottom += hBar ? hBarHeight : -hBarHeight;
        changed = true;
      }
      if ((p.bottom + 2 * m_sizeMargin.cy > r.Height()) != vBar) {
        r.right += vBar ? vBarWidth : -vBarWidth;
        changed = true;
      }
      if (!changed) break;
    }
    m_pShell->HideScrollBars();
    UpdateScrollSizes();
  });
}

void CTavrel6View::CenterOnPage(BOOL bZoomToFit, BOOL bPickNearest) {
  RunGuarded(13, [&] {
    // The nearest part is found from what the view shows now, so this comes before the sheet, zoom
    // or scroll position changes.
    if (bPickNearest) {
      RECT r = GetViewScreenRect();
      ScreenToMil(r);
      SelectNearestPart(r);
    }
    CRichChild* part = FindItem(m_strPart);
    if (!part) return;
    // The sheet goes first because ZoomToFit places the page from m_rcSheet.
    SetSheetRect();
    if (bZoomToFit) ZoomToFit();
    const int w = part->Width(READ_VALUE);
    const int h = m_strSheet == "1" ? w : part->Height(READ_VALUE);
    // The centre is in mils: a part at left 1000 and 4700 wide has it at 3350.
    POINT p{part->Left(READ_VALUE) + w / 2, part->Top(READ_VALUE) + h / 2};
    MilPointToScreen(p);
    const CPoint origin = m_pShell->GetClientOrigin();
    p.x -= origin.x;
    p.y -= origin.y;
    const CPoint wc = GetViewRect().CenterPoint();
    const CPoint s = m_pShell->GetScrollPosition();
    if (m_ptPageOffset.x == -m_sizeMargin.cx) m_pShell->SetScrollPos(0, s.x + p.x - wc.x, TRUE);
    if (m_ptPageOffset.y == -m_sizeMargin.cy) m_pShell->SetScrollPos(1, s.y + p.y - wc.y, TRUE);
  });
}

// Expects the rectangle in thousandths of an inch, as CenterOnPage passes it, and changes
// m_strPart only.
void CTavrel6View::SelectNearestPart(const RECT& rect) {
  RunGuarded(925, [&] {
    const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
    auto distance = [&](CRichChild* item) {
      const RECT r = item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
      // The differences are doubles so that their squares cannot overflow an int.
      const double dx = (r.left + r.right) / 2 - cx, dy = (r.top + r.bottom) / 2 - cy;
      return static_cast<int>(std::sqrt(dx * dx + dy * dy));
    };
    // On a tie the second part wins, because both tests use <=. If the second is missing, the
    // first may already have been selected although the result is false.
    auto nearer = [&](const char* first, const char* second) {
      int best = 1000000;
      CRichChild* a = FindItem(first);
      if (!a) return false;
      if (const int da = distance(a); da <= best) {
        m_strPart = first;
        best = da;
      }
      CRichChild* b = FindItem(second);
      if (!b) return false;
      if (distance(b) <= best) m_strPart = second;
      return true;
    };
    if (m_strSheet != "1") {
      const CLabelDim* t = GetTemplate(m_nCoverTemplate);
      // Covers on different sheets are not compared, and the current selection stays.
      if (t && t->m_nSheet1 != t->m_nSheet2) return;
      nearer("Front Cover", "Back Cover");
      return;
    }
    if (m_strDiscMode == "Double" || (m_strDiscMode == "Single" && Host().DiscPosition() == 3)) {
      if (!nearer("Disc 1", "Disc 2")) return;
    }
    // In Single mode Disc 2 does not stay selected: the shell is asked for disc position 4, unless
    // the sheet is 5500 high, and the selection returns to Disc 1.
    if (m_strDiscMode == "Single" && m_strPart == "Disc 2") {
      if (m_rcSheet.bottom - m_rcSheet.top != 5500) m_pShell->SetDiscPosition(4);
      m_strPart = "Disc 1";
    }
  });
}

void CTavrel6View::OnSize() {
  RunGuarded(86, [&] {
    // Nothing is placed until a page has been shown. Afterwards a new window size moves the page
    // but leaves the zoom alone.
    if (!m_bPageShown) return;
    PlacePage();
    m_pShell->UpdatePropertyBar();
  });
}
