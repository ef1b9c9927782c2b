/*
 * Implements windows as CWnd objects attached to Qt widgets, with Win32-style messages between
 * them. CreateEx or SubclassWindow ties an object to a widget, and a locked registry maps widgets
 * back to objects. On the main thread a sent message runs at once; posted ones, and those sent
 * from other threads, travel as a WndMessageEvent. WindowProc looks in the message map before it
 * calls the virtual handlers, many of whose defaults end in Default or DefWindowProc. Destruction
 * sends WM_DESTROY to a parent before its children, but detaches the children first.
 */
#include "platform/window/Wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QTimerEvent>
#include <QWheelEvent>
#include <condition_variable>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/QtBridge.h"
#include "platform/gdi/Rgn.h"
#include "platform/window/BackBufferDC.h"
#include "platform/window/KeyTranslate.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"

// ---------------------------------------------------------------------------
// The registry of live windows: posting from any thread checks it under its
// lock, so that a message never reaches a widget being destroyed.

namespace {
std::mutex g_registryMutex;
// Built on first use, so that code running before main, such as the constructor of a global
// object, can already use it.
std::unordered_map<QWidget*, CWnd*>& Registry() {
  static std::unordered_map<QWidget*, CWnd*> r;
  return r;
}
}  // namespace

// An existing entry is overwritten, which is how SubclassWindow hands a widget from the
// placeholder to the new object.
void RegisterWnd(QWidget* w, CWnd* wnd) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  Registry()[w] = wnd;
}

void UnregisterWnd(QWidget* w) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  Registry().erase(w);
}

namespace {
std::mutex g_classMutex;
std::map<CString, WidgetFactory>& WindowClasses() {
  static std::map<CString, WidgetFactory> classes;
  return classes;
}
// CreateEx asks here before it tries CreateClassWidget, so a registered class name wins over a
// built-in one. A null or empty name finds nothing.
WidgetFactory FindWindowClass(LPCTSTR name) {
  if (!name || !*name) return nullptr;
  std::lock_guard<std::mutex> lock(g_classMutex);
  auto it = WindowClasses().find(CString(name));
  return it == WindowClasses().end() ? nullptr : it->second;
}
}  // namespace

void AfxRegisterWindowClass(const char* className, WidgetFactory factory) {
  std::lock_guard<std::mutex> lock(g_classMutex);
  WindowClasses()[CString(className)] = factory;
}

// A dynamic_cast, so an ordinary Qt widget that does not implement the interface gives null;
// callers have to test for it.
IWndWidget* WndWidgetOf(QWidget* w) { return w ? dynamic_cast<IWndWidget*>(w) : nullptr; }

QWidget* WidgetOf(const CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }

QString ToQt(const char* s) {
  CString c(s);
  return QString::fromStdU16String(c.ToUtf16());
}

CString FromQt(const QString& s) { return CString::FromUtf16(s.toStdU16String()); }

