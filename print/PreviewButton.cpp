/*
 * Renders a label part, scales it to the button and paints the result. ShowPart drives the work:
 * it gets the page from the view, resamples it through m_pImage into m_pPreview, has
 * DrawPartOverlay mark the frame and the centre or tab lines on that bitmap, and starts the timer
 * that frees m_pImage. DrawItem later copies m_pPreview to the screen. The button owns both
 * images, and a pointer is nulled or replaced after its image is deleted, so the cleanup paths can
 * overlap.
 */
#include "print/PreviewButton.h"

#include "design/Tavrel6View.h"
#include "platform/image/xImage.h"
#include "print/PrintContext.h"
#include "shell/Tavrel6App.h"

namespace {

CSize BitmapSize(CBitmap* bitmap) {
  BITMAP bm{};
  if (!bitmap || !bitmap->GetBitmap(&bm)) return CSize(0, 0);
  return CSize(bm.bmWidth, bm.bmHeight);
}

int OverlapOf(int index) { return index >= 1 && index <= 3 ? 50 * index : 0; }

}  // namespace

CPreviewButton::~CPreviewButton() {
  if (m_hWnd) DestroyWindow();
  delete m_pPreview;
  m_pPreview = nullptr;
  delete m_pImage;
  m_pImage = nullptr;
}

CTavrel6View* CPreviewButton::View() const { return m_pView ? m_pView : PrintContext().pView; }

void CPreviewButton::PreSubclassWindow() {
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

void CPreviewButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  RunGuarded(319, [&] {
    CDC* dc = dis->pDC;
    if (!dc) return;
    const CRect item(dis->rcItem);
    const CSize size = BitmapSize(m_pPreview);
    // The copied picture is cut out of the clip region, so the background painted next fills the
    // area around it and does not cover it.
    auto blitPreview = [&](int x, int y) {
      CDC mem;
      mem.CreateCompatibleDC(dc);
      CBitmap* old = mem.SelectObject(m_pPreview);
      dc->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
      dc->ExcludeClipRect(x, y, x + size.cx, y + size.cy);
      theApp.PaintBackground(dc, item.left, item.top, item.right, item.bottom, 0, 0, 1);
    };
    if (m_bCentered && m_pPreview) {
      blitPreview((item.left + item.right) / 2 - size.cx / 2 + 1, (item.top + item.bottom) / 2 - size.cy / 2);
    }
    if (m_bTopLeft) {
      if (m_pPreview) blitPreview(0, 0);
    } else if (m_pSourceDC) {
      dc->BitBlt(0, 0, item.Width(), item.Height(), m_pSourceDC, 0, 0, SRCCOPY);
    }
  });
}

void CPreviewButton::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(709, [&] {
    // Posting lets the button finish its own mouse handling before the parent reacts; the point is
    // in the button's client coordinates.
    if (m_pPreview && GetParent())
      GetParent()->PostMessage(WM_PREVIEW_CLICK, 0, std::make_unique<CPreviewClick>(point.x, point.y));
  });
  CButton::OnLButtonDown(flags, point);
}

void CPreviewButton::OnDestroy() {
  RunGuarded(710, [&] { ReleaseImages(); });
  CButton::OnDestroy();
}

void CPreviewButton::ReleaseImages() {
  RunGuarded(1054, [&] {
    delete m_pPreview;
    m_pPreview = nullptr;
    delete m_pImage;
    m_pImage = nullptr;
  });
}

void CPreviewButton::OnTimer(UINT_PTR id) {
  RunGuarded(1057, [&] {
    if (id != kReleaseTimer) {
      CButton::OnTimer(id);
      return;
    }
    // A Windows timer repeats until it is killed. DrawItem paints from m_pPreview, so the working
    // image can go.
    KillTimer(kReleaseTimer);
    delete m_pImage;
    m_pImage = nullptr;
  });
}

void CPreviewButton::ShowPart(int part, int /*resolution*/, int border, int overlap) {
  int step = 0;
  RunGuardedSteps(1053, " - Step: ", step, [&] {
    // Dropped first, so an early return below leaves the button without a preview rather than with
    // the previous part's.
    delete m_pPreview;
    m_pPreview = nullptr;
    CTavrel6View* view = View();
    if (!view) return;
    CRect client;
    GetClientRect(&client);
    const int availW = client.Width() - 20, availH = client.Height() - 20;
    std::unique_ptr<CBitmap> rendered(view->RenderPage(part, 7, border, overlap, RGB(255, 255, 255), 0));
    if (!rendered) return;
    const CSize b = BitmapSize(rendered.get());
    if (b.cx <= 0 || b.cy <= 0 || availW <= 0 || availH <= 0) return;
    int w, h;
    float scale;
    // The longer side sets the scale. A 1000 x 500 page in a 220 x 170 button has 200 pixels of
    // width to use: h = 200 * 500 / 1000 = 100 and scale = 0.2.
    if (b.cx > b.cy) {
      w = availW;
      h = static_cast<int>(static_cast<long long>(w) * b.cy / b.cx);
      scale = static_cast<float>(w) / static_cast<float>(b.cx);
    } else {
      h = availH;
      w = static_cast<int>(static_cast<long long>(h) * b.cx / b.cy);
      scale = static_cast<float>(h) / static_cast<float>(b.cy);
    }
    // A very long, thin page can round its short side down to 0, which is no usable bitmap size.
    w = std::max(w, 1);
    h = std::max(h, 1);
    step = 2;
    delete m_pImage;
    m_pImage = new CxImage;
    m_pImage->CreateFromHBITMAP(rendered->GetSafeHandle());
    m_pImage->Resample(w, h, 2, 5);
    rendered.reset();
    HBITMAP made = m_pImage->MakeBitmap(nullptr);
    if (!made) return;
    m_pPreview = new CBitmap;
    m_pPreview->Attach(made);
    step = 3;
    DrawPartOverlay(part, border, overlap, scale, RGB(255, 255, 255));
    // Another ShowPart within the half second restarts this timer, since the id is the same.
    SetTimer(kReleaseTimer, 500);
  });
}

