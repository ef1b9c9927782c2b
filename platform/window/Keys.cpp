/*
 * Turns Qt key events into Windows key messages and answers queries about which keys are down.
 * TranslateKeyEvent unpacks an event for TranslateKey, which looks up the virtual-key code and
 * returns the messages without touching any shared state. The key state is a separate path:
 * NoteKeyState and NoteKeyEventModifiers store what their callers report, and GetKeyState and
 * GetAsyncKeyState read it through StateOf. Only GetKeyState takes the noted event modifiers into
 * account.
 */
#include <QGuiApplication>
#include <QCursor>
#include <array>
#include <atomic>

#include "platform/strings/String.h"
#include "platform/window/KeyTranslate.h"
#include "platform/window/Wnd.h"

namespace {

// Keys held down, by virtual-key code (main thread writes, any thread reads).
std::array<std::atomic<bool>, 256> g_keyDown{};
// The modifiers of the key event being dispatched (events that did not come
// from the window system do not change Qt's own state).
std::atomic<int> g_eventModifiers{0};

struct KeyMap {
  int qt;
  UINT vk;
};

// Searched from the top for the keys that VirtualKeyFromQt's range tests do not cover. Qt names a
// key by the symbol it gives, so Shift+1 on a US keyboard arrives as Key_Exclam and has to be led
// back to '1'.
constexpr KeyMap kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},       {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},        {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Help, VK_HELP},       {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},     {Qt::Key_Super_R, VK_RWIN},    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
    // Punctuation by the key that carries it on a US keyboard, shifted or not.
    {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Colon, VK_OEM_1},     {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},    {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},      {Qt::Key_Question, VK_OEM_2},  {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},  {Qt::Key_Bar, VK_OEM_5},       {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, '1'},          {Qt::Key_At, '2'},             {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},          {Qt::Key_Percent, '5'},        {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},       {Qt::Key_Asterisk, '8'},       {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Keys that Windows marks as extended (the dedicated cursor block, keypad
// Enter and divide, right-hand modifiers).
bool IsExtended(int qtKey, bool keypad) {
  switch (qtKey) {
    case Qt::Key_Enter:
      return true;
    case Qt::Key_Slash:
      return keypad;
    case Qt::Key_Insert: case Qt::Key_Delete: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_Up: case Qt::Key_Down:
      // With the keypad flag these are the numeric keypad's keys while NumLock is off. They share
      // their virtual-key codes with the cursor block, and the extended bit tells the two apart.
      return !keypad;
    default:
      return false;
  }
}

}  // namespace

UINT VirtualKeyFromQt(int qtKey, bool keypad) {
  // The keypad has to be tested first: its 5 is also Qt::Key_5 and would otherwise come out as '5'
  // instead of VK_NUMPAD5. Keypad keys not listed here, such as Enter or the arrows, go on to the
  // general lookup.
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  // Letters, digits and function keys are contiguous in both numberings, so an offset is enough:
  // Key_F5 gives VK_F1 + 4.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
  for (const KeyMap& k : kKeys)
    if (k.qt == qtKey) return k.vk;
  return 0;
}

std::vector<KeyMessage> TranslateKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text,
                                     bool autoRepeat, quint32 scanCode) {
  std::vector<KeyMessage> out;
  // Every event type other than KeyPress is handled as a release.
  const bool press = type == QEvent::KeyPress;
  if (!press && autoRepeat) return out;
  const bool keypad = mods.testFlag(Qt::KeypadModifier);
  const bool ctrl = mods.testFlag(Qt::ControlModifier);
  const bool alt = mods.testFlag(Qt::AltModifier);
  const UINT vk = VirtualKeyFromQt(qtKey, keypad);

  // Bit 0 is a repeat count of 1 and bits 16 to 23 hold the scan code's low byte: scan code 0x1E
  // gives 0x001E0001.
  LPARAM lp = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
  if (IsExtended(qtKey, keypad)) lp |= KF_EXTENDED_BIT;
  // Alt alone (without Ctrl, which with Alt is AltGr) makes system keys.
  const bool sys = (alt && !ctrl) || vk == VK_F1 + 9;
  if (alt && !ctrl) lp |= 1 << 29;

  if (!press) {
    if (vk) out.push_back({sys ? WM_SYSKEYUP : WM_KEYUP, vk, lp | KF_PREVDOWN_BIT | KF_UP_BIT});
    return out;
  }
  // Set before the key-down is stored, so a repeated key's character message carries the bit too.
  if (autoRepeat) lp |= KF_PREVDOWN_BIT;
  // A key without a virtual-key code gives no key-down, but its text can still give a character
  // below, as a key typing é does.
  if (vk) out.push_back({sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp});

  // The character, if the key types one.
  int ch = -1;
  // With Ctrl alone the character comes from the key and not from the text: Ctrl+C gives 3, Ctrl+[
  // gives 0x1B. Ctrl with a key not listed here, such as a digit, gives no character.
  if (ctrl && !alt) {
    if (vk >= 'A' && vk <= 'Z') ch = static_cast<int>(vk - 'A' + 1);
    else if (vk == VK_OEM_4) ch = 0x1B;
    else if (vk == VK_OEM_5) ch = 0x1C;
    else if (vk == VK_OEM_6) ch = 0x1D;
    else if (vk == VK_RETURN) ch = 0x0A;
    else if (vk == VK_BACK) ch = 0x7F;
  } else {
    switch (vk) {
      case VK_BACK: ch = 0x08; break;
      case VK_TAB: ch = 0x09; break;
      case VK_RETURN: ch = 0x0D; break;
      case VK_ESCAPE: ch = 0x1B; break;
      // Editing and cursor keys give no character, whatever text the event brings.
      case VK_DELETE: case VK_INSERT: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
      case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_CLEAR:
        break;
      default:
        if (!text.isEmpty()) {
          char32_t cp = text.at(0).unicode();
          // Characters beyond U+FFFF take two QChars, which are joined before the conversion. Only
          // the first character of the text is used.
          if (text.size() > 1 && text.at(0).isHighSurrogate()) cp = QChar::surrogateToUcs4(text.at(0), text.at(1));
          // The unsigned cast keeps codes from 0x80 up positive: é is 0xE9 and must become 233,
          // since a negative ch means that there is no character.
          if (cp >= 0x20 && cp != 0x7F) ch = static_cast<unsigned char>(UnicodeToCp1252(cp));
        }
        break;
    }
  }
  // AltGr counts as Ctrl with Alt, so what it types stays an ordinary WM_CHAR.
  if (ch >= 0) out.push_back({(alt && !ctrl) ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(ch), lp});
  return out;
}

