// Character formatting of the selected text: face, size, colour, bold,
// italic, underline and alignment, and the fill colour of label regions.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "design/LayoutSupport.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"

using layout::Ch;
using layout::Count;

// Applies fonts, sizes, colours, underline and alignment to the selected item. The Command methods
// open an undo step around a Set method, which finds the affected characters through FormatRanges
// and changes the item's arrays. Fonts and colours are runs in which a null slot inherits from the
// left, so an edit must first fix the value right after its range; underline is one flag per
// character. Without a selected range, a change covers the whole text. For label regions the
// colour is a fill, and setting it can reorder the items and delete background pictures.
std::vector<std::pair<int, int>> CObjectEditor::FormatRanges(CRichChild* item) {
  std::vector<std::pair<int, int>> ranges;
  int s = 0, e = 0;
  GetSelection(s, e);
  // A bare caret gives no ranges, which the callers take to mean the whole text.
  if (s == e) return ranges;
  const int n = static_cast<int>(Count(item));
  int i = 0;
  while (i < n) {
    // The end e is exclusive. In a block selection Selectable also rejects characters in cells
    // outside the block, so one selection can give several ranges.
    if (!(i >= s && i < e && Selectable(item, i, s, e))) {
      ++i;
      continue;
    }
    const int first = i;
    int next = i;
    while (next < n && next >= s && next < e && Selectable(item, next, s, e)) ++next;
    // The range takes in the separator right after it. With s = 2, e = 5 and a 0x08 at 5 the
    // result is (2, 5); with any other character there it is (2, 4).
    const int last = next < n && Ch(item, next) == '\b' ? next : next - 1;
    ranges.emplace_back(first, last);
    // The character at next either failed the test or was just taken in as the separator, so it
    // need not be looked at again.
    i = next + 1;
  }
  return ranges;
}

void CObjectEditor::ApplyFont(int errorNumber, const std::function<void(LOGFONT&)>& change) {
  RunGuarded(errorNumber, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    CPtrArray& fonts = item->m_arFonts;
    // Padding with nulls changes no font, as they inherit, but makes every index up to n - 1 valid
    // below.
    const int n = static_cast<int>(Count(item));
    while (fonts.GetSize() < n) fonts.Add(nullptr);
    const auto ranges = FormatRanges(item);
    // Changing the fonts that exist is enough here, because the null slots follow them.
    if (ranges.empty()) {
      for (void* p : fonts)
        if (p) change(*static_cast<LOGFONT*>(p));
    } else {
      for (const auto& [first, last] : ranges) {
        // The character after the range gets its own copy of the font it inherits, before anything
        // changes; otherwise the change would run on into the rest of the text. For A followed by
        // nulls and the range (2, 4), slots 5 and 2 both become copies of A, and then only slot 2
        // is changed.
        if (last + 1 < n && !fonts[last + 1])
          if (const LOGFONT* at = GetFontAt(item, last)) fonts[last + 1] = new LOGFONT(*at);
        if (!fonts[first])
          if (const LOGFONT* at = GetFontAt(item, first)) fonts[first] = new LOGFONT(*at);
        for (int i = first; i <= last && i < n; ++i)
          if (fonts[i]) change(*static_cast<LOGFONT*>(fonts[i]));
      }
    }
    // The copies made above may equal their neighbours after the change, and are folded back into
    // runs here.
    MergeFontRuns(item);
  });
}

bool CObjectEditor::AllSelected(CRichChild* item, const std::function<bool(INT_PTR)>& test) {
  const auto ranges = FormatRanges(item);
  if (ranges.empty()) {
    // Only a caret: the state the buttons show, that of its character.
    int s = 0, e = 0;
    GetSelection(s, e);
    // At the end of the text there is no character to test, so the answer is false and a toggle
    // switches the style on.
    return s >= 0 && s < Count(item) && test(s);
  }
  for (const auto& [first, last] : ranges)
    for (int i = first; i <= last; ++i)
      if (!test(i)) return false;
  return true;
}

void CObjectEditor::SetFontName(const CString& face) {
  ApplyFont(770, [&](LOGFONT& lf) {
    // A face name the record cannot hold is cut to 31 characters.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // The field was zeroed as a whole, so leaving its last byte untouched keeps the name
    // terminated.
    std::memcpy(lf.lfFaceName, face.GetString(), std::min<std::size_t>(face.GetLength(), LF_FACESIZE - 1));
  });
}

