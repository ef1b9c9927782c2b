/*
 * Runs a modeless colour picker that holds one colour both as RGB and as HSB and applies changes
 * to the selected item of the design view. A change on the wheel, on the strip or in an edit box
 * updates one of the two forms, derives the other, and then refreshes markers, edit boxes and the
 * selection. A drag keeps one undo step open from press to release, while a typed value or a cell
 * click opens and closes its own. The template must be registered before Create, and OnInitDialog
 * must finish its layout before edit notifications count.
 */
#include "controls/CustomColorDlg.h"

#include <algorithm>
#include <cmath>

#include "controls/ColorModel.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "platform/dialog/DialogTemplate.h"
#include "platform/strings/Numbers.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "res/ControlIds.h"
#include "shell/MainFrame.h"
#include "editing/ObjectEditor.h"
#include "shell/Tavrel6App.h"

namespace {

// The edit, spin and label tables share one order: red, green, blue, hue, saturation, brightness.
// OnChangeValue and UpdateEdits rely on that index.
constexpr int kEdits[6] = {1002, 1004, 1006, 1010, 1012, 1014};
constexpr int kSpins[6] = {1003, 1005, 1007, 1011, 1013, 1015};
// The position in this table, not the control id, ties a cell to its entry in the settings; the
// first cell has id 1230, out of sequence.
constexpr int kCells[8] = {1230, 1222, 1223, 1224, 1225, 1226, 1227, 1228};
constexpr int kGroups[5] = {1001, 1210, 1211, 1009, 1220};
constexpr int kLabels[6] = {1212, 1213, 1214, 1215, 1216, 1217};

// Null when there is no main frame, so callers test the result.
CColorToolBar* ColorBar() {
  CMainFrame* frame = GetMainFrame();
  return frame ? &frame->m_wndColorBar : nullptr;
}

// The rectangle is passed by value, so the caller's copy keeps its size. Two one-pixel frames
// leave a filled area 4 pixels narrower and lower than r.
void DrawWell(CDC* dc, CRect r, COLORREF color) {
  dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  r.DeflateRect(1, 1);
  dc->Draw3dRect(&r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
  r.DeflateRect(1, 1);
  dc->FillSolidRect(&r, color);
}

// An up-down aligned right on its buddy: it takes the right end of the
// box, which gives up that width.
void AlignOnBuddy(CWnd& spin, CWnd& edit) {
  CWnd* parent = edit.GetParent();
  CRect e, s;
  edit.GetWindowRect(&e);
  spin.GetWindowRect(&s);
  parent->ScreenToClient(&e);
  parent->ScreenToClient(&s);
  // Both rectangles are measured before either window moves. An edit box from 100 to 150 with a
  // spin 16 wide ends as an edit box from 100 to 134 and a spin from 134 to 150.
  const int w = s.Width();
  edit.MoveWindow(e.left, e.top, e.Width() - w, e.Height(), FALSE);
  spin.MoveWindow(e.right - w, e.top, w, e.Height(), FALSE);
}

}  // namespace

void RegisterCustomColorDialog() {
  CDialogTemplate t;
  t.id = IDD_CUSTOM_COLOR;
  t.caption = " Custom Color";
  // Without WS_VISIBLE the dialog is created hidden and has to be shown separately.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 289;
  t.cy = 210;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;
  const DWORD spin = WS_VISIBLE;
  const DWORD label = SS_RIGHT | WS_VISIBLE;
  // SS_NOTIFY is what lets a static control receive mouse clicks; without it the cells could not
  // be picked.
  const DWORD cell = SS_NOTIFY | WS_VISIBLE;
  // Positions are in dialog units, while the wheel is placed in pixels by OnInitDialog. Item 1219
  // is not visible: it just marks the place where PaintAll draws the current colour.
  t.items = {
      {1001, "Button", "Select Color", BS_GROUPBOX | WS_VISIBLE, 5, 3, 166, 140},
      {1210, "Button", "RGB Values", BS_GROUPBOX | WS_VISIBLE, 177, 3, 105, 69},
      {1212, "Static", "Red:", label, 226, 17, 16, 8},
      {1002, "Edit", "", edit, 244, 13, 32, 14},
      {1003, "msctls_updown32", "", spin, 274, 13, 11, 14},
      {1213, "Static", "Green:", label, 219, 35, 23, 8},
      {1004, "Edit", "", edit, 244, 32, 32, 14},
      {1005, "msctls_updown32", "", spin, 274, 32, 11, 14},
      {1214, "Static", "Blue:", label, 223, 54, 17, 8},
      {1006, "Edit", "", edit, 244, 51, 32, 14},
      {1007, "msctls_updown32", "", spin, 274, 51, 11, 14},
      {1211, "Button", "HSB Values", BS_GROUPBOX | WS_VISIBLE, 177, 74, 105, 69},
      {1215, "Static", "Hue:", label, 226, 87, 16, 8},
      {1010, "Edit", "", edit, 244, 84, 32, 14},
      {1011, "msctls_updown32", "", spin, 274, 84, 11, 14},
      {1216, "Static", "Saturation:", label, 206, 106, 37, 8},
      {1012, "Edit", "", edit, 244, 103, 32, 14},
      {1013, "msctls_updown32", "", spin, 274, 103, 11, 14},
      {1217, "Static", "Brightness:", label, 206, 125, 37, 8},
      {1014, "Edit", "", edit, 244, 122, 32, 14},
      {1015, "msctls_updown32", "", spin, 274, 122, 11, 14},
      {1009, "Button", "Current Color", BS_GROUPBOX | WS_VISIBLE, 5, 145, 166, 28},
      {1219, "Static", "", SS_LEFT, 11, 155, 154, 13},
      {1231, "Button", "Add to Custom Colors", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 177, 155, 106, 14},
      {1220, "Button", "Custom Colors", BS_GROUPBOX | WS_VISIBLE, 5, 176, 166, 28},
      {1230, "Static", "", cell, 11, 186, 14, 13},
      {1222, "Static", "", cell, 31, 186, 14, 13},
      {1223, "Static", "", cell, 51, 186, 14, 13},
      {1224, "Static", "", cell, 71, 186, 14, 13},
      {1225, "Static", "", cell, 91, 186, 14, 13},
      {1226, "Static", "", cell, 111, 186, 14, 13},
      {1227, "Static", "", cell, 131, 186, 14, 13},
      {1228, "Static", "", cell, 151, 186, 14, 13},
      {IDOK, "Button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 177, 191, 50, 14},
      {IDCANCEL, "Button", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 233, 191, 50, 14},
  };
  AfxRegisterDialogTemplate(t);
}

// --- CColorSwatch --------------------------------------------------------------

void CColorSwatch::OnPaint() {
  RunGuarded(889, [&] {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    DrawWell(&dc, r, m_crColor);
  });
}

void CColorSwatch::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(890, [&] {
    // White counts as an empty cell: it is not applied to the selection, but the click below still
    // selects the cell so that a colour can be added to it.
    if (m_crColor != RGB(255, 255, 255))
      if (auto* dlg = dynamic_cast<CCustomColorDlg*>(GetParent())) dlg->ApplyCellColor(m_crColor);
  });
  CStatic::OnLButtonDown(flags, point);
  // The cell finds its own number by address; OnCustomCell counts from 1, with 0 meaning that no
  // cell is selected.
  if (auto* dlg = dynamic_cast<CCustomColorDlg*>(GetParent()))
    for (int i = 0; i < 8; ++i)
      if (&dlg->m_cells[i] == this) dlg->OnCustomCell(i + 1);
}

// --- CCustomColorDlg -------------------------------------------------------------

CCustomColorDlg::CCustomColorDlg() = default;
CCustomColorDlg::~CCustomColorDlg() = default;

void CCustomColorDlg::OnDestroy() {
  // A drag still in progress is settled while the dialog's colour and its undo step are intact.
  EndColorDrag();
  // The window keeps no icon of its own: the one it was given goes with it.
  if (HICON icon = SetIcon(nullptr, FALSE)) DestroyIcon(icon);
  CDialog::OnDestroy();
}

// Prefers the frame's design view and falls back to the application's view. The result can be
// null, and callers test it.
CTavrel6View* CCustomColorDlg::View() const {
  if (CMainFrame* frame = GetMainFrame())
    if (CTavrel6View* view = frame->GetDesignView()) return view;
  return theApp.GetView();
}

BOOL CCustomColorDlg::Create(CWnd* parent) { return CDialog::Create(IDD_CUSTOM_COLOR, parent); }

// Angles below the centre are negative and get 360 added. A point 50 right of and 20 below the
// centre has an angle of about -21.8, truncated to -21, so hue 339; its distance of 53 gives
// saturation 135. Distances beyond 100 stay at 255, so a drag may leave the circle.
void CCustomColorDlg::WheelValues(CPoint point, CPoint center, int& hue, int& saturation) {
  hue = static_cast<int>(PointAngle(point.x, point.y, center.x, center.y) * 180 * 0.31830987732601135);
  if (hue < 0) hue += 360;
  saturation = std::min(255, static_cast<int>(PointDistance(point.x, point.y, center.x, center.y) * 255 * 0.01));
}

// On a strip 201 high, a point 50 above the bottom gives 63. The clamp lets a drag run past either
// end, and a strip without height gives 0 instead of dividing by it.
int CCustomColorDlg::StripBrightness(int y, int stripBottom, int stripHeight) {
  if (stripHeight <= 0) return 0;
  const double b = static_cast<double>(stripBottom - y) * 255 / stripHeight;
  return static_cast<int>(std::clamp(b, 0.0, 255.0));
}

// The bottom row gives 0; the top row of a strip 201 high gives 253, a little short of 255.
int CCustomColorDlg::StripRowBrightness(int y, int height) {
  const double step = 255.0 / std::max(1, height);
  return static_cast<int>((height - 1 - y) * step);
}

// Just stores the colour in both forms. Nothing is repainted or applied to the selection, so a
// caller that wants the change shown follows with RedrawAll.
void CCustomColorDlg::SetColor(COLORREF color) {
  RunGuarded(648, [&] {
    m_nRed = GetRValue(color);
    m_nGreen = GetGValue(color);
    m_nBlue = GetBValue(color);
    RGBToHSB(m_nRed, m_nGreen, m_nBlue, m_nHue, m_nSaturation, m_nBrightness);
  });
}

BOOL CCustomColorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  RunGuarded(624, [&] {
    if (HICON old = SetIcon(theApp.m_imlDialog.ExtractIcon(18), FALSE)) DestroyIcon(old);
    for (int i = 0; i < 5; ++i) {
      m_groups[i].SubclassDlgItem(kGroups[i], this);
      m_groups[i].m_bShadow = 1;
    }
    for (int i = 0; i < 6; ++i) m_labels[i].SubclassDlgItem(kLabels[i], this);
    for (int i = 0; i < 8; ++i) m_cells[i].SubclassDlgItem(kCells[i], this);
    LoadCustomColors();
    CShadeButton* buttons[3] = {&m_btnOK, &m_btnCancel, &m_btnAdd};
    const int ids[3] = {IDOK, IDCANCEL, 1231};
    for (int i = 0; i < 3; ++i) {
      buttons[i]->SubclassDlgItem(ids[i], this);
      buttons[i]->m_bDialogFont = 0;
      buttons[i]->SetShade(6, 8, 10, 0, 0);
    }
    CRect group;
    GetDlgItem(1001)->GetWindowRect(&group);
    ScreenToClient(&group);
    // The wheel takes 202 by 201 pixels. Its centre lies 100 pixels in from the left and top,
    // matching the radius of 100 that WheelValues and PolarToPoint count on.
    m_rcWheel = CRect(group.left + 10, group.top + 18, group.left + 10 + 202, group.top + 18 + 201);
    m_bmpWheel.LoadBitmap(IDB_COLOR_WHEEL);
    m_ptCenter = CPoint(m_rcWheel.left + 100, m_rcWheel.top + 100);
    m_rcStrip = CRect(m_rcWheel.right + 8, m_rcWheel.top, m_rcWheel.right + 28, m_rcWheel.bottom);
    GetDlgItem(1219)->GetWindowRect(&m_rcCurrent);
    ScreenToClient(&m_rcCurrent);
    // The region is made once in client coordinates. It stays valid because the growth below
    // extends the group box downwards and leaves the wheel where it is.
    m_rgnWheel.CreateEllipticRgnIndirect(&m_rcWheel);
    // The wheel and strip are taller than the template's group box: the
    // dialog grows to hold them.
    CRect client;
    GetClientRect(&client);
    // This is the overshoot plus a margin of 8 pixels: a group box 210 pixels high gives 17, one
    // of 227 or more gives 0.
    const int extra = std::max(0, m_rcWheel.bottom + 8 - group.bottom);
    if (extra > 0) {
      // The wheel's group box and the HSB group box grow by the extra height, and the RGB one
      // keeps its size. Controls that start at or below the wheel group's bottom, with 2 pixels of
      // tolerance, move down; the rest stay beside the wheel.
      for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect r;
        child->GetWindowRect(&r);
        ScreenToClient(&r);
        if (child->GetDlgCtrlID() == 1001 || child->GetDlgCtrlID() == 1210 || child->GetDlgCtrlID() == 1211) {
          if (child->GetDlgCtrlID() == 1001) r.bottom += extra;
          else if (child->GetDlgCtrlID() == 1211) r.bottom += extra;
        } else if (r.top >= group.bottom - 2) {
          r.OffsetRect(0, extra);
        }
        child->MoveWindow(&r, FALSE);
      }
      // This rectangle was measured before item 1219 moved, so it has to follow by the same
      // amount.
      m_rcCurrent.OffsetRect(0, extra);
      CRect w;
      GetWindowRect(&w);
      SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() + extra, SWP_NOMOVE | SWP_NOZORDER);
    }
    // Position: centred on the main frame the first time, then where it was left.
    CSettings& s = theApp.m_settings;
    // Measured again after the dialog has grown, so that centring uses the final size.
    CRect w;
    GetWindowRect(&w);
    // A negative x means that no position has been stored. SavePosition stores nothing below 0, so
    // a saved place is not mistaken for that.
    if (s.m_ptColorDlg.x < 0) {
      CRect frame;
      if (CWnd* main = GetMainFrame()) main->GetWindowRect(&frame);
      else frame = AfxGetWorkArea();
      s.m_ptColorDlg.x = (frame.left + frame.right) / 2 - w.Width() / 2;
      s.m_ptColorDlg.y = (frame.top + frame.bottom) / 2 - w.Height() / 2;
    }
    SetWindowPos(nullptr, s.m_ptColorDlg.x, s.m_ptColorDlg.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // An empty marker tells PaintAll to leave out both markers until UpdateMarkers has placed
    // them.
    m_rcWheelMarker.SetRectEmpty();
    const int lower[6] = {0, 0, 0, 0, 0, 0}, upper[6] = {255, 255, 255, 360, 255, 255};
    for (int i = 0; i < 6; ++i) {
      m_spins[i].SubclassDlgItem(kSpins[i], this);
      CWnd* edit = GetDlgItem(kEdits[i]);
      m_spins[i].SetBuddy(edit);
      // The spins are created without an alignment style, so they are fitted to their edit boxes
      // by hand.
      AlignOnBuddy(m_spins[i], *edit);
      m_spins[i].SetRange(lower[i], upper[i]);
      const int index = i;
      // The index is captured by value because the handler outlives this loop.
      MapControl(EN_CHANGE, kEdits[i], [this, index] { OnChangeValue(index); });
    }
    for (int i = 0; i < 8; ++i) {
      const int cell = i + 1;
      MapControl(STN_CLICKED, kCells[i], [this, cell] { OnCustomCell(cell); });
    }
    MapCommand(1231, [this] { OnAddCustomColor(); });
    // Set after the controls are wired, so that change notifications raised during the set-up are
    // ignored by OnChangeValue.
    m_bInitialized = 1;
    UpdateMarkers();
    UpdateEdits();
  });
  return TRUE;
}

