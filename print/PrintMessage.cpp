/*
 * Passes a notice to the installed hook or, without one, to the message dialog, which takes its
 * text and buttons from fields of theApp; also trims drop-down lists to one line.
 */
#include "print/PrintMessage.h"

#include "controls/MessageDlg.h"
#include "platform/dialog/Dialog.h"
#include "shell/Tavrel6App.h"

namespace {
// Built on first use, so it is ready however early a hook is set.
PrintMessageHook& Hook() {
  static PrintMessageHook hook;
  return hook;
}
}  // namespace

PrintMessageHook SetPrintMessageHook(PrintMessageHook hook) {
  // Returns the old hook so the caller can put it back.
  PrintMessageHook old = std::move(Hook());
  Hook() = std::move(hook);
  return old;
}

int PrintMessage(CWnd* parent, const CString& text, int icon, const CString& buttons, BOOL bCheck) {
  if (Hook()) return Hook()(text, icon, buttons, bCheck);
  theApp.m_strMsgText = text;
  theApp.m_nMsgIcon = icon;
  theApp.m_strMsgButtons = buttons;
  theApp.m_bMsgShowCheck = bCheck ? 1 : 0;
  CMessageDlg dlg(parent);
  return static_cast<int>(dlg.DoModal());
}

void FitDropDownLists(CDialog& dialog, std::initializer_list<int> ids) {
  // 12 dialog units: with a 16-pixel font base, 24 pixels, plus 4.
  CRect line(0, 0, 0, 12);
  dialog.MapDialogRect(&line);
  for (int id : ids) {
    CWnd* combo = dialog.GetDlgItem(id);
    if (!combo) continue;
    CRect r;
    combo->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    combo->MoveWindow(r.left, r.top, r.Width(), line.Height() + 4);
  }
}
