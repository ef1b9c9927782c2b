/*
 * Builds frame windows with docking tool bars and panels on top of Qt's main window, behind an
 * MFC-style interface. Each created bar lives in a host widget, a QToolBar or a QDockWidget, which
 * Qt docks and moves; bar and host point at each other, and whichever dies first clears the
 * other's pointer. The frame keeps a list of bars it does not own and four dock bar objects that
 * stand for the sides. Calls that dock, float or show a bar work on its host, and places are read
 * back from Qt when needed. Layout is saved as records by bar id plus Qt's own state, and loaded
 * in that same order. Commands arriving at the frame are offered to view, document, frame and
 * application in turn.
 */
#include "platform/window/FrameWnd.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <map>

#include "platform/window/FramePrivate.h"
#include "platform/window/MenuResource.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"

namespace {

constexpr const char* kFrameClass = "VinacleFrameWnd";

// The Qt main window behind a frame. Setting the dock options replaces Qt's default set, so panels
// may be tabbed together but not nested, and moves are not animated.
class FrameWidget : public TWndWidget<QMainWindow> {
 public:
  explicit FrameWidget(QWidget* parent) : TWndWidget<QMainWindow>(true, parent) {
    setDockOptions(QMainWindow::AllowTabbedDocks);
    setAnimated(false);
    setMouseTracking(true);
  }
};

// Has the signature that window class registration expects; the style argument plays no part in
// the choice of widget.
QWidget* MakeFrameWidget(DWORD, QWidget* parent) { return new FrameWidget(parent); }

// Sends a bar the show or hide its host went through.
void NoteShown(CControlBar* bar, bool shown) {
  // The bar is null once its destructor has cut the host loose, and it has no window while it is
  // still being created; in both cases nobody is there to tell.
  if (!bar || !bar->m_hWnd) return;
  WINDOWPOS pos{};
  pos.hwnd = bar->m_hWnd;
  // The flags mark position, size and order as unchanged, so the zeros left in the structure are
  // not taken for a real place.
  pos.flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  AfxCallWndProc(bar, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

// The docking-area widget of a tool bar: only its handle is drawn, so that
// the frame's background shows round the bar.
class ToolBarHost : public QToolBar {
 public:
  // The margins and spacing go to zero so that the bar's window fills the host apart from the
  // handle.
  ToolBarHost(CControlBar* bar, QWidget* parent) : QToolBar(parent), m_bar(bar) {
    setMovable(true);
    setFloatable(true);
    setContentsMargins(0, 0, 0, 0);
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
  }
  // The bar object may outlive its host (the frame's widgets go first).
  ~ToolBarHost() override {
    // Without this the bar would keep a pointer to a deleted widget. With it cleared, ToolBarOf
    // gives null and IsVisible gives FALSE.
    if (m_bar) m_bar->m_pHost = nullptr;
  }
  // Not owned. The bar's destructor sets it to null, after which the host sends no more messages.
  CControlBar* m_bar;

 protected:
  void paintEvent(QPaintEvent*) override {
    // A fixed bar has no handle to draw, and neither has a floating one.
    if (!isMovable() || isFloating()) return;
    QPainter p(this);
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    opt.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, this);
    if (opt.rect.isValid()) style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &opt, &p, this);
  }
  bool event(QEvent* e) override {
    const QEvent::Type t = e->type();
    // Qt handles the event first, so the bar is told when its host has already taken on the new
    // state. The ToParent events concern this widget's own show or hide, whereas plain Show and
    // Hide also arrive when the parent window appears or goes.
    const bool r = QToolBar::event(e);
    if (t == QEvent::ShowToParent) NoteShown(m_bar, true);
    else if (t == QEvent::HideToParent) NoteShown(m_bar, false);
    return r;
  }
};

// An empty title bar: no room at all.
class NoTitle : public QWidget {
 public:
  explicit NoTitle(QWidget* parent) : QWidget(parent) {}
  QSize sizeHint() const override { return QSize(0, 0); }
  QSize minimumSizeHint() const override { return QSize(0, 0); }
};

// The docking-area widget of a panel: no title bar of the toolkit's; the
// panel draws its caption itself.
class PanelHost : public QDockWidget {
 public:
  PanelHost(CControlBar* bar, QWidget* parent) : QDockWidget(parent), m_bar(bar) {
    // A widget has to be set here: with none, Qt would draw its own title bar. NoTitle's zero size
    // hints keep it from taking any room.
    setTitleBarWidget(new NoTitle(this));
    // DockWidgetClosable is left out, so Qt offers no way of its own to close the panel.
    setFeatures(QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
  }
  ~PanelHost() override {
    if (m_bar) m_bar->m_pHost = nullptr;
  }
  CControlBar* m_bar;

 protected:
  bool event(QEvent* e) override {
    const QEvent::Type t = e->type();
    const bool r = QDockWidget::event(e);
    if (t == QEvent::ShowToParent) NoteShown(m_bar, true);
    else if (t == QEvent::HideToParent) NoteShown(m_bar, false);
    return r;
  }
};

// Gives the bar's tool bar host, or null if the bar is null, is a dock bar, has no host or is a
// panel. Callers use the result as a test of the bar's kind. The pointer is stored as a QWidget
// and has to be read back as one before the dynamic cast.
QToolBar* ToolBarOf(const CControlBar* bar) {
  return bar && !bar->IsDockBar() ? dynamic_cast<QToolBar*>(static_cast<QWidget*>(bar->m_pHost)) : nullptr;
}
// The same test for panels: at most one of ToolBarOf and DockOf is non-null for a given bar.
QDockWidget* DockOf(const CControlBar* bar) {
  return bar && !bar->IsDockBar() ? dynamic_cast<QDockWidget*>(static_cast<QWidget*>(bar->m_pHost)) : nullptr;
}
// Null for a null frame and also before the window is created or after it is destroyed, so callers
// need just this one check.
QMainWindow* MainOf(const CFrameWnd* frame) {
  return frame ? dynamic_cast<QMainWindow*>(static_cast<QWidget*>(frame->m_hWnd)) : nullptr;
}

// An unknown id means the top for tool bars, while DockAreaOf sends it to the left for panels.
Qt::ToolBarArea ToolBarAreaOf(UINT dockBar) {
  switch (dockBar) {
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}
Qt::DockWidgetArea DockAreaOf(UINT dockBar) {
  switch (dockBar) {
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    default: return Qt::LeftDockWidgetArea;
  }
}
// Takes an int so that results of both toolBarArea and dockWidgetArea can be passed in. Qt's "no
// area" value ends up as 0, meaning not docked.
UINT DockBarOfArea(int area) {
  switch (area) {
    case Qt::TopToolBarArea: return AFX_IDW_DOCKBAR_TOP;  // same values as the dock areas
    case Qt::BottomToolBarArea: return AFX_IDW_DOCKBAR_BOTTOM;
    case Qt::LeftToolBarArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightToolBarArea: return AFX_IDW_DOCKBAR_RIGHT;
    default: return 0;
  }
}
// Turns each alignment bit into its Qt area; top and bottom bits together allow both sides. With
// no bit set the result is empty and no side is allowed.
Qt::ToolBarAreas AllowedToolBarAreas(DWORD dockStyle) {
  Qt::ToolBarAreas a;
  if (dockStyle & CBRS_ALIGN_TOP) a |= Qt::TopToolBarArea;
  if (dockStyle & CBRS_ALIGN_BOTTOM) a |= Qt::BottomToolBarArea;
  if (dockStyle & CBRS_ALIGN_LEFT) a |= Qt::LeftToolBarArea;
  if (dockStyle & CBRS_ALIGN_RIGHT) a |= Qt::RightToolBarArea;
  return a;
}
Qt::DockWidgetAreas AllowedDockAreas(DWORD dockStyle) {
  Qt::DockWidgetAreas a;
  if (dockStyle & CBRS_ALIGN_TOP) a |= Qt::TopDockWidgetArea;
  if (dockStyle & CBRS_ALIGN_BOTTOM) a |= Qt::BottomDockWidgetArea;
  if (dockStyle & CBRS_ALIGN_LEFT) a |= Qt::LeftDockWidgetArea;
  if (dockStyle & CBRS_ALIGN_RIGHT) a |= Qt::RightDockWidgetArea;
  return a;
}
// Picks one side when several are allowed, in the order top, bottom, left, right. A style with
// left and bottom gives bottom; a style with no alignment bit gives top.
UINT FirstDockBar(DWORD dockStyle) {
  if (dockStyle & CBRS_ALIGN_TOP) return AFX_IDW_DOCKBAR_TOP;
  if (dockStyle & CBRS_ALIGN_BOTTOM) return AFX_IDW_DOCKBAR_BOTTOM;
  if (dockStyle & CBRS_ALIGN_LEFT) return AFX_IDW_DOCKBAR_LEFT;
  if (dockStyle & CBRS_ALIGN_RIGHT) return AFX_IDW_DOCKBAR_RIGHT;
  return AFX_IDW_DOCKBAR_TOP;
}

}  // namespace

// ---------------------------------------------------------------------------
// CControlBar

CControlBar::CControlBar() = default;

// The order matters. The bar leaves the frame's list first, so the frame's loops no longer meet
// it. Then both links to the host are cut, so that hiding the host sends no message to a
// half-destroyed bar and the host's destructor does not write into it. The host itself is deleted
// later, from the event loop, because one of its events may still be running.
CControlBar::~CControlBar() {
  if (m_pDockFrame) m_pDockFrame->UnregisterBar(this);
  QWidget* host = static_cast<QWidget*>(m_pHost);
  m_pHost = nullptr;
  if (auto* tb = dynamic_cast<ToolBarHost*>(host)) tb->m_bar = nullptr;
  if (auto* dock = dynamic_cast<PanelHost*>(host)) dock->m_bar = nullptr;
  if (m_hWnd) DestroyWindow();
  if (host) {
    host->hide();
    host->deleteLater();
  }
}

// Creates the host, then the bar's window, puts the window into the host and docks it at a default
// side: top for tool bars, left for panels. Fails if the frame has no window yet or the bar
// already has one. The bar is registered last, so a bar whose creation failed never enters the
// frame's list.
BOOL CControlBar::CreateBar(CFrameWnd* parent, DWORD style, UINT id, BOOL panel, LPCTSTR title) {
  QMainWindow* main = MainOf(parent);
  if (!main || m_hWnd) return FALSE;
  // One style word carries two sets of flags. The low 16 bits and the gripper flag are bar style
  // and are kept here; the high bits without the gripper become the window style below. With
  // WS_VISIBLE, CBRS_GRIPPER and CBRS_ALIGN_TOP, the last two are kept here and WS_VISIBLE goes to
  // the window.
  m_dwStyle = style & (CBRS_GRIPPER | 0xFFFF);
  m_pDockFrame = parent;
  QWidget* host = panel ? static_cast<QWidget*>(new PanelHost(this, main)) : new ToolBarHost(this, main);
  // Qt's saveState and restoreState match tool bars and panels by object name. Ids must therefore
  // be unique within a frame and stay the same between runs: id 5 is stored as "bar5".
  host->setObjectName(QString("bar%1").arg(id));
  m_pHost = host;
  // The inner window is always made visible. Whether the bar shows is decided by its host, from
  // the caller's WS_VISIBLE, at the end.
  const DWORD wndStyle = (style & 0xFFFF0000u & ~CBRS_GRIPPER) | WS_CHILD | WS_VISIBLE;
  if (!CWnd::CreateEx(0, nullptr, title, wndStyle, CRect(0, 0, 0, 0), parent, id)) {
    m_pHost = nullptr;
    delete host;
    return FALSE;
  }
  if (auto* tb = dynamic_cast<QToolBar*>(host)) {
    tb->setMovable((style & CBRS_GRIPPER) != 0);
    tb->addWidget(m_hWnd);
    tb->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    tb->setWindowTitle(ToQt(title ? title : ""));
    main->addToolBar(ToolBarAreaOf(AFX_IDW_DOCKBAR_TOP), tb);
  } else if (auto* dock = dynamic_cast<QDockWidget*>(host)) {
    dock->setWidget(m_hWnd);
    dock->setWindowTitle(ToQt(title ? title : ""));
    main->addDockWidget(Qt::LeftDockWidgetArea, dock);
  }
  m_hWnd->setWindowTitle(ToQt(title ? title : ""));  // the panel's caption
  m_hWnd->show();
  host->setVisible((style & WS_VISIBLE) != 0);
  parent->RegisterBar(this);
  return TRUE;
}

// Call this after CreateBar, when there is a host to restrict. The remembered style also serves
// DockControlBar, which picks a side from it when the caller names none.
void CControlBar::EnableDocking(DWORD dockStyle) {
  m_dwDockStyle = dockStyle;
  if (QToolBar* tb = ToolBarOf(this)) tb->setAllowedAreas(AllowedToolBarAreas(dockStyle));
  if (QDockWidget* d = DockOf(this)) d->setAllowedAreas(AllowedDockAreas(dockStyle));
}

BOOL CControlBar::IsFloating() const {
  // A tool bar can count as floating while Qt still has it docked, because Qt gives no call to
  // float one. m_bRestoredFloating holds that state.
  if (QToolBar* tb = ToolBarOf(this)) return tb->isFloating() || m_bRestoredFloating;
  if (QDockWidget* d = DockOf(this)) return d->isFloating();
  return FALSE;
}

BOOL CControlBar::IsVisible() const {
  QWidget* host = static_cast<QWidget*>(m_pHost);
  if (IsDockBar()) return TRUE;
  // Asks for the bar's own hidden flag, not for what is on screen, so a bar that is switched on
  // reports TRUE even while the frame itself is hidden.
  return host && !host->isHidden();
}

// The side is asked from Qt each time rather than stored, so it stays right after the user drags a
// bar. Floating bars give 0, including tool bars that merely count as floating.
UINT CControlBar::GetDockBarID() const {
  if (IsDockBar()) return static_cast<const CDockBar*>(this)->m_nID;
  QMainWindow* main = MainOf(m_pDockFrame);
  if (!main || IsFloating()) return 0;
  if (QToolBar* tb = ToolBarOf(this)) return DockBarOfArea(main->toolBarArea(tb));
  if (QDockWidget* d = DockOf(this)) return DockBarOfArea(main->dockWidgetArea(d));
  return 0;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
  return m_hWnd ? CSize(m_hWnd->width(), m_hWnd->height()) : CSize(0, 0);
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// ---------------------------------------------------------------------------
// CFrameWnd

CFrameWnd::CFrameWnd() : m_pFrame(std::make_unique<FramePrivate>()) {
  // The static initialiser runs once per program, when the first frame is constructed, so the
  // window class is registered before any frame can be created.
  static const bool registered = [] {
    AfxRegisterWindowClass(kFrameClass, &MakeFrameWidget);
    return true;
  }();
  (void)registered;
  // The dock bars are made with the frame object, not with its window, so GetDockBar finds them
  // from the start.
  const UINT ids[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM};
  for (int i = 0; i < 4; ++i) m_dockBars[i] = std::make_unique<CDockBar>(ids[i]);
}

CFrameWnd::~CFrameWnd() {
  // Bars may outlive the frame. Clearing the pointer stops their destructors from calling
  // UnregisterBar on a frame that is gone.
  for (CControlBar* bar : m_bars) bar->m_pDockFrame = nullptr;
  m_bars.clear();
  // Done while the members still exist, since DestroyWindow uses m_pFrame. The class name spells
  // out that no derived override can run at this point.
  if (m_hWnd) CFrameWnd::DestroyWindow();
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

// May be called before or after creation. Without a window the menu is just kept, and WindowProc
// builds the menu bar on WM_CREATE.
BOOL CFrameWnd::SetMenuFromResource(UINT resourceId) {
  if (!m_menu.LoadMenu(resourceId)) return FALSE;
  m_bHasMenu = TRUE;
  if (m_hWnd) DrawMenuBar();
  return TRUE;
}

// The menu is loaded before CreateEx because WM_CREATE, sent during creation, builds the menu bar
// from it. A resource id without a menu is not an error. With no title the application's name is
// used, or an empty caption if there is no application object.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, LPCTSTR title) {
  if (AfxHasMenu(resourceId)) {
    m_menu.LoadMenu(resourceId);
    m_bHasMenu = TRUE;
  }
  CString caption = title ? CString(title) : (AfxGetApp() ? AfxGetApp()->m_strAppName : CString());
  return CreateEx(0, kFrameClass, caption, style & ~WS_CHILD, CRect(0, 0, 800, 600), parent, 0);
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       void* createParams) {
  return CreateEx(0, className, title, style, rect, parent, id, createParams);
}

BOOL CFrameWnd::CreateEx(DWORD exStyle, LPCTSTR, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         void* createParams) {
  // The frame is always a main window of the frame class; it is shown by
  // ActivateFrame, not by its style.
  return CWnd::CreateEx(exStyle, kFrameClass, title, (style & ~(WS_CHILD | WS_VISIBLE)), rect, parent, id,
                        createParams);
}

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // The frame's own parts exist before the program's OnCreate runs.
    if (QMainWindow* main = MainOf(this)) {
      auto* central = new QWidget(main);
      // SetViewWindow recognises the placeholder by this name and deletes it when a real view
      // takes its place. Change the two together.
      central->setObjectName("frameClient");
      central->setAttribute(Qt::WA_TranslucentBackground);
      main->setCentralWidget(central);
      m_pFrame->Attach(this, main);
      if (m_bHasMenu) DrawMenuBar();
    }
  } else if (message == WM_IDLEUPDATECMDUI) {
    // Handled completely here; the message does not go on to the base class.
    OnIdleUpdateCmdUI();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CFrameWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // Drops the pointer to the main window before that window is destroyed. A second call stops at
  // the check above.
  m_pFrame->Detach();
  return CWnd::DestroyWindow();
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  // -1 stands for "choose": a minimised frame is restored, any other is simply shown.
  if (cmdShow == -1) cmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
  ShowWindow(cmdShow);
  if (cmdShow != SW_HIDE) BringWindowToTop();
}

// Corrects a placement that claims a maximised frame when the real size says otherwise. In a work
// area of 1920 x 1040 the frame must be at least 1904 x 1024 to count: 1910 x 1030 stays
// maximised, while 1200 x 800 is reported as normal with its present geometry as the normal
// rectangle.
BOOL CFrameWnd::GetFramePlacement(WINDOWPLACEMENT* wp) const {
  if (!GetWindowPlacement(wp)) return FALSE;
  if (wp->showCmd != SW_SHOWMAXIMIZED || !m_hWnd->isWindow()) return TRUE;
  QScreen* s = m_hWnd->screen() ? m_hWnd->screen() : QGuiApplication::primaryScreen();
  if (!s) return TRUE;
  // A window manager may leave a few pixels of the work area round a
  // maximised frame; a frame well short of it was never maximised.
  constexpr int kSlack = 16;
  const QRect area = s->availableGeometry();
  const QRect frame = m_hWnd->frameGeometry();
  if (frame.width() >= area.width() - kSlack && frame.height() >= area.height() - kSlack) return TRUE;
  const QRect g = m_hWnd->geometry();
  wp->showCmd = SW_SHOWNORMAL;
  // RECT excludes its right and bottom edges while QRect's right() and bottom() are the last
  // pixels inside, so the edges are computed from the width and height.
  wp->rcNormalPosition = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return TRUE;
}

void CFrameWnd::RecalcLayout(BOOL) {
  // Cleared first, so one pass settles all delayed requests made before it.
  m_bDelayedLayout = FALSE;
  if (QMainWindow* main = MainOf(this))
    if (main->layout()) main->layout()->activate();
}

// Only marks the layout as due. OnIdleUpdateCmdUI does the work, so many requests in a row cost
// one pass.
void CFrameWnd::DelayRecalcLayout(BOOL) { m_bDelayedLayout = TRUE; }

void CFrameWnd::DrawMenuBar() { m_pFrame->BuildMenuBar(this); }

// Lets the command handlers set the state of each plain item, then writes the result back into the
// menu. Each item starts from its present enabled and checked state, so whatever a handler leaves
// alone is kept.
void CFrameWnd::UpdateMenuItems(CMenu* menu) {
  if (!menu) return;
  for (std::size_t i = 0; i < menu->Items().size(); ++i) {
    // A copy, because the calls below change the menu while the item's id and flags are still
    // needed.
    const CMenu::Item it = menu->Items()[i];
    if (it.flags & (MF_SEPARATOR | MF_POPUP)) continue;
    CCmdUI ui;
    ui.m_nID = it.id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_nIndexMax = static_cast<UINT>(menu->Items().size());
    ui.m_pMenu = menu;
    ui.m_bEnabled = (it.flags & (MF_GRAYED | MF_DISABLED)) ? FALSE : TRUE;
    ui.m_nCheck = (it.flags & MF_CHECKED) ? 1 : 0;
    ui.DoUpdate(this, m_bAutoMenuEnable);
    menu->EnableMenuItem(it.id, ui.m_bEnabled ? MF_STRING : MF_GRAYED);
    menu->CheckMenuItem(it.id, ui.m_nCheck ? MF_CHECKED : 0);
    // An empty text means no handler set one, and the item's text stays.
    if (!ui.m_strText.IsEmpty()) {
      // The new text keeps the state the handler gave, not the resource's.
      UINT flags = it.flags & ~(MF_BYPOSITION | MF_GRAYED | MF_DISABLED | MF_CHECKED);
      if (!ui.m_bEnabled) flags |= MF_GRAYED;
      if (ui.m_nCheck) flags |= MF_CHECKED;
      menu->ModifyMenu(it.id, MF_BYCOMMAND | flags, it.id, ui.m_strText);
    }
  }
}

// Makes the view the first stop for commands and the frame's central widget. A null view, or one
// without a window, changes the command route but leaves the central widget as it is.
void CFrameWnd::SetViewWindow(CWnd* view) {
  m_pViewWnd = view;
  QMainWindow* main = MainOf(this);
  if (!main) return;
  if (view && view->m_hWnd) {
    QWidget* old = main->centralWidget();
    if (old == view->m_hWnd) return;
    // setCentralWidget disposes of the widget it replaces. Taking the old one out first keeps a
    // former view alive for its owner; only the placeholder is deleted here.
    if (old) old->setParent(nullptr);
    view->m_hWnd->setParent(main);
    main->setCentralWidget(view->m_hWnd);
    view->m_hWnd->show();
    if (old && old->objectName() == "frameClient") old->deleteLater();
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  // View window, document, frame, application.
  if (m_bInRouting) return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  // A view or document may pass a command back to the frame. The flag makes such a nested call try
  // just the frame's own handlers instead of going round the route again.
  m_bInRouting = TRUE;
  // Clears the flag on each way out, including the early returns and an exception.
  struct Reset {
    BOOL& flag;
    ~Reset() { flag = FALSE; }
  } reset{m_bInRouting};
  // The first receiver that handles the command ends the search, so a view's handler hides one for
  // the same id in the frame or application. The comparison with this keeps the frame from routing
  // to itself.
  if (m_pViewWnd && m_pViewWnd != this && m_pViewWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (m_pActiveDoc && m_pActiveDoc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWinApp* app = AfxGetApp())
    if (app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

void CFrameWnd::OnClose() {
  // A hook that returns false keeps the window open. Without a hook the frame closes at once.
  if (m_closeHook && !m_closeHook()) return;
  DestroyWindow();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout(TRUE);
}

void CFrameWnd::OnLButtonDown(UINT flags, CPoint point) {
  // A press between a side panel and the client area starts the panel's
  // edge drag (the toolkit moves the separator).
  CPoint screen = point;
  ClientToScreen(&screen);
  for (CControlBar* bar : m_bars) {
    auto* panel = dynamic_cast<CDockingPanel*>(bar);
    QDockWidget* dock = DockOf(bar);
    if (!panel || !dock || !dock->isVisible() || dock->isFloating()) continue;
    // QRect's right() is the last pixel inside. A left panel covering x 0 to 199 reacts to presses
    // at x 200 to 209; a right panel starting at x 800 reacts at 790 to 799. Panels at the top or
    // bottom have no such edge.
    const QRect g(dock->mapToGlobal(QPoint(0, 0)), dock->size());
    const UINT side = bar->GetDockBarID();
    const bool nearEdge = screen.y >= g.top() && screen.y <= g.bottom() &&
                          ((side == AFX_IDW_DOCKBAR_LEFT && screen.x > g.right() && screen.x <= g.right() + 10) ||
                           (side == AFX_IDW_DOCKBAR_RIGHT && screen.x < g.left() && screen.x >= g.left() - 10));
    if (nearEdge) {
      // OnLButtonUp finds the panel again by this flag. The loop stops at the first match, so one
      // press starts one drag.
      panel->m_bTracking = TRUE;
      panel->m_ptTrackStart = screen;
      panel->OnTrackingStart(screen);
      break;
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

void CFrameWnd::OnLButtonUp(UINT flags, CPoint point) {
  CWnd::OnLButtonUp(flags, point);
  CPoint screen = point;
  ClientToScreen(&screen);
  for (CControlBar* bar : m_bars)
    if (auto* panel = dynamic_cast<CDockingPanel*>(bar); panel && panel->m_bTracking) {
      // Cleared before the callback, so that the panel already counts as released when
      // OnTrackingEnd runs.
      panel->m_bTracking = FALSE;
      panel->OnTrackingEnd(screen);
    }
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  if (m_bDelayedLayout) RecalcLayout(TRUE);
  // Walks a copy of the list, because a handler that adds or removes a bar would invalidate
  // iterators into m_bars.
  for (CControlBar* bar : std::vector<CControlBar*>(m_bars))
    if (bar->m_hWnd && bar->IsVisible()) bar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::RegisterBar(CControlBar* bar) {
  // A bar is listed once however often it registers, so the loops over m_bars treat it once.
  if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
}

void CFrameWnd::UnregisterBar(CControlBar* bar) {
  // Removes the pointer without deleting the bar, and does nothing if the bar is not listed.
  m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

void CFrameWnd::EnableDocking(DWORD) {
  // The four dock bars always exist; they are made again of the frame's own
  // class (no bar holds on to a dock bar).
  for (auto& d : m_dockBars) {
    const UINT id = d->m_nID;
    // If CreateDockBar returns null the present dock bar stays. Otherwise the old one is deleted,
    // so pointers got earlier from GetDockBar must not be used after this call. The id is set
    // again because GetDockBar searches by it.
    if (CDockBar* made = CreateDockBar(id)) {
      made->m_nID = id;
      d.reset(made);
    }
  }
}

CDockBar* CFrameWnd::GetDockBar(UINT id) const {
  for (const auto& d : m_dockBars)
    if (d->m_nID == id) return d.get();
  return nullptr;
}

// Works out the strip each side takes up, in frame coordinates, as the union of its docked and
// shown hosts. All strips are emptied first, so a side without bars ends up empty and
// PaintDockBars skips it.
void CFrameWnd::UpdateDockBarRects() {
  QMainWindow* main = MainOf(this);
  for (auto& d : m_dockBars) d->m_rcDock = CRect(0, 0, 0, 0);
  if (!main) return;
  for (auto& d : m_dockBars) {
    QRect area;
    for (CControlBar* bar : m_bars) {
      QWidget* host = static_cast<QWidget*>(bar->m_pHost);
      if (!host || host->isHidden() || bar->IsFloating() || bar->GetDockBarID() != d->m_nID) continue;
      area = area.united(host->geometry());
    }
    if (area.isEmpty()) continue;
    if (d->m_nID == AFX_IDW_DOCKBAR_TOP || d->m_nID == AFX_IDW_DOCKBAR_BOTTOM) {
      // Top and bottom strips run across the whole frame, also beside short bars. In a frame 800
      // wide, a bar at (10, 20) of size 300 x 30 gives the strip (0, 20, 800, 50).
      area.setLeft(0);
      area.setRight(main->width() - 1);
    }
    d->m_rcDock = CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
  }
}

// Uses the strips from the last UpdateDockBarRects, so call that first when bars have moved.
void CFrameWnd::PaintDockBars(CDC* dc) {
  if (!dc) return;
  for (auto& d : m_dockBars) {
    const CRect r = d->m_rcDock;
    if (r.IsRectEmpty()) continue;
    const int saved = dc->SaveDC();
    // The clip is set before the origin moves because the strip is in frame coordinates. After the
    // shift the dock bar paints from (0, 0) and cannot draw outside its strip; RestoreDC undoes
    // both.
    dc->IntersectClipRect(&r);
    dc->OffsetViewportOrg(r.left, r.top);
    d->OnEraseBkgnd(dc);
    dc->RestoreDC(saved);
  }
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  // Dock bars are searched first, so an ordinary bar sharing one of their ids would never be
  // found.
  if (CDockBar* d = GetDockBar(id)) return d;
  for (CControlBar* bar : m_bars)
    if (bar->GetDlgCtrlID() == static_cast<int>(id)) return bar;
  return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT) {
  QMainWindow* main = MainOf(this);
  if (!main || !bar || bar->IsDockBar()) return;
  // Side 0 means "any allowed": a dock style of left and right gives left, and a bar with no dock
  // style goes to the top.
  if (dockBarId == 0) dockBarId = FirstDockBar(bar->m_dwDockStyle ? bar->m_dwDockStyle : CBRS_ALIGN_TOP);
  bar->m_bRestoredFloating = FALSE;
  if (QToolBar* tb = ToolBarOf(bar)) {
    // Taking a tool bar out hides it, so its state is remembered and put back after the move.
    const bool visible = !tb->isHidden();
    // A bar docked without a place starts a row of its own.
    const Qt::ToolBarArea area = ToolBarAreaOf(dockBarId);
    bool others = false;
    for (CControlBar* b : m_bars)
      if (QToolBar* o = ToolBarOf(b); o && o != tb && main->toolBarArea(o) == area && !b->IsFloating()) others = true;
    // The bar has to leave before the break is added: the break then follows the other bars of
    // that side and this bar opens the new row. If no other docked bar is there, no break is
    // needed.
    main->removeToolBar(tb);
    if (others) main->addToolBarBreak(area);
    main->addToolBar(area, tb);
    tb->setVisible(visible);
  } else if (QDockWidget* d = DockOf(bar)) {
    const bool visible = !d->isHidden();
    d->setFloating(false);
    main->addDockWidget(DockAreaOf(dockBarId), d);
    d->setVisible(visible);
    if (auto* panel = dynamic_cast<CDockingPanel*>(bar)) panel->ApplySize();
  }
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint screenPoint) {
  if (QDockWidget* d = DockOf(bar)) {
    d->setFloating(true);
    d->move(screenPoint.x, screenPoint.y);
    if (auto* panel = dynamic_cast<CDockingPanel*>(bar)) panel->ApplySize();
  } else if (ToolBarOf(bar)) {
    // The toolkit floats tool bars only by the user's drag: the bar keeps
    // its place and counts as floating until it is docked again.
    bar->m_bRestoredFloating = TRUE;
  }
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (!bar || bar->IsDockBar()) return;
  QWidget* host = static_cast<QWidget*>(bar->m_pHost);
  if (!host) return;
  // Hiding keeps the floating mark of a tool bar, and showing it on the next line clears the mark.
  // Code that wants a tool bar shown and floating must call FloatControlBar after this method.
  if (!show) bar->m_bRestoredFloating = bar->m_bRestoredFloating && ToolBarOf(bar);
  if (show && ToolBarOf(bar)) bar->m_bRestoredFloating = FALSE;
  const bool was = !host->isHidden();
  host->setVisible(show != 0);
  // Nothing changed, so neither a message nor a new layout is needed.
  if (was == (show != 0)) return;
  // A hidden frame gives no show events to its bars: tell them here.
  if (!host->isVisible() && show) NoteShown(bar, true);
  RecalcLayout(TRUE);
}

// Writes one record per dock bar, listing the ids docked there, followed by one record per bar
// with its visibility, floating state and place. SetDockState reads the same form.
void CFrameWnd::GetDockState(CDockState& state) const {
  state.m_arrBarInfo.clear();
  QMainWindow* main = MainOf(this);
  if (!main) return;
  // Places as the layout has them now, also while the frame is hidden.
  if (main->layout()) {
    // Marks the layout as stale first, since activate does nothing on a layout that believes it is
    // up to date.
    main->layout()->invalidate();
    main->layout()->activate();
  }
  // The dock bars with their bars in order, rows apart.
  for (const auto& dock : m_dockBars) {
    CControlBarInfo info;
    info.m_nBarID = dock->m_nID;
    struct Placed {
      int row, pos;
      UINT id;
    };
    std::vector<Placed> placed;
    for (CControlBar* bar : m_bars) {
      if (bar->IsFloating() || bar->GetDockBarID() != dock->m_nID) continue;
      QWidget* host = static_cast<QWidget*>(bar->m_pHost);
      const bool horz = dock->m_nID == AFX_IDW_DOCKBAR_TOP || dock->m_nID == AFX_IDW_DOCKBAR_BOTTOM;
      // On a horizontal side a tool bar's row is its y and its position in the row is its x; on a
      // vertical side the two swap. Panels keep row 0 and are ordered by position alone.
      int row = 0, pos = 0;
      if (ToolBarOf(bar)) {
        row = horz ? host->y() : host->x();
        pos = horz ? host->x() : host->y();
      } else {
        pos = horz ? host->x() : host->y();
      }
      placed.push_back({row, pos, static_cast<UINT>(bar->GetDlgCtrlID())});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.row != b.row ? a.row < b.row : a.pos < b.pos; });
    // Smaller than any real row, so the first row also gets a leading 0. Bars 10 and 11 at y 0 and
    // bar 12 at y 30 give the list 0, 10, 11, 0, 12.
    int lastRow = INT32_MIN;
    for (const Placed& p : placed) {
      if (p.row != lastRow) info.m_arBarID.push_back(0);
      lastRow = p.row;
      info.m_arBarID.push_back(p.id);
    }
    state.m_arrBarInfo.push_back(info);
  }
  for (CControlBar* bar : m_bars) {
    CControlBarInfo info;
    info.m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
    info.m_bVisible = bar->IsVisible();
    info.m_bFloating = bar->IsFloating();
    if (info.m_bFloating) {
      QWidget* host = static_cast<QWidget*>(bar->m_pHost);
      // A tool bar that only counts as floating is not a window of its own, so its place on the
      // screen is mapped from inside the frame.
      const QPoint p = host->isWindow() ? host->pos() : host->mapToGlobal(QPoint(0, 0));
      info.m_pointPos = CPoint(p.x(), p.y());
    }
    state.m_arrBarInfo.push_back(info);
  }
}

// Works in two passes: first the dock bar records put bars on their sides in saved order, then the
// bar records decide visibility and floating. Bars that the records do not name stay where they
// are, and ids without a bar are skipped.
void CFrameWnd::SetDockState(const CDockState& state) {
  QMainWindow* main = MainOf(this);
  if (!main) return;
  for (const CControlBarInfo& info : state.m_arrBarInfo) {
    CControlBar* dockBar = GetControlBar(info.m_nBarID);
    if (!dockBar || !dockBar->IsDockBar()) continue;
    const UINT side = info.m_nBarID;
    bool rowBreak = false;
    bool first = true;
    for (UINT id : info.m_arBarID) {
      if (id == 0) {
        // A 0 before the first bar starts no row. In 0, 10, 11, 0, 12 only the second 0 counts,
        // and the break is added just before bar 12.
        rowBreak = !first;
        continue;
      }
      CControlBar* bar = GetControlBar(id & 0xFFFF);
      if (!bar || bar->IsDockBar()) continue;
      if (QToolBar* tb = ToolBarOf(bar)) {
        if (rowBreak) main->addToolBarBreak(ToolBarAreaOf(side));
        const bool visible = !tb->isHidden();
        // Adding a tool bar that is already docked moves it to the end of that side, so going
        // through the list in order restores the order.
        main->addToolBar(ToolBarAreaOf(side), tb);
        tb->setVisible(visible);
      } else if (QDockWidget* d = DockOf(bar)) {
        const bool visible = !d->isHidden();
        d->setFloating(false);
        main->addDockWidget(DockAreaOf(side), d);
        d->setVisible(visible);
      }
      bar->m_bRestoredFloating = FALSE;
      rowBreak = false;
      first = false;
    }
  }
  for (const CControlBarInfo& info : state.m_arrBarInfo) {
    CControlBar* bar = GetControlBar(info.m_nBarID & 0xFFFF);
    if (!bar || bar->IsDockBar()) continue;
    ShowControlBar(bar, info.m_bVisible, FALSE);
    // Has to follow ShowControlBar, which clears a tool bar's floating mark when it shows the bar.
    if (info.m_bFloating) FloatControlBar(bar, info.m_pointPos);
  }
}

// Besides the records, the toolkit's own picture of the docking areas
// keeps the rows and the order of hidden bars and the sizes exactly.
void CFrameWnd::SaveBarState(LPCTSTR section) const {
  CDockState state;
  GetDockState(state);
  state.SaveState(section);
  if (QMainWindow* main = MainOf(this))
    if (CWinApp* app = AfxGetApp()) {
      // The version number 1 must equal the one given to restoreState in LoadBarState; Qt refuses
      // a state saved under another number. The data goes into a section of its own: "Main" gives
      // "Main-Summary".
      const QByteArray blob = main->saveState(1);
      CString summary;
      summary.Format("%s-Summary", section);
      app->WriteProfileBinary(summary, "Layout", reinterpret_cast<const BYTE*>(blob.constData()),
                              static_cast<UINT>(blob.size()));
    }
}

// Applies the records first and Qt's state over them, so a usable layout is in place even if that
// state cannot be read. With no records nothing changes at all.
void CFrameWnd::LoadBarState(LPCTSTR section) {
  CDockState state;
  if (!state.LoadState(section)) return;
  SetDockState(state);
  QMainWindow* main = MainOf(this);
  CWinApp* app = AfxGetApp();
  if (!main || !app) return;
  CString summary;
  summary.Format("%s-Summary", section);
  std::vector<BYTE> blob;
  // A layout the toolkit cannot read is ignored: the records stand.
  if (!app->GetProfileBinary(summary, "Layout", blob) || blob.empty()) return;
  if (!main->restoreState(QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<int>(blob.size())), 1))
    return;
  // The records decide what is shown and what floats.
  for (const CControlBarInfo& info : state.m_arrBarInfo) {
    CControlBar* bar = GetControlBar(info.m_nBarID & 0xFFFF);
    if (!bar || bar->IsDockBar()) continue;
    // restoreState sets visibility too, so the recorded value is applied again. It goes straight
    // to the host because ShowControlBar would clear the floating mark of a shown tool bar.
    if (auto* host = static_cast<QWidget*>(bar->m_pHost)) host->setVisible(info.m_bVisible != 0);
    if (info.m_bFloating && ToolBarOf(bar)) bar->m_bRestoredFloating = TRUE;
  }
}

CFrameWnd* AfxGetParentFrame(const CWnd* wnd) {
  // Starts at the parent, so a frame asked for its parent frame does not get itself. Null if the
  // window does not exist or no ancestor is a frame.
  for (QWidget* w = wnd && wnd->m_hWnd ? wnd->m_hWnd->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(w))) return f;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Screens

CRect AfxGetWorkArea(const RECT* near) {
  AfxEnsureGuiApp();
  QScreen* s = nullptr;
  // The screen is chosen by the rectangle's centre. If that point lies on no screen the primary
  // one is used, and with no screen at all a fixed 1024 x 768 area.
  if (near) s = QGuiApplication::screenAt(QRect(near->left, near->top, near->right - near->left,
                                                near->bottom - near->top).center());
  if (!s) s = QGuiApplication::primaryScreen();
  const QRect g = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
  return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

BOOL AfxIsRectOnScreen(const RECT& rect) {
  AfxEnsureGuiApp();
  // Enough of it to take hold of: 40 x 30 pixels of its top on one screen.
  const QRect r(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (r.width() <= 0 || r.height() <= 0) return FALSE;
  // Only the top strip counts, as that is where a window is gripped.
  const QRect top(r.left(), r.top(), r.width(), std::min(r.height(), 30));
  for (QScreen* s : QGuiApplication::screens()) {
    const QRect seen = s->availableGeometry().intersected(top);
    // At least 40 pixels across and 10 down of the strip must lie in one screen's work area; a
    // smaller window needs its full width or height. With an area starting at y 0, a 600 x 400
    // window at y -15 shows 15 rows of the strip and passes, while at y -25 it shows 5 and fails.
    if (seen.width() >= std::min(40, r.width()) && seen.height() >= std::min(10, top.height())) return TRUE;
  }
  return FALSE;
}

// Leaves an empty rectangle, or one that can still be gripped, as it is. Otherwise the rectangle
// is centred in the primary screen's work area and cut down to fit. An 800 x 600 window at x 5000,
// with an area of 1920 x 1040 from (0, 0), moves to left 560, top 220, right 1360, bottom 820.
void AfxFitPlacementToScreens(WINDOWPLACEMENT& wp) {
  RECT& r = wp.rcNormalPosition;
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (AfxIsRectOnScreen(r)) return;
  const CRect area = AfxGetWorkArea(nullptr);
  // Width and height are taken before the edges are overwritten, since the new right and bottom
  // are built from them.
  const int w = std::min<int>(r.right - r.left, area.Width());
  const int h = std::min<int>(r.bottom - r.top, area.Height());
  r.left = area.left + (area.Width() - w) / 2;
  r.top = area.top + (area.Height() - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
}
