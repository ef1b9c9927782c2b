/*
 * Turns key messages into commands by trying the entries in table order and sending the target the
 * first match's command, where 0 stands for no match.
 */
#include "platform/window/Accelerator.h"

void CAcceleratorTable::Create(const ACCEL* entries, int count) {
  m_entries.assign(entries, entries + (count > 0 ? count : 0));
}

WORD CAcceleratorTable::Find(const MSG& msg) const {
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  if (!keyDown && !character) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // Bit 29 of lParam is the message's own Alt flag; either source counts as Alt held.
  const bool alt = GetKeyState(VK_MENU) < 0 || (msg.lParam & (1 << 29));
  for (const ACCEL& a : m_entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != msg.wParam) continue;
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
          ((a.fVirt & FALT) != 0) != alt)
        continue;
      return a.cmd;
    }
    // Shift and Ctrl are not compared here, since the character already reflects them.
    if (character && a.key == msg.wParam && ((a.fVirt & FALT) != 0) == alt) return a.cmd;
  }
  return 0;
}

BOOL CAcceleratorTable::Translate(CWnd* target, MSG* msg) const {
  if (!target || !msg) return FALSE;
  const WORD cmd = Find(*msg);
  if (!cmd) return FALSE;
  target->SendMessage(WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
  return TRUE;
}
