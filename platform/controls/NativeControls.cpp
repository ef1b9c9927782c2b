// The widgets behind window classes: plain windows and the standard
// controls, their notifications to the parent and their control messages.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QValidator>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/controls/Controls.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/BackBufferDC.h"
#include "platform/window/WndPrivate.h"

namespace {

// Sends a control's notification to its parent as WM_COMMAND.
void Notify(QWidget* control, UINT code) {
  // A widget without a window object, or one without a parent, has nobody to tell and the
  // notification is dropped. The parent's handler runs inside this call, and it gets the control's
  // id and the code in wParam and the widget in lParam.
  CWnd* self = CWnd::FromHandle(control);
  if (!self) return;
  CWnd* parent = self->GetParent();
  if (!parent) return;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(self->GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(control));
}

// Text as the program stores it: a character with no place in
// Windows-1252 becomes "?" (a surrogate pair one "?").
QString StoredText(const QString& s) {
  // ASCII and 0xA0 to 0xFF have the same codes in Windows-1252 and Unicode, so such text needs no
  // conversion. Anything else takes the round trip through the program's string, including the
  // characters that Windows-1252 keeps at 0x80 to 0x9F, such as the euro sign.
  const bool plain = std::all_of(s.begin(), s.end(), [](QChar c) {
    return c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF);
  });
  return plain ? s : QString::fromStdU16String(FromQt(s).ToUtf16());
}

// What the user types or pastes into a line edit shows as it is stored.
class StoredTextValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Rewrites the input in place and accepts it, so typing is changed but not refused here.
  State validate(QString& input, int& pos) const override {
    const QString stored = StoredText(input);
    if (stored != input) {
      // The caret is moved by converting the text before it, since a replacement can be shorter.
      // After a surrogate pair at the start the caret stands at 2, and the pair becomes one "?",
      // so it moves to 1.
      pos = static_cast<int>(StoredText(input.left(pos)).size());
      input = stored;
    }
    return Acceptable;
  }
};

// The window behind a class that has no control widget. Qt does not clear an opaque-paint widget
// first, so its painting must cover the whole region. Mouse tracking brings move events while no
// button is held.
class PlainWindow : public TWndWidget<QWidget> {
 public:
  explicit PlainWindow(QWidget* parent) : TWndWidget<QWidget>(true, parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
};

// An owner-drawn button asks its parent to draw it (the request is
// reflected to the control's DrawItem), on the back buffer.
void OwnerDrawButton(QAbstractButton* b, QPaintEvent* e) {
  // Fills the request from the button's present state and sends it to the parent, or straight to
  // the button's own object when it has no parent. The structure and the DC live on this stack
  // frame, so a handler must not keep pointers to them.
  CWnd* self = CWnd::FromHandle(b);
  if (!self) return;
  BufferDCPtr dc = MakeBackBufferDC(self, e->region());
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(self->GetDlgCtrlID());
  dis.itemAction = ODA_DRAWENTIRE;
  // The states are separate bits and can be set together: a pressed button with the focus has both
  // ODS_SELECTED and ODS_FOCUS.
  if (b->isDown()) dis.itemState |= ODS_SELECTED;
  if (b->hasFocus()) dis.itemState |= ODS_FOCUS;
  if (!b->isEnabled()) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = b;
  dis.pDC = dc.get();
  dis.rcItem = RECT{0, 0, b->width(), b->height()};
  if (CWnd* parent = self->GetParent()) parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  else self->DrawItem(&dis);
}

// One wrapper gives push buttons, check boxes and radio buttons the same click notification and
// the same owner drawing.
template <class B>
class ButtonWidget : public TWndWidget<B> {
 public:
  explicit ButtonWidget(QWidget* parent) : TWndWidget<B>(false, parent) {
    this->setMouseTracking(true);
    // Qt emits clicked for the mouse, the keyboard and click(), but not for setChecked or
    // setCheckState. So BM_CLICK notifies the parent and BM_SETCHECK does not.
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { Notify(this, BN_CLICKED); });
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The property is read at each paint, so a style change made through ApplyControlStyle shows
    // at the next one.
    if (this->property("vinacleOwnerDraw").toBool()) OwnerDrawButton(this, e);
    else B::paintEvent(e);
  }
};

// A group frame: an etched rectangle with its caption, never the parent of
// the controls it frames and never taking the mouse or the focus.
class GroupWidget : public TWndWidget<QWidget> {
 public:
  explicit GroupWidget(QWidget* parent) : TWndWidget<QWidget>(false, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setProperty("vinacleOverhang", 1);
  }
  QString text;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    const QFontMetrics fm(font());
    // The top line runs through the middle of the caption, so the frame starts half a text height
    // down.
    const int y = fm.height() / 2;
    const QColor shadow(160, 160, 160), light(255, 255, 255);
    // The gap is 4 pixels wider than the text. For text 40 pixels wide, tw is 44: the line stops
    // at 8 and goes on at 52, and the text, drawn from 10, has 2 pixels free on each side. Without
    // a caption the two parts meet at 8.
    const int tw = text.isEmpty() ? 0 : fm.horizontalAdvance(text) + 4;
    auto frame = [&](int d, const QColor& c) {
      p.setPen(c);
      const int l = d, t = y + d, r = width() - 1 - 2 + d, b = height() - 1 - 2 + d;
      p.drawLine(l, t, 8, t);
      p.drawLine(8 + tw, t, r, t);
      p.drawLine(l, t, l, b);
      p.drawLine(l, b, r, b);
      p.drawLine(r, t, r, b);
    };
    // The light frame lies one pixel right and down of the dark one. It is drawn first so that the
    // dark lines stay whole where the two cross.
    frame(1, light);
    frame(0, shadow);
    if (!text.isEmpty()) {
      p.setPen(isEnabled() ? QColor(0, 0, 0) : shadow);
      p.drawText(QRect(10, 0, tw, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
  }
};

// A static showing text, or an icon at its top left in place of the text. Nothing in this class
// frees the icon.
class LabelWidget : public TWndWidget<QLabel> {
 public:
  explicit LabelWidget(QWidget* parent) : TWndWidget<QLabel>(false, parent) {}
  HICON icon = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override {
    if (icon) {
      QPainter p(this);
      p.drawImage(0, 0, gdi::IconImage(icon));
      return;
    }
    QLabel::paintEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    // Clicks are reported on release, and only by a static created with SS_NOTIFY. The style is
    // looked up each time, so it can be changed later.
    if (CWnd* w = CWnd::FromHandle(this); w && (w->GetStyle() & SS_NOTIFY)) Notify(this, STN_CLICKED);
  }
};

// An edit tells its parent when it gains and loses the keyboard focus, as
// part of its own focus handling (so a window that takes the focus message
// without the default handling sends neither). A popup taking the focus for
// a moment (the edit's context menu) is no change of focus.
template <class E>
class FocusNotifyingEdit : public TWndWidget<E> {
 public:
  explicit FocusNotifyingEdit(QWidget* parent) : TWndWidget<E>(false, parent) {}

 protected:
  void focusInEvent(QFocusEvent* e) override {
    // The widget handles the focus first, so the parent's handler finds the edit with its focus
    // change already done.
    E::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason) Notify(this, EN_SETFOCUS);
  }
  void focusOutEvent(QFocusEvent* e) override {
    E::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason) Notify(this, EN_KILLFOCUS);
  }
};

