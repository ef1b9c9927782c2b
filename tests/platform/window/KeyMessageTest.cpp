// Key messages rebuilt from Qt key events.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <vector>

#include "WindowTestUtil.h"
#include "platform/window/KeyTranslate.h"

namespace {

// Checks how Qt key events turn into window messages and how those messages travel through
// windows. The first tests call TranslateKey directly and compare message numbers, wParam values
// and lParam bits. The later ones send QKeyEvents to a window whose handlers log what arrives, at
// first alone and then below a parent that overrides PreTranslateMessage, so the log shows what
// the parent let through. Tests that create windows call EnsureTestApp first and create the parent
// before its child.
struct KeyCase {
  const char* name;
  int qtKey;
  Qt::KeyboardModifiers mods;
  QString text;
  std::vector<std::pair<UINT, WPARAM>> expected;
};

TEST(KeyMessages, GiveTheVirtualKeysAndWindows1252Characters) {
  // WM_KEYDOWN carries a virtual key, while WM_CHAR carries a Windows-1252 byte: U+20AC becomes
  // 0x80, and U+0416, which has no place there, becomes '?'. Ctrl+A without text still yields
  // character 1 ('A' - 64), but Ctrl+5 yields no character although its text is "5". Ctrl with Alt
  // counts as AltGr, so it gives plain key messages where Alt alone gives WM_SYSKEYDOWN and
  // WM_SYSCHAR.
  const std::vector<KeyCase> cases = {
      {"letter", Qt::Key_A, Qt::NoModifier, "a", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}}},
      {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}}},
      {"digit row", Qt::Key_7, Qt::NoModifier, "7", {{WM_KEYDOWN, '7'}, {WM_CHAR, '7'}}},
      {"shifted digit", Qt::Key_Exclam, Qt::ShiftModifier, "!", {{WM_KEYDOWN, '1'}, {WM_CHAR, '!'}}},
      {"keypad digit", Qt::Key_7, Qt::KeypadModifier, "7", {{WM_KEYDOWN, VK_NUMPAD0 + 7}, {WM_CHAR, '7'}}},
      {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", {{WM_KEYDOWN, VK_ADD}, {WM_CHAR, '+'}}},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
      {"e acute", Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)), {{WM_CHAR, 0xE9}}},
      {"euro sign", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x20AC)), {{WM_CHAR, 0x80}}},
      {"outside 1252", Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x0416)), {{WM_CHAR, '?'}}},
      {"ctrl+z", Qt::Key_Z, Qt::ControlModifier, "\x1a", {{WM_KEYDOWN, 'Z'}, {WM_CHAR, 26}}},
      {"ctrl+a without text", Qt::Key_A, Qt::ControlModifier, "", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 1}}},
      {"ctrl+digit", Qt::Key_5, Qt::ControlModifier, "5", {{WM_KEYDOWN, '5'}}},
      {"delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", {{WM_KEYDOWN, VK_DELETE}}},
      {"left arrow", Qt::Key_Left, Qt::NoModifier, "", {{WM_KEYDOWN, VK_LEFT}}},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}}},
      {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}}},
      {"return", Qt::Key_Return, Qt::NoModifier, "\r", {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
      {"f1", Qt::Key_F1, Qt::NoModifier, "", {{WM_KEYDOWN, VK_F1}}},
      {"alt+f", Qt::Key_F, Qt::AltModifier, "f", {{WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}}},
      {"altgr euro", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, QString(QChar(0x20AC)),
       {{WM_KEYDOWN, 'E'}, {WM_CHAR, 0x80}}},
      {"shift", Qt::Key_Shift, Qt::ShiftModifier, "", {{WM_KEYDOWN, VK_SHIFT}}},
      {"semicolon", Qt::Key_Semicolon, Qt::NoModifier, ";", {{WM_KEYDOWN, VK_OEM_1}, {WM_CHAR, ';'}}},
  };
  for (const KeyCase& c : cases) {
    const auto msgs = TranslateKey(QEvent::KeyPress, c.qtKey, c.mods, c.text, false, 0);
    // The vectors are compared whole, so a missing, additional or reordered message fails the
    // case; lParam is left out here.
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const auto& m : msgs) got.emplace_back(m.message, m.wParam);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(KeyMessages, KeepTheKeypadApartAndMarkExtendedKeys) {
  // Reads the first message, the key down; front() needs a key that yields at least one message.
  auto lp = [](int key, Qt::KeyboardModifiers mods) {
    return TranslateKey(QEvent::KeyPress, key, mods, "", false, 0).front().lParam;
  };
  // The two pairs run opposite ways: the arrow is extended away from the keypad, Enter is extended
  // on it.
  EXPECT_TRUE(lp(Qt::Key_Left, Qt::NoModifier) & KF_EXTENDED_BIT);
  EXPECT_FALSE(lp(Qt::Key_Left, Qt::KeypadModifier) & KF_EXTENDED_BIT);
  EXPECT_TRUE(lp(Qt::Key_Enter, Qt::KeypadModifier) & KF_EXTENDED_BIT);
  EXPECT_FALSE(lp(Qt::Key_Return, Qt::NoModifier) & KF_EXTENDED_BIT);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Slash, true), VK_DIVIDE);
  EXPECT_EQ(VirtualKeyFromQt(Qt::Key_Slash, false), VK_OEM_2);
}

