// The view's Layout commands: centring the selected item as one undo step,
// snapping to and showing the grid, the grid step and the units.
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "editing/ViewLayout.h"
#include "res/CommandIds.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

// An item the centring commands can move.
bool CanCenter(CRichChild* item) {
  // The null test comes first, so a missing selection is refused before its kind is read. The
  // three kinds are the ones CenterItem itself refuses.
  return item && item->m_strKind != "Cover" && item->m_strKind != "Page" && item->m_strKind != "Boundary";
}

// The selected item centred across (or down) its part as one undo step.
void CenterSelected(CTavrel6View& view, int error, BOOL horizontally) {
  RunGuarded(error, [&] {
    // This test comes before BeginUndoStep on purpose: CenterItem would refuse the same items, but
    // by then an undo step with nothing in it would already be open.
    if (!CanCenter(view.GetSelectedItem())) return;
    view.BeginUndoStep();
    view.CenterItem(horizontally);
    view.EndUndoStep();
  });
}

}  // namespace

void CTavrel6View::OnLayoutCenterHorizontally() { CenterSelected(*this, 113, TRUE); }

void CTavrel6View::OnLayoutCenterVertically() { CenterSelected(*this, 114, FALSE); }

void CTavrel6View::OnLayoutSnapToGrid() {
  RunGuarded(122, [&] {
    CSettings& s = theApp.m_settings;
    // A nonzero value of any size becomes 0, so the flag handed to the frame's check mark is
    // exactly 0 or 1.
    s.m_bSnapToGrid = s.m_bSnapToGrid ? 0 : 1;
    // The callback may be unset; the setting has changed either way.
    if (theApp.m_frame.checkSnapToGrid) theApp.m_frame.checkSnapToGrid(s.m_bSnapToGrid);
  });
}

void CTavrel6View::OnLayoutShowGrid() {
  RunGuarded(123, [&] {
    CSettings& s = theApp.m_settings;
    s.m_bShowGrid = s.m_bShowGrid ? 0 : 1;
    if (theApp.m_frame.checkShowGrid) theApp.m_frame.checkShowGrid(s.m_bShowGrid);
    // Unlike snapping, which matters only to later drags, the grid is visible, so the pages are
    // rendered again before the repaint.
    Redraw(nullptr, TRUE);
  });
}

void CTavrel6View::OnLayoutGridSize() {
  RunGuarded(120, [&] {
    CGridSizeDlg dlg(theApp.m_settings);
    // OK with both steps unchanged ends the dialog with -1, so the page is shown again only after
    // a real change.
    if (dlg.DoModal() == 1) ShowPage("");
  });
}

void CTavrel6View::OnLayoutUnits() {
  RunGuarded(559, [&] {
    CUnitsDlg dlg(theApp.m_settings);
    dlg.DoModal();
    // The result of the dialog isn't tested, so this refresh also follows a cancel. It is limited
    // to sheet "1" with a cover or page selected.
    if (m_strSheet != "1") return;
    CRichChild* item = GetSelectedItem();
    if (item && (item->m_strKind == "Cover" || item->m_strKind == "Page")) Editor().UpdatePropertyBar();
  });
}

// ---- The command handler ----

CLayoutCommands::CLayoutCommands(std::function<CTavrel6View*()> view) : m_view(std::move(view)) {
  auto on = [this](UINT id, void (CTavrel6View::*handler)()) {
    MapCommand(id, [this, handler] {
      // The view is asked for at each command instead of being kept, so a replaced view is picked
      // up, and a null one makes the command do nothing.
      if (CTavrel6View* v = m_view()) (v->*handler)();
    });
  };
  on(ID_LAYOUT_CENTER_HORZ, &CTavrel6View::OnLayoutCenterHorizontally);
  on(ID_LAYOUT_CENTER_VERT, &CTavrel6View::OnLayoutCenterVertically);
  on(ID_LAYOUT_SNAP_TO_GRID, &CTavrel6View::OnLayoutSnapToGrid);
  on(ID_LAYOUT_SHOW_GRID, &CTavrel6View::OnLayoutShowGrid);
  on(ID_LAYOUT_GRID_SIZE, &CTavrel6View::OnLayoutGridSize);
  on(ID_LAYOUT_UNITS, &CTavrel6View::OnLayoutUnits);
}

CLayoutCommands& LayoutCommands() {
  static CLayoutCommands commands([] { return theApp.GetView(); });
  return commands;
}