// The buffer grows but does not shrink, as each side takes the larger of old and new: a 300 by 100
// buffer for a 200 by 150 window becomes 300 by 150. The old pixels are kept at the top left; the
// new area is white for a plain window and transparent for a control.
QImage& WndPrivate::EnsureBackBuffer() {
  QWidget* w = wnd ? wnd->m_hWnd : nullptr;
  QSize want = w ? w->size() : QSize(1, 1);
  // At least one pixel each way, since a QImage without area is null and cannot be painted on.
  want = want.expandedTo(QSize(1, 1));
  if (backBuffer.isNull() || backBuffer.width() < want.width() || backBuffer.height() < want.height()) {
    IWndWidget* b = WndWidgetOf(w);
    const bool plain = !b || b->IsPlainWindow();
    QImage grown(want.expandedTo(backBuffer.size()), plain ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    grown.fill(plain ? QColor(Qt::white) : QColor(Qt::transparent));
    if (!backBuffer.isNull()) {
      QPainter p(&grown);
      p.drawImage(0, 0, backBuffer);
    }
    backBuffer = grown;
  }
  return backBuffer;
}

// Marks pixels that are already drawn in the buffer as due for showing, unlike NoteInvalid, whose
// area still has to be painted. UpdateWindow joins the two regions.
void WndPrivate::ShowBuffer(const QRect* rect) {
  QWidget* w = wnd ? wnd->m_hWnd : nullptr;
  if (!w) return;
  const QRect r = rect ? (*rect & w->rect()) : w->rect();
  if (r.isEmpty()) return;
  flushRegion += r;
  w->update(r);
}

// Only records the area; asking Qt for the update is left to the caller, so InvalidateRect can
// collect areas while redraw is off.
void WndPrivate::NoteInvalid(const QRect* rect) {
  QWidget* w = wnd ? wnd->m_hWnd : nullptr;
  if (!w) return;
  invalidRegion += rect ? (*rect & w->rect()) : w->rect();
}

// ---------------------------------------------------------------------------
// Messages posted and sent across threads.

QEvent::Type WndMessageEvent::TypeId() {
  // Registered on first use; a static local is initialised exactly once even when two threads
  // arrive here together.
  static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
  return t;
}

WndMessageEvent::~WndMessageEvent() {
  // An event deleted unhandled, for example because its widget died, still answers with 0;
  // otherwise a worker waiting in SendMessage would never wake.
  if (reply && !replied) reply(0, false);
}

BOOL IsMainThread() {
  return qApp && QThread::currentThread() == qApp->thread();
}

// ---------------------------------------------------------------------------
// CWnd

CWnd::CWnd() : m_pPrivate(std::make_unique<WndPrivate>()) { m_pPrivate->wnd = this; }

CWnd::~CWnd() {
  // By now the derived parts are gone, so virtual calls made during the destruction end in CWnd's
  // own handlers. A derived class that needs its own OnDestroy or PostNcDestroy has to destroy the
  // window before its destructor ends.
  if (m_hWnd) DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // The lock is not recursive, so this must not be called while the registry lock is held. Null
  // means that no live CWnd is attached to the widget.
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = Registry().find(hwnd);
  return it == Registry().end() ? nullptr : it->second;
}

// Begins with the widget itself, so a Qt helper widget inside a control leads to the control's own
// object.
CWnd* CWnd::FromHandleOrAncestor(HWND hwnd) {
  for (QWidget* w = hwnd; w; w = w->parentWidget())
    if (CWnd* wnd = FromHandle(w)) return wnd;
  return nullptr;
}

// A mapped function replaces the virtual handler for that message altogether, and a second call
// for the same message replaces the first.
void CWnd::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> fn) {
  m_pPrivate->messageMap[message] = std::move(fn);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* createParams) {
  return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* createParams) {
  if (m_hWnd) return FALSE;
  AfxEnsureGuiApp();
  CREATESTRUCT cs;
  cs.lpCreateParams = createParams;
  cs.hwndParent = parent ? parent->m_hWnd : nullptr;
  cs.hMenu = id;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // The hook may edit cs or refuse the window; style, parent widget, class, title and place are
  // taken from cs afterwards.
  if (!PreCreateWindow(cs)) return FALSE;
  style = static_cast<DWORD>(cs.style);

  // WS_CHILD without a parent widget is treated as a top-level window.
  const bool child = (style & WS_CHILD) && cs.hwndParent;
  QWidget* parentWidget = child ? cs.hwndParent : nullptr;
  QWidget* w = nullptr;
  if (WidgetFactory f = FindWindowClass(cs.lpszClass)) w = f(style, parentWidget);
  else w = CreateClassWidget(cs.lpszClass, style, parentWidget);
  if (!w) return FALSE;
  if (!child) {
    Qt::WindowFlags flags = Qt::Window;
    // A popup with a caption becomes a dialog window, one without becomes a frameless tool window.
    // WS_EX_TOOLWINDOW then overrides either, while WS_EX_TOPMOST is added to whatever was chosen.
    if (style & WS_POPUP) flags = (style & WS_CAPTION) ? Qt::Dialog : (Qt::Tool | Qt::FramelessWindowHint);
    if (exStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
    if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    if (cs.hwndParent) {
      // The flags must go in with the parent: QWidget::setParent with a parent alone would make
      // this an embedded child.
      w->setParent(cs.hwndParent, flags);  // owned top-level window
    } else {
      w->setWindowFlags(flags);
    }
    m_pPrivate->owner = parent;
  }
  m_pPrivate->style = style;
  m_pPrivate->exStyle = exStyle;
  m_pPrivate->id = static_cast<int>(id);
  m_pPrivate->ownsWidget = true;
  // Attached and registered before the title is set and WM_CREATE runs, so handlers can already
  // use m_hWnd and FromHandle.
  m_hWnd = w;
  WndWidgetOf(w)->SetAttachedWnd(this);
  RegisterWnd(w, this);

  if (cs.lpszName && *cs.lpszName) {
    LRESULT ignored = 0;
    if (child) NativeControlMessage(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cs.lpszName), ignored);
    else w->setWindowTitle(ToQt(cs.lpszName));
  }
  // The overhang makes the widget larger than the size asked for; GetWindowRect and GetClientRect
  // take the same amount off again. A child may have size 0, a top-level window at least 1.
  if (child) w->setGeometry(cs.x, cs.y, std::max(0, cs.cx) + Overhang(w), std::max(0, cs.cy) + Overhang(w));
  else {
    w->setGeometry(cs.x, cs.y, std::max(1, cs.cx), std::max(1, cs.cy));
  }
  ApplyControlStyle(w, style);
  if (style & WS_DISABLED) w->setEnabled(false);

  if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow();
    return FALSE;
  }
  // A WM_CREATE handler may have destroyed the window without returning -1.
  if (!m_hWnd) return FALSE;
  // A child that is not wanted yet is hidden explicitly, because Qt otherwise shows it together
  // with its parent.
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  else if (child) w->hide();
  return TRUE;
}

// Shows the window's icon (set by the drawing layer's bridge, see Icons.cpp).
void AfxApplyWindowIcon(CWnd* wnd);

namespace {
// WM_DESTROY to a window and then to its descendants, each detached after.
void DestroyTree(QWidget* w) {
  CWnd* wnd = CWnd::FromHandle(w);
  if (wnd) {
    // The timers stop first, so that none fires into a window that has had its WM_DESTROY.
    for (auto& [id, qtId] : wnd->Private()->timers) w->killTimer(qtId);
    wnd->Private()->timers.clear();
    AfxCallWndProc(wnd, WM_DESTROY, 0, 0);
  }
  const auto children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* c : children) DestroyTree(c);
  // Looked up again, as a WM_DESTROY handler may have detached the object or put another in its
  // place.
  wnd = CWnd::FromHandle(w);
  // The children are detached by now, so their OnNcDestroy ran while this window was still
  // attached.
  if (wnd) DetachDestroyedWnd(wnd);
}
}  // namespace