TEST(KeyMessages, ReleasesGiveKeyUpAndAutoRepeatReleasesNothing) {
  auto up = TranslateKey(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", false, 0);
  // Stops the test before up[0] is read from an empty vector, and shows that a release gives no
  // character even when the event has text.
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].message, WM_KEYUP);
  EXPECT_EQ(up[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_TRUE(up[0].lParam & KF_UP_BIT);
  EXPECT_TRUE(TranslateKey(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a", true, 0).empty());
  // Unlike the repeated release, a repeated press is kept with its character, and its key down
  // says the key was already down.
  auto repeat = TranslateKey(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true, 0);
  ASSERT_EQ(repeat.size(), 2u);
  EXPECT_TRUE(repeat[0].lParam & KF_PREVDOWN_BIT);
}

// A window with the focus, fed the events X11 sends for a held key.
class KeyWnd : public CWnd {
 public:
  // Holds arrivals in order; the second value is a virtual key for key down and key up, but a
  // character code for WM_CHAR.
  std::vector<std::pair<UINT, UINT>> log;
  void OnKeyDown(UINT ch, UINT, UINT) override { log.emplace_back(WM_KEYDOWN, ch); }
  void OnKeyUp(UINT ch, UINT, UINT) override { log.emplace_back(WM_KEYUP, ch); }
  void OnChar(UINT ch, UINT, UINT) override { log.emplace_back(WM_CHAR, ch); }
};

TEST(KeyMessages, AHeldKeyReachesTheWindowWithOneKeyUp) {
  EnsureTestApp();
  KeyWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "keys", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  auto send = [&](QEvent::Type t, bool repeat) {
    QKeyEvent e(t, Qt::Key_B, Qt::NoModifier, "b", repeat);
    // sendEvent delivers before it returns, so the event can live on the stack and the log can be
    // read without pumping.
    QCoreApplication::sendEvent(w.m_hWnd, &e);
  };
  send(QEvent::KeyPress, false);
  send(QEvent::KeyRelease, true);
  send(QEvent::KeyPress, true);
  send(QEvent::KeyRelease, false);
  // The four events give 2 + 0 + 2 + 1 entries, the repeated release adding none.
  const std::vector<std::pair<UINT, UINT>> expected = {
      {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYDOWN, 'B'}, {WM_CHAR, 'b'}, {WM_KEYUP, 'B'}};
  EXPECT_EQ(w.log, expected);
}

// PreTranslateMessage sees keys first, from the target up to its parents.
class EatEscape : public CWnd {
 public:
  int eaten = 0;
  BOOL PreTranslateMessage(MSG* msg) override {
    // Only the key down is matched, yet taking it also keeps character 27 from the child, whose
    // log starts with X.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
      ++eaten;
      return TRUE;
    }
    return FALSE;
  }
};

TEST(KeyMessages, APreTranslatingParentCanTakeAKeyAndItsCharacter) {
  EnsureTestApp();
  EatEscape parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  KeyWnd child;
  ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 5));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
  QCoreApplication::sendEvent(child.m_hWnd, &esc);
  QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QCoreApplication::sendEvent(child.m_hWnd, &x);
  EXPECT_EQ(parent.eaten, 1);
  const std::vector<std::pair<UINT, UINT>> expected = {{WM_KEYDOWN, 'X'}, {WM_CHAR, 'x'}};
  EXPECT_EQ(child.log, expected);
}

}  // namespace

#include "platform/window/Accelerator.h"

namespace {

// A frame that turns its accelerators into commands before the focus sees them.
class FrameWnd : public CWnd {
 public:
  CAcceleratorTable accel;
  std::vector<UINT> commands;
  FrameWnd() {
    // Modifiers must match exactly: Ctrl+S does not trigger the Ctrl+Shift+S entry, nor does a
    // plain Z trigger Ctrl+Z.
    static const ACCEL table[] = {{FVIRTKEY | FCONTROL, 'Z', 57643}, {FVIRTKEY | FCONTROL, 'Y', 57644},
                                  {FVIRTKEY, VK_DELETE, 32800}, {FVIRTKEY | FCONTROL | FSHIFT, 'S', 32801}};
    // The count must equal the number of rows in the table.
    accel.Create(table, 4);
    // The range takes in all four command ids. The handler captures this, so the frame must stay
    // at its address while commands can arrive.
    MapCommandRange(32000, 60000, [this](UINT id) { commands.push_back(id); });
  }
  // A nonzero result from Translate ends the message here, so the view gets neither the key down
  // nor its character.
  BOOL PreTranslateMessage(MSG* msg) override { return accel.Translate(this, msg); }
};

TEST(Accelerators, BecomeCommandsAndTheKeyGoesNoFurther) {
  EnsureTestApp();
  FrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "f", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  KeyWnd view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &frame, 1));
  auto press = [&](int key, Qt::KeyboardModifiers mods, const char* text) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(view.m_hWnd, &e);
  };
  press(Qt::Key_Z, Qt::ControlModifier, "\x1a");
  press(Qt::Key_Delete, Qt::NoModifier, "");
  press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "\x13");
  press(Qt::Key_S, Qt::ControlModifier, "\x13");  // not in the table
  press(Qt::Key_Z, Qt::NoModifier, "z");           // a plain letter
  EXPECT_EQ(frame.commands, (std::vector<UINT>{57643, 32800, 32801}));
  // Only the two presses without a matching accelerator reach the view; 19 is the Ctrl+S
  // character, 'S' - 64.
  const std::vector<std::pair<UINT, UINT>> expected = {{WM_KEYDOWN, 'S'}, {WM_CHAR, 19}, {WM_KEYDOWN, 'Z'}, {WM_CHAR, 'z'}};
  EXPECT_EQ(view.log, expected);
  // The last press carried no modifiers, so Ctrl reads as up although no release of it was ever
  // sent.
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

}  // namespace
