/*
 * Paints menu items over the application's background pattern. DrawItem takes one of three routes,
 * for an item on the menu bar, a separator or a drop-down row, and a row is built up in layers:
 * pattern, highlight, marks and picture, then text. IconOf and IconListFor choose the picture, and
 * ItemExtraWidth reserves the same margins that DrawItem leaves around the text. The selection,
 * the clipboard and the frame's view are read anew at each call, so the painter object itself
 * keeps no state.
 */
#include "shell/MenuDraw.h"

#include <map>

#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "platform/system/Clipboard.h"
#include "res/CommandIds.h"
#include "shell/DockPanel.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {

// Commands that do the same thing from the Edit menu and from a context menu share an index, such
// as 4 for both cuts.
const std::map<UINT, int>& Icons() {
  static const std::map<UINT, int> icons = {
      {ID_FILE_NEW, 0},        {ID_FILE_OPEN, 1},           {ID_FILE_SAVE, 2},          {ID_FILE_PRINT, 3},
      {ID_EDIT_CUT, 4},        {ID_CONTEXT_CUT_TEXT, 4},    {ID_EDIT_COPY, 5},          {ID_CONTEXT_COPY_TEXT, 5},
      {ID_EDIT_PASTE, 6},      {ID_CONTEXT_PASTE_TEXT, 6},  {ID_EDIT_DELETE_OBJECT, 7}, {ID_CONTEXT_DELETE_OBJECT, 7},
      {ID_EDIT_UNDO, 8},       {ID_EDIT_REDO, 9},           {ID_HELP_HELP, 10},         {ID_LAYOUT_CENTER_HORZ, 13},
      {ID_LAYOUT_CENTER_VERT, 14}};
  return icons;
}

// The kit's own icons that the frame gives items (same list, no swaps).
int KitIconOf(UINT id) { return id == ID_LAYOUT_CHANGE_TEMPLATE ? 24 : -1; }

// Null when there is no frame or nothing is selected. The frame replaces a null edit state with an
// empty one, so the inner call needs no check.
CRichChild* SelectedItem() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->GetEditCommandState()->SelectedItem() : nullptr;
}

// "Cut Object" -> "Cut Image" and the like, in the text before and after a tab.
CString Swap(const CString& text, const char* from, const char* to) {
  CString s = text;
  s.Replace(from, to);
  return s;
}

}  // namespace

CMenuDraw& CMenuDraw::Instance() {
  static CMenuDraw painter;
  return painter;
}

int CMenuDraw::IconOf(UINT id) {
  auto it = Icons().find(id);
  return it == Icons().end() ? -1 : it->second;
}

CImageList* CMenuDraw::IconListFor(BOOL disabled) {
  CMainFrame* frame = GetMainFrame();
  // Without a frame or a created list, a disabled item falls back to the normal list. The result
  // is null when that one is not created either, so callers test it.
  if (disabled && frame && frame->m_ilMenuIcons.IsCreated()) return &frame->m_ilMenuIcons;
  return theApp.m_imlDialog.IsCreated() ? &theApp.m_imlDialog : nullptr;
}

CString CMenuDraw::DisplayText(UINT id, const CString& text) {
  // Paste follows the clipboard, whatever is selected, so it is settled before the selection is
  // looked at.
  if (id == ID_EDIT_PASTE_OBJECT && IsClipboardFormatAvailable(CF_DIB)) return Swap(text, "Paste Object", "Paste Image");
  CRichChild* item = SelectedItem();
  if (!item || item->m_strKind != "Image") return text;
  switch (id) {
    case ID_EDIT_CUT_OBJECT: return Swap(text, "Cut Object", "Cut Image");
    case ID_EDIT_COPY_OBJECT: return Swap(text, "Copy Object", "Copy Image");
    case ID_EDIT_DELETE_OBJECT:
    case ID_CONTEXT_DELETE_OBJECT: return Swap(text, "Delete Object", "Delete Image");
    default: return text;
  }
}

CFont* CMenuDraw::MenuFont() { return theApp.m_fontUI.GetSafeHandle() ? &theApp.m_fontUI : nullptr; }

void CMenuDraw::DrawBackground(CDC* dc, const RECT& r, BOOL menuBar) {
  (void)menuBar;
  theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
}

// This makes 28 + 22 = 50 pixels around the caption, or 66 with an accelerator, whose extra 16
// keep the two texts apart.
int CMenuDraw::ItemExtraWidth(BOOL accelerator) { return kTextLeft + kTextRight + (accelerator ? kAccelGap : 0); }

