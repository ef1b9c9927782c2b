/*
 * Builds list view, scroll bar, up-down and tab controls on Qt widgets, and keeps the items of
 * popup menus. The control methods find their widget through As, which yields null when there is
 * none of the right class, and then return a neutral result. User actions travel the other way: Qt
 * signals become WM_NOTIFY, scroll or WM_DRAWITEM messages sent to the parent window. In the list
 * and tab widgets a quiet flag, raised around many changes made by the program, keeps those from
 * being reported as the user's. Menus are shown through AfxRunQtMenu unless a chooser function has
 * been installed.
 */
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/window/FramePrivate.h"

#include <QHeaderView>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/DC.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/WndPrivate.h"

namespace {

// The send is synchronous, so the structure can live on the caller's stack and a handler can write
// answers into it, as Step relies on. Without a window object or a parent the result is 0, which
// Step takes as consent.
LRESULT NotifyParent(QWidget* control, UINT code, NMHDR* hdr) {
  CWnd* self = CWnd::FromHandle(control);
  if (!self) return 0;
  CWnd* parent = self->GetParent();
  if (!parent) return 0;
  hdr->hwndFrom = control;
  hdr->idFrom = static_cast<UINT_PTR>(self->GetDlgCtrlID());
  hdr->code = code;
  return parent->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr));
}

// The scroll code travels in the low word and the position in the high word, with the control
// itself as the LPARAM.
void ScrollParent(QWidget* control, bool vertical, UINT code, int pos) {
  CWnd* self = CWnd::FromHandle(control);
  if (!self) return;
  CWnd* parent = self->GetParent();
  if (parent) parent->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(control));
}

class ReportWidget : public TWndWidget<QTreeWidget> {
 public:
  explicit ReportWidget(QWidget* parent) : TWndWidget<QTreeWidget>(false, parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A new QTreeWidget starts with one column; clearing it makes the first InsertColumn create
    // column 0 instead of sitting beside an unwanted one.
    setColumnCount(0);
    // Sections that cannot be dragged keep their shown order equal to the column indexes callers
    // use. Without stretching, the last column keeps the width it was given.
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
      if (quiet) return;
      NMLISTVIEW nm;
      // The row reported is the current one, which need not be the only row whose selection
      // changed; -1 means there is no current row.
      nm.iItem = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
      nm.uChanged = 0x8;  // state
      nm.uNewState = currentItem() && currentItem()->isSelected() ? LVIS_SELECTED | LVIS_FOCUSED : 0;
      NotifyParent(this, LVN_ITEMCHANGED, &nm.hdr);
    });
    // Clicks are not held back by quiet, since they come from the user and not from changes made
    // by the program.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int col) {
      NMLISTVIEW nm;
      nm.iItem = indexOfTopLevelItem(item);
      nm.iSubItem = col;
      NotifyParent(this, NM_CLICK, &nm.hdr);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int col) {
      NMLISTVIEW nm;
      nm.iItem = indexOfTopLevelItem(item);
      nm.iSubItem = col;
      NotifyParent(this, NM_DBLCLK, &nm.hdr);
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int col) {
      NMLISTVIEW nm;
      nm.iSubItem = col;
      NotifyParent(this, LVN_COLUMNCLICK, &nm.hdr);
    });
  }
  // Raised by methods that insert, delete or sort rows, so that no LVN_ITEMCHANGED goes out while
  // the rows are in flux.
  bool quiet = false;
  // One alignment format for each inserted column, in column order. InsertItem reads it to align
  // the cells of a new row.
  std::vector<int> formats;
};

class ScrollWidget : public TWndWidget<QScrollBar> {
 public:
  ScrollWidget(QWidget* parent, bool vertical) : TWndWidget<QScrollBar>(false, vertical ? Qt::Vertical : Qt::Horizontal, parent) {
    // Qt emits this signal after moving the slider position but before committing the value. For
    // line and page steps value() is therefore still the old position, and only a drag reports the
    // new one.
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
      UINT code;
      switch (action) {
        case SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case SliderSingleStepSub: code = SB_LINEUP; break;
        case SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case SliderPageStepSub: code = SB_PAGEUP; break;
        case SliderToMinimum: code = SB_TOP; break;
        case SliderToMaximum: code = SB_BOTTOM; break;
        case SliderMove: code = SB_THUMBTRACK; break;
        default: return;
      }
      // The program moves the thumb itself, as it does on Windows.
      const int pos = code == SB_THUMBTRACK ? sliderPosition() : value();
      ScrollParent(this, orientation() == Qt::Vertical, code, pos);
    });
    // The end of a drag sends the final position first and then the end-of-scroll code, so a
    // handler that ignores tracking still gets one definite position.
    connect(this, &QAbstractSlider::sliderReleased, this, [this] {
      ScrollParent(this, orientation() == Qt::Vertical, SB_THUMBPOSITION, sliderPosition());
      ScrollParent(this, orientation() == Qt::Vertical, SB_ENDSCROLL, value());
    });
  }
  // The range as the program set it; with a page the last position is
  // max - page + 1, the page's top when its bottom shows the last unit.
  int lowest = 0, highest = 0, page = 0;
  // With a range of 0 to 99 and a page of 10, Qt's maximum becomes 99 - 9 = 90; a page of 0 or 1
  // leaves it at 99. Signals are blocked because a smaller range can move the current value. Call
  // this after changing any of the three fields.
  void ApplyRange() {
    const QSignalBlocker quiet(this);
    setRange(lowest, std::max(lowest, highest - std::max(0, page - 1)));
    setPageStep(std::max(1, page));
  }
};

