// The frame window and its control bars: a main window with a menu bar,
// tool bars docked at its edges or floating, docking panels at its sides,
// and the view's window in the client area the bars leave. Commands from
// the menus, the bars and the accelerators go view window -> active
// document -> frame -> application; the idle update enables menu items and
// tool-bar buttons and disables commands that nobody handles.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"

class CFrameWnd;
class CImageList;
struct FramePrivate;

// Bar styles.
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_GRIPPER = 0x00400000;

// Tool-bar styles and button styles.
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKED = 0x00010000;
constexpr UINT TBBS_PRESSED = 0x00020000;
constexpr UINT TBBS_DISABLED = 0x00040000;

// The dock bars' ids.
constexpr UINT AFX_IDW_DOCKBAR_TOP = 59419;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 59420;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 59421;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 59422;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 59423;
constexpr UINT AFX_IDW_PANE_FIRST = 59648;

// A bar of the frame: a tool bar, a docking panel or one of the four dock
// bars. Tool bars and panels are windows of their own inside the frame's
// docking areas; dock bars are places only.
class CControlBar : public CWnd {
 public:
  CControlBar();
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  // CBRS_ALIGN_* sides the bar may dock at.
  void EnableDocking(DWORD dockStyle);
  DWORD GetDockStyle() const { return m_dwDockStyle; }
  virtual BOOL IsDockBar() const { return FALSE; }
  BOOL IsFloating() const;
  // The bar's own wish to be shown (also while the frame is hidden).
  BOOL IsVisible() const;
  // The dock bar that holds it: AFX_IDW_DOCKBAR_*, 0 when floating or not docked.
  UINT GetDockBarID() const;
  CFrameWnd* GetDockingFrame() const { return m_pDockFrame; }
  // The bar's size for the docking area (tool bars: their buttons).
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
  // Updates the states of the bar's buttons from the target's handlers.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

  // Platform-internal: the docking-area widget that carries the bar.
  void* m_pHost = nullptr;
  BOOL m_bRestoredFloating = FALSE;

 protected:
  BOOL CreateBar(CFrameWnd* parent, DWORD style, UINT id, BOOL panel, LPCTSTR title);
  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  CFrameWnd* m_pDockFrame = nullptr;
  friend class CFrameWnd;
};

// One of the frame's four docking places (59419 to 59422). It has no window
// of its own: the frame keeps its area and has it paint its background
// there (PaintDockBars), in the dock bar's client coordinates.
class CDockBar : public CControlBar {
 public:
  explicit CDockBar(UINT id) : m_nID(id) {}
  BOOL IsDockBar() const override { return TRUE; }
  // The area in the frame's client coordinates; empty while nothing is
  // docked there.
  CRect GetDockRect() const { return m_rcDock; }
  // Paints nothing: the frame's own background shows.
  BOOL OnEraseBkgnd(CDC* /*dc*/) override { return 0; }
  UINT m_nID;
  CRect m_rcDock;
};

// A tool bar: a row of buttons drawn from image lists, with separators
// whose room may hold child controls.
class CToolBar : public CControlBar {
 public:
  CToolBar();
  ~CToolBar() override;

  BOOL CreateEx(CFrameWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                UINT id = 59392);
  // ids null makes count empty buttons; ID_SEPARATOR (0) makes separators.
  BOOL SetButtons(const UINT* ids, int count);
  void SetSizes(SIZE button, SIZE image);
  CSize GetButtonSize() const { return m_sizeButton; }
  CSize GetImageSize() const { return m_sizeImage; }
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  void GetItemRect(int index, LPRECT rect) const;
  // For a separator the image is its width.
  void SetButtonInfo(int index, UINT id, UINT style, int image);
  void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  void SetButtonText(int index, LPCTSTR tip);  // the button's tooltip
  // The image lists of the buttons (not owned).
  void SetImageList(CImageList* list) { m_pImages = list; Invalidate(); }
  void SetHotImageList(CImageList* list) { m_pHotImages = list; Invalidate(); }
  void SetDisabledImageList(CImageList* list) { m_pDisabledImages = list; Invalidate(); }
  CImageList* GetImageList() const { return m_pImages; }
  // The button under a client point, -1 for none.
  int HitTest(CPoint point) const;
  int GetHotItem() const { return m_nHot; }
  int GetPressedItem() const { return m_nPressed; }

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;

