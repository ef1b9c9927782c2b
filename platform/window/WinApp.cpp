/*
 * Runs the program from start-up to shut-down and stands between Qt's events and the windows'
 * messages. AfxWinMain builds the QApplication, runs InitInstance and then Run, whose RunOnce
 * turns handle events, make idle passes and wait, until PostQuitMessage sets the quit flag. An
 * application-wide event filter rebuilds Qt key events as key messages, offers them to
 * PreTranslateMessage and delivers the rest. The application object enters itself in g_app when
 * constructed, so it must exist before AfxWinMain asks for it. Message boxes, the cursor and the
 * system metrics are served here too.
 */
#include "platform/window/WinApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <atomic>

#include "platform/gdi/QtBridge.h"
#include "platform/system/MessageBox.h"
#include "platform/window/KeyTranslate.h"
#include "platform/window/WndPrivate.h"

namespace {

CWinApp* g_app = nullptr;
// Atomic, so that PostQuitMessage can set it from another thread; its wakeUp call then ends a
// waiting RunOnce.
std::atomic<bool> g_quit{false};
std::atomic<int> g_exitCode{0};
QWidget* g_cursorWidget = nullptr;

QElapsedTimer& Clock() {
  static QElapsedTimer t;
  if (!t.isValid()) t.start();
  return t;
}

// Key events of every widget: rebuilt as key messages, offered to
// PreTranslateMessage, then sent to the window that has the focus.
class KeyFilter : public QObject {
 public:
  // Returning true stops the event, false lets Qt deliver it. The target is the nearest CWnd at or
  // above the widget. If the widget itself has an attached CWnd, the messages are delivered here
  // and the event ends; otherwise they are only offered to PreTranslateMessage, and Qt handles the
  // event if one of them passed.
  bool eventFilter(QObject* obj, QEvent* e) override {
    const QEvent::Type t = e->type();
    if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    CWnd* target = CWnd::FromHandleOrAncestor(w);
    if (!target) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    AfxNoteInput();
    // Records the event's own modifiers while its messages run; the destructor clears them on
    // every return path.
    struct Mods {
      explicit Mods(Qt::KeyboardModifiers m) { NoteKeyEventModifiers(m); }
      ~Mods() { NoteKeyEventModifiers(Qt::NoModifier); }
    } mods(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const std::vector<KeyMessage> msgs = TranslateKeyEvent(*ke);
    IWndWidget* b = WndWidgetOf(w);
    const bool ours = b && b->AttachedWnd();
    // The message that types the character carries the Qt event, so that a
    // control's Default() types it once; otherwise the key-down does.
    std::size_t carrier = 0;
    for (std::size_t i = 0; i < msgs.size(); ++i)
      if (msgs[i].message == WM_CHAR || msgs[i].message == WM_SYSCHAR) carrier = i;
    bool downConsumed = false;
    bool anyPassed = false;
    for (std::size_t i = 0; i < msgs.size(); ++i) {
      const KeyMessage& m = msgs[i];
      const bool isChar = m.message == WM_CHAR || m.message == WM_SYSCHAR;
      // A key-down taken by PreTranslateMessage, such as an accelerator, must not type its
      // character as well.
      if (isChar && downConsumed) continue;
      MSG msg;
      msg.hwnd = target->m_hWnd;
      msg.message = m.message;
      msg.wParam = m.wParam;
      msg.lParam = m.lParam;
      msg.time = GetTickCount();
      const QPoint g = QCursor::pos();
      msg.pt = POINT{g.x(), g.y()};
      if (AfxPreTranslateMessage(&msg)) {
        if (!isChar) downConsumed = true;
        continue;
      }
      anyPassed = true;
      if (!ours) continue;
      // A handler may have destroyed the window; the remaining messages then have nowhere to go.
      if (!target->m_hWnd) break;
      AfxRunWithEvent(target, i == carrier ? e : nullptr, m.message, m.wParam, m.lParam);
    }
    if (ours) {
      ke->accept();
      return true;
    }
    // Stopped only if there were messages and all were consumed; a key that yields none goes on to
    // Qt.
    return !anyPassed && !msgs.empty();
  }
};

KeyFilter* g_filter = nullptr;

int ShowQtMessageBox(const CString& text, const CString& caption, UINT type) {
  QMessageBox box;
  box.setWindowTitle(ToQt(caption.IsEmpty() ? (g_app ? g_app->m_strAppName.GetString() : "") : caption.GetString()));
  box.setText(ToQt(text));
  // The second hex digit of the type selects the icon and the lowest one the buttons: with the
  // Win32 values, MB_YESNO | MB_ICONQUESTION is 0x24, split into 0x20 and 0x04.
  switch (type & 0xF0) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  struct B { QMessageBox::StandardButton qt; int id; };
  std::vector<B> buttons;
  switch (type & 0x0F) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    case MB_YESNOCANCEL:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
  }
  QMessageBox::StandardButtons set;
  for (const B& b : buttons) set |= b.qt;
  box.setStandardButtons(set);
  box.setDefaultButton(buttons.front().qt);
  const int r = box.exec();
  for (const B& b : buttons)
    if (b.qt == r) return b.id;
  // Esc or the close box: Cancel where there is one, else the only answer
  // that loses nothing.
  for (const B& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return buttons.size() == 1 ? buttons.front().id : IDNO;
}

}  // namespace

void AfxEnsureGuiApp() {
  // Makes a QApplication only if none exists; AfxWinMain brings its own. The arguments are static
  // because QApplication goes on referring to them after its constructor.
  if (!qApp) {
    static int argc = 1;
    static char name[] = "vinacle";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    gdi::StartFontWarmUp();
  }
  if (!g_filter) {
    g_filter = new KeyFilter;
    qApp->installEventFilter(g_filter);
  }
  Clock();
}

// Message boxes from any thread are shown on the main thread.
void AfxInstallMessageBoxHook() {
  SetMessageBoxHook([](const CString& text, const CString& caption, UINT type) -> int {
    if (!qApp) return IDOK;
    if (IsMainThread()) return ShowQtMessageBox(text, caption, type);
    int result = IDOK;
    // The calling thread blocks until the box is closed, which keeps the captured references and
    // the result alive. The main thread must be processing events and must not be waiting for this
    // thread, or both hang. For the same reason the main thread is handled above: a blocking call
    // to itself would never return.
    QMetaObject::invokeMethod(
        qApp, [&] { result = ShowQtMessageBox(text, caption, type); }, Qt::BlockingQueuedConnection);
    return result;
  });
}

// --- CWinApp -------------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR appName) : m_strAppName(appName ? appName : "Vinacle") {
  // The object constructed last is the current one; the destructor clears the pointer only if it
  // is still its own.
  g_app = this;
  // File > Exit: the main window is asked to close, as its close box does.
  MapCommand(57665, [this] {
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
  });
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Current() { return g_app; }
CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::SetRegistryKey(LPCTSTR key) {
  m_strRegistryKey = key ? key : "";
  m_profile.Open(CProfileStore::PathFor(m_strRegistryKey, m_strAppName));
  m_bProfileOpen = TRUE;
}

CProfileStore& CWinApp::Profile() {
  // A program that never called SetRegistryKey gets its store at first use, with the title as the
  // key too.
  if (!m_bProfileOpen) SetRegistryKey(m_strRegistryKey.IsEmpty() ? m_strAppName.GetString() : m_strRegistryKey.GetString());
  return m_profile;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR def) {
  return Profile().GetString(section, entry, def);
}
UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int def) { return Profile().GetInt(section, entry, def); }
BOOL CWinApp::GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data) {
  return Profile().GetBinary(section, entry, data);
}
BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  return Profile().WriteString(section, entry, value);
}
BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  return Profile().WriteInt(section, entry, value);
}
BOOL CWinApp::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT size) {
  return Profile().WriteBinary(section, entry, data, size);
}
int CWinApp::ExitInstance() { return g_exitCode.load(); }