class SpinWidget : public TWndWidget<QWidget> {
 public:
  explicit SpinWidget(QWidget* parent) : TWndWidget<QWidget>(false, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
      // A held button repeats its click, and each repeat runs a full Step with its own
      // notification. Refusing focus leaves the caret in the edit the user is typing in.
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
  }
  // The lower bound may be the larger number, which makes the range run backwards; code that
  // clamps must sort the two first.
  int lower = 0, upper = 100, pos = 0;
  CWnd* buddy = nullptr;
  void ShowInBuddy() {
    if (!buddy || !buddy->m_hWnd) return;
    CString s;
    s.Format("%d", pos);
    buddy->SetWindowText(s);
    // A one-line edit tells its parent of the text it was given.
    if (!dynamic_cast<CEdit*>(buddy) || (buddy->GetStyle() & ES_MULTILINE)) return;
    // SetWindowText alone is not counted on to tell the parent, so EN_CHANGE is sent by hand,
    // after the new text is in place.
    if (CWnd* parent = buddy->GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(buddy->GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(buddy->m_hWnd));
  }
  // As the system's buddy-integer up-down: the number the user typed into the
  // buddy is the position, when it is a whole number within the range.
  void ReadBuddy() {
    if (!buddy || !buddy->m_hWnd) return;
    CString text;
    buddy->GetWindowText(text);
    std::string digits;
    for (const char c : std::string(text.GetString()))
      if (c != ',' && c != ' ') digits += c;  // thousands separators and blanks
    // Without this test an empty buddy would parse as 0 and could overwrite the position.
    if (digits.empty()) return;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // Text left after the number, as in "12a", or an overflow leaves the position as it was.
    // "1,250" has become "1250" by now and passes.
    if (*end || errno) return;
    // The comparison is made on the long, so the cast to int below cannot lose digits.
    if (value < std::min(lower, upper) || value > std::max(lower, upper)) return;
    pos = static_cast<int>(value);
  }
  void Step(int delta) {
    // The typed number must be taken in first, or the step would start from a stale position and
    // overwrite what the user entered.
    ReadBuddy();
    // Windows' up-down counts upward from its upper arrow unless the range runs backwards.
    const int dir = lower <= upper ? 1 : -1;
    NMUPDOWN nm;
    nm.iPos = pos;
    // For a range of 100 down to 0 the direction is -1, so the upper arrow asks for a delta of -1.
    nm.iDelta = delta * dir;
    if (NotifyParent(this, UDN_DELTAPOS, &nm.hdr)) return;  // the owner refused
    const int lo = std::min(lower, upper), hi = std::max(lower, upper);
    // The delta is read back from the structure, because the handler may have changed it. In a
    // range of 0 to 100, position 98 with a delta of 5 stops at 100.
    pos = std::max(lo, std::min(hi, pos + nm.iDelta));
    // The buddy is updated before the scroll messages go out, so a handler that reads its text
    // finds the new number.
    ShowInBuddy();
    ScrollParent(this, true, SB_THUMBPOSITION, pos);
    ScrollParent(this, true, SB_ENDSCROLL, pos);
  }
};

// The tab strip. Each tab's data holds its image index.
class TabWidget : public TWndWidget<QTabBar> {
 public:
  explicit TabWidget(QWidget* parent) : TWndWidget<QTabBar>(false, parent) {
    setDrawBase(true);
    setExpanding(false);
    connect(this, &QTabBar::currentChanged, this, [this] {
      if (quiet) return;
      NMHDR hdr;
      NotifyParent(this, TCN_SELCHANGE, &hdr);
    });
  }
  bool quiet = false;
  // Borrowed from the caller and never deleted here; it must stay alive while it is set, because
  // icons are extracted from it on demand.
  CImageList* images = nullptr;