void DetachDestroyedWnd(CWnd* wnd) {
  QWidget* w = wnd->m_hWnd;
  if (!w) return;
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == wnd) {
    // The main window gone ends the program.
    app->m_pMainWnd = nullptr;
    PostQuitMessage(0);
  }
  // Once it is out of the registry, no thread can post to this widget through PostMessage or
  // SendMessage.
  UnregisterWnd(w);
  if (IWndWidget* b = WndWidgetOf(w); b && b->AttachedWnd() == wnd) b->SetAttachedWnd(nullptr);
  for (auto& [id, qtId] : wnd->Private()->timers) w->killTimer(qtId);
  wnd->Private()->timers.clear();
  wnd->m_hWnd = nullptr;
  // Last, because an override of PostNcDestroy may delete the object; wnd must not be touched
  // after this.
  wnd->OnNcDestroy();
}

void CWnd::OnNcDestroy() { PostNcDestroy(); }

BOOL CWnd::DestroyWindow() {
  QWidget* w = m_hWnd;
  if (!w) return FALSE;
  // Read now, because DestroyTree ends in OnNcDestroy, which may delete this object and its
  // private data.
  const bool owns = m_pPrivate->ownsWidget;
  if (owns) w->hide();
  if (QWidget::mouseGrabber() == w) w->releaseMouse();
  DestroyTree(w);
  // A subclassed widget belongs to someone else: its CWnd objects are detached, but the widget
  // itself stays.
  if (owns) {
    // Later: the widget may be inside its own event handler now.
    w->setParent(nullptr);
    w->deleteLater();
  }
  return TRUE;
}

// Needs an object without a window and a widget that implements IWndWidget. The object does not
// own the widget afterwards, so DestroyWindow will detach it without deleting it.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (m_hWnd || !hwnd) return FALSE;
  IWndWidget* b = WndWidgetOf(hwnd);
  if (!b) return FALSE;
  if (CWnd* previous = b->AttachedWnd()) {
    // Take over the style, id and map of the placeholder the dialog made.
    m_pPrivate->style = previous->m_pPrivate->style;
    m_pPrivate->exStyle = previous->m_pPrivate->exStyle;
    m_pPrivate->id = previous->m_pPrivate->id;
    m_pPrivate->font = previous->m_pPrivate->font;
    // Qt timers belong to the widget and go on running; the swap lets the new object find and kill
    // them by id.
    m_pPrivate->timers.swap(previous->m_pPrivate->timers);
    // The placeholder loses its window without WM_DESTROY or OnNcDestroy; with m_hWnd null its
    // destructor leaves the widget alone.
    previous->m_hWnd = nullptr;
  }
  m_hWnd = hwnd;
  m_pPrivate->ownsWidget = false;
  b->SetAttachedWnd(this);
  RegisterWnd(hwnd, this);
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!parent) return FALSE;
  CWnd* item = parent->GetDlgItem(static_cast<int>(id));
  return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

// Detaches without destroying and hands the widget back. An object that held it before
// SubclassWindow is not attached again.
HWND CWnd::UnsubclassWindow() {
  HWND w = m_hWnd;
  if (!w) return nullptr;
  UnregisterWnd(w);
  if (IWndWidget* b = WndWidgetOf(w)) b->SetAttachedWnd(nullptr);
  m_hWnd = nullptr;
  return w;
}

// --- State ------------------------------------------------------------------

BOOL CWnd::ShowWindow(int cmd) {
  QWidget* w = m_hWnd;
  if (!w) return FALSE;
  const BOOL wasVisible = w->isVisible();
  switch (cmd) {
    case SW_HIDE: w->hide(); m_pPrivate->style &= ~WS_VISIBLE; return wasVisible;
    case SW_SHOWMAXIMIZED: w->showMaximized(); break;
    case SW_SHOWMINIMIZED: case SW_MINIMIZE: w->showMinimized(); break;
    case SW_RESTORE: case SW_SHOWNORMAL: w->showNormal(); break;
    default: w->show(); break;
  }
  m_pPrivate->style |= WS_VISIBLE;
  // The two no-activate commands leave the stacking order alone, as do child windows and the
  // offscreen platform.
  if (w->isWindow() && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && QGuiApplication::platformName() != "offscreen")
    w->raise();
  return wasVisible;
}

// Takes ownership of the region in every case: without a window it is deleted at once, otherwise
// when the local CRgn ends, after the mask is made. The caller must not use it again. A null
// region removes the mask.
int CWnd::SetWindowRgn(HRGN region, BOOL redraw) {
  if (!m_hWnd) {
    if (region) ::DeleteObject(region);
    return 0;
  }
  if (!region) {
    m_hWnd->clearMask();
  } else {
    CRgn owned;
    owned.Attach(region);  // deleted when it goes
    m_hWnd->setMask(gdi::ToQRegion(owned));
  }
  if (redraw) m_hWnd->update();
  return 1;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->isVisible(); }
BOOL CWnd::IsIconic() const { return m_hWnd && m_hWnd->isMinimized(); }
BOOL CWnd::IsZoomed() const { return m_hWnd && m_hWnd->isMaximized(); }