class LineEditWidget : public FocusNotifyingEdit<QLineEdit> {
 public:
  explicit LineEditWidget(QWidget* parent) : FocusNotifyingEdit<QLineEdit>(parent) {
    setFrame(true);
    setValidator(new StoredTextValidator(this));
    // textEdited comes from user edits and not from setText, so WM_SETTEXT does not send EN_CHANGE
    // for a line edit.
    connect(this, &QLineEdit::textEdited, this, [this] { Notify(this, EN_CHANGE); });
  }
  // Kept beside Qt's own margins so that EM_GETMARGINS can report them and EM_SETMARGINS can
  // change one side alone.
  int leftMargin = 0, rightMargin = 0;

 protected:
  // A number-only edit refuses a typed character that is no digit (what is
  // pasted goes in as it is).
  void keyPressEvent(QKeyEvent* e) override {
    const CWnd* self = CWnd::FromHandle(this);
    const QString typed = e->text();
    // Backspace, Enter and the arrows bring no printable text, and Ctrl shortcuts are let through,
    // so editing keys go on working in a number-only edit.
    const bool character = !typed.isEmpty() && typed[0].isPrint() && !(e->modifiers() & Qt::ControlModifier);
    if (self && (self->GetStyle() & ES_NUMBER) && character &&
        !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
      // Accepting the event ends it here. Otherwise the refused key would be offered to the parent
      // widget.
      e->accept();
      return;
    }
    FocusNotifyingEdit<QLineEdit>::keyPressEvent(e);
  }
};

class TextEditWidget : public FocusNotifyingEdit<QPlainTextEdit> {
 public:
  explicit TextEditWidget(QWidget* parent) : FocusNotifyingEdit<QPlainTextEdit>(parent) {
    document()->setDocumentMargin(2);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
      // QPlainTextEdit has one signal for user and program changes alike. The flag separates them
      // and also stops KeepStoredText, whose replacements change the text, from calling itself
      // again.
      if (programmatic) return;
      KeepStoredText();
      Notify(this, EN_CHANGE);
    });
    // As the system's edit, one without ES_AUTOVSCROLL or a scroll bar
    // keeps its first line at the top.
    connect(this, &QPlainTextEdit::updateRequest, this, [this] {
      // Setting the value scrolls and asks for another update, and the test for 0 ends that loop.
      if (pinnedTop && verticalScrollBar()->value() != 0) verticalScrollBar()->setValue(0);
    });
  }
  bool pinnedTop = false;
  // Must be true around each change the program makes to the text, and false again afterwards, or
  // the user's next edits send no EN_CHANGE.
  bool programmatic = false;
  // What the user typed or pasted shows as it is stored, as one undo step
  // with the edit.
  void KeepStoredText() {
    const QString text = toPlainText();
    // Text that needs no change leaves before the edit block is opened, so the undo history is not
    // touched.
    if (StoredText(text) == text) return;
    programmatic = true;
    QTextCursor c(document());
    // Joins the replacements to the user's edit, so one undo takes back both. Setting the whole
    // text anew would lose the undo history and the caret.
    c.joinPreviousEditBlock();
    // Goes from the end to the start, because replacing a pair by one "?" shifts what follows it
    // and not the positions still to be visited.
    for (int i = static_cast<int>(text.size()); i-- > 0;) {
      int n = 1;
      // A surrogate pair is taken as one character of length 2. In "a", pair, "b" the low half is
      // at 2, so i steps back to 1 and positions 1 to 3 become a single "?".
      if (text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()) {
        --i;
        n = 2;
      }
      const QString one = text.mid(i, n);
      if (StoredText(one) == one) continue;
      c.setPosition(i);
      c.setPosition(i + n, QTextCursor::KeepAnchor);
      c.insertText("?");
    }
    c.endEditBlock();
    programmatic = false;
  }
  int leftMargin = 0, rightMargin = 0;
  void ApplyMargins() { setViewportMargins(leftMargin, 0, rightMargin, 0); }

 protected:
  // Shown text (a display-only edit) is drawn as the system's edit draws
  // it: each line as tall as the font's text extent, from the top, so that
  // a box of so many lines holds them whole.
  void paintEvent(QPaintEvent* e) override {
    // An edit that the user can type in keeps Qt's painting, with its caret and selection. The
    // layout below draws text alone.
    if (!property("vinacleDisplayOnly").toBool()) {
      QPlainTextEdit::paintEvent(e);
      return;
    }
    QPainter p(viewport());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QFontMetrics fm(font());
    // Ascent plus descent, without the leading that Qt would add between lines. A box that is a
    // multiple of this height shows its last line whole.
    const int h = fm.ascent() + fm.descent();
    int top = 0;
    // Each block is a paragraph. Drawing stops once a paragraph would start below the visible
    // area.
    for (QTextBlock b = document()->begin(); b.isValid() && top < viewport()->height(); b = b.next()) {
      QTextLayout layout(b.text(), font());
      layout.setTextOption(WrapOption(this));
      layout.beginLayout();
      int n = 0;
      while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1, viewport()->width()));
        // Puts the baseline at the same step for each line, whatever font its characters came
        // from. With ascent 12 and descent 3 the second baseline is at 15 + 12 = 27. A line whose
        // own ascent is 14 starts at 13, and its baseline is still 27.
        line.setPosition(QPointF(0, top + n * h + fm.ascent() - line.ascent()));
        ++n;
      }
      layout.endLayout();
      layout.draw(&p, QPointF(0, 0));
      // A paragraph without text still takes the height of one line.
      top += std::max(1, n) * h;
    }
  }

 public:
  // Shared by the painting above and by EM_GETLINECOUNT, so that the counted lines break by the
  // same rules as the drawn ones.
  static QTextOption WrapOption(const QPlainTextEdit* te) {
    QTextOption option;
    option.setAlignment(te->document()->defaultTextOption().alignment());
    option.setWrapMode(te->lineWrapMode() == QPlainTextEdit::NoWrap ? QTextOption::NoWrap
                                                                    : QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
  }
};

