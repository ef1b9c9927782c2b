// The page bitmaps of the canvas and redrawing the parts of the current
// sheet into them in two passes.
#include <algorithm>
#include <vector>

#include "design/Tavrel6View.h"

namespace {

// The order here is the page index used all through RenderPages: the parts, canvas, pages, area
// and drawn arrays share it. Tests such as k >= 2 for a disc, k == 1 for the tabs and k == 3 for
// the second disc depend on it, so entries cannot be reordered on their own.
const char* const kParts[4] = {"Front Cover", "Back Cover", "Disc 1", "Disc 2"};

}  // namespace

// TRUE comes back when every page and strip was made, because ok is set as the last step of the
// guarded block; a throw on the way leaves it FALSE. The size members end up holding what was
// really created, not what was first asked for.
BOOL CTavrel6View::CreatePageBitmaps(CDC* screen) {
  BOOL ok = FALSE;
  RunGuarded(19, [&] {
    // Declared outside the if because screen may point at it until the last bitmap has been made.
    CDC probe;
    if (!screen) {
      probe.CreateCompatibleDC(nullptr);
      screen = &probe;
    }
    m_nLogPixelsX = screen->GetDeviceCaps(LOGPIXELSX);
    m_nLogPixelsY = screen->GetDeviceCaps(LOGPIXELSY);
    auto makeDC = [&](std::unique_ptr<CDC>& dc) {
      dc = std::make_unique<CDC>();
      dc->CreateCompatibleDC(screen);
    };
    // The DCs are replaced before the bitmaps. On a repeated call the old DCs are gone by the time
    // the old bitmaps are deleted, and GDI does not delete a bitmap that is still selected into a
    // DC.
    for (auto* dc : {&m_pdcBack, &m_pdcFront, &m_pdcDisc1, &m_pdcDisc2, &m_pdcWhiteV, &m_pdcWhiteH, &m_pdcAntsH,
                     &m_pdcAntsV})
      makeDC(*dc);
    m_sizeBack = SIZE{1500, 1095};
    m_sizeFront = SIZE{1800, 1078};
    m_sizeDisc = SIZE{1080, 1080};
    // A separate copy, so that shrinking the first disc does not lower the size at which the
    // second one starts.
    SIZE disc2 = m_sizeDisc;
    // A bitmap that cannot be made is tried 100 pixels smaller each way,
    // down to 100 x 100; each page keeps its own size.
    auto makePage = [&](std::unique_ptr<CBitmap>& bm, CDC& dc, SIZE& size) {
      bm = std::make_unique<CBitmap>();
      // The size is changed through the reference, so the caller's member follows each retry. The
      // front page goes 1800 x 1078, 1700 x 978 and so on to 900 x 178; the next step would make
      // the height 78, so it throws instead.
      while (!bm->CreateCompatibleBitmap(screen, size.cx, size.cy)) {
        if (size.cx - 100 < 100 || size.cy - 100 < 100) throw CException("no page bitmap");
        size.cx -= 100;
        size.cy -= 100;
      }
      // A new memory DC holds a 1 x 1 monochrome bitmap, so nothing useful can be drawn before
      // this selection.
      dc.SelectObject(bm.get());
    };
    makePage(m_pbmFront, *m_pdcFront, m_sizeFront);
    makePage(m_pbmBack, *m_pdcBack, m_sizeBack);
    makePage(m_pbmDisc1, *m_pdcDisc1, m_sizeDisc);
    makePage(m_pbmDisc2, *m_pdcDisc2, disc2);
    // One size serves both discs: the smaller of the two.
    m_sizeDisc = SIZE{std::min(m_sizeDisc.cx, disc2.cx), std::min(m_sizeDisc.cy, disc2.cy)};
    // Strips are one pixel thick and are not retried smaller. The plain ones are all white: with
    // SRCINVERT a white source flips each target pixel, which is how the frames and grid dots are
    // drawn.
    auto makeStrip = [&](std::unique_ptr<CBitmap>& bm, CDC& dc, int w, int h, bool dashes) {
      bm = std::make_unique<CBitmap>();
      if (!bm->CreateCompatibleBitmap(screen, w, h)) throw CException("no strip");
      dc.SelectObject(bm.get());
      if (!dashes) {
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        return;
      }
      dc.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
      // Each period of 6 pixels is 3 black, then 3 white: pixels 0 to 2 stay black, 3 to 5 turn
      // white, 6 to 8 are black again. The width tells a horizontal strip from a vertical one.
      for (int o = 0; o < 1914; o += 6) {
        if (w > 1)
          dc.FillSolidRect(o + 3, 0, 3, 1, RGB(255, 255, 255));
        else
          dc.FillSolidRect(0, o + 3, 1, 3, RGB(255, 255, 255));
      }
    };
    makeStrip(m_pbmWhiteV, *m_pdcWhiteV, 1, 1920, false);
    makeStrip(m_pbmWhiteH, *m_pdcWhiteH, 1920, 1, false);
    makeStrip(m_pbmAntsV, *m_pdcAntsV, 1, 1920, true);
    makeStrip(m_pbmAntsH, *m_pdcAntsH, 1920, 1, true);
    for (CDC* dc : {m_pdcBack.get(), m_pdcFront.get(), m_pdcDisc1.get(), m_pdcDisc2.get()}) {
      dc->SetMapMode(MM_TEXT);
      // Transparent background mode keeps text from painting a solid box over the pictures drawn
      // before it.
      dc->SetBkMode(TRANSPARENT);
      dc->SetStretchBltMode(HALFTONE);
    }
    ok = TRUE;
  });
  return ok;
}

