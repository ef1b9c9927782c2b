// Linked texts: items that show an album field, refreshed from the field.
#include <algorithm>
#include <cstring>

#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"

// Acts only when bLink differs from the item's present state, so a repeated call neither refreshes
// nor alters the selection. The link is set before RefreshLinkedText runs, because that method
// passes over items that are not linked.
void CObjectEditor::SetLinkText(int bLink, BOOL bRedraw) {
  RunGuarded(807, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    if (bLink && !item->LinkText(READ_VALUE)) {
      item->LinkText(1);
      m_view.SelectItem(item->m_strName, FALSE);
      RefreshLinkedText(item, FALSE);
      if (bRedraw) m_view.Redraw(item, TRUE);
    } else if (!bLink && item->LinkText(READ_VALUE)) {
      item->LinkText(0);
      // Unlinking cuts a multiple selection down to its first entry.
      if (m_view.m_selection.GetSize() > 1) m_view.m_selection.SetSize(1);
    }
    if (bRedraw) Host().SetFocusToView();
  });
}

namespace {

// The run and underline of one cell kind of the first track.
struct CCellFormat {
  // Both pointers are owned copies or null. Null means the sampled character had no entry of its
  // own, and the cell then gets none either.
  LOGFONT* font = nullptr;
  COLORREF* color = nullptr;
  WORD underline = 0;
};

}  // namespace

// Refreshes the one item given, or all linked text items of the view when only is null. Each
// changed item is recorded for undo before and after, and its character, font, color and underline
// arrays must end with equal lengths.
void CObjectEditor::RefreshLinkedText(CRichChild* only, BOOL bTimeOnly) {
  int step = 1;
  RunGuardedSteps(808, " - Step ", step, [&] {
    CObArray items;
    if (only)
      items.Add(only);
    else
      items.Copy(m_view.m_items);
    for (CObject* obj : items) {
      step = 2;
      auto* item = static_cast<CRichChild*>(obj);
      if (!item->IsTextKind() || !item->m_bLinkText) continue;
      // The time filter concerns the Text kind alone: with bTimeOnly set, a Text item named
      // "Title" is skipped, "Time 1" goes on, and a track list goes on whatever its name.
      if (bTimeOnly && item->m_strKind == "Text" && item->m_strName.Left(4) != "Time") continue;
      const CString field = m_view.GetFieldText(item->m_strName);
      // An empty field leaves the item's present text standing.
      if (field.IsEmpty()) continue;
      const INT_PTR old = item->m_arChars.GetSize();
      // Equal text is not enough to skip the item: if a format array is out of step with the
      // characters, the rebuild below evens it out.
      if (item->GetText() == field && item->m_arFonts.GetSize() == old && item->m_arColors.GetSize() == old &&
          item->m_arUnderline.GetSize() == old)
        continue;
      for (const char* key : {"prevText", "prevFont", "prevColor", "prevUnderline"})
        m_view.RecordUndoEntry(key, item, "", "");
      step = 3;
      // The selection goes back to the start because its old indexes may lie past the end of the
      // new text.
      if (item == Selected()) SetSelection(0, 0);
      step = 4;
      ClearLayout(item, TRUE);
      const INT_PTR n = field.GetLength();
      if (item->m_strKind == "Text") {
        step = 5;
        // Read before SetText, while old still describes the array. Characters added at the end
        // take this underline: with 5 characters and 3 underline entries, entry 2 is used.
        const WORD lastUnderline = item->m_arUnderline.IsEmpty()
                                       ? 0
                                       : item->m_arUnderline[std::min(old, item->m_arUnderline.GetSize()) - 1];
        item->SetText(field);
        step = 60;
        while (item->m_arColors.GetSize() < n) item->m_arColors.Add(nullptr);
        step = 63;
        // The array owns its entries, so each surplus one is deleted before its slot is removed.
        while (item->m_arColors.GetSize() > n) {
          delete static_cast<COLORREF*>(item->m_arColors[item->m_arColors.GetUpperBound()]);
          item->m_arColors.RemoveAt(item->m_arColors.GetUpperBound());
        }
        step = 65;
        while (item->m_arFonts.GetSize() < n) item->m_arFonts.Add(nullptr);
        step = 68;
        while (item->m_arFonts.GetSize() > n) {
          delete static_cast<LOGFONT*>(item->m_arFonts[item->m_arFonts.GetUpperBound()]);
          item->m_arFonts.RemoveAt(item->m_arFonts.GetUpperBound());
        }
        step = 69;
        while (item->m_arUnderline.GetSize() < n) item->m_arUnderline.Add(lastUnderline);
        step = 71;
        if (item->m_arUnderline.GetSize() > n) item->m_arUnderline.SetSize(n);
      } else {
        step = 21;
        // The first track's cell formats, taken from each cell's first
        // character (a separator that ends the text gives its own).
        CCellFormat cells[3];
        // Copies the formats, since FreeRuns below releases the item's own before the new text is
        // filled in.
        auto take = [&](CCellFormat& f, INT_PTR i) {
          if (i < 0 || i >= old) return;
          if (i < item->m_arFonts.GetSize() && item->m_arFonts[i])
            f.font = new LOGFONT(*static_cast<LOGFONT*>(item->m_arFonts[i]));
          if (i < item->m_arColors.GetSize() && item->m_arColors[i])
            f.color = new COLORREF(*static_cast<COLORREF*>(item->m_arColors[i]));
          f.underline = i < item->m_arUnderline.GetSize() ? item->m_arUnderline[i] : 0;
        };
        take(cells[0], 0);
        INT_PTR separator = -1;
        // Each separator opens the next cell. In "1.\bAir\b3:10\b" the separators at 2 and 6 make
        // characters 0, 3 and 7 the samples for the three cells.
        for (int kind = 1; kind < 3; ++kind) {
          INT_PTR p = separator + 1;
          while (p < old && item->m_arChars[p] != "\b") ++p;
          if (p >= old) break;
          separator = p;
          take(cells[kind], p == old - 1 ? p : p + 1);
        }
        step = 9;
        item->FreeRuns();
        item->m_arUnderline.RemoveAll();
        item->SetText(field);
        item->m_arFonts.SetSize(n);
        item->m_arColors.SetSize(n);
        item->m_arUnderline.SetSize(n);
        step = 13;
        int kind = 0;
        bool cellStart = true;
        // Font and color go on a cell's first character, underline on all of them. A separator
        // still belongs to the cell it ends, so kind moves on after it and wraps from 2 to 0 for
        // the next track.
        for (INT_PTR i = 0; i < n; ++i) {
          const CCellFormat& f = cells[kind];
          if (cellStart) {
            if (f.font) item->m_arFonts[i] = new LOGFONT(*f.font);
            if (f.color) item->m_arColors[i] = new COLORREF(*f.color);
          }
          item->m_arUnderline[i] = f.underline;
          cellStart = item->m_arChars[i] == "\b";
          if (cellStart) kind = (kind + 1) % 3;
        }
        MergeFontRuns(item);
        MergeColorRuns(item);
        for (CCellFormat& f : cells) {
          delete f.font;
          delete f.color;
        }
      }
      for (const char* key : {"nextText", "nextFont", "nextColor", "nextUnderline"})
        m_view.RecordUndoEntry(key, item, "", "");
    }
  });
}
