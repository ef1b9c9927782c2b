// Painting the canvas: the sheet at the current zoom with each label part
// copied from its page bitmap through the part's shape, the paper round the
// parts, the patterned background outside the sheet, the shadow, the
// outline, the guides and the selection handles. Nothing of an item is
// drawn here; items live in the page bitmaps.
#include <algorithm>

#include "design/Tavrel6View.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"
#include "shell/Tavrel6App.h"

namespace {

BOOL IsFramedKind(const CString& kind) { return kind == "Text" || kind == "Track" || kind == "Image"; }

// Copies the part of a page that falls inside the clip box.
void CopyPage(CDC* dc, CDC* page, CRect dest, const CRect& clip) {
  if (!page) return;
  CRect target;
  if (!target.IntersectRect(&dest, &clip)) return;
  // The page bitmap starts at the corner of dest. If the clip box begins 30 pixels right of that
  // corner, copying starts at column 30 of the page.
  const int sx = static_cast<int>(std::max<long>(0, clip.left - dest.left));
  const int sy = static_cast<int>(std::max<long>(0, clip.top - dest.top));
  dc->BitBlt(target.left, target.top, target.Width(), target.Height(), page, sx, sy, SRCCOPY);
}

// The ring of a disc in client pixels: its square's ellipse less the hole's.
void MakeRing(CTavrel6View& view, CRichChild* disc, CRgn& ring) {
  const CRect outer = view.GetItemClientRect(disc, TRUE, TRUE);
  const CRect hole = view.GetItemClientRect(disc, TRUE, FALSE);
  CRgn o, h;
  o.CreateEllipticRgn(outer.left, outer.top, outer.right, outer.bottom);
  h.CreateEllipticRgn(hole.left, hole.top, hole.right, hole.bottom);
  // CombineRgn writes into an existing region, so an empty one is created first. ring must not
  // hold a region when it is passed in.
  ring.CreateRectRgn(0, 0, 0, 0);
  ring.CombineRgn(&o, &h, RGN_DIFF);
}

}  // namespace