void CObjectEditor::SetFontSize(const CString& size) {
  RunGuarded(771, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    // Switches the mode only; the fonts keep their heights.
    if (size == "AutoFit") {
      item->AutoFit(1);
      return;
    }
    // A number in the C locale; a text that is none changes nothing.
    double points = 0;
    // std::from_chars does not skip leading blanks itself.
    const char* begin = size.GetString();
    while (*begin == ' ') ++begin;
    const auto [end, error] = std::from_chars(begin, size.GetString() + size.GetLength(), points);
    // std::from_chars also accepts "inf" and "nan", hence the isfinite test.
    if (error != std::errc() || end == begin || !std::isfinite(points)) return;
    // Heights are tenths of a point, raised to the next half point. 12.25 gives 122, whose
    // remainder by 5 is 2, so 3 is added to make 125, or 12.5 points. The first clamp keeps the
    // cast within range; the second limits the size to 2.5 to 500 points.
    long long tenths = static_cast<long long>(std::clamp(points, -1e6, 1e6) * 10);
    if (tenths % 5 != 0) tenths += 5 - ((tenths % 5) + 5) % 5;
    const int height = static_cast<int>(std::clamp<long long>(tenths, 25, 5000));
    item->AutoFit(0);
    ApplyFont(771, [height](LOGFONT& lf) { lf.lfHeight = height; });
  });
}

void CObjectEditor::SetBold() {
  RunGuarded(773, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    // GetFontAt is needed because most characters of a run have a null slot of their own. Weights
    // from 500 count as bold, but only 400 and 700 are written: a mix of 400 and 700 becomes 700
    // throughout, and the next call makes it 400.
    const bool allBold = AllSelected(item, [&](INT_PTR i) {
      const LOGFONT* lf = GetFontAt(item, static_cast<int>(i));
      return lf && lf->lfWeight >= 500;
    });
    const LONG weight = allBold ? 400 : 700;
    ApplyFont(773, [weight](LOGFONT& lf) { lf.lfWeight = weight; });
  });
}

void CObjectEditor::SetItalic() {
  RunGuarded(774, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    const bool allItalic = AllSelected(item, [&](INT_PTR i) {
      const LOGFONT* lf = GetFontAt(item, static_cast<int>(i));
      return lf && lf->lfItalic != 0;
    });
    const BYTE italic = allItalic ? 0 : 1;
    ApplyFont(774, [italic](LOGFONT& lf) { lf.lfItalic = italic; });
  });
}

void CObjectEditor::SetUnderline() {
  RunGuarded(775, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    // The flags must reach n entries before AllSelected reads them by index.
    const int n = static_cast<int>(Count(item));
    while (item->m_arUnderline.GetSize() < n) item->m_arUnderline.Add(0);
    const bool all = AllSelected(item, [&](INT_PTR i) { return item->m_arUnderline[i] != 0; });
    const WORD flag = all ? 0 : 1;
    const auto ranges = FormatRanges(item);
    // With only a caret, the flag of its character decides the new state, but all n characters
    // receive it.
    if (ranges.empty()) {
      for (int i = 0; i < n; ++i) item->m_arUnderline[i] = flag;
    } else {
      for (const auto& [first, last] : ranges)
        for (int i = first; i <= last && i < n; ++i) item->m_arUnderline[i] = flag;
    }
    MergeFontRuns(item);
  });
}

// Alignment belongs to the item as a whole, so no ranges are involved. The property bar is
// refreshed on request even when the selected item is not text.
void CObjectEditor::AlignLeft(BOOL bUpdateBar) {
  RunGuarded(776, [&] {
    if (CRichChild* item = Selected(); item && item->IsTextKind()) item->Alignment("Left");
    if (bUpdateBar) UpdatePropertyBar();
  });
}

void CObjectEditor::AlignCenter(BOOL bUpdateBar) {
  RunGuarded(778, [&] {
    if (CRichChild* item = Selected(); item && item->IsTextKind()) item->Alignment("Center");
    if (bUpdateBar) UpdatePropertyBar();
  });
}

void CObjectEditor::AlignRight(BOOL bUpdateBar) {
  RunGuarded(777, [&] {
    if (CRichChild* item = Selected(); item && item->IsTextKind()) item->Alignment("Right");
    if (bUpdateBar) UpdatePropertyBar();
  });
}

