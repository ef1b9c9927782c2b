/*
 * Keeps one row of buttons and separators, draws it, and turns clicks into WM_COMMAND for the
 * docking frame or the owner. The button list is the source of the geometry: GetItemRect adds up
 * widths for painting and hit testing, and Relayout fixes the widget to the total from
 * CalcFixedLayout. The mouse handlers keep a hot and a pressed index that DrawButton reads.
 * OnUpdateCmdUI asks the command handlers for the buttons' states and writes them back as style
 * bits.
 */
#include <QToolBar>
#include <QToolTip>
#include <algorithm>

#include "platform/gdi/ImageList.h"
#include "platform/window/FrameWnd.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WndPrivate.h"

namespace {
constexpr int kBorder = 2;      // round the row of buttons
constexpr int kSeparator = 8;   // a separator's default width
}  // namespace

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, CRect, UINT id) {
  m_dwCtrlStyle = ctrlStyle;
  if (!CreateBar(parent, style, id, FALSE, "")) return FALSE;
  Relayout();
  return TRUE;
}

// With null ids, makes count default buttons for SetButtonInfo to fill. Pictures are numbered
// without the separators: ids 10, 0, 11 get images 0, 8 (a width) and 1.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  m_buttons.clear();
  int image = 0;
  for (int i = 0; i < std::max(0, count); ++i) {
    Button b;
    if (ids) {
      b.id = ids[i];
      if (b.id == 0) {
        b.style = TBBS_SEPARATOR;
        // A separator has no picture; its image field holds its width in pixels, and the layout
        // code reads it so.
        b.image = kSeparator;
      } else {
        b.image = image++;
      }
    }
    m_buttons.push_back(b);
  }
  // Both index the old list; kept, they could mark an unrelated button.
  m_nHot = m_nPressed = -1;
  Relayout();
  return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
  m_sizeButton = button;
  m_sizeImage = image;
  Relayout();
}

UINT CToolBar::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return (m_buttons[index].style & TBBS_SEPARATOR) ? 0 : m_buttons[index].id;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (!(m_buttons[i].style & TBBS_SEPARATOR) && m_buttons[i].id == id) return i;
  return -1;
}

// Walks from the left edge, so with 23-pixel buttons and an 8-pixel separator at index 1, item 2
// starts at 2 + 23 + 8 = 33. A bad index leaves an empty rectangle.
void CToolBar::GetItemRect(int index, LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  if (index < 0 || index >= GetCount()) return;
  int x = kBorder;
  for (int i = 0; i < index; ++i)
    x += (m_buttons[i].style & TBBS_SEPARATOR) ? m_buttons[i].image : m_sizeButton.cx;
  const Button& b = m_buttons[index];
  const int w = (b.style & TBBS_SEPARATOR) ? b.image : m_sizeButton.cx;
  *rect = RECT{x, kBorder, x + w, kBorder + m_sizeButton.cy};
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
  if (index < 0 || index >= GetCount()) return;
  Button& b = m_buttons[index];
  b.id = id;
  b.style = style;
  b.image = image;
  Relayout();
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
  id = 0;
  style = 0;
  image = 0;
  if (index < 0 || index >= GetCount()) return;
  id = m_buttons[index].id;
  style = m_buttons[index].style;
  image = m_buttons[index].image;
}

UINT CToolBar::GetButtonStyle(int index) const {
  return (index < 0 || index >= GetCount()) ? 0 : m_buttons[index].style;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  // OnUpdateCmdUI writes the state of its command buttons back through here; stopping at an
  // unchanged style avoids needless repaints.
  if (m_buttons[index].style == style) return;
  // The XOR keeps the bits that differ, so only turning a button into a separator or back moves
  // its neighbours.
  const bool widthChange = (m_buttons[index].style ^ style) & TBBS_SEPARATOR;
  m_buttons[index].style = style;
  if (widthChange) Relayout();
  else if (m_hWnd) {
    CRect r;
    GetItemRect(index, &r);
    InvalidateRect(&r);
  }
}

void CToolBar::SetButtonText(int index, LPCTSTR tip) {
  if (index >= 0 && index < GetCount()) m_buttons[index].tip = tip ? tip : "";
}

int CToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return (m_buttons[i].style & TBBS_SEPARATOR) ? -1 : i;
  }
  return -1;
}

// One row, whatever the arguments: two 23-pixel buttons and an 8-pixel separator give 4 + 46 + 8 =
// 58. An empty bar still gets a width of 8.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL) {
  int w = kBorder * 2;
  for (const Button& b : m_buttons) w += (b.style & TBBS_SEPARATOR) ? b.image : m_sizeButton.cx;
  return CSize(std::max(w, 8), m_sizeButton.cy + kBorder * 2);
}

