// Platform-internal: the Qt side of a window object. Included only by
// platform sources.
#pragma once

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "platform/window/Wnd.h"

class QFont;

// The interface every widget made by the platform offers, so that events
// reach the window object attached to it.
class IWndWidget {
 public:
  virtual ~IWndWidget() = default;
  virtual CWnd* AttachedWnd() const = 0;
  virtual void SetAttachedWnd(CWnd* wnd) = 0;
  // Runs Qt's own handling of an event (the Default of a message).
  virtual bool BaseEvent(QEvent* e) = 0;
  // Plain windows paint only what the program drew (erase, paint, back
  // buffer); native controls paint themselves unless the program paints.
  virtual bool IsPlainWindow() const = 0;
};

IWndWidget* WndWidgetOf(QWidget* w);

// The custom event that carries posted and cross-thread sent messages.
class WndMessageEvent : public QEvent {
 public:
  static QEvent::Type TypeId();
  WndMessageEvent(UINT m, WPARAM w, LPARAM l, std::unique_ptr<CMsgPayload> p)
      : QEvent(TypeId()), message(m), wParam(w), lParam(l), payload(std::move(p)) {}
  ~WndMessageEvent() override;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::unique_ptr<CMsgPayload> payload;
  // For SendMessage from another thread: the waiting sender.
  std::function<void(LRESULT, bool delivered)> reply;
  bool replied = false;
};

// Runs a message with the Qt event behind it (for Default()).
LRESULT AfxRunWithEvent(CWnd* wnd, QEvent* e, UINT message, WPARAM wParam, LPARAM lParam);

// Bridges Qt events to window messages; true when the event was handled.
bool DispatchQtEvent(QWidget* widget, IWndWidget* bridge, QEvent* e);

struct WndPrivate {
  CWnd* wnd = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  bool ownsWidget = false;  // made by Create (destroyed with the window)
  bool redraw = true;
  bool mouseInside = false;
  CWnd* owner = nullptr;
  CFont* font = nullptr;
  HCURSOR classCursor = nullptr;
  HICON smallIcon = nullptr;
  HICON bigIcon = nullptr;
  std::map<UINT_PTR, int> timers;  // program id -> Qt timer id
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messageMap;

  // The back buffer: what the program drew, copied out by painting.
  QImage backBuffer;
  QRegion paintRegion;
  // Plain windows: what was drawn outside a paint and waits to be shown as
  // it is, and what was asked to be painted again (invalidated, resized,
  // shown). A paint runs the program's handlers only over the part of its
  // area that is not merely waiting to be shown.
  QRegion flushRegion;
  QRegion invalidRegion;
  bool inPaint = false;
  bool bufferUsed = false;
  bool eraseWanted = true;

  // The Qt event in progress, for Default().
  QEvent* currentEvent = nullptr;
  UINT currentMessage = 0;
  WPARAM currentWParam = 0;
  LPARAM currentLParam = 0;
  bool nativeDone = false;

  // Grows (never shrinks below) the back buffer to the widget's size.
  // Native controls keep a transparent buffer, so that what the program
  // does not draw shows the parent beneath.
  QImage& EnsureBackBuffer();
  // Marks an area of the back buffer to be shown without painting it again
  // (null: the whole client area) and asks Qt for the update.
  void ShowBuffer(const QRect* rect);
  // Marks an area to be painted again by the window's handlers.
  void NoteInvalid(const QRect* rect);
};

QWidget* WidgetOf(const CWnd* wnd);
// Registers or removes a widget's window object (thread-safe registry).
void RegisterWnd(QWidget* w, CWnd* wnd);
void UnregisterWnd(QWidget* w);
// Detaches a window object from its widget after WM_DESTROY (widget going).
void DetachDestroyedWnd(CWnd* wnd);

// Makes the widget of a window class: null or "" for a plain window, else a
// standard control by class name and style (see controls/NativeControls.cpp).
QWidget* CreateClassWidget(LPCTSTR className, DWORD style, QWidget* parent);
// Window classes of the platform's own kits (the frame window): a class
// name that makes its widget with the factory instead of CreateClassWidget.
using WidgetFactory = QWidget* (*)(DWORD style, QWidget* parent);
void AfxRegisterWindowClass(const char* className, WidgetFactory factory);
// The window object a dialog makes for a control it built from its template.
CWnd* NewControlObject(LPCTSTR className, DWORD style);
// The common controls' widgets and objects (see controls/CommonControls.cpp).
QWidget* CreateCommonControlWidget(const CString& name, DWORD style, QWidget* parent);
CWnd* NewCommonControlObject(const CString& name);
// Applies style changes that Qt widgets show (enabled, check kinds, read-only).
void ApplyControlStyle(QWidget* w, DWORD style);

// The default handling of control messages (BM_SETCHECK, WM_SETTEXT, ...).
bool NativeControlMessage(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Text of widgets in Windows-1252.
// The pixels a control's widget reaches past its window at the right and
// the bottom: a group box draws with its parent's device context, just past
// its own edges, and shows what it draws there.
inline int Overhang(const QWidget* w) { return w ? w->property("vinacleOverhang").toInt() : 0; }

QString ToQt(const char* s);
CString FromQt(const QString& s);

// Every widget the platform makes: a Qt widget class whose events reach the
// attached window object.
template <class Base>
class TWndWidget : public Base, public IWndWidget {
 public:
  template <class... A>
  explicit TWndWidget(bool plain, A&&... args) : Base(std::forward<A>(args)...), m_plain(plain) {}
  ~TWndWidget() override {
    if (m_wnd) DetachDestroyedWnd(m_wnd);
  }
  CWnd* AttachedWnd() const override { return m_wnd; }
  void SetAttachedWnd(CWnd* wnd) override { m_wnd = wnd; }
  bool BaseEvent(QEvent* e) override { return Base::event(e); }
  bool IsPlainWindow() const override { return m_plain; }

 protected:
  bool event(QEvent* e) override {
    if (m_wnd) return DispatchQtEvent(this, this, e);
    return Base::event(e);
  }

 private:
  CWnd* m_wnd = nullptr;
  bool m_plain;
};

// The Qt font of a dialog template's font (face and points).
QFont AfxDialogQFont(const char* face, int pointSize);

// Makes sure a QApplication exists and the platform's event filter (key
// messages, PreTranslateMessage) is installed. Main thread only.
void AfxEnsureGuiApp();
