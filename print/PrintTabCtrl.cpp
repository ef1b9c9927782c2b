/*
 * Shows the option page that belongs to the selected tab and draws each page's sheet preview off
 * screen. OnSelchange draws a missing preview of the visible page at once and leaves those of the
 * hidden pages to one-shot timers. DrawPreview maps the template's sheet onto a small bitmap,
 * calls the content methods for the artwork, adds outlines and fold lines on top, and passes the
 * bitmap to the page. The rendered artwork is cached in the pages, so a redraw that changes only
 * lines need not render the parts again.
 */
#include "print/PrintTabCtrl.h"

#include "design/Tavrel6View.h"
#include "platform/image/xImage.h"
#include "print/PrintContext.h"
#include "res/PrintIds.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

CTavrel6View* View() { return PrintContext().pView; }
CSettings& Settings() { return *PrintContext().pSettings; }

// The combo's item data, not its position, is what GetTemplate looks up. Null without a selection
// or a view, and DrawPreview then leaves the old preview alone.
CLabelDim* TemplateOf(CPrintOptionPage& page) {
  CComboBox* combo = page.TemplateCombo();
  if (!combo || combo->GetCurSel() < 0 || !View()) return nullptr;
  return View()->GetTemplate(static_cast<int>(combo->GetItemData(combo->GetCurSel())));
}

// The selected position is the overlap value itself; no selection counts as 0.
int OverlapIndex(CPrintOptionPage& page) {
  CComboBox* combo = page.OverlapCombo();
  const int sel = combo ? combo->GetCurSel() : -1;
  return sel < 0 ? 0 : sel;
}

// The item's rectangle, or that of its hole, in the units of the template's page size, so it can
// be drawn directly under DrawPreview's mapping.
CRect MilRect(CRichChild* item, BOOL hole = FALSE) { return CRect(item->GetDeviceRect(hole, 0, 0, 0, 1.0f, 0, 0)); }

// A part rendered at 100 dpi with a 200-thousandths margin, resampled to
// the device size of r.
CxImage* RenderContent(CDC* dc, int part, int overlap, const CRect& r) {
  std::unique_ptr<CBitmap> bitmap(View()->RenderPage(part, 8, 0, overlap, RGB(128, 128, 128), 200));
  if (!bitmap) return nullptr;
  // The target size is taken in pixels under the DC's current mapping, so the mapping must be set
  // before this is called. The caller owns the returned image.
  CRect d(r);
  dc->LPtoDP(&d);
  auto* image = new CxImage;
  image->CreateFromHBITMAP(bitmap->GetSafeHandle());
  image->Resample(std::max<LONG>(d.Width(), 1), std::max<LONG>(d.Height(), 1), 2, 5);
  return image;
}

}  // namespace

CPrintTabCtrl::CPrintTabCtrl() { SetTabStyle(1, 3); }

CPrintTabCtrl::~CPrintTabCtrl() = default;

void CPrintTabCtrl::CreateOptionPages() {
  RunGuarded(753, [&] {
    m_discPage.Create(IDD_PRINT_DISC_PAGE, this);
    m_frontPage.Create(IDD_PRINT_FRONT_PAGE, this);
    m_backPage.Create(IDD_PRINT_BACK_PAGE, this);
    m_blankPage.Create(IDD_PRINT_BLANK_PAGE, this);
    // Set after the last Create, as DrawPreview does nothing until all the pages exist.
    m_bPagesCreated = 1;
  });
}

CString CPrintTabCtrl::GetSelectedTabText() {
  CString text;
  RunGuarded(1176, [&] {
    const int sel = GetCurSel();
    if (sel >= 0) text = GetItemText(sel).Left(99);
  });
  return text;
}

