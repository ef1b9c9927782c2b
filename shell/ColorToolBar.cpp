/*
 * Shows a two-row colour palette and a button for the Custom Color dialog, and colours the
 * selected item. Mouse moves set m_rcHover, PaintBar draws the swatch from it, and releasing the
 * button applies that cell's colour as one undo step. UpdateColor works the other way: it takes
 * the item's colour, gives it to the dialog and finds the palette box to mark. m_bGrayed, set
 * there for pages and images, turns off the mouse handling and the dialog command. Cell rectangles
 * are in bar coordinates, with the palette's corner at 5,3.
 */
#include "shell/ColorToolBar.h"

#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "res/ControlIds.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {
constexpr int kPaletteWidth = 739;
constexpr int kPaletteHeight = 19;
}  // namespace

CColorToolBar::CColorToolBar() = default;
CColorToolBar::~CColorToolBar() = default;

// Prefers the view shown in the main frame and falls back on the application's view, so the result
// can still be null.
CTavrel6View* CColorToolBar::View() const {
  if (CMainFrame* frame = GetMainFrame())
    if (CTavrel6View* view = frame->GetDesignView()) return view;
  return theApp.GetView();
}

BOOL CColorToolBar::CellAt(CPoint point, CRect& cell) {
  const CRect palette(5, 3, 5 + kPaletteWidth, 3 + kPaletteHeight);
  if (!palette.PtInRect(point)) return FALSE;
  // Cells are 9 pixels square. The point 30,14 gives x0 = 9 * (25 / 9) = 18 and y0 = 9 * (11 / 9)
  // = 9, and after the offset the cell runs from 23,12 to 32,21.
  const int x0 = 9 * ((point.x - 5) / 9), y0 = 9 * ((point.y - 3) / 9);
  cell = CRect(x0, y0, x0 + 9, y0 + 9);
  cell.OffsetRect(5, 3);
  // The palette is one pixel larger than 82 by 2 whole cells, so its last column and row of pixels
  // would start a cell outside it. At x 743 the cell 743 to 752 passes the edge at 744 and moves
  // back to 734 to 743, column 81.
  if (cell.right > palette.right) cell.OffsetRect(-9, 0);
  if (cell.bottom > palette.bottom) cell.OffsetRect(0, -9);
  return TRUE;
}

COLORREF CColorToolBar::CellColor(const CRect& cell) {
  // Undoes the offset of CellAt: a cell at 23,12 is column 18 / 9 = 2 and row 9 / 9 = 1. The
  // rectangle must come from CellAt, since any other origin would be rounded to a cell.
  const int column = (cell.left - 5) / 9, row = (cell.top - 3) / 9;
  return PaletteCellColor(column, row);
}

// Searches column by column, the lower row before the upper, so a colour that occurs twice gets
// the first match in that order. The box is 10 pixels wide and high, one more than a cell: column
// 2 in the lower row gives 18,9 to 28,19, which is 23,12 to 33,22 in the bar.
BOOL CColorToolBar::FindColorBox(COLORREF color, CRect& box) {
  for (int column = 0; column < 82; ++column) {
    const int i = 9 * column + 5;
    if (PaletteCellColor(column, 1) == color) {
      box = CRect(i - 5, 9, i + 5, 19);
      box.OffsetRect(5, 3);
      return TRUE;
    }
    if (PaletteCellColor(column, 0) == color) {
      box = CRect(i - 5, 0, i + 5, 10);
      box.OffsetRect(5, 3);
      return TRUE;
    }
  }
  return FALSE;
}

// The button starts at 739 + 5 + 3 = 747. A work area up to 800 wide gets the short caption and a
// bar of 747 + 48 + 1 = 796, which still fits; a wider one gets the icon and a bar of 842.
void CColorToolBar::ButtonLayout(int workWidth, CRect& rect, CString& caption, BOOL& icon, int& barWidth) {
  const int left = kPaletteWidth + 5 + 3;
  if (workWidth <= 800) {
    rect = CRect(left, 3, left + 48, 3 + kPaletteHeight);
    caption = "Custom";
    icon = FALSE;
  } else {
    rect = CRect(left, 0, left + 94, kPaletteHeight + 6);
    caption = "Custom Color";
    icon = TRUE;
  }
  barWidth = left + rect.Width() + 1;
}

