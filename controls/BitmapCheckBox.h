// An owner-drawn check box drawn from three bitmaps (empty, ticked,
// disabled) over the application's background.
#pragma once

#include "platform/controls/Controls.h"
#include "platform/gdi/Gdi.h"

class CBitmapCheckBox : public CButton {
 public:
  CBitmapCheckBox();
  BYTE m_bChecked = 0;
  CImageList m_images;

  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL GetCheck() const { return m_bChecked == 1; }
  void SetCheck(int check);
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
