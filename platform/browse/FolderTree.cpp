/*
 * Shows the file system's folders in a Qt tree placed inside a CWnd and passes selections on as
 * byte paths. Create builds the view and its model and connects the view's current-item signal to
 * m_onSelChanged; SelectPath drives the same signal, muting it when no report is wanted. OnDestroy
 * cuts the connection and clears the pointers, after which the path methods return FALSE or an
 * empty string.
 */
#include "platform/browse/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include "platform/window/WndPrivate.h"

struct FolderTreePrivate {
  QPointer<QTreeView> view;
  QFileSystemModel* model = nullptr;
  // True only while SelectPath moves the selection without reporting it.
  bool silent = false;
  QMetaObject::Connection selection;
};

namespace {
CString PathOf(const QString& s) {
  const QByteArray bytes = QFile::encodeName(s);
  return CString(bytes.constData(), static_cast<int>(bytes.size()));
}
QString QtPath(const CString& s) { return QFile::decodeName(QByteArray(static_cast<const char*>(s), s.GetLength())); }
}  // namespace

CFolderTree::CFolderTree() : m_p(new FolderTreePrivate) {}

CFolderTree::~CFolderTree() {
  // The window goes first because OnDestroy still uses m_p.
  if (m_hWnd) DestroyWindow();
  delete m_p;
}

BOOL CFolderTree::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create(nullptr, "", style | WS_CHILD, rect, parent, id)) return FALSE;
  QWidget* host = WidgetOf(this);
  auto* view = new QTreeView(host);
  // Owned by the view, which is itself a child of the host widget, so Qt deletes both and m_p
  // merely refers to them.
  auto* model = new QFileSystemModel(view);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  model->setReadOnly(true);
  model->setRootPath("/");
  view->setModel(model);
  for (int c = 1; c < model->columnCount(); ++c) view->hideColumn(c);
  view->setHeaderHidden(true);
  view->setRootIndex(model->index("/"));
  view->setGeometry(0, 0, rect.right - rect.left, rect.bottom - rect.top);
  view->show();
  m_p->view = view;
  m_p->model = model;
  m_p->selection = QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                   [this](const QModelIndex& current, const QModelIndex&) {
                     if (m_p->silent || !m_p->model || !current.isValid() || !m_onSelChanged) return;
                     m_onSelChanged(PathOf(m_p->model->filePath(current)));
                   });
  return TRUE;
}

void CFolderTree::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (m_p->view) m_p->view->setGeometry(0, 0, cx, cy);
}

void CFolderTree::OnDestroy() {
  // The tree widget may outlive this window while its model still changes.
  QObject::disconnect(m_p->selection);
  m_p->view = nullptr;
  m_p->model = nullptr;
  CWnd::OnDestroy();
}

BOOL CFolderTree::SelectPath(const CString& path, BOOL notify) {
  if (!m_p->view || !m_p->model) return FALSE;
  const QString p = QtPath(path);
  if (!QFileInfo(p).isDir()) return FALSE;
  const QModelIndex index = m_p->model->index(QDir::cleanPath(p));
  if (!index.isValid()) return FALSE;
  // Opens each ancestor, since a folder below a collapsed one would not be visible.
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) m_p->view->expand(up);
  m_p->silent = !notify;
  // Qt emits no currentChanged when the current index is set to itself, so this case has to call
  // the handler directly.
  if (m_p->view->currentIndex() == index) {
    // The same folder again: reported as a new selection when asked.
    if (notify && m_onSelChanged) m_onSelChanged(PathOf(m_p->model->filePath(index)));
  } else {
    m_p->view->setCurrentIndex(index);
  }
  m_p->silent = false;
  m_p->view->scrollTo(index, QAbstractItemView::PositionAtCenter);
  // The model fills the folders above it as it reads them: bring the
  // folder into sight again once they are there.
  QPointer<QTreeView> view = m_p->view;
  // The timers hold a QPointer rather than this, so one that fires after the view is gone does
  // nothing.
  for (int ms : {50, 300, 1000})
    QTimer::singleShot(ms, view, [view] {
      if (view && view->currentIndex().isValid())
        view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtCenter);
    });
  return TRUE;
}

CString CFolderTree::GetSelectedPath() const {
  if (!m_p->view || !m_p->model) return CString();
  const QModelIndex index = m_p->view->currentIndex();
  return index.isValid() ? PathOf(m_p->model->filePath(index)) : CString();
}