// List boxes; owner-drawn ones ask their parent to measure and draw items.
class ListDelegate : public QStyledItemDelegate {
 public:
  // The list is also the Qt parent and deletes the delegate. The control type decides who measures
  // an item in sizeHint.
  explicit ListDelegate(QWidget* list, UINT ctlType) : QStyledItemDelegate(list), m_list(list), m_type(ctlType) {}
  QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    CWnd* self = CWnd::FromHandle(m_list);
    const DWORD style = self ? self->GetStyle() : 0;
    // Combo boxes are tested with the list-box bits too, which works because Win32 gives the
    // matching combo styles the same values.
    if (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || !self) return QStyledItemDelegate::sizeHint(opt, index);
    MEASUREITEMSTRUCT mis;
    mis.CtlType = m_type;
    mis.CtlID = static_cast<UINT>(self->GetDlgCtrlID());
    // With a fixed height all items share one measure, so item 0 stands for them. With variable
    // heights the real row is passed.
    mis.itemID = (style & LBS_OWNERDRAWVARIABLE) ? static_cast<UINT>(index.row()) : 0;
    mis.itemWidth = static_cast<UINT>(m_list->width());
    mis.itemHeight = static_cast<UINT>(QFontMetrics(m_list->font()).height());
    mis.itemData = index.data(Qt::UserRole).value<qulonglong>();
    const int fixed = index.data(Qt::UserRole + 1).toInt();
    // A height set by LB_SETITEMHEIGHT wins, and the owner is then not asked to measure.
    if (fixed > 0) return QSize(m_list->width(), fixed);
    if (m_type == ODT_COMBOBOX) self->MeasureItem(&mis);  // the combo's own entries
    else if (CWnd* parent = self->GetParent()) parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // The font height and the list width were filled in beforehand, so an owner that changes
    // nothing still gets usable items. A height of 0 becomes 1.
    return QSize(static_cast<int>(mis.itemWidth), std::max(1, static_cast<int>(mis.itemHeight)));
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
    CWnd* self = CWnd::FromHandle(m_list);
    const DWORD style = self ? self->GetStyle() : 0;
    if (!(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || !self) {
      QStyledItemDelegate::paint(painter, opt, index);
      return;
    }
    const QRect r = opt.rect;
    // The item is drawn on an image of its own and copied to the view at the end. The image is at
    // least 1 x 1, so an empty rectangle still gives the DC a surface.
    QImage image(r.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      CDC dc;
      gdi::AttachImage(dc, &image);
      // Shifts the origin so that the drawing code can use the view's coordinates: for an item at
      // top 40, y = 40 lands on row 0 of the image.
      dc.SetViewportOrg(-r.left(), -r.top());
      DRAWITEMSTRUCT dis;
      dis.CtlType = m_type;
      dis.CtlID = static_cast<UINT>(self->GetDlgCtrlID());
      dis.itemID = static_cast<UINT>(index.row());
      dis.itemAction = ODA_DRAWENTIRE;
      if (opt.state & QStyle::State_Selected) dis.itemState |= ODS_SELECTED;
      if (opt.state & QStyle::State_HasFocus) dis.itemState |= ODS_FOCUS;
      if (!(opt.state & QStyle::State_Enabled)) dis.itemState |= ODS_DISABLED;
      dis.hwndItem = m_list;
      dis.pDC = &dc;
      // QRect's right and bottom are the last pixels inside, RECT's are one past them. An item
      // from 0 and 100 wide has right() 99 and rcItem.right 100.
      dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      dis.itemData = index.data(Qt::UserRole).value<qulonglong>();
      // The request goes directly to the control's own object, for list boxes and combo boxes
      // alike, without passing through the parent.
      self->DrawItem(&dis);
      // The image is detached before the DC is destroyed, and the inner block ends the DC's life
      // before the image is painted.
      gdi::ReleaseSurface(dc);
    }
    painter->drawImage(r.topLeft(), image);
  }

 private:
  QWidget* m_list;
  UINT m_type;
};

class ListWidget : public TWndWidget<QListWidget> {
 public:
  explicit ListWidget(QWidget* parent) : TWndWidget<QListWidget>(false, parent) {
    setItemDelegate(new ListDelegate(this, ODT_LISTBOX));
    // The owner hears of a new selection once it has moved (a click sets
    // the current row first, the keys set it last).
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
      if (!programmatic) Notify(this, LBN_SELCHANGE);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { Notify(this, LBN_DBLCLK); });
  }
  // True while a message from the program changes the list, so that only the user's selections
  // send LBN_SELCHANGE. ListMessage sets it through its Quiet guard.
  bool programmatic = false;
};