void CCustomColorDlg::UpdateMarkers() {
  RunGuarded(631, [&] {
    const CPoint p = PolarToPoint(m_nHue, m_nSaturation, m_ptCenter.x, m_ptCenter.y);
    m_rcWheelMarker = CRect(p.x - 5, p.y - 5, p.x + 5, p.y + 5);
    // Brightness 255 puts the marker's middle at the top of the strip and 0 at the bottom. On a
    // strip 201 high, 128 puts it 100 pixels above the bottom.
    const int y = m_rcStrip.bottom - static_cast<int>(m_rcStrip.Height() * (m_nBrightness / 255.0));
    m_rcStripMarker = CRect(m_rcStrip.left - 2, y - 4, m_rcStrip.right + 3, y + 4);
  });
}

void CCustomColorDlg::UpdateEdits() {
  RunGuarded(634, [&] {
    const int values[6] = {m_nRed, m_nGreen, m_nBlue, m_nHue, m_nSaturation, m_nBrightness};
    // Setting an edit box's text raises EN_CHANGE at once. Without this flag OnChangeValue would
    // take the program's own update for typing and record undo steps for it.
    m_bUpdatingEdits = TRUE;
    for (int i = 0; i < 6; ++i) {
      if (m_spins[i].m_hWnd) m_spins[i].SetPos(values[i]);
      CString s;
      s.Format("%d", values[i]);
      // Text that already matches is left alone, so the box being typed in keeps its caret.
      if (CWnd* e = GetDlgItem(kEdits[i]); e && e->GetWindowText() != s) e->SetWindowText(s);
    }
    m_bUpdatingEdits = FALSE;
  });
}

