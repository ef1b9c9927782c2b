#include "platform/window/Cursor.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <map>

HCURSOR AfxLoadStandardCursor(LPCTSTR id) {
  // Kept for the whole run: the cursors outlive the windows that show them.
  static auto* cursors = new std::map<std::uintptr_t, QCursor*>;
  const auto key = reinterpret_cast<std::uintptr_t>(id);
  Qt::CursorShape shape;
  switch (key) {
    case 32512: shape = Qt::ArrowCursor; break;
    case 32513: shape = Qt::IBeamCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    case 32515: shape = Qt::CrossCursor; break;
    case 32642: shape = Qt::SizeFDiagCursor; break;
    case 32643: shape = Qt::SizeBDiagCursor; break;
    case 32644: shape = Qt::SizeHorCursor; break;
    case 32645: shape = Qt::SizeVerCursor; break;
    case 32646: shape = Qt::SizeAllCursor; break;
    case 32648: shape = Qt::ForbiddenCursor; break;
    case 32649: shape = Qt::PointingHandCursor; break;
    default: return nullptr;
  }
  QCursor*& c = (*cursors)[key];
  if (!c) c = new QCursor(shape);
  return c;
}

namespace {

// The I-beam lying on its side, for text turned a quarter: a stem from left
// to right with a bar at each end, black on a white rim, hot spot (8, 3).
QCursor* TurnedIBeam() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  auto box = [&](int left, int top, int right, int bottom, QRgb colour) {
    for (int x = std::max(0, left); x <= right; ++x)
      for (int y = std::max(0, top); y <= bottom; ++y) image.setPixel(x, y, colour);
  };
  auto shape = [&](QRgb colour, int grow) {
    box(1 - grow, 3 - grow, 15 + grow, 3 + grow, colour);
    box(1 - grow, 0 - grow, 1 + grow, 6 + grow, colour);
    box(15 - grow, 0 - grow, 15 + grow, 6 + grow, colour);
  };
  shape(qRgb(255, 255, 255), 1);
  shape(qRgb(0, 0, 0), 0);
  return new QCursor(QPixmap::fromImage(image), 8, 3);
}

}  // namespace

HCURSOR AfxLoadCursor(UINT resourceId) {
  // The program's cursors: the system's shapes of the same look, or our own.
  switch (resourceId) {
    case 286: {  // over a link: the pointing hand
      static QCursor* c = new QCursor(Qt::PointingHandCursor);
      return c;
    }
    case 417: {
      static QCursor* c = TurnedIBeam();
      return c;
    }
    case 437: {  // the panels' side edges: a bar with arrows left and right
      static QCursor* c = new QCursor(Qt::SplitHCursor);
      return c;
    }
    default:
      return nullptr;
  }
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }
