// One label part drawn into a new 24-bit bitmap at a chosen resolution, for
// the export and the previews.
#include <memory>

#include "design/Tavrel6View.h"

namespace {

int DotsPerInch(int resolution) {
  switch (resolution) {
    case 1: return 300;
    case 2: return 600;
    case 7:
    case 8: return 100;
    default: return 150;
  }
}

// The bleed around a part in thousandths of an inch.
int Bleed(int overlap) {
  switch (overlap) {
    case 1: return 50;
    case 2: return 100;
    case 3: return 150;
    default: return 0;
  }
}

}  // namespace

// Returns a bitmap the caller owns, or null when the part number is out of range, the design has
// no such item, its rectangle is empty or the bitmap cannot be made. Images are drawn first and
// texts in a second pass, so text lies on top whatever the list order.
CBitmap* CTavrel6View::RenderPage(int part, int resolution, int borders, int overlap, COLORREF fill, int margin) {
  static const char* const names[4] = {"Front Cover", "Back Cover", "Disc 1", "Disc 2"};
  CBitmap* result = nullptr;
  RunGuarded(1035, [&] {
    if (part < 0 || part > 3) return;
    CRichChild* item = FindItem(names[part]);
    if (!item) return;
    const CString name = names[part];
    const bool disc = part >= 2;
    const int o = Bleed(overlap);
    // Moves the part so that its corner lands one bleed inside the bitmap. At resolution 8 the
    // margin replaces the bleed: the offset becomes o - left + margin - o, which is margin - left.
    int offX = o - item->m_nLeft, offY = o - item->m_nTop;
    const int d = DotsPerInch(resolution);
    int e = o;
    if (resolution == 8) {
      offX += margin - o;
      offY += margin - o;
      e = margin;
    }
    CRect mils(item->GetDeviceRect(FALSE, e, 0, 0, 1.0f, 0, 0));
    const int W = mils.Width(), H = mils.Height();
    CRect px(item->GetDeviceRect(FALSE, e, d, d, 1.0f, 0, 0));
    const int w = px.Width(), h = px.Height();
    if (w <= 0 || h <= 0) return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits);
    if (!section) return;
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->Attach(section);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SetMapMode(MM_TEXT);
    dc.SetStretchBltMode(HALFTONE);
    CBitmap* old = dc.SelectObject(bitmap.get());
    dc.FillSolidRect(0, 0, w, h, fill);

    // Discs: everything is clipped to the ring, the disc grown by the bleed
    // minus the hole shrunk by it.
    CRgn ring;
    if (disc) {
      CRect outer(item->GetDeviceRect(FALSE, o, d, d, 1.0f, offX, offY));
      const CRect hole(item->GetDeviceRect(TRUE, o, d, d, 1.0f, offX, offY));
      if (resolution == 7) {
        outer.right += 1;
        outer.bottom += 1;
      }
      CRgn a, b;
      a.CreateEllipticRgnIndirect(&outer);
      b.CreateEllipticRgnIndirect(&hole);
      // CombineRgn needs an existing region as its destination, hence the empty one.
      ring.CreateRectRgn(0, 0, 0, 0);
      ring.CombineRgn(&a, &b, RGN_DIFF);
      dc.SelectClipRgn(&ring);
    }
    // Thousandths of an inch to pixels: 100 at 300 dots per inch gives 30.
    const int bleedPx = static_cast<int>(d * o * 0.001);
    // The export's resolutions draw each picture once.
    struct PicturesOnce {
      BOOL& flag;
      BOOL saved;
      PicturesOnce(BOOL& f, BOOL on) : flag(f), saved(f) { flag = on; }
      ~PicturesOnce() { flag = saved; }
    } once(m_bPicturesOnce, resolution >= 0 && resolution <= 2);
    const int tab = static_cast<int>(item->m_nTabWidth * d * 0.001);
    for (CObject* obj : m_items) {
      auto* child = static_cast<CRichChild*>(obj);
      if (!child || child->m_strPart != name) continue;
      CRect r(child->GetDeviceRect(FALSE, 0, d, d, 1.0f, offX, offY));
      // The back cover's own picture keeps clear of the tab on either side; other images on that
      // part keep their full rectangle.
      if (child == item && part == 1) {
        r.left += tab;
        r.right -= tab;
      }
      // At resolution 8 the bitmap reaches out to the margin, so images on covers are held to the
      // part plus its bleed. The saved state undoes the clip before the next item.
      const bool clipImage = resolution == 8 && !disc && child->m_strKind == "Image";
      if (clipImage) {
        const CRect bound(item->GetDeviceRect(FALSE, o, d, d, 1.0f, offX, offY));
        dc.SaveDC();
        dc.IntersectClipRect(&bound);
      }
      DrawImageItem(child, &dc, r, bleedPx, TRUE);
      if (clipImage) dc.RestoreDC(-1);
    }
    for (CObject* obj : m_items) {
      auto* child = static_cast<CRichChild*>(obj);
      if (child && child->m_strPart == name && child->IsTextKind()) DrawTextItem(child, &dc, offX, offY, W, H, w, h);
    }
    // Value 1 draws the outline, 2 the fold lines and 3 both; a disc has no folds and reacts to 1
    // alone. Discs can have borders at resolution 7, covers cannot.
    const bool drawBorders = disc ? resolution != 8 : resolution != 7 && resolution != 8;
    if (drawBorders && borders != 0) {
      CPen pen(PS_INSIDEFRAME, 1, RGB(0, 0, 0));
      CPen* oldPen = dc.SelectObject(&pen);
      CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
      const CRect r(item->GetDeviceRect(FALSE, 0, d, d, 1.0f, offX, offY));
      if (!disc) {
        // Lifts the clipping so that the outline is drawn whole.
        dc.SelectClipRgn(nullptr);
        if (borders == 1 || borders == 3) dc.Rectangle(&r);
        if (borders == 2 || borders == 3) {
          if (part == 0) {
            // Only a folded cover has a fold.
            if (item->m_nFolded) {
              const int x = r.left + (r.right - r.left) / 2;
              dc.MoveTo(x, r.top);
              dc.LineTo(x, r.bottom);
            }
          } else {
            // One line at each tab: a tab of 250 at 300 dots per inch lies 75 pixels in from the
            // edge.
            for (int x : {static_cast<int>(r.left) + tab, static_cast<int>(r.right) - tab}) {
              dc.MoveTo(x, r.top);
              dc.LineTo(x, r.bottom);
            }
          }
        }
      } else if (borders == 1) {
        dc.SelectClipRgn(nullptr);
        const CRect hole(item->GetDeviceRect(TRUE, 0, d, d, 1.0f, offX, offY));
        dc.Ellipse(&r);
        dc.Ellipse(&hole);
      }
      // The pen is a local object, so it must leave the device context before it is destroyed.
      dc.SelectObject(oldPen);
      if (oldBrush) dc.SelectObject(oldBrush);
    }
    dc.SelectClipRgn(nullptr);
    // The bitmap is deselected before it is handed out, as a bitmap can be selected into only one
    // device context at a time.
    dc.SelectObject(old);
    result = bitmap.release();
  });
  return result;
}