// Returns a pointer the view still owns. It is null for an unknown part name and also before
// CreatePageBitmaps has made the DCs, so callers have to test it.
CDC* CTavrel6View::PageDC(const CString& part) {
  if (part == "Front Cover") return m_pdcFront.get();
  if (part == "Back Cover") return m_pdcBack.get();
  if (part == "Disc 1") return m_pdcDisc1.get();
  if (part == "Disc 2") return m_pdcDisc2.get();
  return nullptr;
}

// Inverts a one pixel frame just outside rect, so a second call with the same rectangle takes it
// away again. A null dc means the shell's back buffer, and in that case the changed area is also
// reported to the shell.
void CTavrel6View::DrawXorFrame(CDC* dc, CRect rect) {
  RunGuarded(111, [&] {
    if (rect.IsRectEmpty()) return;
    const bool window = !dc;
    if (window) dc = m_pShell->GetBackBufferDC();
    if (!dc) return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // Each border pixel of (l - 1, t - 1, r, b) is inverted exactly once.
    if (m_pdcWhiteH && m_pdcWhiteV) {
      // For the rectangle (10, 20, 30, 40) the top row covers x 10 to 29 at y 19, the bottom row x
      // 9 to 30 at y 40, and the two columns y 19 to 39 at x 9 and 30. The corners are shared out
      // this way because a pixel inverted twice would show no frame.
      dc->BitBlt(l, t - 1, r - l, 1, m_pdcWhiteH.get(), 0, 0, SRCINVERT);
      dc->BitBlt(l - 1, b, r - l + 2, 1, m_pdcWhiteH.get(), 0, 0, SRCINVERT);
      dc->BitBlt(l - 1, t - 1, 1, b - t + 1, m_pdcWhiteV.get(), 0, 0, SRCINVERT);
      dc->BitBlt(r, t - 1, 1, b - t + 1, m_pdcWhiteV.get(), 0, 0, SRCINVERT);
    } else {
      // The same four strips as above, as half-open rectangles, for when the white bitmaps do not
      // exist.
      const RECT rows[4] = {{l, t - 1, r, t}, {l - 1, b, r + 1, b + 1}, {l - 1, t - 1, l, b}, {r, t - 1, r + 1, b}};
      for (const RECT& row : rows) dc->InvertRect(&row);
    }
    if (window) m_pShell->UpdateRect(CRect(l - 1, t - 1, r + 1, b + 1));
  });
}

