// Tooltips: one tip text per tool over a window (the toolkit shows them).
#pragma once

#include "platform/window/Wnd.h"

class CToolTipCtrl {
 public:
  BOOL Create(CWnd* owner, DWORD style = 0);
  BOOL IsCreated() const { return m_pOwner != nullptr; }
  // The tool is the owner's whole client area (rect and id are kept).
  BOOL AddTool(CWnd* wnd, LPCTSTR text, LPCRECT rect = nullptr, UINT toolId = 0);
  int GetToolCount() const { return m_bHasTool ? 1 : 0; }
  void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT toolId = 0);
  CString GetText() const { return m_strText; }
  void Activate(BOOL activate);
  BOOL IsActive() const { return m_bActive; }
  int SetMaxTipWidth(int width);
  void RelayEvent(MSG*) {}
  void DestroyWindow();

 private:
  void Apply();
  CWnd* m_pOwner = nullptr;
  CWnd* m_pTool = nullptr;
  BOOL m_bHasTool = FALSE;
  BOOL m_bActive = FALSE;
  int m_nMaxWidth = -1;
  CString m_strText;
};
