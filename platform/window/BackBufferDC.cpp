/*
 * Gives drawing code device contexts on a window's back buffer, or on the screen layer when there
 * is neither a window nor a paint. Opening a context on a window attaches the buffer's image and
 * marks the buffer used. Closing it detaches the image first and then has the result shown, except
 * during a paint, when that last step is skipped.
 */
#include "platform/window/BackBufferDC.h"

#include <QPainter>

#include "platform/gdi/QtBridge.h"
#include "platform/window/PaintDC.h"
#include "platform/window/ScreenLayer.h"
#include "platform/window/WndPrivate.h"

namespace {
void AttachBuffer(CDC& dc, CWnd* wnd, const QRegion& clip) {
  if (!wnd || !wnd->m_hWnd) return;
  WndPrivate* p = wnd->Private();
  QImage& img = p->EnsureBackBuffer();
  gdi::AttachImage(dc, &img, gdi::DeviceKind::Screen);
  if (!clip.isEmpty()) gdi::SetSystemClip(dc, clip);
  p->bufferUsed = true;
}
}  // namespace

BufferDCPtr MakeBackBufferDC(CWnd* wnd, const QRegion& clip) {
  auto* dc = new CDC;
  AttachBuffer(*dc, wnd, clip);
  return BufferDCPtr(dc, [](CDC* d) {
    gdi::ReleaseSurface(*d);
    delete d;
  });
}

void FillBackBuffer(CWnd* wnd, const RECT& rect, COLORREF color) {
  if (!wnd || !wnd->m_hWnd) return;
  WndPrivate* p = wnd->Private();
  QImage& img = p->EnsureBackBuffer();
  QPainter painter(&img);
  painter.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                   QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
  p->bufferUsed = true;
}

CWindowBufferDC::CWindowBufferDC(CWnd* wnd, BOOL paint) : m_pWnd(wnd), m_hWnd(wnd ? wnd->m_hWnd : nullptr), m_bPaint(paint) {
  if (!wnd && !paint) {
    m_bScreen = TRUE;
    AttachScreenLayer(*this);
    return;
  }
  QRegion clip;
  // Outside a paint the region stays empty, which AttachBuffer takes as no clip at all.
  if (paint && wnd && wnd->Private()->inPaint) clip = wnd->Private()->paintRegion;
  AttachBuffer(*this, wnd, clip);
}

// m_pWnd is read again here, so the CWnd must outlive the context. If its window handle has
// changed since construction, nothing is shown.
CWindowBufferDC::~CWindowBufferDC() {
  gdi::ReleaseSurface(*this);
  if (m_bScreen) {
    ShowScreenLayer();
    return;
  }
  // Drawing outside a paint shows at once, as it was drawn: plain windows
  // copy it out without painting it over; controls paint themselves again.
  if (!m_pWnd || m_pWnd->m_hWnd != m_hWnd || !m_hWnd || m_pWnd->Private()->inPaint) return;
  IWndWidget* b = WndWidgetOf(m_hWnd);
  if (b && b->IsPlainWindow()) {
    const QRect r(m_rcShow.left, m_rcShow.top, m_rcShow.right - m_rcShow.left, m_rcShow.bottom - m_rcShow.top);
    m_pWnd->Private()->ShowBuffer(m_bShowRect ? &r : nullptr);
  } else {
    m_hWnd->update();
  }
}

void CWindowBufferDC::ShowOnly(const RECT& rect) {
  m_rcShow = rect;
  m_bShowRect = TRUE;
}

CPaintDC::CPaintDC(CWnd* wnd) : CWindowBufferDC(wnd, TRUE) {
  m_ps.hdc = this;
  if (wnd && wnd->m_hWnd) {
    const QRect r = wnd->Private()->inPaint ? wnd->Private()->paintRegion.boundingRect() : wnd->m_hWnd->rect();
    // Right and bottom are exclusive in RECT but inclusive in QRect: left 10 and width 5 give 15,
    // where QRect::right() would give 14.
    m_ps.rcPaint = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
}
