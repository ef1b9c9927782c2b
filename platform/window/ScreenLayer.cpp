/*
 * Keeps one image the size of the virtual desktop, into which screen device contexts draw, and
 * shows it through a transparent child widget over each top-level window it touches.
 * AttachScreenLayer must come first, as it sizes the image and sets the origin; ShowScreenLayer
 * then measures what was drawn and repaints the overlays. The overlays paint straight from the
 * shared image.
 */
#include "platform/window/ScreenLayer.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/gdi/QtBridge.h"

namespace {

struct Layer {
  QImage image;   // black where nothing is drawn
  QPoint origin;  // the virtual desktop's top left
  QRect drawn;    // what holds anything but black, in layer pixels
};

// Created on first use and deliberately not deleted, so an overlay painting during shutdown still
// finds it.
Layer& TheLayer() {
  static auto* layer = new Layer;  // outlives every window
  return *layer;
}

// Finds the smallest rectangle holding every non-black pixel, ignoring the alpha byte. Rows run
// downwards, so the last hit sets bottom; right stays -1 when nothing is found.
QRect DrawnArea(const QImage& image) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((row[x] & 0xFFFFFF) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The layer over one window: takes no input, lets drops through, and stays
// above the window's children.
class ScreenOverlay : public QWidget {
 public:
  static constexpr const char* kName = "vinacleScreenLayer";
  explicit ScreenOverlay(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(kName);
    setGeometry(window->rect());
    window->installEventFilter(this);
  }
  // The part of the window the layer covers, in layer pixels.
  QRect Area() const { return QRect(mapToGlobal(QPoint(0, 0)) - TheLayer().origin, size()); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != parentWidget()) return false;
    if (e->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // Qt reports a new child while it is still being built, so the raise waits for the event loop.
    if (e->type() == QEvent::ChildAdded && !TheLayer().drawn.isEmpty())
      QTimer::singleShot(0, this, [this] { raise(); });
    return false;
  }
  void paintEvent(QPaintEvent* e) override {
    const Layer& layer = TheLayer();
    const QPoint at = Area().topLeft();
    if (layer.drawn.isEmpty() || !layer.drawn.intersects(e->rect().translated(at))) return;
    QPainter p(this);
    // Difference gives |window - layer|: white over 200 shows 55, and black leaves 200.
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    for (const QRect& r : e->region()) p.drawImage(r.topLeft(), layer.image, r.translated(at));
  }
};

bool CoveredWindow(const QWidget* w) {
  if (!w->isVisible()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

}  // namespace

void AttachScreenLayer(CDC& dc) {
  Layer& layer = TheLayer();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 1, 1);
  // A changed desktop size starts a new black image, which drops earlier drawing.
  if (layer.image.size() != desktop.size()) {
    layer.image = QImage(desktop.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    layer.image.fill(Qt::black);
    layer.drawn = QRect();
  }
  layer.origin = desktop.topLeft();
  gdi::AttachImage(dc, &layer.image, gdi::DeviceKind::Screen);
  // Shifts screen coordinates to image pixels: with the desktop starting at x = -1920, screen x
  // -1920 lands on 0.
  if (!layer.origin.isNull()) dc.SetViewportOrg(-layer.origin.x(), -layer.origin.y());
}

void ShowScreenLayer() {
  Layer& layer = TheLayer();
  const QRect before = layer.drawn;
  layer.drawn = DrawnArea(layer.image);
  // The old area is included so that erased drawing is repainted away too.
  const QRect changed = before | layer.drawn;
  if (changed.isEmpty()) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!CoveredWindow(w)) continue;
    auto* overlay = static_cast<ScreenOverlay*>(w->findChild<QWidget*>(ScreenOverlay::kName, Qt::FindDirectChildrenOnly));
    const QRect area(w->mapToGlobal(QPoint(0, 0)) - layer.origin, w->size());
    if (!area.intersects(changed)) continue;
    if (!overlay) overlay = new ScreenOverlay(w);
    overlay->raise();
    overlay->show();
    overlay->update(changed.translated(-area.topLeft()));
  }
}