// Inverts one pixel at each grid crossing over the part. As with the frames, drawing twice on the
// same pixels erases the dots, so the page must have been whitened or clipped first.
void CTavrel6View::DrawGridDots(CRichChild* part) {
  RunGuarded(691, [&] {
    if (!part) return;
    CDC* page = nullptr;
    if (part->m_strPart == "Back Cover" || part->m_strPart == "Front Cover" || part->m_strPart == "Disc 1")
      page = PageDC(part->m_strPart);
    else if (part->m_strPart == "Disc 2" && m_strDiscMode != "Single")
      page = PageDC("Disc 2");
    if (!page) return;
    const CRect pr = GetItemClientRect(part, FALSE);
    if (pr.IsRectEmpty()) return;
    const int left = part->Left(READ_VALUE), top = part->Top(READ_VALUE);
    const int right = left + part->Width(READ_VALUE);
    // On sheet "1" the width also serves as the height. GetDeviceRect treats disc items alike,
    // since their stored height is the diameter of the hole.
    const int bottom = top + (part->m_strSheet == "1" ? part->Width(READ_VALUE) : part->Height(READ_VALUE));
    // A grid step of at least 1 prevents a division by zero and a loop that does not advance.
    const int gx = std::max(1, m_pShell->GridX()), gy = std::max(1, m_pShell->GridY());
    // Starts at a multiple of the step, so dots line up across parts: with left 130 and step 50
    // the first column is 100.
    for (int x = gx * (left / gx); x < right; x += gx)
      for (int y = gy * (top / gy); y < bottom; y += gy) {
        POINT p{x, y};
        MilPointToClient(p, TRUE, FALSE);
        const int px = p.x - pr.left - 1, py = p.y - pr.top - 1;
        if (m_pdcWhiteH)
          page->BitBlt(px, py, 1, 1, m_pdcWhiteH.get(), 0, 0, SRCINVERT);
        else {
          const RECT dot{px, py, px + 1, py + 1};
          page->InvertRect(&dot);
        }
      }
  });
}

