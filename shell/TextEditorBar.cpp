/*
 * Builds the panel's edits, combo, grid and buttons and keeps them in step with the design's
 * texts. SetItem picks the disc, renames the fields for it and reloads them; LoadField fetches one
 * text from the view, shows it and notes it in m_strShown, which RefreshStaleFields compares
 * later. A changed line count leads through FitFieldHeight to Layout, which places the children
 * from top to bottom. The view reaches LoadField through a callback that OnCreate hangs on the
 * design host and OnDestroy takes away. m_bCreated is set last in OnCreate, and loading and layout
 * do nothing without it.
 */
#include "shell/TextEditorBar.h"

#include "design/AlbumInfo.h"
#include "design/Tavrel6View.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "res/ControlIds.h"
#include "shell/AppDesignHost.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"

namespace {
// Field names as the view knows them, without a disc suffix. Their order must match FieldEdit, the
// caption arrays and the first five places of m_strShown, because one index runs through them
// together.
const char* const kFields[5] = {"Artist", "Title", "Year", "Time", "Genre"};
// The panel's edge below its track buttons, so that they do not end at the
// edge of the window.
constexpr int kBottomEdge = 4;
// The sizing edge along the panel's right side, and the band beside it
// by which the frame sizes the panel.
constexpr int kSizingEdge = 5;
constexpr int kOuterEdge = 10;
}

CTextEditorBar::CTextEditorBar() = default;
CTextEditorBar::~CTextEditorBar() = default;

// Gives nullptr outside 0 to 4. The loops here use the result untested, so they must stay within
// that range.
CItemEdit* CTextEditorBar::FieldEdit(int i) {
  CItemEdit* edits[5] = {&m_editArtist, &m_editTitle, &m_editYear, &m_editTime, &m_editGenre};
  return i >= 0 && i < 5 ? edits[i] : nullptr;
}

// Cuts the name at its first '(' and trims it before comparing the last 9 characters, the length
// of either suffix. "Title - Disc 2 (3)" becomes "Title - Disc 2" and gives " - Disc 2"; plain
// "Title" gives an empty string.
CString CTextEditorBar::DiscSuffixOf(const CString& name) {
  CString n = name;
  const int paren = n.Find('(');
  if (paren >= 0) n = n.Left(paren);
  n.TrimRight();
  for (const char* s : {" - Disc 1", " - Disc 2"})
    if (n.GetLength() >= 9 && n.Right(9) == s) return s;
  return CString();
}

int CTextEditorBar::ClientTop() const { return 24; }