 protected:
  // Draws one button (background left as it is).
  virtual void DrawButton(CDC* dc, int index, const CRect& rect);
  void Relayout();
  struct Button {
    UINT id = 0;
    UINT style = 0;
    int image = 0;
    CString tip;
  };
  std::vector<Button> m_buttons;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  DWORD m_dwCtrlStyle = TBSTYLE_FLAT;
  CImageList* m_pImages = nullptr;
  CImageList* m_pHotImages = nullptr;
  CImageList* m_pDisabledImages = nullptr;
  int m_nHot = -1;
  int m_nPressed = -1;
};

// A docking panel: a resizable bar at a side of the frame (or floating)
// with three remembered sizes: docked at the top or bottom ("Horz"), at a
// side ("Vert") and floating ("Float"). The panel paints its whole window
// itself, caption included.
class CDockingPanel : public CControlBar {
 public:
  CDockingPanel();
  ~CDockingPanel() override;

  BOOL Create(LPCTSTR title, CFrameWnd* parent, CSize size, BOOL gripper, UINT id,
              DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP);
  BOOL IsHorzDocked() const;
  BOOL IsVertDocked() const;
  // The panel's edge is being dragged.
  BOOL IsTracking() const { return m_bTracking; }
  // Applies the remembered size of the panel's place to its window.
  void ApplySize();
  // The remembered sizes under "<section>-SCBar-<id>"; a missing value
  // keeps the current size, one below the minimum is raised to it.
  void LoadState(LPCTSTR section);
  void SaveState(LPCTSTR section);

  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  void OnSize(UINT type, int cx, int cy) override;

  CSize m_szHorz{200, 200};
  CSize m_szVert{200, 200};
  CSize m_szFloat{200, 200};
  CSize m_szMinHorz{33, 32};
  CSize m_szMinVert{33, 32};
  CSize m_szMinFloat{37, 32};
  DWORD m_dwSCBStyle = 0;
  int m_cyGripper = 17;
  BOOL m_bHasGripper = TRUE;

 protected:
  // The user began or ended dragging the panel's edge (screen points).
  virtual void OnTrackingStart(CPoint screenPoint);
  virtual void OnTrackingEnd(CPoint screenPoint);
  BOOL m_bTracking = FALSE;
  CPoint m_ptTrackStart;
  friend class CFrameWnd;
  friend struct FramePrivate;
};

// The saved arrangement of a frame's bars, read from and written to the
// profile under a section name.
struct CControlBarInfo {
  UINT m_nBarID = 0;
  BOOL m_bVisible = TRUE;
  BOOL m_bFloating = FALSE;
  CPoint m_pointPos{-1, -1};  // floating position
  std::vector<UINT> m_arBarID;  // a dock bar's bars in order, 0 = new row
};

class CDockState {
 public:
  std::vector<CControlBarInfo> m_arrBarInfo;
  // FALSE when the section holds no usable arrangement (missing, damaged or
  // out of range); the state is then empty.
  BOOL LoadState(LPCTSTR section);
  void SaveState(LPCTSTR section) const;
};

