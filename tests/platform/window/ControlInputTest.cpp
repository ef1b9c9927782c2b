// The standard controls as the user drives them: keys typed into the edit
// part, clicks on list entries, and what the owner reads in the handler of
// each notification.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"

namespace {

// A notification as its owner saw it: the code, the selection and the text
// read inside the handler.
struct Seen {
  UINT code;
  int sel;
  std::string text;
};

class Owner : public CWnd {
 public:
  std::vector<Seen> seen;
  CWnd* control = nullptr;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    const UINT code = HIWORD(wParam);
    if (auto* c = dynamic_cast<CComboBox*>(control)) seen.push_back({code, c->GetCurSel(), c->GetWindowText().GetString()});
    if (auto* l = dynamic_cast<CListBox*>(control)) {
      CString t;
      if (l->GetCurSel() >= 0) l->GetText(l->GetCurSel(), t);
      seen.push_back({code, l->GetCurSel(), t.GetString()});
    }
    return TRUE;
  }
  BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0); }
  const Seen* Last(UINT code) const {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
};

TEST(EditableComboBox, TypingOtherTextThanTheSelectedEntrysClearsTheSelection) {
  EnsureTestApp();
  struct Case {
    const char* name;
    int selected;        // entry selected before typing
    bool replace;        // the typed text replaces the whole edit text
    const char* typed;
    int selWhileTyping;  // the selection read in the last CBN_EDITCHANGE
    const char* text;
  };
  const Case cases[] = {
      {"a number not listed", 2, true, "150", -1, "150"},
      {"zero", 2, true, "0", -1, "0"},
      {"a size with a decimal", 0, true, "10.5", -1, "10.5"},
      {"a prefix of a listed entry", 3, true, "1", -1, "1"},
      {"text added to the entry", 1, false, "5", -1, "95"},
      {"nothing selected", -1, true, "33", -1, "33"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    ASSERT_TRUE(owner.Make());
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(10, 10, 110, 200), &owner, 70));
    owner.control = &combo;
    for (const char* s : {"8", "9", "10", "12"}) combo.AddString(s);
    combo.SetCurSel(c.selected);
    QLineEdit* edit = static_cast<QComboBox*>(combo.m_hWnd)->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    if (c.replace) edit->selectAll();
    else edit->end(false);
    input::Type(edit, c.typed);
    const Seen* change = owner.Last(CBN_EDITCHANGE);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->sel, c.selWhileTyping);
    EXPECT_EQ(change->text, c.text);
    EXPECT_EQ(combo.GetCurSel(), c.selWhileTyping);
    EXPECT_EQ(combo.GetWindowText(), c.text);
    EXPECT_EQ(combo.GetCount(), 4);
    owner.DestroyWindow();
  }
}

TEST(EditableComboBox, EnterNeitherAddsTheTypedTextNorCompletesIt) {
  EnsureTestApp();
  Owner owner;
  ASSERT_TRUE(owner.Make());
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(10, 10, 110, 200), &owner, 70));
  owner.control = &combo;
  for (const char* s : {"8", "36", "72"}) combo.AddString(s);
  QLineEdit* edit = static_cast<QComboBox*>(combo.m_hWnd)->lineEdit();
  edit->setFocus();
  input::Type(edit, "3");
  EXPECT_EQ(combo.GetWindowText(), "3");
  input::Key(edit, Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetWindowText(), "3");
  EXPECT_EQ(combo.GetCurSel(), -1);
  owner.DestroyWindow();
}

