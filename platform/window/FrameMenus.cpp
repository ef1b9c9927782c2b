#include <QAction>
#include <QMenuBar>

#include "platform/window/FramePrivate.h"
#include "platform/window/MenuResource.h"
#include "platform/window/WndPrivate.h"

QMenu* AfxNewQtMenu(const QString& title, QWidget* parent) { return new QMenu(title, parent); }

void AfxFillQtMenu(QMenu* qm, CMenu* menu, const std::function<void(CMenu*)>& update,
                   const std::function<void(UINT)>& onChoose) {
  qm->clear();
  if (!menu) return;
  IMenuPainter* painter = AfxGetMenuPainter();
  for (const CMenu::Item& it : menu->Items()) {
    if (it.flags & MF_SEPARATOR) {
      qm->addSeparator();
      continue;
    }
    CString text = it.text;
    if (painter && !(it.flags & MF_POPUP)) text = painter->DisplayText(it.id, text);
    if ((it.flags & MF_POPUP) && it.submenu) {
      QMenu* sub = AfxNewQtMenu(ToQt(text), qm);
      CMenu* subMenu = it.submenu;
      qm->addMenu(sub);
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subMenu, update, onChoose] {
        if (update) update(subMenu);
        AfxFillQtMenu(sub, subMenu, update, onChoose);
      });
      // Filled once now, so that the menu has a size before it first opens.
      AfxFillQtMenu(sub, subMenu, update, onChoose);
      continue;
    }
    QAction* a = qm->addAction(ToQt(text));
    a->setData(it.id);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    const UINT id = it.id;
    QObject::connect(a, &QAction::triggered, qm, [onChoose, id] {
      if (onChoose) onChoose(id);
    });
  }
}

void FramePrivate::BuildMenuBar(CFrameWnd* f) {
  if (!main) return;
  QMenuBar* bar = main->menuBar();
  bar->clear();
  CMenu* menu = f->GetMenu();
  if (!menu) return;
  auto update = [f](CMenu* m) { f->UpdateMenuItems(m); };
  auto choose = [f](UINT id) {
    if (f->m_hWnd) f->SendMessage(WM_COMMAND, id, 0);
  };
  for (const CMenu::Item& it : menu->Items()) {
    if ((it.flags & MF_POPUP) && it.submenu) {
      QMenu* qm = AfxNewQtMenu(ToQt(it.text), bar);
      CMenu* sub = it.submenu;
      bar->addMenu(qm);
      QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, sub, update, choose] {
        update(sub);
        AfxFillQtMenu(qm, sub, update, choose);
      });
      AfxFillQtMenu(qm, sub, update, choose);
    } else if (!(it.flags & MF_SEPARATOR)) {
      QAction* a = bar->addAction(ToQt(it.text));
      const UINT id = it.id;
      QObject::connect(a, &QAction::triggered, bar, [choose, id] { choose(id); });
    }
  }
}
