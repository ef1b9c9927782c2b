/*
 * Carries a picture's path, size and grab point through Qt's drag and drop and passes the events
 * to the virtual methods of CDropTarget. DoDragPicture packs the picture under a private MIME type
 * and blocks until the drag ends. On the receiving side an event filter on the registered window
 * unpacks it on enter, move and drop. The filter and the frame overlay are Qt children of that
 * window's widget, so either the widget or Revoke may delete them first, and the destroyed
 * handlers keep the pointers in step.
 */
#include "platform/dnd/DragDrop.h"

#include <QByteArray>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QWidget>

#include "platform/window/WndPrivate.h"

namespace {

const char kMimeType[] = "application/x-vinacle-picture";

// "width height grabX grabY\n" then the path's bytes.
QByteArray Encode(const CDragPicture& p) {
  // A 120 by 80 picture grabbed at (10, 5) gives the header "120 80 10 5".
  QByteArray bytes = QByteArray::number(p.m_size.cx) + ' ' + QByteArray::number(p.m_size.cy) + ' ' +
                     QByteArray::number(p.m_ptGrab.x) + ' ' + QByteArray::number(p.m_ptGrab.y) + '\n';
  bytes.append(static_cast<const char*>(p.m_strPath), p.m_strPath.GetLength());
  return bytes;
}

bool Decode(const QMimeData* mime, CDragPicture& p) {
  if (!mime || !mime->hasFormat(kMimeType)) return false;
  const QByteArray bytes = mime->data(kMimeType);
  // Only the first newline ends the header; the rest is the path as it stands, so spaces in it do
  // no harm.
  const qsizetype eol = bytes.indexOf('\n');
  if (eol < 0) return false;
  const QList<QByteArray> numbers = bytes.left(eol).split(' ');
  if (numbers.size() != 4) return false;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = numbers[i].toInt(&ok);
    if (!ok) return false;
  }
  // p is written only once all four numbers have parsed, so a failed decode leaves it untouched.
  p.m_size = CSize(v[0], v[1]);
  p.m_ptGrab = CPoint(v[2], v[3]);
  const QByteArray path = bytes.mid(eol + 1);
  p.m_strPath = CString(path.constData(), static_cast<int>(path.size()));
  return true;
}

CPoint ClientPoint(const QPointF& pos) { return CPoint(static_cast<int>(pos.x()), static_cast<int>(pos.y())); }

}  // namespace

DWORD DoDragPicture(CWnd* source, const CDragPicture& picture) {
  QWidget* w = WidgetOf(source);
  if (!w) return DROPEFFECT_NONE;
  auto* mime = new QMimeData;
  mime->setData(kMimeType, Encode(picture));
  QPointer<QDrag> drag = new QDrag(w);
  // The drag takes ownership of the mime data, and Qt deletes the drag after it ends, so nothing
  // is freed here.
  drag->setMimeData(mime);
  const Qt::DropAction action = drag->exec(Qt::CopyAction, Qt::CopyAction);
  return action == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

// Consumes the drag events of the registered widget, so the widget's own handlers do not see them;
// other events pass through.
struct CDropTarget::Filter : QObject {
  explicit Filter(CDropTarget* t) : target(t) {}
  bool eventFilter(QObject* obj, QEvent* e) override {
    CWnd* wnd = target->m_pWnd;
    switch (e->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* ev = static_cast<QDragMoveEvent*>(e);
        CDragPicture p;
        // A drag that carries anything else is refused without asking the target.
        if (!wnd || !Decode(ev->mimeData(), p)) {
          ev->ignore();
          return true;
        }
        const CPoint pt = ClientPoint(ev->position());
        const DWORD effect =
            e->type() == QEvent::DragEnter ? target->OnDragEnter(wnd, p, pt) : target->OnDragOver(wnd, p, pt);
        // Enter must be accepted for moves to follow; the action tells.
        if (e->type() == QEvent::DragEnter) ev->acceptProposedAction();
        if (effect & DROPEFFECT_COPY) {
          ev->setDropAction(Qt::CopyAction);
          ev->accept();
        } else {
          // After a refused enter the event stays accepted, so moves keep coming and a later
          // position can still be taken.
          ev->setDropAction(Qt::IgnoreAction);
          if (e->type() == QEvent::DragMove) ev->ignore();
        }
        return true;
      }
      case QEvent::DragLeave:
        if (wnd) target->OnDragLeave(wnd);
        return true;
      case QEvent::Drop: {
        auto* ev = static_cast<QDropEvent*>(e);
        CDragPicture p;
        // The action set here is what exec returns in DoDragPicture, so a TRUE from OnDrop reaches
        // the source as DROPEFFECT_COPY.
        if (wnd && Decode(ev->mimeData(), p) && target->OnDrop(wnd, p, ClientPoint(ev->position()))) {
          ev->setDropAction(Qt::CopyAction);
          ev->accept();
        } else {
          ev->setDropAction(Qt::IgnoreAction);
          ev->ignore();
        }
        return true;
      }
      default:
        return QObject::eventFilter(obj, e);
    }
  }
  CDropTarget* target;
};

