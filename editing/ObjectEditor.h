// CObjectEditor: the view's editing controller for the selected Text or
// Track item: the character selection and the caret, turning points into
// character positions, keys and typing, painting caret, selection and the
// track-cell frame into the page bitmaps by inverting, extending the
// selection by keyboard and renumbering tracks. It works on the view's
// selected item; its timers run on the canvas window.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/Core.h"

class CDC;
class CRichChild;
class CTavrel6View;
class CEditingHost;
struct MSG;

// Timers of the controller.
constexpr UINT_PTR TIMER_RECOLOUR = 1046;
constexpr UINT_PTR TIMER_TRACK_TIP = 1072;
constexpr UINT_PTR TIMER_CARET = 1082;
constexpr UINT_PTR TIMER_MARGIN_RING = 1086;

// One track of a track list: first and last (the 0x08) index of each cell.
struct CTrackCells {
  int numberStart, numberEnd, titleStart, titleEnd, timeStart, timeEnd;
  int Start(int kind) const { return kind == 1 ? numberStart : kind == 2 ? titleStart : timeStart; }
  int End(int kind) const { return kind == 1 ? numberEnd : kind == 2 ? titleEnd : timeEnd; }
  // 1, 2 or 3 for the cell holding index, 0 for none.
  int KindAt(int index) const;
};

class CObjectEditor {
 public:
  explicit CObjectEditor(CTavrel6View& view);
  ~CObjectEditor() = default;
  CObjectEditor(const CObjectEditor&) = delete;
  CObjectEditor& operator=(const CObjectEditor&) = delete;

  // ---- Selection and caret ----
  void GetSelection(int& start, int& end);
  void SetSelection(int start, int end);
  int HitTestChar(int x, int y, BOOL bClient);
  void PlaceCaret(CRichChild* item, CPoint point, UINT flags);
  void ExtendSelection(CPoint point);
  void OnRenderPass(int pass);
  void StartCaretTimer();
  void StopCaretTimer();
  // TRUE when the timer was the controller's.
  BOOL OnTimer(UINT_PTR id);

  // ---- Keys and typing ----
  void HandleKey(const MSG* msg);
  void MoveCaret(UINT key, BOOL bPaint);
  void NextTrackCell(CRichChild* item);
  // Both run inside an open undo step.
  void DeleteText(BOOL bPlaceCaret, BOOL bWholeTracks);
  void PasteText(const CString& text);
  void UpdateFontSizeBox();
  // The idle job: the characters typed since the last pass as one step.
  void InsertTypedText(const CString& text);

  // ---- Painting and utilities ----
  void DrawSelection(CRichChild* item, BOOL bClear, BOOL bRepaint);
  void DrawCaret(CRichChild* item, CDC* dc, const RECT& charRect);
  void DrawCellFrame(CRichChild* item, CDC* dc, const RECT& itemRect);
  void ClearLayout(CRichChild* item, BOOL bTrackRows);
  void DeleteAllItems();
  static const COLORREF* GetColorAt(CRichChild* item, int index);
  static const LOGFONT* GetFontAt(CRichChild* item, int index);
  static void MergeFontRuns(CRichChild* item);
  static void MergeColorRuns(CRichChild* item);

  // ---- Geometry and layout steps the editing code needs ----
  void RelayoutSelection(BOOL bAllLinked, BOOL bRedraw);
  void ResetCharStates();
  // 0 leaves a value unchanged; the mask form says which values are given
  // (1 left, 2 top, 4 width, 8 height), so that 0 itself can be set.
  void SetItemRect(CRichChild* item, int left, int top, int width, int height);
  void SetItemRect(CRichChild* item, int left, int top, int width, int height, unsigned mask);
  void SetTextMargin(CRichChild* item, int margin, BOOL bRedraw);
  void UpdatePropertyBar();
  void ApplyTrackLayout(const CString& layout, BOOL bRedraw);
  void SetWrapStyle(const CString& wrap);
  void SetTrackNumbers(const CString& numbers);
  void SetAngle(const CString& angle);
  // 1 disc 1 on top, 2 at the bottom, 3 duplicate, 4 swap; one undo step.
  void SetDiscPosition(int position, BOOL bRefresh, BOOL bRecenter);
  // The properties tool bar's drop-downs, one undo step each.
  void CommandWrapStyle(const CString& wrap);
  void CommandTrackNumbers(const CString& numbers);
  void CommandAngle(const CString& angle);
  void CommandTrackLayout(const CString& layout);
  void CommandTextMargin(int margin);
  void DeleteItem(CRichChild* item);
  // Deletes the background picture of a region and makes its fills white.
  void RemoveBackground(CRichChild* region, BOOL bRedraw);