// The result is the former disabled state, not success, and WM_ENABLE goes out only when the state
// changes.
BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_hWnd) return FALSE;
  const BOOL wasDisabled = !m_hWnd->isEnabled();
  if ((enable != 0) == m_hWnd->isEnabled()) return wasDisabled;
  if (enable) m_pPrivate->style &= ~WS_DISABLED;
  else m_pPrivate->style |= WS_DISABLED;
  m_hWnd->setEnabled(enable != 0);
  AfxCallWndProc(this, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd && m_hWnd->isEnabled(); }

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  SetWindowPos(nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
  MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  QWidget* w = m_hWnd;
  if (!w) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    // A top-level window is placed by its client area (its frame is the
    // desktop's), as its window rectangle is measured.
    if (w->isWindow()) w->setGeometry(QRect(QPoint(x, y), w->size()));
    else w->move(x, y);
  }
  if (!(flags & SWP_NOSIZE)) {
    if (w->isWindow()) {
      w->resize(std::max(1, cx), std::max(1, cy));
    } else {
      w->resize(std::max(0, cx) + Overhang(w), std::max(0, cy) + Overhang(w));
    }
  }
  // A null insertAfter stands for the top of the order; other values leave the order as it is.
  if (!(flags & SWP_NOZORDER) && insertAfter == nullptr && w->isWindow()) w->raise();
  if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

void CWnd::GetWindowRect(LPRECT rect) const {
  if (!m_hWnd) { *rect = RECT{0, 0, 0, 0}; return; }
  // A top-level window's frame belongs to the desktop, not to the program:
  // its window rectangle is its client area on the screen.
  const int o = Overhang(m_hWnd);
  // QRect's right() and bottom() name the last pixel inside, so the edges are built from the size:
  // left 10 and width 100 give right 110, where right() would say 109.
  QRect r = QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size() - QSize(o, o));
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::GetClientRect(LPRECT rect) const {
  const int o = Overhang(m_hWnd);
  *rect = RECT{0, 0, m_hWnd ? m_hWnd->width() - o : 0, m_hWnd ? m_hWnd->height() - o : 0};
}

void CWnd::ClientToScreen(LPPOINT pt) const {
  if (!m_hWnd) return;
  QPoint p = m_hWnd->mapToGlobal(QPoint(pt->x, pt->y));
  pt->x = p.x();
  pt->y = p.y();
}

void CWnd::ClientToScreen(LPRECT r) const {
  // Treats the rectangle as two corner points, which relies on left, top and right, bottom lying
  // in memory like a POINT.
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPPOINT pt) const {
  if (!m_hWnd) return;
  QPoint p = m_hWnd->mapFromGlobal(QPoint(pt->x, pt->y));
  pt->x = p.x();
  pt->y = p.y();
}

void CWnd::ScreenToClient(LPRECT r) const {
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  QWidget* w = m_hWnd;
  if (!w) return;
  CRect own;
  GetWindowRect(&own);
  CRect area;
  // A top-level window is centred over its owner, a child over its parent. One that is hidden or
  // minimised is passed over in favour of the screen's work area.
  CWnd* over = alternateOwner ? alternateOwner : (w->isWindow() ? GetOwner() : GetParent());
  if (over && over->IsWindowVisible() && !over->IsIconic()) {
    over->GetWindowRect(&area);
  } else {
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    QRect g = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
  }
  int x = area.left + (area.Width() - own.Width()) / 2;
  int y = area.top + (area.Height() - own.Height()) / 2;
  if (!w->isWindow()) {
    CPoint p(x, y);
    // The position was worked out on the screen, but a child is placed in its parent's
    // coordinates.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&p);
    x = p.x;
    y = p.y;
  } else if (QScreen* s = w->screen()) {
    // Keep the window on its screen.
    QRect g = s->availableGeometry();
    // The minimum is taken first and the maximum last, so a window wider than the screen keeps its
    // left edge: on a screen from 0 to 1000, width 1200 gives at most -200, then 0.
    x = std::max(g.left(), std::min(x, g.left() + g.width() - own.Width()));
    y = std::max(g.top(), std::min(y, g.top() + g.height() - own.Height()));
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
  if (!m_hWnd || !wp) return FALSE;
  *wp = WINDOWPLACEMENT{};
  wp->showCmd = m_hWnd->isMaximized() ? SW_SHOWMAXIMIZED : m_hWnd->isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
  QRect r = m_hWnd->isWindow() ? m_hWnd->normalGeometry() : m_hWnd->geometry();
  // For a top-level window the rectangle is the one to restore to, even while maximised; when Qt
  // has none, the current geometry serves.
  if (r.isEmpty()) r = m_hWnd->geometry();
  wp->rcNormalPosition = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
  if (!m_hWnd || !wp) return FALSE;
  const RECT& r = wp->rcNormalPosition;
  // Set before the show state, so that a maximised window has this rectangle to return to. SW_HIDE
  // changes only the geometry.
  m_hWnd->setGeometry(r.left, r.top, std::max(1, static_cast<int>(r.right - r.left)),
                      std::max(1, static_cast<int>(r.bottom - r.top)));
  if (wp->showCmd == SW_SHOWMAXIMIZED) m_hWnd->showMaximized();
  else if (wp->showCmd == SW_SHOWMINIMIZED) m_hWnd->showMinimized();
  else if (wp->showCmd != SW_HIDE) m_hWnd->showNormal();
  return TRUE;
}

BOOL CWnd::BringWindowToTop() {
  if (!m_hWnd) return FALSE;
  m_hWnd->raise();
  return TRUE;
}

void CWnd::SetForegroundWindow() {
  if (!m_hWnd) return;
  m_hWnd->window()->raise();
  m_hWnd->window()->activateWindow();
}

CWnd* CWnd::SetFocus() {
  CWnd* old = GetFocus();
  if (m_hWnd) m_hWnd->setFocus(Qt::OtherFocusReason);
  return old;
}

CWnd* CWnd::GetFocus() {
  // The focus may sit in a Qt widget inside a control, so the nearest CWnd at or above it is
  // reported.
  return qApp ? FromHandleOrAncestor(QApplication::focusWidget()) : nullptr;
}

CWnd* CWnd::SetCapture() {
  CWnd* old = GetCapture();
  if (m_hWnd) m_hWnd->grabMouse();
  return old;
}

CWnd* CWnd::GetCapture() { return qApp ? FromHandle(QWidget::mouseGrabber()) : nullptr; }

BOOL CWnd::ReleaseCapture() {
  if (!qApp) return FALSE;
  QWidget* g = QWidget::mouseGrabber();
  if (!g) return FALSE;
  // Released before WM_CANCELMODE is sent, so the handler finds no capture. The message also
  // follows an ordinary release after a click, not just an interrupted drag, so an OnCancelMode
  // override must cope with finding nothing to cancel.
  g->releaseMouse();
  if (CWnd* w = FromHandle(g)) AfxCallWndProc(w, WM_CANCELMODE, 0, 0);
  return TRUE;
}

CWnd* CWnd::GetActiveWindow() { return qApp ? FromHandle(QApplication::activeWindow()) : nullptr; }

CWnd* CWnd::WindowFromPoint(POINT pt) {
  return qApp ? FromHandleOrAncestor(QApplication::widgetAt(QPoint(pt.x, pt.y))) : nullptr;
}

CWnd* CWnd::ChildWindowFromPoint(POINT pt) const {
  if (!m_hWnd) return nullptr;
  // childAt gives the deepest widget, so the loop climbs to the direct child. With no CWnd there,
  // a point inside gives this window and one outside gives null.
  QWidget* c = m_hWnd->childAt(QPoint(pt.x, pt.y));
  while (c && c->parentWidget() != m_hWnd) c = c->parentWidget();
  CWnd* w = c ? FromHandle(c) : nullptr;
  return w ? w : (m_hWnd->rect().contains(QPoint(pt.x, pt.y)) ? const_cast<CWnd*>(this) : nullptr);
}

void CWnd::SetWindowText(LPCTSTR text) {
  if (m_hWnd) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

CString CWnd::GetWindowText() const {
  if (!m_hWnd) return CString();
  CString s;
  // Here lParam of WM_GETTEXT is a pointer to a CString, not a character buffer with its size in
  // wParam. A handler of the message has to follow this.
  const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&s));
  return s;
}