class ComboWidget : public TWndWidget<QComboBox> {
 public:
  explicit ComboWidget(QWidget* parent, bool editable) : TWndWidget<QComboBox>(false, parent) {
    setEditable(editable);
    // Qt emits activated when the user picks an entry, even the one already selected, and not for
    // setCurrentIndex. The parent reads the new index with CB_GETCURSEL, which is already set when
    // it hears of the change.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, [this] {
      Notify(this, CBN_SELCHANGE);
      Notify(this, CBN_SELENDOK);
    });
    if (!editable) return;
    // The edit part holds what the user types, as it is stored: nothing is
    // completed from the list and Enter adds no entry.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setValidator(new StoredTextValidator(this));
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
      // The selection is dropped before the notification, so a handler that asks for the current
      // entry gets -1 and not the entry the text came from.
      if (currentIndex() >= 0 && text != itemText(currentIndex())) Deselect(text);
      Notify(this, CBN_EDITCHANGE);
    });
  }
  void showPopup() override {
    // Sent before the list opens, so the parent can still fill it.
    Notify(this, CBN_DROPDOWN);
    m_dropped = true;
    QComboBox::showPopup();
  }
  // Qt also calls this when the box is hidden; only a list that was shown
  // closes up (the closing handlers move the focus).
  void hidePopup() override {
    QComboBox::hidePopup();
    // The flag is cleared before the notification. A handler that hides the box again therefore
    // causes no second CBN_CLOSEUP.
    if (!std::exchange(m_dropped, false)) return;
    Notify(this, CBN_CLOSEUP);
  }

 private:
  // Typed text that is not the selected entry's leaves no entry selected;
  // the text, the caret and the selection in the edit part stay.
  void Deselect(const QString& text) {
    QLineEdit* e = lineEdit();
    const int caret = e->cursorPosition();
    // The signals are blocked because changing the index and the text here is a consequence of
    // typing, not a choice. setEditText moves the caret to the end, so the old position is put
    // back last.
    const QSignalBlocker quiet(this);
    setCurrentIndex(-1);
    setEditText(text);
    e->setCursorPosition(caret);
  }
  bool m_dropped = false;
};

Qt::Alignment StaticAlignment(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    // Types other than centred and right-aligned, including those that are no text alignment, are
    // set to the left.
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

// Window class names compare without regard to case, as on Windows: "BUTTON" and "Button" are the
// same class.
bool IsClass(const CString& name, const char* cls) { return name.CompareNoCase(cls) == 0; }

// The reverse of the sign-keeping cast in the control classes: all ones becomes -1 again.
int RowOf(WPARAM w) { return static_cast<int>(static_cast<std::intptr_t>(w)); }

}  // namespace

// Picks the widget for a window class, and for buttons and edits also by style. The choice is made
// once: later style changes alter the widget's settings but not its kind. A null, empty or unknown
// name gives a plain window, after the common controls have been tried. NewControlObject must know
// the same names.
QWidget* CreateClassWidget(LPCTSTR className, DWORD style, QWidget* parent) {
  const CString name(className ? className : "");
  if (name.IsEmpty()) return new PlainWindow(parent);
  if (IsClass(name, "Button")) {
    switch (style & BS_TYPEMASK) {
      case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
        return new ButtonWidget<QCheckBox>(parent);
      case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
        return new ButtonWidget<QRadioButton>(parent);
      case BS_GROUPBOX:
        return new GroupWidget(parent);
      default:
        return new ButtonWidget<QPushButton>(parent);
    }
  }
  if (IsClass(name, "Static")) return new LabelWidget(parent);
  if (IsClass(name, "Edit")) {
    if (style & ES_MULTILINE) return new TextEditWidget(parent);
    return new LineEditWidget(parent);
  }
  if (IsClass(name, "ListBox")) return new ListWidget(parent);
  // The low two bits hold the combo's kind. Both kinds other than CBS_DROPDOWNLIST get an edit
  // part.
  if (IsClass(name, "ComboBox")) return new ComboWidget(parent, (style & 0x3) != CBS_DROPDOWNLIST);
  if (QWidget* w = CreateCommonControlWidget(name, style, parent)) return w;
  return new PlainWindow(parent);
}

// Gives the C++ object that matches the widget made for the same class name, so a control the
// program did not attach a class to still has one. The caller owns the result, and the style plays
// no part.
CWnd* NewControlObject(LPCTSTR className, DWORD) {
  const CString name(className ? className : "");
  if (IsClass(name, "Button")) return new CButton;
  if (IsClass(name, "Static")) return new CStatic;
  if (IsClass(name, "Edit")) return new CEdit;
  if (IsClass(name, "ListBox")) return new CListBox;
  if (IsClass(name, "ComboBox")) return new CComboBox;
  if (CWnd* w = NewCommonControlObject(name)) return w;
  return new CWnd;
}