void CCustomColorDlg::RedrawAll() {
  RunGuarded(647, [&] {
    // Before the set-up is done there are no controls or marker positions to refresh; the stored
    // colour is shown when OnInitDialog ends.
    if (!m_bInitialized) return;
    UpdateMarkers();
    UpdateEdits();
    // No erase is requested because OnPaint draws the background itself.
    Invalidate(FALSE);
  });
}

void CCustomColorDlg::PaintAll(CDC* dc) {
  RunGuarded(632, [&] {
    // Without the wheel bitmap nothing here is drawn, including the strip and the current colour.
    if (!m_bmpWheel.GetSafeHandle()) return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&m_bmpWheel);
    dc->SelectClipRgn(&m_rgnWheel);
    dc->BitBlt(m_rcWheel.left, m_rcWheel.top, m_rcWheel.Width(), m_rcWheel.Height(), &mem, 0, 0, SRCCOPY);
    // The clip has to go before the strip, the markers and the colour well are drawn, as they lie
    // partly or wholly outside the circle.
    dc->SelectClipRgn(nullptr);
    // The bitmap is a member used again by the next paint, so it must be out of the memory DC
    // before that DC goes.
    mem.SelectObject(old);
    // The strip: the current hue and saturation from bright at the top to black.
    const int h = m_rcStrip.Height();
    for (int y = 0; y < h; ++y) {
      int r = 0, g = 0, b = 0;
      HSBToRGB(m_nHue, m_nSaturation, StripRowBrightness(y, h), r, g, b);
      dc->FillSolidRect(m_rcStrip.left, m_rcStrip.top + y, m_rcStrip.Width(), 1, RGB(r, g, b));
    }
    // The markers: white frames 2 pixels wide.
    if (m_rcWheelMarker.Width() > 0) {
      for (const CRect& m : {m_rcWheelMarker, m_rcStripMarker}) {
        // The outer line is white and the inner one black, so a marker stands out on light and
        // dark colours alike.
        CRect outer = m;
        dc->Draw3dRect(&outer, RGB(255, 255, 255), RGB(255, 255, 255));
        outer.DeflateRect(1, 1);
        dc->Draw3dRect(&outer, RGB(0, 0, 0), RGB(0, 0, 0));
      }
    }
    DrawWell(dc, m_rcCurrent, GetColor());
  });
}