  int ImageOf(int i) const {
    const QVariant v = tabData(i);
    return v.isValid() ? v.toInt() : -1;
  }
  // The index is stored even when there is no image list, so RefreshIcons can make the icon once a
  // list arrives. An index of -1 leaves the icon empty, which clears the tab's earlier one.
  void SetImage(int i, int image) {
    setTabData(i, image);
    QIcon icon;
    if (images && image >= 0)
      if (HICON h = images->ExtractIcon(image)) {
        icon = QIcon(QPixmap::fromImage(gdi::IconImage(h)));
        DestroyIcon(h);
      }
    setTabIcon(i, icon);
  }
  void RefreshIcons() {
    for (int i = 0; i < count(); ++i) SetImage(i, ImageOf(i));
  }
  bool OwnerDrawn() const {
    CWnd* self = CWnd::FromHandle(const_cast<TabWidget*>(this));
    return self && (self->GetStyle() & TCS_OWNERDRAWFIXED);
  }

 protected:
  // The erasing runs before the base class passes the event on to paintEvent, so the background
  // ends up beneath the tabs.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Paint) Erase(static_cast<QPaintEvent*>(e));
    return TWndWidget<QTabBar>::event(e);
  }
  void paintEvent(QPaintEvent* e) override {
    if (!OwnerDrawn()) {
      QTabBar::paintEvent(e);
      return;
    }
    CWnd* self = CWnd::FromHandle(this);
    {
      // The frames of the tabs, the selected one last.
      QStylePainter p(this);
      const int current = currentIndex();
      for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < count(); ++i) {
          // Pass 0 draws the unselected tabs and pass 1 the selected one, whose frame may overlap
          // its neighbours. With tabs 0, 1, 2 and tab 1 selected, the order is 0, 2, 1.
          if ((i == current) != (pass == 1)) continue;
          QStyleOptionTab opt;
          initStyleOption(&opt, i);
          opt.text.clear();
          opt.icon = QIcon();
          p.drawControl(QStyle::CE_TabBarTabShape, opt);
        }
    }
    // The insides, by the owner.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      CDC dc;
      gdi::AttachImage(dc, &image);
      if (CFont* font = self->GetFont()) dc.SelectObject(font);
      for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_TAB;
        dis.CtlID = static_cast<UINT>(self->GetDlgCtrlID());
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        if (i == currentIndex()) dis.itemState |= ODS_SELECTED;
        dis.hwndItem = this;
        dis.pDC = &dc;
        // The owner gets the tab less 2 pixels on each side, which spares the frame drawn above. A
        // tab at left 10 with width 60 gives 12 to 68.
        dis.rcItem = RECT{r.left() + 2, r.top() + 2, r.left() + r.width() - 2, r.top() + r.height() - 2};
        dis.itemData = static_cast<DWORD_PTR>(ImageOf(i));
        // The parent draws the item when there is one; a control without a parent falls back on
        // its own DrawItem.
        if (CWnd* parent = self->GetParent()) parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        else self->DrawItem(&dis);
        if (!self->m_hWnd) return;
      }
      gdi::ReleaseSurface(dc);
    }
    // This painter is opened only after the block of the first one has ended, since a widget takes
    // one active painter at a time.
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, image);
  }

 private:
  // The control's erasing, beneath everything it paints.
  void Erase(QPaintEvent* e) {
    CWnd* self = CWnd::FromHandle(this);
    if (!self) return;
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      CDC dc;
      gdi::AttachImage(dc, &image);
      // The WPARAM carries a pointer to the CDC object and not a raw device handle, so handlers
      // must cast it accordingly. The image starts transparent, so a handler that draws nothing
      // changes nothing on screen.
      self->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
      gdi::ReleaseSurface(dc);
    }
    if (!self->m_hWnd) return;
    QPainter p(this);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, image);
  }
};

// The window handle is itself a QWidget pointer, so a dynamic cast tells whether this window has
// been created and is of the expected class.
template <class W>
W* As(const CWnd* wnd) {
  return wnd ? dynamic_cast<W*>(wnd->m_hWnd) : nullptr;
}

}  // namespace

// Names are compared without regard to case, and null means the name is none of the four handled
// here. The name list must agree with NewCommonControlObject, or an object would be paired with a
// widget its methods cannot cast to.
QWidget* CreateCommonControlWidget(const CString& name, DWORD style, QWidget* parent) {
  if (name.CompareNoCase("SysListView32") == 0) {
    auto* w = new ReportWidget(parent);
    w->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    w->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
    return w;
  }
  if (name.CompareNoCase("ScrollBar") == 0) return new ScrollWidget(parent, (style & SBS_VERT) != 0);
  if (name.CompareNoCase("msctls_updown32") == 0) return new SpinWidget(parent);
  if (name.CompareNoCase("SysTabControl32") == 0) return new TabWidget(parent);
  return nullptr;
}