std::vector<KeyMessage> TranslateKeyEvent(const QKeyEvent& e) {
  return TranslateKey(e.type(), e.key(), e.modifiers(), e.text(), e.isAutoRepeat(), e.nativeScanCode());
}

void NoteKeyState(UINT vk, bool down) {
  // Codes outside the table are ignored.
  if (vk < g_keyDown.size()) g_keyDown[vk].store(down);
}

namespace {
// Shift, Ctrl, Alt and the three mouse buttons are judged by the arguments alone; other codes use
// the table that NoteKeyState fills. A code outside 0 to 255 counts as up.
short StateOf(int vk, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  bool down = false;
  switch (vk) {
    case VK_SHIFT: down = mods.testFlag(Qt::ShiftModifier); break;
    case VK_CONTROL: down = mods.testFlag(Qt::ControlModifier); break;
    case VK_MENU: down = mods.testFlag(Qt::AltModifier); break;
    case VK_LBUTTON: down = buttons.testFlag(Qt::LeftButton); break;
    case VK_RBUTTON: down = buttons.testFlag(Qt::RightButton); break;
    case VK_MBUTTON: down = buttons.testFlag(Qt::MiddleButton); break;
    default:
      if (vk >= 0 && vk < 256) down = g_keyDown[vk].load();
      break;
  }
  // The top bit marks a key that is down, so the result is negative while it is held.
  return down ? static_cast<short>(0x8000) : 0;
}
}  // namespace

short GetKeyState(int virtKey) {
  if (!qGuiApp) return 0;
  // The union lets a dispatched event that Qt's own state does not know of still show its
  // modifiers.
  const Qt::KeyboardModifiers mods =
      QGuiApplication::keyboardModifiers() | Qt::KeyboardModifiers(g_eventModifiers.load());
  return StateOf(virtKey, mods, QGuiApplication::mouseButtons());
}

// The value stays in force until the next call, so it has to be cleared once the event has been
// dispatched.
void NoteKeyEventModifiers(Qt::KeyboardModifiers mods) { g_eventModifiers = static_cast<int>(mods); }

short GetAsyncKeyState(int virtKey) {
  if (!qGuiApp) return 0;
  // Asks the window system for the modifiers at this moment, where GetKeyState uses those of the
  // events handled so far.
  return StateOf(virtKey, QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}