void CColorToolBar::CreateControls() {
  RunGuarded(830, [&] {
    const CRect work = AfxGetWorkArea();
    m_imgPalette.LoadBitmap(IDB_COLOR_PALETTE);
    m_imgPaletteGray.LoadBitmap(IDB_COLOR_PALETTE_GRAY);
    m_nCellSize = 9;
    CRect button;
    CString caption;
    BOOL icon = FALSE;
    int barWidth = 0;
    ButtonLayout(work.Width(), button, caption, icon, barWidth);
    m_btnCustomColor.Create(caption, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, button, this, ID_CUSTOM_COLOR);
    m_btnCustomColor.m_bDialogFont = 0;
    m_btnCustomColor.SetFont(&theApp.m_fontUI, FALSE);
    if (icon) m_btnCustomColor.SetIcon(theApp.m_imlTools.ExtractIcon(39), theApp.m_imlTools.ExtractIcon(39));
    m_btnCustomColor.DrawTransparent(FALSE);
    m_btnCustomColor.SetTooltipText("Open the custom color dialog box.", TRUE);
    m_rcPalette = CRect(5, 3, 5 + kPaletteWidth, 3 + kPaletteHeight);
    const UINT ids[] = {ID_PLACEHOLDER_BUTTON};
    SetButtons(ids, 1);
    // The tool bar has a single placeholder button with image -1; what the user sees is drawn by
    // PaintBar or belongs to the child button.
    SetButtonInfo(0, ID_PLACEHOLDER_BUTTON, TBBS_BUTTON, -1);
    SetSizes(CSize(barWidth, 25), CSize(1, 1));
    MapCommand(ID_CUSTOM_COLOR, [this] { OnCustomColor(); });
  });
}

// Paints back to front: background, palette, selection box, then the hover swatch, which may
// therefore cover the box.
void CColorToolBar::PaintBar(CDC* dc) {
  RunGuarded(831, [&] {
    CRect client;
    GetClientRect(&client);
    theApp.PaintBackground(dc, client.left, client.top, client.right + 3, client.bottom + 3, 0, 0, 1);
    // The palette.
    CBitmap& bmp = m_bGrayed ? m_imgPaletteGray : m_imgPalette;
    if (bmp.GetSafeHandle()) {
      CDC mem;
      mem.CreateCompatibleDC(dc);
      CBitmap* old = mem.SelectObject(&bmp);
      dc->BitBlt(m_nPaletteLeft, m_nPaletteTop, kPaletteWidth, kPaletteHeight, &mem, 0, 0, SRCCOPY);
      // The bitmap is a member that outlives the memory DC, so it is deselected before that DC is
      // destroyed.
      mem.SelectObject(old);
    }
    // The selection box in the colour of the Custom Color dialog.
    if (!m_rcSelection.IsRectEmpty() && !m_bBoxOnCustom && !m_bGrayed) {
      // UpdateColor has given the dialog the item's colour, so the box is filled from there. When
      // the box stands for the Custom button, m_bBoxOnCustom keeps it from being painted.
      const COLORREF c = m_dlgCustomColor.GetColor();
      CRect fill = m_rcSelection;
      fill.InflateRect(2, 2);
      dc->FillSolidRect(&fill, c);
      CRect frame = fill;
      frame.InflateRect(1, 1);
      // Inverting all 24 colour bits gives the frame: white gets a black one.
      dc->Draw3dRect(&frame, c ^ 0xFFFFFF, c ^ 0xFFFFFF);
    }
    // The swatch of the cell under the pointer.
    if (!m_rcHover.IsRectEmpty() && !m_bGrayed) {
      CRect swatch = m_rcHover;
      swatch.right += 1;
      swatch.bottom += 1;
      if (m_bPressedLook) swatch.OffsetRect(1, 1);
      const COLORREF c = CellColor(m_rcHover);
      CRect fill = swatch;
      fill.InflateRect(2, 2);
      dc->FillSolidRect(&fill, c);
      CRect frame = fill;
      frame.InflateRect(1, 1);
      dc->Draw3dRect(&frame, c ^ 0xFFFFFF, c ^ 0xFFFFFF);
    }
  });
}

