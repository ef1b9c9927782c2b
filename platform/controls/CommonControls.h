// The common controls: report list views, scroll bars, spin buttons, tab
// controls and popup menus.
#pragma once

#include <memory>

#include <vector>

#include "platform/window/Wnd.h"

// Notifications (WM_NOTIFY codes).
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

// Scroll codes of WM_HSCROLL and WM_VSCROLL.
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINELEFT = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_LINERIGHT = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;
constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;

constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVHT_ONITEM = 0x000E;
constexpr UINT LVHT_NOWHERE = 0x0001;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  POINT ptAction{0, 0};
  LPARAM lParam = 0;
};
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};
struct LVHITTESTINFO {
  POINT pt{0, 0};
  UINT flags = 0;
  int iItem = -1;
  int iSubItem = 0;
};

// A report list view: columns, items with sub-items, item data, selection,
// hit tests and sorting by the program's comparison.
class CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int col);
  int GetColumnCount() const;
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int width);
  int InsertItem(int item, LPCTSTR text);
  BOOL SetItemText(int item, int subItem, LPCTSTR text);
  CString GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  DWORD_PTR GetItemData(int item) const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  int GetNextItem(int start, UINT flags) const;
  int GetSelectedCount() const;
  BOOL EnsureVisible(int item, BOOL partialOK);
  BOOL GetItemRect(int item, LPRECT rect, UINT code = 0) const;
  int HitTest(CPoint pt, UINT* flags = nullptr) const;
  int HitTest(LVHITTESTINFO* info) const;
  int GetTopIndex() const;
  // Sorts the items: compare(data1, data2, param) < 0 puts item 1 first.
  using CompareFunc = int (*)(LPARAM, LPARAM, LPARAM);
  BOOL SortItems(CompareFunc compare, DWORD_PTR param);
  // Hides the items and the header (what the window paints shows instead).
  void ShowItems(BOOL show);
};

class CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetScrollPos() const;
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int* minPos, int* maxPos) const;
  void SetPageSize(int page);
};

// An up-down control: steps its buddy's number (or its own position).
class CSpinButtonCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetRange(int lower, int upper);
  void SetRange32(int lower, int upper) { SetRange(lower, upper); }
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);
  int GetPos() const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
  // One step up (+1) or down (-1), as a click on an arrow does.
  void Step(int delta);
};

// Tab controls. With TCS_OWNERDRAWFIXED the control draws each tab's frame
// and asks its parent to draw the inside (WM_DRAWITEM, reflected to the
// control's DrawItem, type ODT_TAB, the selected tab with ODS_SELECTED).
// Before painting, the control is sent WM_ERASEBKGND with a DC on which what
// it draws lies beneath the tabs.
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr UINT ODT_TAB = 101;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
struct TCITEM {
  UINT mask = 0;
  DWORD dwState = 0;
  DWORD dwStateMask = 0;
  LPSTR pszText = nullptr;
  int cchTextMax = 0;
  int iImage = -1;
  LPARAM lParam = 0;
};

class CImageList;

class CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int InsertItem(int item, LPCTSTR text);
  int InsertItem(int item, LPCTSTR text, int image);
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int item);
  CString GetItemText(int item) const;
  BOOL GetItemRect(int item, LPRECT rect) const;
  // Text (up to cchTextMax - 1 characters) and image index by mask.
  BOOL GetItem(int item, TCITEM* tcItem) const;
  BOOL SetItem(int item, TCITEM* tcItem);
  // The list is not owned; null removes it. The previous list.
  CImageList* SetImageList(CImageList* images);
  CImageList* GetImageList() const;
  // larger FALSE: a window rectangle becomes the display area below the
  // tabs; TRUE: a display area becomes the window rectangle.
  void AdjustRect(BOOL larger, LPRECT rect) const;
};

// Popup menus.
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
// Menu titles: a strip down the menu's left side, drawn with a gradient.
constexpr UINT MFT_SIDE_TITLE = 0x0002;
constexpr UINT MFT_GRADIENT = 0x0004;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR idOrSubmenu = 0, LPCTSTR text = nullptr);
  UINT GetMenuItemCount() const { return static_cast<UINT>(m_items.size()); }
  UINT GetMenuItemID(int pos) const;
  UINT CheckMenuItem(UINT id, UINT check);
  UINT EnableMenuItem(UINT id, UINT enable);
  CMenu* GetSubMenu(int pos) const;
  // Shows the menu at the screen point. With TPM_RETURNCMD the chosen
  // command comes back (0 for none); otherwise it is sent to owner as
  // WM_COMMAND and the result is TRUE when something was chosen.
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
  // Replaces the interaction (tests choose an item): returns the command.
  using Chooser = UINT (*)(const CMenu& menu);
  static Chooser SetChooser(Chooser chooser);

  struct Item {
    UINT flags;
    UINT id;
    CString text;
    CMenu* submenu;
    // The item's own picture, drawn before its caption.
    const CImageList* images = nullptr;
    int image = -1;
  };
  // Gives the item of this command (MF_BYCOMMAND) or at this position
  // (MF_BYPOSITION) a picture from an image list; null takes it away.
  BOOL SetItemImage(UINT idOrPos, UINT flags, const CImageList* images, int image);
  // The room the items' pictures get (16 x 16 unless set).
  void SetIconSize(int cx, int cy) { m_iconSize = SIZE{cx, cy}; }
  SIZE GetIconSize() const { return m_iconSize; }
  // A title for the menu; with MFT_SIDE_TITLE it stands in a strip down the
  // menu's left side, before the items (other titles are not shown).
  void SetMenuTitle(LPCTSTR title, UINT flags) {
    m_strTitle = title ? title : "";
    m_nTitleFlags = flags;
    m_bHasTitle = TRUE;
  }
  BOOL HasMenuTitle() const { return m_bHasTitle; }
  const CString& GetMenuTitle() const { return m_strTitle; }
  UINT GetMenuTitleFlags() const { return m_nTitleFlags; }
  const std::vector<Item>& Items() const { return m_items; }

  // Menu resources and the menu bar (platform/window/MenuResource.cpp).
  BOOL CreateMenu();
  // Builds the menu from a registered menu resource; its submenus belong to it.
  BOOL LoadMenu(UINT resourceId);
  // MF_CHECKED, MF_GRAYED, MF_POPUP ... of an item (MF_BYCOMMAND searches
  // the submenus too); (UINT)-1 when there is no such item.
  UINT GetMenuState(UINT idOrPos, UINT flags) const;
  CString GetMenuString(UINT idOrPos, UINT flags) const;
  // Replaces an item's flags, id and text (a popup keeps its submenu).
  BOOL ModifyMenu(UINT idOrPos, UINT flags, UINT_PTR newId = 0, LPCTSTR text = nullptr);
  BOOL InsertMenu(UINT pos, UINT flags, UINT_PTR idOrSubmenu = 0, LPCTSTR text = nullptr);
  BOOL DeleteMenu(UINT idOrPos, UINT flags);
  // A submenu this menu owns from now on.
  CMenu* AdoptSubmenu(std::unique_ptr<CMenu> submenu);

 private:
  BOOL m_bCreated = FALSE;
  SIZE m_iconSize{16, 16};
  BOOL m_bHasTitle = FALSE;
  CString m_strTitle;
  UINT m_nTitleFlags = 0;
  std::vector<Item> m_items;
  std::vector<std::unique_ptr<CMenu>> m_owned;
};
