// The Read CD dialog's list of MP3 tracks: per row its number, whether the
// name comes from the ID3 tag, the play time and the track name, which can
// be edited in place. Rows are switched between tag and file name, moved up
// and down as a block and sorted by name. Columns: 0 empty, 1 number,
// 2 "Use Tag", 3 "Time", 4 "Track Name", 5 the use-tag mark ("2": no tag
// name, "1": the name is the tag's, "0": the name is the file's), 6 the
// other name.
#pragma once

#include "platform/Core.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"

class CReadTrackListCtrl : public CListCtrl {
 public:
  // Columns and the rows of the file names, once the window exists.
  void Setup(const CStringArray& names);

  // A click on a cell (row, column), as the list reports it; ignored while
  // the lookup runs.
  void OnCellClick(int row, int col);
  // Swaps the tag name and the file name of a row that has a tag name.
  void ToggleUseTag(int row);
  // Moves the block (or, after a click on a name, the current row) one row
  // up or down; numbers stay in their places.
  void MoveSelectedRows(BOOL bUp);
  // Sorts the rows by track name without regard to case and numbers them
  // again; the block and the current cell are reset.
  void SortByName();
  // Starts editing the current row's name; selection -1 selects it all.
  void EditName(int selStart = -1, int selEnd = -1);
  void HideEditor();
  // Shows the block with the list's own highlight.
  void ShowBlock();

  BOOL m_bLookupRunning = TRUE;
  int m_nRow = -1;
  int m_nCol = -1;
  int m_nSelStart = -1;
  int m_nSelEnd = -1;
  CEdit m_edit;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  void CopyRow(int from, int to);
  CRect CellRect(int row, int col) const;
};
