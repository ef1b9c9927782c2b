// Drawing text and track-list items from their layout caches into any
// device context, at the resolution the caller's extents give.
#include <cstdio>

#include "design/LayoutSupport.h"
#include "design/Tavrel6View.h"

using namespace layout;

// Draws nothing until the item's layout caches agree with its text. MeasureItem runs first, then
// each character is drawn on its own at a corner of its cached box. Box coordinates are relative
// to the part, so the part's position and dx, dy are added while drawing and the caches stay
// unchanged.
void CTavrel6View::DrawTextItem(CRichChild* item, CDC* dc, int dx, int dy, int wx, int wy, int vx, int vy) {
  int step = 0;
  RunGuardedSteps(1037, " - Step: ", step, [&] {
    step = 1;
    if (!item || !dc || !item->IsTextKind()) return;
    CRichChild* part = FindItem(item->m_strPart);
    if (!part) return;
    // Skips an item whose right edge does not reach past the part's left edge: left 100 and width
    // 300 against a part at 400 gives 400 <= 400.
    if (item->m_strPart == "Front Cover" && item->m_nLeft + item->m_nWidth <= part->m_nLeft) return;
    MeasureItem(item);
    const INT_PTR n = Count(item);
    // The loop indexes all these arrays with the same i, so each must hold exactly one entry per
    // character.
    if (n == 0 || item->m_arCharRects.GetSize() != n || item->m_arCharBoxes.GetSize() != n ||
        item->m_arColors.GetSize() != n || item->m_arUnderline.GetSize() != n || item->m_arFonts.GetSize() != n)
      return;
    if (wx <= 0 || wy <= 0 || vx <= 0 || vy <= 0) return;
    step = 5;
    // Saved only after the last early return, so that each SaveDC on the normal path meets its
    // RestoreDC.
    const int saved = dc->SaveDC();
    // A context that already has another mapping mode keeps it. The mode is set before the extents
    // because MM_TEXT ignores them.
    if (dc->GetMapMode() == MM_TEXT) {
      dc->SetMapMode(MM_ANISOTROPIC);
      dc->SetWindowExt(wx, wy);
      dc->SetViewportExt(vx, vy);
    }
    const RECT clip = item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, dx, dy);
    dc->IntersectClipRect(&clip);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_BOTTOM | TA_LEFT);
    const int esc = EscapementOf(item->m_strAngle);
    const int ox = part->m_nLeft + dx, oy = part->m_nTop + dy;
    // Font and pen must outlive the loop, as the context uses them until RestoreDC deselects them.
    // Only then do their destructors run.
    CFont font;
    CPen pen;
    int penWidth = -1;
    COLORREF penColor = 0, color = 0;
    // The new font is selected before the old one is deleted, since a selected GDI font must not
    // be deleted. If creation fails, the font in use stays.
    auto selectFont = [&](const LOGFONT& run) {
      LOGFONT lf = CDCTextMeasurer::MilFont(run);
      lf.lfEscapement = lf.lfOrientation = run.lfEscapement;
      CFont next;
      if (!next.CreateFontIndirect(&lf)) return;
      dc->SelectObject(&next);
      font.DeleteObject();
      font.Attach(next.Detach());
    };
    // Characters before the first run need a font too.
    if (!item->m_arFonts[0]) {
      LOGFONT lf;
      lf.lfHeight = 400;
      lf.lfEscapement = esc;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
      selectFont(lf);
    }
    step = 6;
    for (INT_PTR i = 0; i < n; ++i) {
      // An entry is set only where a run starts; null entries keep the font and colour in effect.
      if (item->m_arFonts[i]) selectFont(*static_cast<LOGFONT*>(item->m_arFonts[i]));
      if (item->m_arColors[i]) {
        color = *static_cast<COLORREF*>(item->m_arColors[i]);
        dc->SetTextColor(color);
      }
      const char ch = Ch(item, i);
      // Tested after the font and colour, so that a run starting on a skipped character still
      // takes effect.
      if (ch == '\r' || ch == '\b') continue;
      CRect b(Box(item, i));
      if (b.IsRectEmpty()) continue;
      b.left += ox, b.right += ox, b.top += oy, b.bottom += oy;
      POINT at{b.left, b.bottom};
      // The text's own bottom left corner turns with it. At 900 (a quarter turn counterclockwise)
      // the text reads upwards, and that corner is the box's bottom right.
      if (esc == 900)
        at = POINT{b.right, b.bottom};
      else if (esc == 1800)
        at = POINT{b.right, b.top};
      else if (esc == -900)
        at = POINT{b.left, b.top};
      dc->TextOut(at.x, at.y, &ch, 1);
      step = 7;
      const WORD underline = item->m_arUnderline[i];
      if (underline != 0) {
        // The product is cut to a whole number: 25 gives 7, and 3 gives 0, which GDI draws one
        // pixel wide.
        const int width = static_cast<int>(0.3 * underline);
        // The starting penWidth of -1 matches no real width, so the first underline makes a pen.
        if (width != penWidth || color != penColor) {
          CPen next;
          next.CreatePen(PS_SOLID, width, color);
          dc->SelectObject(&next);
          pen.DeleteObject();
          pen.Attach(next.Detach());
          penWidth = width;
          penColor = color;
        }
        if (esc == 0) {
          dc->MoveTo(b.left, b.top);
          dc->LineTo(b.right, b.top);
        } else if (esc == 1800) {
          dc->MoveTo(b.left, b.bottom);
          dc->LineTo(b.right, b.bottom);
        } else if (esc == 900) {
          dc->MoveTo(b.left, b.top);
          dc->LineTo(b.left, b.bottom);
        } else {
          dc->MoveTo(b.right, b.top);
          dc->LineTo(b.right, b.bottom);
        }
      }
      step = 6;
    }
    step = 84;
    // The DC's own state (fonts, pen, clip, mapping) comes back whole.
    dc->RestoreDC(saved);
  });
}