int CMenuDraw::SideTitleWidth(const CString&) { return kSideTitleWidth; }

void CMenuDraw::DrawSideTitle(CDC* dc, const RECT& r, const CString& title, BOOL gradient) {
  // The caption colours of the panels, standing: the first at the bottom.
  const COLORREF c1 = GetSysColor(COLOR_ACTIVECAPTION);
  const COLORREF c2 = gradient ? GetSysColor(COLOR_GRADIENTACTIVECAPTION) : c1;
  const int n = r.bottom - r.top;
  // One row per step from the bottom up: with n = 100, k = 0 paints y = bottom - 1 and k = 99
  // paints the top row.
  for (int k = 0; k < n; ++k)
    dc->FillSolidRect(r.left, r.bottom - 1 - k, r.right - r.left, 1, CSizingControlBar::GradientColor(c1, c2, k, n));
  CString text = title;
  text.Trim();
  if (text.IsEmpty()) return;
  // The title reads upwards from the bottom.
  LOGFONT lf{};
  // Starts from a copy of the menu font's description, so the shared font keeps its own weight and
  // direction. Without a menu font the zeroed fields leave the choice to GDI.
  if (CFont* f = MenuFont()) f->GetLogFont(&lf);
  lf.lfWeight = FW_BOLD;
  // The angles are in tenths of a degree: 900 is a quarter turn anticlockwise.
  lf.lfEscapement = lf.lfOrientation = 900;
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* old = dc->SelectObject(&font);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_CAPTIONTEXT));
  dc->TextOut(r.left + 1, r.bottom - 6, text);
  // The local font must leave the DC before its destructor deletes it.
  dc->SelectObject(old);
}