// A click moves the selection before the owner hears of it, as the arrow
// keys do.
TEST(ListBox, SelectionChangeIsSentAfterTheSelectionMoved) {
  EnsureTestApp();
  struct Case {
    const char* name;
    int from;
    bool click;  // a click on the entry, else the key
    int to;
    int key;
  };
  const Case cases[] = {
      {"click on an entry, none selected", -1, true, 2, 0},
      {"click on another entry", 0, true, 3, 0},
      {"key down", 1, false, 2, Qt::Key_Down},
      {"key up", 2, false, 1, Qt::Key_Up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    ASSERT_TRUE(owner.Make());
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, CRect(10, 10, 200, 200), &owner, 71));
    owner.control = &list;
    for (const char* s : {"Disc", "DVD Case - Plain Paper", "Jewel Case", "Custom"}) list.AddString(s);
    list.SetCurSel(c.from);
    auto* w = static_cast<QListWidget*>(list.m_hWnd);
    w->setFocus();
    if (c.click) input::Click(w->viewport(), w->visualItemRect(w->item(c.to)).center());
    else input::Key(w, c.key);
    ASSERT_EQ(owner.seen.size(), 1u);
    EXPECT_EQ(owner.seen[0].code, static_cast<UINT>(LBN_SELCHANGE));
    EXPECT_EQ(owner.seen[0].sel, c.to);
    EXPECT_EQ(owner.seen[0].text, w->item(c.to)->text().toStdString());
    owner.DestroyWindow();
  }
}

// An owner that moves the thumb by a line or a page, as the image gallery
// does, and lets the bar clamp the position.
class ScrollOwner : public CWnd {
 public:
  CScrollBar bar;
  int page = 0;
  std::vector<int> positions;  // read back in the handler
  void OnVScroll(UINT code, UINT pos, CScrollBar* from) override {
    int p = from->GetScrollPos();
    if (code == SB_PAGEDOWN) p += page;
    else if (code == SB_PAGEUP) p -= page;
    else if (code == SB_LINEDOWN) p += 40;
    else if (code == SB_THUMBTRACK) p = static_cast<int>(pos);
    else return;
    from->SetScrollPos(p);
    positions.push_back(from->GetScrollPos());
  }
  BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0); }
};

TEST(ScrollBar, ClampsThePositionSoThatTheLastPageEndsAtTheRangesEnd) {
  EnsureTestApp();
  struct Case {
    const char* name;
    int max, page;
    const char* how;  // "page": clicks in the trough below the thumb; "set": the program sets a far position
    int last;
  };
  const Case cases[] = {
      {"a page of 500 in 0..924, paged down", 924, 500, "page", 425},
      {"a page of 500 in 0..924, set past the end", 924, 500, "set", 425},
      {"no page", 924, 0, "set", 924},
      {"a page of one unit", 924, 1, "set", 924},
      {"a page larger than the range", 100, 500, "set", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollOwner owner;
    ASSERT_TRUE(owner.Make());
    ASSERT_TRUE(owner.bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(280, 0, 296, 300), &owner, 72));
    owner.page = c.page;
    owner.bar.SetScrollRange(0, c.max, FALSE);
    owner.bar.SetPageSize(c.page);
    int lo = -1, hi = -1;
    owner.bar.GetScrollRange(&lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, c.max);
    auto* w = static_cast<QScrollBar*>(owner.bar.m_hWnd);
    if (std::string(c.how) == "page") {
      for (int i = 0; i < 20; ++i) input::Click(w, QPoint(w->width() / 2, w->height() - 20));
      ASSERT_FALSE(owner.positions.empty());
      EXPECT_EQ(owner.positions.back(), c.last);
    } else {
      owner.bar.SetScrollPos(5000);
    }
    EXPECT_EQ(owner.bar.GetScrollPos(), c.last);
    owner.bar.SetScrollPos(-5);
    EXPECT_EQ(owner.bar.GetScrollPos(), 0);
    owner.DestroyWindow();
  }
}

