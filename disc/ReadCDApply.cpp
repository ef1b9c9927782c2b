/*
 * Writes the result of a disc lookup, or a list of MP3 names and times, into the design's text
 * fields and then updates the items linked to them. ApplyRecord and ApplyMp3List ask which disc is
 * meant, open an undo step, set the fields, call RefreshLinkedItems and close the step. Fields of
 * the second disc carry the suffix " - Disc 2". An item owns heap copies of its fonts and colours,
 * with one slot for each character, and a null slot continues the run before it.
 */
#include "disc/ReadCDApply.h"

#include "design/AlbumInfo.h"
#include "design/Tavrel6View.h"
#include "disc/TrackText.h"

#include <cstring>

namespace {

constexpr const char* kDisc2 = " - Disc 2";

// Rebuilds a linked item's formats for a new text: a text item keeps the
// formats of the characters that remain and continues its last run; a track
// list takes the formats of its first track's three cells for every track.
void ReplaceItemText(CRichChild* item, const CString& text) {
  // Each slot needs an object of its own, because the slots are deleted one by one; a pointer
  // shared between two of them would be freed twice.
  auto copyFont = [](void* p) { return p ? static_cast<void*>(new LOGFONT(*static_cast<LOGFONT*>(p))) : nullptr; };
  auto copyColor = [](void* p) { return p ? static_cast<void*>(new COLORREF(*static_cast<COLORREF*>(p))) : nullptr; };
  const int n = text.GetLength();
  if (item->m_strKind == "Text") {
    const INT_PTR old = item->m_arFonts.GetSize();
    const BYTE lastUnderline = item->m_arUnderline.GetSize() ? item->m_arUnderline[item->m_arUnderline.GetSize() - 1] : 0;
    // The formats of cut characters are freed before SetSize drops their pointers.
    for (INT_PTR i = n; i < old; ++i) {
      delete static_cast<LOGFONT*>(item->m_arFonts[i]);
      if (i < item->m_arColors.GetSize()) delete static_cast<COLORREF*>(item->m_arColors[i]);
    }
    item->m_arFonts.SetSize(n);
    item->m_arColors.SetSize(n);
    const INT_PTR underlines = item->m_arUnderline.GetSize();
    item->m_arUnderline.SetSize(n);
    for (INT_PTR i = underlines; i < n; ++i) item->m_arUnderline[i] = lastUnderline;
    item->SetText(text);
    return;
  }
  // Track list: the first track's cell formats.
  void* fonts[3] = {nullptr, nullptr, nullptr};
  void* colors[3] = {nullptr, nullptr, nullptr};
  BYTE underline[3] = {0, 0, 0};
  {
    // Cells end with \b. In "1\bSong\b3:20\b" they start at 0, 2 and 7, and the formats at those
    // places are copied before the old arrays are freed below.
    const CString old = item->GetText();
    int cellStart = 0;
    for (int cell = 0; cell < 3 && cellStart < old.GetLength(); ++cell) {
      int at = cellStart;
      if (at < item->m_arFonts.GetSize()) fonts[cell] = copyFont(item->m_arFonts[at]);
      if (at < item->m_arColors.GetSize()) colors[cell] = copyColor(item->m_arColors[at]);
      if (at < item->m_arUnderline.GetSize()) underline[cell] = item->m_arUnderline[at];
      const int end = old.Find('\b', cellStart);
      if (end < 0) break;
      // When the \b is the last character, the start stays on it and the remaining cells take its
      // formats.
      cellStart = end + 1 < old.GetLength() ? end + 1 : end;
    }
  }
  for (void* p : item->m_arFonts) delete static_cast<LOGFONT*>(p);
  for (void* p : item->m_arColors) delete static_cast<COLORREF*>(p);
  item->m_arFonts.RemoveAll();
  item->m_arColors.RemoveAll();
  item->m_arUnderline.RemoveAll();
  item->SetText(text);
  item->m_arFonts.SetSize(n);
  item->m_arColors.SetSize(n);
  item->m_arUnderline.SetSize(n);
  int cell = 0;
  bool start = true;
  for (int i = 0; i < n; ++i) {
    // Only a cell's first character gets a font and colour; every third \b leads back to the first
    // cell's formats.
    if (start) {
      item->m_arFonts[i] = copyFont(fonts[cell]);
      item->m_arColors[i] = copyColor(colors[cell]);
    }
    item->m_arUnderline[i] = underline[cell];
    start = text[i] == '\b';
    if (start) cell = (cell + 1) % 3;
  }
  for (int c = 0; c < 3; ++c) {
    delete static_cast<LOGFONT*>(fonts[c]);
    delete static_cast<COLORREF*>(colors[c]);
  }
  // Equal runs after the first one are no run starts.
  void* lastFont = nullptr;
  void* lastColor = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* f = static_cast<LOGFONT*>(item->m_arFonts[i]);
    if (f) {
      // Compares with the last font kept, not with the previous slot, which is often null.
      if (lastFont && std::memcmp(f, lastFont, sizeof(LOGFONT)) == 0) {
        delete f;
        item->m_arFonts[i] = nullptr;
      } else {
        lastFont = f;
      }
    }
    auto* c = static_cast<COLORREF*>(item->m_arColors[i]);
    if (c) {
      if (lastColor && *c == *static_cast<COLORREF*>(lastColor)) {
        delete c;
        item->m_arColors[i] = nullptr;
      } else {
        lastColor = c;
      }
    }
  }
}

}  // namespace

