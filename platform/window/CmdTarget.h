// Command targets: objects that answer numeric command ids, with update
// handlers that enable, check and mark menu items and tool-bar buttons.
// Handlers are registered at construction (the program's message maps).
#pragma once

#include <functional>
#include <vector>

#include "platform/archive/Object.h"
#include "platform/strings/String.h"
#include "platform/window/Messages.h"

class CCmdUI;
class CWnd;

// nCode of OnCmdMsg: a command, an update request, or a control's
// notification code (BN_CLICKED, EN_CHANGE, ...) for WM_COMMAND from a child.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
constexpr int CN_NOTIFY = -2;  // WM_NOTIFY; pExtra is a CNotifyArgs

struct CNotifyArgs {
  NMHDR* pNMHDR;
  LRESULT* pResult;
};

class CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;

  // Routes a command, an update request or a notification to this object's
  // handlers. With pHandlerInfo non-null only asks whether a handler exists.
  // Derived classes route further (view, document, frame, application).
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

 protected:
  void MapCommand(UINT id, std::function<void()> fn);
  void MapCommandRange(UINT first, UINT last, std::function<void(UINT)> fn);
  void MapUpdateUI(UINT id, std::function<void(CCmdUI*)> fn);
  void MapUpdateUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> fn);
  // A child control's notification (ON_BN_CLICKED, ON_EN_CHANGE, ...).
  void MapControl(UINT code, UINT id, std::function<void()> fn);
  // A WM_NOTIFY record from child id with the code.
  void MapNotify(UINT code, UINT id, std::function<void(NMHDR*, LRESULT*)> fn);

 private:
  struct Entry {
    int code;
    UINT notifyCode;
    UINT first, last;
    std::function<void(UINT)> command;
    std::function<void(CCmdUI*)> update;
    std::function<void(NMHDR*, LRESULT*)> notify;
  };
  std::vector<Entry> m_entries;
};

// The state of one menu item or tool-bar button while its update handler
// runs. The menu and tool-bar kits derive from it to apply the state.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CWnd* m_pOther = nullptr;  // the tool bar or control being updated
  void* m_pMenu = nullptr;   // the menu being updated, when it is a menu item

  // What the handler asked for (read by plain users and tests).
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  BOOL m_bRadio = FALSE;
  CString m_strText;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target for the state; when nobody handles the update and
  // disableIfNoHandler is set, the item is enabled exactly when some
  // command handler exists. TRUE when an update handler ran.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};
