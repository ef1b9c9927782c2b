/*
 * Draws a scaled outline of the chosen label sheet inside an owner-drawn button and lines up the
 * wizard's number boxes with it. UpdatePosition takes a rectangle from PlaceIn, moves the button
 * there and redraws it, which leads to DrawItem. DrawItem copies the template, turns its measures
 * into button pixels, draws the blue dimension lines, has PlaceEdit move the controls beside them,
 * and then draws the parts in black. Template, toggle and view are pointers set from outside;
 * without a template nothing is drawn or moved. SheetOf serves both placing and drawing, so the
 * two agree on the sheet's proportions.
 */
#include "print/LabelPreview.h"

#include <algorithm>

#include "design/LabelDim.h"
#include "design/Tavrel6View.h"
#include "platform/controls/CommonControls.h"
#include "platform/gdi/Gdi.h"

namespace {

// The one test for the paper sheet case: SheetOf and DrawItem both use it, so the button's shape
// and the drawing inside it change together.
bool PaperView(const CLabelDim& d) { return d.m_nKind == CLabelDim::kindDisc && d.m_nPage1Height == 5500; }

}  // namespace

void CLabelPreview::PreSubclassWindow() {
  RunGuarded(580, [&] {
    // The button types are values within BS_TYPEMASK, not separate bits, so the old type has to be
    // removed before BS_OWNERDRAW is added. Without that style DrawItem would not be called.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
  });
}

CSize CLabelPreview::SheetOf(const CLabelDim& d, BYTE toggle) {
  if (PaperView(d)) return CSize(8500, 11000);
  return toggle ? CSize(d.m_nPage1Width, d.m_nPage1Height) : CSize(d.m_nPage2Width, d.m_nPage2Height);
}

// The margins leave room for what PlaceEdit puts outside the sheet: boxes start 76 pixels left of
// it and captions 34 pixels above it. Covers on two different sheets get a deeper top margin, 120
// instead of 87.
CRect CLabelPreview::PlaceIn(const CLabelDim& d, BYTE toggle, int cw, int ch) {
  const int T = d.IsCover() && d.m_nSheet1 != d.m_nSheet2 ? 120 : 87;
  const CSize sheet = SheetOf(d, toggle);
  const long long W = sheet.cx, H = sheet.cy;
  // A sheet without a size gives an empty rectangle at the margins, which also avoids the
  // divisions by zero below.
  if (W <= 0 || H <= 0) return CRect(87, T, 87, T);
  if (W > H) {
    // A wide sheet first tries the full width. With an 11000 x 8500 sheet in a 600 x 500 client
    // area and T = 87, G is 493 * 8500 / 11000 = 380, which is within 403, so y is (500 - 380 -
    // 80) / 2 + 80 = 100 and the result spans 87,100 to 580,480. The long long operands keep the
    // products from overflowing.
    const int G = static_cast<int>(std::max(0LL, (cw - 20 - 87) * H / W));
    if (G <= ch - 10 - T) {
      const int y = std::max(T, (ch - G - 80) / 2 + 80);
      return CRect(87, y, std::max(87, cw - 20), y + G);
    }
    // The full width would be too tall here, so the height decides and the width follows from it,
    // centred but not left of the margin.
    const int h = std::max(0, ch - 10 - T);
    const int w = static_cast<int>(h * W / H);
    const int x = std::max(87, (cw - w) / 2);
    return CRect(x, T, x + w, T + h);
  }
  const int h = std::max(0, ch - 10 - T);
  const int w = static_cast<int>(h * W / H);
  const int x = (cw - w) / 2;
  return CRect(x, T, x + w, T + h);
}

void CLabelPreview::UpdatePosition() {
  RunGuarded(581, [&] {
    CWnd* parent = GetParent();
    if (!m_pTemplate || !parent) return;
    CRect client;
    // The button is a child of the wizard, so both the space to fit and the MoveWindow position
    // are in the parent's client coordinates.
    parent->GetClientRect(&client);
    const CRect r = PlaceIn(*m_pTemplate, m_pToggle ? *m_pToggle : 1, client.Width(), client.Height());
    MoveWindow(r.left, r.top, r.Width(), r.Height());
    RedrawWindow();
  });
}