CWnd* NewCommonControlObject(const CString& name) {
  if (name.CompareNoCase("SysListView32") == 0) return new CListCtrl;
  if (name.CompareNoCase("ScrollBar") == 0) return new CScrollBar;
  if (name.CompareNoCase("msctls_updown32") == 0) return new CSpinButtonCtrl;
  if (name.CompareNoCase("SysTabControl32") == 0) return new CTabCtrl;
  return nullptr;
}

// --- CListCtrl -----------------------------------------------------------------

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysListView32", "", style, rect, parent, id);
}

int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int) {
  auto* w = As<ReportWidget>(this);
  if (!w || col < 0) return -1;
  const int n = w->columnCount();
  col = std::min(col, n);
  // The headings are gathered before the column count changes and are all set again afterwards
  // with the new one in its place.
  QStringList labels;
  for (int i = 0; i < n; ++i) labels << w->headerItem()->text(i);
  labels.insert(col, ToQt(heading));
  w->setColumnCount(n + 1);
  // Existing items' texts move right of the new column.
  for (int i = 0; i < w->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = w->topLevelItem(i);
    // Copying from the right end keeps each text from being overwritten before it has moved. With
    // three columns and a new column 1, column 3 takes 2, then 2 takes 1. Only texts move; the
    // item data stays on column 0.
    for (int c = n; c > col; --c) it->setText(c, it->text(c - 1));
    it->setText(col, QString());
  }
  w->setHeaderLabels(labels);
  w->formats.insert(w->formats.begin() + std::min<std::size_t>(col, w->formats.size()), format);
  const Qt::Alignment a = format == LVCFMT_RIGHT ? Qt::AlignRight : format == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
  w->headerItem()->setTextAlignment(col, a | Qt::AlignVCenter);
  // A negative width leaves the new column at Qt's default width.
  if (width >= 0) w->setColumnWidth(col, width);
  return col;
}

BOOL CListCtrl::DeleteColumn(int col) {
  auto* w = As<ReportWidget>(this);
  if (!w || col < 0 || col >= w->columnCount()) return FALSE;
  const int n = w->columnCount();
  QStringList labels;
  for (int i = 0; i < n; ++i)
    if (i != col) labels << w->headerItem()->text(i);
  for (int i = 0; i < w->topLevelItemCount(); ++i) {
    QTreeWidgetItem* it = w->topLevelItem(i);
    // Here the copying runs left to right, for the same reason. Removing column 1 of four moves 2
    // to 1 and 3 to 2, and the smaller column count then drops the last one.
    for (int c = col; c < n - 1; ++c) it->setText(c, it->text(c + 1));
  }
  w->setColumnCount(n - 1);
  w->setHeaderLabels(labels);
  if (col < static_cast<int>(w->formats.size())) w->formats.erase(w->formats.begin() + col);
  return TRUE;
}

int CListCtrl::GetColumnCount() const {
  auto* w = As<ReportWidget>(this);
  return w ? w->columnCount() : 0;
}

int CListCtrl::GetColumnWidth(int col) const {
  auto* w = As<ReportWidget>(this);
  return w && col >= 0 && col < w->columnCount() ? w->columnWidth(col) : 0;
}

BOOL CListCtrl::SetColumnWidth(int col, int width) {
  auto* w = As<ReportWidget>(this);
  if (!w || col < 0 || col >= w->columnCount()) return FALSE;
  // Any negative width asks for a fit to the contents.
  if (width < 0) w->resizeColumnToContents(col);
  else w->setColumnWidth(col, width);
  return TRUE;
}

