/*
 * Keeps a list of handlers, each for a range of ids and one kind of message, and runs the first
 * that fits a routed message. Registration only appends, so of two handlers for the same id the
 * earlier one wins. CCmdUI::DoUpdate sends itself through OnCmdMsg so that a handler can set its
 * state, and can fall back on asking whether a command handler exists.
 */
#include "platform/window/CmdTarget.h"

void CCmdTarget::MapCommand(UINT id, std::function<void()> fn) {
  m_entries.push_back({CN_COMMAND, 0, id, id, [fn](UINT) { fn(); }, {}, {}});
}
void CCmdTarget::MapCommandRange(UINT first, UINT last, std::function<void(UINT)> fn) {
  m_entries.push_back({CN_COMMAND, 0, first, last, std::move(fn), {}, {}});
}
void CCmdTarget::MapUpdateUI(UINT id, std::function<void(CCmdUI*)> fn) {
  m_entries.push_back({CN_UPDATE_COMMAND_UI, 0, id, id, {}, std::move(fn), {}});
}
void CCmdTarget::MapUpdateUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> fn) {
  m_entries.push_back({CN_UPDATE_COMMAND_UI, 0, first, last, {}, std::move(fn), {}});
}
void CCmdTarget::MapControl(UINT code, UINT id, std::function<void()> fn) {
  m_entries.push_back({static_cast<int>(code), 0, id, id, [fn](UINT) { fn(); }, {}, {}});
}
void CCmdTarget::MapNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> fn) {
  m_entries.push_back({CN_NOTIFY, code, id, id, {}, {}, std::move(fn)});
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  for (const Entry& e : m_entries) {
    if (nID < e.first || nID > e.last || e.code != nCode) continue;
    if (nCode == CN_NOTIFY) {
      auto* args = static_cast<CNotifyArgs*>(pExtra);
      if (!args || !args->pNMHDR || args->pNMHDR->code != e.notifyCode) continue;
      // A query ends here with its answer and runs nothing.
      if (pHandlerInfo) return TRUE;
      auto fn = e.notify;
      fn(args->pNMHDR, args->pResult);
      return TRUE;
    }
    if (pHandlerInfo) return TRUE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
      auto* ui = static_cast<CCmdUI*>(pExtra);
      // Cleared before each handler: only one that calls ContinueRouting passes the update on to
      // later entries, and if none of them stops it the result is FALSE.
      ui->m_bContinueRouting = FALSE;
      auto fn = e.update;
      fn(ui);
      if (ui->m_bContinueRouting) continue;
      return TRUE;
    }
    // A copy: the handler may register further handlers while it runs.
    auto fn = e.command;
    fn(nID);
    return TRUE;
  }
  return FALSE;
}

void CCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn ? TRUE : FALSE;
  m_bEnableChanged = TRUE;
}
void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }
void CCmdUI::SetRadio(BOOL bOn) {
  m_bRadio = bOn ? TRUE : FALSE;
  m_nCheck = bOn ? 1 : 0;
}
void CCmdUI::SetText(LPCTSTR text) { m_strText = text; }

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  m_bEnableChanged = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // A handler may have called Enable and then continued routing; its choice is kept although
  // handled is FALSE.
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    // Any non-null address makes the call a query, so the command does not run.
    int dummy = 0;
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &dummy));
  }
  return handled;
}