BOOL CObjectEditor::IsCoveredByBackground(CRichChild* region) {
  BOOL covered = FALSE;
  RunGuarded(935, [&] {
    if (!region) region = Selected();
    if (!region || (region->m_strKind != "Cover" && region->m_strKind != "Boundary")) return;
    CRichChild* picture = nullptr;
    for (CObject* obj : m_view.m_items) {
      auto* it = static_cast<CRichChild*>(obj);
      const int v = it->m_nBackground;
      if (v == 0 || it->m_strPart != region->m_strPart) continue;
      // Background 1 serves any region of the part, while 2, 3 and 4 each serve the one region
      // named here. The first match in list order is used.
      if (v == 1 || (v == 2 && region->m_strName == "Front Cover (Inside)") ||
          (v == 3 && region->m_strName == "Left Tab") || (v == 4 && region->m_strName == "Right Tab")) {
        picture = it;
        break;
      }
    }
    if (!picture) return;
    const RECT P = picture->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
    RECT R = region->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0);
    // Only the area that the picture has to fill is compared: the back cover without its tabs, and
    // the right half of a folded front cover. For a front cover from 0 to 2000 that starts at
    // 1000.
    if (region->m_strName == "Back Cover") {
      R.left += region->m_nTabWidth;
      R.right -= region->m_nTabWidth;
    }
    if (region->m_strName == "Front Cover" && region->m_nFolded) R.left = (R.left + R.right) / 2;
    // Each edge may fall short by 2 units. With the region's left at 0, a picture starting at 2
    // still covers it and one starting at 3 does not.
    covered = R.left >= P.left - 2 && R.top >= P.top - 2 && P.right + 2 >= R.right && P.bottom + 2 >= R.bottom;
  });
  return covered;
}

void CObjectEditor::SetColor(COLORREF color, BOOL bRedraw) {
  int step = 0;
  RunGuardedSteps(772, " - Step ", step, [&] {
    CRichChild* item = Selected();
    if (!item) return;
    step = 1;
    if (item->m_strKind == "Cover" || item->m_strKind == "Boundary") {
      // Slot 0 holds the fill. The null added here gives an empty array that slot, and deleting
      // null does nothing.
      if (item->m_arColors.IsEmpty()) item->m_arColors.Add(nullptr);
      delete static_cast<COLORREF*>(item->m_arColors[0]);
      item->m_arColors[0] = new COLORREF(color);
      int wanted = 1;
      if (item->m_strName == "Front Cover (Inside)") wanted = 2;
      if (m_view.m_strCaseType == "DVD" && item->m_strName == "Left Tab") wanted = 3;
      if (m_view.m_strCaseType == "DVD" && item->m_strName == "Right Tab") wanted = 4;
      CObArray& items = m_view.m_items;
      INT_PTR pictureAt = -1, regionAt = -1;
      for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        CRichChild* it = m_view.GetItem(i);
        if (it == item) regionAt = i;
        if (pictureAt < 0 && it->m_nBackground == wanted && it->m_strPart == item->m_strPart) pictureAt = i;
      }
      // A later item is drawn above an earlier one, so a covering picture after the region would
      // hide the new fill. Only then is the order changed.
      if (pictureAt > regionAt && regionAt >= 0 && IsCoveredByBackground(item)) {
        const CString name = item->m_strName;
        // The selection refers to items by index, and those are about to move.
        m_view.m_selection.RemoveAll();
        CRichChild* picture = m_view.GetItem(pictureAt);
        // The region goes right above its picture; the picture goes.
        items[regionAt] = nullptr;
        if (pictureAt == items.GetUpperBound())
          items.Add(item);
        else
          items.InsertAt(pictureAt + 1, item);
        // Records the picture for undo while it exists, then clears its slot before deleting it,
        // so the list never holds a dead pointer.
        auto removePicture = [&](CRichChild* pic) {
          for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (items[i] == pic) {
              m_view.RecordUndoEntry("prevRich", pic, "", "");
              items[i] = nullptr;
              DeleteItem(pic);
              return;
            }
        };
        if (item->m_strSheet == "1" || item->m_strPart == "Front Cover") {
          removePicture(picture);
        } else {
          // Elsewhere several regions can share one picture, so the part's pictures go only once
          // the first of them lies before every region. With a boundary still at 3 and the picture
          // at 5, they stay.
          INT_PTR firstRegion = -1, firstPicture = -1;
          for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            auto* it = static_cast<CRichChild*>(items[i]);
            if (!it || it->m_strPart != item->m_strPart) continue;
            if (firstRegion < 0 && (it->m_strKind == "Cover" || it->m_strKind == "Boundary")) firstRegion = i;
            if (firstPicture < 0 && it->m_strKind == "Image" && it->m_nBackground > 0) firstPicture = i;
          }
          if (firstPicture >= 0 && firstRegion >= 0 && firstPicture < firstRegion) {
            std::vector<CRichChild*> pictures;
            for (CObject* obj : items) {
              auto* it = static_cast<CRichChild*>(obj);
              if (it && it->m_strPart == item->m_strPart && it->m_strKind == "Image" && it->m_nBackground > 0)
                pictures.push_back(it);
            }
            for (CRichChild* pic : pictures) removePicture(pic);
          }
        }
        // Going downwards, a removal shifts only slots that have been visited. Selecting by name
        // comes afterwards, when the indexes are final.
        for (INT_PTR i = items.GetUpperBound(); i >= 0; --i)
          if (!items[i]) items.RemoveAt(i);
        m_view.SelectItem(name, FALSE);
      }
      if (bRedraw) m_view.Redraw(item, TRUE);
      return;
    }
    if (item->m_strKind == "Page" || item->m_strKind == "Image") return;
    // Slot 0 is the start of the first run; a text item without a colour there is left unchanged.
    if (item->m_arColors.IsEmpty() || !item->m_arColors[0]) return;
    step = 2;
    const int n = static_cast<int>(Count(item));
    CPtrArray& colors = item->m_arColors;
    while (colors.GetSize() < n) colors.Add(nullptr);
    const auto ranges = FormatRanges(item);
    if (ranges.empty()) {
      step = 8;
      // One colour in slot 0 serves the whole text, as all other slots inherit it.
      for (void* p : colors) delete static_cast<COLORREF*>(p);
      for (INT_PTR i = 0; i < colors.GetSize(); ++i) colors[i] = nullptr;
      colors[0] = new COLORREF(color);
    } else {
      step = 3;
      for (const auto& [first, last] : ranges) {
        // The colour after the range is fixed before the range is cleared, while it can still be
        // looked up. Red and three nulls with blue on (1, 2) become red, blue, null, red.
        if (last + 1 < n && !colors[last + 1])
          if (const COLORREF* at = GetColorAt(item, last)) colors[last + 1] = new COLORREF(*at);
        for (int i = first; i <= last && i < n; ++i) {
          delete static_cast<COLORREF*>(colors[i]);
          colors[i] = nullptr;
        }
        colors[first] = new COLORREF(color);
      }
      MergeColorRuns(item);
    }
    if (bRedraw) m_view.Redraw(item, TRUE);
  });
}

