#include "editing/EditingHost.h"

#include "platform/system/Clipboard.h"
#include "platform/window/Wnd.h"

BOOL CEditingHost::IsKeyDown(int vk) { return GetKeyState(vk) < 0; }

BOOL CEditingHost::ClipboardHas(UINT format) { return IsClipboardFormatAvailable(format); }