void CMenuDraw::DrawFrame(CDC* dc, const RECT& r) {
  // A drop-down menu stands out from the window with a raised frame.
  CRect f(r);
  dc->Draw3dRect(&f, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW));
  f.DeflateRect(1, 1);
  dc->Draw3dRect(&f, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void CMenuDraw::DrawMark(CDC* dc, const RECT& rc, BOOL bold) {
  // A tick centred in the last 22 pixels, one pixel down.
  const int cx = rc.right - 11, cy = (rc.top + rc.bottom) / 2 + 1;
  CPen pen(PS_SOLID, bold ? 2 : 1, GetSysColor(COLOR_MENUTEXT));
  CPen* old = dc->SelectObject(&pen);
  for (int d = 0; d < (bold ? 2 : 1); ++d) {
    // For an item 200 wide and 20 high at the origin, the centre is (189, 11) and the stroke runs
    // (185, 10), (188, 13), (194, 7). Bold repeats it one pixel lower with a two-pixel pen.
    dc->MoveTo(cx - 4, cy - 1 + d);
    dc->LineTo(cx - 1, cy + 2 + d);
    dc->LineTo(cx + 5, cy - 4 + d);
  }
  dc->SelectObject(old);
}

void CMenuDraw::DrawItem(const MenuItemDraw& it) {
  CDC* dc = it.dc;
  if (!dc) return;
  CRect r(it.rcItem);
  // 1. The background pattern; the bar's last item reaches to its end.
  CRect fill = r;
  // Only the fill is widened; highlight and caption keep to r. With nBarRight = 600 the pattern
  // runs to 604.
  if (it.bMenuBar && it.bLastOnBar) fill.right = it.nBarRight + 4;
  theApp.PaintBackground(dc, fill.left, fill.top, fill.right, fill.bottom, 0, 0, 1);
  CFont* font = MenuFont();
  // Stays null when there is no menu font, and then nothing is put back; each later exit checks
  // it.
  CFont* oldFont = font ? dc->SelectObject(font) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  if (it.bMenuBar) {
    // A disabled item on the bar is highlighted too, unlike a disabled row of a drop-down.
    if (it.bSelected) {
      CRect h = r;
      h.DeflateRect(1, 1);
      dc->FillSolidRect(&h, RGB(200, 218, 240));
      dc->Draw3dRect(&h, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    dc->SetTextColor(GetSysColor(it.bDisabled ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    dc->DrawText(it.text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont) dc->SelectObject(oldFont);
    return;
  }
  if (it.bSeparator) {
    // For a row from 0 to 8, y is 4: the dark line lies at 3 and the light one at 4, which reads
    // as a groove.
    const int y = (r.top + r.bottom) / 2;
    dc->FillSolidRect(r.left + 4, y - 1, r.Width() - 8, 1, GetSysColor(COLOR_BTNSHADOW));
    dc->FillSolidRect(r.left + 4, y, r.Width() - 8, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    if (oldFont) dc->SelectObject(oldFont);
    return;
  }
  // The kit's highlight of the selected item.
  if (it.bSelected && !it.bDisabled) {
    CRect h = r;
    h.DeflateRect(2, 0);
    dc->FillSolidRect(&h, RGB(200, 218, 240));
    dc->Draw3dRect(&h, RGB(51, 123, 204), RGB(51, 123, 204));
  }
  // 3. The default-design mark.
  CMainFrame* frame = GetMainFrame();
  CTavrel6View* view = frame ? frame->GetDesignView() : nullptr;
  if (it.id == ID_FILE_SAVE_AS_DEFAULT && view && view->m_bSavedAsDefault) DrawMark(dc, r, FALSE);
  // 4. The item's picture: the disabled and the highlighted ones from the
  // program's lists; 5. a check mark without picture is icon 12.
  const int icon = IconOf(it.id) >= 0 ? IconOf(it.id) : KitIconOf(it.id);
  const int iconTop = r.top + (r.Height() - 16) / 2;
  int cx = 0, cy = 0;
  // A command in the program's table never uses the item's own list. An index out of range falls
  // through to the kit's icon or the check icon. GetIconSize also fills cx and cy for the centring
  // below.
  if (IconOf(it.id) < 0 && it.pImages && it.nImage >= 0 && it.nImage < it.pImages->GetImageCount() &&
      it.pImages->GetIconSize(&cx, &cy)) {
    // The item's own picture (a drop-down button's options), centred on the row.
    const CPoint at(r.left + 4, r.top + (r.Height() - cy) / 2);
    if (it.bDisabled) it.pImages->DrawDisabled(dc, it.nImage, at);
    else it.pImages->Draw(dc, it.nImage, at, ILD_TRANSPARENT);
    // With the picture column taken, the check moves to the right margin as a tick.
    if (it.bChecked) DrawMark(dc, r, TRUE);
  } else if (icon >= 0) {
    // A kit icon asks for the normal list even when the item is disabled, because its index
    // belongs to that list; only the text then turns grey.
    CImageList* list = IconListFor(it.bDisabled && IconOf(it.id) >= 0);
    if (list) list->Draw(dc, icon, CPoint(r.left + 4, iconTop), ILD_TRANSPARENT);
    if (it.bChecked) DrawMark(dc, r, TRUE);
  } else if (it.bChecked) {
    CImageList* list = IconListFor(it.bDisabled);
    if (list) list->Draw(dc, kCheckIcon, CPoint(r.left - 2 + 6, iconTop), ILD_TRANSPARENT);
  }
  // The caption and its accelerator.
  CString caption = it.text, accel;
  // In "Undo\tCtrl+Z" the tab is at 4, which gives "Undo" and "Ctrl+Z"; without a tab accel stays
  // empty.
  if (int tab = caption.Find('\t'); tab >= 0) {
    accel = caption.Mid(tab + 1);
    caption = caption.Left(tab);
  }
  // Both texts share this rectangle, one aligned to each side. Its margins keep them clear of a
  // 16-pixel picture on the left and of the tick or arrow on the right.
  CRect text(r.left + kTextLeft, r.top, r.right - kTextRight, r.bottom);
  auto draw = [&](COLORREF c, int dx, int dy) {
    dc->SetTextColor(c);
    CRect t = text;
    t.OffsetRect(dx, dy);
    dc->DrawText(caption, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // DT_NOPREFIX shows an & in the accelerator as it is, while in the caption it underlines the
    // next letter.
    if (!accel.IsEmpty()) dc->DrawText(accel, -1, &t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  };
  if (it.bDisabled) {
    // The light copy goes first, one pixel right and down, so that the grey text lies over it and
    // looks engraved.
    draw(RGB(245, 245, 245), 1, 1);
    draw(RGB(128, 128, 128), 0, 0);
  } else {
    draw(GetSysColor(COLOR_MENUTEXT), 0, 0);
  }
  if (it.bPopup) {
    // The submenu's arrow.
    const int cx = r.right - 10, cy = (r.top + r.bottom) / 2;
    // Four columns of height 7, 5, 3 and 1, each starting a pixel lower than the last, form a
    // triangle pointing right.
    for (int k = 0; k < 4; ++k) dc->FillSolidRect(cx - 2 + k, cy - 3 + k, 1, 7 - 2 * k, GetSysColor(COLOR_MENUTEXT));
  }
  if (oldFont) dc->SelectObject(oldFont);
}
