// Platform-internal: key messages rebuilt from Qt key events.
#pragma once

#include <QKeyEvent>
#include <vector>

#include "platform/window/Messages.h"

struct KeyMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The virtual-key code of a Qt key (0 when it has none). The numeric keypad
// keeps its own codes while keypad is set.
UINT VirtualKeyFromQt(int qtKey, bool keypad);

// The messages one key event gives: key-down (or system key-down with Alt)
// followed by the character in Windows-1252 when the key types one, or the
// key-up. Auto-repeated releases give nothing (X11 sends a release before
// every repeated press).
std::vector<KeyMessage> TranslateKeyEvent(const QKeyEvent& e);
std::vector<KeyMessage> TranslateKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text,
                                     bool autoRepeat, quint32 scanCode);

// Keeps the down state of keys for GetKeyState.
void NoteKeyState(UINT vk, bool down);

// The modifiers of the key event being dispatched (0 when none is).
void NoteKeyEventModifiers(Qt::KeyboardModifiers mods);
