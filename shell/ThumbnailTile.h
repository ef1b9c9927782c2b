// CImageThumb: one tile of the Images panel's gallery: the picture's
// thumbnail with its file name under it and a tip with its size and
// folder. Dragged onto the label it becomes an image item there (the
// toolkit's drag and drop; the canvas takes the drop, see
// ThumbnailTileDrop.h); double-clicked it becomes the background of the
// selected part; "[No Background]" removes that background.
#pragma once

#include <memory>

#include "platform/controls/Controls.h"
#include "platform/controls/ToolTipCtrl.h"
#include "shell/ImageGalleryWorkers.h"

// What the label offers the tiles: the part selection, the background
// operations (each one undo step, none when nothing changes) and the image
// tip. The design view's side implements it; without one a tile only
// shows its picture and drags it.
class CThumbnailLabel {
 public:
  virtual ~CThumbnailLabel() = default;
  // Selects the label part in place of the selected item; the left
  // button applies the DVD tab rule too.
  virtual void SelectPartForThumbnail(BOOL leftButton) = 0;
  // The picture as background of the selected part; FALSE without one.
  virtual BOOL SetBackgroundImage(const CString& path) = 0;
  virtual BOOL RemoveBackground() = 0;
  // A picture dropped on the canvas: a new image item, not as background,
  // in the frame's rectangle (the view's client pixels), as one undo step.
  virtual BOOL DropImage(const CString& path, const RECT& clientRect) = 0;
  // The source of the view's Copy Image command.
  virtual void SetMenuImagePath(const CString& path) = 0;
  // The view's one-time image-tip flag: TRUE once, then cleared.
  virtual BOOL TakeImageTip() = 0;
  // The tip was shown; ticked: never show it again.
  virtual void ImageTipShown(BOOL ticked) = 0;
};

class CImageThumb : public CButton {
 public:
  static constexpr int kCellWidth = CGalleryWorkers::kThumbSide + 7;  // 117
  static constexpr int kCellHeight = 132;
  static constexpr int kPicture = CGalleryWorkers::kThumbSide;      // 110

  CImageThumb();
  ~CImageThumb() override;

  BOOL CreateTile(CWnd* parent, CImageTable* table, CThumbnailLabel* label);
  void SetLabel(CThumbnailLabel* label) { m_pLabel = label; }
  void Reset();
  void SetTipText(const CString& text);

  // The tip: name, dimensions, size and folder, lines ended by "\r\n".
  static CString BuildTipText(const CImageEntry& entry);
  // "%d KB" below 1000 kilobytes, else "%.2f MB".
  static CString SizeText(DWORD bytes);

  void PreSubclassWindow() override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnMouseLeave() override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;

  BYTE m_bWaiting = 0;
  int m_nIndex = -999;
  std::unique_ptr<CToolTipCtrl> m_pToolTip;
  CString m_strTip;
  CRect m_rcImage;  // the picture within the tile, client coordinates
  BYTE m_bDragging = 0;
  CPoint m_ptStart;
  BYTE m_bFrameShown = 0;  // the right-click frame is on the screen
  CRect m_rcFrame;         // where it is, screen coordinates

  CImageEntry* Entry() const;
  // State 3 and not "[No Background]".
  bool IsDraggable() const;

 private:
  bool IsUsable() const;
  void PictureRect(const CImageEntry& entry, CRect& rect) const;
  void ToggleFrame();
  void DestroyTip();
  void DrawCell(CImageEntry& entry, CDC& dc, signed char state);
  CImageTable* m_pTable = nullptr;
  CThumbnailLabel* m_pLabel = nullptr;
};
