/*
 * Draws a two-state picture button from faces rendered once in memory. The constructor paints four
 * faces side by side into an image list, DrawItem picks one from the state and the picture set,
 * and a click sets the state from its horizontal position. Two optional callbacks run around that
 * change, so the owner can react before and after it.
 */
#include "print/ToggleButton.h"

#include "platform/Core.h"
#include "platform/gdi/Gdi.h"

namespace {

// One half of a face: a round knob, lit or grey, followed by its word.
void DrawHalf(CDC& dc, int x, const char* word, BOOL lit) {
  const int cy = 18;
  CBrush ring(RGB(90, 90, 90));
  CBrush knob(lit ? RGB(80, 190, 60) : RGB(170, 170, 170));
  CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
  CBrush* oldBrush = dc.SelectObject(&ring);
  dc.Ellipse(x + 4, cy - 10, x + 25, cy + 11);
  dc.SelectObject(&knob);
  dc.Ellipse(x + 6, cy - 8, x + 23, cy + 9);
  CBrush shine(lit ? RGB(200, 245, 190) : RGB(235, 235, 235));
  dc.SelectObject(&shine);
  dc.Ellipse(x + 10, cy - 6, x + 18, cy - 1);
  dc.SelectObject(oldBrush);
  if (oldPen) dc.SelectObject(oldPen);
  CFont font;
  font.CreatePointFont(90, "Arial");
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(lit ? RGB(0, 0, 0) : RGB(120, 120, 120));
  dc.TextOut(x + 28, cy - 8, word);
  dc.SelectObject(oldFont);
}

}  // namespace

CToggleButton::CToggleButton() {
  RunGuarded(574, [&] {
    // The four faces, drawn on magenta: Front lit, Back lit, Case lit,
    // Booklet lit.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap strip;
    if (!strip.CreateCompatibleBitmap(&dc, 4 * 145, 36)) return;
    CBitmap* old = dc.SelectObject(&strip);
    // Magenta is the mask colour given to Add below, so whatever the faces leave uncovered becomes
    // transparent.
    dc.FillSolidRect(0, 0, 4 * 145, 36, RGB(255, 0, 255));
    const char* words[4][2] = {{"Front", "Back"}, {"Front", "Back"}, {"Case", "Booklet"}, {"Case", "Booklet"}};
    for (int i = 0; i < 4; ++i) {
      const int x = i * 145;
      CRect face(x + 1, 2, x + 144, 34);
      dc.FillSolidRect(&face, RGB(228, 228, 228));
      dc.Draw3dRect(&face, RGB(255, 255, 255), RGB(110, 110, 110));
      DrawHalf(dc, x, words[i][0], i % 2 == 0);
      DrawHalf(dc, x + 64, words[i][1], i % 2 == 1);
    }
    // The strip must be out of the DC before the image list reads it, since a bitmap selected into
    // a DC can't be used freely elsewhere.
    dc.SelectObject(old);
    if (m_pictures.Create(145, 36, ILC_COLOR24 | ILC_MASK, 4, 0)) m_pictures.Add(&strip, RGB(255, 0, 255));
  });
}

void CToggleButton::PreSubclassWindow() {
  RunGuarded(575, [&] {
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
    SetWindowPos(nullptr, 0, 0, 145, 36, SWP_NOMOVE | SWP_NOZORDER);
  });
}

void CToggleButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  RunGuarded(576, [&] {
    if (!dis->pDC || !m_pictures.IsCreated()) return;
    // State 1 lights the left word of the first pair but the right word of the DVD pair, hence the
    // reversed order: state 1 gives picture 0 or 3.
    const int picture = m_bDvdPictures ? (m_bState ? 3 : 2) : (m_bState ? 0 : 1);
    m_pictures.Draw(dis->pDC, picture, CPoint(0, 0), ILD_TRANSPARENT);
  });
}

void CToggleButton::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(577, [&] {
    // Runs while m_bState still holds the old part, so the callback acts on the part being left.
    if (m_beforeToggle) m_beforeToggle();
    m_bState = StateAt(point.x, m_bDvdPictures);
    CButton::OnLButtonDown(flags, point);
    Invalidate();
    if (m_onToggle) m_onToggle();
  });
}
