/*
 * Shows the program's CMenu objects as toolkit menus and, when there is a menu painter, draws them
 * through it. AfxFillQtMenu copies a CMenu into a QMenu and leaves picture and side title data as
 * properties on the toolkit's objects; PainterMenuStyle and PaintItems read these back when rows
 * are measured and painted. Submenus and the bar's menus are refilled whenever they are about to
 * open, after the update callback has run. A chosen id comes back through onChoose: the bar sends
 * it to the frame as WM_COMMAND, AfxRunQtMenu returns it.
 */
#include <QAction>
#include <QMenuBar>
#include <QPaintEvent>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "platform/gdi/Font.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/FramePrivate.h"
#include "platform/window/MenuResource.h"
#include "platform/window/WndPrivate.h"

namespace {

// What the platform's menu keeps of a CMenu's pictures on the toolkit's menu.
constexpr const char* kImagesProperty = "vinMenuImages";
constexpr const char* kImageProperty = "vinMenuImage";
constexpr const char* kIconSizeProperty = "vinMenuIconSize";
constexpr const char* kPictureHeightProperty = "vinMenuPictureHeight";
constexpr const char* kSideTitleProperty = "vinMenuSideTitle";
constexpr const char* kSideTitleWidthProperty = "vinMenuSideTitleWidth";
constexpr const char* kSideTitleGradientProperty = "vinMenuSideTitleGradient";

MenuItemDraw ItemOf(QAction* a, const QRect& g, bool selected) {
  MenuItemDraw it;
  it.rcItem = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  it.id = a->data().toUInt();
  it.text = FromQt(a->text());
  it.bSeparator = a->isSeparator();
  it.bSelected = selected;
  it.bDisabled = !a->isEnabled();
  it.bChecked = a->isChecked();
  it.bPopup = a->menu() != nullptr;
  const QVariant images = a->property(kImagesProperty);
  if (images.isValid()) {
    // The image list is not owned: its address travels as an integer, so the list must outlive the
    // action.
    it.pImages = reinterpret_cast<const CImageList*>(images.value<quintptr>());
    it.nImage = a->property(kImageProperty).toInt();
  }
  return it;
}

// Paints a widget's items through the program's painter on an image.
template <class Widget>
void PaintItems(Widget* w, IMenuPainter* painter, bool bar) {
  // At least 1 x 1, since a null image cannot be painted on.
  QImage img(w->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  img.fill(w->palette().color(QPalette::Window));
  {
    CDC dc;
    gdi::AttachImage(dc, &img);
    painter->DrawBackground(&dc, RECT{0, 0, w->width(), w->height()}, bar);
    if (const int strip = w->property(kSideTitleWidthProperty).toInt(); !bar && strip > 0)
      painter->DrawSideTitle(&dc, RECT{0, 0, strip, w->height()}, FromQt(w->property(kSideTitleProperty).toString()),
                             w->property(kSideTitleGradientProperty).toBool() ? TRUE : FALSE);
    const QList<QAction*> actions = w->actions();
    QAction* last = nullptr;
    for (QAction* a : actions)
      if (a->isVisible()) last = a;
    for (QAction* a : actions) {
      const QRect g = w->actionGeometry(a);
      if (!a->isVisible() || !g.isValid()) continue;
      MenuItemDraw it = ItemOf(a, g, a == w->activeAction());
      it.dc = &dc;
      it.bMenuBar = bar;
      it.bLastOnBar = bar && a == last;
      it.nBarRight = w->width();
      if (const QSize icon = w->property(kIconSizeProperty).toSize(); icon.isValid())
        it.szIcon = SIZE{icon.width(), icon.height()};
      painter->DrawItem(it);
    }
    if (!bar) painter->DrawFrame(&dc, RECT{0, 0, w->width(), w->height()});
    // The context lets go of the image before the widget's painter reads it.
    gdi::ReleaseSurface(dc);
  }
  QPainter p(w);
  p.drawImage(0, 0, img);
}

// Items as wide as the program's painter draws them: the toolkit adds the
// accelerator column and the frame.
class PainterMenuStyle : public QProxyStyle {
 public:
  QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override {
    QSize s = QProxyStyle::sizeFromContents(type, opt, size, w);
    IMenuPainter* painter = AfxGetMenuPainter();
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
    if (type != CT_MenuItem || !painter || !item || item->menuItemType == QStyleOptionMenuItem::Separator) return s;
    const BOOL accel = item->text.contains(QLatin1Char('\t')) ? TRUE : FALSE;
    // The larger of the toolkit's width and the bare contents plus the painter's extra: 120
    // against 100 + 30 gives 130. The height works alike, so a tallest picture of 24 needs a row
    // of at least 28.
    s.setWidth(std::max(s.width(), size.width() + painter->ItemExtraWidth(accel)));
    // Rows as tall as the tallest picture of the menu, clear of the frame
    // that the first and the last row lie under.
    if (w) s.setHeight(std::max(s.height(), w->property(kPictureHeightProperty).toInt() + 4));
    return s;
  }
};

QStyle* PainterStyle() {
  // setStyle does not take ownership, so one style serves all the painted menus and qApp owns it.
  // The QPointer turns null when qApp deletes the style, and the next call makes a new one.
  static QPointer<PainterMenuStyle> style;
  if (!style) {
    style = new PainterMenuStyle;
    style->setParent(qApp);
  }
  return style;
}

class PaintedMenu : public QMenu {
 public:
  PaintedMenu(const QString& title, QWidget* parent) : QMenu(title, parent) { setStyle(PainterStyle()); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // Asked at each paint, so a painter that comes or goes later takes effect at the next one.
    if (IMenuPainter* painter = AfxGetMenuPainter()) PaintItems(this, painter, false);
    else QMenu::paintEvent(e);
  }
};

class PaintedMenuBar : public QMenuBar {
 public:
  explicit PaintedMenuBar(QWidget* parent) : QMenuBar(parent) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (IMenuPainter* painter = AfxGetMenuPainter()) PaintItems(this, painter, true);
    else QMenuBar::paintEvent(e);
  }
};

// Room for a 16 x 16 picture before every item's text.
const QIcon& BlankIcon() {
  static const QIcon icon = [] {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return QIcon(pm);
  }();
  return icon;
}

// With no painter, no font or no font handle the widget keeps the font it has.
void ApplyPainterFont(QWidget* w) {
  IMenuPainter* painter = AfxGetMenuPainter();
  if (CFont* f = painter ? painter->MenuFont() : nullptr)
    if (f->GetSafeHandle()) w->setFont(gdi::ToQFont(static_cast<HFONT>(f->GetSafeHandle())));
}

}  // namespace