void CPrintTabCtrl::OnSelchange() {
  RunGuarded(754, [&] {
    if (!m_bPagesCreated) CreateOptionPages();
    const CString caption = GetSelectedTabText();
    auto show = [](CDialog& page, BOOL on) {
      page.ShowWindow(on ? SW_SHOW : SW_HIDE);
      if (on) page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    };
    show(m_blankPage, caption == " ");
    if (caption == "Front Cover" || caption == "DVD Insert") {
      if (!m_frontPage.HasPreview()) DrawPreview("front");
      show(m_frontPage, TRUE);
    } else {
      show(m_frontPage, FALSE);
      // The 100 ms delay lets the chosen page appear before the hidden ones are rendered.
      // Selecting the front cover tab, for instance, draws "front" now and starts the back and
      // disc timers if those previews are missing.
      if (!m_frontPage.HasPreview()) SetTimer(kFrontTimer, 100);
    }
    if (caption == "Back Cover" || caption == "DVD Case") {
      if (!m_backPage.HasPreview()) DrawPreview("back");
      show(m_backPage, TRUE);
    } else {
      show(m_backPage, FALSE);
      if (!m_backPage.HasPreview()) SetTimer(kBackTimer, 100);
    }
    if (caption == "Disc" || caption == "Disc 1" || caption == "Disc 2") {
      // The tabs "Disc 1" and "Disc 2" share one page and one preview, so choosing either redraws
      // it; a plain "Disc" tab can keep what it has.
      if (!m_discPage.HasPreview() || caption != "Disc") DrawPreview("disc");
      show(m_discPage, TRUE);
    } else {
      show(m_discPage, FALSE);
      if (!m_discPage.HasPreview()) SetTimer(kDiscTimer, 100);
    }
  });
}

void CPrintTabCtrl::OnTimer(UINT_PTR id) {
  RunGuarded(1175, [&] {
    if (id == kFrontTimer || id == kBackTimer || id == kDiscTimer) {
      // Stopped before drawing, so each timer fires once even if the drawing yields no preview.
      // The next OnSelchange starts it again in that case.
      KillTimer(id);
      DrawPreview(id == kFrontTimer ? "front" : id == kBackTimer ? "back" : "disc");
    } else {
      CIconTabCtrl::OnTimer(id);
    }
  });
}

