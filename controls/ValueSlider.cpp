/*
 * Turns mouse input into a clamped position and posts it to the parent as WM_HSCROLL, with the
 * code in the low word and the position in the high word. A press sets m_bTracking; the release, a
 * move without the button and a cancel all test and clear it, so a drag ends once. The second
 * class draws the position over a cached bitmap and mirrors it in an edit box, both made during
 * painting. A stepped value is only posted: m_nPos stays as it was until SetPos is called, and the
 * next paint rewrites the box from m_nPos.
 */
#include "controls/ValueSlider.h"

#include <cmath>
#include <cstdlib>

#include "platform/strings/Numbers.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"

// --- CPosSlider --------------------------------------------------------------

BOOL CPosSlider::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, "", style, rect, parent, id);
}

void CPosSlider::SetRange(int minPos, int maxPos, BOOL redraw) {
  m_nMin = minPos;
  // std::clamp needs a low bound that is not above the high one, so a reversed range shrinks to
  // its minimum: (10, 5) becomes 10..10.
  m_nMax = std::max(minPos, maxPos);
  m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
  if (redraw && m_hWnd) Invalidate();
}

// Posts nothing to the parent; the mouse handlers do that themselves after a change.
void CPosSlider::SetPos(int pos) {
  pos = std::clamp(pos, m_nMin, m_nMax);
  if (pos == m_nPos) return;
  m_nPos = pos;
  if (m_hWnd) Invalidate(FALSE);
}

// The channel is never less than 1 wide, so it can serve as a divisor: a client width of 10 gives
// 8 to 9.
void CPosSlider::GetChannelRect(LPRECT rect) const {
  CRect c;
  GetClientRect(&c);
  *rect = CRect(8, 13, std::max(9, c.right - 8), 17);
}

void CPosSlider::GetThumbRect(LPRECT rect) const {
  CRect ch;
  GetChannelRect(&ch);
  // A range of one value would divide by zero; with a span of 1 the thumb rests at the left end.
  const int span = std::max(1, m_nMax - m_nMin);
  const int x = ch.left + static_cast<int>(std::lround(static_cast<double>(m_nPos - m_nMin) * ch.Width() / span));
  *rect = CRect(x - 9, 0, x + 10, 29);
}

// Rounds to the nearest position and holds pointers beyond the ends: for 0..100 on a length of
// 150, offset 50 gives 33, offset 100 gives 67 and offset -20 gives 0.
int CPosSlider::PosFromOffset(int minPos, int maxPos, int offset, int length) {
  if (length <= 0) return minPos;
  const double v = static_cast<double>(offset) / length * (maxPos - minPos) + 0.5;
  return std::clamp(minPos + static_cast<int>(std::trunc(v)), minPos, maxPos);
}

// The result tells the callers whether to post a track message; a pointer that stays within one
// step gives FALSE.
BOOL CPosSlider::SetPosFromPoint(CPoint point) {
  BOOL changed = TRUE;
  RunGuarded(1104, [&] {
    CRect ch;
    GetChannelRect(&ch);
    const int offset = ((GetStyle() & 0x0002) ? point.y : point.x) - ch.left;  // TBS_VERT
    const int pos = PosFromOffset(m_nMin, m_nMax, offset, ch.right - ch.left);
    changed = pos != m_nPos;
    if (changed) SetPos(pos);
  });
  return changed;
}

void CPosSlider::NotifyParent(UINT code) {
  RunGuarded(1103, [&] {
    CWnd* parent = GetParent();
    if (!parent) return;
    // Keeps the low 16 bits, so a negative position survives if the receiver reads the word as a
    // short: -5 travels as 0xFFFB.
    const WORD pos = static_cast<WORD>(static_cast<short>(m_nPos));
    parent->PostMessage(WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(m_hWnd));
  });
}

void CPosSlider::OnLButtonDown(UINT, CPoint point) {
  RunGuarded(1100, [&] {
    m_bTracking = 1;
    SetCapture();
    SetFocus();
    // Posted before the point is applied, so this message carries the position from before the
    // drag.
    NotifyParent(SLIDER_PRESS);
    if (SetPosFromPoint(point)) NotifyParent(SLIDER_THUMBTRACK);
  });
}