BOOL CCustomColorDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(643, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    // The selected cell's frame lies 2 pixels outside the cell and therefore belongs to the
    // dialog's background, not to the cell's own painting.
    if (m_nSelectedCell >= 1 && m_nSelectedCell <= 8 && m_cells[m_nSelectedCell - 1].m_hWnd) {
      CRect c;
      m_cells[m_nSelectedCell - 1].GetWindowRect(&c);
      ScreenToClient(&c);
      c.InflateRect(2, 2);
      dc->Draw3dRect(&c, RGB(0, 0, 0), RGB(0, 0, 0));
    }
  });
  return TRUE;
}

void CCustomColorDlg::OnPaint() {
  RunGuarded(623, [&] {
    CPaintDC dc(this);
    // The background is drawn first, since PaintAll covers just the wheel, strip, markers and
    // colour well.
    OnEraseBkgnd(&dc);
    PaintAll(&dc);
  });
}

// Changes the selection without recording undo entries; a caller that wants a step opens it first.
// The flag m_bWaitCursor is 0 during SetColor and 1 afterwards, whatever it was before.
void CCustomColorDlg::ApplyLive(COLORREF color) {
  CTavrel6View* view = View();
  if (!view) return;
  view->m_bWaitCursor = 0;
  view->Editor().SetColor(color, TRUE);
  if (CColorToolBar* bar = ColorBar()) bar->ClearSelectionBox();
  view->m_bWaitCursor = 1;
}

