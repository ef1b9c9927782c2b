// The Read CD dialog's list of drives or matches: owner-drawn entries of an
// icon and one or more lines of text, as tall as they need; a blank flag
// draws every entry as the background only.
#pragma once

#include <vector>

#include "platform/controls/Controls.h"

class CImageList;

class CReadCDListBox : public CListBox {
 public:
  // Appends an entry with the image of that index (-1: none).
  int AddEntry(const CString& text, int image);
  void ResetEntries();
  // The list keeps the image list (null: no images) and sizes entries to it.
  void SetImageList(CImageList* images) { m_pImages = images; }

  BYTE m_bBlank = 0;

  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

 private:
  CImageList* m_pImages = nullptr;
  std::vector<int> m_images;
};