void CPosSlider::OnLButtonUp(UINT flags, CPoint point) {
  RunGuarded(1101, [&] {
    if (!m_bTracking) {
      CWnd::OnLButtonUp(flags, point);
      return;
    }
    // Cleared before the capture goes, so a cancel arriving through that release finds no drag to
    // end a second time.
    m_bTracking = 0;
    ReleaseCapture();
    // The release point is applied before the end of the drag, so that the
    // step closed at the end holds it.
    if (SetPosFromPoint(point)) NotifyParent(SLIDER_THUMBTRACK);
    NotifyParent(SLIDER_RELEASE);
    Invalidate(FALSE);
  });
}

void CPosSlider::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(1102, [&] {
    if (!m_bTracking) {
      CWnd::OnMouseMove(flags, point);
      return;
    }
    // The button went up where the slider did not hear it (a message box
    // took the mouse): the drag is over.
    if (!(flags & MK_LBUTTON)) {
      m_bTracking = 0;
      // Another window may hold the capture by now, and it must keep it.
      if (GetCapture() == this) ReleaseCapture();
      // The point of this move is not applied; the drag ends at its last tracked position.
      NotifyParent(SLIDER_RELEASE);
      Invalidate(FALSE);
      return;
    }
    if (SetPosFromPoint(point)) NotifyParent(SLIDER_THUMBTRACK);
  });
}

void CPosSlider::OnCancelMode() {
  RunGuarded(1102, [&] {
    if (!m_bTracking) return;
    m_bTracking = 0;
    NotifyParent(SLIDER_RELEASE);
    Invalidate(FALSE);
  });
  CWnd::OnCancelMode();
}

// --- CValueSlider ------------------------------------------------------------

CValueSlider::CValueSlider() { m_edit.m_nStyle = 1; }

CValueSlider::~CValueSlider() { ResetBackground(); }

int CValueSlider::ParseValue(const CString& text) { return StrToInt(static_cast<LPCTSTR>(text)); }

CString CValueSlider::ValueText(int p, BOOL typed, BYTE& blankZero, const CString& current) {
  CString s;
  if (!typed) {
    s.Format(p > 0 ? "+%d" : "%d", p);
    return s;
  }
  s.Format("%d", p);
  // While typing, zero shows as blank, or as a lone "-" so that a minus just typed is not wiped
  // before its digits follow.
  if (blankZero && p == 0) s = (!current.IsEmpty() && current[0] == '-') ? "-" : "";
  if (!current.IsEmpty() && current[0] == '+' && p != 0) s = "+" + s;
  // StepText clears the flag when it reaches zero, which lets "0" stand for one typed call; this
  // sets it again.
  blankZero = 1;
  return s;
}

// Up signs a positive result, down keeps only a plus already there: "5" up 2 gives "+7", "5" down
// 2 gives "3", "+5" down 2 gives "+3".
CString CValueSlider::StepText(const CString& text, int n, BOOL up, BYTE& blankZero) {
  const int v = up ? ParseValue(text) + n : ParseValue(text) - n;
  CString s;
  const BOOL plus = up ? v > 0 : (!text.IsEmpty() && text[0] == '+' && v > 0);
  s.Format(plus ? "+%d" : "%d", v);
  if (v == 0) blankZero = 0;
  return s;
}

void CValueSlider::NotifyValue() {
  RunGuarded(1111, [&] {
    CWnd* parent = GetParent();
    if (!parent) return;
    const int v = ParseValue(GetEditText());
    parent->PostMessage(WM_HSCROLL, MAKEWPARAM(SLIDER_THUMBPOSITION, static_cast<WORD>(static_cast<short>(v))),
                        reinterpret_cast<LPARAM>(m_hWnd));
  });
}

// The text is set before NotifyValue, which reads the value back from the box and not from m_nPos.
void CValueSlider::StepUp(int n) {
  RunGuarded(1114, [&] {
    const CString t = StepText(GetEditText(), n, TRUE, m_bBlankZero);
    SetEditText(t);
    SetEditSel(t.GetLength(), t.GetLength());
    NotifyValue();
  });
}