void CWnd::SetFont(CFont* font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }

CFont* CWnd::GetFont() const { return m_pPrivate->font; }

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon) {
  HICON& slot = bigIcon ? m_pPrivate->bigIcon : m_pPrivate->smallIcon;
  // The former icon is handed back, not deleted; its owner remains responsible for it.
  HICON old = slot;
  slot = icon;
  AfxApplyWindowIcon(this);
  return old;
}

void CWnd::SetCursorShape(HCURSOR cursor) { m_pPrivate->classCursor = cursor; }

DWORD CWnd::GetStyle() const {
  // These two bits are read from the widget, as Qt can change them without passing through
  // ShowWindow or EnableWindow.
  DWORD s = m_pPrivate->style & ~(WS_VISIBLE | WS_DISABLED);
  if (m_hWnd && m_hWnd->isVisible()) s |= WS_VISIBLE;
  if (m_hWnd && !m_hWnd->isEnabled()) s |= WS_DISABLED;
  return s;
}

DWORD CWnd::GetExStyle() const { return m_pPrivate->exStyle; }

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  const DWORD old = m_pPrivate->style;
  m_pPrivate->style = (old & ~remove) | add;
  if (m_hWnd) ApplyControlStyle(m_hWnd, m_pPrivate->style);
  return old != m_pPrivate->style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  const DWORD old = m_pPrivate->exStyle;
  m_pPrivate->exStyle = (old & ~remove) | add;
  return old != m_pPrivate->exStyle;
}

// --- Family -------------------------------------------------------------------

CWnd* CWnd::GetParent() const {
  if (!m_hWnd) return nullptr;
  // A top-level window reports its stored owner; its Qt parent widget is not looked at.
  if (m_hWnd->isWindow()) return m_pPrivate->owner;
  return FromHandleOrAncestor(m_hWnd->parentWidget());
}

CWnd* CWnd::SetParent(CWnd* parent) {
  CWnd* old = GetParent();
  if (!m_hWnd) return old;
  if (m_hWnd->isWindow()) {
    m_pPrivate->owner = parent;
  } else if (parent && parent->m_hWnd) {
    // Qt hides a widget when its parent changes, so it has to be shown again. isVisibleTo asks for
    // the child's own state, which holds even while the parent is hidden.
    const bool vis = m_hWnd->isVisibleTo(m_hWnd->parentWidget());
    m_hWnd->setParent(parent->m_hWnd);
    if (vis) m_hWnd->show();
  }
  return old;
}

CWnd* CWnd::GetOwner() const { return m_pPrivate->owner ? m_pPrivate->owner : GetParent(); }
void CWnd::SetOwner(CWnd* owner) { m_pPrivate->owner = owner; }