int CListCtrl::InsertItem(int item, LPCTSTR text) {
  auto* w = As<ReportWidget>(this);
  if (!w) return -1;
  w->quiet = true;
  auto* it = new QTreeWidgetItem;
  it->setText(0, ToQt(text));
  for (int c = 0; c < static_cast<int>(w->formats.size()); ++c) {
    const int f = w->formats[c];
    it->setTextAlignment(c, (f == LVCFMT_RIGHT ? Qt::AlignRight : f == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignVCenter);
  }
  // An index outside the list appends: with five rows, both -1 and 9 give row 5. Callers should
  // use the returned index and not the one they passed.
  const int at = item < 0 || item > w->topLevelItemCount() ? w->topLevelItemCount() : item;
  w->insertTopLevelItem(at, it);
  w->quiet = false;
  return at;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  auto* w = As<ReportWidget>(this);
  // Column 0 is accepted even before any column exists, as InsertItem also writes its text there.
  if (!w || item < 0 || item >= w->topLevelItemCount() || subItem < 0 || subItem >= std::max(1, w->columnCount()))
    return FALSE;
  w->topLevelItem(item)->setText(subItem, ToQt(text));
  return TRUE;
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return CString();
  return FromQt(w->topLevelItem(item)->text(subItem));
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return FALSE;
  // The caller's value is kept under the user role of column 0 as a 64-bit number, wide enough for
  // a pointer. GetItemData and SortItems read it from the same place, and a row that was never
  // given one yields 0.
  w->topLevelItem(item)->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return 0;
  return static_cast<DWORD_PTR>(w->topLevelItem(item)->data(0, Qt::UserRole).value<qulonglong>());
}

BOOL CListCtrl::DeleteItem(int item) {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return FALSE;
  w->quiet = true;
  // Taking the item out of the tree hands over its ownership, so it must be deleted here. Later
  // rows move up by one.
  delete w->takeTopLevelItem(item);
  w->quiet = false;
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  auto* w = As<ReportWidget>(this);
  if (!w) return FALSE;
  w->quiet = true;
  w->clear();
  w->quiet = false;
  return TRUE;
}

int CListCtrl::GetItemCount() const {
  auto* w = As<ReportWidget>(this);
  return w ? w->topLevelItemCount() : 0;
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  auto* w = As<ReportWidget>(this);
  if (!w) return FALSE;
  auto apply = [&](int i) {
    QTreeWidgetItem* it = w->topLevelItem(i);
    if (mask & LVIS_SELECTED) it->setSelected((state & LVIS_SELECTED) != 0);
    // Focus can be given to a row but not taken away: a cleared focus bit has no effect. NoUpdate
    // keeps the move from altering the selection.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) w->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
  };
  // Row -1 means all rows, so a state of 0 with the mask LVIS_SELECTED clears the whole selection.
  if (item == -1) {
    for (int i = 0; i < w->topLevelItemCount(); ++i) apply(i);
    return TRUE;
  }
  if (item < 0 || item >= w->topLevelItemCount()) return FALSE;
  apply(item);
  return TRUE;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return 0;
  QTreeWidgetItem* it = w->topLevelItem(item);
  UINT s = 0;
  if (it->isSelected()) s |= LVIS_SELECTED;
  if (w->currentItem() == it) s |= LVIS_FOCUSED;
  return s & mask;
}

// The start row itself is skipped, so feeding each result back in walks the list. With rows 2 and
// 5 selected, -1 gives 2, 2 gives 5, and 5 gives -1.
int CListCtrl::GetNextItem(int start, UINT flags) const {
  auto* w = As<ReportWidget>(this);
  if (!w) return -1;
  for (int i = std::max(0, start + 1); i < w->topLevelItemCount(); ++i)
    if (!(flags & LVNI_SELECTED) || w->topLevelItem(i)->isSelected()) return i;
  return -1;
}

int CListCtrl::GetSelectedCount() const {
  auto* w = As<ReportWidget>(this);
  return w ? static_cast<int>(w->selectedItems().size()) : 0;
}

BOOL CListCtrl::EnsureVisible(int item, BOOL) {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return FALSE;
  w->scrollToItem(w->topLevelItem(item));
  return TRUE;
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT) const {
  auto* w = As<ReportWidget>(this);
  if (!w || item < 0 || item >= w->topLevelItemCount()) return FALSE;
  QRect r = w->visualItemRect(w->topLevelItem(item));
  // Qt reports the row relative to the viewport, which lies below the header; the shift turns this
  // into coordinates of the whole control. HitTest makes the opposite conversion.
  r.translate(w->viewport()->mapTo(w, QPoint(0, 0)));
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}

int CListCtrl::HitTest(CPoint pt, UINT* flags) const {
  LVHITTESTINFO info;
  info.pt = pt;
  const int r = HitTest(&info);
  if (flags) *flags = info.flags;
  return r;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const {
  auto* w = As<ReportWidget>(this);
  // The miss result is filled in first, so each early return leaves the structure consistent. The
  // column is written only on a hit.
  info->iItem = -1;
  info->flags = LVHT_NOWHERE;
  if (!w) return -1;
  const QPoint p = w->viewport()->mapFrom(w, QPoint(info->pt.x, info->pt.y));
  QTreeWidgetItem* it = w->itemAt(p);
  if (!it) return -1;
  info->iItem = w->indexOfTopLevelItem(it);
  info->iSubItem = w->columnAt(p.x());
  info->flags = LVHT_ONITEM;
  return info->iItem;
}

int CListCtrl::GetTopIndex() const {
  auto* w = As<ReportWidget>(this);
  if (!w) return 0;
  // The probe is one pixel inside the viewport. An empty list also gives 0, so the result alone
  // does not prove that a row exists.
  QTreeWidgetItem* it = w->itemAt(QPoint(1, 1));
  return it ? w->indexOfTopLevelItem(it) : 0;
}

BOOL CListCtrl::SortItems(CompareFunc compare, DWORD_PTR param) {
  auto* w = As<ReportWidget>(this);
  if (!w || !compare) return FALSE;
  w->quiet = true;
  // Stable: equal items keep their order (the index breaks ties).
  std::vector<std::pair<QTreeWidgetItem*, int>> items;
  // The vector holds the items while they are out of the tree. During the sort the list is
  // therefore empty, and the callback must work from the item data it is given, not from row
  // indexes.
  while (w->topLevelItemCount()) {
    const int index = static_cast<int>(items.size());
    items.emplace_back(w->takeTopLevelItem(0), index);
  }
  auto data = [](QTreeWidgetItem* it) { return static_cast<LPARAM>(it->data(0, Qt::UserRole).value<qulonglong>()); };
  // The callback must order items consistently, as std::sort requires. A result of 0 falls through
  // to the original index, so two equal items taken from rows 3 and 7 stay in that order.
  std::sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
    const int c = compare(data(a.first), data(b.first), static_cast<LPARAM>(param));
    return c != 0 ? c < 0 : a.second < b.second;
  });
  for (auto& [it, index] : items) w->addTopLevelItem(it);
  w->quiet = false;
  return TRUE;
}