int CTextEditorBar::OnCreate(LPCREATESTRUCT cs) {
  if (CSizingControlBarCF::OnCreate(cs) == -1) return -1;
  RunGuarded(229, [&] {
    m_szMinVert = CSize(21, 100);
    const DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN;
    {
      CClientDC dc(this);
      CFont* old = dc.SelectObject(&theApp.m_fontDialog);
      // One text line in the dialog font; field heights, caption heights and the whole layout are
      // reckoned from it.
      m_nLineHeight = dc.GetTextExtent("Ag").cy;
      dc.SelectObject(old);
    }
    m_rcCaption = CRect(0, 0, 90, m_nLineHeight);
    CBackgroundStatic* caps[5] = {&m_capArtist, &m_capTitle, &m_capYear, &m_capTime, &m_capGenre};
    const char* captions[5] = {"Artist", "Title", "Year", "Total Time", "Genre"};
    for (int i = 0; i < 5; ++i) {
      CItemEdit* e = FieldEdit(i);
      e->CreateEx(WS_EX_CLIENTEDGE, "Edit", "", editStyle, CRect(0, 0, 100, 20), this, 0);
      e->SetFont(&theApp.m_fontDialog, FALSE);
      e->SetMargins(3, 0);
      e->m_strItem = kFields[i];
      e->m_pPanel = this;
      // The height of a one-line field, by the same sum as FitFieldHeight, so a first text of one
      // line causes no new layout.
      e->m_nHeight = m_nLineHeight + 8;
      caps[i]->Create(captions[i], WS_CHILD | WS_VISIBLE, m_rcCaption, this);
      caps[i]->m_bCaption = 1;
    }
    m_comboTracks.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN, CRect(0, 0, 51, m_nLineHeight + 8), this, 0);
    m_comboTracks.SetFont(&theApp.m_fontDialog, FALSE);
    m_comboTracks.m_strItem = "Track List";
    m_comboTracks.m_pPanel = this;
    // Entry n stands at index n - 1, which LoadField relies on when it selects the track count.
    for (int i = 1; i <= 99; ++i) {
      CString s;
      s.Format("%d", i);
      m_comboTracks.AddString(s);
    }
    m_comboTracks.SetCurSel(0);
    m_capTracks.Create("Tracks", WS_CHILD | WS_VISIBLE, m_rcCaption, this);
    m_capTracks.m_bCaption = 1;
    // Set before Create, whose creation messages already run inside the grid.
    m_wndTrackList.m_pPanel = this;
    m_wndTrackList.Create(CRect(0, 0, 100, 100), this, 0);
    m_capTrackList.Create("Track List", WS_CHILD | WS_VISIBLE, m_rcCaption, this);
    m_capTrackList.m_bCaption = 1;
    struct {
      CShadeButton* b;
      const char* caption;
      UINT id;
      int icon;
      const char* tip;
    } buttons[] = {{&m_btnMoveUp, "Move", IDC_TRACK_MOVE_UP, 16, "Move Up"},
                   {&m_btnMoveDown, "Move", IDC_TRACK_MOVE_DOWN, 17, "Move Down"},
                   {&m_btnRemove, "Remove", IDC_TRACK_REMOVE, 7, "Remove Track"}};
    for (auto& b : buttons) {
      // The buttons start disabled and wait for EnableTrackButtons. Their ids come back in
      // OnCommand.
      b.b->Create(b.caption, WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW, CRect(0, 0, 43, 31), this, b.id);
      b.b->SetIcon(theApp.m_imlDialog.ExtractIcon(b.icon), theApp.m_imlDialog.ExtractIcon(b.icon));
      b.b->SetAlign(1, FALSE);
      b.b->m_ptImageMargin = CPoint(3, 1);
      b.b->SetTooltipText(b.tip, TRUE);
      b.b->SetShade(6, 8, 10, 0, 0);
    }
    // The view asks the panel to reload a field through the design host.
    if (CAppDesignHost* host = theApp.GetDesignHost())
      host->m_loadTextEditorField = [this](const CString& name) { LoadField(name); };
    m_bCreated = TRUE;
  });
  return 0;
}

// Shows the view's current text for one field. The part of the name from '(' on is dropped, and
// the rest must equal the m_strItem of an edit or the grid; a name of the disc not shown therefore
// changes nothing.
void CTextEditorBar::LoadField(const CString& fieldName) {
  int step = 0;
  RunGuardedSteps(950, " - Step: ", step, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || !m_bCreated) return;
    CString name = fieldName;
    if (const int paren = name.Find('('); paren >= 0) name = name.Left(paren);
    const CString text = view->GetFieldText(name);
    // "Track List" is 10 characters long, so "Track List - Disc 2" passes this test too and goes
    // on to the grid.
    if (name.Left(10) != "Track List") {
      CString shown = text;
      // A multiline edit breaks lines only at "\r\n", so each '\r' is widened: "A\rB" shows as two
      // lines. Backspace characters are dropped.
      shown.Replace("\r", "\r\n");
      shown.Remove('\x08');
      for (int i = 0; i < 5; ++i)
        if (FieldEdit(i)->m_strItem == name) {
          // Setting equal text again would still move the caret to the start, so it is left alone.
          if (FieldEdit(i)->GetWindowText() != shown) FieldEdit(i)->SetWindowText(shown);
          // The text is kept as the view gave it, not as shown, because RefreshStaleFields
          // compares it with the view's text.
          m_strShown[i] = text;
          FitFieldHeight(FieldEdit(i), shown);
        }
      return;
    }
    if (name != m_wndTrackList.m_edit.m_strItem) return;
    step = 8;
    m_strShown[5] = text;
    m_wndTrackList.SetRows(tracktext::Rows(text));
    step = 12;
    const int n = tracktext::CountTracks(text);
    // 12 tracks select index 11, the entry "12". A count of 0 or above 99 has no entry and leaves
    // the combo as it is.
    if (n >= 1 && n <= 99 && m_comboTracks.GetCurSel() != n - 1) m_comboTracks.SetCurSel(n - 1);
  });
}

