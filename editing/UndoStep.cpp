/*
 * Keeps before and after copies of items for an undo step and brackets such steps on the view.
 * Copies are found by item name, separately on each side, and CopyFor makes one when none exists
 * yet. CUndoStepScope ties a step to a C++ scope, while CHeldUndoStep holds one until Close ends
 * it or Discard drops it.
 */
#include "editing/UndoStep.h"

#include "design/RichChild.h"
#include "design/Tavrel6View.h"

INT_PTR CUndoStep::IndexOf(BOOL bNext, const CString& name) const {
  const CObArray& items = bNext ? m_nextItems : m_prevItems;
  for (INT_PTR i = 0; i < items.GetSize(); ++i)
    if (static_cast<CRichChild*>(items[i])->m_strName == name) return i;
  return -1;
}

CRichChild* CUndoStep::FindCopy(BOOL bNext, const CString& name) const {
  const INT_PTR i = IndexOf(bNext, name);
  return i < 0 ? nullptr : static_cast<CRichChild*>((bNext ? m_nextItems : m_prevItems)[i]);
}

INT_PTR CUndoStep::CopyFor(BOOL bNext, CRichChild* item) {
  INT_PTR i = IndexOf(bNext, item->m_strName);
  if (i >= 0) return i;
  auto* copy = new CRichChild;
  copy->m_strName = item->m_strName;
  copy->m_strKind = item->m_strKind;
  copy->m_strSheet = item->m_strSheet;
  copy->m_strPart = item->m_strPart;
  copy->m_strSource = item->m_strSource;
  copy->m_nHue = copy->m_nSaturation = copy->m_nLightness = -1;
  copy->m_bAspectRatio = copy->m_bLinkText = copy->m_bAutoFit = copy->m_nBackground = copy->m_nTextMargin = -1;
  // Copies and recorded flags grow together, so one index serves both.
  i = Items(bNext).Add(copy);
  (bNext ? m_nextRecorded : m_prevRecorded).push_back(0);
  return i;
}

CUndoStepScope::CUndoStepScope(CTavrel6View& view) : m_view(view) { m_view.BeginUndoStep(); }

CUndoStepScope::~CUndoStepScope() { m_view.EndUndoStep(); }

void CHeldUndoStep::Open(CTavrel6View* view) {
  Close();
  if (!view) return;
  view->BeginUndoStep();
  m_pView = view;
}

void CHeldUndoStep::Close() {
  CTavrel6View* view = m_pView;
  // Cleared before the view is called, so a nested Close finds nothing to end.
  m_pView = nullptr;
  if (view) view->EndUndoStep();
}

void CHeldUndoStep::Discard() {
  CTavrel6View* view = m_pView;
  m_pView = nullptr;
  if (view) view->DiscardUndoStep();
}
