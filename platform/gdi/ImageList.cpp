// Image lists from key-coloured strips, icons and state drawing.
#include <algorithm>

#include "platform/gdi/DCInternal.h"

using namespace gdi;

// Holds lists of equally sized images and paints them, icons and bitmaps at a logical point of a
// device context. Add turns a strip into ARGB32, gives keyed or masked pixels alpha 0, cuts the
// picture into cells and appends them to this record. Painting ends in DrawMasked, with
// DisabledImage in between for the greyed look. The record belongs to one CImageList and exists
// from Create to DeleteImageList, so the methods that use it test m_pData first.
struct GdiImageListData {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  int grow = 0;
  COLORREF bk = CLR_NONE;
  std::vector<QImage> images;  // ARGB32, alpha 0 or 255
};

namespace {

// Draws a picture whose alpha is 0 or 255 at a logical point, unscaled:
// opaque pixels are copied, transparent ones keep the destination (or get
// the background colour when one is given).
void DrawMasked(GdiDCState& s, int x, int y, const QImage& argb, COLORREF bk = CLR_NONE) {
  if (!s.surface || argb.isNull()) return;
  POINT d = MappingOf(s).ToDevice(POINT{x, y});
  QImage img = argb.format() == QImage::Format_ARGB32 ? argb : argb.convertToFormat(QImage::Format_ARGB32);
  // A surface without raster pixels is painted through its QPainter. The device-to-paint transform
  // goes onto the painter, so d stays in device units, and save and restore keep that transform
  // out of later drawing.
  if (!s.surface->Raster()) {
    QPainter* p = PainterFor(s);
    if (!p) return;
    p->save();
    p->setWorldTransform(s.surface->DeviceToPaint());
    if (bk != CLR_NONE) p->fillRect(QRect(d.x, d.y, img.width(), img.height()), QColorOf(bk));
    p->drawImage(QPoint(d.x, d.y), img);
    p->restore();
    s.painterDirty = true;
    return;
  }
  const Pixels& px = s.surface->pixels;
  std::uint32_t bkPix = bk == CLR_NONE ? 0 : ToPix(bk);
  RECT r{d.x, d.y, d.x + img.width(), d.y + img.height()};
  // The picture is indexed without a bounds test, so this relies on the spans staying inside r.
  // Subtracting d turns a device position into a picture position: with d.x = 10, column 12 reads
  // row[2].
  s.Visible().ForEachIn(r, [&](int y0, int y1, int x0, int x1) {
    for (int yy = y0; yy < y1; ++yy) {
      const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(yy - d.y));
      for (int xx = x0; xx < x1; ++xx) {
        QRgb c = row[xx - d.x];
        // Alpha is only a yes or no here, split at 128; nothing is blended. The mask drops the
        // alpha byte, leaving the colour as 0xRRGGBB.
        if (qAlpha(c) >= 128) ApplyRop2(px, yy, xx, 1, R2_COPYPEN, c & 0xFFFFFF);
        else if (bk != CLR_NONE) ApplyRop2(px, yy, xx, 1, R2_COPYPEN, bkPix);
      }
    }
  });
}

// The disabled look: the dark opaque pixels as a highlight moved by one
// pixel under the same pixels in the shadow colour.
QImage DisabledImage(const QImage& argb) {
  QImage src = argb.convertToFormat(QImage::Format_ARGB32);
  // One pixel larger each way to hold the shifted highlight, so a 16x16 image gives 17x17. QImage
  // leaves new memory unset, hence the fill with transparent.
  QImage out(src.width() + 1, src.height() + 1, QImage::Format_ARGB32);
  out.fill(0);
  QRgb hi = 0xFF000000u | ToPix(GetSysColor(COLOR_3DHILIGHT));
  QRgb sh = 0xFF000000u | ToPix(GetSysColor(COLOR_3DSHADOW));
  // Light pixels drop out of the disabled look: RGB 192,192,192 has a qGray of exactly 192 and is
  // not dark, while black with 0 is.
  auto dark = [&](int x, int y) {
    QRgb c = src.pixel(x, y);
    return qAlpha(c) >= 128 && qGray(c) < 192;
  };
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (dark(x, y)) out.setPixel(x + 1, y + 1, hi);
  // The shadow pass must come second so that it wins where both fall. With dark pixels at (3,3)
  // and (4,4), the highlight of the first lands on (4,4) and is painted over here.
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (dark(x, y)) out.setPixel(x, y, sh);
  return out;
}