// Builds the preview in a local bitmap and hands it over only when every needed label item was
// found. On an early return or a missing item the page keeps its former preview.
void CPrintTabCtrl::DrawPreview(const char* name) {
  RunGuarded(751, [&] {
    CTavrel6View* view = View();
    if (!view || !PrintContext().pSettings || !m_bPagesCreated) return;
    const CString which(name);
    CPrintOptionPage& page = which == "front" ? static_cast<CPrintOptionPage&>(m_frontPage)
                             : which == "back" ? static_cast<CPrintOptionPage&>(m_backPage)
                                               : static_cast<CPrintOptionPage&>(m_discPage);
    if (!page.m_hWnd) return;
    CLabelDim* t = TemplateOf(page);
    if (!t) return;
    // Equal sheet numbers mean both covers are on one sheet. The back then uses the first page's
    // size, and either cover's preview can show both.
    const bool shared = t->m_nSheet1 == t->m_nSheet2;
    int W = t->m_nPage1Width, H = t->m_nPage1Height;
    if (which == "back" && !shared) {
      W = t->m_nPage2Width;
      H = t->m_nPage2Height;
    }
    if (W <= 0 || H <= 0) return;
    CRect client;
    page.GetClientRect(&client);
    const int A = client.Height() - 16;
    int pw, ph;
    // The longer side gets A pixels and the other follows in proportion, less one. With A = 220, a
    // sheet of 8500 by 11000 becomes 169 by 220 pixels.
    if (W > H) {
      pw = A;
      ph = static_cast<int>(static_cast<long long>(H) * A / W) - 1;
    } else {
      ph = A;
      pw = static_cast<int>(static_cast<long long>(A) * W / H) - 1;
    }
    if (pw <= 0 || ph <= 0) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    auto bitmap = std::make_unique<CBitmap>();
    // Two extra pixels each way leave room for a one-pixel frame around the sheet.
    if (!bitmap->CreateCompatibleBitmap(&dc, pw + 2, ph + 2)) return;
    CBitmap* oldBitmap = dc.SelectObject(bitmap.get());
    dc.SetMapMode(MM_ANISOTROPIC);
    // From here on, drawing uses the template's units, W by H covering pw by ph pixels.
    dc.SetWindowExt(W, H);
    dc.SetViewportExt(pw, ph);
    // p1 becomes the size of one pixel in sheet units, about 50 in the example above. It has to be
    // measured before the origin moves; the shift then puts the sheet's corner at pixel (1, 1),
    // and later code uses p1 for one-pixel insets.
    CPoint p1(1, 1);
    dc.DPtoLP(&p1);
    dc.OffsetWindowOrg(-p1.x, -p1.y);
    dc.FillSolidRect(CRect(-p1.x, -p1.y, W + 2 * p1.x, H + 2 * p1.y), RGB(255, 255, 255));
    dc.FillSolidRect(CRect(0, 0, W, H), RGB(128, 128, 128));
    // With a hollow brush, Rectangle and Ellipse draw outlines only and leave the artwork beneath
    // them visible.
    CGdiObject* oldBrush = dc.SelectStockObject(HOLLOW_BRUSH);
    // A pen of width 0 stays one pixel wide under any mapping.
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CPen grey(PS_SOLID, 0, RGB(100, 100, 100));
    CPen* oldPen = dc.SelectObject(&black);
    const CSettings& s = Settings();
    const bool dvd = view->m_strCaseType == "DVD";
    bool complete = true;

    if (which == "disc") {
      CRichChild* d1 = view->FindItem("Disc 1");
      CRichChild* d2 = view->FindItem("Disc 2");
      if (!d1 || !d2) {
        complete = false;
      } else {
        DrawDiscContent(&dc);
        const bool cdPrinter = H == 5500;
        // In single mode, position 3 puts the same disc in both places. DrawDiscContent makes the
        // same test when it draws the image twice, so the two must stay in step.
        const bool duplicate = view->m_strDiscMode == "Single" && s.m_nDiscPosition == 3;
        const bool twin = view->m_strDiscMode == "Double";
        // The place that stays empty is shown as a grey outline.
        if (!duplicate && !cdPrinter && !twin) {
          dc.SelectObject(&grey);
          dc.Ellipse(MilRect(d2));
          dc.Ellipse(MilRect(d2, TRUE));
          dc.SelectObject(&black);
        }
        if (s.m_bPrintOptions[2]) {
          dc.Ellipse(MilRect(d1));
          // Outlines follow the artwork so that they lie on top. The hole's outline is moved
          // outward by a pixel, on a sheet 5500 high only at its top.
          CRect hole = MilRect(d1, TRUE);
          if (cdPrinter)
            hole.top -= p1.y;
          else
            hole.InflateRect(p1.x, p1.y);
          dc.Ellipse(&hole);
          if ((twin || duplicate) && !cdPrinter) {
            dc.Ellipse(MilRect(d2));
            CRect hole2 = MilRect(d2, TRUE);
            hole2.InflateRect(p1.x, p1.y);
            dc.Ellipse(&hole2);
          }
        }
      }
    }
    // On a shared sheet the other cover is drawn too if it is set to print: the "front" preview
    // includes the back when m_bPrintBack is on.
    const bool drawFront = which == "front" || (which == "back" && shared && s.m_bPrintFront);
    const bool drawBack = which == "back" || (which == "front" && shared && s.m_bPrintBack);
    if (complete && drawFront) {
      CRichChild* front = view->FindItem("Front Cover");
      if (!front) {
        complete = false;
      } else {
        DrawFrontContent(&dc);
        CRect r = MilRect(front);
        if (s.m_bPrintOptions[0]) {
          CRect b(r);
          if (dvd) b.right -= p1.x;
          dc.Rectangle(&b);
        }
        // The fold line is cut short by a pixel at both ends. Moving the left edge out by p1
        // shifts the line half a pixel left of centre: edges 0 and 4750 with p1 = 50 give x =
        // 2350, not 2375.
        if (s.m_bPrintOptions[3] && t->m_bFolded) {
          CRect f(r);
          f.left -= p1.x;
          f.top += p1.y;
          f.bottom -= p1.y;
          const int x = f.left + (f.right - f.left) / 2;
          dc.MoveTo(x, f.top);
          dc.LineTo(x, f.bottom);
        }
      }
    }
    if (complete && drawBack) {
      CRichChild* back = view->FindItem("Back Cover");
      if (!back) {
        complete = false;
      } else {
        DrawBackContent(&dc);
        CRect r = MilRect(back);
        if (dvd) {
          r.left += p1.x;
          r.right -= p1.x;
          r.bottom -= p1.y;
        }
        if (s.m_bPrintOptions[1]) dc.Rectangle(&r);
        if (s.m_bPrintOptions[4]) {
          if (!dvd) r.top += p1.y;
          // The tab folds lie one tab width in from each side: edges 1000 and 6900 with a tab of
          // 250 give lines at 1250 and 6650.
          const int tab = back->m_nTabWidth;
          for (int x : {static_cast<int>(r.left) + tab, static_cast<int>(r.right) - tab}) {
            dc.MoveTo(x, r.top);
            dc.LineTo(x, r.bottom);
          }
        }
      }
    }
    if (complete) {
      dc.SelectObject(&black);
      // Fills the one-pixel margin left around the sheet with its frame.
      dc.Rectangle(-p1.x, -p1.y, W + p1.x, H + p1.y);
    }
    // The former objects go back in before the local pens are destroyed and the bitmap leaves this
    // DC for the page.
    dc.SelectObject(oldPen);
    if (oldBrush) dc.SelectObject(oldBrush);
    dc.SelectObject(oldBitmap);
    if (complete) page.SetPreviewBitmap(bitmap.release());
  });
}

