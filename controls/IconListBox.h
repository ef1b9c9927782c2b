// An owner-drawn list box whose items carry an icon from an image list
// beside word-wrapped text; each item's height follows its text. Each item
// keeps a record (two values, its image, extra text-format flags and item
// flags, bit 0 of which disables the item for double clicks).
#pragma once

#include "platform/controls/Controls.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageList.h"

class CIconListBox : public CListBox {
 public:
  struct ItemRecord {
    int value1 = 0;
    int value2 = 0;
    int image = 0;
    int format = 0;
    int flags = 0;
  };

  CIconListBox();
  ~CIconListBox() override;

  BYTE m_bHideWhenDisabled = 0;
  BYTE m_nSelStyle = 0;
  CImageList* m_pImageList = nullptr;
  int m_cxIcon = 0;
  int m_cyIcon = 0;

  int AddString(LPCTSTR text, int image);
  // mask: 1 value 1, 2 value 2, 4 image, 8 item flags; -1 for a bad index.
  int SetItemInfo(int index, int value1, int value2, int image, int flags, UINT mask);
  BOOL IsItemEnabled(int index) const;
  void ResetContent();
  void SetImageList(CImageList* list);
  void SetSelectionStyle(int style, BOOL repaint);
  ItemRecord* Record(int index) const;
  // The item height for a text height.
  int ItemHeight(int textHeight) const;

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnDestroy() override;

  virtual void DrawSelection(int index, CDC* dc, const CRect& item, const CRect& fill, BOOL selected, COLORREF color);
  virtual void DrawIconBackground(int index, CDC* dc, const CRect& item, const CRect& fill, BOOL selected,
                                  COLORREF color);
  virtual void DrawItemIcon(int index, CDC* dc, const CRect& item, const CRect& cell, int image);

 private:
  void FreeRecords();
};