// The wheel sets hue and saturation, the strip brightness, and RGB is then derived from them. HSB
// is not recomputed from RGB: at brightness 0 the colour is black, yet the kept hue and saturation
// bring the old tint back when the strip is dragged up again.
void CCustomColorDlg::TrackColor(CPoint point) {
  RunGuarded(628, [&] {
    if (m_nTrackMode == 1) WheelValues(point, m_ptCenter, m_nHue, m_nSaturation);
    else if (m_nTrackMode == 2) m_nBrightness = StripBrightness(point.y, m_rcStrip.bottom, m_rcStrip.Height());
    HSBToRGB(m_nHue, m_nSaturation, m_nBrightness, m_nRed, m_nGreen, m_nBlue);
    UpdateMarkers();
    UpdateEdits();
    Invalidate(FALSE);
    ApplyLive(GetColor());
  });
}

void CCustomColorDlg::OnLButtonDown(UINT flags, CPoint point) {
  const BOOL pressed = RunGuarded(620, [&] {
    if (!m_rcWheel.PtInRect(point) && !m_rcStripMarker.PtInRect(point) && !m_rcStrip.PtInRect(point)) return;
    // The wheel's rectangle includes corners outside the circle; a press there gives mode 0 and
    // starts nothing. The strip's marker is tested as well because it sticks out past the strip.
    if (PointDistance(point.x, point.y, m_ptCenter.x, m_ptCenter.y) <= 100 && m_rcWheel.PtInRect(point))
      m_nTrackMode = 1;
    else if (m_rcStripMarker.PtInRect(point) || m_rcStrip.PtInRect(point))
      m_nTrackMode = 2;
    else
      m_nTrackMode = 0;
    if (!m_nTrackMode) return;
    // One step for the whole drag, closed at its release.
    EndColorDrag();
    m_crAtDown = GetColor();
    if (CTavrel6View* view = View()) {
      m_dragStep.Open(view);
      // The previous order and colour are recorded before TrackColor changes the selection.
      view->RecordUndoEntry("prevOrder", nullptr, "", "");
      view->RecordUndoEntry("prevColor", nullptr, "", "");
    }
    // Capture keeps the moves coming while the pointer is outside the dialog. The press itself
    // already counts as the first point of the drag.
    SetCapture();
    TrackColor(point);
  });
  // A press that failed has no drag to wait for.
  if (!pressed) {
    if (GetCapture() == this) ReleaseCapture();
    EndColorDrag();
  }
  CDialog::OnLButtonDown(flags, point);
}