void CListCtrl::ShowItems(BOOL show) {
  auto* w = As<ReportWidget>(this);
  if (!w) return;
  w->viewport()->setVisible(show != 0);
  // Showing the items again must not bring back a header that the style suppresses.
  w->header()->setVisible(show != 0 && !(GetStyle() & LVS_NOCOLUMNHEADER));
  w->update();
}

// --- CScrollBar --------------------------------------------------------------------

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ScrollBar", "", style, rect, parent, id);
}
int CScrollBar::GetScrollPos() const {
  auto* w = As<ScrollWidget>(this);
  return w ? w->value() : 0;
}
int CScrollBar::SetScrollPos(int pos, BOOL) {
  auto* w = As<ScrollWidget>(this);
  if (!w) return 0;
  const int old = w->value();
  const QSignalBlocker quiet(w);
  // Qt clamps the value to the applied range: with 0 to 99 and a page of 10, asking for 95 gives
  // 90.
  w->setValue(pos);
  return old;
}
void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL) {
  if (auto* w = As<ScrollWidget>(this)) {
    w->lowest = minPos;
    w->highest = maxPos;
    w->ApplyRange();
  }
}
// Returns the limits as the program set them, not the shortened maximum that ApplyRange hands to
// Qt.
void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  auto* w = As<ScrollWidget>(this);
  if (minPos) *minPos = w ? w->lowest : 0;
  if (maxPos) *maxPos = w ? w->highest : 0;
}
void CScrollBar::SetPageSize(int page) {
  if (auto* w = As<ScrollWidget>(this)) {
    // A page is never larger than the whole range.
    w->page = std::clamp(page, 0, std::max(0, w->highest - w->lowest + 1));
    w->ApplyRange();
  }
}

// --- CSpinButtonCtrl ---------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("msctls_updown32", "", style, rect, parent, id);
}
// The position is not adjusted here; the next SetPos or Step brings it into the new range.
void CSpinButtonCtrl::SetRange(int lower, int upper) {
  if (auto* w = As<SpinWidget>(this)) {
    w->lower = lower;
    w->upper = upper;
  }
}
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  auto* w = As<SpinWidget>(this);
  lower = w ? w->lower : 0;
  upper = w ? w->upper : 0;
}
int CSpinButtonCtrl::SetPos(int pos) {
  auto* w = As<SpinWidget>(this);
  if (!w) return 0;
  const int old = w->pos;
  // Sorting the bounds makes the clamp work for backward ranges too: with 100 down to 0, a request
  // for 120 gives 100.
  w->pos = std::max(std::min(w->lower, w->upper), std::min(std::max(w->lower, w->upper), pos));
  w->ShowInBuddy();
  return old;
}
int CSpinButtonCtrl::GetPos() const {
  auto* w = As<SpinWidget>(this);
  if (!w) return 0;
  // Although the method is const, this may change the widget's stored position to the number typed
  // in the buddy.
  w->ReadBuddy();
  return w->pos;
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  auto* w = As<SpinWidget>(this);
  if (!w) return nullptr;
  CWnd* old = w->buddy;
  // Only the pointer is kept, and the buddy's text is left alone until the next SetPos or Step
  // writes to it.
  w->buddy = buddy;
  return old;
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
  auto* w = As<SpinWidget>(this);
  return w ? w->buddy : nullptr;
}
void CSpinButtonCtrl::Step(int delta) {
  // Takes the same path as a click on an arrow, so the parent is asked first and may refuse or
  // change the step.
  if (auto* w = As<SpinWidget>(this)) w->Step(delta);
}