void CReadCDApply::RefreshLinkedItems(CTavrel6View& view, BOOL timeOnly) {
  RunGuarded(808, [&] {
    for (INT_PTR i = 0; i < view.m_items.GetSize(); ++i) {
      CRichChild* item = view.GetItem(i);
      if (!item || !item->m_bLinkText) continue;
      if (item->m_strKind == "Text") {
        // The four-character prefix also matches "Time - Disc 1" and "Time - Disc 2".
        if (timeOnly && item->m_strName.Left(4) != "Time") continue;
      } else if (item->m_strKind != "Track") {
        continue;
      }
      const CString field = view.GetFieldText(item->m_strName);
      // A field without text leaves the item as it is.
      if (field.IsEmpty()) continue;
      const int n = field.GetLength();
      // Unchanged items are skipped so that they add no undo entries; the size checks still let an
      // item through whose format arrays do not fit its text.
      if (item->GetText() == field && item->m_arFonts.GetSize() == n && item->m_arColors.GetSize() == n &&
          item->m_arUnderline.GetSize() == n)
        continue;
      // These must come before ReplaceItemText, and the next entries after it, so that each set
      // meets the item in the matching state.
      for (const char* key : {"prevText", "prevFont", "prevColor", "prevUnderline"})
        view.RecordUndoEntry(key, item, "", "");
      item->FreeLayout();
      ReplaceItemText(item, field);
      for (const char* key : {"nextText", "nextFont", "nextColor", "nextUnderline"})
        view.RecordUndoEntry(key, item, "", "");
    }
  });
}

int CReadCDApply::ChooseDisc() {
  // 0 means a design without a choice of disc; the callers treat a negative answer as Cancel.
  if (m_view.m_strDiscMode != "Double") return 0;
  return m_host.AskDisc();
}

void CReadCDApply::AddTrackTimes(const BYTE* toc, int disc) {
  RunGuarded(363, [&] {
    const CString suffix = disc == 1 ? " - Disc 1" : disc == 2 ? kDisc2 : "";
    const CString readField = disc == 2 ? CString("Track List") + kDisc2 : CString("Track List");
    // Set by BuildTrackTimes through the argument, then written as the total time.
    int total = 0;
    const CString rows = CTrackText::BuildTrackTimes(toc, m_view.GetFieldText(readField), suffix, total);
    m_view.SetFieldText(CString("Track List") + suffix, rows, TRUE);
    m_view.SetFieldText(CString("Time") + suffix, CTrackText::FormatTotalTime(total), TRUE);
  });
}

BOOL CReadCDApply::ApplyRecord(const BYTE* toc, const CFreedbRecord* record, BOOL timesOnly) {
  // The disc of a double design is asked first; Cancel ends the whole apply.
  const int disc = ChooseDisc();
  // Checked before BeginUndoStep, so Cancel leaves no step open.
  if (disc < 0) {
    m_view.ShowPage("");
    return FALSE;
  }
  BOOL closed = FALSE;
  m_view.BeginUndoStep();
  RunGuarded(361, [&] {
    AddTrackTimes(toc, disc);
    if (timesOnly || !record) {
      RefreshLinkedItems(m_view, TRUE);
      m_view.ShowPage("");
      // Leaves only the guarded block; EndUndoStep below still runs.
      return;
    }
    // Disc 2 only where the design has two discs and disc 2 was chosen.
    const bool second = disc == 2;
    const CString suffix = second ? kDisc2 : "";
    // Year 0 stands for unknown and is written as an empty cell.
    const CString year = record->m_nYear ? FormatC("%d", record->m_nYear) : CString();
    m_view.SetFieldText("Artist" + suffix, CTrackText::CleanFieldText(record->m_strArtist) + '\b', TRUE);
    m_view.SetFieldText("Title" + suffix, CTrackText::CleanFieldText(record->m_strTitle) + '\b', TRUE);
    m_view.SetFieldText("Genre" + suffix, CTrackText::CleanFieldText(record->m_strGenre) + '\b', TRUE);
    m_view.SetFieldText("Year" + suffix, year + '\b', TRUE);
    const CString field = "Track List" + suffix;
    m_view.SetFieldText(field, CTrackText::MergeTrackTitles(m_view.GetFieldText(field), record->m_arTrackTitles),
                        TRUE);
    RefreshLinkedItems(m_view, FALSE);
    m_view.ShowPage("");
  });
  closed = TRUE;
  m_view.EndUndoStep();
  return closed;
}

BOOL CReadCDApply::ApplyMp3List(const CStringArray& names, const CStringArray& times) {
  const CString text = CTrackText::BuildMp3TrackList(names, times);
  const int disc = ChooseDisc();
  if (disc < 0) {
    m_view.ShowPage("");
    return FALSE;
  }
  m_view.BeginUndoStep();
  RunGuarded(361, [&] {
    m_view.SetFieldText(disc == 2 ? CString("Track List") + kDisc2 : CString("Track List"), text, TRUE);
    // The TRUE holds back only text items; linked track lists are refreshed all the same.
    RefreshLinkedItems(m_view, TRUE);
    m_view.ShowPage("");
  });
  m_view.EndUndoStep();
  return TRUE;
}