class CFrameWnd : public CWnd {
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Creates the frame with menu resource id as its menu bar (when there is
  // one) and the title; WM_CREATE reaches OnCreate. FALSE when creation
  // was refused or OnCreate failed (the window is then gone).
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW, CWnd* parent = nullptr,
                         LPCTSTR title = nullptr);
  BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* createParams = nullptr) override;
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* createParams = nullptr) override;
  BOOL DestroyWindow() override;

  // Shows the frame with the command (the first activation of a new frame).
  virtual void ActivateFrame(int cmdShow = -1);
  virtual void RecalcLayout(BOOL notify = TRUE);
  // The placement as the user sees it: a frame the toolkit marks maximised
  // that does not fill its screen (no window manager maximised it) is a
  // normal window at its place and size.
  BOOL GetFramePlacement(WINDOWPLACEMENT* wp) const;

  // The menu bar.
  CMenu* GetMenu() { return m_menu.GetMenuItemCount() || m_bHasMenu ? &m_menu : nullptr; }
  BOOL SetMenuFromResource(UINT resourceId);
  // Shows the menu bar again after its menus changed.
  void DrawMenuBar();
  // Updates the items of a menu from the handlers (as before it opens).
  void UpdateMenuItems(CMenu* menu);

  // The view's window fills the client area the bars leave.
  void SetViewWindow(CWnd* view);
  CWnd* GetViewWindow() const { return m_pViewWnd; }
  // The document that commands reach after the view (not owned).
  void SetActiveDocument(CCmdTarget* doc) { m_pActiveDoc = doc; }
  CCmdTarget* GetActiveDocument() const { return m_pActiveDoc; }

  // Asked before the frame closes (the application's "may I close?"); a
  // FALSE answer keeps the frame.
  void SetCloseHook(std::function<BOOL()> hook) { m_closeHook = std::move(hook); }

  // Docking: makes the four dock bars (CreateDockBar).
  void EnableDocking(DWORD dockStyle);
  // The dock bar of a side (AFX_IDW_DOCKBAR_*), null for another id.
  CDockBar* GetDockBar(UINT id) const;
  // Works out the four dock bars' areas from the bars docked at each side:
  // the top and bottom ones across the whole client width, the side ones
  // as tall as their panels.
  void UpdateDockBarRects();
  // Has every dock bar with an area erase it: the DC's origin is moved to
  // the area's top-left corner and its clipping kept inside the area.
  void PaintDockBars(CDC* dc);
  // Docks the bar at a dock bar (AFX_IDW_DOCKBAR_*; 0 takes the first side
  // it may dock at), at the end of its last row.
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
  void FloatControlBar(CControlBar* bar, CPoint screenPoint);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  // A bar of the frame by id (tool bars, panels and the four dock bars).
  CControlBar* GetControlBar(UINT id) const;
  const std::vector<CControlBar*>& ControlBars() const { return m_bars; }
  void GetDockState(CDockState& state) const;
  void SetDockState(const CDockState& state);
  void SaveBarState(LPCTSTR section) const;
  void LoadBarState(LPCTSTR section);
  // A delayed layout at the next idle time.
  void DelayRecalcLayout(BOOL notify = TRUE);
  BOOL IsLayoutDelayed() const { return m_bDelayedLayout; }

  BOOL m_bAutoMenuEnable = TRUE;
  BOOL m_bHasMenu = FALSE;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Platform-internal.
  FramePrivate* Frame() const { return m_pFrame.get(); }
  void RegisterBar(CControlBar* bar);
  void UnregisterBar(CControlBar* bar);

 protected:
  virtual void OnIdleUpdateCmdUI();
  // The dock bar EnableDocking makes for a side; the frame owns it.
  virtual CDockBar* CreateDockBar(UINT id) { return new CDockBar(id); }
  CMenu m_menu;
  CWnd* m_pViewWnd = nullptr;
  CCmdTarget* m_pActiveDoc = nullptr;
  std::function<BOOL()> m_closeHook;
  std::vector<CControlBar*> m_bars;
  std::unique_ptr<CDockBar> m_dockBars[4];
  std::unique_ptr<FramePrivate> m_pFrame;
  BOOL m_bInRouting = FALSE;
  BOOL m_bDelayedLayout = FALSE;
};

// The parent frame of a window (the nearest CFrameWnd above it).
CFrameWnd* AfxGetParentFrame(const CWnd* wnd);

// Screens: the work area of the screen nearest to a rectangle, and whether
// a rectangle shows enough of itself on any screen to be reached.
CRect AfxGetWorkArea(const RECT* near = nullptr);
BOOL AfxIsRectOnScreen(const RECT& rect);
// Brings a saved placement back onto the screens: a normal rectangle that
// no screen shows enough of is moved (and shrunk when too big) into the
// work area of the primary screen; empty rectangles stay empty.
void AfxFitPlacementToScreens(WINDOWPLACEMENT& wp);
