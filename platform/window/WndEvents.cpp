// Qt events to window messages.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include "platform/window/BackBufferDC.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"

namespace {

// Builds the flag word for the mouse and wheel messages from what is held down; left button with
// Shift gives MK_LBUTTON | MK_SHIFT. Qt leaves the released button out of buttons(), so a release
// message does not carry its own button's flag.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

}  // namespace

// Runs a message for a Qt event; Default() then runs Qt's own handling.
LRESULT AfxRunWithEvent(CWnd* wnd, QEvent* e, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages nest: a handler may cause another message to the same window before it returns. The
  // outer message's state is therefore kept in locals here and put back afterwards, so that
  // Default() in the outer handler still works on its own event.
  WndPrivate* p = wnd->Private();
  QEvent* savedEvent = p->currentEvent;
  const UINT savedMessage = p->currentMessage;
  const WPARAM savedW = p->currentWParam;
  const LPARAM savedL = p->currentLParam;
  const bool savedDone = p->nativeDone;
  p->currentEvent = e;
  p->currentMessage = message;
  p->currentWParam = wParam;
  p->currentLParam = lParam;
  // Each message starts with the flag cleared, whatever the message around it had reached.
  p->nativeDone = false;
  const LRESULT r = wnd->WindowProc(message, wParam, lParam);
  // The handler may have destroyed the window. The state goes back only while the window still has
  // its handle; otherwise p is left alone.
  if (wnd->m_hWnd) {
    p->currentEvent = savedEvent;
    p->currentMessage = savedMessage;
    p->currentWParam = savedW;
    p->currentLParam = savedL;
    p->nativeDone = savedDone;
  }
  return r;
}

namespace {

LRESULT Run(CWnd* wnd, QEvent* e, UINT message, WPARAM wParam, LPARAM lParam) {
  return AfxRunWithEvent(wnd, e, message, wParam, lParam);
}

// Offers an input message to the program before its window sees it; true means it was taken and
// the caller drops the event. The point in msg.pt is in screen coordinates, while lParam keeps the
// form its message uses.
bool PreTranslate(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, QPoint globalPos) {
  MSG msg;
  msg.hwnd = wnd->m_hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = GetTickCount();
  msg.pt = POINT{globalPos.x(), globalPos.y()};
  return AfxPreTranslateMessage(&msg);
}

// Runs up to three steps for one mouse event: the pretranslation, WM_SETCURSOR, then the message
// itself. The program may destroy the window in the first two, so m_hWnd is tested after each, and
// the event then counts as handled.
bool MouseEvent(QWidget* w, CWnd* wnd, QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const LPARAM lp = MAKELPARAM(pos.x(), pos.y());
  UINT message = 0;
  Qt::MouseButtons buttons = e->buttons();
  switch (e->type()) {
    case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
    case QEvent::MouseButtonPress:
      // Any button that is neither right nor middle, extra ones included, is reported as the left
      // button.
      message = e->button() == Qt::RightButton ? WM_RBUTTONDOWN
                : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
      break;
    case QEvent::MouseButtonDblClick:
      // The middle button gets no double-click message: its second press arrives as another
      // WM_MBUTTONDOWN.
      message = e->button() == Qt::RightButton ? WM_RBUTTONDBLCLK
                : e->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDBLCLK;
      break;
    case QEvent::MouseButtonRelease:
      message = e->button() == Qt::RightButton ? WM_RBUTTONUP
                : e->button() == Qt::MiddleButton ? WM_MBUTTONUP : WM_LBUTTONUP;
      break;
    default: return false;
  }
  const WPARAM flags = MouseKeyFlags(buttons, e->modifiers());
  if (message != WM_MOUSEMOVE) AfxNoteInput();
  if (PreTranslate(wnd, message, flags, lp, e->globalPosition().toPoint())) return true;
  if (!wnd->m_hWnd) return true;
  if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    // The cursor widget is set for the length of the handler and then put back, so a mouse event
    // handled inside another leaves the outer one's widget in place.
    QWidget* saved = AfxCursorWidget();
    AfxSetCursorWidget(w);
    Run(wnd, nullptr, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, message));
    AfxSetCursorWidget(saved);
    if (!wnd->m_hWnd) return true;
  }
  if (message == WM_MOUSEMOVE) wnd->Private()->mouseInside = true;
  QWidget* saved = AfxCursorWidget();
  AfxSetCursorWidget(w);
  Run(wnd, e, message, flags, lp);
  AfxSetCursorWidget(saved);
  IWndWidget* b = WndWidgetOf(w);
  // Qt offers a mouse event that is not accepted to the parent widget. Accepting it keeps a click
  // on a plain window from arriving a second time at its parent.
  if (b && b->IsPlainWindow()) e->accept();
  return true;
}

