// CTemplateDlg: Layout > Change Label Template. Two sorted lists of the
// view's label templates (discs, cases) with sketches of the chosen ones;
// choosing, editing and creating templates (through the alignment wizard)
// and deleting them. DoModal returns 1 after OK and -1 after Cancel; Cancel
// leaves the current templates (and so the design and its undo history) as
// they were, while deletions and wizard changes made meanwhile stay.
#pragma once

#include <memory>

#include "controls/BackgroundStatic.h"
#include "controls/ShadeButton.h"
#include "platform/dialog/Dialog.h"
#include "print/PreviewButton.h"

class CLabelDim;
class CTavrel6View;

class CTemplateDlg : public CDialog {
 public:
  // The view defaults to the print context's.
  explicit CTemplateDlg(CWnd* parent = nullptr, CTavrel6View* view = nullptr);
  ~CTemplateDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnDestroy() override;

  void OnSelchangeDiscList();
  void OnSelchangeCaseList();
  void OnEditDiscTemplate();
  void OnEditCaseTemplate();
  void OnEditPage3Template();
  void OnNewDiscTemplate();
  void OnNewCaseTemplate();
  void OnDeleteDiscTemplate();
  void OnDeleteCaseTemplate();

  void FillLists();
  void DrawTemplatePreview(CDC* dc, const CLabelDim& dim, int sheet);
  void DrawEmptyPreview(CDC* dc);
  void ScaleTemplate(CLabelDim& dim);

  // Runs the alignment wizard on a template (index, a new one made from it,
  // starting part 1 or 0); its result. Tests replace it.
  virtual INT_PTR RunWizard(int index, BOOL bNew, BYTE startPart);

  CShadeButton m_btnOK, m_btnCancel;
  CShadeButton m_btnEditDisc, m_btnNewDisc, m_btnEditCase, m_btnNewCase, m_btnDeleteDisc, m_btnDeleteCase;
  CPreviewButton m_previewDisc, m_previewPage2, m_previewPage3;
  CBackgroundStatic m_stDiscs, m_stCases, m_stDisc, m_stPage2, m_stPage3;
  CListBox m_listDisc, m_listCase;
  int m_nPreviewWidth = 0;
  int m_nPreviewHeight = 0;
  int m_nPreviewMargin = 10;
  float m_fPreviewScale = 1.0f;
  CDC m_dcDisc, m_dcPage2, m_dcPage3;

 private:
  CTavrel6View* View() const;
  // The template index an entry carries; -1 without a selection.
  static int SelectedIndex(const CListBox& list);
  void SelectByName(CListBox& list, int index);
  void DeleteTemplate(CListBox& list, BOOL discList);
  void EditTemplate(BOOL discList, BOOL bNew, int page);
  CTavrel6View* m_pView;
  CBitmap m_bmDisc, m_bmPage2, m_bmPage3;
  CBitmap* m_pOldBitmap[3] = {nullptr, nullptr, nullptr};
  HICON m_hSmallIcon = nullptr;
};