BOOL CWinApp::OnIdle(LONG count) {
  // The base idle: update the main window's command states once per burst.
  if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd) {
    // The main window first (a frame updates its bars), then its children.
    AfxCallWndProc(m_pMainWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
    // The first message may have closed the main window, so it is tested again.
    if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
  }
  // FALSE ends the idle passes; RunOnce stops calling until input or a waited-for event starts
  // them again.
  return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) { return AfxWalkPreTranslateTree(msg); }

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CWinApp::PostQuitMessage(int exitCode) {
  // The code is stored before the flag, so whoever sees the flag also sees the code.
  g_exitCode = exitCode;
  g_quit = true;
  if (qApp)
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(qApp->thread())) d->wakeUp();
}

void PostQuitMessage(int exitCode) { CWinApp::PostQuitMessage(exitCode); }

void CWinApp::PumpMessages() {
  if (qApp) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void AfxNoteInput() {
  if (g_app) {
    // Input starts a new burst: the next OnIdle call gets count 0 and refreshes the command states
    // again.
    g_app->m_bIdle = TRUE;
    g_app->m_nIdleCount = 0;
  }
}

BOOL CWinApp::RunOnce(BOOL waitForEvents) {
  if (g_quit) return FALSE;
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Windows destroyed meanwhile go now (the loop is not Qt's own).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  while (m_bIdle && !g_quit) {
    const LONG count = m_nIdleCount++;
    // The flag is cleared before the events below are processed, so that input arriving there can
    // set it again and keep the loop going.
    if (!OnIdle(count)) m_bIdle = FALSE;
    // Input that arrives meanwhile is handled between idle passes.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  if (g_quit) return FALSE;
  if (waitForEvents) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Something happened: idle work may be due again.
    m_bIdle = TRUE;
    m_nIdleCount = 0;
  }
  return !g_quit;
}

int CWinApp::Run() {
  g_quit = false;
  m_bIdle = TRUE;
  m_nIdleCount = 0;
  while (RunOnce(TRUE)) {
  }
  return ExitInstance();
}

BOOL AfxWalkPreTranslateTree(MSG* msg) {
  // Asks the window itself, then its parents up to and including its top-level window; the first
  // TRUE ends the search. The walk also stops when a handler has destroyed the window it was
  // called on.
  for (CWnd* w = CWnd::FromHandleOrAncestor(msg->hwnd); w && w->m_hWnd;) {
    if (w->PreTranslateMessage(msg)) return TRUE;
    if (!w->m_hWnd || w->m_hWnd->isWindow()) break;
    w = w->GetParent();
  }
  // Last chance for windows outside the main window (modeless dialogs):
  // the main window's accelerators.
  CWnd* main = AfxGetMainWnd();
  // Looked up again, as a handler may have destroyed the window. Windows inside the main one are
  // left out, since the walk has already asked it.
  CWnd* target = CWnd::FromHandleOrAncestor(msg->hwnd);
  if (main && target && target->GetTopLevelParent() != main) return main->PreTranslateMessage(msg);
  return FALSE;
}

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (g_app) return g_app->PreTranslateMessage(msg);
  return AfxWalkPreTranslateTree(msg);
}