// Positions are in the parent's client coordinates. With the default width of 75 and an up-down
// present, the edit gets 58 pixels and the up-down the 17 after them; without one the edit takes
// all 75. An id with no control is skipped.
void CLabelPreview::PlaceEdit(int editId, int spinId, int captionId, int x, int y, int captionX, int captionY) {
  CWnd* parent = GetParent();
  if (!parent) return;
  if (CWnd* edit = parent->GetDlgItem(editId)) {
    // The up-down stands at the right end of the box's width, the box
    // giving up that room, so neither reaches into the sheet.
    auto* spin = static_cast<CSpinButtonCtrl*>(parent->GetDlgItem(spinId));
    const int spinWidth = spin ? 17 : 0;
    edit->MoveWindow(x, y, m_nEditWidth - spinWidth, m_nEditHeight);
    if (spin) {
      spin->MoveWindow(x + m_nEditWidth - spinWidth, y, spinWidth, m_nEditHeight);
      spin->SetBuddy(edit);
    }
  }
  if (CWnd* caption = parent->GetDlgItem(captionId)) {
    CRect r;
    // Just the size of this screen rectangle is used, so it needs no conversion to client
    // coordinates.
    caption->GetWindowRect(&r);
    caption->MoveWindow(captionX, captionY, r.Width(), r.Height());
    caption->Invalidate();
  }
}

// Arrowheads of 10 x 10 pixels: 0 left, 1 right, 2 up, 3 down.
void CLabelPreview::Arrow(CDC& dc, int kind, int x, int y) {
  POINT p[3];
  switch (kind) {
    case 0: p[0] = {x, y + 5}, p[1] = {x + 9, y + 1}, p[2] = {x + 9, y + 9}; break;
    case 1: p[0] = {x + 9, y + 5}, p[1] = {x, y + 1}, p[2] = {x, y + 9}; break;
    case 2: p[0] = {x + 5, y}, p[1] = {x + 1, y + 9}, p[2] = {x + 9, y + 9}; break;
    default: p[0] = {x + 5, y + 9}, p[1] = {x + 1, y}, p[2] = {x + 9, y}; break;
  }
  CBrush blue(RGB(0, 0, 255));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
  CBrush* oldBrush = dc.SelectObject(&blue);
  CPen* oldPen = dc.SelectObject(&pen);
  dc.Polygon(p, 3);
  // The pen and brush are locals, so they must be out of the device context before they are
  // destroyed at the end of the method.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
}

