/*
 * Previews a print job one page at a time by letting the view's own OnPrint draw into a memory
 * bitmap instead of a printer. ShowPage checks the page against the job's range, works out the
 * resolution at which the sheet fits control 1003, and has RenderPreviewPage produce the bitmap.
 * That bitmap stays in m_pPage until the next page replaces it, so OnPaint only copies it and
 * never renders.
 */
#include "print/PrintPreviewDlg.h"

#include "design/Tavrel6View.h"
#include "platform/strings/Numbers.h"
#include "platform/window/PaintDC.h"
#include "platform/print/PrinterDC.h"
#include "print/PrintContext.h"
#include "print/PrinterRecords.h"
#include "res/PrintIds.h"
#include "shell/Tavrel6App.h"

namespace {

// The page a job page stands for, in thousandths of an inch: the preview
// shows a disc-printer sheet at its own size.
SIZE PreviewPageSize(CTavrel6View& view, int kind) {
  const CLabelDim* disc = view.GetTemplate(view.m_nDiscTemplate);
  const CLabelDim* cover = view.GetTemplate(view.m_nCoverTemplate);
  if (kind == 1 && disc) return SIZE{disc->m_nPage1Width, disc->m_nPage1Height};
  if (kind == 2 && cover) return SIZE{cover->m_nPage1Width, cover->m_nPage1Height};
  if (kind == 3 && cover) return SIZE{cover->m_nPage2Width, cover->m_nPage2Height};
  // Without a matching template the sheet counts as 8.5 by 11 inches.
  return SIZE{8500, 11000};
}

}  // namespace

CPrintPreviewDlg::CPrintPreviewDlg(CTavrel6View& view, CWnd* parent)
    : CDialog(IDD_PRINT_PREVIEW, parent), m_view(view) {
  MapControl(BN_CLICKED, 1001, [this] { ShowPage(m_nPage - 1); });
  MapControl(BN_CLICKED, 1002, [this] { ShowPage(m_nPage + 1); });
}

CPrintPreviewDlg::~CPrintPreviewDlg() = default;

BOOL CPrintPreviewDlg::OnInitDialog() {
  RunGuarded(1186, [&] {
    CDialog::OnInitDialog();
    for (auto [button, id] : {std::pair<CShadeButton*, int>{&m_btnPrint, IDOK}, {&m_btnPrev, 1001},
                              {&m_btnNext, 1002}, {&m_btnClose, IDCANCEL}}) {
      button->SubclassDlgItem(id, this);
      button->SetShade(6, 8, 10, 0, 0);
    }
    m_btnPrint.SetIcon(theApp.m_imlDialog.ExtractIcon(3), nullptr);
    ShowPage(static_cast<UINT>(std::max(m_view.m_nPrintFromPage, 1)));
  });
  return TRUE;
}

CBitmap* CPrintPreviewDlg::RenderPreviewPage(UINT page, int dpi) {
  CBitmap* result = nullptr;
  RunGuarded(133, [&] {
    const SIZE size = PreviewPageSize(m_view, m_view.PrintPageKind(static_cast<int>(page)));
    // The product is taken in 64 bits before the division: 8500 thousandths at 60 dpi give 510
    // pixels.
    const int w = static_cast<int>(static_cast<long long>(size.cx) * dpi / 1000);
    const int h = static_cast<int>(static_cast<long long>(size.cy) * dpi / 1000);
    if (w <= 0 || h <= 0) return;
    auto bitmap = std::make_unique<CBitmap>();
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (!bitmap->CreateCompatibleBitmap(&dc, w, h)) return;
    CBitmap* old = dc.SelectObject(bitmap.get());
    dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    // The whole paper at the preview's resolution.
    SetPreviewDeviceCaps(dc, dpi, w, h);
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_nCurPage = page;
    m_view.OnPrint(&dc, &info);
    // The bitmap has to leave the DC before it is handed over, since GDI does not let a bitmap be
    // selected into two DCs and OnPaint selects it again.
    dc.SelectObject(old);
    result = bitmap.release();
  });
  return result;
}

void CPrintPreviewDlg::ShowPage(UINT page) {
  RunGuarded(1187, [&] {
    const UINT from = static_cast<UINT>(std::max(m_view.m_nPrintFromPage, 1));
    const UINT to = static_cast<UINT>(std::max(m_view.m_nPrintToPage, m_view.m_nPrintFromPage));
    // A page outside the job is ignored, so the Previous and Next handlers can pass m_nPage - 1 or
    // + 1 unchecked.
    if (page < from || page > to) return;
    m_nPage = page;
    CRect area;
    GetDlgItem(1003)->GetWindowRect(&area);
    ScreenToClient(&area);
    const SIZE size = PreviewPageSize(m_view, m_view.PrintPageKind(static_cast<int>(page)));
    // The smaller of the two ratios makes the whole sheet fit. An area of 425 by 600 pixels and an
    // 8500 by 11000 sheet give min(50, 54) = 50 dpi. The inner max calls prevent a division by
    // zero, the outer one a resolution of 0.
    const int dpi = std::max(1, static_cast<int>(std::min(area.Width() * 1000LL / std::max<LONG>(size.cx, 1),
                                                          area.Height() * 1000LL / std::max<LONG>(size.cy, 1))));
    m_pPage.reset(RenderPreviewPage(page, dpi));
    GetDlgItem(1001)->EnableWindow(page > from);
    GetDlgItem(1002)->EnableWindow(page < to);
    // Page numbers are counted from the start of the range: page 4 of a job from 3 to 5 reads
    // "Page 2 of 3".
    SetWindowText(FormatC(" Print Preview - Page %u of %u", page - from + 1, to - from + 1));
    Invalidate();
  });
}

void CPrintPreviewDlg::OnPaint() {
  // Constructed ahead of the null check, because BeginPaint validates the window; without it
  // WM_PAINT would keep coming while there is no page.
  CPaintDC dc(this);
  RunGuarded(1188, [&] {
    if (!m_pPage) return;
    CRect area;
    GetDlgItem(1003)->GetWindowRect(&area);
    ScreenToClient(&area);
    BITMAP bm{};
    m_pPage->GetBitmap(&bm);
    const int x = area.left + (area.Width() - bm.bmWidth) / 2;
    const int y = area.top + (area.Height() - bm.bmHeight) / 2;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* old = mem.SelectObject(m_pPage.get());
    dc.BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    // Two grey strips, 4 pixels wide and shifted by 4, form a shadow below and to the right of the
    // sheet.
    dc.FillSolidRect(x + 4, y + bm.bmHeight, bm.bmWidth, 4, RGB(90, 90, 90));
    dc.FillSolidRect(x + bm.bmWidth, y + 4, 4, bm.bmHeight, RGB(90, 90, 90));
  });
}

BOOL CPrintPreviewDlg::OnEraseBkgnd(CDC* dc) {
  CRect r;
  GetClientRect(&r);
  theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  return TRUE;
}