void Paint(QWidget* w, IWndWidget* b, CWnd* wnd, QPaintEvent* e) {
  WndPrivate* p = wnd->Private();
  const bool plain = b->IsPlainWindow();
  // What was only drawn outside a paint is shown as it stands; the rest of
  // the area (invalidated, uncovered, new) is painted by the handlers.
  QRegion region = e->region();
  // If a strip 100 pixels wide was drawn outside a paint and its left 30 were invalidated since,
  // the difference is the right 70, and the handlers run over the left 30.
  if (plain) region -= p->flushRegion - p->invalidRegion;
  // Both regions give up this area before any handler runs, so that what a handler invalidates
  // stays noted for the next paint.
  p->flushRegion -= e->region();
  p->invalidRegion -= e->region();
  if (plain && region.isEmpty()) {
    QImage& buffer = p->EnsureBackBuffer();
    QPainter painter(w);
    painter.setClipRegion(e->region());
    painter.drawImage(0, 0, buffer);
    return;
  }
  p->paintRegion = region;
  p->inPaint = true;
  p->bufferUsed = false;
  if (!plain && !p->backBuffer.isNull()) {
    // A control starts each paint from nothing: its parent shows through.
    QPainter clear(&p->backBuffer);
    // Clear mode sets the pixels to transparent; an ordinary fill with a transparent colour would
    // leave the old ones standing.
    clear.setCompositionMode(QPainter::CompositionMode_Clear);
    clear.setClipRegion(e->region());
    clear.fillRect(p->backBuffer.rect(), Qt::transparent);
  }
  if (plain && p->eraseWanted) {
    // Cleared before the message is run, so that an erase asked for by the handler holds for the
    // next paint.
    p->eraseWanted = false;
    BufferDCPtr dc = MakeBackBufferDC(wnd, region);
    Run(wnd, nullptr, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
    if (!wnd->m_hWnd) return;
  }
  Run(wnd, e, WM_PAINT, 0, 0);
  if (!wnd->m_hWnd) return;
  p->inPaint = false;
  // A plain window shows its buffer after every paint, a control only if a handler drew into it.
  // The clip is the whole event area, not just the part the handlers painted, because the rest
  // still waits to be copied out.
  if (plain || p->bufferUsed) {
    QImage& buffer = p->EnsureBackBuffer();
    QPainter painter(w);
    painter.setClipRegion(e->region());
    painter.drawImage(0, 0, buffer);
  }
  p->paintRegion = QRegion();
}

}  // namespace