// The frame over the target: a child that lets the mouse through and
// inverts the window's pixels along the frame.
struct CDropTarget::Overlay : QWidget {
  explicit Overlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // XOR with white flips every colour channel: a value of 32 becomes 223.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const int w = width(), h = height();
    p.fillRect(0, 0, w, 3, Qt::white);
    p.fillRect(0, h - 3, w, 3, Qt::white);
    // The side strips leave out the top and bottom 3 pixels, because a corner painted twice would
    // be inverted back to its old colour.
    p.fillRect(0, 3, 3, h - 6, Qt::white);
    p.fillRect(w - 3, 3, 3, h - 6, Qt::white);
  }
};

CDropTarget::CDropTarget() = default;

CDropTarget::~CDropTarget() { Revoke(); }

// An earlier registration is dropped first, even when the new window turns out to have no widget.
BOOL CDropTarget::Register(CWnd* wnd) {
  Revoke();
  QWidget* w = WidgetOf(wnd);
  if (!w) return FALSE;
  m_pWnd = wnd;
  m_pFilter = new Filter(this);
  w->setAcceptDrops(true);
  w->installEventFilter(m_pFilter);
  // The filter goes with the widget if the window goes first.
  m_pFilter->setParent(w);
  // The captured pointer is compared so that the end of an older filter cannot clear a newer
  // registration.
  QObject::connect(m_pFilter, &QObject::destroyed, [this, f = m_pFilter] {
    if (m_pFilter == f) {
      m_pFilter = nullptr;
      m_pWnd = nullptr;
    }
  });
  return TRUE;
}

void CDropTarget::ShowDragFrame(const CRect& rect) {
  // The widget is reached through the filter's parent, so without a registration no frame is
  // shown.
  QWidget* w = m_pFilter ? qobject_cast<QWidget*>(m_pFilter->parent()) : nullptr;
  if (!w) return;
  if (rect.IsRectEmpty()) {
    if (m_pOverlay) m_pOverlay->hide();
    return;
  }
  if (!m_pOverlay) {
    m_pOverlay = new Overlay(w);
    QObject::connect(m_pOverlay, &QObject::destroyed, [this, o = m_pOverlay] {
      if (m_pOverlay == o) m_pOverlay = nullptr;
    });
  }
  // The frame lies outside the rectangle: from (10, 10) to (50, 40) the overlay sits at (7, 7) and
  // measures 46 by 36.
  m_pOverlay->setGeometry(rect.left - 3, rect.top - 3, rect.Width() + 6, rect.Height() + 6);
  m_pOverlay->raise();
  m_pOverlay->show();
  m_pOverlay->update();
}

// isHidden looks at the overlay's own state, so the frame counts as shown even while its window is
// not visible.
BOOL CDropTarget::IsDragFrameShown() const { return m_pOverlay && !m_pOverlay->isHidden(); }

// The members are cleared and the signals disconnected before each delete, so the destroyed
// handlers do not run in the middle of the teardown. Calling it again, or without a registration,
// does nothing.
void CDropTarget::Revoke() {
  if (Overlay* o = m_pOverlay) {
    m_pOverlay = nullptr;
    o->disconnect();
    delete o;
  }
  Filter* f = m_pFilter;
  m_pFilter = nullptr;
  m_pWnd = nullptr;
  if (f) {
    f->disconnect();
    if (auto* w = qobject_cast<QWidget*>(f->parent())) {
      w->removeEventFilter(f);
      w->setAcceptDrops(false);
    }
    delete f;
  }
}

// The defaults refuse everything, and OnDragEnter falls back on OnDragOver, so a subclass has to
// override both OnDragOver and OnDrop to take a picture.
DWORD CDropTarget::OnDragOver(CWnd*, const CDragPicture&, CPoint) { return DROPEFFECT_NONE; }
void CDropTarget::OnDragLeave(CWnd*) {}
BOOL CDropTarget::OnDrop(CWnd*, const CDragPicture&, CPoint) { return FALSE; }
