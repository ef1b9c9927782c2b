// The Text Editor panel's track grid: one row per line of a track, three
// columns (number, title, time) under a header of its own, a cell editor
// laid over the cell being edited, column edges to drag, moving a cell's
// text to the track above or below and removing a track. It reads and
// writes the cells inside the field's track-list text.
#pragma once

#include <vector>

#include "controls/TrackListText.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Wnd.h"
#include "shell/ItemEdit.h"

class CTextEditorBar;

class CTrackListCtrl : public CWnd {
 public:
  CTrackListCtrl();
  ~CTrackListCtrl() override;

  int m_nMinNumberWidth = 28;
  int m_nMinTitleWidth = 64;
  int m_nMinTimeWidth = 36;
  int m_nTextIndent = 3;
  CString m_strEdge;
  int m_nCurTrack = -1;
  int m_nCurCell = -1;
  int m_nPrevTrack = -7;
  BYTE m_bPanelResized = 0;
  CItemEdit m_edit;
  BYTE m_bDragging = 0;
  int m_nDragX = 0;
  int m_nGrabOffset = 0;
  int m_nColumn[3] = {28, 100, 36};
  int m_nRowHeight = 12;
  int m_nHeaderHeight = 18;
  int m_nTopRow = 0;
  std::vector<tracktext::Row> m_rows;
  CTextEditorBar* m_pPanel = nullptr;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id);
  // Fills the rows from the track-list text (only cells that changed are
  // repainted).
  void SetRows(std::vector<tracktext::Row> rows);
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  CString GetCellText(int track, int cell);
  void SetCellText(const CString& text);
  void PlaceCellEditor();
  void RedrawCurrentRows();
  // Hides the cell editor: no cell is current, the track buttons are off.
  void EndCellEditing();
  void MoveCell(const CString& direction);
  void RemoveTrack();
  int MeasureRowHeight();
  // Fits the columns to a client width (the title column takes the rest).
  void FitColumns(int clientWidth);
  // The cell rectangle of a row (client coordinates), cell 1..3.
  CRect CellRect(int row, int cell) const;
  // Makes the cell under a client point current and edits it.
  BOOL ClickCell(CPoint point);
  // The cell editor's moves by key.
  void MoveToNextTrack();
  // Up (-1) or Down (1) to the same cell of the track above or below, the
  // caret at the character nearest to caretX (pixels from the line's start).
  void MoveVertically(int direction, int caretX);
  // A text's width in the dialog font.
  static int TextWidth(const CString& text);
  // Fits a column to its widest text, the panel widened or narrowed to
  // the columns: "Right" the title, "Left" the number, "Edge" the time
  // (a double click on that edge).
  void AutoFit(const CString& edge);
  // Which column edge lies under x ("Left", "Right" or "").
  CString EdgeAt(CPoint point) const;

  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  BOOL DestroyWindow() override;

 private:
  int FirstRowOf(int track) const;
  int LastTrack() const { return m_rows.empty() ? 0 : m_rows.back().track; }
  void ScrollToRow(int row);
  int VisibleRows() const;
  int NearestCharacter(const CString& line, int x);
  // The widest text of a column (1..3) with its indents, at least minimum.
  int FittedWidth(int cell, int minimum);
  // The panel takes the width that gives the grid columns of total pixels.
  void ResizeForColumns(int total);
  // After the panel was resized by a drag or an auto-fit, the view centres
  // on the nearest label part again.
  void RecenterAfterResize();
};