void CValueSlider::StepDown(int n) {
  RunGuarded(1115, [&] {
    const CString t = StepText(GetEditText(), n, FALSE, m_bBlankZero);
    SetEditText(t);
    SetEditSel(t.GetLength(), t.GetLength());
    NotifyValue();
  });
}

void CValueSlider::SetEditSel(int start, int end) {
  if (m_edit.m_hWnd) m_edit.SetSel(start, end);
}
void CValueSlider::GetEditSel(int& start, int& end) const {
  start = end = 0;
  if (m_edit.m_hWnd) m_edit.GetSel(start, end);
}
void CValueSlider::SetEditFocus() {
  if (m_edit.m_hWnd) m_edit.SetFocus();
}
void CValueSlider::SetEditText(LPCTSTR text) {
  if (m_edit.m_hWnd) m_edit.SetWindowText(text);
}
CString CValueSlider::GetEditText() const {
  CString t;
  RunGuarded(1112, [&] {
    if (m_edit.m_hWnd) t = m_edit.GetWindowText();
  });
  return t;
}

// May be called repeatedly, as deleting null does nothing; the next paint builds the bitmap again.
void CValueSlider::ResetBackground() {
  RunGuarded(1113, [&] {
    delete m_pBackground;
    m_pBackground = nullptr;
  });
}

CSize CValueSlider::GetBuddySize() {
  CSize size(26, 13);
  RunGuarded(1110, [&] {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&theApp.m_fontDialog);
    // The widest value ("+180") and as much room again as one digit: the
    // box keeps inner margins and its caret beside the text.
    const CSize ext = dc.GetTextExtent("+1800");
    dc.SelectObject(old);
    // Measured sizes count only above the minimum: an extent of 40 by 16 gives 40 by 15, and 20 by
    // 12 gives 26 by 13.
    size.cx = ext.cx > 25 ? ext.cx : 26;
    size.cy = ext.cy - 1 > 12 ? ext.cy - 1 : 13;
  });
  return size;
}

void CValueSlider::GetChannelRect(LPRECT rect) const {
  CRect c;
  GetClientRect(&c);
  // Leaves 6 pixels before the number box: client width 200 and edit width 40 end the channel at
  // 144, and the box starts at 150. The edit width is 0 until BuildBackground has measured it.
  const int right = std::max(20, c.right - m_nEditWidth - 16);
  *rect = CRect(9, 14, right, 16);
}

// Only 10 high: DrawThumb puts the icon 10 lower, and the hover test adds 20 to the bottom.
void CValueSlider::GetThumbRect(LPRECT rect) const {
  CRect ch;
  GetChannelRect(&ch);
  const int span = std::max(1, m_nMax - m_nMin);
  const int x = ch.left + static_cast<int>(std::lround(static_cast<double>(m_nPos - m_nMin) * ch.Width() / span));
  *rect = CRect(x - 9, 0, x + 10, 10);
}