QWidget* AfxCursorWidget() { return g_cursorWidget; }
void AfxSetCursorWidget(QWidget* w) { g_cursorWidget = w; }

int AfxWinMain(int argc, char** argv) {
  static int s_argc = argc;
  QApplication qtApp(s_argc, argv);
  AfxEnsureGuiApp();
  AfxInstallMessageBoxHook();
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  app->m_strProgramPath = FromQt(QCoreApplication::applicationFilePath());
  const QStringList args = QCoreApplication::arguments();
  app->m_arArgs.RemoveAll();
  CString joined;
  for (int i = 1; i < args.size(); ++i) {
    // File names pass through as the bytes the system gave.
    CString a(args[i].toLocal8Bit().toStdString());
    app->m_arArgs.Add(a);
    if (i > 1) joined += ' ';
    joined += a;
  }
  app->m_lpCmdLine = joined;
  int code = 0;
  if (app->InitInstance()) {
    code = app->Run();
  } else {
    // A main window made before InitInstance failed still gets its WM_DESTROY; detaching it posts
    // exit code 0, which the base ExitInstance then returns.
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  }
  // Windows still open go before the Qt application.
  // Deleting one may delete others (popups and floating bars it owns).
  QList<QPointer<QWidget>> tops;
  // The guarded pointers turn null when a widget is deleted, so one that went with its owner is
  // not deleted twice.
  for (QWidget* w : QApplication::topLevelWidgets()) tops.append(QPointer<QWidget>(w));
  for (const QPointer<QWidget>& w : tops)
    if (w) delete w.data();
  SetMessageBoxHook(nullptr);
  return code;
}

// --- Small system services -----------------------------------------------------

DWORD GetTickCount() { return static_cast<DWORD>(Clock().elapsed()); }

// The pointer's place at the time of the call, packed into two 16-bit halves. Coordinates can be
// negative on a screen left of or above the primary one, so unpack them as signed.
DWORD GetMessagePos() {
  const QPoint p = qApp ? QCursor::pos() : QPoint();
  return static_cast<DWORD>(MAKELPARAM(p.x(), p.y()));
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  const QPoint p = qApp ? QCursor::pos() : QPoint();
  pt->x = p.x();
  pt->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  if (!qApp) return FALSE;
  QCursor::setPos(x, y);
  return TRUE;
}

// The target is the widget set by AfxSetCursorWidget, else the one grabbing the mouse, else the
// one under the pointer. A null cursor hides the pointer. The result is always null, so a caller
// cannot restore the former cursor from it.
HCURSOR SetCursor(HCURSOR cursor) {
  if (!qApp) return nullptr;
  QWidget* w = g_cursorWidget;
  if (!w) w = QWidget::mouseGrabber();
  if (!w) w = QApplication::widgetAt(QCursor::pos());
  if (!w) return nullptr;
  if (cursor) w->setCursor(*static_cast<const QCursor*>(cursor));
  else w->setCursor(Qt::BlankCursor);
  return nullptr;
}

// Without a screen the size is taken as 1024 by 768. The other metrics are fixed pixel counts, and
// an unknown index gives 0.
int GetSystemMetrics(int index) {
  QScreen* s = qApp ? QGuiApplication::primaryScreen() : nullptr;
  switch (index) {
    case SM_CXSCREEN: return s ? s->geometry().width() : 1024;
    case SM_CYSCREEN: return s ? s->geometry().height() : 768;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDOUBLECLK: case SM_CYDOUBLECLK: return 4;
    case SM_CXDRAG: case SM_CYDRAG: return 4;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    default: return 0;
  }
}