// Text typed or pasted into any edit shows at once as the program stores
// it, in Windows-1252: what has no place there is a "?".
TEST(EditText, ShowsAtOnceWhatIsStored) {
  EnsureTestApp();
  struct Case {
    const char* name;
    const char* control;  // "line", "lines", "combo"
    bool paste;
    QString given;
    const char* shown;  // Windows-1252, as stored
  };
  const Case cases[] = {
      {"typed into a line edit", "line", false, QString::fromUtf8("Łódź"), "?\xF3" "d?"},
      {"pasted into a line edit", "line", true, QString::fromUtf8("Łódź"), "?\xF3" "d?"},
      {"typed into a multi-line edit", "lines", false, QString::fromUtf8("Łódź"), "?\xF3" "d?"},
      {"pasted into a multi-line edit", "lines", true, QString::fromUtf8("Łódź 😀\nCafé €5"), "?\xF3" "d? ?\r\nCaf\xE9 \x80" "5"},
      {"typed into an editable combo box", "combo", false, QString::fromUtf8("Łódź"), "?\xF3" "d?"},
      {"pasted into an editable combo box", "combo", true, QString::fromUtf8("€ 😀"), "\x80 ?"},
      {"what Windows-1252 holds stays", "line", true, QString::fromUtf8("Björk – „Homogenic“"), "Bj\xF6rk \x96 \x84Homogenic\x93"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    ASSERT_TRUE(owner.Make());
    const std::string kind = c.control;
    std::unique_ptr<CWnd> control;
    QWidget* typeInto = nullptr;
    if (kind == "combo") {
      auto combo = std::make_unique<CComboBox>();
      ASSERT_TRUE(combo->Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 200, 200), &owner, 73));
      typeInto = static_cast<QComboBox*>(combo->m_hWnd)->lineEdit();
      control = std::move(combo);
    } else {
      auto edit = std::make_unique<CEdit>();
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | (kind == "lines" ? ES_MULTILINE | ES_WANTRETURN : ES_AUTOHSCROLL);
      ASSERT_TRUE(edit->Create(style, CRect(10, 10, 250, 100), &owner, 73));
      typeInto = edit->m_hWnd;
      control = std::move(edit);
    }
    typeInto->setFocus();
    if (c.paste) {
      QApplication::clipboard()->setText(c.given);
      input::Key(typeInto, Qt::Key_V, Qt::ControlModifier);
    } else {
      input::Type(typeInto, c.given);
    }
    EXPECT_EQ(control->GetWindowText(), c.shown);
    // The widget shows the same.
    QString shown;
    if (auto* le = dynamic_cast<QLineEdit*>(typeInto)) shown = le->text();
    else shown = static_cast<QPlainTextEdit*>(typeInto)->toPlainText().replace("\n", "\r\n");
    EXPECT_EQ(shown, QString::fromStdU16String(CString(c.shown).ToUtf16()));
    control->DestroyWindow();
    owner.DestroyWindow();
  }
}

// Owners read a buddy's value when its text changes: an up-down control's
// step shows in a one-line buddy as text the edit tells its parent of.
TEST(SpinButton, AStepTellsTheOwnerOfItsOneLineBuddysNewText) {
  EnsureTestApp();
  struct Case {
    const char* name;
    DWORD editStyle;
    int changes;
  };
  const Case cases[] = {
      {"one-line buddy", ES_AUTOHSCROLL, 1},
      {"multi-line buddy", ES_MULTILINE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct EditOwner : CWnd {
      std::vector<std::string> texts;  // read in each EN_CHANGE
      CWnd* edit = nullptr;
      BOOL OnCommand(WPARAM wParam, LPARAM) override {
        if (HIWORD(wParam) == EN_CHANGE && LOWORD(wParam) == 60) texts.push_back(edit->GetWindowText().GetString());
        return TRUE;
      }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.editStyle, CRect(0, 0, 60, 20), &owner, 60));
    owner.edit = &buddy;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(60, 0, 76, 20), &owner, 61));
    spin.SetBuddy(&buddy);
    spin.SetRange(0, 255);
    spin.SetPos(1);
    owner.texts.clear();
    const QList<QToolButton*> arrows = spin.m_hWnd->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    input::Click(arrows[0], arrows[0]->rect().center());  // the upper arrow
    EXPECT_EQ(buddy.GetWindowText(), "2");
    ASSERT_EQ(static_cast<int>(owner.texts.size()), c.changes);
    if (c.changes) {
      EXPECT_EQ(owner.texts[0], "2");
    }
    owner.DestroyWindow();
  }
}

