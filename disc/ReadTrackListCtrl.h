// The Read CD dialog's list of MP3 tracks: per row its number, whether the
// name comes from the ID3 tag, the play time and the track name, which can
// be edited in place. Rows are switched between tag and file name, moved up
// and down as a block and sorted by name. Columns: 0 empty, 1 number,
// 2 "Use Tag" (a check image), 3 "Time", 4 "Track Name", 5 the use-tag mark
// ("2": no tag name, "1": the name is the tag's, "0": the name is the
// file's), 6 the other name.
#pragma once

#include "platform/Core.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/ImageList.h"

class CReadTrackListCtrl;

// The window over the list's rows: it paints the cells, the check images
// and the block, and takes the mouse; the list keeps the cells' texts, the
// header and the scroll bar.
class CReadTrackRows : public CWnd {
 public:
  CReadTrackListCtrl* m_pList = nullptr;
  CPoint m_ptOrigin;  // its place in the list

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
};

class CReadTrackListCtrl : public CListCtrl {
 public:
  // Columns and the rows of the file names, once the window exists.
  void Setup(const CStringArray& names);

  // A press on a cell (row, column); ignored while the lookup runs.
  void OnCellClick(int row, int col);
  // The left button pressed, moved or released at a point of the list.
  void ButtonDown(CPoint point);
  void ButtonMove(UINT flags, CPoint point);
  void ButtonUp();
  // The wheel over the rows: delta in 120ths of a notch.
  void Wheel(short delta);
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
  // Paints the rows again (their texts, images and the block) at once.
  void ShowBlock();
  // The rows window placed over the rows again (after a size change).
  void PlaceRows();
  // The list scrolled (by its bar or the wheel): the editor follows.
  void OnScrolled();
  // Paints the visible rows in the rows window's coordinates.
  void PaintRows(CDC* dc);
  // The cell of (row, column) in the list's coordinates.
  CRect CellRect(int row, int col) const;
  // First and last visible row (-1 when there are none).
  int FirstVisibleRow() const;
  int LastVisibleRow() const;

  BOOL m_bLookupRunning = TRUE;
  int m_nRow = -1;
  int m_nCol = -1;
  int m_nSelStart = -1;
  int m_nSelEnd = -1;
  CEdit m_edit;
  CReadTrackRows m_rows;
  CImageList m_images;
  BYTE m_bDragging = 0;

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

 private:
  void CopyRow(int from, int to);
  void ScrollRowIntoView(int row);
  int m_nHeaderBottom = 0;
  int m_nRowHeight = 0;
  int m_nLastTop = 0;
  int m_nLastWidths = 0;
  int m_nHiddenSelStart = -1;  // the editor's selection when last hidden
  int m_nHiddenSelEnd = -1;
};