bool DispatchQtEvent(QWidget* w, IWndWidget* b, QEvent* e) {
  CWnd* wnd = b->AttachedWnd();
  const QEvent::Type t = e->type();
  if (t == WndMessageEvent::TypeId()) {
    auto* m = static_cast<WndMessageEvent*>(e);
    // No Qt event stands behind a posted message, so none is passed for Default() to fall back on.
    const LRESULT r = Run(wnd, nullptr, m->message, m->wParam, m->lParam);
    if (m->reply) {
      m->replied = true;
      m->reply(r, true);
    }
    // The payload is freed here, after the handler has returned, because lParam may point to it
    // until then.
    m->payload.reset();
    return true;
  }
  switch (t) {
    case QEvent::Paint:
      Paint(w, b, wnd, static_cast<QPaintEvent*>(e));
      return true;
    case QEvent::Resize: {
      auto* re = static_cast<QResizeEvent*>(e);
      wnd->Private()->eraseWanted = true;
      wnd->Private()->NoteInvalid(nullptr);
      const UINT kind = w->isMaximized() ? SIZE_MAXIMIZED : w->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
      WINDOWPOS pos;
      pos.hwnd = w;
      pos.x = w->x();
      pos.y = w->y();
      // The overhang belongs to the widget but not to the window: a widget 102 wide with an
      // overhang of 2 is reported as 100.
      const int o = Overhang(w);
      pos.cx = re->size().width() - o;
      pos.cy = re->size().height() - o;
      pos.flags = SWP_NOMOVE | SWP_NOZORDER;
      // The position message goes first and without the event; WM_SIZE carries it, so Qt's own
      // resize handling hangs on that one message.
      Run(wnd, nullptr, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
      if (wnd->m_hWnd)
        Run(wnd, e, WM_SIZE, kind, MAKELPARAM(pos.cx, pos.cy));
      return true;
    }
    case QEvent::Move: {
      WINDOWPOS pos;
      pos.hwnd = w;
      pos.x = w->x();
      pos.y = w->y();
      pos.cx = w->width() - Overhang(w);
      pos.cy = w->height() - Overhang(w);
      pos.flags = SWP_NOSIZE | SWP_NOZORDER;
      Run(wnd, nullptr, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
      if (wnd->m_hWnd) Run(wnd, e, WM_MOVE, 0, MAKELPARAM(w->x(), w->y()));
      return true;
    }
    case QEvent::Show:
    case QEvent::Hide:
      if (t == QEvent::Show) {
        wnd->Private()->eraseWanted = true;
        wnd->Private()->NoteInvalid(nullptr);
      }
      Run(wnd, e, WM_SHOWWINDOW, t == QEvent::Show ? TRUE : FALSE, 0);
      return true;
    case QEvent::Timer: {
      const int qtId = static_cast<QTimerEvent*>(e)->timerId();
      for (auto& [id, q] : wnd->Private()->timers)
        if (q == qtId) {
          // The id is copied because the handler may kill the timer and so remove this map entry.
          // The return right after it keeps the loop from stepping on from a removed entry.
          const UINT_PTR programId = id;
          Run(wnd, nullptr, WM_TIMER, programId, 0);
          return true;
        }
      // A Qt timer that is not in the map was not set through the program's ids, so it goes to the
      // widget's own handling.
      return b->BaseEvent(e);
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return MouseEvent(w, wnd, static_cast<QMouseEvent*>(e));
    case QEvent::Leave:
      wnd->Private()->mouseInside = false;
      Run(wnd, e, WM_MOUSELEAVE, 0, 0);
      return true;
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      const QPoint g = we->globalPosition().toPoint();
      const int delta = we->angleDelta().y();
      const WPARAM wp = MAKEWPARAM(MouseKeyFlags(we->buttons(), we->modifiers()), delta);
      // Wheel messages carry screen coordinates, unlike the other mouse messages, which carry
      // client ones.
      const LPARAM lp = MAKELPARAM(g.x(), g.y());
      if (PreTranslate(wnd, WM_MOUSEWHEEL, wp, lp, g)) return true;
      Run(wnd, e, WM_MOUSEWHEEL, wp, lp);
      return true;
    }
    case QEvent::FocusIn:
      Run(wnd, e, WM_SETFOCUS, 0, 0);
      return true;
    case QEvent::FocusOut:
      Run(wnd, e, WM_KILLFOCUS, reinterpret_cast<WPARAM>(QApplication::focusWidget()), 0);
      return true;
    case QEvent::ContextMenu: {
      auto* ce = static_cast<QContextMenuEvent*>(e);
      const QPoint g = ce->globalPos();
      // A menu asked for by the keyboard has no pointer position, which (-1, -1) tells the
      // handler.
      const LPARAM lp = ce->reason() == QContextMenuEvent::Keyboard ? MAKELPARAM(-1, -1) : MAKELPARAM(g.x(), g.y());
      Run(wnd, e, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w), lp);
      return true;
    }
    case QEvent::Close:
      // Qt would close the widget if the event stayed accepted. Refusing it leaves the decision to
      // the WM_CLOSE handler.
      e->ignore();
      Run(wnd, nullptr, WM_CLOSE, 0, 0);
      return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      // Qt sends activation events to the children of a window too; only the top-level widget
      // turns them into WM_ACTIVATE.
      if (w->isWindow()) Run(wnd, e, WM_ACTIVATE, t == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
      else b->BaseEvent(e);
      return true;
    default:
      return b->BaseEvent(e);
  }
}
