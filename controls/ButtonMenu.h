// An icon button that shows the current one of a few options (its icon and,
// when wanted, its caption) and drops a popup of all of them below itself
// when clicked. A choice becomes current and its command goes to the
// button's parent; closing the popup without a choice sends command 0.
#pragma once

#include "controls/IconButton.h"
#include "platform/controls/CommonControls.h"
#include "platform/gdi/ImageList.h"

class CButtonMenu : public CIconButton {
 public:
  CButtonMenu();
  ~CButtonMenu() override;

  BYTE m_bShowCaption = 0;
  CImageList* m_pImageList = nullptr;
  CStringArray m_astrCaptions;
  CWordArray m_awIds;
  CWordArray m_awImages;
  BYTE m_bMenuBuilt = 0;
  CMenu m_menu;
  int m_nCurrent = -1;
  BYTE m_bSwallowUp = 0;
  BYTE m_bMenuShowing = 0;

  void AddItem(LPCTSTR caption, WORD id, WORD image);
  void RemoveAllItems();
  int GetItemCount() const { return static_cast<int>(m_astrCaptions.GetSize()); }
  int GetSelectedId() const;
  CString GetSelectedText() const;
  void SelectItem(int index);
  void SelectByText(LPCTSTR caption);
  void SelectById(int id);
  BOOL BuildMenu();
  void ShowMenu();

  // The popup's left edge for a button's screen left and the work area's
  // right edge, by the menu width estimated from the first caption.
  static int MenuLeft(int buttonLeft, int workRight, const CString& firstCaption);
  static int EstimatedMenuWidth(const CString& firstCaption);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnDestroy() override;

 protected:
  // Whether the popup was just closed by a press inside screenRect whose
  // release is still to come.
  virtual BOOL ClosedByClickOn(const CRect& screenRect);
};
