// The window base. One Qt widget stands behind each window object; Qt's
// events become the window messages and call the virtual handlers below.
// Drawing outside a paint event goes into the window's back buffer, which
// painting copies out. Windows are touched only on the main thread;
// PostMessage and SendMessage may be called from any thread.
#pragma once

#include <memory>

#include "platform/gdi/GdiTypes.h"
#include "platform/strings/String.h"
#include "platform/window/CmdTarget.h"
#include "platform/window/Messages.h"

class CDC;
class CFont;
class CScrollBar;
struct WndPrivate;

using HCURSOR = const void*;  // a cursor of the platform (see Cursor.h)

// A payload posted with a message; the platform deletes it once the
// receiver's handler has run, or when the message cannot be delivered.
class CMsgPayload {
 public:
  virtual ~CMsgPayload() = default;
};

class CWnd : public CCmdTarget {
 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The window object of a handle; nullptr for a widget no window owns.
  static CWnd* FromHandle(HWND hwnd);
  // The window object of a handle or of its nearest owned ancestor.
  static CWnd* FromHandleOrAncestor(HWND hwnd);

  // Creation. A null class name makes a plain window; the standard control
  // classes ("Button", "Edit", "Static", "ListBox", "ComboBox",
  // "SysListView32", "msctls_updown32", "ScrollBar", "SysTabControl32",
  // "msctls_trackbar32") make those controls. A parent makes a child.
  virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* createParams = nullptr);
  virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* createParams = nullptr);
  virtual BOOL DestroyWindow();
  // Attaches this object to an existing window (a dialog's control).
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  BOOL Attach(HWND hwnd) { return SubclassWindow(hwnd); }
  HWND Detach() { return UnsubclassWindow(); }

  // State.
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL IsWindow() const { return m_hWnd != nullptr; }
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void GetWindowRect(LPRECT rect) const;  // screen coordinates, frame included
  void GetClientRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT pt) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT pt) const;
  void ScreenToClient(LPRECT rect) const;
  void CenterWindow(CWnd* alternateOwner = nullptr);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* wp) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* wp);
  BOOL BringWindowToTop();
  void SetForegroundWindow();

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static BOOL ReleaseCapture();
  static CWnd* GetActiveWindow();
  static CWnd* WindowFromPoint(POINT screenPt);
  CWnd* ChildWindowFromPoint(POINT clientPt) const;

  void SetWindowText(LPCTSTR text);
  CString GetWindowText() const;
  void GetWindowText(CString& text) const { text = GetWindowText(); }
  int GetWindowTextLength() const { return GetWindowText().GetLength(); }
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL bigIcon);
  void SetCursorShape(HCURSOR cursor);  // the class cursor of this window

  // Styles (the template's or the creator's; changes update the widget).
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  // Family.
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetOwner() const;
  void SetOwner(CWnd* owner);
  CWnd* GetTopLevelParent() const;
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
  CWnd* GetWindow(UINT cmd) const;
  void SetDlgItemText(int id, LPCTSTR text);
  CString GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, int value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first, int last, int check);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // The window's shape: a region the window owns from now on (null: the
  // whole rectangle). Outside it the window shows nothing and takes no input.
  int SetWindowRgn(HRGN region, BOOL redraw);

  // Painting.
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  void SetRedraw(BOOL redraw = TRUE);
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);

  // Timers by the program's ids. SetTimer again with the same id restarts it.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* timerProc = nullptr);
  BOOL KillTimer(UINT_PTR id);

  // Messages. SendMessage from another thread waits for the main thread.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  // Posts with a payload that the platform owns: the handler sees it as
  // lParam and must not delete it; it is freed exactly once in every case.
  BOOL PostMessage(UINT message, WPARAM wParam, std::unique_ptr<CMsgPayload> payload);
  static BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<CMsgPayload> payload);
  static BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

  // The message procedure: custom messages registered with MapMessage,
  // then the handlers below. Default() runs the platform's own handling of
  // the message in progress.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default();
  virtual BOOL PreTranslateMessage(MSG* msg);
  // A notification of this control to its parent, handed back first
  // (reflection); TRUE stops it reaching the parent.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;

  // Handlers.
  virtual int OnCreate(LPCREATESTRUCT cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void PostNcDestroy();
  virtual void PreSubclassWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnWindowPosChanged(WINDOWPOS* pos);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnMouseLeave();
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnContextMenu(CWnd* wnd, CPoint screenPoint);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual void OnClose();
  virtual void OnEnable(BOOL enable);
  virtual void OnCancelMode();
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);
  virtual UINT OnGetDlgCode();
  // Owner-drawn controls draw and measure their items (reflected requests).
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT mis);
  virtual void OnSysColorChange();

  // Platform-internal: the window's state kept beside its widget.
  WndPrivate* Private() const { return m_pPrivate.get(); }

 protected:
  // ON_MESSAGE: a handler for a message id (custom messages above all).
  void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> fn);

 private:
  std::unique_ptr<WndPrivate> m_pPrivate;
  friend struct WndPrivate;
};

// Dispatches a message to a window as if it had arrived (main thread).
LRESULT AfxCallWndProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

// The state of a key (high bit set while down, low bit toggled) from the
// modifiers and mouse buttons Qt knows.
short GetKeyState(int virtKey);
short GetAsyncKeyState(int virtKey);
BOOL GetCursorPos(LPPOINT pt);
BOOL SetCursorPos(int x, int y);
// Sets the pointer's shape over the window under it until the next move.
HCURSOR SetCursor(HCURSOR cursor);
DWORD GetMessagePos();
DWORD GetTickCount();
int GetSystemMetrics(int index);
BOOL IsMainThread();

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// GetWindow commands.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
