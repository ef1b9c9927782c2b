/*
 * Keeps a scroll position within the range left by the total size and the client area, and mirrors
 * it into two Qt scroll bars. User actions on the bars become WM_HSCROLL or WM_VSCROLL messages,
 * which reach OnScroll and then ScrollToPosition; the wheel goes there directly. ScrollTo is the
 * one place that stores a position and lays out the bars. UpdateBars decides which bars are needed
 * and must run whenever the total or the window size changes.
 */
#include "platform/window/ScrollView.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "platform/gdi/GdiTypes.h"
#include "platform/window/WndPrivate.h"

// A zero size tells SetScrollSizes to work out the step itself.
const SIZE CScrollView::sizeDefault{0, 0};

struct ScrollViewPrivate {
  int mapMode = MM_TEXT;
  SIZE total{0, 0};
  SIZE page{0, 0};
  SIZE line{0, 0};
  POINT pos{0, 0};
  bool visible[2] = {false, false};
  // The bars are children of the view's widget, which may delete them first; QPointer then reads
  // as null.
  QPointer<QScrollBar> bars[2];
  // The square between the two bars, in the face colour, over the surface.
  QPointer<QWidget> corner;
  // Wheel distance not yet turned into whole lines, carried to the next event.
  int wheelRest = 0;
  int waitDepth = 0;
  bool updating = false;

  // Returns a reference, so callers can assign to the chosen axis.
  static int& Of(POINT& p, int bar) { return bar == SB_HORZ ? p.x : p.y; }
  static int Of(const SIZE& s, int bar) { return bar == SB_HORZ ? s.cx : s.cy; }
};

namespace {

// A horizontal bar takes away height and a vertical one width, hence the crossed metrics.
int BarExtent(int bar) { return GetSystemMetrics(bar == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL); }

UINT CodeOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
  }
}

}  // namespace

CScrollView::CScrollView() : m_pScroll(std::make_unique<ScrollViewPrivate>()) {}

// The bars' handlers capture this view, so they are disconnected before the bars go. Wait cursors
// still open are then taken back, one for each BeginWaitCursor.
CScrollView::~CScrollView() {
  for (auto& b : m_pScroll->bars)
    if (b) {
      b->disconnect();
      delete b.data();
    }
  if (m_pScroll->corner) delete m_pScroll->corner.data();
  while (m_pScroll->waitDepth > 0) EndWaitCursor();
}

// Can be called repeatedly: it creates only what is missing, and does nothing before the window
// exists.
void CScrollView::EnsureBars() {
  if (!m_hWnd) return;
  // The view hears the mouse moving over it with no button held, so that
  // the cursor (WM_SETCURSOR) follows what lies beneath it.
  m_hWnd->setMouseTracking(true);
  for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) {
    if (m_pScroll->bars[bar]) continue;
    auto* sb = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, m_hWnd);
    sb->hide();
    const UINT message = bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
    // Qt emits this with the slider position already moved but the value not yet set. The handler
    // passes that position on and then writes back what the view accepted.
    QObject::connect(sb, &QAbstractSlider::actionTriggered, sb, [this, sb, message](int action) {
      const UINT code = CodeOfAction(action);
      if (code == SB_ENDSCROLL) return;
      SendMessage(message, MAKEWPARAM(code, sb->sliderPosition()), 0);
      // The bar shows what the window made of the action.
      sb->setSliderPosition(GetScrollPos(message == WM_HSCROLL ? SB_HORZ : SB_VERT));
    });
    // Ends a drag with the final position, then SB_ENDSCROLL, which OnScroll answers with FALSE.
    QObject::connect(sb, &QAbstractSlider::sliderReleased, sb, [this, sb, message] {
      SendMessage(message, MAKEWPARAM(SB_THUMBPOSITION, sb->sliderPosition()), 0);
      SendMessage(message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    });
    m_pScroll->bars[bar] = sb;
  }
  if (!m_pScroll->corner) {
    auto* corner = new QWidget(m_hWnd);
    corner->setAutoFillBackground(true);
    QPalette pal = corner->palette();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    pal.setColor(QPalette::Window, QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    corner->setPalette(pal);
    corner->hide();
    m_pScroll->corner = corner;
  }
}

void CScrollView::GetClientRect(LPRECT rect) const {
  CWnd::GetClientRect(rect);
  // The max keeps the rectangle from turning inside out when the window is narrower than the bar.
  if (m_pScroll->visible[SB_VERT]) rect->right = std::max(rect->left, rect->right - BarExtent(SB_VERT));
  if (m_pScroll->visible[SB_HORZ]) rect->bottom = std::max(rect->top, rect->bottom - BarExtent(SB_HORZ));
}