// Painting also moves the wizard's boxes, so they follow the template's figures at each redraw.
// Lines and arrows use the button's own coordinates, while PlaceEdit needs the parent's; PL, PT
// and PR carry the difference.
void CLabelPreview::DrawItem(LPDRAWITEMSTRUCT dis) {
  RunGuarded(579, [&] {
    CDC* pdc = dis->pDC;
    if (!m_pTemplate || !pdc) return;
    CDC& dc = *pdc;
    const CRect item(dis->rcItem);
    dc.FillSolidRect(&item, RGB(255, 255, 255));
    const BYTE toggle = m_pToggle ? *m_pToggle : 1;
    // A working copy: its measures are overwritten with pixels below, and the template must keep
    // its real ones.
    CLabelDim c(*m_pTemplate);
    const BOOL paper = PaperView(c);
    const BOOL disc = c.m_nKind == CLabelDim::kindDisc;
    const CSize sheet = SheetOf(c, toggle);
    // Without a view, 96 pixels per 1000 units are assumed.
    const float mx = m_pView ? m_pView->m_fMilsPerPixelX : 1000.0f / 96;
    const float my = m_pView ? m_pView->m_fMilsPerPixelY : 1000.0f / 96;
    const int w = static_cast<int>(sheet.cx / mx), h = static_cast<int>(sheet.cy / my);
    // No scale while the button has no size yet.
    if (item.Width() <= 0 || item.Height() <= 0 || w <= 0 || h <= 0) return;
    // Sheet pixels per button pixel, taken along the longer side. A sheet 11000 high is about 1056
    // pixels at 1000 / 96, so in a button 500 high the scale is about 2.11; fy is then about 22,
    // and a top offset of 1000 becomes 45.
    m_fScale = w > h ? static_cast<float>(w) / item.Width() : static_cast<float>(h) / item.Height();
    // The paper sheet has its own saved position for the disc, put in before scaling so that it is
    // converted with the rest. If the conversion fails, drawing stops while no pen has been
    // selected yet.
    if (!RunGuarded(582, [&] {
          if (paper) {
            c.m_nLeft1 = c.m_rcSaved[0].left;
            c.m_nTop1 = c.m_rcSaved[0].top;
          }
          const float fx = mx * m_fScale, fy = my * m_fScale;
          for (int* v : {&c.m_nLeft1, &c.m_nLeft2, &c.m_nWidth1, &c.m_nWidth2, &c.m_nTabWidth})
            *v = static_cast<int>(*v / fx);
          for (int* v : {&c.m_nTop1, &c.m_nTop2, &c.m_nHeight1, &c.m_nHeight2}) *v = static_cast<int>(*v / fy);
        }))
      return;
    CRect pr;
    GetWindowRect(&pr);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&pr);
    const int PL = pr.left, PT = pr.top, PR = pr.right, PW = item.Width();

    CPen blue(PS_SOLID, 2, RGB(0, 0, 255));
    CPen* oldPen = dc.SelectObject(&blue);
    auto line = [&](int x1, int y1, int x2, int y2) {
      dc.MoveTo(x1, y1);
      dc.LineTo(x2, y2);
    };
    if (toggle) {
      // A disc's height field holds the hole's diameter, as the circle calls below show, so its
      // vertical centre comes from the width.
      const int y1 = c.m_nTop1 + (disc ? c.m_nWidth1 : c.m_nHeight1) / 2;
      line(2, y1 + 1, c.m_nLeft1 - 2, y1 + 1);
      Arrow(dc, 1, c.m_nLeft1 - 10, y1 - 4);
      Arrow(dc, 0, 0, y1 - 4);
      PlaceEdit(1185, 1161, 1119, PL - 76, PT + y1 - 10, PL - 76, PT + y1 - 23);
      const int x1 = c.m_nLeft1 + c.m_nWidth1 / 2;
      line(x1 + 1, 2, x1 + 1, c.m_nTop1 - 3);
      Arrow(dc, 2, x1 - 4, 0);
      Arrow(dc, 3, x1 - 4, c.m_nTop1 - 10);
      PlaceEdit(1186, 1162, 1120, PL + x1 - 37, PT - 21, PL + x1 - 37, PT - 34);
    }
    const BOOL shared = c.m_nSheet1 == c.m_nSheet2;
    // A disc sheet shows both discs whatever the toggle says, except on the paper sheet, which has
    // one. The second cover part appears beside the first when they share a sheet, or alone when
    // the toggle is off.
    if ((disc && !paper) || (!disc && (shared || !toggle))) {
      const int y2 = c.m_nTop2 + (disc ? c.m_nWidth2 : c.m_nHeight2) / 2;
      line(2, y2 + 1, c.m_nLeft2 - 2, y2 + 1);
      Arrow(dc, 1, c.m_nLeft2 - 10, y2 - 4);
      Arrow(dc, 0, 0, y2 - 4);
      PlaceEdit(1187, 1190, 1121, PL - 76, PT + y2 - 10, PL - 76, PT + y2 - 23);
      int x2 = c.m_nLeft2 + c.m_nWidth2 / 2;
      // With both parts shown, the second vertical line moves right, clear of the first part's box
      // above the sheet. For left1 20, width1 200, left2 30, width2 180 and PW 400, x2 goes from
      // 120 to 240, limited to 366. The part ends at 210, so a cover gets a short line from its
      // corner to reach the arrow.
      if (toggle) x2 = std::min(std::max(c.m_nLeft1 + c.m_nWidth1 + 20, x2 + 3), PW - 34);
      line(x2, 1, x2, c.m_nTop2 - 3);
      Arrow(dc, 2, x2 - 5, 0);
      Arrow(dc, 3, x2 - 5, c.m_nTop2 - (disc ? 11 : 10));
      if (!disc && c.m_nLeft2 + c.m_nWidth2 < x2) line(c.m_nLeft2 + c.m_nWidth2, c.m_nTop2 + 1, x2 + 5, c.m_nTop2 + 1);
      PlaceEdit(1188, 1191, 1166, PL + x2 - 37, PT - 21, PL + x2 - 37, PT - 34);
    }
    if (disc) {
      const int cx = c.m_nLeft1 + c.m_nWidth1 / 2, m1 = c.m_nTop1 + c.m_nWidth1 / 2;
      const int HT = m1 - c.m_nHeight1 / 2, HB = m1 + c.m_nHeight1 / 2;
      // On the paper sheet both diameters belong to the same disc, so the hole's bar stands 32
      // pixels further in than the outer one at PW - 12.
      const int end = paper ? PW - 40 : PW - 2, bar = paper ? PW - 44 : PW - 12, ax = paper ? PW - 49 : PW - 17;
      line(cx, HT, end, HT);
      line(cx, HB, end, HB);
      line(bar, HT + 2, bar, HB - 3);
      line(bar, m1, PW, m1);
      Arrow(dc, 2, ax, HT + 1);
      Arrow(dc, 3, ax, HB - 11);
      PlaceEdit(1184, 1195, 1170, PR + 1, PT + m1 - 10, PR + 2, PT + m1 - 23);
      const int l = paper ? c.m_nLeft1 : c.m_nLeft2, t = paper ? c.m_nTop1 : c.m_nTop2;
      const int o = paper ? c.m_nWidth1 : c.m_nWidth2;
      const int cc = l + o / 2, reach = paper ? PW - 7 : PW - 2;
      line(cc, t, reach, t);
      line(cc, t + o, reach, t + o);
      line(PW - 12, t + 2, PW - 12, t + o - 3);
      // On paper the outer diameter's box goes halfway between the disc's top and the hole's top,
      // away from the hole's box at the centre. For t 100, o 240 and a hole of 40 this gives (200
      // + 120 - 20) / 2 = 150.
      const int y = paper ? (2 * t + o / 2 - c.m_nHeight1 / 2) / 2 : t + o / 2;
      line(PW - 12, y, PW, y);
      Arrow(dc, 2, PW - 17, t + 1);
      Arrow(dc, 3, PW - 17, t + o - 11);
      PlaceEdit(1183, 1192, 1168, PR + 1, PT + y - 10, PR + 2, PT + y - 23);
    }
    // Takes the blue pen out before it is destroyed. The line helper draws with whatever pen is
    // selected, so from here on it draws in black.
    dc.SelectObject(oldPen);

    CGdiObject* black = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* hollow = dc.SelectStockObject(NULL_BRUSH);
    auto circle = [&](int l, int t, int o, int in) {
      dc.Ellipse(l, t, l + o, t + o);
      // Centres the hole: an outer diameter of 240 and a hole of 40 give an offset of 120 - 20 =
      // 100.
      const int off = o / 2 - in / 2;
      dc.Ellipse(l + off, t + off, l + off + in, t + off + in);
    };
    auto box = [&](int l, int t, int wd, int ht) {
      // Polyline does not close a figure itself, so the first corner is repeated as the fifth
      // point.
      const POINT p[5] = {{l, t}, {l + wd, t}, {l + wd, t + ht}, {l, t + ht}, {l, t}};
      dc.Polyline(p, 5);
    };
    if (disc) {
      circle(c.m_nLeft1, c.m_nTop1, c.m_nWidth1, c.m_nHeight1);
      if (!paper) circle(c.m_nLeft2, c.m_nTop2, c.m_nWidth2, c.m_nHeight2);
    } else {
      if (toggle) {
        box(c.m_nLeft1, c.m_nTop1, c.m_nWidth1, c.m_nHeight1);
        if (c.m_bFolded) line(c.m_nLeft1 + c.m_nWidth1 / 2, c.m_nTop1, c.m_nLeft1 + c.m_nWidth1 / 2, c.m_nTop1 + c.m_nHeight1);
      }
      if (shared || !toggle) {
        box(c.m_nLeft2, c.m_nTop2, c.m_nWidth2, c.m_nHeight2);
        // The two fold lines stand one tab width in from the left and the right edge.
        line(c.m_nLeft2 + c.m_nTabWidth, c.m_nTop2, c.m_nLeft2 + c.m_nTabWidth, c.m_nTop2 + c.m_nHeight2);
        const int x = c.m_nLeft2 + c.m_nWidth2 - c.m_nTabWidth;
        line(x, c.m_nTop2, x, c.m_nTop2 + c.m_nHeight2);
      }
    }
    if (black) dc.SelectObject(black);
    if (hollow) dc.SelectObject(hollow);
  });
}
