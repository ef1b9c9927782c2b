// The design view's side of the thumbnails: which label part a press on a
// thumbnail selects, and the picture operations as undo steps. Making the
// image item is the view's own operation (UseViewInsertion), reached through
// the function seam below; without it no picture is added. Removing a
// background is the editing controller's.
#pragma once

#include <functional>

#include "shell/ThumbnailTile.h"

class CTavrel6View;
class CRichChild;

class CViewThumbnailLabel : public CThumbnailLabel {
 public:
  explicit CViewThumbnailLabel(CTavrel6View* view) : m_pView(view) {}

  // A new image item for the picture in a rectangle of thousandths of an
  // inch on the current page, as background or not; null when none was made.
  std::function<CRichChild*(const RECT& mils, const CString& path, BOOL background)> m_addImageItem;
  // Fills m_addImageItem with the view's own insertion (AddImageItem); a
  // background is then placed behind the part's items, replacing the old one.
  void UseViewInsertion();
  // Removes the background picture of the region's part and resets its
  // fill; the editing controller's removal unless replaced.
  std::function<void(CRichChild* region)> m_removeBackground;
  // The settings' "show the image tip" flag, cleared when its box is ticked.
  BYTE* m_pHelpImage = nullptr;
  // The view's one-time image-tip flag (copied from the setting).
  BYTE m_bShowImageTip = 0;
  // The part a press selects in place of the selected item ("" for none).
  CString PartForThumbnail(BOOL leftButton);

  void SelectPartForThumbnail(BOOL leftButton) override;
  BOOL SetBackgroundImage(const CString& path) override;
  BOOL RemoveBackground() override;
  BOOL DropImage(const CString& path, const RECT& clientRect) override;
  // The source of the view's Copy Image command.
  void SetMenuImagePath(const CString& path) override;
  BOOL TakeImageTip() override;
  void ImageTipShown(BOOL ticked) override;

 private:
  BOOL AddPicture(const RECT& mils, const CString& path, BOOL background);
  CTavrel6View* m_pView;
};