// Only an exact match of the three colour bytes becomes transparent; a magenta off by one stays
// visible. Other pixels get alpha 255, whereas CLR_NONE returns the converted picture with its
// alpha untouched.
QImage Keyed(const QImage& pic, COLORREF mask) {
  QImage out = pic.convertToFormat(QImage::Format_ARGB32);
  if (mask == CLR_NONE) return out;
  std::uint32_t key = ToPix(mask);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) row[x] = (row[x] & 0xFFFFFF) == key ? 0u : (row[x] | 0xFF000000u);
  }
  return out;
}

}  // namespace

CImageList::CImageList() : m_pData(nullptr) {}
CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int grow) {
  // Checked before the old list is deleted, so a bad size leaves the present images in place.
  if (cx <= 0 || cy <= 0) return FALSE;
  DeleteImageList();
  m_pData = new GdiImageListData;
  m_pData->cx = cx;
  m_pData->cy = cy;
  m_pData->flags = flags;
  m_pData->grow = grow;
  return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  CBitmap bmp;
  if (!bmp.LoadBitmap(bitmapId)) return FALSE;
  CSize size = bmp.GetBitmapDimension();
  // The strip's height becomes the image height. The argument is worked out before Create can
  // refuse cx, so max keeps a cx of 0 from dividing by zero.
  if (!Create(cx, size.cy, ILC_COLOR24 | ILC_MASK, size.cx / std::max(1, cx), grow)) return FALSE;
  return Add(&bmp, mask) >= 0;
}

BOOL CImageList::DeleteImageList() {
  if (!m_pData) return FALSE;
  delete m_pData;
  // Cleared so that a later call, or the destructor, finds nothing left to delete.
  m_pData = nullptr;
  return TRUE;
}

HGDIOBJ CImageList::GetSafeHandle() const { return reinterpret_cast<HGDIOBJ>(m_pData); }
BOOL CImageList::IsCreated() const { return m_pData != nullptr; }

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!m_pData || !bitmap || !bitmap->GetSafeHandle()) return -1;
  // The key colour counts only in a list created with ILC_MASK; otherwise the strip is taken as it
  // is.
  QImage pic = Keyed(BitmapPicture(bitmap->GetSafeHandle()), (m_pData->flags & ILC_MASK) ? mask : CLR_NONE);
  int first = static_cast<int>(m_pData->images.size());
  // Only whole images count: a strip 70 wide with cx 16 gives 4, and the last 6 columns are
  // dropped. A strip narrower than cx gives none and the result is -1.
  int n = pic.width() / m_pData->cx;
  for (int i = 0; i < n; ++i) {
    QImage one(m_pData->cx, m_pData->cy, QImage::Format_ARGB32);
    one.fill(0);
    // Rows beyond the list's height are cut off; a shorter strip leaves the lower rows transparent
    // from the fill. The copy moves 4 bytes per pixel, so image i starts 4 * i * cx bytes into the
    // row.
    for (int y = 0; y < std::min(m_pData->cy, pic.height()); ++y)
      std::memcpy(one.scanLine(y), pic.constScanLine(y) + 4 * i * m_pData->cx, 4 * static_cast<std::size_t>(m_pData->cx));
    m_pData->images.push_back(one);
  }
  return n > 0 ? first : -1;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  if (!m_pData || !bitmap || !bitmap->GetSafeHandle()) return -1;
  if (!mask || !mask->GetSafeHandle()) return Add(bitmap, CLR_NONE);
  QImage pic = BitmapPicture(bitmap->GetSafeHandle()).convertToFormat(QImage::Format_ARGB32);
  QImage m = BitmapPicture(mask->GetSafeHandle());
  for (int y = 0; y < pic.height(); ++y)
    for (int x = 0; x < pic.width(); ++x) {
      // Pixels outside a mask smaller than the bitmap count as opaque.
      bool transparent = x < m.width() && y < m.height() && (m.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
      pic.setPixel(x, y, transparent ? 0u : (pic.pixel(x, y) | 0xFF000000u));
    }
  HBITMAP h = BitmapFromImage(pic);
  CBitmap tmp;
  tmp.Attach(h);
  int first = static_cast<int>(m_pData->images.size());
  int n = pic.width() / m_pData->cx;
  // Where a cell reaches below the picture, QImage::copy fills it with transparent pixels.
  for (int i = 0; i < n; ++i) m_pData->images.push_back(pic.copy(i * m_pData->cx, 0, m_pData->cx, m_pData->cy));
  return n > 0 ? first : -1;
}

