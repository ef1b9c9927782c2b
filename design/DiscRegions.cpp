// The circles of the disc edge, the hole and the text margin, built from
// the same elliptic regions that clip the discs.
#include "design/DiscRegions.h"

#include "design/Tavrel6View.h"

// Replaces the region by its outline in the same object; a null region or one without a handle is
// left alone.
void CTavrel6View::OutlineRegion(CRgn* region, BOOL inside) {
  RunGuarded(873, [&] {
    if (!region || !region->GetSafeHandle()) return;
    const std::vector<RECT> outline = OutlineRects(region->GetRects(), inside != FALSE);
    region->DeleteObject();
    // An empty outline still becomes a real, empty region, so that the caller can combine it.
    if (outline.empty())
      region->CreateRectRgn(0, 0, 0, 0);
    else
      region->CreateFromRects(outline.data(), static_cast<int>(outline.size()));
  });
}

// TRUE when the disc's first colour is missing or not white, or when an item of the same part has
// m_nBackground 1. A failure on the way gives FALSE.
BOOL CTavrel6View::HasDiscBackground(CRichChild* disc) {
  BOOL result = FALSE;
  if (!RunGuarded(699, [&] {
        if (!disc) return;
        if (disc->m_arColors.GetSize() == 0 || !disc->m_arColors[0] ||
            *static_cast<COLORREF*>(disc->m_arColors[0]) != RGB(255, 255, 255)) {
          result = TRUE;
          return;
        }
        for (CObject* obj : m_items) {
          auto* item = static_cast<CRichChild*>(obj);
          if (item && item->m_strPart == disc->m_strPart && item->m_nBackground == 1) {
            result = TRUE;
            return;
          }
        }
      }))
    return FALSE;
  return result;
}

// DrawDiscRing reuses a ring as long as it has a handle and does not compare zoom, margin or disc
// size, so the rings must be emptied when one of these changes.
void CTavrel6View::EmptyDiscRegions() {
  m_rgnDiscEdge1.DeleteObject();
  m_rgnDiscEdge2.DeleteObject();
  m_rgnMargin1.DeleteObject();
  m_rgnMargin2.DeleteObject();
}

void CTavrel6View::DrawDiscRing(CRichChild* disc, CDC* page, BOOL margin, BOOL invert) {
  RunGuarded(700, [&] {
    if (!disc || !page) return;
    const int lpx = page->GetDeviceCaps(LOGPIXELSX), lpy = page->GetDeviceCaps(LOGPIXELSY);
    const double z = m_nZoom * 0.1;
    const bool second = disc->m_strName != "Disc 1";
    CRgn& cache = margin ? (second ? m_rgnMargin2 : m_rgnMargin1) : (second ? m_rgnDiscEdge2 : m_rgnDiscEdge1);
    if (!cache.GetSafeHandle()) {
      // The margin in pixels, per axis (screens may have non-square pixels).
      int p = 0, q = 0;
      if (margin) {
        const int m = disc->m_nTextMargin;
        // The cache stays empty, so nothing is drawn and a margin set later is picked up.
        if (m == 0) return;
        p = geometry::MilToPixel(m, m_fMilsPerPixelX, z, true);
        q = geometry::MilToPixel(m, m_fMilsPerPixelY, z, true);
      }
      CRect outer(disc->GetDeviceRect(FALSE, 0, lpx, lpy, static_cast<float>(z), 0, 0));
      CRect inner(disc->GetDeviceRect(TRUE, 0, lpx, lpy, static_cast<float>(z), 0, 0));
      // Both rectangles are moved so that the disc's top left is the origin. With a margin of 10,
      // outer (40, 30, 340, 330) becomes (10, 10, 290, 290), and inner (160, 150, 220, 210) grows
      // to (110, 110, 190, 190).
      const int ox = outer.left, oy = outer.top;
      outer = CRect(outer.left - ox + p, outer.top - oy + q, outer.right - ox - p, outer.bottom - oy - q);
      inner = CRect(inner.left - ox - p, inner.top - oy - q, inner.right - ox + p, inner.bottom - oy + q);
      CRgn a, b;
      a.CreateEllipticRgnIndirect(&outer);
      // The outer circle uses its own border pixels and the hole the pixels around it, so both
      // lines lie on the disc's surface.
      OutlineRegion(&a, TRUE);
      b.CreateEllipticRgnIndirect(&inner);
      OutlineRegion(&b, FALSE);
      // CombineRgn needs a destination that already has a handle.
      cache.CreateRectRgn(0, 0, 0, 0);
      cache.CombineRgn(&a, &b, RGN_OR);
    }
    if (invert) {
      // Inverting a second time with the same ring restores the page.
      page->InvertRgn(&cache);
    } else {
      CBrush brush(RGB(70, 129, 129));
      page->FillRgn(&cache, &brush);
    }
  });
}