void CValueSlider::BuildBackground() {
  RunGuarded(1089, [&] {
    CRect c;
    GetClientRect(&c);
    // Must come first, since the box rectangle and the channel below both use the measured edit
    // width.
    if (!m_edit.m_hWnd) {
      const CSize s = GetBuddySize();
      m_nEditWidth = s.cx;
      m_nEditHeight = s.cy;
      m_edit.Create(WS_CHILD | WS_TABSTOP | ES_RIGHT | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this, 1);
      m_edit.m_pSlider = this;
      m_edit.SetFont(&theApp.m_fontDialog, FALSE);
      m_edit.SetLimitText(4);
      m_edit.SetMargins(0, 0);
      m_edit.ApplyStyle();
      RefreshEdit();
    }
    const CRect want(c.right - m_nEditWidth - 4 - 6, 7, c.right - m_nEditWidth - 4 + m_nEditWidth, 7 + m_nEditHeight + 4);
    // This runs on each paint, so the box is moved only when its rectangle differs.
    if (m_rcEdit != want) {
      m_rcEdit = want;
      m_edit.MoveWindow(&m_rcEdit, TRUE);
    }
    if (!m_edit.IsWindowVisible()) m_edit.ShowWindow(SW_SHOW);
    // Title, channel and tick are part of the cached bitmap, so a new title shows only after
    // ResetBackground.
    if (m_pBackground) return;
    CClientDC wdc(this);
    auto* bmp = new CBitmap;
    bmp->CreateCompatibleBitmap(&wdc, std::max<int>(1, c.Width()), std::max<int>(1, c.Height()));
    CDC mem;
    mem.CreateCompatibleDC(&wdc);
    CBitmap* old = mem.SelectObject(bmp);
    theApp.PaintBackground(&mem, 0, 0, c.right, c.bottom, 0, 0, 1);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = mem.SelectObject(&theApp.m_fontDialog);
    mem.TextOut(0, -2, GetWindowText());
    mem.SelectObject(oldFont);
    CRect ch;
    GetChannelRect(&ch);
    mem.Draw3dRect(CRect(ch.left, ch.top + 4, ch.right, ch.bottom + 4), GetSysColor(COLOR_3DDKSHADOW),
                   GetSysColor(COLOR_3DLIGHT));
    const int m = ch.left + ch.Width() / 2;
    mem.Draw3dRect(CRect(m - 1, ch.top - 2, m + 1, ch.top + 4), GetSysColor(COLOR_3DDKSHADOW),
                   GetSysColor(COLOR_3DLIGHT));
    // A bitmap can be selected into only one device context at a time, and DrawBackground selects
    // this one into its own.
    mem.SelectObject(old);
    m_pBackground = bmp;
  });
}

void CValueSlider::DrawBackground(CDC* dc) {
  RunGuarded(1107, [&] {
    BuildBackground();
    if (!m_pBackground) return;
    CRect c;
    GetClientRect(&c);
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(m_pBackground);
    dc->BitBlt(0, 0, c.Width(), c.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  });
}

void CValueSlider::DrawThumb(CDC* dc, BOOL hot) {
  CRect t;
  GetThumbRect(&t);
  theApp.m_imlTools.Draw(dc, hot ? 38 : 37, CPoint(t.left, t.top + 10), ILD_TRANSPARENT);
}

void CValueSlider::RefreshEdit() {
  if (!m_edit.m_hWnd) return;
  const CString current = GetEditText();
  const CString text = ValueText(m_nPos, m_bTyped, m_bBlankZero, current);
  // Setting equal text again would disturb the box on each paint; when the text differs, the
  // selection is saved and put back around the change.
  if (text == current) return;
  int s = 0, e = 0;
  GetEditSel(s, e);
  SetEditText(text);
  SetEditSel(s, e);
}

void CValueSlider::OnPaint() {
  CPaintDC dc(this);
  DrawBackground(&dc);
  DrawThumb(&dc, m_bTracking || m_bThumbHot);
  // Comes after DrawBackground, which creates the edit box on the first paint.
  RefreshEdit();
}

void CValueSlider::OnMouseMove(UINT flags, CPoint point) {
  RunGuarded(1108, [&] {
    if (!m_bTracking) {
      CRect t;
      GetThumbRect(&t);
      t.bottom += 20;
      const BOOL inside = t.PtInRect(point);
      if (inside != static_cast<BOOL>(m_bThumbHot)) {
        m_bThumbHot = inside ? 1 : 0;
        Invalidate(FALSE);
      }
      // Over the thumb with no drag running, the base handler is skipped.
      if (inside) return;
    }
    CPosSlider::OnMouseMove(flags, point);
    if (m_bTracking) Invalidate(FALSE);
  });
}

void CValueSlider::OnMouseLeave() {
  RunGuarded(1109, [&] {
    if (m_bThumbHot) {
      m_bThumbHot = 0;
      Invalidate(FALSE);
    }
  });
}

void CValueSlider::OnSize(UINT type, int cx, int cy) {
  CPosSlider::OnSize(type, cx, cy);
  // The bitmap has the old client size, and the channel in it depends on the width.
  ResetBackground();
}

BOOL CValueSlider::DestroyWindow() {
  ResetBackground();
  if (m_edit.m_hWnd) m_edit.DestroyWindow();
  return CPosSlider::DestroyWindow();
}
