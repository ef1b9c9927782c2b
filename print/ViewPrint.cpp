// The view's print overrides: the pages of a job, their paper, and the
// chosen label parts drawn at the template's positions with the printer's
// offsets, clips, borders, fold lines and disc rings.
#include <cmath>

#include "design/DesignHost.h"
#include "design/Tavrel6View.h"
#include "platform/strings/Numbers.h"
#include "print/PrintContext.h"
#include "print/PrintInfo.h"
#include "print/PrinterRecords.h"
#include "shell/Settings.h"

namespace {

// A page height of 5500 is the only mark of a disc-printer template; a null template counts as an
// ordinary one.
bool IsDiscPrinterTemplate(const CLabelDim* t) { return t && t->m_nPage1Height == 5500; }

// The paper of the tray sheet a disc-printer template's disc page prints on.
constexpr int kTrayWidth = 8500, kTrayHeight = 11000;

// Moves every item of the disc sheet by (dx, dy) with undo recording off,
// and recording back as it was whatever happens; FALSE after "Error 945".
BOOL MoveDiscSheetItems(CTavrel6View& view, int dx, int dy) {
  CRecordingOff off(view.m_bRecordUndo);
  return RunGuarded(945, [&] {
    for (INT_PTR i = 0; i < view.m_items.GetSize(); ++i) {
      CRichChild* item = view.GetItem(i);
      if (item->m_strSheet != "1") continue;
      // The inner call's result serves as the current position, to which the shift is added.
      item->Left(item->Left(-32000) + dx);
      item->Top(item->Top(-32000) + dy);
    }
  });
}

// Moves the disc items back when a page that moved them ends, however it ends.
class CDiscShiftGuard {
 public:
  explicit CDiscShiftGuard(CTavrel6View& view) : m_view(view) {}
  ~CDiscShiftGuard() { Release(); }
  // To the template's disc-printer position on the tray sheet.
  void Shift() { m_bShifted = m_view.ShiftDiscItemsForPrint(TRUE); }
  // By (dx, dy): onto a disc medium.
  void Move(int dx, int dy) {
    // The offsets are kept only after a move that reported success, because Release moves the
    // items by their negatives.
    if (!MoveDiscSheetItems(m_view, dx, dy)) return;
    m_dx = dx;
    m_dy = dy;
  }
  // Clears what it has undone, so the explicit call at the end of OnPrint and the later one from
  // the destructor move the items back only once.
  void Release() {
    if (m_bShifted) m_view.ShiftDiscItemsForPrint(FALSE);
    m_bShifted = FALSE;
    if (m_dx || m_dy) MoveDiscSheetItems(m_view, -m_dx, -m_dy);
    m_dx = m_dy = 0;
  }

 private:
  CTavrel6View& m_view;
  BOOL m_bShifted = FALSE;
  int m_dx = 0, m_dy = 0;
};

}  // namespace

// Works out the page range of a job from the parts ticked in the settings. Without settings, or
// with nothing ticked, both ends stay 0. Disc 2 counts only in "Double" mode, as it does in
// OnPrint.
void CTavrel6View::ChoosePrintPages() {
  RunGuarded(1142, [&] {
    CSettings* settings = PrintContext().pSettings;
    m_nPrintFromPage = 0;
    m_nPrintToPage = 0;
    m_bBackOnPage2 = 0;
    if (!settings) return;
    const CLabelDim* cover = GetTemplate(m_nCoverTemplate);
    // The page of the back cover: 2 when the template puts it on the front cover's sheet,
    // otherwise 3.
    const int s = cover && cover->m_nSheet2 == 2 ? 2 : 3;
    const bool disc = settings->m_bPrintDisc1 || (settings->m_bPrintDisc2 && m_strDiscMode == "Double");
    // The later assignment wins, so the first page is tested from the highest part down and the
    // last page from the lowest up. Front and back with s = 3 give pages 2 to 3.
    if (settings->m_bPrintBack) m_nPrintFromPage = s;
    if (settings->m_bPrintFront) m_nPrintFromPage = 2;
    if (disc) m_nPrintFromPage = 1;
    if (disc) m_nPrintToPage = 1;
    if (settings->m_bPrintFront) m_nPrintToPage = 2;
    if (settings->m_bPrintBack) m_nPrintToPage = s;
    // Disc and back without the front would leave an empty page 2 in the range 1 to 3. The job
    // becomes pages 1 to 2, and PrintPageKind turns page 2 into kind 3.
    if (m_nPrintFromPage == 1 && m_nPrintToPage == 3 && !settings->m_bPrintFront) {
      m_nPrintToPage = 2;
      m_bBackOnPage2 = 1;
    }
  });
}