// Copies the label parts first, then fills what is left around them: outside background, bare
// paper, guides and outline, with the handles last. The filling steps shrink the clip so that they
// do not paint over finished areas. A set m_bSkipPaint uses up exactly one paint.
void CTavrel6View::OnDraw(CDC* pDC) {
  if (!m_bCanPaint) return;
  if (m_bSkipPaint) {
    m_bSkipPaint = 0;
    return;
  }
  CSettings& settings = theApp.m_settings;
  theApp.SyncDiscPosition();
  RunGuarded(66, [&] {
    CDC& dc = *pDC;
    dc.SetMapMode(MM_TEXT);
    // Drawing coordinates now count from the page offset, while clip regions stay in device
    // pixels. That is why regions are built from client rectangles and copies use canvas
    // rectangles. The old origin is put back on both ways out.
    const CPoint oldWindowOrg = dc.SetWindowOrg(m_ptPageOffset.x, m_ptPageOffset.y);
    CRect clip;
    dc.GetClipBox(&clip);
    CRichChild* front = FindItem("Front Cover");
    CRichChild* back = FindItem("Back Cover");
    CRichChild* disc1 = FindItem("Disc 1");
    CRichChild* disc2 = FindItem("Disc 2");
    if (!front || !back || !disc1 || !disc2 || settings.m_bHelpScreen) {
      // Updating the scroll sizes may cause another paint; with the flag down, such a call returns
      // at once.
      m_bCanPaint = 0;
      UpdateScrollSizes();
      m_bCanPaint = 1;
      dc.SetWindowOrg(0, 0);
      const CPoint vp = dc.GetViewportOrg();
      const CRect all = m_pShell->GetClientArea();
      theApp.PaintBackground(&dc, all.left - vp.x, all.top - vp.y, all.right - vp.x, all.bottom - vp.y, -vp.x, -vp.y,
                             2);
      dc.SetWindowOrg(oldWindowOrg);
      return;
    }
    const float z = static_cast<float>(m_nZoom * 0.1);
    auto canvasRect = [&](CRichChild* item) {
      return CRect(item->GetDeviceRect(FALSE, 0, m_nLogPixelsX, m_nLogPixelsY, z, 0, 0));
    };
    RECT sheetRect = m_rcSheet;
    MilToClient(sheetRect, TRUE, FALSE);
    const CRect sheet(sheetRect);
    dc.SelectStockObject(BLACK_PEN);

    // Which discs show.
    const BOOL discSheet = m_strSheet == "1";
    // A duplicate shows the page of Disc 1 a second time where Disc 2 would be, so Disc 2 itself
    // is hidden further down.
    BOOL duplicate = discSheet && m_strDiscMode == "Single" && settings.m_nDiscPosition == 3;
    const BOOL tray = m_rcSheet.bottom - m_rcSheet.top == 5500;
    BOOL hide1 = FALSE, hide2 = m_strDiscMode != "Double";
    if (tray) {
      if (m_strDiscMode == "Single") {
        hide2 = TRUE;
        duplicate = FALSE;
      } else {
        // On this sheet the current disc hides the other one. While neither disc is the current
        // part, both stay visible.
        hide2 = m_strPart == "Disc 1";
        hide1 = m_strPart == "Disc 2";
      }
    }
    if (duplicate) hide2 = TRUE;

    // Each disc has its own ring, where it is shown.
    CRgn ring1, ring2;
    const BOOL show1 = disc1->m_strSheet == m_strSheet && !hide1;
    const BOOL show2 = disc2->m_strSheet == m_strSheet && !hide2;
    if (show1 || duplicate) MakeRing(*this, disc1, ring1);
    if (show2) MakeRing(*this, disc2, ring2);
    const CRect c1 = canvasRect(disc1), c2 = canvasRect(disc2);
    // The distance from Disc 1 to Disc 2. In MM_TEXT a logical unit is a pixel, so it can shift
    // both regions and rectangles.
    const CPoint delta(c2.left - c1.left, c2.top - c1.top);

    // The animated frame round the selected item stays as it is drawn.
    dc.SelectClipRgn(nullptr);
    CRgn frame;
    BOOL hasFrame = FALSE;
    CRichChild* selected = m_selection.GetSize() ? GetItem(m_selection[0]) : nullptr;
    if (m_bAntsRunning && selected && selected->m_strKind != "Cover" && selected->m_strKind != "Boundary" &&
        selected->m_strKind != "Page") {
      const CRect r = GetItemClientRect(selected, TRUE, TRUE);
      const int in = selected->m_strKind == "Image" ? 2 : 1;
      CRgn outer, inner;
      outer.CreateRectRgn(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      inner.CreateRectRgn(r.left - 1 + in, r.top - 1 + in, r.right + 1 - in, r.bottom + 1 - in);
      frame.CreateRectRgn(0, 0, 0, 0);
      // A hollow frame, 2 pixels wide for images and 1 for other kinds, is cut out of the clip so
      // that the painting below leaves it untouched.
      frame.CombineRgn(&outer, &inner, RGN_DIFF);
      hasFrame = TRUE;
    }
    // Must run after each step that narrowed the clip, or the next part would be cut to the last
    // one's shape. The frame is removed last because resetting the clip brings it back.
    auto restoreClip = [&] {
      dc.SelectClipRgn(nullptr);
      dc.IntersectClipRect(&clip);
      if (hasFrame) dc.SelectClipRgn(&frame, RGN_DIFF);
    };
    restoreClip();

    auto grow = [](CRect r) {
      r.right += 2;
      r.bottom += 2;
      return r;
    };
    // Where the pages were copied (device units): a paint of the copies
    // alone inverts the handles again only there.
    CRgn copied;
    copied.CreateRectRgn(0, 0, 0, 0);
    auto copyDisc = [&](CDC* page, CRgn& ring, const CRect& rect) {
      // The page is a rectangle, so the ring in the clip gives it its round shape and hole and
      // also trims the 2 pixels added by grow. The clip box then limits the copy to what needs
      // painting.
      dc.SelectClipRgn(&ring, RGN_AND);
      CRect box;
      dc.GetClipBox(&box);
      CopyPage(&dc, page, grow(rect), box);
      restoreClip();
      copied.CombineRgn(&copied, &ring, RGN_OR);
    };
    auto copyCover = [&](CDC* page, CRichChild* cover) {
      CopyPage(&dc, page, canvasRect(cover), clip);
      CRgn r;
      const CRect d = GetItemClientRect(cover, TRUE, TRUE);
      r.CreateRectRgn(d.left, d.top, d.right, d.bottom);
      copied.CombineRgn(&copied, &r, RGN_OR);
    };
    // Two sweeps: the other parts, then the current part on top.
    for (int sweep = 0; sweep < 2; ++sweep) {
      auto wanted = [&](CRichChild* part) {
        // The two comparisons must agree: sweep 0 takes parts that are not current and sweep 1 the
        // current one, so a part is copied in just one of the sweeps.
        return part->m_strSheet == m_strSheet && ((part->m_strName == m_strPart) == (sweep == 1));
      };
      if (show1 && wanted(disc1)) {
        if (duplicate) {
          // ring1 is lent to the second copy and must be shifted back, since the first copy and
          // the paper step use it in its own place.
          ring1.OffsetRgn(delta);
          CRect moved = c1;
          moved.OffsetRect(delta);
          copyDisc(m_pdcDisc1.get(), ring1, moved);
          ring1.OffsetRgn(-delta.x, -delta.y);
        }
        copyDisc(m_pdcDisc1.get(), ring1, c1);
      }
      // The second disc with its own rectangle and ring.
      if (show2 && wanted(disc2)) copyDisc(m_pdcDisc2.get(), ring2, c2);
      if (wanted(back)) copyCover(m_pdcBack.get(), back);
      if (wanted(front)) copyCover(m_pdcFront.get(), front);
    }

    if (m_bBlitOnly) {
      // Outside the copied parts the old handles are still on the screen, and inverting them a
      // second time would erase them.
      dc.SelectClipRgn(&copied, RGN_AND);
      DrawSelectionHandles(&dc, nullptr);
    } else {
      // Background outside the sheet, from the main window's client origin.
      CPoint origin = m_pShell->GetClientOrigin();
      CPoint mainOrigin = origin;
      if (CWnd* main = AfxGetMainWnd()) {
        mainOrigin = CPoint(0, 0);
        main->ClientToScreen(&mainOrigin);
      }
      // The pattern is anchored to the main window, so it continues without a seam from one window
      // to the next. With the main window at 100, this one at 300 and a page offset of 40, the
      // origin is -160.
      origin = CPoint(mainOrigin.x - origin.x + m_ptPageOffset.x, mainOrigin.y - origin.y + m_ptPageOffset.y);
      auto paintOutside = [&](CRect r) {
        if (r.IsRectEmpty()) return;
        theApp.PaintBackground(&dc, r.left, r.top, r.right, r.bottom, origin.x, origin.y, 2);
        // Each strip is taken out of the clip once painted, so the corners where strips overlap
        // are not painted twice and the paper fill cannot reach them.
        dc.ExcludeClipRect(&r);
      };
      if (clip.left < 0) paintOutside(CRect(clip.left, clip.top, 0, clip.bottom));
      if (clip.top < 0) paintOutside(CRect(clip.left, clip.top, clip.right, 0));
      if (clip.right > sheet.right) paintOutside(CRect(sheet.right, clip.top, clip.right, clip.bottom));
      if (clip.bottom > sheet.bottom) paintOutside(CRect(clip.left, sheet.bottom, clip.right, clip.bottom));

      // Paper: the sheet outside the parts.
      if (discSheet) {
        // The parts are already copied, so they are taken out of the clip before the paper is
        // filled with white.
        if (show1) dc.SelectClipRgn(&ring1, RGN_DIFF);
        if (duplicate) {
          ring1.OffsetRgn(delta);
          dc.SelectClipRgn(&ring1, RGN_DIFF);
          ring1.OffsetRgn(-delta.x, -delta.y);
        }
        if (show2) dc.SelectClipRgn(&ring2, RGN_DIFF);
      } else {
        if (front->m_strSheet == m_strSheet) dc.ExcludeClipRect(canvasRect(front));
        if (back->m_strSheet == m_strSheet) dc.ExcludeClipRect(canvasRect(back));
      }
      CRect open;
      dc.GetClipBox(&open);
      if (!open.IsRectEmpty()) dc.FillSolidRect(&open, RGB(255, 255, 255));

      // Guides: item frames where items reach beyond their parts.
      dc.SelectStockObject(BLACK_PEN);
      // Without a brush, Rectangle draws just the border and leaves the inside as it is.
      dc.SelectStockObject(NULL_BRUSH);
      if (settings.m_bGuides) {
        for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
          CRichChild* item = GetItem(i);
          if (!item || item->m_strSheet != m_strSheet || !IsFramedKind(item->m_strKind)) continue;
          // The disc sheet shows the frames of all its text, track and image items, the other
          // sheets just that of the selected item. The parts are still cut out of the clip, so a
          // frame appears only where it reaches beyond them.
          if (!discSheet && (!selected || item->m_strName != selected->m_strName)) continue;
          CRect r = canvasRect(item);
          r.InflateRect(1, 1);
          dc.Rectangle(&r);
          if (duplicate && item->m_strPart == "Disc 1") {
            r.OffsetRect(delta);
            dc.Rectangle(&r);
          }
        }
      }
      // The lines that follow may cross the parts, so the full clip comes back.
      restoreClip();

      // Shadow, printable area, outline.
      dc.MoveTo(sheet.right, 2);
      dc.LineTo(sheet.right, sheet.bottom);
      dc.LineTo(2, sheet.bottom);
      dc.MoveTo(sheet.right + 1, 2);
      dc.LineTo(sheet.right + 1, sheet.bottom + 1);
      dc.LineTo(2, sheet.bottom + 1);
      if (settings.m_bGuides && !tray) {
        RECT printable = theApp.GetPagePrintableRect(m_rcSheet);
        if (printable.right > printable.left && printable.bottom > printable.top) {
          MilToClient(printable, TRUE, FALSE);
          CPen dash;
          dash.CreatePen(PS_DASHDOTDOT, 1, RGB(0, 0, 0));
          CPen* old = dc.SelectObject(&dash);
          dc.Rectangle(&printable);
          // The old pen goes back before dash is destroyed, because GDI does not delete a pen that
          // is still selected.
          dc.SelectObject(old);
        }
      }
      dc.SelectStockObject(BLACK_PEN);
      dc.SelectStockObject(NULL_BRUSH);
      dc.Rectangle(&sheet);
      // The handles are inverted over the finished picture, so nothing may be painted after them.
      DrawSelectionHandles(&dc, nullptr);
    }
    dc.SelectClipRgn(nullptr);
    dc.SetWindowOrg(oldWindowOrg);
  });
}
