// Platform-internal: the Qt side of a frame window (its menu bar).
#pragma once

#include <QMainWindow>
#include <QMenu>
#include <QPointer>

#include "platform/window/FrameWnd.h"

struct FramePrivate {
  CFrameWnd* frame = nullptr;
  QPointer<QMainWindow> main;
  void Attach(CFrameWnd* f, QMainWindow* m) {
    frame = f;
    main = m;
  }
  void Detach() { main = nullptr; }
  // Rebuilds the menu bar's menus from the frame's CMenu.
  void BuildMenuBar(CFrameWnd* f);
};

// Fills a Qt menu from a CMenu; chosen commands call onChoose with the id.
// Submenus are filled when they open, after update(submenu).
void AfxFillQtMenu(QMenu* qm, CMenu* menu, const std::function<void(CMenu*)>& update,
                   const std::function<void(UINT)>& onChoose);
// A Qt menu that the program's menu painter draws (when one is set).
QMenu* AfxNewQtMenu(const QString& title, QWidget* parent);
// Runs a popup menu at a screen point; the chosen command, 0 for none.
UINT AfxRunQtMenu(const CMenu& menu, int x, int y, QWidget* owner);