// --- CTabCtrl ------------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysTabControl32", "", style, rect, parent, id);
}
int CTabCtrl::InsertItem(int item, LPCTSTR text) { return InsertItem(item, text, -1); }
int CTabCtrl::InsertItem(int item, LPCTSTR text, int image) {
  auto* w = As<TabWidget>(this);
  if (!w) return -1;
  // The first tab added becomes the current one, which Qt signals; quiet keeps this from reaching
  // the parent as a user's choice. Qt appends when the index is out of range, so the real index is
  // returned.
  w->quiet = true;
  const int at = w->insertTab(item, ToQt(text));
  w->SetImage(at, image);
  w->quiet = false;
  return at;
}
BOOL CTabCtrl::DeleteItem(int item) {
  auto* w = As<TabWidget>(this);
  if (!w || item < 0 || item >= w->count()) return FALSE;
  // Removing the current tab makes Qt pick another without the parent being told, so callers that
  // care must ask GetCurSel afterwards.
  w->quiet = true;
  w->removeTab(item);
  w->quiet = false;
  return TRUE;
}
BOOL CTabCtrl::DeleteAllItems() {
  auto* w = As<TabWidget>(this);
  if (!w) return FALSE;
  w->quiet = true;
  while (w->count()) w->removeTab(0);
  w->quiet = false;
  return TRUE;
}
int CTabCtrl::GetItemCount() const {
  auto* w = As<TabWidget>(this);
  return w ? w->count() : 0;
}
int CTabCtrl::GetCurSel() const {
  auto* w = As<TabWidget>(this);
  return w ? w->currentIndex() : -1;
}
int CTabCtrl::SetCurSel(int item) {
  auto* w = As<TabWidget>(this);
  if (!w || item < 0 || item >= w->count()) return -1;
  const int old = w->currentIndex();
  // A selection made by the program sends no TCN_SELCHANGE, so the caller must switch its own
  // page.
  w->quiet = true;
  w->setCurrentIndex(item);
  w->quiet = false;
  return old;
}
CString CTabCtrl::GetItemText(int item) const {
  auto* w = As<TabWidget>(this);
  return w && item >= 0 && item < w->count() ? FromQt(w->tabText(item)) : CString();
}
BOOL CTabCtrl::GetItemRect(int item, LPRECT rect) const {
  auto* w = As<TabWidget>(this);
  if (!w || item < 0 || item >= w->count()) return FALSE;
  const QRect r = w->tabRect(item);
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return TRUE;
}
BOOL CTabCtrl::GetItem(int item, TCITEM* tcItem) const {
  auto* w = As<TabWidget>(this);
  if (!w || !tcItem || item < 0 || item >= w->count()) return FALSE;
  if ((tcItem->mask & TCIF_TEXT) && tcItem->pszText && tcItem->cchTextMax > 0) {
    const CString text = FromQt(w->tabText(item));
    // One place is kept for the terminator: a text of 10 characters in a buffer of 8 is cut to 7.
    const int n = std::min(text.GetLength(), tcItem->cchTextMax - 1);
    std::memcpy(tcItem->pszText, text.GetString(), static_cast<std::size_t>(n));
    tcItem->pszText[n] = '\0';
  }
  if (tcItem->mask & TCIF_IMAGE) tcItem->iImage = w->ImageOf(item);
  return TRUE;
}
BOOL CTabCtrl::SetItem(int item, TCITEM* tcItem) {
  auto* w = As<TabWidget>(this);
  if (!w || !tcItem || item < 0 || item >= w->count()) return FALSE;
  if ((tcItem->mask & TCIF_TEXT) && tcItem->pszText) w->setTabText(item, ToQt(tcItem->pszText));
  if (tcItem->mask & TCIF_IMAGE) w->SetImage(item, tcItem->iImage);
  return TRUE;
}
CImageList* CTabCtrl::SetImageList(CImageList* images) {
  auto* w = As<TabWidget>(this);
  if (!w) return nullptr;
  CImageList* old = w->images;
  w->images = images;
  // Each tab still holds its image index, so the icons can be rebuilt from the new list, or
  // cleared when it is null.
  w->RefreshIcons();
  w->update();
  return old;
}
CImageList* CTabCtrl::GetImageList() const {
  auto* w = As<TabWidget>(this);
  return w ? w->images : nullptr;
}
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) const {
  auto* w = As<TabWidget>(this);
  if (!rect) return;
  int strip = 0;
  if (w)
    for (int i = 0; i < w->count(); ++i) strip = std::max(strip, w->tabRect(i).bottom() + 1);
  // The display area lies below the strip, inside a 2-pixel frame.
  const int d = larger ? -1 : 1;
  rect->left += 2 * d;
  rect->right -= 2 * d;
  rect->bottom -= 2 * d;
  rect->top += (strip + 2) * d;
}