// A total of 1000 in a client 300 wide gives 700; a total that fits gives 0. The result depends on
// which bars are visible.
int CScrollView::GetScrollLimit(int bar) const {
  CRect r;
  GetClientRect(&r);
  const int extent = bar == SB_HORZ ? r.Width() : r.Height();
  return std::max(0, ScrollViewPrivate::Of(m_pScroll->total, bar) - extent);
}

void CScrollView::UpdateBars() {
  ScrollViewPrivate& s = *m_pScroll;
  // The flag stops a nested call while the needs are being worked out.
  if (!m_hWnd || s.updating) return;
  s.updating = true;
  EnsureBars();
  CRect full;
  CWnd::GetClientRect(&full);
  // A bar is needed when the total exceeds the room left by the other bar.
  bool needH = s.total.cx > full.Width();
  bool needV = s.total.cy > full.Height() - (needH ? BarExtent(SB_HORZ) : 0);
  // The vertical bar may take the room the width needed. With bars of 16, a 290 x 500 total in a
  // 300 x 200 window needs the vertical bar, and 290 > 284 then needs the horizontal one.
  if (needV && !needH) needH = s.total.cx > full.Width() - BarExtent(SB_VERT);
  s.visible[SB_HORZ] = needH;
  s.visible[SB_VERT] = needV;
  s.updating = false;
  const POINT before = s.pos;
  // Clamps the old position to the new limits and lays out the bars; the repaint follows only if
  // it moved.
  for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) ScrollTo(bar, ScrollViewPrivate::Of(s.pos, bar));
  if (before.x != s.pos.x || before.y != s.pos.y) Invalidate();
}

// Stores the position clamped to the limit, even without a window. Repainting is left to the
// caller, so that moving both axes causes one repaint.
void CScrollView::ScrollTo(int bar, int position) {
  ScrollViewPrivate& s = *m_pScroll;
  ScrollViewPrivate::Of(s.pos, bar) = std::clamp(position, 0, GetScrollLimit(bar));
  if (!m_hWnd) return;
  EnsureBars();
  CRect full;
  CWnd::GetClientRect(&full);
  CRect client;
  GetClientRect(&client);
  // Both bars are refreshed although one moved, since each one's length depends on whether the
  // other is visible.
  for (int b = SB_HORZ; b <= SB_VERT; ++b) {
    QScrollBar* sb = s.bars[b];
    if (!sb) continue;
    // Without this, writing the position below could come back as a user action and scroll again.
    const QSignalBlocker block(sb);
    const int extent = b == SB_HORZ ? client.Width() : client.Height();
    // The range is set before the position, which Qt limits to the current range.
    sb->setRange(0, GetScrollLimit(b));
    const int page = ScrollViewPrivate::Of(s.page, b);
    // A page step is at most the visible extent, and at least 1; without a page size it is the
    // extent itself.
    sb->setPageStep(std::max(1, page > 0 ? std::min(page, extent) : extent));
    sb->setSingleStep(std::max(1, ScrollViewPrivate::Of(s.line, b)));
    sb->setSliderPosition(ScrollViewPrivate::Of(s.pos, b));
    sb->setValue(ScrollViewPrivate::Of(s.pos, b));
    if (b == SB_HORZ)
      sb->setGeometry(0, full.Height() - BarExtent(SB_HORZ), client.Width(), BarExtent(SB_HORZ));
    else
      sb->setGeometry(full.Width() - BarExtent(SB_VERT), 0, BarExtent(SB_VERT), client.Height());
    sb->setVisible(s.visible[b]);
  }
  if (QWidget* corner = s.corner) {
    const bool both = s.visible[SB_HORZ] && s.visible[SB_VERT];
    if (both) {
      corner->setGeometry(client.Width(), client.Height(), full.Width() - client.Width(),
                          full.Height() - client.Height());
      corner->raise();
    }
    corner->setVisible(both);
  }
}

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
  ScrollViewPrivate& s = *m_pScroll;
  (void)mapMode;  // MM_TEXT: device pixels
  s.mapMode = MM_TEXT;
  // Negative totals count as empty.
  s.total = SIZE{std::max(0, static_cast<int>(total.cx)), std::max(0, static_cast<int>(total.cy))};
  s.page = page;
  // The default applies only when both parts are zero. A total of 1000 x 2000 gives pages of 100 x
  // 200 and, by the same rule, lines of 10 x 20.
  if (page.cx == 0 && page.cy == 0) s.page = SIZE{s.total.cx / 10, s.total.cy / 10};
  s.line = line;
  if (line.cx == 0 && line.cy == 0) s.line = SIZE{s.page.cx / 10, s.page.cy / 10};
  UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
  mapMode = m_pScroll->mapMode;
  total = m_pScroll->total;
  page = m_pScroll->page;
  line = m_pScroll->line;
}

CSize CScrollView::GetTotalSize() const { return CSize(m_pScroll->total); }

CPoint CScrollView::GetDeviceScrollPosition() const { return CPoint(m_pScroll->pos); }