// An up-down steps from the number the user typed into its buddy, as the
// system's buddy-integer up-down does; text that is no number in the range
// leaves it stepping from its own position.
TEST(SpinButton, StepsFromTheNumberTypedIntoItsBuddy) {
  EnsureTestApp();
  struct Case {
    const char* typed;
    int arrow;  // 0 the upper, 1 the lower
    const char* shown;
  } cases[] = {
      {"5", 0, "6"}, {"5", 1, "4"}, {"1,000", 0, "1001"}, {"abc", 0, "4"}, {"99999", 0, "4"}, {"", 1, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.arrow ? " down" : " up"));
    Owner owner;
    ASSERT_TRUE(owner.Make());
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 60, 20), &owner, 60));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(60, 0, 76, 20), &owner, 61));
    spin.SetBuddy(&buddy);
    spin.SetRange(1, 9999);
    spin.SetPos(3);
    buddy.m_hWnd->setFocus();
    input::Key(buddy.m_hWnd, Qt::Key_A, Qt::ControlModifier);
    input::Key(buddy.m_hWnd, Qt::Key_Backspace);
    input::Type(buddy.m_hWnd, c.typed);
    const QList<QToolButton*> arrows = spin.m_hWnd->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    input::Click(arrows[c.arrow], arrows[c.arrow]->rect().center());
    EXPECT_EQ(buddy.GetWindowText(), c.shown);
    EXPECT_EQ(std::to_string(spin.GetPos()), c.shown);
    owner.DestroyWindow();
  }
}

// Styles of edits as the user sees them: a number-only edit takes typed
// digits only; a multi-line edit centres or right-aligns its lines.
TEST(EditStyles, ANumberOnlyEditTakesTypedDigitsOnly) {
  EnsureTestApp();
  struct Case {
    const char* name;
    DWORD style;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"number-only", ES_NUMBER, "1a2-", "12"},
      {"plain", 0, "1a2-", "1a2-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    ASSERT_TRUE(owner.Make());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, CRect(10, 10, 100, 30), &owner, 74));
    edit.m_hWnd->setFocus();
    input::Type(edit.m_hWnd, c.typed);
    EXPECT_EQ(edit.GetWindowText(), c.shown);
    owner.DestroyWindow();
  }
}

TEST(EditStyles, AMultiLineEditAlignsItsLinesAsItsStyleSays) {
  EnsureTestApp();
  struct Case {
    const char* name;
    DWORD align;
    int left, right;  // the text's ink: at most this far from the left or the right edge
  };
  const Case cases[] = {
      {"centred", ES_CENTER, -1, -1},
      {"right", ES_RIGHT, 1000, 12},
      {"left", ES_LEFT, 12, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Owner owner;
    ASSERT_TRUE(owner.Make());
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | c.align, CRect(0, 0, 240, 40), &owner, 75));
    edit.SetWindowText("Thanks");
    const QImage shown = edit.m_hWnd->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = shown.pixel(shown.width() - 3, shown.height() - 3);
    int first = shown.width(), last = -1;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) != background && x > 2 && x < shown.width() - 3) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_GE(last, first);
    const int fromLeft = first, fromRight = shown.width() - 1 - last;
    if (c.left < 0) {
      EXPECT_NEAR(fromLeft, fromRight, 6);
    } else {
      EXPECT_LE(fromLeft, c.left);
      EXPECT_LE(fromRight, c.right);
    }
    owner.DestroyWindow();
  }
}

}  // namespace
