// Applying label templates to the part items, showing a part, and the View
// and Layout commands that switch parts, guides and templates.
#include <climits>

#include "design/DesignHost.h"
#include "design/Tavrel6View.h"

namespace {

// A length that applying a template computes. One that no length can hold
// means the template cannot be applied to this design.
int Length(double v) {
  // The negated test also turns away NaN, which fails both comparisons. The cast is undefined for
  // NaN and for a value no int can hold, so the check has to come first.
  if (!(v >= INT_MIN && v <= INT_MAX)) throw CException("length out of range");
  return static_cast<int>(v);
}

}  // namespace

// Gives a cover its new rectangle and takes along the items of the same part. On sheet "1" they
// are moved and scaled with the cover. On other sheets they are only moved, and the Boundary items
// are refitted to the new size. The old rectangle is read before the setters run, since both the
// shift and the scale are measured from it.
void CTavrel6View::SetPartRect(CRichChild* cover, int left, int top, int width, int height) {
  if (!cover || cover->m_strKind != "Cover") return;
  const int oldLeft = cover->Left(READ_VALUE), oldTop = cover->Top(READ_VALUE);
  const int oldWidth = cover->Width(READ_VALUE), oldHeight = cover->Height(READ_VALUE);
  // Subtracted as doubles, so that two far-apart ints cannot overflow before Length checks the
  // result.
  const int dx = Length(static_cast<double>(left) - oldLeft), dy = Length(static_cast<double>(top) - oldTop);
  const bool disc = cover->m_strSheet == "1";
  // 0 stands for "do not scale": the size is unchanged, or there is no old size to divide by. From
  // 2000 to 3000 wide gives 1.5.
  float fx = (width != oldWidth && oldWidth != 0) ? static_cast<float>(static_cast<double>(width) / oldWidth) : 0.0f;
  float fy =
      (height != oldHeight && oldHeight != 0) ? static_cast<float>(static_cast<double>(height) / oldHeight) : 0.0f;
  // Disc items scale by the width ratio in both directions and so keep their proportions. A disc
  // that changes in height alone leaves its items unscaled.
  if (disc) fy = fx;
  cover->Left(left);
  cover->Top(top);
  cover->Width(width);
  cover->Height(height);
  for (CObject* obj : m_items) {
    auto* item = static_cast<CRichChild*>(obj);
    if (!item || item == cover || item->m_strPart != cover->m_strPart || item->m_strKind == "Cover") continue;
    item->m_strSheet = cover->m_strSheet;
    if (cover->m_strPart == "Front Cover") item->FreeLayout();
    item->Left(Length(static_cast<double>(item->Left(READ_VALUE)) + dx));
    item->Top(Length(static_cast<double>(item->Top(READ_VALUE)) + dy));
    if (disc) {
      item->FreeLayout();
      if (fx != 0.0f) {
        // Scales the distance from the cover's new left edge, so the shift by dx must already be
        // done. With left 1000, an item at 1400 and a factor of 1.5 it lands at 1600.
        item->Left(Length((static_cast<double>(item->Left(READ_VALUE)) - left) * static_cast<double>(fx) + left));
        item->Width(Length(item->Width(READ_VALUE) * static_cast<double>(fx)));
      }
      if (fy != 0.0f) {
        item->Top(Length((static_cast<double>(item->Top(READ_VALUE)) - top) * static_cast<double>(fy) + top));
        item->Height(Length(item->Height(READ_VALUE) * static_cast<double>(fy)));
      }
    } else if (item->m_strKind == "Boundary") {
      item->Height(height);
      if (cover->m_strPart == "Back Cover") {
        item->Width(cover->m_nTabWidth);
        // The right tab is set flush with the cover's right edge: left 500, width 5900 and tab 250
        // put it at 6150. Other boundaries keep their shifted position.
        if (item->m_strName == "Right Tab")
          item->Left(Length(static_cast<double>(left) + width - cover->m_nTabWidth));
      } else if (cover->m_strPart == "Front Cover") {
        item->Width(width / 2);
      }
    }
  }
}

