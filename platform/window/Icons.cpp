/*
 * Sets a window's icon from the handles in its private data and makes 32 x 32 icons of four system
 * message kinds from the current Qt style's pictures.
 */
#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "platform/gdi/ImageList.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/Icons.h"
#include "platform/window/WndPrivate.h"

void AfxApplyWindowIcon(CWnd* wnd) {
  if (!wnd || !wnd->m_hWnd) return;
  // The big icon is preferred; with neither set, the window keeps the icon it has.
  HICON icon = wnd->Private()->bigIcon ? wnd->Private()->bigIcon : wnd->Private()->smallIcon;
  if (icon) wnd->m_hWnd->setWindowIcon(QIcon(QPixmap::fromImage(gdi::IconImage(icon))));
}

HICON AfxLoadSystemIcon(LPCTSTR id) {
  AfxEnsureGuiApp();
  QStyle::StandardPixmap sp;
  switch (reinterpret_cast<std::uintptr_t>(id)) {
    case 32513: sp = QStyle::SP_MessageBoxCritical; break;     // hand, stop
    case 32514: sp = QStyle::SP_MessageBoxQuestion; break;     // question
    case 32515: sp = QStyle::SP_MessageBoxWarning; break;      // exclamation
    case 32516: sp = QStyle::SP_MessageBoxInformation; break;  // asterisk
    default: return nullptr;
  }
  // The system icons are 32 x 32 pixels.
  const QIcon qi = QApplication::style()->standardIcon(sp);
  const QImage img = qi.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  if (img.isNull()) return nullptr;
  // A style may supply another width, say 24; the picture is then stretched to 32 x 32 without
  // keeping its proportions.
  return gdi::IconFromImage(img.width() == 32 ? img : img.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
