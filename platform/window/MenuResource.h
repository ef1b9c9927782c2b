// Menu resources: menus kept as data (the program's res/Menus*.cpp) and
// built into CMenu objects by id, and the drawing hook that paints the
// items of every menu the platform shows.
#pragma once

#include <functional>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/gdi/GdiTypes.h"

// One line of a menu resource: depth 0 are the menu bar's popups (or the
// popups of a context menu resource), deeper lines their items. A line with
// MF_POPUP opens a submenu that the following deeper lines fill.
struct MenuTemplateLine {
  int depth;
  UINT flags;
  UINT id;
  const char* text;
};

void AfxRegisterMenu(UINT resourceId, std::vector<MenuTemplateLine> lines);
BOOL AfxHasMenu(UINT resourceId);

class CDC;
class CImageList;

// What the drawing hook is told of one item.
struct MenuItemDraw {
  CDC* dc = nullptr;
  RECT rcItem{};        // the item's rectangle in the menu's coordinates
  UINT id = 0;          // command id; 0 for separators and popups
  CString text;         // caption as the menu holds it ("&Save\tCtrl+S")
  BOOL bMenuBar = FALSE;
  BOOL bLastOnBar = FALSE;  // the menu bar's last item
  int nBarRight = 0;        // the menu bar's width (for its last item)
  BOOL bSeparator = FALSE;
  BOOL bSelected = FALSE;
  BOOL bDisabled = FALSE;
  BOOL bChecked = FALSE;
  BOOL bPopup = FALSE;  // opens a submenu
  // The item's own picture (CMenu::SetItemImage), null for none, and the
  // room the menu gives pictures (CMenu::SetIconSize).
  const CImageList* pImages = nullptr;
  int nImage = -1;
  SIZE szIcon{16, 16};
};

// The program's menu painter: draws each item of every menu and of the menu
// bar itself (the toolkit lays them out). Without one the toolkit draws.
class CFont;
class IMenuPainter {
 public:
  virtual ~IMenuPainter() = default;
  // The caption to show for an item of a drop-down menu (ids stay).
  virtual CString DisplayText(UINT id, const CString& text) { (void)id; return text; }
  // The font items are measured and drawn with; null for the toolkit's.
  virtual CFont* MenuFont() { return nullptr; }
  // The whole menu or menu bar before its items.
  virtual void DrawBackground(CDC* dc, const RECT& rect, BOOL menuBar) { (void)dc, (void)rect, (void)menuBar; }
  virtual void DrawItem(const MenuItemDraw& item) = 0;
  // A drop-down menu's frame, drawn over its items' edges.
  virtual void DrawFrame(CDC* dc, const RECT& rect) { (void)dc, (void)rect; }
  // Room a drop-down item needs besides its caption's text (the picture
  // before it, the margin after it, the gap before an accelerator).
  virtual int ItemExtraWidth(BOOL accelerator) { (void)accelerator; return 0; }
  // A side title's strip: its width (0: none), and its drawing in the strip
  // at the menu's left, under the frame.
  virtual int SideTitleWidth(const CString& title) { (void)title; return 0; }
  virtual void DrawSideTitle(CDC* dc, const RECT& strip, const CString& title, BOOL gradient) {
    (void)dc, (void)strip, (void)title, (void)gradient;
  }
};

void AfxSetMenuPainter(IMenuPainter* painter);
IMenuPainter* AfxGetMenuPainter();