// Counts the "\r\n" pairs and makes the edit that many lines and one more high, plus 8 pixels.
// With 13-pixel lines, two breaks give 3 * 13 + 8 = 47. An unchanged height ends here; a new one
// moves everything below, so the whole panel is laid out.
void CTextEditorBar::FitFieldHeight(CItemEdit* edit, const CString& text) {
  RunGuarded(959, [&] {
    int lines = 1;
    for (int i = 0; i + 1 < text.GetLength(); ++i)
      if (text[i] == '\r' && text[i + 1] == '\n') ++lines;
    const int height = lines * m_nLineHeight + 8;
    if (height == edit->m_nHeight) return;
    edit->m_nHeight = height;
    Layout(CRect());
  });
}

// Switches the panel to the disc of the selected item. Outside "Double" mode the suffix is empty.
void CTextEditorBar::SetItem(const CString& itemName) {
  RunGuarded(962, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || !m_bCreated) return;
    CString suffix;
    if (view->m_strDiscMode == "Double") {
      suffix = DiscSuffixOf(itemName);
      // Items of no disc keep the disc shown.
      if (suffix.IsEmpty()) suffix = m_strDiscSuffix.IsEmpty() ? CString(" - Disc 1") : m_strDiscSuffix;
    }
    // With the same disc the names still hold, so only texts that have changed are loaded.
    if (suffix == m_strDiscSuffix) {
      RefreshStaleFields();
      return;
    }
    m_strDiscSuffix = suffix;
    CRect r;
    m_comboTracks.GetWindowRect(&r);
    // Layout keeps whatever width the combo has, so the width for this mode must be set before it
    // runs.
    m_comboTracks.SetWindowPos(nullptr, 0, 0, view->m_strDiscMode == "Double" ? 71 : 51, r.Height(),
                               SWP_NOMOVE | SWP_NOZORDER);
    // The names come before the loads below, since LoadField finds its edit by m_strItem.
    for (int i = 0; i < 5; ++i) FieldEdit(i)->m_strItem = CString(kFields[i]) + suffix;
    m_comboTracks.m_strItem = "Track List" + suffix;
    m_wndTrackList.m_edit.m_strItem = "Track List" + suffix;
    for (int i = 0; i < 5; ++i) LoadField(FieldEdit(i)->m_strItem);
    LoadField(m_wndTrackList.m_edit.m_strItem);
    CBackgroundStatic* caps[5] = {&m_capArtist, &m_capTitle, &m_capYear, &m_capTime, &m_capGenre};
    for (int i = 0; i < 5; ++i) caps[i]->SetWindowText(FieldEdit(i)->m_strItem);
    // One disc: the time caption reads as at creation, whatever was shown before.
    if (suffix.IsEmpty()) m_capTime.SetWindowText("Total Time");
    m_capTracks.SetWindowText("Tracks" + suffix);
    m_capTrackList.SetWindowText(m_wndTrackList.m_edit.m_strItem);
    SetWindowText("Text Editor" + suffix);
    Layout(CRect());
  });
}

