/*
 * Connects the thumbnails with the design view: it picks the label part a press refers to and
 * carries out the picture operations on it. Drops and backgrounds both end in AddPicture, which
 * brackets the insertion with undo entries and takes the step back if no item came out of it.
 * Removing a background first looks for something to remove and opens a step only then. The view
 * pointer is used without a test throughout, so the view must outlive this object.
 */
#include "shell/ThumbnailTileLabel.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "platform/system/Guard.h"

// Works from the centre of the selected item, not from the pointer. The answer is the view's
// current part, except on a folded front cover and, for the left button, on a DVD back cover with
// both tabs.
CString CViewThumbnailLabel::PartForThumbnail(BOOL leftButton) {
  CTavrel6View& v = *m_pView;
  CRichChild* item = v.GetSelectedItem();
  if (!item) return CString();
  const int centre = item->m_nLeft + item->m_nWidth / 2;
  if (v.m_strPart == "Front Cover") {
    CRichChild* front = v.FindItem("Front Cover");
    // With a folded cover at left 0 and 9500 wide the middle is 4750: an item centred at 2000
    // belongs to the inside, one at 4750 or beyond to the front.
    if (front && front->m_nFolded && centre < front->m_nLeft + front->m_nWidth / 2 && v.FindItem("Front Cover (Inside)"))
      return "Front Cover (Inside)";
    return v.m_strPart;
  }
  if (leftButton && v.m_strPart == "Back Cover" && v.m_strCaseType == "DVD") {
    CRichChild* left = v.FindItem("Left Tab");
    CRichChild* right = v.FindItem("Right Tab");
    if (left && right) {
      const CPoint c(centre, item->m_nTop + item->m_nHeight / 2);
      auto inside = [&](const CRichChild* t) {
        return c.x >= t->m_nLeft && c.x < t->m_nLeft + t->m_nWidth && c.y >= t->m_nTop && c.y < t->m_nTop + t->m_nHeight;
      };
      if (inside(left)) return "Left Tab";
      if (inside(right)) return "Right Tab";
      // Outside both tabs the nearer inner edge wins. With the left tab ending at 500 and the
      // right one starting at 10000, a centre at 3000 is 2500 and 7000 away, so the left tab is
      // taken; a tie goes to the right tab.
      const int toLeft = std::abs(c.x - (left->m_nLeft + left->m_nWidth));
      const int toRight = std::abs(right->m_nLeft - c.x);
      return toLeft < toRight ? "Left Tab" : "Right Tab";
    }
  }
  return v.m_strPart;
}

void CViewThumbnailLabel::SelectPartForThumbnail(BOOL leftButton) {
  const CString part = PartForThumbnail(leftButton);
  if (part.IsEmpty()) return;
  m_pView->SelectPart(part);
  m_pView->Shell().UpdatePropertyBar();
}

void CViewThumbnailLabel::UseViewInsertion() {
  CTavrel6View* view = m_pView;
  m_addImageItem = [view](const RECT& mils, const CString& path, BOOL background) -> CRichChild* {
    CTavrel6View& v = *view;
    // The new item is found by comparing the list before and after the insertion, so the old
    // pointers are kept here for comparison only.
    std::vector<const CObject*> before(v.m_items.begin(), v.m_items.end());
    // A background is placed by the editing controller (bleed, tab, the
    // part's earlier background replaced) inside the view's insertion.
    v.AddImageItem(mils, path, background ? 1 : 0);
    // The first object that was not there before is the new one; null means that the insertion
    // added nothing.
    for (CObject* obj : v.m_items)
      if (std::find(before.begin(), before.end(), obj) == before.end()) return static_cast<CRichChild*>(obj);
    return nullptr;
  };
}

BOOL CViewThumbnailLabel::AddPicture(const RECT& mils, const CString& path, BOOL background) {
  if (!m_addImageItem) return FALSE;
  CTavrel6View& v = *m_pView;
  // Remembers whether a step was already open. In that case the entries belong to the caller's
  // step, which must not be deleted below.
  const bool outer = v.m_pUndoStep == nullptr;
  v.BeginUndoStep();
  // The order is recorded before the insertion and again after it, so these calls must stay on
  // either side of m_addImageItem.
  v.RecordUndoEntry("prevOrder", nullptr, "", "");
  CRichChild* item = m_addImageItem(mils, path, background);
  if (item) v.RecordUndoEntry("nextRich", item, "", "");
  v.RecordUndoEntry("nextOrder", item, "", "");
  v.EndUndoStep();
  // A picture that could not be read leaves no empty step for Undo.
  const int last = static_cast<int>(v.m_undoSteps.GetSize()) - 1;
  // Deletes the step only if it is the newest one and the current undo position, and moves the
  // index back with it.
  if (!item && outer && last >= 0 && v.m_nUndoIndex == last) {
    v.DeleteUndoSteps(last, FALSE);
    --v.m_nUndoIndex;
  }
  return item != nullptr;
}