// ---- the callers' steps

namespace {

// The key list must end in a null pointer, which is what stops the loop.
void Records(CTavrel6View& view, const char* const* keys) {
  for (; *keys; ++keys) view.RecordUndoEntry(*keys, nullptr, "", "");
}

}  // namespace

// The order matters: the old fonts are recorded before the change and the new ones after it, all
// within one step, so Undo and Redo each have their state.
void CObjectEditor::CommandFontName(const CString& face) {
  static const char* const prev[] = {"prevFont", nullptr}, * const next[] = {"nextFont", nullptr};
  m_view.BeginUndoStep();
  Records(m_view, prev);
  SetFontName(face);
  RelayoutSelection(FALSE, TRUE);
  Records(m_view, next);
  m_view.EndUndoStep();
}

void CObjectEditor::CommandFontSize(const CString& size) {
  static const char* const prev[] = {"prevFont", nullptr}, * const next[] = {"nextFont", nullptr};
  m_view.BeginUndoStep();
  Records(m_view, prev);
  SetFontSize(size);
  RelayoutSelection(FALSE, TRUE);
  Records(m_view, next);
  m_view.EndUndoStep();
}

void CObjectEditor::CommandBold() {
  static const char* const prev[] = {"prevFont", nullptr}, * const next[] = {"nextFont", nullptr};
  m_view.BeginUndoStep();
  Records(m_view, prev);
  SetBold();
  RelayoutSelection(FALSE, TRUE);
  Records(m_view, next);
  m_view.EndUndoStep();
}

void CObjectEditor::CommandItalic() {
  static const char* const prev[] = {"prevFont", nullptr}, * const next[] = {"nextFont", nullptr};
  m_view.BeginUndoStep();
  Records(m_view, prev);
  SetItalic();
  RelayoutSelection(FALSE, TRUE);
  Records(m_view, next);
  m_view.EndUndoStep();
}

// Underline lives in its own array, so it is recorded under its own keys and not as a font.
void CObjectEditor::CommandUnderline() {
  static const char* const prev[] = {"prevUnderline", nullptr}, * const next[] = {"nextUnderline", nullptr};
  m_view.BeginUndoStep();
  Records(m_view, prev);
  SetUnderline();
  RelayoutSelection(FALSE, TRUE);
  Records(m_view, next);
  m_view.EndUndoStep();
}

void CObjectEditor::CommandAlign(const CString& alignment) {
  m_view.BeginUndoStep();
  // Any value other than Center and Right aligns left.
  if (alignment == "Center")
    AlignCenter(TRUE);
  else if (alignment == "Right")
    AlignRight(TRUE);
  else
    AlignLeft(TRUE);
  RelayoutSelection(FALSE, TRUE);
  m_view.EndUndoStep();
}

void CObjectEditor::CommandColor(COLORREF color) {
  // The item order is recorded along with the colour, since SetColor may move a region and delete
  // pictures. SetColor also repaints, so no new layout is asked for here.
  static const char* const prev[] = {"prevOrder", "prevColor", nullptr};
  static const char* const next[] = {"nextColor", "nextOrder", nullptr};
  m_view.BeginUndoStep();
  Records(m_view, prev);
  SetColor(color, TRUE);
  Records(m_view, next);
  m_view.EndUndoStep();
}
