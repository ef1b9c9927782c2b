#include "platform/window/BackBufferDC.h"

#include <QPainter>

#include "platform/gdi/QtBridge.h"
#include "platform/window/PaintDC.h"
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
  QRegion clip;
  if (paint && wnd && wnd->Private()->inPaint) clip = wnd->Private()->paintRegion;
  AttachBuffer(*this, wnd, clip);
}

CWindowBufferDC::~CWindowBufferDC() {
  gdi::ReleaseSurface(*this);
  // Drawing outside a paint shows at once.
  if (m_pWnd && m_pWnd->m_hWnd == m_hWnd && m_hWnd && !m_pWnd->Private()->inPaint) m_hWnd->update();
}

CPaintDC::CPaintDC(CWnd* wnd) : CWindowBufferDC(wnd, TRUE) {
  m_ps.hdc = this;
  if (wnd && wnd->m_hWnd) {
    const QRect r = wnd->Private()->inPaint ? wnd->Private()->paintRegion.boundingRect() : wnd->m_hWnd->rect();
    m_ps.rcPaint = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
}
