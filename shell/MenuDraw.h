// How the program's menus are drawn: the background pattern behind every
// item (the menu bar patterned to its right end), the Edit captions that
// follow the selection and the clipboard, the mark on "Save As Default
// Design", and the icons of the program's image lists for normal,
// highlighted and disabled items and for check marks.
#pragma once

#include "platform/Core.h"
#include "platform/window/MenuResource.h"

class CImageList;

class CMenuDraw : public IMenuPainter {
 public:
  CString DisplayText(UINT id, const CString& text) override;
  CFont* MenuFont() override;
  void DrawBackground(CDC* dc, const RECT& rect, BOOL menuBar) override;
  void DrawItem(const MenuItemDraw& item) override;
  void DrawFrame(CDC* dc, const RECT& rect) override;
  int ItemExtraWidth(BOOL accelerator) override;
  int SideTitleWidth(const CString& title) override;
  void DrawSideTitle(CDC* dc, const RECT& strip, const CString& title, BOOL gradient) override;
  // A side title's strip, the frame's two pixels included.
  static constexpr int kSideTitleWidth = 16;
  // The caption starts this far into the item and ends this far before its end.
  static constexpr int kTextLeft = 28, kTextRight = 22, kAccelGap = 16;

  // The icon index of a command in the image lists, -1 for none.
  static int IconOf(UINT id);
  // The list an item's picture comes from.
  static CImageList* IconListFor(BOOL disabled);
  static constexpr int kCheckIcon = 12;

  // The painter every menu of the program is drawn with.
  static CMenuDraw& Instance();

 private:
  void DrawMark(CDC* dc, const RECT& rc, BOOL bold);
};