  // ---- Image and background operations (ViewImage.cpp) ----
  CRichChild* GetSelectedItem();
  // The first item of that name (exact case), or null.
  CRichChild* FindItem(const CString& name);
  // Locks or unlocks the selected image's proportions; locking fits its
  // size to the picture, or leaves it unlocked when the picture has none.
  void SetAspectRatio(int bLock, BOOL bRedraw);
  // The image (null: the selected one) is drawn last; a background becomes
  // an ordinary picture on its region.
  void BringToFront(CRichChild* item);
  // The image (null: the selected one) becomes the background of the region
  // it lies in, with the bleed, replacing that region's earlier one.
  void SetAsBackground(CRichChild* item, BOOL bRedraw);
  // New colour adjustment of the selected image, re-rendered by the
  // recolouring worker; with bUndo one undo step of its own.
  void SetImageHSL(int hue, int saturation, int lightness, BOOL bUndo);
  // Timer 1046: shows the worker's pictures; ends when the worker has.
  void OnRecolourTimer();

  // ---- Character formatting (the callers bracket them in an undo step) ----
  void SetFontName(const CString& face);
  // A number of points, or "AutoFit".
  void SetFontSize(const CString& size);
  void SetColor(COLORREF color, BOOL bRedraw);
  // Bold, italic and underline toggle from the selection's own state: a
  // selection that is wholly bold becomes normal, any other bold.
  void SetBold();
  void SetItalic();
  void SetUnderline();
  void AlignLeft(BOOL bUpdateBar);
  void AlignCenter(BOOL bUpdateBar);
  void AlignRight(BOOL bUpdateBar);
  // Whether a region's background picture covers it whole.
  BOOL IsCoveredByBackground(CRichChild* region);
  // The tool bars' and font boxes' commands, each one undo step with the
  // records and the re-layout their callers make.
  void CommandFontName(const CString& face);
  void CommandFontSize(const CString& size);
  void CommandBold();
  void CommandItalic();
  void CommandUnderline();
  void CommandAlign(const CString& alignment);
  void CommandColor(COLORREF color);

  // ---- Linked texts ----
  void SetLinkText(int bLink, BOOL bRedraw);
  // Copies field texts into linked items (null: every item); with
  // bTimeOnly only the "Time" texts and the track lists.
  void RefreshLinkedText(CRichChild* item, BOOL bTimeOnly);

  // ---- Extending by keyboard, renumbering, table frame, tip ----
  void ExtendSelectionByKey(CRichChild* item, UINT key);
  void RenumberTracks(CRichChild* item);
  void GetTableFrame(CRichChild* item, CRect& frame);
  void ShowTrackTip();
  void ClearItemSelection(CRichChild* item);

  // Track rows of an item (indexed when it has none yet).
  INT_PTR RowCount(CRichChild* item);
  CTrackCells Row(CRichChild* item, INT_PTR row);

  CWordArray m_arCharState;
  int m_nAnchorRow = 0;
  int m_nEndRow = 0;
  int m_nAnchorCell = 0;
  int m_nEndCell = 0;
  int m_nSelStart = 0;
  int m_nSelEnd = 0;
  int m_nFramedRow = -1;
  int m_nFramedCell = -1;
  int m_nLastStart = -2;
  int m_nLastEnd = -2;
  int m_nAnchor = 0;
  int m_nGoalX = -1;
  BYTE m_bKeyArmed = 1;
  BYTE m_bTrackTip = 1;

 private:
  CRichChild* Selected();
  CEditingHost& Host();
  // The character's cell rectangle in page pixels.
  RECT CharRect(CRichChild* item, INT_PTR i);
  BOOL NumbersShown(CRichChild* item);
  BOOL TimesShown(CRichChild* item);
  // Whether character i is inside the selection as painted: in a track
  // list selection across cells, only the cell kinds of the block count.
  BOOL Selectable(CRichChild* item, INT_PTR i, int s, int e);
  // Deletes from one item; indices chosen by the selected item.
  void DeleteFrom(CRichChild* item, int first, int last, BOOL bRange, BOOL bWhole, const std::vector<bool>* keep);
  void InsertCharAt(CRichChild* item, int at, char ch);
  void RepaintCaret();
  // A clipboard or delete command: the program's handlers when the host
  // does not take it.
  void RunCommand(UINT id);
  void DrawCellOutline(CRichChild* item, CDC* dc, int row, int kind);
  // Inverts a small frame inside every empty cell but the framed one.
  void DrawEmptyCellMarks(CRichChild* item, CDC* dc, int framedRow, int framedCell);
  // The side of the square a turned text is turned in, in page pixels.
  int TurnExtent();
  // The format ranges of the selection: each selected stretch with the
  // separator right after it; empty when nothing is selected.
  std::vector<std::pair<int, int>> FormatRanges(CRichChild* item);
  // Applies a change to the font runs of the selection (all runs without one).
  void ApplyFont(int errorNumber, const std::function<void(LOGFONT&)>& change);
  // TRUE when every selected character (every one without a selection)
  // passes the test.
  bool AllSelected(CRichChild* item, const std::function<bool(INT_PTR)>& test);

  CTavrel6View& m_view;
};
