// The "Text Editor" panel (control id 1048) on the left of the main window:
// the album fields Artist, Title, Year, Total Time and Genre, the number of
// tracks and the track grid with Move Up, Move Down and Remove Track. In a
// design with two discs it shows the fields of the disc the selected item
// belongs to.
#pragma once

#include "controls/BackgroundStatic.h"
#include "controls/ShadeButton.h"
#include "shell/DockPanel.h"
#include "shell/ItemEdit.h"
#include "shell/TrackListCtrl.h"

class CTextEditorBar : public CSizingControlBarCF {
 public:
  CTextEditorBar();
  ~CTextEditorBar() override;

  CItemEdit m_editArtist, m_editTitle, m_editYear, m_editTime, m_editGenre;
  CTrackCountCombo m_comboTracks;
  CTrackListCtrl m_wndTrackList;
  CShadeButton m_btnRemove, m_btnMoveUp, m_btnMoveDown;
  CBackgroundStatic m_capArtist, m_capTitle, m_capYear, m_capTime, m_capGenre, m_capTracks, m_capTrackList;
  CString m_strDiscSuffix;
  BYTE m_bLayoutChildren = 1;
  int m_nLineHeight = 13;
  CRect m_rcCaption;
  int m_nFieldWidth[3] = {40, 150, 50};

  // Lays out and paints the panel for a rectangle in screen coordinates
  // (all zero: its window rectangle); nothing while hidden.
  virtual void Layout(const CRect& screenRect);
  // The width the frame docks the panel at: its three field widths + 27.
  int DockWidth() const { return m_nFieldWidth[0] + m_nFieldWidth[1] + m_nFieldWidth[2] + 27; }
  void LoadField(const CString& name);
  void FitFieldHeight(CItemEdit* edit, const CString& text);
  void SetItem(const CString& name);
  // Reloads the fields whose text in the design is no longer what the
  // panel last showed (a design read or made while the panel looked on).
  void RefreshStaleFields();
  void OnTrackButton(int kind);
  void EnableTrackButtons(BOOL enable);
  BOOL IsPointerOnTrackButtons() const;
  // Widens (or narrows) the panel by some pixels, for the grid's columns.
  void ResizeForGrid(int pixels);
  // The disc suffix an item name gives in a two-disc design: " - Disc 1"
  // or " - Disc 2" when the name ends so, else "".
  static CString DiscSuffixOf(const CString& name);
  // The five field edits in their order.
  CItemEdit* FieldEdit(int i);

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnSize(UINT type, int cx, int cy) override;
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  void OnDestroy() override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  // The grid's time column and the panel fitted to the grid (a double
  // click on the panel's right edge).
  void FitToGrid();
  // Whether a screen point lies on the band beside the docked panel's
  // right side by which the frame sizes it.
  BOOL IsOnOuterEdge(CPoint screen) const;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  int ClientTop() const;
  // The sizing edge on the right, client coordinates.
  CRect SizingEdge() const;
  CString m_strShown[6];  // the field texts last loaded: the five edits, the grid
  BOOL m_bCreated = FALSE;
};
