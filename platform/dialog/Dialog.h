// Dialogs built from templates: modal and modeless, with OnInitDialog,
// OnOK, OnCancel and EndDialog with any result, controls found by id and
// attached to the program's control classes, the default button, tab order
// and centring over the owner.
#pragma once

#include <memory>
#include <vector>

#include "platform/dialog/DialogTemplate.h"
#include "platform/system/MessageBox.h"
#include "platform/window/Wnd.h"

class CFont;

class CDialog : public CWnd {
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  ~CDialog() override;

  // Modeless: builds the dialog from its template; FALSE when it cannot.
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Modal: runs until EndDialog; -1 when the dialog cannot be made.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  void OnClose() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  // Keyboard navigation.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  DWORD GetDefID() const;
  void SetDefID(UINT id);

  // Dialog units of this dialog's font to pixels.
  void MapDialogRect(LPRECT rect) const;
  const CDialogUnits& DialogUnits() const { return m_units; }
  // The template's font (what its controls draw with).
  CFont* GetDialogFont() const { return m_pFont.get(); }

  UINT m_nIDHelp = 0;
  UINT m_nTemplateId = 0;
  CWnd* m_pParentWnd = nullptr;
  BOOL IsModal() const { return m_bModal; }
  int ModalResult() const { return m_nModalResult; }

 private:
  BOOL Build(UINT templateId, CWnd* parent, BOOL modal);
  CDialogUnits m_units;
  std::unique_ptr<CFont> m_pFont;
  std::vector<std::unique_ptr<CWnd>> m_controls;  // objects of the template's controls
  UINT m_nDefId = IDOK;
  BOOL m_bModal = FALSE;
  BOOL m_bEnded = FALSE;
  int m_nModalResult = -1;
};
