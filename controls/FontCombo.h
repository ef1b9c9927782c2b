// The properties bar's font boxes. CFontNameCombo lists the installed
// scalable faces, each drawn in its own face, with the four faces chosen
// last repeated at the top above a double line; CFontSizeCombo lists point
// sizes and "AutoFit". A choice is applied to the selected characters as
// one undo step, then the keyboard goes back to the canvas.
#pragma once

#include <memory>
#include <vector>

#include "platform/Core.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/Gdi.h"

// What a font choice does to the design (the properties bar answers it).
class CFontChoiceTarget {
 public:
  virtual ~CFontChoiceTarget() = default;
  // Opens an undo step and records the key; the step is closed by EndStep
  // whatever happens in between.
  virtual void BeginStep(const char* prevKey) = 0;
  virtual void EndStep(const char* nextKey) = 0;
  virtual void ApplyFontName(const CString& face) = 0;
  virtual void ApplyFontSize(const CString& size) = 0;
  // Shows the fitted size of an "AutoFit" item in the size box.
  virtual void ShowFittedSize() = 0;
  virtual void FocusView() = 0;
};

class CFontNameCombo : public CComboBox {
 public:
  CFontNameCombo();
  ~CFontNameCombo() override;

  CStringArray m_arRecent;
  CFontChoiceTarget* m_pTarget = nullptr;

  // Fills the list with the installed scalable faces.
  void FillFonts();
  void FillFonts(const std::vector<CString>& faces);
  void OnSelChange();
  void OnCloseUp();
  void OnDropDown();
  // Widens the dropped list to its widest name, drawn in its own face;
  // never narrower than kDroppedWidth.
  void FitDroppedWidth();
  static constexpr int kDroppedWidth = 210;
  // Selects the face's entry in the full list (after the recent names).
  void SelectInFullList(const CString& name);
  // The entry's font (its face at 16 points), made on first use.
  CFont* EntryFont(int index);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void OnDestroy() override;

 private:
  void FreeFonts();
};

class CFontSizeCombo : public CComboBox {
 public:
  CFontSizeCombo();
  ~CFontSizeCombo() override;
  CFontChoiceTarget* m_pTarget = nullptr;

  void OnSelChange();
  // The key filter of the size field: TRUE for the keys it lets through.
  static BOOL AcceptsKey(UINT vk, BOOL keypad);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnTimer(UINT_PTR id) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
};