void CCustomColorDlg::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(622, [&] {
    // The button went up where the dialog did not hear it: the drag is over.
    if (m_dragStep.IsOpen() && !(flags & MK_LBUTTON)) {
      if (GetCapture() == this) ReleaseCapture();
      EndColorDrag();
      return;
    }
    if (GetCapture() == this && m_nTrackMode) TrackColor(point);
  });
  CDialog::OnMouseMove(flags, point);
}

void CCustomColorDlg::OnLButtonUp(UINT flags, CPoint point) {
  RunGuarded(621, [&] {
    // The track mode keeps its value; it is the loss of the capture that stops OnMouseMove from
    // tracking.
    if (GetCapture() == this) ReleaseCapture();
    EndColorDrag();
  });
  CDialog::OnLButtonUp(flags, point);
}

void CCustomColorDlg::OnCancelMode() {
  RunGuarded(621, [&] { EndColorDrag(); });
  CDialog::OnCancelMode();
}

// May be called repeatedly, since it returns at once when no step is open. The release, a
// cancelled capture, a new press and the window's destruction can each arrive first.
void CCustomColorDlg::EndColorDrag() {
  if (!m_dragStep.IsOpen()) return;
  CTavrel6View* view = View();
  // Only the end colour counts: dragging away and back to the starting colour leaves no step. A
  // view that has gone also discards it, as there is nothing to record the end in.
  if (!view || GetColor() == m_crAtDown) {
    // A drag that changed nothing leaves no step.
    m_dragStep.Discard();
    return;
  }
  // The step is closed even when recording its end fails.
  struct Close {
    // Being a local object, it closes the step on leaving the function, after both entries have
    // been recorded.
    CHeldUndoStep& step;
    ~Close() { step.Close(); }
  } close{m_dragStep};
  view->RecordUndoEntry("nextColor", nullptr, "", "");
  view->RecordUndoEntry("nextOrder", nullptr, "", "");
  if (CColorToolBar* bar = ColorBar()) bar->UpdateColor(nullptr);
}