// Fits the whole design to the current disc and cover templates: page sizes first come from the
// templates, then each cover and disc gets its rectangle through SetPartRect, which carries the
// part's items along. Both templates must exist, or no item is touched.
void CTavrel6View::ApplyTemplate(BOOL bCheckPrintOnCD) {
  // Recording goes back to what the caller had (printing runs with it off).
  CRecordingOff off(m_bRecordUndo);
  RunGuarded(117, [&] {
    m_pShell->ClearUndoHistory();
    EmptyDiscRegions();
    MatchTemplateToCaseType();
    const CLabelDim* d = GetTemplate(m_nDiscTemplate);
    const CLabelDim* t = GetTemplate(m_nCoverTemplate);
    if (!d || !t) throw CException("no template");
    // Set before the position is read below, so a disc page of this height makes Disc 1 take the
    // first rectangle.
    if (d->m_nPage1Height == 5500) Host().DiscPosition() = 1;
    // The print setting follows the template only when the disc page width differs from the one
    // applied last. Applying a template of the same width again keeps the setting as it is.
    if (bCheckPrintOnCD && d->m_nPage1Width != m_nLastDiscPageWidth)
      m_pShell->PrintOnCD() = d->m_nPage1Height == 5500 ? TRUE : FALSE;
    const int position = Host().DiscPosition();
    // Position 1, or 3 in "Single" mode, gives Disc 1 the template's first rectangle and Disc 2
    // the second. Other positions swap them, as does 3 in another mode.
    const bool firstOnTop = position == 1 || (position == 3 && m_strDiscMode == "Single");
    // Part items are looked up first: moving a cover changes its part's items.
    for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
      auto* item = GetItem(i);
      if (!item) continue;
      const CString& name = item->m_strName;
      if (name == "Page 1") {
        item->Width(d->m_nPage1Width);
        item->Height(d->m_nPage1Height);
      } else if (name == "Page 2") {
        item->Width(t->m_nPage1Width);
        item->Height(t->m_nPage1Height);
      } else if (name == "Page 3") {
        item->Width(t->m_nPage2Width);
        item->Height(t->m_nPage2Height);
      } else if (name == "Front Cover") {
        // The sheet goes in before SetPartRect, which copies it to the part's items and tells a
        // disc from a cover by it.
        item->m_strSheet = FormatC("%d", t->m_nSheet1);
        // A folded cover is twice as wide and extends to the left. Unfolding 9000 wide at 1000
        // gives 4500 at 5500, and folding reverses it, so the right edge stays at 10000.
        // SetPartRect then measures its shift from this adjusted rectangle.
        if (item->m_nFolded && !t->m_bFolded) {
          item->Width(item->Width(READ_VALUE) / 2);
          item->Left(Length(static_cast<double>(item->Left(READ_VALUE)) + item->Width(READ_VALUE)));
        } else if (!item->m_nFolded && t->m_bFolded) {
          item->Left(Length(static_cast<double>(item->Left(READ_VALUE)) - item->Width(READ_VALUE)));
          item->Width(Length(item->Width(READ_VALUE) * 2.0));
        }
        item->m_nFolded = t->m_bFolded;
        SetPartRect(item, t->m_nLeft1, t->m_nTop1, t->m_nWidth1, t->m_nHeight1);
      } else if (name == "Back Cover") {
        item->m_strSheet = FormatC("%d", t->m_nSheet2);
        // Needed before SetPartRect, which sizes and places the tabs from it.
        item->m_nTabWidth = t->m_nTabWidth;
        SetPartRect(item, t->m_nLeft2, t->m_nTop2, t->m_nWidth2, t->m_nHeight2);
      } else if (name == "Disc 1") {
        if (firstOnTop)
          SetPartRect(item, d->m_nLeft1, d->m_nTop1, d->m_nWidth1, d->m_nHeight1);
        else
          SetPartRect(item, d->m_nLeft2, d->m_nTop2, d->m_nWidth2, d->m_nHeight2);
      } else if (name == "Disc 2") {
        if (firstOnTop)
          SetPartRect(item, d->m_nLeft2, d->m_nTop2, d->m_nWidth2, d->m_nHeight2);
        else
          SetPartRect(item, d->m_nLeft1, d->m_nTop1, d->m_nWidth1, d->m_nHeight1);
      }
    }
    // Reached only when nothing above threw, so the width remembered is that of the last template
    // applied in full.
    m_nLastDiscPageWidth = d->m_nPage1Width;
  });
}