QMenu* AfxNewQtMenu(const QString& title, QWidget* parent) {
  auto* m = new PaintedMenu(title, parent);
  ApplyPainterFont(m);
  return m;
}

// May be called again on the same menu, as the old actions are dropped first. The connections made
// here hold pointers to submenus, not copies, so the CMenu tree must live as long as the toolkit's
// menu can open.
void AfxFillQtMenu(QMenu* qm, CMenu* menu, const std::function<void(CMenu*)>& update,
                   const std::function<void(UINT)>& onChoose) {
  qm->clear();
  if (!menu) return;
  // The painter's font may have come after the menu was made.
  ApplyPainterFont(qm);
  IMenuPainter* painter = AfxGetMenuPainter();
  const SIZE iconSize = menu->GetIconSize();
  qm->setProperty(kIconSizeProperty, QSize(iconSize.cx, iconSize.cy));
  // The tallest of the menu's icon size and its pictures: icon height 16 with pictures of 16 and
  // 24 gives 24.
  int pictureHeight = iconSize.cy;
  for (const CMenu::Item& it : menu->Items())
    if (int cx = 0, cy = 0; it.images && it.image >= 0 && it.images->GetIconSize(&cx, &cy))
      pictureHeight = std::max(pictureHeight, cy);
  qm->setProperty(kPictureHeightProperty, pictureHeight);
  // A side title: the items move right of its strip.
  int strip = 0;
  // With no painter there is nothing to draw the strip, so it takes no room.
  if (painter && menu->HasMenuTitle() && (menu->GetMenuTitleFlags() & MFT_SIDE_TITLE))
    strip = std::max(0, painter->SideTitleWidth(menu->GetMenuTitle()));
  qm->setProperty(kSideTitleWidthProperty, strip);
  qm->setProperty(kSideTitleProperty, ToQt(menu->GetMenuTitle()));
  qm->setProperty(kSideTitleGradientProperty, (menu->GetMenuTitleFlags() & MFT_GRADIENT) != 0);
  qm->setContentsMargins(strip, 0, 0, 0);
  for (const CMenu::Item& it : menu->Items()) {
    if (it.flags & MF_SEPARATOR) {
      qm->addSeparator();
      continue;
    }
    CString text = it.text;
    // Popup titles keep their own text; for the rest the painter is asked by command id.
    if (painter && !(it.flags & MF_POPUP)) text = painter->DisplayText(it.id, text);
    if ((it.flags & MF_POPUP) && it.submenu) {
      QMenu* sub = AfxNewQtMenu(ToQt(text), qm);
      CMenu* subMenu = it.submenu;
      QAction* a = qm->addMenu(sub);
      if (painter) a->setIcon(BlankIcon());
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, subMenu, update, onChoose] {
        // The update comes first because the refill copies the enabled and checked flags it may
        // change.
        if (update) update(subMenu);
        AfxFillQtMenu(sub, subMenu, update, onChoose);
      });
      // Filled once now, so that the menu has a size before it first opens.
      AfxFillQtMenu(sub, subMenu, update, onChoose);
      continue;
    }
    QAction* a = qm->addAction(ToQt(text));
    if (painter) a->setIcon(BlankIcon());
    a->setData(it.id);
    if (it.images && it.image >= 0) {
      a->setProperty(kImagesProperty, QVariant::fromValue(reinterpret_cast<quintptr>(it.images)));
      a->setProperty(kImageProperty, it.image);
    }
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    if (it.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    // Copied, as the item may be gone by the time the action fires.
    const UINT id = it.id;
    QObject::connect(a, &QAction::triggered, qm, [onChoose, id] {
      if (onChoose) onChoose(id);
    });
  }
}