// Pass 1044 whitens the areas to be redrawn; another pass value draws into them. The whitening has
// to come first because guide frames and grid dots are inverted and would cancel themselves on a
// page that still shows them. Drawing goes from pictures to outlines, disc rings and text, with
// the inverted marks last.
void CTavrel6View::RenderPages(int pass) {
  int step = 0;
  // The flag is copied so that Begin and End stay paired even if the member changes during
  // drawing. The early returns below leave just the lambda, so the cursor is still restored.
  const bool wait = m_bWaitCursor != 0;
  if (wait) m_pShell->BeginWaitCursor();
  RunGuardedSteps(24, " - Step ", step, [&] {
    CRichChild* parts[4];
    for (int k = 0; k < 4; ++k) parts[k] = FindItem(kParts[k]);
    const double z = m_nZoom * 0.1;
    CRect canvas[4];
    for (int k = 0; k < 4; ++k) {
      // All four parts are needed, even those of another sheet, because their rectangles are the
      // origins of the pages.
      if (!parts[k]) return;
      canvas[k] = parts[k]->GetDeviceRect(FALSE, 0, m_nLogPixelsX, m_nLogPixelsY, static_cast<float>(z), 0, 0);
      if (canvas[k].IsRectEmpty()) return;
    }
    CDC* pages[4] = {m_pdcFront.get(), m_pdcBack.get(), m_pdcDisc1.get(), m_pdcDisc2.get()};
    if (!pages[0] || !pages[1] || !pages[2] || !pages[3]) {
      m_pShell->OnRenderPass(pass);
      return;
    }
    const bool dbl = m_strDiscMode == "Double";
    // Gives the page index of an item, or -1 when it belongs to no page. Items of the second disc
    // count just in "Double" mode.
    auto pageOf = [&](const CRichChild* item) -> int {
      for (int k = 0; k < 4; ++k)
        if (item->m_strPart == kParts[k]) return k == 3 && !dbl ? -1 : k;
      return -1;
    };
    // Lengths are in thousandths of an inch: a tab of 250 at 96 dpi and zoom 1.0 gives 24 pixels.
    const int tab = static_cast<int>(parts[1]->m_nTabWidth * m_nLogPixelsX * 0.001 * z);
    // Drawing only within an area: each page's share of it, in page pixels
    // (a disc's page is its square); pages outside it are left as they are.
    CRect area[4];
    bool drawn[4];
    for (int k = 0; k < 4; ++k) {
      const int w = canvas[k].Width() + 20;
      const int h = (k >= 2 ? canvas[k].Width() : canvas[k].Height()) + 20;
      area[k] = CRect(0, 0, w, h);
      if (m_pRenderArea) {
        CRect a(*m_pRenderArea);
        // Moves the area from canvas to page coordinates: an area starting at 130 on a canvas
        // starting at 100 becomes 30, and 29 after the inflation.
        a.OffsetRect(-canvas[k].left, -canvas[k].top);
        a.InflateRect(1, 1);
        if (!area[k].IntersectRect(&area[k], &a)) area[k].SetRectEmpty();
      }
      drawn[k] = parts[k]->m_strSheet == m_strSheet && !area[k].IsRectEmpty();
    }
    auto clipToArea = [&](int k) {
      if (!m_pRenderArea) return;
      CRgn r;
      // SelectClipRgn takes a copy of the region, so the local one may be destroyed on return.
      r.CreateRectRgn(area[k].left, area[k].top, area[k].right, area[k].bottom);
      pages[k]->SelectClipRgn(&r);
    };
    // An item reaching into the area (its guide frame lies one pixel out).
    auto reaches = [&](int k, const CRect& r) {
      if (!m_pRenderArea) return true;
      CRect grown(r), common;
      grown.InflateRect(2, 2);
      return common.IntersectRect(&grown, &area[k]) != FALSE;
    };
    const bool tellEditor = !m_pRenderArea || m_bRenderAreaSelection;
    // The whole sheet drawn again takes in what waited to be redrawn.
    if (!m_pRenderArea && pass == 1045) m_rcInvalidArea.SetRectEmpty();
    if (pass == 1044) {
      step = 2;
      if (tellEditor) m_pShell->OnRenderPass(1044);
      for (int k = 0; k < 4; ++k) {
        if (!drawn[k]) continue;
        pages[k]->FillSolidRect(&area[k], RGB(255, 255, 255));
      }
      // Pictures of items that are gone are forgotten.
      for (auto it = m_imageCacheKeys.begin(); it != m_imageCacheKeys.end();) {
        bool found = false;
        for (CObject* obj : m_items) found = found || obj == it->first;
        it = found ? std::next(it) : m_imageCacheKeys.erase(it);
      }
      return;
    }
    if (!m_bPageShown) return;
    step = 3;
    for (int k = 0; k < 4; ++k)
      if (drawn[k]) clipToArea(k);
    // The part of an item on its page, in page pixels.
    auto pageRect = [&](CRichChild* item, int k) {
      CRect r(item->GetDeviceRect(FALSE, 0, m_nLogPixelsX, m_nLogPixelsY, static_cast<float>(z), 0, 0));
      r.OffsetRect(-canvas[k].left, -canvas[k].top);
      return r;
    };
    // The pictures are collected first so that PrepareScreenPictures gets the whole batch before
    // any is drawn. The order of m_items is kept, so later items cover earlier ones.
    std::vector<CPictureOnPage> fills;
    for (CObject* obj : m_items) {
      auto* item = static_cast<CRichChild*>(obj);
      if (!item || item->m_strSheet != m_strSheet) continue;
      const int k = pageOf(item);
      if (k < 0 || !drawn[k]) continue;
      CRect r = pageRect(item, k);
      if (!reaches(k, r)) continue;
      // The back cover's own fill leaves out both tabs: 600 pixels with tabs of 24 become 552.
      if (item == parts[1]) {
        r.left += tab;
        r.right -= tab;
      }
      fills.push_back(CPictureOnPage{item, pages[k], r});
    }
    PrepareScreenPictures(fills);
    for (const CPictureOnPage& f : fills) DrawImageItem(f.item, f.dc, f.rect, 0, TRUE);
    step = 14;
    CPen outline(PS_SOLID, 1, RGB(60, 119, 119));
    for (int k = 0; k < 2; ++k) {
      if (!drawn[k]) continue;
      CDC* page = pages[k];
      CPen* oldPen = page->SelectObject(&outline);
      // The hollow brush makes Rectangle draw its border alone; a filled one would cover the
      // pictures.
      CGdiObject* oldBrush = page->SelectStockObject(NULL_BRUSH);
      const int w = canvas[k].Width(), h = canvas[k].Height();
      page->Rectangle(0, 0, w, h);
      if (k == 0 && parts[0]->m_nFolded) {
        page->MoveTo(w / 2, 0);
        page->LineTo(w / 2, h);
      }
      if (k == 1)
        for (const char* name : {"Left Tab", "Right Tab"}) {
          CRichChild* t = FindItem(name);
          if (!t) continue;
          CRect tr(t->GetDeviceRect(FALSE, 0, m_nLogPixelsX, m_nLogPixelsY, static_cast<float>(z), 0, 0));
          tr.OffsetRect(-canvas[1].left, -canvas[1].top);
          // The fold line runs along the inner edge of each tab: the right side of the left tab,
          // the left side of the right one.
          const int x = name[0] == 'L' ? tr.right : tr.left;
          page->MoveTo(x, 0);
          page->LineTo(x, tr.Height());
        }
      // The old pen goes back before outline is destroyed, since a pen must not be deleted while
      // selected into a DC.
      page->SelectObject(oldPen);
      if (oldBrush) page->SelectObject(oldBrush);
    }
    const BOOL guides = m_pShell->Guides();
    if (drawn[2]) {
      const BOOL bg = HasDiscBackground(parts[2]);
      DrawDiscRing(parts[2], pages[2], FALSE, bg);
      if (guides && parts[2]->m_nTextMargin > 0) DrawDiscRing(parts[2], pages[2], TRUE, bg);
    }
    if (drawn[3]) {
      // Outside "Double" mode the second disc still gets its ring, though pageOf keeps its items
      // off the page.
      const BOOL bg = dbl ? HasDiscBackground(parts[3]) : FALSE;
      DrawDiscRing(parts[3], pages[3], FALSE, bg);
      if (dbl && guides && parts[3]->m_nTextMargin > 0) DrawDiscRing(parts[3], pages[3], TRUE, TRUE);
    }
    step = 15;
    for (CObject* obj : m_items) {
      auto* item = static_cast<CRichChild*>(obj);
      if (!item || item->m_strSheet != m_strSheet || !item->IsTextKind()) continue;
      const int k = pageOf(item);
      if (k < 0 || !drawn[k] || !reaches(k, pageRect(item, k))) continue;
      // Zero dpi makes GetDeviceRect return stored units, here thousandths of an inch. The text is
      // laid out in these, shifted by the part's origin, and pw and ph give the same page in
      // pixels: 4700 wide at 96 dpi and zoom 1.0 is 451.
      const CRect pm(parts[k]->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0));
      const int pw = static_cast<int>(pm.Width() * pages[k]->GetDeviceCaps(LOGPIXELSX) * 0.001 * z);
      const int ph = static_cast<int>(pm.Height() * pages[k]->GetDeviceCaps(LOGPIXELSY) * 0.001 * z);
      DrawTextItem(item, pages[k], -pm.left, -pm.top, pm.Width(), pm.Height(), pw, ph);
    }
    // Resets the clip after the text drawing and sets the area again. Without it, frames and dots
    // outside the area would be inverted a second time and vanish.
    for (int k = 0; k < 4; ++k) {
      pages[k]->SelectClipRgn(nullptr);
      if (drawn[k]) clipToArea(k);
    }
    if (guides)
      for (CObject* obj : m_items) {
        auto* item = static_cast<CRichChild*>(obj);
        if (!item || item->m_strSheet != m_strSheet) continue;
        if (item->m_strKind == "Cover" || item->m_strKind == "Boundary" || item->m_strKind == "Page") continue;
        const int k = pageOf(item);
        if (k < 0 || !drawn[k]) continue;
        const CRect r = pageRect(item, k);
        if (reaches(k, r)) DrawXorFrame(pages[k], r);
      }
    if (m_pShell->ShowGrid())
      for (int k = 0; k < 4; ++k)
        if (drawn[k]) DrawGridDots(parts[k]);
    // The clips are removed so that a later drawing into these DCs is not cut to this area.
    for (CDC* page : pages) page->SelectClipRgn(nullptr);
    if (tellEditor) m_pShell->OnRenderPass(pass);
    step = 21;
  });
  if (wait) m_pShell->EndWaitCursor();
}