void CTextEditorBar::RefreshStaleFields() {
  CTavrel6View* view = TextEditorView();
  if (!view || !m_bCreated) return;
  for (int i = 0; i < 5; ++i)
    if (view->GetFieldText(FieldEdit(i)->m_strItem) != m_strShown[i]) LoadField(FieldEdit(i)->m_strItem);
  const CString& grid = m_wndTrackList.m_edit.m_strItem;
  if (view->GetFieldText(grid) != m_strShown[5]) LoadField(grid);
}

// Here y is the top of the current control, and its caption takes the text line above it. With
// 13-pixel lines the first edit starts at 24 + 13 + 5 = 42 and ends at 63, and the next starts at
// 82 with its caption from 69. The rectangle passed in is not used.
void CTextEditorBar::Layout(const CRect&) {
  RunGuarded(960, [&] {
    if (!m_bCreated || !m_bLayoutChildren) return;
    CRect c;
    GetClientRect(&c);
    const int w = c.Width() - 6;  // the sizing edge on the right
    if (w <= 0) return;
    int y = ClientTop() + m_nLineHeight + 5;
    CBackgroundStatic* caps[5] = {&m_capArtist, &m_capTitle, &m_capYear, &m_capTime, &m_capGenre};
    for (int i = 0; i < 5; ++i) {
      CItemEdit* e = FieldEdit(i);
      e->MoveWindow(1, y, w - 1, e->m_nHeight, TRUE);
      caps[i]->MoveWindow(2, y - m_nLineHeight, 90 + 80, m_nLineHeight, TRUE);
      y += e->m_nHeight + 19;
    }
    CRect combo;
    m_comboTracks.GetWindowRect(&combo);
    m_comboTracks.MoveWindow(1, y, combo.Width(), combo.Height(), TRUE);
    m_capTracks.MoveWindow(2, y - m_nLineHeight, 170, m_nLineHeight, TRUE);
    y += combo.Height() + 19;
    const int bottom = c.Height() - kBottomEdge;
    // Leaves 31 pixels for the buttons and 1 between, but never less than 35 for the grid. With y
    // = 282 and bottom = 496 the grid is 182 high, ending at 464, and the buttons stand at 465.
    const int gridHeight = std::max(35, bottom - y - 32);
    m_wndTrackList.MoveWindow(1, y, w - 1, gridHeight, TRUE);
    m_capTrackList.MoveWindow(2, y - m_nLineHeight, 170, m_nLineHeight, TRUE);
    CRect grid;
    m_wndTrackList.GetClientRect(&grid);
    m_wndTrackList.FitColumns(grid.Width());
    int by = bottom - 31;
    // In a short panel the grid's minimum reaches into the button row; the buttons then go
    // directly below the grid instead of over it.
    if (by < y + gridHeight + 1) by = y + gridHeight;
    m_btnMoveUp.MoveWindow(1, by, 43, 31, TRUE);
    m_btnMoveDown.MoveWindow(45, by, 43, 31, TRUE);
    m_btnRemove.MoveWindow(90, by, 43, 31, TRUE);
    Invalidate(FALSE);
  });
}

void CTextEditorBar::OnSize(UINT type, int cx, int cy) {
  CSizingControlBarCF::OnSize(type, cx, cy);
  Layout(CRect());
}