void CPreviewButton::DrawPartOverlay(int part, int border, int overlap, float scale, COLORREF fill) {
  RunGuarded(1056, [&] {
    // Discs (parts 2 and 3) get no marks. With border 0 nothing is drawn either, and the overlap
    // margin stays as rendered.
    if ((part != 0 && part != 1) || border < 1 || !m_pPreview) return;
    CTavrel6View* view = View();
    if (!view) return;
    CRichChild* item = view->FindItem(part == 0 ? "Front Cover" : "Back Cover");
    if (!item) return;
    const int o = OverlapOf(overlap);
    // The shift cancels the part's own position and adds the overlap, which puts its corner at o.
    // The rectangle is then scaled from 100 dots per inch to preview pixels.
    CRect p(item->GetDeviceRect(FALSE, 0, 100, 100, 1.0f, o - item->m_nLeft, o - item->m_nTop));
    p.left = static_cast<LONG>(p.left * scale);
    p.top = static_cast<LONG>(p.top * scale);
    p.right = static_cast<LONG>(p.right * scale);
    p.bottom = static_cast<LONG>(p.bottom * scale);
    // Thousandths of an inch become dots, then preview pixels: a tab of 250 at scale 0.5 gives 25,
    // then 12.
    const int tab = static_cast<int>(static_cast<int>(item->m_nTabWidth * 100 * 0.001) * scale);

    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap* oldBitmap = mem.SelectObject(m_pPreview);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = mem.SelectObject(&pen);
    CGdiObject* oldBrush = mem.SelectStockObject(HOLLOW_BRUSH);
    const CSize size = BitmapSize(m_pPreview);
    CRect m(0, 0, size.cx, size.cy);
    // Without an overlap the marks follow the bitmap's edge. With one they follow the part's edge,
    // and the four margins around it are blanked unless the part bleeds into them.
    if (o > 0) {
      m = p;
      if (!PartBleeds(item)) {
        mem.FillSolidRect(CRect(0, 0, size.cx, p.top), fill);
        mem.FillSolidRect(CRect(0, p.bottom, size.cx, size.cy), fill);
        mem.FillSolidRect(CRect(0, p.top, p.left, p.bottom), fill);
        mem.FillSolidRect(CRect(p.right, p.top, size.cx, p.bottom), fill);
      }
    }
    if (border == 1 || border == 3) mem.Rectangle(&m);
    if (border == 2 || border == 3) {
      if (part == 0) {
        const int x = m.left + (m.right - m.left) / 2;
        mem.MoveTo(x, m.top);
        mem.LineTo(x, m.bottom);
      } else {
        mem.MoveTo(m.left + (tab + 1), m.top);
        mem.LineTo(m.left + (tab + 1), m.bottom);
        mem.MoveTo(m.right - (tab + 1), m.top);
        mem.LineTo(m.right - (tab + 1), m.bottom);
      }
    }
    // A bitmap can be selected into one device context at a time, so it must be released here
    // before DrawItem can select it; the pen must be out before it is destroyed.
    mem.SelectObject(oldPen);
    if (oldBrush) mem.SelectObject(oldBrush);
    mem.SelectObject(oldBitmap);
  });
}

BOOL CPreviewButton::PartBleeds(CRichChild* part) {
  BOOL bleeds = FALSE;
  const BOOL walked = RunGuarded(1080, [&] {
    CTavrel6View* view = View();
    if (!view || !part) return;
    const CRect pr(part->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0));
    for (INT_PTR i = 0; i < view->m_items.GetSize(); ++i) {
      CRichChild* it = view->GetItem(i);
      // Ends the walk as failed, so the answer becomes TRUE.
      if (!it) throw CIndexException("no item");
      if (it->m_strPart != part->m_strPart) continue;
      if (it->m_strKind == "Cover" || it->m_strKind == "Boundary") {
        if (it->m_arColors.GetSize() > 0 && it->m_arColors[0] &&
            *static_cast<COLORREF*>(it->m_arColors[0]) != RGB(255, 255, 255)) {
          bleeds = TRUE;
          return;
        }
      } else if (it->m_strKind == "Image") {
        const CRect r(it->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0));
        if (r.left < pr.left || r.top < pr.top || r.right > pr.right || r.bottom > pr.bottom) {
          bleeds = TRUE;
          return;
        }
      }
    }
  });
  // A walk that failed counts as bleeding: the overlap is shown, not blanked.
  return walked ? bleeds : TRUE;
}