CWnd* CWnd::GetTopLevelParent() const {
  return m_hWnd ? FromHandleOrAncestor(m_hWnd->window()) : nullptr;
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (!m_hWnd) return nullptr;
  const auto children = m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* c : children) {
    CWnd* w = FromHandle(c);
    // The first match wins, so ids should be unique among siblings. Owned top-level windows are Qt
    // children too and are skipped.
    if (w && !c->isWindow() && w->m_pPrivate->id == id) return w;
  }
  return nullptr;
}

int CWnd::GetDlgCtrlID() const { return m_pPrivate->id; }

int CWnd::SetDlgCtrlID(int id) {
  const int old = m_pPrivate->id;
  m_pPrivate->id = id;
  return old;
}

CWnd* CWnd::GetWindow(UINT cmd) const {
  if (!m_hWnd) return nullptr;
  if (cmd == GW_OWNER) return m_pPrivate->owner;
  if (cmd == GW_CHILD) {
    for (QWidget* c : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (CWnd* w = FromHandle(c); w && !c->isWindow()) return w;
    return nullptr;
  }
  QWidget* p = m_hWnd->parentWidget();
  if (!p) return nullptr;
  std::vector<CWnd*> sib;
  // Siblings come in Qt's child order. Widgets without a CWnd are left out, so next and previous
  // step over them.
  for (QWidget* c : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (CWnd* w = FromHandle(c); w && !c->isWindow()) sib.push_back(w);
  if (sib.empty()) return nullptr;
  if (cmd == GW_HWNDFIRST) return sib.front();
  if (cmd == GW_HWNDLAST) return sib.back();
  for (std::size_t i = 0; i < sib.size(); ++i) {
    if (sib[i] != this) continue;
    if (cmd == GW_HWNDNEXT) return i + 1 < sib.size() ? sib[i + 1] : nullptr;
    if (cmd == GW_HWNDPREV) return i > 0 ? sib[i - 1] : nullptr;
  }
  return nullptr;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
  if (!m_hWnd) return nullptr;
  std::vector<CWnd*> stops;
  for (QWidget* c : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    CWnd* w = FromHandle(c);
    if (!w || c->isWindow() || !c->isVisible() || !c->isEnabled()) continue;
    if (!(w->m_pPrivate->style & WS_TABSTOP)) continue;
    stops.push_back(w);
  }
  if (stops.empty()) return nullptr;
  std::size_t at = stops.size();
  for (std::size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == control) at = i;
  // A control that is null, disabled or otherwise not a stop starts the search at an end.
  if (at == stops.size()) return previous ? stops.back() : stops.front();
  const std::size_t n = stops.size();
  // Adding n first keeps the unsigned index from wrapping below zero: going back from 0 of 3 gives
  // (0 + 3 - 1) % 3 = 2.
  const std::size_t next = previous ? (at + n - 1) % n : (at + 1) % n;
  return stops[next] == control && n == 1 ? nullptr : stops[next];
}

void CWnd::SetDlgItemText(int id, LPCTSTR text) {
  if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

CString CWnd::GetDlgItemText(int id) const {
  CWnd* w = GetDlgItem(id);
  return w ? w->GetWindowText() : CString();
}

void CWnd::SetDlgItemInt(int id, int value, BOOL isSigned) {
  CString s;
  if (isSigned) s.Format("%d", value);
  else s.Format("%u", static_cast<unsigned>(value));
  SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  CString s = GetDlgItemText(id);
  s.Trim();
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  // The whole trimmed text must be a number: 12 is accepted, while 12a and an empty field give 0.
  // Only translated tells a typed 0 from a failure. Without isSigned, a negative number fails too.
  const bool ok = !s.IsEmpty() && end && *end == '\0' && (isSigned || v >= 0);
  if (translated) *translated = ok;
  return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) { SendDlgItemMessage(id, BM_SETCHECK, check, 0); }

UINT CWnd::IsDlgButtonChecked(int id) const {
  return static_cast<UINT>(const_cast<CWnd*>(this)->SendDlgItemMessage(id, BM_GETCHECK, 0, 0));
}

void CWnd::CheckRadioButton(int first, int last, int check) {
  // The range includes both ends and the ids must run without foreign controls between, as all but
  // check are unchecked.
  for (int id = first; id <= last; ++id) CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = GetDlgItem(id);
  return w ? w->SendMessage(message, wParam, lParam) : 0;
}

// --- Painting -----------------------------------------------------------------

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
  if (!m_hWnd) return;
  if (erase) m_pPrivate->eraseWanted = true;
  const QRect r = rect ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top) : QRect();
  m_pPrivate->NoteInvalid(rect ? &r : nullptr);
  // While redraw is off the area is only recorded. SetRedraw(TRUE) marks the whole window invalid
  // and enables updates again, which makes Qt schedule a repaint.
  if (!m_pPrivate->redraw) return;
  if (rect) m_hWnd->update(r);
  else m_hWnd->update();
}

void CWnd::ValidateRect(LPCRECT) {}

void CWnd::UpdateWindow() {
  if (!m_hWnd || !m_pPrivate->redraw || !m_hWnd->isVisible()) return;
  // Only what waits to be painted or shown, as the update region would be.
  const QRegion pending = m_pPrivate->invalidRegion + m_pPrivate->flushRegion;
  // repaint works before it returns, unlike update; with nothing pending no painting takes place.
  if (!pending.isEmpty()) m_hWnd->repaint(pending);
}

BOOL CWnd::RedrawWindow(LPCRECT rect, void*, UINT flags) {
  if (!m_hWnd) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(rect, (flags & RDW_ERASE) != 0);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
  return TRUE;
}

void CWnd::SetRedraw(BOOL redraw) {
  m_pPrivate->redraw = redraw != 0;
  if (redraw) m_pPrivate->NoteInvalid(nullptr);
  if (m_hWnd) m_hWnd->setUpdatesEnabled(redraw != 0);
}

BOOL CWnd::GetUpdateRect(LPRECT rect, BOOL) {
  if (rect) {
    QRect r = m_pPrivate->paintRegion.boundingRect();
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  return !m_pPrivate->paintRegion.isEmpty();
}

// --- Timers -------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*) {
  if (!m_hWnd) return 0;
  // An id already in use is restarted; otherwise its old Qt timer would run on with no entry left
  // to kill it by.
  KillTimer(id);
  // At least one millisecond, since Qt fires a timer of 0 whenever its event queue is empty.
  const int qtId = m_hWnd->startTimer(std::max<int>(1, static_cast<int>(elapse)), Qt::PreciseTimer);
  if (!qtId) return 0;
  m_pPrivate->timers[id] = qtId;
  return id ? id : 1;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
  auto it = m_pPrivate->timers.find(id);
  if (it == m_pPrivate->timers.end()) return FALSE;
  if (m_hWnd) m_hWnd->killTimer(it->second);
  m_pPrivate->timers.erase(it);
  return TRUE;
}

// --- Messages -----------------------------------------------------------------

LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!wnd || !wnd->m_hWnd) return 0;
  // A message sent from a handler has no Qt event behind it.
  return AfxRunWithEvent(wnd, nullptr, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return 0;
  if (IsMainThread()) return AfxCallWndProc(FromHandle(hwnd), message, wParam, lParam);
  // From a worker: the main thread runs it while this thread waits.
  struct Wait {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    LRESULT result = 0;
  };
  // Shared by the waiting thread and the reply function, so it lives until both are done with it.
  auto wait = std::make_shared<Wait>();
  {
    // Check and posting share one lock, so the widget cannot be unregistered in between. The lock
    // is released before the wait, or the main thread's own registry lookups would block and no
    // answer could come.
    std::lock_guard<std::mutex> lock(g_registryMutex);
    if (!Registry().count(hwnd)) return 0;
    auto* ev = new WndMessageEvent(message, wParam, lParam, nullptr);
    ev->reply = [wait](LRESULT r, bool) {
      std::lock_guard<std::mutex> l(wait->m);
      wait->result = r;
      wait->done = true;
      wait->cv.notify_all();
    };
    QCoreApplication::postEvent(hwnd, ev);
  }
  std::unique_lock<std::mutex> l(wait->m);
  // The done flag covers an answer that came before the wait began, as well as a wake-up without
  // one.
  wait->cv.wait(l, [&] { return wait->done; });
  return wait->result;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, std::unique_ptr<CMsgPayload> payload) {
  return PostMessage(m_hWnd, message, wParam, std::move(payload));
}

