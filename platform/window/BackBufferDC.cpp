#include "platform/window/BackBufferDC.h"

#include <QPainter>

#include "platform/window/WndPrivate.h"

BufferDCPtr MakeBackBufferDC(CWnd* wnd, const QRegion& clip) {
  (void)wnd;
  (void)clip;
  return BufferDCPtr(nullptr, [](CDC*) {});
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