BOOL CViewThumbnailLabel::DropImage(const CString& path, const RECT& clientRect) {
  BOOL done = FALSE;
  RunGuarded(490, [&] {
    // ClientToMil converts in place, so it works on a copy of the caller's rectangle.
    RECT mils = clientRect;
    m_pView->ClientToMil(mils, TRUE);
    done = AddPicture(mils, path, FALSE);
  });
  return done;
}

BOOL CViewThumbnailLabel::SetBackgroundImage(const CString& path) {
  BOOL done = FALSE;
  RunGuarded(490, [&] {
    CRichChild* item = m_pView->GetSelectedItem();
    if (!item) return;
    RECT target{item->m_nLeft, item->m_nTop, item->m_nLeft + item->m_nWidth, item->m_nTop + item->m_nHeight};
    // A folded front cover takes the picture on its outside half.
    if (item->m_strName == "Front Cover" && item->m_nFolded) target.left += item->m_nWidth / 2;
    done = AddPicture(target, path, TRUE);
  });
  return done;
}

BOOL CViewThumbnailLabel::RemoveBackground() {
  BOOL done = FALSE;
  RunGuarded(490, [&] {
    CTavrel6View& v = *m_pView;
    CRichChild* region = v.GetSelectedItem();
    if (!region) return;
    // A region without a part name of its own is taken to be the part itself.
    const CString part = region->m_strPart.IsEmpty() ? region->m_strName : region->m_strPart;
    // The background of this half of a folded front cover (2 inside, 1
    // outside), as the removal itself counts it.
    int wanted = 1;
    const CRichChild* cover = v.FindItem(part);
    if (cover && cover->m_strName == "Front Cover" && cover->m_nFolded &&
        region->m_nLeft + region->m_nWidth / 2 < cover->m_nLeft + cover->m_nWidth / 2)
      wanted = 2;
    // A background is a picture, or a fill of the part's regions that is not
    // white; no step when there is neither to take away.
    bool any = false;
    for (INT_PTR i = 0; i < v.m_items.GetSize(); ++i) {
      const CRichChild* it = v.GetItem(i);
      if (!it || it->m_strPart != part) continue;
      if (it->m_strKind == "Image" && it->m_nBackground == wanted) any = true;
      if ((it->m_strKind == "Cover" || it->m_strKind == "Boundary") && !it->m_arColors.IsEmpty() &&
          it->m_arColors[0] && *static_cast<const COLORREF*>(it->m_arColors[0]) != RGB(255, 255, 255))
        any = true;
    }
    if (!any) return;
    v.BeginUndoStep();
    // The prev entries must be recorded before the removal and the next entries after it, or both
    // would hold the same state.
    v.RecordUndoEntry("prevOrder", region, "", "");
    v.RecordUndoEntry("prevColor", region, "", "");
    if (m_removeBackground)
      m_removeBackground(region);
    else
      v.Editor().RemoveBackground(region, TRUE);
    v.RecordUndoEntry("nextColor", region, "", "");
    v.RecordUndoEntry("nextOrder", region, "", "");
    v.EndUndoStep();
    done = TRUE;
  });
  return done;
}

void CViewThumbnailLabel::SetMenuImagePath(const CString& path) { m_pView->m_strMenuImagePath = path; }

BOOL CViewThumbnailLabel::TakeImageTip() {
  // Reading the flag clears it, so a second call returns FALSE until the flag is set again.
  if (!m_bShowImageTip) return FALSE;
  m_bShowImageTip = 0;
  return TRUE;
}

void CViewThumbnailLabel::ImageTipShown(BOOL ticked) {
  // Only a ticked box changes the setting, and only when a setting was attached.
  if (ticked && m_pHelpImage) *m_pHelpImage = 0;
}