BOOL CWnd::PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!hwnd) return FALSE;
  std::lock_guard<std::mutex> lock(g_registryMutex);
  if (!Registry().count(hwnd)) return FALSE;
  QCoreApplication::postEvent(hwnd, new WndMessageEvent(message, wParam, lParam, nullptr));
  return TRUE;
}

BOOL CWnd::PostMessage(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<CMsgPayload> payload) {
  if (!hwnd) return FALSE;  // the payload goes with the unique_ptr
  std::lock_guard<std::mutex> lock(g_registryMutex);
  if (!Registry().count(hwnd)) return FALSE;
  // Taken before the move below empties the unique_ptr. The event then owns the payload, so the
  // pointer in lParam is good only while the event exists.
  CMsgPayload* raw = payload.get();
  QCoreApplication::postEvent(hwnd, new WndMessageEvent(message, wParam, reinterpret_cast<LPARAM>(raw),
                                                        std::move(payload)));
  return TRUE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) {
  if (!m_hWnd) return;
  for (QWidget* c : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    CWnd* w = FromHandle(c);
    // A widget without a CWnd ends its branch; nothing below it is reached.
    if (!w) continue;
    AfxCallWndProc(w, message, wParam, lParam);
    if (deep) w->SendMessageToDescendants(message, wParam, lParam, TRUE);
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// An override that returns TRUE keeps the notification from the parent's own command and notify
// handling.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Runs the built-in handling of the message in progress. If a Qt event lies behind it, the
// widget's own event code gets it, but once only: nativeDone makes a second call return 0, so a
// key is not typed twice. Without an event, DefWindowProc gets the stored message and parameters,
// so changes a handler made to its arguments have no effect.
LRESULT CWnd::Default() {
  WndPrivate* p = m_pPrivate.get();
  if (p->currentEvent && !p->nativeDone && m_hWnd) {
    p->nativeDone = true;
    if (IWndWidget* b = WndWidgetOf(m_hWnd)) return b->BaseEvent(p->currentEvent) ? 1 : 0;
    return 0;
  }
  if (p->currentEvent) return 0;
  return DefWindowProc(p->currentMessage, p->currentWParam, p->currentLParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_hWnd) return 0;
  LRESULT r = 0;
  // NativeControlMessage gets the first say; the switch serves only what it leaves.
  if (NativeControlMessage(m_hWnd, message, wParam, lParam, r)) return r;
  switch (message) {
    case WM_SETTEXT:
      m_hWnd->setWindowTitle(ToQt(reinterpret_cast<LPCTSTR>(lParam)));
      return TRUE;
    case WM_GETTEXT:
      *reinterpret_cast<CString*>(lParam) = FromQt(m_hWnd->windowTitle());
      return reinterpret_cast<CString*>(lParam)->GetLength();
    case WM_SETFONT:
      // Only the pointer is kept, so the font must live as long as the window uses it.
      m_pPrivate->font = reinterpret_cast<CFont*>(wParam);
      if (lParam) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_pPrivate->font);
    case WM_SETCURSOR: {
      // The parent may set the cursor first; else the class cursor.
      CWnd* parent = m_hWnd->isWindow() ? nullptr : GetParent();
      // The parent's default asks its own parent in the same way, so the outermost window decides
      // first. TRUE means that the cursor is set and ends the search.
      if (parent && parent->SendMessage(WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT && m_hWnd) {
        if (m_pPrivate->classCursor) m_hWnd->setCursor(*static_cast<const QCursor*>(m_pPrivate->classCursor));
        else m_hWnd->unsetCursor();
      }
      return FALSE;
    }
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_GETDLGCODE:
      return 0;
    default:
      return 0;
  }
}

namespace {
// These macros keep the sign that LOWORD would lose: with the mouse captured, a point 5 pixels
// left of the window stays -5 instead of becoming 65531.
CPoint PointOf(LPARAM lp) { return CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }
}  // namespace

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto it = m_pPrivate->messageMap.find(message); it != m_pPrivate->messageMap.end()) {
    // A copy, as the function may replace its own map entry while it runs.
    auto fn = it->second;
    return fn(wParam, lParam);
  }
  switch (message) {
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return 0;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointOf(lParam)); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_MOUSEWHEEL:
      // The wheel distance is signed: 0xFF88 in the high word is -120, one notch towards the user.
      return OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
    case WM_SETCURSOR:
      return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
    case WM_KEYDOWN: NoteKeyState(static_cast<UINT>(wParam), true); OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_KEYUP: NoteKeyState(static_cast<UINT>(wParam), false); OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return 0;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointOf(lParam)); return 0;
    case WM_VSCROLL:
      // A zero lParam, which stands for the window's own scroll bar, arrives as a null pointer.
      OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
      return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam) ? 0 : Default();
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(wParam, lParam, &result)) return result;
      return Default();
    }
    case WM_CLOSE: OnClose(); return 0;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return 0;
    case WM_CANCELMODE: OnCancelMode(); return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
      return 0;
    case WM_DRAWITEM: OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return TRUE;
    case WM_MEASUREITEM:
      OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
      return TRUE;
    case WM_GETDLGCODE: return OnGetDlgCode();
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return 0;
    default: return DefWindowProc(message, wParam, lParam);
  }
}