void CScrollView::ScrollToPosition(POINT position) {
  const POINT before = m_pScroll->pos;
  ScrollTo(SB_HORZ, position.x);
  ScrollTo(SB_VERT, position.y);
  if (before.x != m_pScroll->pos.x || before.y != m_pScroll->pos.y) Invalidate();
}

int CScrollView::SetScrollPos(int bar, int position, BOOL) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  const int before = GetScrollPos(bar);
  ScrollTo(bar, position);
  if (GetScrollPos(bar) != before) Invalidate();
  return before;
}

int CScrollView::GetScrollPos(int bar) const {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  return bar == SB_HORZ ? m_pScroll->pos.x : m_pScroll->pos.y;
}

void CScrollView::ShowScrollBar(int bar, BOOL show) {
  if (bar == SB_BOTH || bar == SB_HORZ) m_pScroll->visible[SB_HORZ] = show != FALSE;
  if (bar == SB_BOTH || bar == SB_VERT) m_pScroll->visible[SB_VERT] = show != FALSE;
  // Changing a bar's visibility changes the client area and so the limits; scrolling to the
  // current position applies both.
  ScrollTo(SB_HORZ, m_pScroll->pos.x);
  ScrollTo(SB_VERT, m_pScroll->pos.y);
}

BOOL CScrollView::IsScrollBarVisible(int bar) const {
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  return m_pScroll->visible[bar] ? TRUE : FALSE;
}

BOOL CScrollView::OnScroll(int bar, UINT code, UINT pos) {
  const int current = GetScrollPos(bar);
  const int page = std::max(1, static_cast<int>(ScrollViewPrivate::Of(m_pScroll->page, bar)));
  // At least 1, so a small surface whose derived step rounds down to 0 still scrolls.
  const int line = std::max(1, static_cast<int>(ScrollViewPrivate::Of(m_pScroll->line, bar)));
  int next = current;
  switch (code) {
    case SB_TOP: next = 0; break;
    // Relies on the clamp in ScrollTo to bring this down to the limit.
    case SB_BOTTOM: next = INT_MAX; break;
    case SB_LINEUP: next = current - line; break;
    case SB_LINEDOWN: next = current + line; break;
    case SB_PAGEUP: next = current - page; break;
    case SB_PAGEDOWN: next = current + page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: next = static_cast<int>(pos); break;
    default: return FALSE;
  }
  POINT p = m_pScroll->pos;
  ScrollViewPrivate::Of(p, bar) = next;
  ScrollToPosition(p);
  // Compares after clamping, so a step against the end of the range returns FALSE.
  return GetScrollPos(bar) != current;
}

void CScrollView::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar) return CWnd::OnVScroll(code, pos, bar);
  OnScroll(SB_VERT, code, pos);
}

void CScrollView::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (bar) return CWnd::OnHScroll(code, pos, bar);
  OnScroll(SB_HORZ, code, pos);
}

BOOL CScrollView::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  if (flags & (MK_SHIFT | MK_CONTROL)) return CWnd::OnMouseWheel(flags, delta, screenPoint);
  // Minus 1 means nothing can scroll, and the wheel is then reported as not handled.
  const int bar = GetScrollLimit(SB_VERT) > 0 ? SB_VERT : GetScrollLimit(SB_HORZ) > 0 ? SB_HORZ : -1;
  if (bar < 0) return FALSE;
  // Three lines a notch; small steps of fine wheels add up.
  ScrollViewPrivate& s = *m_pScroll;
  s.wheelRest += delta;
  // A distance of 50 gives 50 * 3 / 120 = 1 line and leaves 10; another 50 makes 60, which gives 1
  // line and leaves 20.
  const int lines = s.wheelRest * 3 / WHEEL_DELTA;
  s.wheelRest -= lines * WHEEL_DELTA / 3;
  // The distance was kept for later, so the event counts as handled though nothing moved.
  if (lines == 0) return TRUE;
  const int line = std::max(1, static_cast<int>(ScrollViewPrivate::Of(s.line, bar)));
  const int page = std::max(1, static_cast<int>(ScrollViewPrivate::Of(s.page, bar)));
  const int step = std::clamp(lines * line, -page, page);
  POINT p = s.pos;
  // Subtracted because a positive distance scrolls towards the start.
  ScrollViewPrivate::Of(p, bar) -= step;
  const POINT before = s.pos;
  ScrollToPosition(p);
  return before.x != s.pos.x || before.y != s.pos.y;
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateBars();
}

void CScrollView::BeginWaitCursor() {
  AfxEnsureGuiApp();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Counts this view's own entries on Qt's cursor stack, so EndWaitCursor cannot pop one set
  // elsewhere.
  ++m_pScroll->waitDepth;
}

void CScrollView::EndWaitCursor() {
  if (m_pScroll->waitDepth <= 0) return;
  --m_pScroll->waitDepth;
  QApplication::restoreOverrideCursor();
}
