// The Qt side of the drawing platform, for use inside platform/ only (the
// program never includes it). It gives the QImage behind a bitmap or a memory
// DC, makes DCs over a QImage (a window's back buffer) or a QPaintDevice (a
// printer or PDF page), and converts fonts, colours and regions.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include "platform/gdi/DC.h"
#include "platform/gdi/ImageList.h"

namespace gdi {

// What a DC stands for; decides GetDeviceCaps and whether pixels can be
// reached (raster operations on printers and PDF fall back to plain drawing).
enum class DeviceKind { Screen, Memory, Printer, Pdf };

// Makes sure a QApplication exists (fonts need one); for tests and tools.
// Call on the main thread before any drawing of text.
void EnsureGuiApplication();

// Loads the font configuration on a worker, once: the first text measured
// or drawn then finds it loaded. Called where the application is made.
void StartFontWarmUp();

// ---- Bitmaps ----
// The image behind a bitmap, never copied (the bits of a DIB section are its
// bits). For a bottom-up DIB section the image's rows are stored bottom-up:
// its first scan line is the picture's bottom row (see IsBottomUp). Formats:
// RGB32 (compatible and 32-bit), BGR888 (24-bit), Indexed8, Mono.
QImage* BitmapImage(HBITMAP bitmap);
QImage* BitmapImage(const CBitmap& bitmap);
bool IsBottomUp(HBITMAP bitmap);
// The picture upright (a copy; converted to RGB32 unless keepFormat).
QImage BitmapPicture(HBITMAP bitmap, bool keepFormat = false);
// A new bitmap holding a copy of the image (RGB32, or BGR888 when the image
// is 24-bit); null on failure. The caller owns it.
HBITMAP BitmapFromImage(const QImage& image);

// ---- Device contexts ----
// The image a DC draws on: the selected bitmap of a memory DC or the image it
// wraps; null for printers, PDF and DCs without a surface.
QImage* SurfaceImage(const CDC& dc);
// Makes dc draw on image (which must outlive the DC and keep its size and
// buffer: release the DC before the image is resized or assigned). Several
// DCs may wrap one image at once. Any earlier surface is left. Between DC
// operations no painter is active on the image, so its owner may paint on it
// or draw it with QPainter::drawImage (never share it, as QPixmap::fromImage
// may, while a DC is attached). Raster formats: RGB32, ARGB32,
// ARGB32_Premultiplied, BGR888.
void AttachImage(CDC& dc, QImage* image, DeviceKind kind = DeviceKind::Screen);
// Makes dc draw on a paint device (a QPrinter or QPdfWriter page, a widget's
// paint device). The device must outlive the DC; the DC's painter is begun
// on first drawing and ended by ReleaseSurface or the DC's destruction.
void AttachDevice(CDC& dc, QPaintDevice* device, DeviceKind kind);
// Ends drawing on the surface (the painter is ended) and leaves it.
void ReleaseSurface(CDC& dc);
// A clip that the program cannot remove (a paint's update region), in device
// units; an empty region removes it.
void SetSystemClip(CDC& dc, const QRegion& deviceRegion);
// Overrides GetDeviceCaps answers for one DC (printers whose device knows
// better); 0 removes the override of that index.
void SetDeviceCap(CDC& dc, int index, int value);

// Printing: what StartDoc, StartPage, EndPage and EndDoc do on a printer DC.
class DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  virtual int StartDoc(const char* docName) = 0;  // > 0 on success
  virtual int StartPage() = 0;                    // > 0 on success
  virtual int EndPage() = 0;
  virtual int EndDoc() = 0;
  virtual int AbortDoc() = 0;
};
// The sink is not owned; null removes it.
void SetDocumentSink(CDC& dc, DocumentSink* sink);

// A painter set up with the DC's mapping (logical units), clip and surface
// orientation, for drawing with Qt into any DC. Valid until EndQtPaint or
// the next drawing call on the DC; null when the DC has no surface.
QPainter* BeginQtPaint(CDC& dc);
void EndQtPaint(CDC& dc);
// Logical to device units of the DC.
QTransform LogicalToDevice(const CDC& dc);

// ---- Fonts, colours, regions, icons ----
// The font for a LOGFONT whose height is in pixels (the sign rules of
// CFont); escapement is not part of a QFont.
QFont ToQFont(const LOGFONT& lf);
QFont ToQFont(HFONT font);
QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
QRegion ToQRegion(const CRgn& region);
void FromQRegion(CRgn& region, const QRegion& qregion);
// An icon's picture (ARGB32, transparent where the icon is), and an icon made
// from a picture (the caller destroys it).
QImage IconImage(HICON icon);
HICON IconFromImage(const QImage& image);

}  // namespace gdi