// The default handlers run the platform's own handling.
int CWnd::OnCreate(LPCREATESTRUCT) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC* dc) {
  // The window's own colour: the dialog face for windows, nothing for controls.
  if (dc && m_hWnd) {
    IWndWidget* b = WndWidgetOf(m_hWnd);
    if (b && b->IsPlainWindow()) {
      CRect r;
      GetClientRect(&r);
      // The colour goes into the back buffer, not through dc; a null dc only means that nothing is
      // erased.
      FillBackBuffer(this, r, GetSysColor(COLOR_BTNFACE));
    }
  }
  return TRUE;
}
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // Not Default, which would hand a Qt event behind the message to the widget instead of choosing
  // a cursor.
  return static_cast<BOOL>(DefWindowProc(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd ? wnd->m_hWnd : m_hWnd),
                                         MAKELPARAM(hitTest, message)));
}
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  // Reflected to the control that asked (its DrawItem).
  if (dis)
    if (CWnd* c = FromHandle(dis->hwndItem)) c->DrawItem(dis);
}

void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  // Found by id, because the measure structure, unlike the draw one, carries no window handle.
  if (CWnd* c = GetDlgItem(id)) c->MeasureItem(mis);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  HWND ctrl = reinterpret_cast<HWND>(lParam);
  if (ctrl) {
    // The control sees its own notification first.
    if (CWnd* c = FromHandle(ctrl)) {
      LRESULT r = 0;
      if (c->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    // A click is offered as CN_COMMAND first and under its own code only if nobody took it.
    if (code == BN_CLICKED) return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) ||
                                   OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
    return OnCmdMsg(id, static_cast<int>(code), nullptr, nullptr);
  }
  // Menus and accelerators: an update check first, as the class library does.
  CCmdUI state;
  state.m_nID = id;
  state.DoUpdate(this, TRUE);
  // TRUE counts as handled, so a disabled command stops here and runs nothing. DoUpdate is told to
  // disable a command without a handler, so such a command can end here too.
  if (!state.m_bEnabled) return TRUE;
  return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  if (!hdr) return FALSE;
  if (CWnd* c = FromHandle(hdr->hwndFrom)) {
    if (c->OnChildNotify(WM_NOTIFY, hdr->idFrom, lParam, result)) return TRUE;
  }
  // The handler writes its answer through args; WindowProc returns that answer as the message's
  // result when this gives TRUE.
  CNotifyArgs args{hdr, result};
  return OnCmdMsg(static_cast<UINT>(hdr->idFrom), CN_NOTIFY, &args, nullptr);
}

void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::MeasureItem(LPMEASUREITEMSTRUCT) {}
