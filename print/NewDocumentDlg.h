// CNewDocDlg: File > New's " New Document" dialog. The user picks one of
// four label layouts and whether the design starts from the layout's
// default design; DoModal returns -1 for Cancel, else 10, 20, 30 or 40 by
// layout (jewel single, jewel double, DVD single, DVD double) plus 1 when
// "Use Default Template." is ticked. File > New builds or opens the design.
#pragma once

#include <memory>

#include "controls/ShadeButton.h"
#include "controls/TransparentButton.h"
#include "platform/dialog/Dialog.h"
#include "platform/gdi/ImageList.h"

class CNewDocDlg : public CDialog {
 public:
  // The layout list: a fixed item height, an icon and the text per entry.
  class CLayoutList : public CListBox {
   public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    CImageList* m_pIcons = nullptr;
    int m_nIcons[4] = {0, 1, 2, 3};
  };

  explicit CNewDocDlg(CWnd* parent = nullptr);
  ~CNewDocDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;
  void OnDblclkList();

  // The code of entry 0-3 with the box ticked or not.
  static int CodeOf(int entry, BOOL useDefault);
  // The default design a code's layout opens ("Default1.vnl", ...).
  static CString DefaultDesignOf(int code);

  CShadeButton m_btnOK;
  CShadeButton m_btnCancel;
  CLayoutList m_list;
  CTransparentButton m_check;

 private:
  HICON m_hSmallIcon = nullptr;
  CImageList m_ownIcons;  // loaded here when the main frame gives none
};

// The name File > New's caller knows it by.
using CNewDocumentDlg = CNewDocDlg;