// Draws one cover's artwork, part 0 for the front and 1 for the back, from the page's cached
// image, rendering it only if the cache is empty. The cached image stays in use until it is
// dropped, so a change to the artwork or overlap needs DropContent first.
void CPrintTabCtrl::DrawCoverContent(CDC* dc, CPrintOptionPage& page, int part) {
  CTavrel6View* view = View();
  CRichChild* item = view->FindItem(part == 0 ? "Front Cover" : "Back Cover");
  if (!item) return;
  const int overlap = OverlapIndex(page);
  CRect R = MilRect(item);
  // Has to equal the margin of 200 that RenderContent asks for, or the artwork would be drawn at
  // the wrong scale.
  R.InflateRect(200, 200);
  if (!page.m_pContentImage) page.m_pContentImage = RenderContent(dc, part, overlap, R);
  if (!page.m_pContentImage) return;
  const CSettings& s = Settings();
  const bool dvd = view->m_strCaseType == "DVD";
  CRect clip(R);
  const int partOverlap = part == 0 ? s.m_nOverlapFront : s.m_nOverlapBack;
  const bool border = s.m_bPrintOptions[part == 0 ? 0 : 1];
  // With no overlap and a border, the artwork is clipped just inside the border on the sides
  // chosen below. In other cases it may run out into the margin.
  if (partOverlap == 0 && border) {
    CPoint p2(2, 2);
    dc->DPtoLP(&p2);
    CPoint origin(0, 0);
    dc->DPtoLP(&origin);
    // Two pixels expressed in sheet units. The origin is subtracted because DPtoLP also applies
    // the shifted window origin.
    const int ix = p2.x - origin.x, iy = p2.y - origin.y;
    clip = MilRect(item);
    if (part == 0) {
      if (!dvd) {
        clip.top += iy;
        clip.bottom -= iy;
      } else {
        clip.left += ix;
        clip.right -= ix;
      }
    } else if (dvd) {
      clip.left += ix;
      clip.right -= ix;
      clip.bottom -= iy;
    } else {
      clip.top += iy;
    }
  }
  CRect d(clip);
  // Clip regions are in device pixels whatever the mapping mode, hence the conversion.
  dc->LPtoDP(&d);
  CRgn region;
  region.CreateRectRgnIndirect(&d);
  dc->SelectClipRgn(&region);
  page.m_pContentImage->Draw(dc->GetSafeHdc(), R);
  // The clip is lifted so that the outlines drawn next are not cut off.
  dc->SelectClipRgn(nullptr);
}

void CPrintTabCtrl::DrawFrontContent(CDC* dc) {
  RunGuarded(1045, [&] { DrawCoverContent(dc, m_frontPage, 0); });
}

void CPrintTabCtrl::DrawBackContent(CDC* dc) {
  RunGuarded(1046, [&] { DrawCoverContent(dc, m_backPage, 1); });
}