// --- CMenu ----------------------------------------------------------------------------

namespace {
// Shared by all menus; while it is set, TrackPopupMenu asks this function for the command and
// shows nothing.
CMenu::Chooser g_chooser = nullptr;

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreatePopupMenu() {
  m_items.clear();
  // AppendMenu refuses to add items until this flag is set, and DestroyMenu clears it again.
  m_bCreated = TRUE;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  m_items.clear();
  m_bHasTitle = FALSE;
  m_strTitle.Empty();
  m_nTitleFlags = 0;
  m_bCreated = FALSE;
  return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrSubmenu, LPCTSTR text) {
  if (!m_bCreated) return FALSE;
  Item it{flags, 0, text ? text : "", nullptr};
  // For a popup the integer argument is the address of a CMenu object. The item keeps just that
  // address, so the submenu must live as long as this menu uses it.
  if (flags & MF_POPUP) it.submenu = reinterpret_cast<CMenu*>(idOrSubmenu);
  else it.id = static_cast<UINT>(idOrSubmenu);
  m_items.push_back(it);
  return TRUE;
}

// A result of -1 covers both a bad position and a submenu, while a separator gives 0.
UINT CMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= static_cast<int>(m_items.size())) return static_cast<UINT>(-1);
  const Item& it = m_items[pos];
  if (it.flags & MF_POPUP) return static_cast<UINT>(-1);
  return (it.flags & MF_SEPARATOR) ? 0 : it.id;
}

// Looks through this menu's own items and not into submenus, and stops at the first match. The
// result is the earlier check bit, or -1 when no command has the id.
UINT CMenu::CheckMenuItem(UINT id, UINT check) {
  for (Item& it : m_items) {
    if (it.id != id || (it.flags & (MF_POPUP | MF_SEPARATOR))) continue;
    const UINT old = it.flags & MF_CHECKED;
    it.flags = (it.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
  }
  return static_cast<UINT>(-1);
}

UINT CMenu::EnableMenuItem(UINT id, UINT enable) {
  for (Item& it : m_items) {
    if (it.id != id || (it.flags & (MF_POPUP | MF_SEPARATOR))) continue;
    const UINT old = it.flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing neither of them enables the item.
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
  }
  return static_cast<UINT>(-1);
}

BOOL CMenu::SetItemImage(UINT idOrPos, UINT flags, const CImageList* images, int image) {
  Item* item = nullptr;
  if (flags & MF_BYPOSITION) {
    if (idOrPos < m_items.size()) item = &m_items[idOrPos];
  } else {
    // A search by id passes over submenus, so an image for a submenu has to be set by position.
    for (Item& it : m_items)
      if (it.id == idOrPos && !(it.flags & (MF_POPUP | MF_SEPARATOR))) {
        item = &it;
        break;
      }
  }
  if (!item || (item->flags & MF_SEPARATOR)) return FALSE;
  item->images = images;
  // Without an image list the index is stored as -1, whatever the caller passed.
  item->image = images ? image : -1;
  return TRUE;
}

CMenu* CMenu::GetSubMenu(int pos) const {
  if (pos < 0 || pos >= static_cast<int>(m_items.size())) return nullptr;
  return (m_items[pos].flags & MF_POPUP) ? m_items[pos].submenu : nullptr;
}

// The former chooser is returned so that a caller can put it back afterwards.
CMenu::Chooser CMenu::SetChooser(Chooser chooser) {
  Chooser old = g_chooser;
  g_chooser = chooser;
  return old;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
  UINT chosen = 0;
  if (g_chooser) {
    chosen = g_chooser(*this);
  } else {
    AfxEnsureGuiApp();
    // Drawn as every menu of the program is (platform/window/FrameMenus.cpp).
    chosen = AfxRunQtMenu(*this, x, y, owner ? owner->m_hWnd : nullptr);
  }
  // With this flag the caller gets the command id itself, 0 if nothing was chosen, and no message
  // is posted.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // The command is posted, not sent, so its handler does not run inside this call.
  if (chosen && owner && !(flags & TPM_NONOTIFY)) owner->PostMessage(WM_COMMAND, chosen, 0);
  return chosen != 0;
}