// exec returns only after the menu has closed, so the callback can write to the local chosen, and
// 0 means that nothing was chosen. With no update callback the items show the flags the CMenu
// already has.
UINT AfxRunQtMenu(const CMenu& menu, int x, int y, QWidget* owner) {
  std::unique_ptr<QMenu> qm(AfxNewQtMenu(QString(), owner));
  UINT chosen = 0;
  AfxFillQtMenu(qm.get(), const_cast<CMenu*>(&menu), nullptr, [&chosen](UINT id) { chosen = id; });
  qm->exec(QPoint(x, y));
  return chosen;
}

void FramePrivate::BuildMenuBar(CFrameWnd* f) {
  if (!main) return;
  // The first call replaces the toolkit's plain bar, which menuBar() creates when there is none;
  // later calls keep the painted one and only refill it.
  if (!dynamic_cast<PaintedMenuBar*>(main->menuBar())) main->setMenuBar(new PaintedMenuBar(main));
  QMenuBar* bar = main->menuBar();
  ApplyPainterFont(bar);
  bar->clear();
  CMenu* menu = f->GetMenu();
  if (!menu) return;
  // Both callbacks hold f as a plain pointer, so the frame object must outlive the bar's menus.
  // Its window may go first, hence the test of m_hWnd before sending.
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
      // An item without a submenu sits on the bar as a command of its own; separators are left
      // out.
      QAction* a = bar->addAction(ToQt(it.text));
      const UINT id = it.id;
      QObject::connect(a, &QAction::triggered, bar, [choose, id] { choose(id); });
    }
  }
}