BOOL CColorToolBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CColorToolBar::OnPaint() {
  CPaintDC dc(this);
  PaintBar(&dc);
}

void CColorToolBar::OnMouseMove(UINT flags, CPoint point) {
  CToolBar::OnMouseMove(flags, point);
  RunGuarded(832, [&] {
    if (m_bGrayed) return;
    CRect cell;
    if (CellAt(point, cell)) {
      // Updated before the test for an unchanged cell, so the pressed state is current even when
      // nothing is redrawn.
      m_bPressedLook = (flags & MK_LBUTTON) ? 1 : 0;
      if (cell == m_rcHover) return;
      m_rcHover = cell;
      Invalidate(FALSE);
    } else if (!m_rcHover.IsRectNull()) {
      m_rcHover.SetRectEmpty();
      Invalidate(FALSE);
    }
  });
}

// No more moves arrive once the pointer has left, so the swatch has to be removed here.
void CColorToolBar::OnMouseLeave() {
  CToolBar::OnMouseLeave();
  if (!m_rcHover.IsRectNull()) {
    m_rcHover.SetRectEmpty();
    Invalidate(FALSE);
  }
}

void CColorToolBar::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(833, [&] {
    if (m_bGrayed) return;
    // With the hover cell cleared, the call to OnMouseMove takes the same cell as new and redraws
    // it in its pressed look.
    m_rcHover.SetRectEmpty();
    OnMouseMove(flags | MK_LBUTTON, point);
    // Clicks on the palette are kept from the base class, which handles only those outside it.
    if (!m_rcPalette.PtInRect(point)) CToolBar::OnLButtonDown(flags, point);
  });
}

void CColorToolBar::OnLButtonUp(UINT flags, CPoint point) {
  RunGuarded(834, [&] {
    if (m_bGrayed) return;
    CTavrel6View* view = View();
    // Nothing is picked without a selection, so no empty step is made.
    if (!m_rcHover.IsRectEmpty() && view && view->GetSelectedItem()) {
      const COLORREF c = CellColor(m_rcHover);
      view->BeginUndoStep();
      // The order and colour entries before the change are mirrored by the next entries after it,
      // in reverse. SetColor has to stay between the two pairs, or the step would not hold both
      // states.
      view->RecordUndoEntry("prevOrder", nullptr, "", "");
      view->RecordUndoEntry("prevColor", nullptr, "", "");
      view->m_bWaitCursor = 0;
      view->Editor().SetColor(c, TRUE);
      view->m_bWaitCursor = 1;
      // Moves the selection box to the new colour; null means the selected item.
      UpdateColor(nullptr);
      view->EditingHost().SetFocusToView();
      view->RecordUndoEntry("nextColor", nullptr, "", "");
      view->RecordUndoEntry("nextOrder", nullptr, "", "");
      view->EndUndoStep();
    }
    // Cleared again so that the cell under the pointer is redrawn without the pressed look.
    m_rcHover.SetRectEmpty();
    OnMouseMove(flags & ~MK_LBUTTON, point);
    if (!m_rcPalette.PtInRect(point)) CToolBar::OnLButtonUp(flags, point);
  });
}

void CColorToolBar::ClearSelectionBox() {
  RunGuarded(936, [&] {
    if (m_rcSelection.IsRectEmpty()) return;
    m_rcSelection.SetRectEmpty();
    Invalidate(FALSE);
  });
}

void CColorToolBar::UpdateCustomColorDlg() {
  RunGuarded(937, [&] { m_dlgCustomColor.RememberColor(); });
}

void CColorToolBar::OnCustomColor() {
  RunGuarded(835, [&] {
    // UpdateColor creates the dialog when it first has an item, so until then the button does
    // nothing.
    if (m_bGrayed || !m_dlgCustomColor.m_hWnd) return;
    m_dlgCustomColor.RedrawAll();
    m_dlgCustomColor.ShowWindow(SW_SHOW);
  });
}