void CTextEditorBar::OnPaint() {
  RunGuarded(961, [&] {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(&dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    // The sizing edge on the right with its grip mark in the middle.
    const CRect edge = SizingEdge();
    // This one-pixel line and the 5-pixel edge make up the 6 pixels Layout keeps free on the
    // right.
    dc.FillSolidRect(edge.left - 1, r.top, 1, r.Height() - 1, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    theApp.DrawImageCentered(&dc, edge.left, edge.top, edge.right, edge.bottom);
    DrawCaption(&dc, r);
  });
}

CRect CTextEditorBar::SizingEdge() const {
  CRect r;
  GetClientRect(&r);
  return CRect(r.right - kSizingEdge, r.top, r.right, r.bottom);
}

void CTextEditorBar::OnLButtonDblClk(UINT flags, CPoint point) {
  if (!SizingEdge().PtInRect(point)) {
    CSizingControlBarCF::OnLButtonDblClk(flags, point);
    return;
  }
  FitToGrid();
}

// Calls the grid's double-click handler directly with m_strEdge set, and empties it afterwards so
// that the mark holds for this one call.
void CTextEditorBar::FitToGrid() {
  m_wndTrackList.m_strEdge = "Edge";
  m_wndTrackList.OnLButtonDblClk(0, CPoint(0, 0));
  m_wndTrackList.m_strEdge.Empty();
}

// The band lies outside the window: with its right side at 230, x from 230 to 239 counts. Only a
// visible panel docked at the left has it.
BOOL CTextEditorBar::IsOnOuterEdge(CPoint screen) const {
  if (!m_hWnd || !IsWindowVisible() || GetDockSideName() != "Left") return FALSE;
  CRect r;
  GetWindowRect(&r);
  return screen.y >= r.top && screen.y < r.bottom && screen.x >= r.right && screen.x < r.right + kOuterEdge;
}

// Kind 1 removes the track, 2 moves up, and other values move down.
void CTextEditorBar::OnTrackButton(int kind) {
  RunGuarded(237, [&] {
    if (kind == 1) m_wndTrackList.RemoveTrack();
    else m_wndTrackList.MoveCell(kind == 2 ? "Up" : "Down");
  });
}

BOOL CTextEditorBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_TRACK_REMOVE: OnTrackButton(1); return TRUE;
    case IDC_TRACK_MOVE_UP: OnTrackButton(2); return TRUE;
    case IDC_TRACK_MOVE_DOWN: OnTrackButton(3); return TRUE;
    default: return CSizingControlBarCF::OnCommand(wParam, lParam);
  }
}

// Touches only buttons whose state differs, which spares needless repaints while the selection
// moves. Buttons without a window are passed over.
void CTextEditorBar::EnableTrackButtons(BOOL enable) {
  for (CShadeButton* b : {&m_btnMoveUp, &m_btnMoveDown, &m_btnRemove})
    if (b->m_hWnd && static_cast<BOOL>(b->IsWindowEnabled()) != enable) b->EnableWindow(enable);
}

// Compares in screen coordinates and counts disabled buttons as well.
BOOL CTextEditorBar::IsPointerOnTrackButtons() const {
  CPoint p;
  GetCursorPos(&p);
  for (const CShadeButton* b : {&m_btnMoveUp, &m_btnMoveDown, &m_btnRemove}) {
    if (!b->m_hWnd) continue;
    CRect r;
    b->GetWindowRect(&r);
    if (r.PtInRect(p)) return TRUE;
  }
  return FALSE;
}

void CTextEditorBar::ResizeForGrid(int pixels) {
  CRect w;
  GetWindowRect(&w);
  // The new width is only noted for the docking here; the frame must lay itself out again, and its
  // neighbours are redrawn at once.
  SetSizeWidth(w.Width() + pixels, "Vert");
  if (CMainFrame* frame = GetMainFrame()) {
    frame->RecalcLayout(TRUE);
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
}

void CTextEditorBar::OnWindowPosChanged(WINDOWPOS* pos) {
  RunGuarded(601, [&] {
    // These flags come only with a change of visibility, so plain moves and sizes leave the
    // toolbar item alone.
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
      if (CMainFrame* frame = GetMainFrame())
        frame->CheckToolbarsItem(ID_TOOLBARS_TEXT_EDITOR, (pos->flags & SWP_SHOWWINDOW) != 0);
  });
  CSizingControlBarCF::OnWindowPosChanged(pos);
}

void CTextEditorBar::OnDestroy() {
  RunGuarded(493, [&] {
    // Done before the base class handles the message, so no reload can reach children that are
    // going away.
    if (CAppDesignHost* host = theApp.GetDesignHost()) host->m_loadTextEditorField = nullptr;
    m_bCreated = FALSE;
  });
  CSizingControlBarCF::OnDestroy();
}
