// The widgets behind window classes: plain windows and the standard controls.
#include <QWidget>

#include "platform/window/WndPrivate.h"

namespace {
class PlainWindow : public TWndWidget<QWidget> {
 public:
  explicit PlainWindow(QWidget* parent) : TWndWidget<QWidget>(true, parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
};
}  // namespace

QWidget* CreateClassWidget(LPCTSTR className, DWORD style, QWidget* parent) {
  (void)style;
  CString name(className ? className : "");
  return new PlainWindow(parent);
}

CWnd* NewControlObject(LPCTSTR, DWORD) { return new CWnd; }

void ApplyControlStyle(QWidget*, DWORD) {}

bool NativeControlMessage(QWidget*, UINT, WPARAM, LPARAM, LRESULT&) { return false; }
