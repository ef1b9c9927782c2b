// What the main frame enables the Edit commands from, answered by the view:
// the selected item, its character selection, and whether Undo and Redo
// have a step to apply. The application hands one to the frame.
#pragma once

#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "shell/MainFrame.h"

class CViewEditCommandState : public CEditCommandState {
 public:
  explicit CViewEditCommandState(CTavrel6View& view) : m_view(view) {}
  CRichChild* SelectedItem() override { return m_view.GetSelectedItem(); }
  void GetTextSelection(int& start, int& end) override { m_view.Editor().GetSelection(start, end); }
  BOOL CanUndo() override { return m_view.CanUndo(); }
  BOOL CanRedo() override { return m_view.CanRedo(); }

 private:
  CTavrel6View& m_view;
};