// Translates a job's page number into the sheet it shows: 1 disc, 2 front cover, 3 back cover
// sheet. Page setup and drawing both go through it, so paper and contents agree.
int CTavrel6View::PrintPageKind(int page) const { return page == 2 && m_bBackOnPage2 ? 3 : page; }

// Chooses paper and orientation for the current page from its template and hands the device mode
// to the reset callback. A missing DC or print info is accepted without any change.
BOOL CTavrel6View::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (!dc || !info) return TRUE;
  BOOL ok = FALSE;
  // A failure is reported once, below, and ends the job.
  try {
    const int kind = PrintPageKind(static_cast<int>(info->m_nCurPage));
    const CLabelDim* discT = GetTemplate(m_nDiscTemplate);
    const CLabelDim* coverT = GetTemplate(m_nCoverTemplate);
    const CLabelDim* t = kind == 1 ? discT : coverT;
    if (!t) throw CIndexException("no template");
    const int w = kind == 3 ? t->m_nPage2Width : t->m_nPage1Width;
    const int h = kind == 3 ? t->m_nPage2Height : t->m_nPage1Height;
    const bool discPrinter = kind == 1 && IsDiscPrinterTemplate(discT);
    // The disc tray page keeps the device mode the job was given.
    if (discPrinter && !info->m_bPreview) return TRUE;
    DEVMODE* dm = info->DevMode();
    if (!dm) throw CIndexException("no device mode");
    if (info->m_bPreview) {
      dm->dmMediaType = 0;
      dm->dmDefaultSource = 0;
      dm->dmFields |= DM_MEDIATYPE | DM_DEFAULTSOURCE;
    }
    if (discPrinter) {
      dm->dmOrientation = DMORIENT_PORTRAIT;
      dm->dmPaperSize = DMPAPER_USER;
      // Template sizes are thousandths of an inch and the device mode wants tenths of a
      // millimetre: 8500 * 0.254 = 2159, or 215.9 mm. Only the preview gets here, because a real
      // disc-printer page has returned above.
      dm->dmPaperWidth = static_cast<short>(w * 0.254);
      dm->dmPaperLength = static_cast<short>(h * 0.254);
      dm->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    } else {
      dm->dmOrientation = w > h ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      // A side of 11000, in either orientation, means Letter; every other size is printed as A4.
      dm->dmPaperSize = w == 11000 || h == 11000 ? DMPAPER_LETTER : DMPAPER_A4;
    }
    dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    // Without a reset callback the changed device mode alone counts as success.
    ok = !info->m_resetDC || info->m_resetDC(dm, info->m_devMode.size());
  } catch (...) {
    ok = FALSE;
  }
  if (!ok) {
    // The page would print with the previous page's paper: the job ends.
    info->m_bContinuePrinting = FALSE;
    Host().ShowMessage("The printer could not be set up for this page. Nothing more is printed.", 2, "OK`");
  }
  return ok;
}

// Moves the disc items from their design position to the template's saved one, or back with FALSE.
// Both directions read the current disc template, so it must stay the same between the two calls.
// With a saved left of 3000 and m_nLeft1 of 500, the items go 2500 right and later 2500 left.
BOOL CTavrel6View::ShiftDiscItemsForPrint(BOOL bShift) {
  const CLabelDim* t = GetTemplate(m_nDiscTemplate);
  // Throwing inside the guard gives a missing template the same error number and FALSE result as a
  // failed move.
  if (!t) return RunGuarded(945, [] { throw CIndexException("no template"); });
  const int sign = bShift ? 1 : -1;
  return MoveDiscSheetItems(*this, sign * (t->m_rcSaved[0].left - t->m_nLeft1),
                            sign * (t->m_rcSaved[0].top - t->m_nTop1));
}