void CToolBar::Relayout() {
  if (!m_hWnd) return;
  const CSize s = CalcFixedLayout(FALSE, TRUE);
  m_hWnd->setFixedSize(s.cx, s.cy);
  if (auto* host = static_cast<QToolBar*>(m_pHost)) host->updateGeometry();
  Invalidate();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  for (int i = 0; i < GetCount(); ++i) {
    // A copy, since a handler run by DoUpdate may change the button list and leave a reference
    // dangling.
    const Button b = m_buttons[i];
    if (b.style & TBBS_SEPARATOR) continue;
    CCmdUI ui;
    ui.m_nID = b.id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.m_nIndexMax = static_cast<UINT>(GetCount());
    ui.m_pOther = this;
    ui.m_bEnabled = (b.style & TBBS_DISABLED) ? FALSE : TRUE;
    ui.m_nCheck = (b.style & TBBS_CHECKED) ? 1 : 0;
    ui.DoUpdate(target, disableIfNoHandler);
    if (i >= GetCount()) break;  // a handler changed the buttons
    // Read afresh, so other style bits a handler set survive; only the two state bits are
    // replaced.
    UINT style = m_buttons[i].style & ~(TBBS_DISABLED | TBBS_CHECKED);
    if (!ui.m_bEnabled) style |= TBBS_DISABLED;
    if (ui.m_nCheck) style |= TBBS_CHECKED;
    SetButtonStyle(i, style);
  }
}

BOOL CToolBar::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CToolBar::DrawButton(CDC* dc, int index, const CRect& r) {
  const Button& b = m_buttons[index];
  if (b.style & TBBS_SEPARATOR) {
    const int x = r.left + r.Width() / 2 - 1;
    dc->FillSolidRect(x, r.top + 2, 1, r.Height() - 4, GetSysColor(COLOR_BTNSHADOW));
    dc->FillSolidRect(x + 1, r.top + 2, 1, r.Height() - 4, GetSysColor(COLOR_BTNHIGHLIGHT));
    return;
  }
  const bool disabled = (b.style & TBBS_DISABLED) != 0;
  const bool checked = (b.style & TBBS_CHECKED) != 0;
  // Dragging off a held button moves m_nHot away, so it pops up but stays armed for a return.
  const bool pressed = index == m_nPressed && index == m_nHot;
  const bool hot = index == m_nHot && !disabled;
  if (pressed || checked) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  else if (hot) dc->Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  CImageList* list = m_pImages;
  if (disabled && m_pDisabledImages) list = m_pDisabledImages;
  else if (hot && m_pHotImages) list = m_pHotImages;
  if (!list) return;
  int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
  list->GetIconSize(&cx, &cy);
  CPoint pt(r.left + (r.Width() - cx) / 2, r.top + (r.Height() - cy) / 2);
  if (pressed) pt.Offset(1, 1);
  if (disabled && !m_pDisabledImages) list->DrawDisabled(dc, b.image, pt);
  else list->Draw(dc, b.image, pt, ILD_TRANSPARENT);
}

void CToolBar::OnPaint() {
  CPaintDC dc(this);
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    DrawButton(&dc, i, r);
  }
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
  const int i = HitTest(point);
  if (i < 0 || (m_buttons[i].style & TBBS_DISABLED)) return;
  m_nPressed = i;
  m_nHot = i;
  // With the mouse grabbed, the release arrives here even outside the bar.
  SetCapture();
  Invalidate();
}

// The second press of a quick pair arrives as a double-click; taken as a press, it lets fast
// clicking fire each time.
void CToolBar::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CToolBar::OnLButtonUp(UINT, CPoint point) {
  const int pressed = m_nPressed;
  // Cleared before ReleaseCapture, which sends WM_CANCELMODE to this window.
  m_nPressed = -1;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate();
  if (pressed < 0 || HitTest(point) != pressed) return;
  Button& b = m_buttons[pressed];
  if (b.style & TBBS_DISABLED) return;
  // Toggled before the command goes out, so its handler can already see the new check state.
  if (b.style & TBBS_CHECKBOX) b.style ^= TBBS_CHECKED;
  const UINT id = b.id;
  CWnd* target = m_pDockFrame ? static_cast<CWnd*>(m_pDockFrame) : GetOwner();
  // The zero lParam makes CWnd::OnCommand treat this as a menu command, with an update check
  // first.
  if (target && id) target->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void CToolBar::OnMouseMove(UINT, CPoint point) {
  const int i = HitTest(point);
  if (i != m_nHot) {
    m_nHot = i;
    Invalidate();
    if (m_hWnd) {
      if (i >= 0 && !m_buttons[i].tip.IsEmpty()) m_hWnd->setToolTip(ToQt(m_buttons[i].tip));
      else m_hWnd->setToolTip(QString());
    }
  }
}

void CToolBar::OnMouseLeave() {
  if (m_nHot != -1 && m_nPressed < 0) {
    m_nHot = -1;
    Invalidate();
  }
}