void CCustomColorDlg::OnChangeValue(int index) {
  // The guard number depends on the box: red, green and blue give 637, 636 and 635, and hue,
  // saturation and brightness give 638, 639 and 640.
  RunGuarded(635 + (index < 3 ? 2 - index : index), [&] {
    if (!m_bInitialized || m_bUpdatingEdits) return;
    CWnd* edit = GetDlgItem(kEdits[index]);
    if (!edit) return;
    const int typed = StrToInt(edit->GetWindowText());
    int* values[6] = {&m_nRed, &m_nGreen, &m_nBlue, &m_nHue, &m_nSaturation, &m_nBrightness};
    // The typed number is compared before it is clamped. Typing 300 for red stores 255, and
    // RedrawAll then writes 255 back into the box; a hue of 360 becomes 359.
    if (typed == *values[index]) return;
    *values[index] = std::clamp(typed, 0, index == 3 ? 359 : 255);
    // The typed group stays as entered and just the other group is derived, so rounding does not
    // alter the boxes being edited.
    if (index < 3) RGBToHSB(m_nRed, m_nGreen, m_nBlue, m_nHue, m_nSaturation, m_nBrightness);
    else HSBToRGB(m_nHue, m_nSaturation, m_nBrightness, m_nRed, m_nGreen, m_nBlue);
    RedrawAll();
    CTavrel6View* view = View();
    // With nothing selected the dialog still takes the new colour, but no undo step is opened.
    if (!view || !view->GetSelectedItem()) return;
    view->BeginUndoStep();
    view->RecordUndoEntry("prevOrder", nullptr, "", "");
    view->RecordUndoEntry("prevColor", nullptr, "", "");
    view->m_bWaitCursor = 0;
    view->Editor().SetColor(GetColor(), TRUE);
    view->m_bWaitCursor = 1;
    view->RecordUndoEntry("nextColor", nullptr, "", "");
    view->RecordUndoEntry("nextOrder", nullptr, "", "");
    view->EndUndoStep();
  });
}