// Prints one page: picks the page size, maps thousandths of an inch to device pixels, applies the
// printer's offsets, then draws the ticked parts whose sheet matches. The mapping must be complete
// before anything is drawn or clipped.
void CTavrel6View::OnPrint(CDC* dc, CPrintInfo* info) {
  // Declared outside the guarded block, so the early returns and exceptions inside it still reach
  // Release.
  CDiscShiftGuard shift(*this);
  RunGuarded(83, [&] {
    CSettings* settings = PrintContext().pSettings;
    CPrinterRecords* printers = PrintContext().pPrinters;
    if (!dc || !info || !settings) return;
    CRichChild* front = FindItem("Front Cover");
    CRichChild* back = FindItem("Back Cover");
    CRichChild* disc1 = FindItem("Disc 1");
    CRichChild* disc2 = FindItem("Disc 2");
    if (!front || !back || !disc1 || !disc2) return;
    const BOOL preview = info->m_bPreview;
    const int kind = PrintPageKind(static_cast<int>(info->m_nCurPage));
    const CLabelDim* discT = GetTemplate(m_nDiscTemplate);
    const CLabelDim* coverT = GetTemplate(m_nCoverTemplate);
    if (!discT || !coverT) throw CIndexException("no template");
    int w, h;
    // A disc-size medium smaller than the tray sheet takes the disc as the
    // tray does: centred, and the offsets as on the upright tray sheet.
    bool discMedium = false;
    if (kind == 2) {
      w = coverT->m_nPage1Width;
      h = coverT->m_nPage1Height;
    } else if (kind == 3) {
      w = coverT->m_nPage2Width;
      h = coverT->m_nPage2Height;
    } else if (IsDiscPrinterTemplate(discT) && !preview) {
      // The paper of the job's device mode, in thousandths of an inch.
      auto mils = [](int pixels, int dpi) {
        return dpi > 0 ? static_cast<int>(std::lround(pixels * 1000.0 / dpi)) : 0;
      };
      const int paperW = mils(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(LOGPIXELSX));
      const int paperH = mils(dc->GetDeviceCaps(PHYSICALHEIGHT), dc->GetDeviceCaps(LOGPIXELSY));
      // Both sides must be strictly smaller than the tray sheet, so Letter paper (8500 x 11000)
      // takes the tray branch. The calibration page takes it too, but moves no items.
      discMedium = !m_bCalibrationPage && paperW > 0 && paperH > 0 && paperW < kTrayWidth && paperH < kTrayHeight;
      if (discMedium) {
        w = paperW;
        h = paperH;
        // Centres the disc on the medium, with its width serving both axes. On a 5000 square
        // medium a 4600 disc belongs at 200, so the shift is 200 less its present left or top.
        shift.Move((w - discT->m_nWidth1) / 2 - discT->m_nLeft1, (h - discT->m_nWidth1) / 2 - discT->m_nTop1);
      } else {
        w = kTrayWidth;
        h = kTrayHeight;
        if (!m_bCalibrationPage) shift.Shift();
      }
    } else {
      w = discT->m_nPage1Width;
      h = discT->m_nPage1Height;
    }
    const RECT printable = printers ? printers->GetPrintableRect(w, h) : RECT{0, 0, w, h};

    // The extents below take effect only in this mode. One logical unit becomes a thousandth of an
    // inch: at 300 dpi a width of 8500 spans 2550 pixels.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(w, h);
    const int vw = static_cast<int>(dc->GetDeviceCaps(LOGPIXELSX) * w * 0.001);
    const int vh = static_cast<int>(dc->GetDeviceCaps(LOGPIXELSY) * h * 0.001);
    dc->SetViewportExt(vw, vh);
    // The previous page's origin is still set: convert from this page's
    // corner, so that logical (0, 0) is the paper's corner on every page.
    dc->SetWindowOrg(0, 0);
    // The device's pixel (0, 0) is the corner of its printable area, not of the paper. At 300 dpi
    // an offset of 75 pixels converts to 250, and a window origin of 250 puts logical 0 on the
    // paper's edge.
    CPoint origin(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY));
    dc->DPtoLP(&origin);
    if (!preview && printers && !printers->m_bNoPrinter && printers->m_printDrivers.GetSize() > 0) {
      const CPrintDriver* driver = printers->GetCurrentPrintDriver();
      // Each offset step is 25 thousandths of an inch, and lowering the origin moves the print
      // right or down: an X offset of 2 shifts it 0.05 inch right. On landscape pages the axes
      // trade places, so X moves the print up and Y moves it right. A disc medium is named
      // explicitly because a square one would fail w < h.
      if (w < h || discMedium) {
        origin.x -= 25 * driver->m_nOffsetX;
        origin.y -= 25 * driver->m_nOffsetY;
      } else {
        origin.x -= 25 * driver->m_nOffsetY;
        origin.y += 25 * driver->m_nOffsetX;
      }
    }
    dc->SetWindowOrg(origin);
    dc->SetStretchBltMode(HALFTONE);

    if (m_bCalibrationPage) {
      DrawCalibrationSheet(dc, info, kind);
      return;
    }

    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    // With a hollow brush the borders and disc outlines drawn later don't paint over the pictures
    // inside them.
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    // Built from the kind rather than the page number, so a back cover on sheet "3" still matches
    // when it is printed as page 2.
    const CString page = FormatC("%d", kind);
    auto rectOf = [](CRichChild* item) { return CRect(item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0)); };
    // Cuts the preview to what the printer could reach. It narrows the clip in force, so it has to
    // follow each clip change it should apply to.
    auto clipPrintable = [&] {
      if (preview) dc->IntersectClipRect(&printable);
    };
    auto imagePass = [&](const CString& part, int overlap, int dx, int dy, int tab) {
      for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
        CRichChild* item = GetItem(i);
        if (item->m_strPart != part) continue;
        CRect r = rectOf(item);
        r.OffsetRect(dx, dy);
        // Only the back cover item itself is narrowed by the tab on both sides; other images of
        // that part keep their full rectangle. A width of 5900 with tabs of 250 leaves 5400.
        if (tab && item == back) {
          r.left += tab;
          r.right -= tab;
        }
        DrawImageItem(item, dc, r, overlap, FALSE);
      }
    };
    // Run after imagePass for each part, so text lies on top of the pictures whatever the order of
    // the items.
    auto textPass = [&](const CString& part, int dx, int dy) {
      for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
        CRichChild* item = GetItem(i);
        if (item->m_strPart == part && item->IsTextKind()) DrawTextItem(item, dc, dx, dy, w, h, vw, vh);
      }
    };
    // The ring of a disc in device units: outer circle grown by the overlap,
    // minus the hole shrunk by it.
    auto clipRing = [&](CRichChild* disc, CRgn& ring) {
      const int o = settings->m_nOverlapDisc;
      CRect outer(disc->GetDeviceRect(FALSE, o, 0, 0, 1.0f, 0, 0));
      CRect hole(disc->GetDeviceRect(TRUE, o, 0, 0, 1.0f, 0, 0));
      // Clip regions are measured in device units, unlike the drawing calls, so both rectangles
      // are converted first.
      dc->LPtoDP(&outer);
      dc->LPtoDP(&hole);
      CRgn a, b;
      a.CreateEllipticRgnIndirect(&outer);
      b.CreateEllipticRgnIndirect(&hole);
      // CombineRgn needs an existing region as its destination; this empty one is only a holder
      // for the result.
      ring.CreateRectRgn(0, 0, 0, 0);
      ring.CombineRgn(&a, &b, RGN_DIFF);
      dc->SelectClipRgn(&ring);
      clipPrintable();
    };
    auto outline = [&](CRichChild* disc) {
      dc->Ellipse(CRect(disc->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0)));
      dc->Ellipse(CRect(disc->GetDeviceRect(TRUE, 0, 0, 0, 1.0f, 0, 0)));
    };

    if (front->m_strSheet == page && settings->m_bPrintFront) {
      const CRect r = rectOf(front);
      CRect clip(r);
      // The picture may run past the cover's edge by the overlap, so a slightly inaccurate cut
      // leaves no white rim.
      clip.InflateRect(settings->m_nOverlapFront, settings->m_nOverlapFront);
      dc->IntersectClipRect(&clip);
      clipPrintable();
      imagePass("Front Cover", settings->m_nOverlapFront, 0, 0, 0);
      textPass("Front Cover", 0, 0);
      // The clip is lifted first so that it can't cut the border or the fold line.
      dc->SelectClipRgn(nullptr);
      if (settings->m_bPrintOptions[0]) dc->Rectangle(r.left, r.top, r.left + r.Width(), r.top + r.Height());
      if (settings->m_bPrintOptions[3] && front->m_nFolded) {
        dc->MoveTo(r.left + r.Width() / 2, r.top);
        dc->LineTo(r.left + r.Width() / 2, r.top + r.Height());
      }
    }
    if (back->m_strSheet == page && settings->m_bPrintBack) {
      const CRect r = rectOf(back);
      const int tab = back->m_nTabWidth;
      CRect clip(r);
      clip.InflateRect(settings->m_nOverlapBack, settings->m_nOverlapBack);
      dc->IntersectClipRect(&clip);
      clipPrintable();
      imagePass("Back Cover", settings->m_nOverlapBack, 0, 0, tab);
      textPass("Back Cover", 0, 0);
      dc->SelectClipRgn(nullptr);
      if (settings->m_bPrintOptions[1]) dc->Rectangle(r.left, r.top, r.left + r.Width(), r.top + r.Height());
      if (settings->m_bPrintOptions[4]) {
        // One fold line lies a tab's width in from each side: left 1000, width 5900 and tab 250
        // give lines at 1250 and 6650.
        for (int x : {static_cast<int>(r.left) + tab, static_cast<int>(r.left) + r.Width() - tab}) {
          dc->MoveTo(x, r.top);
          dc->LineTo(x, r.top + r.Height());
        }
      }
    }
    if (disc1->m_strSheet == page && settings->m_bPrintDisc1) {
      // In this setting the Disc 1 design is printed twice: first shifted to Disc 2's place and
      // clipped to Disc 2's ring, then below at its own place.
      if (m_strDiscMode == "Single" && settings->m_nDiscPosition == 3) {
        CRgn ring;
        clipRing(disc2, ring);
        const int dx = disc2->m_nLeft - disc1->m_nLeft, dy = disc2->m_nTop - disc1->m_nTop;
        imagePass("Disc 1", settings->m_nOverlapDisc, dx, dy, 0);
        textPass("Disc 1", dx, dy);
        // The ring clip would cut into the outline, so it is replaced by the preview's printable
        // limit before outlining, then removed for what follows.
        dc->SelectClipRgn(nullptr);
        clipPrintable();
        if (settings->m_bPrintOptions[2]) outline(disc2);
        dc->SelectClipRgn(nullptr);
      }
      CRgn ring;
      clipRing(disc1, ring);
      imagePass("Disc 1", settings->m_nOverlapDisc, 0, 0, 0);
      textPass("Disc 1", 0, 0);
      dc->SelectClipRgn(nullptr);
      clipPrintable();
      if (settings->m_bPrintOptions[2]) outline(disc1);
      dc->SelectClipRgn(nullptr);
    }
    if (disc2->m_strSheet == page && m_strDiscMode == "Double" && settings->m_bPrintDisc2) {
      CRgn ring;
      clipRing(disc2, ring);
      imagePass("Disc 2", settings->m_nOverlapDisc, 0, 0, 0);
      textPass("Disc 2", 0, 0);
      dc->SelectClipRgn(nullptr);
      clipPrintable();
      if (settings->m_bPrintOptions[2]) outline(disc2);
      dc->SelectClipRgn(nullptr);
    }
    // The pen is local and must leave the DC before it is destroyed at the end of this block.
    dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
  });
  // Puts the disc items back at their design positions before returning, including after a failure
  // caught above.
  shift.Release();
}
