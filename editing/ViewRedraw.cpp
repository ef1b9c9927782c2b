// Redrawing only what changed: the pages are rendered again within an area
// of the canvas and the window is repainted there from them, instead of the
// whole sheet.
#include "design/DesignHost.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"

namespace {
constexpr UINT_PTR TIMER_INVALID_AREA = 1123;
}  // namespace

void CTavrel6View::InvalidateArea(const CRect& area) {
  if (area.IsRectEmpty()) return;
  m_rcInvalidArea |= area;
  EditingHost().SetTimer(TIMER_INVALID_AREA, 0);
}

void CTavrel6View::FlushInvalidArea() {
  EditingHost().KillTimer(TIMER_INVALID_AREA);
  const CRect area = m_rcInvalidArea;
  m_rcInvalidArea.SetRectEmpty();
  if (!area.IsRectEmpty()) RedrawArea(area);
}

CRect CTavrel6View::ItemDrawnArea(CRichChild* item) {
  CRect r = GetItemClientRect(item, FALSE, TRUE);
  if (!r.IsRectEmpty()) r.InflateRect(2, 2);
  return r;
}

void CTavrel6View::RedrawArea(const CRect& area) {
  RunGuarded(687, [&] {
    if (area.IsRectEmpty()) return;
    CRect a(area);
    // The selected text item is drawn again whole, so that its caret and
    // selection go back onto fresh pixels; outside the area they stay.
    m_bRenderAreaSelection = 0;
    CRichChild* selected = GetSelectedItem();
    if (selected && selected->IsTextKind() && selected->m_strSheet == m_strSheet) {
      const CRect s = ItemDrawnArea(selected);
      CRect common;
      if (common.IntersectRect(&s, &a)) {
        a |= s;
        m_bRenderAreaSelection = 1;
      }
    }
    m_pRenderArea = &a;
    RenderPages(1044);
    RenderPages(1045);
    m_pRenderArea = nullptr;
    m_bRenderAreaSelection = 0;

    const CPoint scroll = m_pShell->GetScrollPosition();
    // The whole canvas is painted there (paper, guides, handles), since an
    // item reaching beyond its part shows its frame on the paper.
    auto repaint = [&](CRect r) {
      r.OffsetRect(-scroll.x - m_ptPageOffset.x, -scroll.y - m_ptPageOffset.y);
      if (!EditingHost().Repaint(&r)) m_pShell->Invalidate();
    };
    repaint(a);
    // A duplicated disc shows the first disc's page at the second's place.
    if (m_strSheet == "1" && m_strDiscMode == "Single" && m_pHost->DiscPosition() == 3) {
      CRichChild* disc1 = FindItem("Disc 1");
      CRichChild* disc2 = FindItem("Disc 2");
      if (disc1 && disc2) {
        const CRect c1 = GetItemClientRect(disc1, FALSE, TRUE), c2 = GetItemClientRect(disc2, FALSE, TRUE);
        CRect common;
        if (common.IntersectRect(&a, &c1)) {
          common.OffsetRect(c2.left - c1.left, c2.top - c1.top);
          repaint(common);
        }
      }
    }
  });
}
