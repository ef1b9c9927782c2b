// The Qt side of the drawing platform.
#include <QApplication>

#include <cstring>

#include "platform/gdi/DCInternal.h"

namespace gdi {

// Does nothing when any application object already exists, so a host program's own QApplication is
// kept. Otherwise it makes one that is not deleted here and starts the font warm-up straight
// after.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  // QApplication keeps a reference to argc and the argv pointers for its whole life, so these are
  // static and not locals that die on return.
  static int argc = 1;
  static char name[] = "vinacle";
  static char* argv[] = {name, nullptr};
  // Qt picks its platform plugin while the application is constructed, so the variable must be set
  // first. A value already in the environment wins; otherwise no display is needed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  StartFontWarmUp();
}

QImage* BitmapImage(HBITMAP bitmap) { return bitmap && IsLive(bitmap) ? &bitmap->image : nullptr; }
QImage* BitmapImage(const CBitmap& bitmap) { return BitmapImage(bitmap.GetSafeHandle()); }
bool IsBottomUp(HBITMAP bitmap) { return bitmap && IsLive(bitmap) && bitmap->bottomUp; }

QImage BitmapPicture(HBITMAP bitmap, bool keepFormat) {
  if (!bitmap || !IsLive(bitmap)) return QImage();
  const QImage& img = bitmap->image;
  // Always a deep copy: the bitmap's image must never be shared.
  QImage pic = (keepFormat || img.format() == QImage::Format_RGB32) ? img.copy()
                                                                     : img.convertToFormat(QImage::Format_RGB32);
  if (bitmap->bottomUp) pic = pic.mirrored(false, true);
  return pic;
}

HBITMAP BitmapFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  bool is24 = image.format() == QImage::Format_BGR888 || image.format() == QImage::Format_RGB888;
  GdiBitmapData* d = NewBitmap(image.width(), image.height(), is24 ? 24 : 32, false, false, nullptr, 0);
  if (!d) return nullptr;
  QImage src = image.convertToFormat(is24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
  // Copies line by line because the two images may pad their rows differently; the smaller stride
  // bounds each copy.
  for (int y = 0; y < src.height(); ++y) {
    std::memcpy(d->image.scanLine(y), src.constScanLine(y),
                static_cast<std::size_t>(std::min(src.bytesPerLine(), d->image.bytesPerLine())));
    if (!is24) {
      auto* row = reinterpret_cast<std::uint32_t*>(d->image.scanLine(y));
      // Fills the unused top byte, so 0x00123456 is stored as 0xFF123456, the form that the row
      // functions also write.
      for (int x = 0; x < src.width(); ++x) row[x] |= 0xFF000000u;
    }
  }
  return d;
}

QImage* SurfaceImage(const CDC& dc) {
  const GdiDCState& s = *dc.m_pState;
  return s.surface ? s.surface->image : nullptr;
}

void AttachImage(CDC& dc, QImage* image, DeviceKind kind) {
  GdiDCState& s = *dc.m_pState;
  // The old surface is left before the state is reset, and kind and resolution are set after the
  // reset so that it cannot overwrite them. With a null image no new surface is attached.
  LeaveSurface(s);
  InitDefaults(s);
  s.memoryDC = false;
  s.kind = kind;
  s.dpiX = s.dpiY = ScreenDpi();
  if (image && !image->isNull()) {
    s.surface = Surface::ForImage(image, kind);
    s.valid = true;
  }
  s.ClipChanged();
}

void AttachDevice(CDC& dc, QPaintDevice* device, DeviceKind kind) {
  GdiDCState& s = *dc.m_pState;
  LeaveSurface(s);
  InitDefaults(s);
  s.memoryDC = false;
  s.kind = kind;
  if (device) {
    // The resolution comes from the device itself, not from the screen as in AttachImage.
    s.dpiX = device->logicalDpiX();
    s.dpiY = device->logicalDpiY();
    s.surface = Surface::ForDevice(device, kind);
    s.valid = true;
  }
  s.ClipChanged();
}

void ReleaseSurface(CDC& dc) {
  GdiDCState& s = *dc.m_pState;
  // Another DC may share this surface and keep it alive after this one leaves, so the painter is
  // ended explicitly and not left to the destructor.
  if (s.surface) s.surface->EndPainter();
  LeaveSurface(s);
  s.valid = false;
}

void SetSystemClip(CDC& dc, const QRegion& deviceRegion) {
  GdiDCState& s = *dc.m_pState;
  if (deviceRegion.isEmpty()) {
    s.systemClip.reset();
  } else {
    std::vector<RECT> rects;
    // QRect's right and bottom are inclusive, RECT's are exclusive. A QRect at x 10 with width 30
    // has right() 39 and becomes right 40.
    for (const QRect& r : deviceRegion) rects.push_back(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    s.systemClip = Region::FromRects(rects.data(), static_cast<int>(rects.size()));
  }
  s.ClipChanged();
}

void SetDeviceCap(CDC& dc, int index, int value) {
  GdiDCState& s = *dc.m_pState;
  if (value) s.capOverride[index] = value;
  else s.capOverride.erase(index);
  // The resolution is also held in the DC's state, so overriding these two indexes must update it
  // as well.
  if (index == LOGPIXELSX && value) s.dpiX = value;
  if (index == LOGPIXELSY && value) s.dpiY = value;
}

void SetDocumentSink(CDC& dc, DocumentSink* sink) { dc.m_pState->sink = sink; }

QPainter* BeginQtPaint(CDC& dc) { return PainterFor(*dc.m_pState); }

void EndQtPaint(CDC& dc) {
  // The caller may have changed the painter's pen, transform or clip, so it is marked dirty before
  // the paint is finished.
  dc.m_pState->painterDirty = true;
  FinishPaint(*dc.m_pState);
}

QTransform LogicalToDevice(const CDC& dc) { return MappingOf(*dc.m_pState).Transform(); }

QFont ToQFont(const LOGFONT& lf) { return MakeQFont(lf, PixelSizeFor(lf)); }
QFont ToQFont(HFONT font) { return font && IsLive(font) ? font->qfont : QFont(); }
QColor ToQColor(COLORREF c) { return QColorOf(c); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QRegion ToQRegion(const CRgn& region) {
  QRegion q;
  std::vector<QRect> rects;
  for (const RECT& r : region.GetRects()) rects.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
  // setRects takes the rectangles as given: they must not overlap and must be sorted by y, then x,
  // so GetRects has to deliver them in that order.
  if (!rects.empty()) q.setRects(rects.data(), static_cast<int>(rects.size()));
  return q;
}

void FromQRegion(CRgn& region, const QRegion& q) {
  std::vector<RECT> rects;
  for (const QRect& r : q) rects.push_back(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
  region.CreateFromRects(rects.data(), static_cast<int>(rects.size()));
}

QImage IconImage(HICON icon) { return icon && IsLive(icon) ? icon->image : QImage(); }

HICON IconFromImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  auto* d = new GdiIconData;
  d->image = image.convertToFormat(QImage::Format_ARGB32);
  return d;
}

}  // namespace gdi