void CColorToolBar::UpdateColor(CRichChild* item) {
  RunGuarded(836, [&] {
    CTavrel6View* view = View();
    if (!item && view) item = view->GetSelectedItem();
    // With no item given and none selected, the bar keeps its present look.
    if (!item) return;
    m_rcSelection.SetRectEmpty();
    BOOL box = TRUE;
    // The bar is first put back to its normal state, and grayed again below if the item is a page
    // or an image.
    if (m_btnCustomColor.m_hWnd && m_bGrayed)
      m_btnCustomColor.SetIcon(theApp.m_imlTools.ExtractIcon(39), theApp.m_imlTools.ExtractIcon(39));
    m_btnCustomColor.m_bLocked = 0;
    m_bGrayed = 0;
    if (view && view->Editor().IsCoveredByBackground(item)) box = FALSE;
    COLORREF color = RGB(255, 255, 255);
    if (item->m_strKind == "Page" || item->m_strKind == "Image") {
      m_bGrayed = 1;
      box = FALSE;
      if (m_btnCustomColor.m_hWnd)
        m_btnCustomColor.SetIcon(theApp.m_imlTools.ExtractIcon(40), theApp.m_imlTools.ExtractIcon(40));
      m_btnCustomColor.m_bLocked = 1;
    } else if (item->IsTextKind()) {
      // The colour shown is that of the first selected character. For a selection from 3 to 7,
      // characters 4, 5 and 6 are compared with character 3; for a bare caret the loop does not
      // run. The ends are swapped first because they can come in reverse order.
      int s = 0, e = 0;
      if (view) view->Editor().GetSelection(s, e);
      if (s > e) std::swap(s, e);
      if (const COLORREF* c = CObjectEditor::GetColorAt(item, s)) color = *c;
      // A selection whose characters change colour is mixed: no box.
      for (int i = s + 1; box && i < e && i < item->m_arColors.GetSize(); ++i)
        if (item->m_arColors[i] && *static_cast<COLORREF*>(item->m_arColors[i]) != color) box = FALSE;
    } else if (const COLORREF* c = CObjectEditor::GetColorAt(item, 0)) {
      color = *c;
    }
    if (!m_dlgCustomColor.m_hWnd) m_dlgCustomColor.Create(GetMainFrame() ? static_cast<CWnd*>(GetMainFrame()) : nullptr);
    // Must come before the repaint, because PaintBar fills the selection box with the dialog's
    // colour.
    m_dlgCustomColor.SetColor(color);
    if (m_dlgCustomColor.m_hWnd && m_dlgCustomColor.IsWindowVisible()) m_dlgCustomColor.RedrawAll();
    if (box) {
      CRect found;
      if (FindColorBox(color, found)) {
        m_rcSelection = found;
        m_bBoxOnCustom = 0;
      } else if (m_btnCustomColor.m_hWnd) {
        // A colour outside the palette is marked on the Custom button, whose rectangle is
        // converted from screen to bar coordinates.
        m_btnCustomColor.GetWindowRect(&m_rcSelection);
        ScreenToClient(&m_rcSelection);
        m_bBoxOnCustom = 1;
      }
    }
    Invalidate(FALSE);
    if (m_btnCustomColor.m_hWnd) m_btnCustomColor.Invalidate();
  });
}

void CColorToolBar::OnWindowPosChanged(WINDOWPOS* pos) {
  RunGuarded(837, [&] {
    // Only showing or hiding the bar changes its menu check; plain moves and resizes leave it
    // alone.
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
      if (CMainFrame* frame = GetMainFrame())
        frame->CheckToolbarsItem(ID_TOOLBARS_COLOR, (pos->flags & SWP_SHOWWINDOW) != 0);
  });
  CToolBar::OnWindowPosChanged(pos);
}

void CColorToolBar::OnDestroy() {
  RunGuarded(837, [&] {
    // The dialog was created with the main frame as its parent, so it would not go away with this
    // bar's window.
    if (m_dlgCustomColor.m_hWnd) m_dlgCustomColor.DestroyWindow();
    if (m_btnCustomColor.m_hWnd) m_btnCustomColor.DestroyWindow();
  });
  CToolBar::OnDestroy();
}