void CPrintTabCtrl::DrawDiscContent(CDC* dc) {
  RunGuarded(755, [&] {
    CTavrel6View* view = View();
    CRichChild* d1 = view->FindItem("Disc 1");
    CRichChild* d2 = view->FindItem("Disc 2");
    if (!d1 || !d2) return;
    const int overlap = OverlapIndex(m_discPage);
    CRect R1 = MilRect(d1), R2 = MilRect(d2);
    R1.InflateRect(200, 200);
    R2.InflateRect(200, 200);
    const bool twin = view->m_strDiscMode == "Double";
    // Double mode needs both images and renders both if either is missing; the other modes need
    // just the first.
    if (!m_discPage.m_pDiscImage1 || (twin && !m_discPage.m_pDiscImage2)) {
      delete m_discPage.m_pDiscImage1;
      m_discPage.m_pDiscImage1 = RenderContent(dc, 2, overlap, R1);
      if (twin) {
        delete m_discPage.m_pDiscImage2;
        m_discPage.m_pDiscImage2 = RenderContent(dc, 3, overlap, R2);
      }
    }
    CLabelDim* t = TemplateOf(m_discPage);
    const bool cdPrinter = t && t->m_nPage1Height == 5500;
    const CSettings& s = Settings();
    // Builds the clip region for one disc. With no overlap and an outline it is a ring, the disc
    // less its hole; otherwise it is the full ellipse including the margin, with the hole covered.
    // The small corrections come after LPtoDP and so are whole pixels.
    auto regionOf = [&](CRichChild* disc, const CRect& R, bool first, CRgn& out) {
      if (s.m_nOverlapDisc == 0 && s.m_bPrintOptions[2]) {
        CRect outer = MilRect(disc), hole = MilRect(disc, TRUE);
        dc->LPtoDP(&outer);
        dc->LPtoDP(&hole);
        outer.right += 2;
        outer.bottom += 2;
        if (!cdPrinter) outer.left += 2;
        if (cdPrinter) {
          hole.right += first ? 2 : 1;
          hole.bottom += 2;
        } else {
          hole.right += 3;
          hole.bottom += 3;
          hole.left -= 2;
          hole.top -= 2;
        }
        CRgn a, b;
        a.CreateEllipticRgnIndirect(&outer);
        b.CreateEllipticRgnIndirect(&hole);
        // CombineRgn needs a destination region that already exists, even an empty one.
        out.CreateRectRgn(0, 0, 0, 0);
        out.CombineRgn(&a, &b, RGN_DIFF);
      } else {
        CRect d(R);
        dc->LPtoDP(&d);
        d.right += 1;
        d.bottom += 1;
        out.CreateEllipticRgnIndirect(&d);
      }
    };
    CString tab = GetSelectedTabText();
    // A timer can draw the disc preview while a cover tab is selected; its caption then counts as
    // "Disc".
    if (tab != "Disc 1" && tab != "Disc 2") tab = "Disc";
    // On a sheet 5500 high the tab decides: "Disc 2" draws the second disc alone. On other sheets
    // in double mode the print flags decide, so with both set both discs appear, except that a
    // plain "Disc" tab draws the first disc regardless of its flag.
    const bool drawDisc1 = tab == "Disc" || (tab == "Disc 1" && cdPrinter) ||
                           (twin && s.m_bPrintDisc1 && !cdPrinter);
    const bool drawDisc2 = (tab == "Disc 2" && cdPrinter) || (twin && s.m_bPrintDisc2 && !cdPrinter);
    if (drawDisc1 && m_discPage.m_pDiscImage1) {
      CRgn r1;
      regionOf(d1, R1, true, r1);
      dc->SelectClipRgn(&r1);
      m_discPage.m_pDiscImage1->Draw(dc->GetSafeHdc(), R1);
      // The first image serves both places, each with its own clip region.
      if (view->m_strDiscMode == "Single" && s.m_nDiscPosition == 3) {
        CRgn r2;
        regionOf(d2, R2, false, r2);
        dc->SelectClipRgn(&r2);
        m_discPage.m_pDiscImage1->Draw(dc->GetSafeHdc(), R2);
      }
    }
    if (drawDisc2 && m_discPage.m_pDiscImage2) {
      CRgn r2;
      regionOf(d2, R2, false, r2);
      dc->SelectClipRgn(&r2);
      m_discPage.m_pDiscImage2->Draw(dc->GetSafeHdc(), R2);
    }
    dc->SelectClipRgn(nullptr);
  });
}

void CPrintTabCtrl::OnDestroy() {
  RunGuarded(752, [&] {
    // These pages are destroyed while the tab control, their parent, still has its window. A page
    // that was never created has no window and is skipped.
    for (CPrintOptionPage* page : {static_cast<CPrintOptionPage*>(&m_frontPage),
                                   static_cast<CPrintOptionPage*>(&m_backPage),
                                   static_cast<CPrintOptionPage*>(&m_discPage)})
      if (page->m_hWnd) page->DestroyWindow();
  });
  CIconTabCtrl::OnDestroy();
}