void CTavrel6View::SetSheetRect() {
  // The disc sheet is the disc template's first page; the covers are the
  // cover template's two pages. Without its template the sheet stays.
  const CLabelDim* d = GetTemplate(m_nDiscTemplate);
  const CLabelDim* t = GetTemplate(m_nCoverTemplate);
  if (m_strSheet == "1") {
    if (d) m_rcSheet = RECT{0, 0, d->m_nPage1Width, d->m_nPage1Height};
  } else if (m_strSheet == "2") {
    if (t) m_rcSheet = RECT{0, 0, t->m_nPage1Width, t->m_nPage1Height};
  } else if (t) {
    // Sheets other than "1" and "2", an empty one included, take the cover template's second page.
    m_rcSheet = RECT{0, 0, t->m_nPage2Width, t->m_nPage2Height};
  }
}

// Shows the sheet of the item that m_strPart names on entry, so callers run SelectPart first.
// partName replaces m_strPart only after that lookup, and an empty one keeps it. Without such an
// item there is only a repaint.
void CTavrel6View::ShowPage(const CString& partName) {
  RunGuarded(15, [&] {
    CRichChild* item = FindItem(m_strPart);
    if (!item) {
      m_pShell->Invalidate();
      return;
    }
    // Put back at the end as it was found, not set to 1, so a caller that had cleared it keeps it
    // cleared.
    const BYTE canPaint = m_bCanPaint;
    m_bCanPaint = 0;
    RenderPages(1044);
    if (!partName.IsEmpty()) m_strPart = partName;
    // SetSheetRect chooses the page by m_strSheet, so this assignment has to precede it.
    m_strSheet = item->m_strSheet;
    SetSheetRect();
    UpdateScrollSizes();
    PlacePage();
    m_bPageShown = 1;
    RenderPages(1045);
    m_bCanPaint = canPaint;
    m_pShell->Invalidate();
  });
}

// Makes the first item of this name the whole selection and takes over its part and sheet. An item
// without a part leaves m_strPart alone, and an unknown name changes nothing.
void CTavrel6View::SelectPart(const CString& name) {
  for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
    CRichChild* item = GetItem(i);
    if (!item || item->m_strName != name) continue;
    m_selection.RemoveAll();
    m_selection.Add(static_cast<WORD>(i));
    if (!item->m_strPart.IsEmpty()) m_strPart = item->m_strPart;
    m_strSheet = item->m_strSheet;
    return;
  }
}

namespace {

void ShowPartCommand(CTavrel6View& view, const char* part, int error) {
  RunGuarded(error, [&] {
    view.SelectPart(part);
    view.Shell().UpdatePropertyBar();
    view.m_bCanPaint = 0;
    view.m_strMouseMode = "";
    view.CenterOnPage(TRUE, FALSE);
    // Must be 1 again before ShowPage, which restores the value it finds.
    view.m_bCanPaint = 1;
    view.ShowPage(part);
    view.Shell().SetFocusToView();
  });
}

}  // namespace

void CTavrel6View::OnViewFrontCover() { ShowPartCommand(*this, "Front Cover", 52); }
void CTavrel6View::OnViewBackCover() { ShowPartCommand(*this, "Back Cover", 50); }
void CTavrel6View::OnViewDisc1() { ShowPartCommand(*this, "Disc 1", 51); }
void CTavrel6View::OnViewDisc2() { ShowPartCommand(*this, "Disc 2", 136); }

void CTavrel6View::OnViewGuides() {
  RunGuarded(54, [&] {
    m_pShell->SetGuides(!m_pShell->Guides());
    // Both passes are rendered again with the new setting, in the same order as in ShowPage,
    // before the repaint is asked for.
    RenderPages(1044);
    RenderPages(1045);
    m_pShell->Invalidate();
  });
}

// A dialog that could not be created returns -1 and ends the command just as Cancel does.
void CTavrel6View::OnLayoutChangeLabelTemplate() {
  RunGuarded(118, [&] {
    // Only an accepted dialog re-applies the templates: Cancel keeps the
    // design and its undo history as they were.
    if (m_pShell->RunTemplateDialog() != IDOK) return;
    OnTemplateChanged();
  });
}

// The templates are applied first because they can change an item's sheet; SelectPart then reads
// the new sheet, and ShowPage with an empty name stays on the current part.
void CTavrel6View::OnTemplateChanged() {
  RunGuarded(583, [&] {
    ApplyTemplate(TRUE);
    SelectPart(m_strPart);
    m_pShell->UpdatePropertyBar();
    CenterOnPage(TRUE, FALSE);
    ShowPage("");
  });
}