// Carries the style bits over to the Qt widget. It sets each property from scratch, so it can run
// again after a style change. Each kind returns after its own block because the same low bits mean
// different things for different controls. Widgets that match no block, such as group boxes and
// plain windows, are left alone.
void ApplyControlStyle(QWidget* w, DWORD style) {
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
    const DWORD type = style & BS_TYPEMASK;
    w->setProperty("vinacleOwnerDraw", type == BS_OWNERDRAW);
    if (auto* pb = dynamic_cast<QPushButton*>(w)) pb->setFlat(type == BS_OWNERDRAW);
    if (auto* cb = dynamic_cast<QCheckBox*>(w)) cb->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    // A button outside the tab order still takes the focus when clicked.
    b->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    return;
  }
  if (auto* l = dynamic_cast<LabelWidget*>(w)) {
    l->setAlignment(StaticAlignment(style));
    // The plain left, centred and right types have the values 0 to 2 and wrap their text. Types
    // above them stay on one line.
    l->setWordWrap((style & SS_TYPEMASK) <= SS_RIGHT);
    return;
  }
  if (auto* e = dynamic_cast<QLineEdit*>(w)) {
    e->setFrame(style & WS_BORDER);
    e->setReadOnly(style & ES_READONLY);
    e->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    e->setAlignment((style & 3) == ES_CENTER ? Qt::AlignHCenter : (style & 3) == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    return;
  }
  if (auto* t = dynamic_cast<QPlainTextEdit*>(w)) {
    t->setFrameShape((style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
    t->setReadOnly(style & ES_READONLY);
    t->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Either style lets the text scroll, so the first line is pinned only when both are missing.
    if (auto* te = dynamic_cast<TextEditWidget*>(t)) te->pinnedTop = !(style & (ES_AUTOVSCROLL | WS_VSCROLL));
    t->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Lines wrap at the edit's width unless it scrolls sideways.
    t->setLineWrapMode((style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    // Centred or right-aligned lines, as the edit's style asks.
    QTextOption option = t->document()->defaultTextOption();
    option.setAlignment((style & 3) == ES_CENTER ? Qt::AlignHCenter : (style & 3) == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    t->document()->setDefaultTextOption(option);
    return;
  }
  if (auto* cb = dynamic_cast<ComboWidget*>(w)) {
    cb->setProperty("vinacleSort", (style & CBS_SORT) != 0);
    // Owner-drawn entries are measured and drawn by the control's object.
    if ((style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && !cb->property("vinacleOwnerDraw").toBool()) {
      cb->setProperty("vinacleOwnerDraw", true);
      cb->view()->setItemDelegate(new ListDelegate(cb, ODT_COMBOBOX));
    }
    return;
  }
  if (auto* lw = dynamic_cast<QListWidget*>(w)) {
    lw->setSortingEnabled(style & LBS_SORT);
    // Qt would otherwise be free to measure one row and use its height for the rest.
    if (style & LBS_OWNERDRAWVARIABLE) lw->setUniformItemSizes(false);
    return;
  }
}

namespace {

// The text of a Qt widget and its setter, for WM_GETTEXT and WM_SETTEXT.
bool TextMessage(QWidget* w, UINT message, LPARAM lParam, LRESULT& result) {
  if (message == WM_SETTEXT) {
    const QString t = ToQt(reinterpret_cast<LPCTSTR>(lParam));
    if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
      // "&" marks a mnemonic in both worlds; "&&" is a plain ampersand.
      b->setText(t);
    } else if (auto* g = dynamic_cast<GroupWidget*>(w)) {
      // Groups and labels draw their text without mnemonics, so the marks are removed: "Save &&
      // E&xit" becomes "Save & Exit". The character 1 holds the place of "&&" while the single
      // marks go. Reading the text back gives this stripped form.
      g->text = QString(t).replace("&&", "\x01").remove('&').replace('\x01', '&');
      g->update();
    } else if (auto* l = dynamic_cast<QLabel*>(w)) {
      l->setTextFormat(Qt::PlainText);
      l->setText(QString(t).replace("&&", "\x01").remove('&').replace('\x01', '&'));
    } else if (auto* e = dynamic_cast<QLineEdit*>(w)) {
      e->setText(t);
    } else if (auto* te = dynamic_cast<TextEditWidget*>(w)) {
      te->programmatic = true;
      // Qt keeps lines with "\n" alone. WM_GETTEXT puts the "\r\n" back, so the program sees its
      // own line ends.
      te->setPlainText(QString(t).replace("\r\n", "\n"));
      te->programmatic = false;
    } else if (auto* c = dynamic_cast<QComboBox*>(w)) {
      // With an edit part the text is free. Without one it must be an entry: findText gives -1 for
      // unknown text, which leaves nothing selected.
      if (c->isEditable()) c->setEditText(t);
      else c->setCurrentIndex(c->findText(t));
    } else {
      w->setWindowTitle(t);
    }
    result = TRUE;
    return true;
  }
  if (message == WM_GETTEXT) {
    QString t;
    if (auto* b = dynamic_cast<QAbstractButton*>(w)) t = b->text();
    else if (auto* g = dynamic_cast<GroupWidget*>(w)) t = g->text;
    else if (auto* l = dynamic_cast<QLabel*>(w)) t = l->text();
    else if (auto* e = dynamic_cast<QLineEdit*>(w)) t = e->text();
    else if (auto* te = dynamic_cast<QPlainTextEdit*>(w)) t = te->toPlainText().replace("\n", "\r\n");
    else if (auto* c = dynamic_cast<QComboBox*>(w)) t = c->currentText();
    else t = w->windowTitle();
    // lParam is a CString that grows to fit, so no buffer size is needed. The result is the length
    // after conversion to the program's text.
    auto* out = reinterpret_cast<CString*>(lParam);
    *out = FromQt(t);
    result = out->GetLength();
    return true;
  }
  return false;
}

// Returns true when the message was answered, with the answer in result, and false to leave it to
// the default handling.
bool ButtonMessage(QAbstractButton* b, UINT message, WPARAM wParam, LRESULT& result) {
  switch (message) {
    case BM_GETCHECK:
      if (auto* cb = dynamic_cast<QCheckBox*>(b)) {
        result = cb->checkState() == Qt::Checked ? BST_CHECKED
                 : cb->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
      } else {
        result = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
      }
      return true;
    case BM_SETCHECK:
      if (auto* cb = dynamic_cast<QCheckBox*>(b)) {
        cb->setCheckState(wParam == BST_CHECKED ? Qt::Checked : wParam == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
      } else if (b->isCheckable()) {
        // Radio buttons of a group are checked one by one by the program.
        const bool excl = b->autoExclusive();
        // With auto-exclusion on, Qt would uncheck the other radio buttons and refuse to uncheck
        // the one that is checked. It is switched off for this one change and then restored.
        b->setAutoExclusive(false);
        b->setChecked(wParam == BST_CHECKED);
        b->setAutoExclusive(excl);
      }
      result = 0;
      return true;
    case BM_GETSTATE:
      // Bit 0x0004 tells that the button is held down, bit 0x0008 that it has the focus. The check
      // state is not included and needs BM_GETCHECK.
      result = (b->isDown() ? 0x0004 : 0) | (b->hasFocus() ? 0x0008 : 0);
      return true;
    case BM_SETSTATE:
      b->setDown(wParam != 0);
      result = 0;
      return true;
    case BM_CLICK:
      // Works as a user's click: it toggles a check box and sends BN_CLICKED. A disabled button
      // does nothing.
      b->click();
      result = 0;
      return true;
    case BM_SETSTYLE: {
      CWnd* w = CWnd::FromHandle(b);
      // Both masks cover just the type bits, so the other window styles survive.
      if (w) w->ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
      b->update();
      result = 0;
      return true;
    }
    case WM_GETDLGCODE: {
      CWnd* w = CWnd::FromHandle(b);
      // These codes tell a dialog how to treat the button, for example which one is the default
      // for Enter. A button without a window object counts as an ordinary push button.
      const DWORD type = w ? (w->GetStyle() & BS_TYPEMASK) : BS_PUSHBUTTON;
      if (type == BS_DEFPUSHBUTTON) result = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      else if (type == BS_PUSHBUTTON || type == BS_OWNERDRAW || type == BS_PUSHBOX) result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) result = DLGC_BUTTON | DLGC_RADIOBUTTON;
      else result = DLGC_BUTTON;
      return true;
    }
    default:
      return false;
  }
}

// Updates the stored margin of each side whose flag is set. The caller must then hand the stored
// values to the widget, since nothing moves here.
template <class E>
void SetMargins(E* e, WPARAM which, LPARAM lp) {
  if (which & EC_LEFTMARGIN) e->leftMargin = LOWORD(lp);
  if (which & EC_RIGHTMARGIN) e->rightMargin = HIWORD(lp);
}

bool EditMessage(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto* le = dynamic_cast<LineEditWidget*>(w);
  auto* te = dynamic_cast<TextEditWidget*>(w);
  // Both casts fail for anything that is no edit, and false lets NativeControlMessage try the list
  // and combo handlers next.
  if (!le && !te) return false;
  switch (message) {
    case EM_SETSEL: {
      int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      int end = static_cast<int>(lParam);
      // Qt counts a closing paragraph mark in each document, so an empty one has a characterCount
      // of 1 and a length of 0.
      const int len = le ? static_cast<int>(le->text().size()) : static_cast<int>(te->document()->characterCount() - 1);
      if (start < 0) {  // -1 removes the selection
        start = end = le ? le->cursorPosition() : te->textCursor().position();
      }
      // An end below 0 or past the text means its end. With 5 characters, 0 and -1 select 0 to 5,
      // while 9 and 9 put the caret at 5.
      if (end < 0 || end > len) end = len;
      start = std::min(start, len);
      if (le) le->setSelection(start, end - start);
      else {
        QTextCursor c = te->textCursor();
        c.setPosition(start);
        // The anchor stays at start and the caret goes to end, so typing with Shift extends the
        // selection from its end.
        c.setPosition(end, QTextCursor::KeepAnchor);
        te->setTextCursor(c);
      }
      result = 0;
      return true;
    }
    case EM_GETSEL: {
      int s, e;
      if (le) {
        // QLineEdit reports a selectionStart of -1 when nothing is selected, so the caret position
        // is given for both ends instead.
        s = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        e = le->hasSelectedText() ? le->selectionEnd() : s;
      } else {
        s = te->textCursor().selectionStart();
        e = te->textCursor().selectionEnd();
      }
      // Either pointer may be null. The packed result carries the same two numbers, but cut to 16
      // bits each.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(e);
      result = MAKELONG(static_cast<WORD>(s), static_cast<WORD>(e));
      return true;
    }
    case EM_REPLACESEL:
      if (le) le->insert(ToQt(reinterpret_cast<LPCTSTR>(lParam)));
      else {
        // The flag keeps the program's insertion from sending EN_CHANGE. It also skips the
        // conversion, which is needed only for what the user enters.
        te->programmatic = true;
        te->insertPlainText(ToQt(reinterpret_cast<LPCTSTR>(lParam)).replace("\r\n", "\n"));
        te->programmatic = false;
      }
      result = 0;
      return true;
    case EM_SETREADONLY: {
      if (le) le->setReadOnly(wParam != 0);
      else te->setReadOnly(wParam != 0);
      // The style bit is set directly so that GetStyle agrees with the widget.
      if (CWnd* wnd = CWnd::FromHandle(w)) wnd->Private()->style = wParam ? (wnd->Private()->style | ES_READONLY) : (wnd->Private()->style & ~ES_READONLY);
      result = TRUE;
      return true;
    }
    case EM_GETLINECOUNT: {
      if (le) {
        result = 1;
      } else {
        // Lines as wrapped at the width the text has inside the control,
        // from the control's own width (its viewport is sized only once the
        // control is laid out, which a dialog being set up has not done).
        const int inside = te->width() - 2 * te->frameWidth() - te->leftMargin - te->rightMargin;
        // For a width of 200, a frame of 1, margins of 3 and 3 and a document margin of 2, inside
        // is 192 and the text gets 188. The floor of 1 keeps the layout valid in a control that
        // has no size yet.
        const qreal width = std::max<qreal>(1, inside - 2 * te->document()->documentMargin());
        int lines = 0;
        for (QTextBlock b = te->document()->begin(); b.isValid(); b = b.next()) {
          QTextLayout layout(b.text(), te->font());
          layout.setTextOption(TextEditWidget::WrapOption(te));
          layout.beginLayout();
          int n = 0;
          while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            ++n;
          }
          layout.endLayout();
          // An empty paragraph lays out no text but still shows as a line, so it counts as one.
          lines += std::max(1, n);
        }
        result = std::max(1, lines);
      }
      return true;
    }
    case EM_SETMARGINS:
      if (le) {
        SetMargins(le, wParam, lParam);
        le->setTextMargins(le->leftMargin, 0, le->rightMargin, 0);
      } else {
        SetMargins(te, wParam, lParam);
        te->ApplyMargins();
      }
      result = 0;
      return true;
    case EM_GETMARGINS:
      result = le ? MAKELONG(le->leftMargin, le->rightMargin) : MAKELONG(te->leftMargin, te->rightMargin);
      return true;
    case EM_LIMITTEXT:
      // Zero asks for the default limit, not for an empty edit.
      if (le) le->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
      result = 0;
      return true;
    case WM_GETDLGCODE:
      result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (te ? DLGC_WANTALLKEYS : 0);
      // A multi-line edit wants all keys so that Enter starts a new line. Once it is read-only,
      // Enter and Escape go back to the dialog.
      if (te && te->isReadOnly()) result &= ~DLGC_WANTALLKEYS;
      return true;
    default:
      return false;
  }
}

bool ListMessage(ListWidget* l, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const int row = RowOf(wParam);
  auto valid = [&](int r) { return r >= 0 && r < l->count(); };
  // Silences LBN_SELCHANGE for the rest of its block and clears the flag on each way out. It
  // clears the flag without restoring an earlier value, so two guards must not be nested.
  struct Quiet {
    ListWidget* l;
    explicit Quiet(ListWidget* x) : l(x) { l->programmatic = true; }
    ~Quiet() { l->programmatic = false; }
  };
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      Quiet q(l);
      auto* item = new QListWidgetItem(ToQt(reinterpret_cast<LPCTSTR>(lParam)));
      // LB_ADDSTRING and an index outside 0 to count both append. An index equal to count is
      // allowed and means the end.
      int at = message == LB_ADDSTRING || row < 0 || row > l->count() ? l->count() : row;
      l->insertItem(at, item);
      // A sorting list may have moved the item, so its place is looked up after the insertion and
      // not taken from at.
      result = l->row(item);
      return true;
    }
    case LB_DELETESTRING:
      // takeItem gives up ownership of the item, hence the delete below. The answer is the number
      // of items left.
      if (!valid(row)) { result = LB_ERR; return true; }
      { Quiet q(l); delete l->takeItem(row); }
      result = l->count();
      return true;
    case LB_RESETCONTENT: { Quiet q(l); l->clear(); result = 0; return true; }
    case LB_GETCOUNT: result = l->count(); return true;
    case LB_GETCURSEL: {
      // The selection is asked and not the current row, because Qt can keep a current row while
      // nothing is selected.
      const QList<QListWidgetItem*> selected = l->selectedItems();
      result = selected.isEmpty() ? LB_ERR : l->row(selected.front());
      return true;
    }
    case LB_SETCURSEL: {
      Quiet q(l);
      if (!valid(row)) { l->setCurrentRow(-1); l->clearSelection(); result = row == -1 ? LB_ERR : LB_ERR; return true; }
      l->setCurrentRow(row);
      result = row;
      return true;
    }
    case LB_GETTEXT:
      if (!valid(row)) { result = LB_ERR; return true; }
      *reinterpret_cast<CString*>(lParam) = FromQt(l->item(row)->text());
      result = reinterpret_cast<CString*>(lParam)->GetLength();
      return true;
    case LB_GETTEXTLEN:
      // The length is that of the converted text, the same number LB_GETTEXT returns, and not the
      // count of Qt's UTF-16 units.
      result = valid(row) ? FromQt(l->item(row)->text()).GetLength() : LB_ERR;
      return true;
    case LB_GETITEMDATA:
      result = valid(row) ? static_cast<LRESULT>(l->item(row)->data(Qt::UserRole).value<qulonglong>()) : LB_ERR;
      return true;
    case LB_SETITEMDATA:
      if (!valid(row)) { result = LB_ERR; return true; }
      // Item data is stored under UserRole as a 64-bit number. ListDelegate reads it from there
      // for itemData, so the role and the type must match on both sides.
      l->item(row)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
      result = 0;
      return true;
    case LB_FINDSTRINGEXACT: {
      const QString t = ToQt(reinterpret_cast<LPCTSTR>(lParam));
      const int n = l->count();
      for (int k = 1; k <= n; ++k) {
        // Starts after row and wraps round, ending with row itself. With n = 3 and row = 2 it
        // visits 0, 1, 2, and with row = -1 it begins at 0. An empty list skips the loop, so there
        // is no division by zero.
        const int i = (row + k + n) % n;
        if (l->item(i)->text().compare(t, Qt::CaseInsensitive) == 0) { result = i; return true; }
      }
      result = LB_ERR;
      return true;
    }
    case LB_GETTOPINDEX: {
      // Looks for the item one pixel inside the view's corner. An empty list has none there and
      // answers 0.
      const QModelIndex top = l->indexAt(QPoint(1, 1));
      result = top.isValid() ? top.row() : 0;
      return true;
    }
    case LB_SETTOPINDEX:
      if (!valid(row)) { result = LB_ERR; return true; }
      l->scrollToItem(l->item(row), QAbstractItemView::PositionAtTop);
      result = 0;
      return true;
    case LB_GETITEMRECT: {
      if (!valid(row)) { result = LB_ERR; return true; }
      // The rectangle is in the list's visible coordinates and moves as the list scrolls. One is
      // added to right and bottom because RECT excludes its last edge.
      const QRect r = l->visualItemRect(l->item(row));
      *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      result = 0;
      return true;
    }
    case LB_SETITEMHEIGHT:
      // The height is kept with the item and read in ListDelegate::sizeHint, for owner-drawn lists
      // alone. An invalid row sets it for the items present now.
      if (valid(row)) l->item(row)->setData(Qt::UserRole + 1, static_cast<int>(LOWORD(lParam)));
      else for (int i = 0; i < l->count(); ++i) l->item(i)->setData(Qt::UserRole + 1, static_cast<int>(LOWORD(lParam)));
      // Makes the view ask for the sizes again. Without it the old heights would stay until the
      // next layout.
      l->doItemsLayout();
      result = 0;
      return true;
    case LB_GETITEMHEIGHT:
      result = valid(row) ? l->visualItemRect(l->item(row)).height() : QFontMetrics(l->font()).height();
      return true;
    case WM_GETDLGCODE:
      result = DLGC_WANTARROWS | DLGC_WANTCHARS;
      return true;
    default:
      return false;
  }
}

bool ComboMessage(ComboWidget* c, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const int row = RowOf(wParam);
  auto valid = [&](int r) { return r >= 0 && r < c->count(); };
  // The program's own changes must not look like choices of the user, so Qt's signals stay blocked
  // until the message is done. Notifications sent by a direct call, such as those of showPopup,
  // are not affected.
  const QSignalBlocker quiet(c);
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      const QString t = ToQt(reinterpret_cast<LPCTSTR>(lParam));
      int at = c->count();
      if (message == CB_INSERTSTRING && row >= 0 && row <= c->count()) at = row;
      // Only CB_ADDSTRING follows the sort order. CB_INSERTSTRING puts the entry where the program
      // says.
      if (message == CB_ADDSTRING && c->property("vinacleSort").toBool()) {
        // Walks past each entry that is not greater. Adding "banana" to "Apple" and "cherry" stops
        // at "cherry" and inserts at 1, and an equal entry goes after those already there.
        at = 0;
        while (at < c->count() && c->itemText(at).compare(t, Qt::CaseInsensitive) <= 0) ++at;
      }
      // Qt selects the first entry added to an empty combo, which would overwrite the edit part.
      // What stood there is saved and put back.
      const QString keep = c->isEditable() ? c->currentText() : QString();
      c->insertItem(at, t);
      if (c->isEditable()) c->setEditText(keep);
      result = at;
      return true;
    }
    case CB_DELETESTRING:
      if (!valid(row)) { result = CB_ERR; return true; }
      c->removeItem(row);
      result = c->count();
      return true;
    case CB_RESETCONTENT: c->clear(); result = 0; return true;
    case CB_GETCOUNT: result = c->count(); return true;
    case CB_GETCURSEL: result = c->currentIndex(); return true;
    case CB_SETCURSEL:
      c->setCurrentIndex(valid(row) ? row : -1);
      // Removing the selection also empties the edit part, which may hold typed text that belongs
      // to no entry.
      if (!valid(row) && c->isEditable()) c->setEditText(QString());
      result = valid(row) ? row : CB_ERR;
      return true;
    case CB_GETLBTEXT:
      if (!valid(row)) { result = CB_ERR; return true; }
      *reinterpret_cast<CString*>(lParam) = FromQt(c->itemText(row));
      result = reinterpret_cast<CString*>(lParam)->GetLength();
      return true;
    case CB_GETLBTEXTLEN: result = valid(row) ? FromQt(c->itemText(row)).GetLength() : CB_ERR; return true;
    case CB_GETITEMDATA:
      result = valid(row) ? static_cast<LRESULT>(c->itemData(row).value<qulonglong>()) : CB_ERR;
      return true;
    case CB_SETITEMDATA:
      if (!valid(row)) { result = CB_ERR; return true; }
      c->setItemData(row, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
      result = 0;
      return true;
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING: {
      const QString t = ToQt(reinterpret_cast<LPCTSTR>(lParam));
      const int n = c->count();
      for (int k = 1; k <= n; ++k) {
        // The same wrapping search as in list boxes: row = -1 begins at the first entry, and row
        // itself comes last.
        const int i = (row + k + n) % n;
        const bool hit = message == CB_FINDSTRINGEXACT ? c->itemText(i).compare(t, Qt::CaseInsensitive) == 0
                                                       : c->itemText(i).startsWith(t, Qt::CaseInsensitive);
        if (hit) { result = i; return true; }
      }
      result = CB_ERR;
      return true;
    }
    case CB_SHOWDROPDOWN:
      // Opening and closing pass through ComboWidget, so the parent gets CBN_DROPDOWN and
      // CBN_CLOSEUP here as it does for the user.
      if (wParam) c->showPopup();
      else c->hidePopup();
      result = TRUE;
      return true;
    case CB_SETDROPPEDWIDTH:
      // Sets a least width for the view, so a list wider than this is not made narrower.
      if (c->view()) c->view()->setMinimumWidth(static_cast<int>(wParam));
      result = static_cast<LRESULT>(wParam);
      return true;
    case CB_GETDROPPEDSTATE: result = c->view() && c->view()->isVisible(); return true;
    case CB_SETEDITSEL:
      if (c->lineEdit()) {
        const int s = LOWORD(lParam), e = HIWORD(lParam);
        const int len = static_cast<int>(c->lineEdit()->text().size());
        // 0xFFFF stands for the end of the text. With 5 characters, a low word of 0 and a high
        // word of 0xFFFF select 0 to 5.
        const int end = (e == 0xFFFF || e > len) ? len : e;
        c->lineEdit()->setSelection(std::min<int>(s, len), end - std::min<int>(s, len));
      }
      result = TRUE;
      return true;
    case CB_GETEDITSEL:
      if (c->lineEdit()) {
        QLineEdit* e = c->lineEdit();
        // Without a selection both words hold the caret position. A combo without an edit part
        // answers 0.
        const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        const int en = e->hasSelectedText() ? e->selectionEnd() : s;
        result = MAKELONG(static_cast<WORD>(s), static_cast<WORD>(en));
      } else {
        result = 0;
      }
      return true;
    case CB_LIMITTEXT:
      if (c->lineEdit()) c->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
      result = TRUE;
      return true;
    case WM_GETDLGCODE: result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL; return true;
    default:
      return false;
  }
}

}  // namespace

// The single entry for messages to a widget. True means answered, with the answer in result, and
// false leaves the message to the caller. Font and text messages come first because they work
// alike for the different widgets, then the handler for the widget's kind is tried.
bool NativeControlMessage(QWidget* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!w || dynamic_cast<PlainWindow*>(w)) {
    // A plain window takes the font for its widget, yet false is returned so that the window's own
    // handling still sees the message.
    if (message == WM_SETFONT && w && wParam) w->setFont(gdi::ToQFont(reinterpret_cast<CFont*>(wParam)->GetSafeHandle()));
    return false;
  }
  if (message == WM_SETFONT) {
    // The font object is recorded even when null, while the widget changes its font only for a
    // real one. A nonzero lParam asks for a repaint.
    if (CWnd* wnd = CWnd::FromHandle(w)) wnd->Private()->font = reinterpret_cast<CFont*>(wParam);
    if (wParam) w->setFont(gdi::ToQFont(reinterpret_cast<CFont*>(wParam)->GetSafeHandle()));
    if (lParam) w->update();
    result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    CWnd* wnd = CWnd::FromHandle(w);
    result = reinterpret_cast<LRESULT>(wnd ? wnd->GetFont() : nullptr);
    return true;
  }
  if (TextMessage(w, message, lParam, result)) return true;
  if (auto* b = dynamic_cast<QAbstractButton*>(w)) return ButtonMessage(b, message, wParam, result);
  if (auto* l = dynamic_cast<LabelWidget*>(w)) {
    if (message == STM_SETICON) {
      // The old icon is read before it is replaced, since it is the answer.
      result = reinterpret_cast<LRESULT>(l->icon);
      l->icon = reinterpret_cast<HICON>(wParam);
      l->update();
      return true;
    }
    if (message == STM_GETICON) {
      result = reinterpret_cast<LRESULT>(l->icon);
      return true;
    }
    if (message == WM_GETDLGCODE) {
      result = DLGC_STATIC;
      return true;
    }
    return false;
  }
  // EditMessage checks the widget's type itself and returns false for other widgets, so a list box
  // or a combo box passes on to the lines below.
  if (EditMessage(w, message, wParam, lParam, result)) return true;
  if (auto* l = dynamic_cast<ListWidget*>(w)) return ListMessage(l, message, wParam, lParam, result);
  if (auto* c = dynamic_cast<ComboWidget*>(w)) return ComboMessage(c, message, wParam, lParam, result);
  return false;
}