int CImageList::Add(HICON icon) {
  if (!m_pData || !icon) return -1;
  QImage img = IconImage(icon);
  if (img.isNull()) return -1;
  // Fast scaling picks existing pixels instead of mixing neighbours, so no in-between alpha values
  // arise at the edges.
  if (img.width() != m_pData->cx || img.height() != m_pData->cy)
    img = img.scaled(m_pData->cx, m_pData->cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  m_pData->images.push_back(img.convertToFormat(QImage::Format_ARGB32));
  return static_cast<int>(m_pData->images.size()) - 1;
}

BOOL CImageList::Remove(int index) {
  if (!m_pData) return FALSE;
  // -1 empties the list but keeps it created, with its size and background.
  if (index == -1) {
    m_pData->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(m_pData->images.size())) return FALSE;
  // Later images move down by one, so indexes a caller holds past this one change.
  m_pData->images.erase(m_pData->images.begin() + index);
  return TRUE;
}

int CImageList::GetImageCount() const { return m_pData ? static_cast<int>(m_pData->images.size()) : 0; }

BOOL CImageList::GetIconSize(int* cx, int* cy) const {
  if (!m_pData) return FALSE;
  if (cx) *cx = m_pData->cx;
  if (cy) *cy = m_pData->cy;
  return TRUE;
}

COLORREF CImageList::SetBkColor(COLORREF color) {
  if (!m_pData) return CLR_NONE;
  return std::exchange(m_pData->bk, color);
}
COLORREF CImageList::GetBkColor() const { return m_pData ? m_pData->bk : CLR_NONE; }

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) const {
  if (!dc || !m_pData || index < 0 || index >= static_cast<int>(m_pData->images.size())) return FALSE;
  COLORREF bk = (style & ILD_TRANSPARENT) ? CLR_NONE : m_pData->bk;
  DrawMasked(*dc->m_pState, pt.x, pt.y, m_pData->images[static_cast<std::size_t>(index)], bk);
  return TRUE;
}

BOOL CImageList::DrawDisabled(CDC* dc, int index, POINT pt) const {
  if (!dc || !m_pData || index < 0 || index >= static_cast<int>(m_pData->images.size())) return FALSE;
  // No background is passed, so the list's own colour is ignored here, and the result covers one
  // more pixel to the right and below.
  DrawMasked(*dc->m_pState, pt.x, pt.y, DisabledImage(m_pData->images[static_cast<std::size_t>(index)]));
  return TRUE;
}

HICON CImageList::ExtractIcon(int index) const {
  if (!m_pData || index < 0 || index >= static_cast<int>(m_pData->images.size())) return nullptr;
  return IconFromImage(m_pData->images[static_cast<std::size_t>(index)]);
}

int GetIconWidth(HICON icon) { return IconImage(icon).width(); }
int GetIconHeight(HICON icon) { return IconImage(icon).height(); }
HICON CopyIcon(HICON icon) {
  QImage img = IconImage(icon);
  return img.isNull() ? nullptr : IconFromImage(img);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
  QImage img = IconImage(icon);
  if (img.isNull()) return FALSE;
  DrawMasked(*m_pState, x, y, img);
  return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON icon, UINT flags, CBrush*) {
  QImage img = IconImage(icon);
  if (img.isNull()) return FALSE;
  // A size with a zero or negative side means the icon's own size.
  if (size.cx > 0 && size.cy > 0 && (size.cx != img.width() || size.cy != img.height()))
    img = img.scaled(size.cx, size.cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  DrawMasked(*m_pState, pt.x, pt.y, (flags & DSS_DISABLED) ? DisabledImage(img) : img);
  return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* bitmap, UINT flags, CBrush*) {
  if (!bitmap || !bitmap->GetSafeHandle()) return FALSE;
  QImage img = BitmapPicture(bitmap->GetSafeHandle()).convertToFormat(QImage::Format_ARGB32);
  // Unlike an icon, a bitmap is not scaled: a smaller size crops it, a larger one adds transparent
  // pixels at the right and bottom.
  if (size.cx > 0 && size.cy > 0 && (size.cx != img.width() || size.cy != img.height()))
    img = img.copy(0, 0, size.cx, size.cy);
  DrawMasked(*m_pState, pt.x, pt.y, (flags & DSS_DISABLED) ? DisabledImage(img) : img);
  return TRUE;
}