// Without a selected item neither the selection nor the dialog's own colour changes.
void CCustomColorDlg::ApplyCellColor(COLORREF color) {
  CTavrel6View* view = View();
  if (!view || !view->GetSelectedItem()) return;
  view->BeginUndoStep();
  view->RecordUndoEntry("prevOrder", nullptr, "", "");
  view->RecordUndoEntry("prevColor", nullptr, "", "");
  ApplyLive(color);
  // When there is no colour bar to update, the dialog takes over the cell's colour directly.
  if (CColorToolBar* bar = ColorBar()) bar->UpdateColor(nullptr);
  else SetColor(color);
  view->RecordUndoEntry("nextColor", nullptr, "", "");
  view->RecordUndoEntry("nextOrder", nullptr, "", "");
  view->EndUndoStep();
  // Comes last so that the markers and edit boxes show the values set above.
  RedrawAll();
}

// Cells are numbered 1 to 8. The whole dialog is repainted because the frame of the previously
// selected cell has to disappear as well.
void CCustomColorDlg::OnCustomCell(int cell) {
  RunGuarded(909 + cell, [&] {
    m_nSelectedCell = cell;
    Invalidate(TRUE);
  });
}

void CCustomColorDlg::OnAddCustomColor() {
  RunGuarded(919, [&] {
    // With no cell selected the first one is used. The selection does not move on, so adding again
    // replaces the same cell.
    if (m_nSelectedCell == 0) m_nSelectedCell = 1;
    m_cells[m_nSelectedCell - 1].m_crColor = GetColor();
    m_cells[m_nSelectedCell - 1].Invalidate();
    Invalidate(TRUE);
    // Saved to the settings at once, so Cancel does not take the added colour back.
    SaveCustomColors();
  });
}

void CCustomColorDlg::LoadCustomColors() {
  RunGuarded(909, [&] {
    for (int i = 0; i < 8; ++i) m_cells[i].m_crColor = theApp.m_settings.m_crCustom[i];
  });
}

void CCustomColorDlg::SaveCustomColors() {
  RunGuarded(908, [&] {
    for (int i = 0; i < 8; ++i) theApp.m_settings.m_crCustom[i] = m_cells[i].m_crColor;
  });
}

void CCustomColorDlg::SavePosition() {
  RunGuarded(646, [&] {
    CRect w;
    GetWindowRect(&w);
    // Clamped because OnInitDialog reads a negative x as no stored position; a dialog hanging off
    // the left edge is stored at 0.
    theApp.m_settings.m_ptColorDlg.x = std::max<LONG>(0, w.left);
    theApp.m_settings.m_ptColorDlg.y = std::max<LONG>(0, w.top);
  });
}

// Leaves out the base handler, so the window and its state survive for the next showing.
void CCustomColorDlg::OnOK() {
  RunGuarded(644, [&] {
    SavePosition();
    HSBToRGB(m_nHue, m_nSaturation, m_nBrightness, m_nRed, m_nGreen, m_nBlue);
    if (CTavrel6View* view = View()) view->EditingHost().SetFocusToView();
    ShowWindow(SW_HIDE);
  });
}

void CCustomColorDlg::OnCancel() {
  RunGuarded(645, [&] {
    SavePosition();
    CTavrel6View* view = View();
    CRichChild* item = view ? view->GetSelectedItem() : nullptr;
    // The colour is put back just when an item is selected, the colour differs from the one at
    // showing, and the editor does not report the item as covered by the background. No undo step
    // is opened for this.
    if (item && GetColor() != m_crOnShow && !view->Editor().IsCoveredByBackground(item)) {
      SetColor(m_crOnShow);
      ApplyLive(m_crOnShow);
      if (CColorToolBar* bar = ColorBar()) bar->UpdateColor(nullptr);
    }
    if (view) view->EditingHost().SetFocusToView();
    ShowWindow(SW_HIDE);
  });
}

void CCustomColorDlg::OnShowWindow(BOOL show, UINT status) {
  RunGuarded(920, [&] {
    // Taken at showing and not at hiding, so the colour for Cancel has to be set before the dialog
    // is shown.
    if (show) RememberColor();
  });
  CDialog::OnShowWindow(show, status);
}
