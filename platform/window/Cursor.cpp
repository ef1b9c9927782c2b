#include "platform/window/Cursor.h"

#include <QCursor>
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

HCURSOR AfxLoadCursor(UINT resourceId) {
  // The program's cursors are the system's shapes of the same look.
  switch (resourceId) {
    case 437: {  // the panels' side edges: a bar with arrows left and right
      static QCursor* c = new QCursor(Qt::SplitHCursor);
      return c;
    }
    default:
      return nullptr;
  }
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }
