// The editing controller's keyboard: routing of keys, caret movement,
// deleting and inserting text, and the font state shown in the tool bars.
#include <algorithm>
#include <cstring>

#include "design/LayoutSupport.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/system/Clipboard.h"
#include "platform/window/Messages.h"
#include "res/CommandIds.h"

using layout::Ch;
using layout::Count;

namespace {

// Commands the keyboard runs through the command handlers.
constexpr UINT kCopyText = ID_EDIT_COPY;
constexpr UINT kCutText = ID_EDIT_CUT;
constexpr UINT kPasteText = ID_EDIT_PASTE;
constexpr UINT kCutObject = ID_EDIT_CUT_OBJECT;
constexpr UINT kCopyObject = ID_EDIT_COPY_OBJECT;
constexpr UINT kPasteObject = ID_EDIT_PASTE_OBJECT;
constexpr UINT kDeleteObject = ID_EDIT_DELETE_OBJECT;

// One complete row: number "1. ", title "Track 1" and time " 0:01", each closed by a '\b', 18
// characters in all. DeleteFrom puts it into an item that has lost its last character.
const char kSampleTrack[] = "1. \bTrack 1\b 0:01\b";

bool IsArrow(UINT vk) { return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN; }

// Where a typed character may stand: printable Windows-1252 and the line
// break; other control characters from unclaimed Ctrl combinations are
// dropped.
bool IsTypable(UINT ch) { return ch == 13 || (ch >= 0x20 && ch <= 0xFF && ch != 0x7F); }

// The run start at a deleted character i: at 0 it is set aside for the new
// first character; otherwise the first one met moves to the character
// after it when that has none, and the others are freed.
template <class T>
void MoveRunStart(CPtrArray& runs, int i, T*& setAside, bool& moved) {
  // A null entry means that the character goes on with the run begun before it, so there is
  // nothing to rescue.
  if (i >= runs.GetSize() || !runs[i]) return;
  auto* run = static_cast<T*>(runs[i]);
  runs[i] = nullptr;
  if (i == 0) {
    delete setAside;
    setAside = run;
  } else if (!moved && i + 1 < runs.GetSize() && !runs[i + 1]) {
    // DeleteFrom works from the highest index down, so the first run met is the one that reached
    // the end of the deleted stretch. For example, with characters 2 and 3 deleted and a font at
    // 2, the font moves to 3, which by then is the old character 4, and slides back to 2 when the
    // caller removes entry 2.
    runs[i + 1] = run;
    moved = true;
  } else {
    moved = true;
    delete run;
  }
}

}  // namespace

// Key-down messages carry the editing keys and shortcuts, WM_CHAR carries typed text, and key-up
// serves mainly to arm the keyboard again. The selected item's kind then decides what a key means.
void CObjectEditor::HandleKey(const MSG* msg) {
  RunGuarded(781, [&] {
    if (!msg) return;
    const UINT message = msg->message;
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_CHAR) return;
    const UINT key = static_cast<UINT>(msg->wParam);
    // After a clipboard shortcut everything is swallowed until some key is released, so holding
    // the keys down does not repeat the command.
    if (!m_bKeyArmed) {
      if (message == WM_KEYUP) m_bKeyArmed = 1;
      return;
    }
    if (message == WM_KEYDOWN && key == VK_CONTROL) return;
    // Backspace and Tab also arrive as characters 8 and 9. They are dropped here because the
    // key-down branch has already acted on them.
    if (message == WM_CHAR && (key == 8 || key == 9)) return;
    if (message == WM_KEYUP && (key == VK_CONTROL || key == VK_DELETE || key == VK_BACK || key == VK_TAB || IsArrow(key)))
      return;
    CRichChild* item = Selected();
    if (!item) return;
    CEditingHost& host = Host();
    const bool isImage = item->m_strKind == "Image";
    const bool isText = item->IsTextKind();
    // WM_CHAR is left out because its wParam is a character code and not a virtual key.
    if (host.IsKeyDown(VK_CONTROL) && message != WM_CHAR) {
      const UINT upper = key >= 'a' && key <= 'z' ? key - 32 : key;
      if (upper == 'C' || upper == 'V' || upper == 'X') {
        if (message != WM_KEYDOWN) return;
        m_bKeyArmed = 0;
        int s = 0, e = 0;
        GetSelection(s, e);
        if (upper == 'V') {
          // A bitmap wins over text when the clipboard offers both, whatever kind of item is
          // selected.
          if (host.ClipboardHas(CF_DIB))
            RunCommand(kPasteObject);
          else if (host.ClipboardHas(CF_TEXT))
            RunCommand(kPasteText);
        } else if (isImage) {
          RunCommand(upper == 'X' ? kCutObject : kCopyObject);
        } else if (isText && s != e) {
          RunCommand(upper == 'X' ? kCutText : kCopyText);
        }
        return;
      }
    }
    if (isImage) {
      if (message == WM_KEYDOWN && (key == VK_DELETE || key == VK_BACK)) RunCommand(kDeleteObject);
      return;
    }
    if (item->m_strKind == "Cover" || item->m_strKind == "Boundary") {
      if (message == WM_KEYDOWN && (key == VK_DELETE || key == VK_BACK)) {
        // The order is recorded on both sides of the removal within one step, so that undo and
        // redo each have a state to return to.
        m_view.BeginUndoStep();
        m_view.RecordUndoEntry("prevOrder", nullptr, "", "");
        RemoveBackground(nullptr, TRUE);
        m_view.RecordUndoEntry("nextOrder", nullptr, "", "");
        m_view.EndUndoStep();
      }
      return;
    }
    if (!isText) return;
    if (message == WM_KEYDOWN) {
      int s = 0, e = 0;
      GetSelection(s, e);
      const int n = static_cast<int>(Count(item));
      // This test has to come before the plain arrow branch below, which would otherwise collapse
      // the selection that Shift is extending.
      if (IsArrow(key) && host.IsKeyDown(VK_SHIFT)) {
        ExtendSelectionByKey(item, key);
      } else if (key == VK_BACK) {
        m_view.BeginUndoStep();
        DeleteText(TRUE, TRUE);
        m_view.EndUndoStep();
      } else if (key == VK_TAB) {
        NextTrackCell(item);
      } else if (key == VK_END || key == VK_HOME) {
        // The last caret position is n - 1, in front of the final character, the same limit that
        // the Right and Delete keys keep to. The max covers an empty item.
        const int to = key == VK_END ? std::max(0, n - 1) : 0;
        SetSelection(to, to);
        m_nAnchor = to;
        RepaintCaret();
      } else if (IsArrow(key)) {
        MoveCaret(key, TRUE);
        GetSelection(s, e);
        m_nAnchor = s;
      } else if (key == VK_DELETE) {
        if (s == e) {
          // Delete stops at the final character and at a cell separator. It returns before the
          // undo step is opened, so a refused key leaves no empty step behind.
          if (s >= n - 1 || s < 0 || Ch(item, s) == '\b') return;
          m_view.BeginUndoStep();
          // Forward delete is done as a backward one: with the caret at 4 it goes to 5, and
          // DeleteText then takes character 4 and puts the caret back at 4.
          SetSelection(s + 1, s + 1);
          DeleteText(TRUE, FALSE);
          m_view.EndUndoStep();
        } else {
          m_view.BeginUndoStep();
          DeleteText(TRUE, TRUE);
          m_view.EndUndoStep();
        }
      }
      return;
    }
    if (message == WM_CHAR) {
      if (!IsTypable(key)) return;
      // Typed characters are only collected in the host's buffer here. Inserting text is the work
      // of InsertTypedText.
      if (key == 13)
        host.TypedText() += "\r";
      else
        host.TypedText() += static_cast<char>(key);
    }
  });
}

// The host is offered the command first, and the view runs it only when the host reports that it
// did not.
void CObjectEditor::RunCommand(UINT id) {
  if (!Host().RunCommand(id)) m_view.RunEditCommand(id);
}

void CObjectEditor::RepaintCaret() {
  DrawSelection(nullptr, TRUE, FALSE);
  DrawSelection(nullptr, FALSE, TRUE);
}

// Moves the caret for a plain arrow key and always leaves an empty selection. The anchor is not
// touched, so HandleKey sets it afterwards from the new position.
void CObjectEditor::MoveCaret(UINT key, BOOL bPaint) {
  RunGuarded(786, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    StopCaretTimer();
    int s = 0, e = 0;
    GetSelection(s, e);
    const int n = static_cast<int>(Count(item));
    const bool track = item->m_strKind == "Track";
    const INT_PTR rows = track ? RowCount(item) : 0;
    // Finds the row whose cells, from numberStart to timeEnd inclusive, contain the index, or -1
    // if none does.
    auto rowOf = [&](int index) -> INT_PTR {
      for (INT_PTR r = 0; r < rows; ++r) {
        const CTrackCells c = Row(item, r);
        if (c.numberStart <= index && index <= c.timeEnd) return r;
      }
      return -1;
    };
    int to = s;
    if (key == VK_LEFT) {
      // A sideways move forgets the goal column, so the next Up or Down takes a new one from where
      // the caret then stands.
      m_nGoalX = -1;
      // With a range selected, Left goes to its start and Right to its end, without a further
      // step.
      if (s != e) {
        to = s;
      } else if (s > 0) {
        to = s - 1;
        const INT_PTR row = track ? rowOf(s) : -1;
        if (row >= 0) {
          // Hidden cells are stepped over.
          if (!NumbersShown(item) && Row(item, row).KindAt(to) == 1) to = row > 0 ? Row(item, row - 1).timeEnd : s;
          if (!TimesShown(item) && row > 0 && Row(item, row - 1).KindAt(to) == 3) to = Row(item, row - 1).titleEnd;
        }
      }
    } else if (key == VK_RIGHT) {
      m_nGoalX = -1;
      if (s != e) {
        to = e;
      } else if (e < n - 1) {
        to = e + 1;
        const INT_PTR row = track ? rowOf(e) : -1;
        if (row >= 0) {
          // The mirror of the Left case: a hidden time leads to the next row's number, and a
          // hidden number from there to its title. On the last row, to - 1 is the old position, so
          // the caret does not move.
          if (!TimesShown(item) && Row(item, row).KindAt(to) == 3)
            to = row + 1 < rows ? Row(item, row + 1).numberStart : to - 1;
          if (!NumbersShown(item) && row + 1 < rows && Row(item, row + 1).KindAt(to) == 1)
            to = Row(item, row + 1).titleStart;
        }
      } else {
        to = e;
      }
    } else if (key == VK_UP || key == VK_DOWN) {
      // Vertical movement needs the character rectangles of a finished layout. Without one for
      // this index the key does nothing.
      if (e < 0 || e >= item->m_arCharRects.GetSize()) return;
      const RECT r = CharRect(item, e);
      // The goal column is the middle of the character where the vertical movement began. It is
      // kept over repeated Up and Down, so passing through a short line does not shift the caret
      // sideways for good.
      if (m_nGoalX == -1) m_nGoalX = (r.left + r.right) / 2;
      // The hit test looks one unit above or below the current character, which is enough to reach
      // the neighbouring line.
      to = HitTestChar(m_nGoalX, key == VK_UP ? r.top - 1 : r.bottom + 1, FALSE);
    }
    SetSelection(to, to);
    if (bPaint) RepaintCaret();
  });
}

// Selects the cell of the same kind one row down, going back to the first row after the last. With
// 3 rows and the selection ending in row 2, the next row would be 3, so it becomes 0.
void CObjectEditor::NextTrackCell(CRichChild* item) {
  RunGuarded(800, [&] {
    if (!item || item->m_strKind != "Track") return;
    StopCaretTimer();
    const INT_PTR rows = RowCount(item);
    if (rows == 0) return;
    int row = m_nEndRow + 1;
    if (row >= rows || row < 0) row = 0;
    const int kind = std::clamp(m_nEndCell, 1, 3);
    const CTrackCells c = Row(item, row);
    SetSelection(c.Start(kind), c.End(kind));
    RepaintCaret();
  });
}

// Tells whether character i lies in one of the selected columns of a block of cells. It does not
// test i against s and e, which is left to the caller.
BOOL CObjectEditor::Selectable(CRichChild* item, INT_PTR i, int s, int e) {
  if (item->m_strKind != "Track" || s == e) return TRUE;
  int kind = 1;
  // The kind runs 1, 2, 3 and back to 1 with each separator before i. In the sample row, index 3
  // is the separator itself and still counts as kind 1, while index 4 has one separator before it
  // and is kind 2. The scan starts from the beginning on each call, so long texts make loops over
  // it slow.
  for (INT_PTR j = 0; j < i && j < Count(item); ++j)
    if (Ch(item, j) == '\b') kind = kind % 3 + 1;
  return kind >= m_nAnchorCell && kind <= m_nEndCell;
}

// Removes characters first to last, both inclusive, together with their entries in the parallel
// font, colour and underline arrays. The caller records undo, places the caret and renumbers
// tracks.
void CObjectEditor::DeleteFrom(CRichChild* item, int first, int last, BOOL bRange, BOOL bWhole,
                               const std::vector<bool>* keep) {
  LOGFONT* firstFont = nullptr;
  COLORREF* firstColor = nullptr;
  bool fontMoved = false, colorMoved = false;
  // Going downwards keeps the indices still to be visited valid while entries are removed.
  for (int i = last; i >= first; --i) {
    const INT_PTR n = Count(item);
    if (i < 0 || i >= n) continue;
    // Separators survive unless whole tracks go, because rows and cells are found by counting
    // them.
    if (!bWhole && Ch(item, i) == '\b') continue;
    if (bRange && keep && (static_cast<std::size_t>(i) >= keep->size() || !(*keep)[static_cast<std::size_t>(i)]))
      continue;
    // Run starts must be moved before the entries are removed, since RemoveAt would drop the
    // pointer without freeing the font or colour it owns.
    MoveRunStart<LOGFONT>(item->m_arFonts, i, firstFont, fontMoved);
    MoveRunStart<COLORREF>(item->m_arColors, i, firstColor, colorMoved);
    item->m_arChars.RemoveAt(i);
    if (i < item->m_arColors.GetSize()) item->m_arColors.RemoveAt(i);
    if (i < item->m_arFonts.GetSize()) item->m_arFonts.RemoveAt(i);
    if (i < item->m_arUnderline.GetSize()) item->m_arUnderline.RemoveAt(i);
  }
  if (Count(item) == 0) {
    delete firstFont;
    delete firstColor;
    firstFont = nullptr;
    firstColor = nullptr;
    // CPtrArray holds bare pointers, so what they point to has to be deleted before RemoveAll.
    for (void* p : item->m_arFonts) delete static_cast<LOGFONT*>(p);
    for (void* p : item->m_arColors) delete static_cast<COLORREF*>(p);
    item->m_arFonts.RemoveAll();
    item->m_arColors.RemoveAll();
    item->m_arUnderline.RemoveAll();
    item->SetText(kSampleTrack);
    for (INT_PTR k = 0; k < Count(item); ++k) {
      item->m_arFonts.Add(nullptr);
      item->m_arColors.Add(nullptr);
      item->m_arUnderline.Add(0);
    }
    if (m_bTrackTip) {
      m_bTrackTip = 0;
      Host().SetTimer(TIMER_TRACK_TIP, 100);
    }
  }
  // The run set aside from index 0 goes to whatever character is first now, replacing and freeing
  // any run already there.
  if (firstFont) {
    if (item->m_arFonts.IsEmpty()) item->m_arFonts.Add(nullptr);
    delete static_cast<LOGFONT*>(item->m_arFonts[0]);
    item->m_arFonts[0] = firstFont;
  }
  if (firstColor) {
    if (item->m_arColors.IsEmpty()) item->m_arColors.Add(nullptr);
    delete static_cast<COLORREF*>(item->m_arColors[0]);
    item->m_arColors[0] = firstColor;
  }
  ClearLayout(item, TRUE);
}

// Deletes the selected range, or the character before the caret when nothing is selected, in each
// selected text item. The caller opens the undo step.
void CObjectEditor::DeleteText(BOOL bPlaceCaret, BOOL bWholeTracks) {
  RunGuarded(799, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    int s = 0, e = 0;
    GetSelection(s, e);
    // The selection excludes its end e, while first and last are both inclusive. An empty
    // selection therefore gives last = s - 1, which is how it is told from a range.
    int first = s, last = e - 1;
    const bool range = last >= s;
    const INT_PTR n = Count(item);
    if (!range) {
      // Backspace stops at the start of the text and at a separator, so it cannot join two cells.
      if (s - 1 < 0 || s - 1 >= n || Ch(item, s - 1) == '\b') return;
      first = last = s - 1;
    }
    const bool track = item->m_strKind == "Track";
    bool whole = false;
    const INT_PTR rows = track ? RowCount(item) : 0;
    const bool spans = track && range && (m_nAnchorRow != m_nEndRow || m_nAnchorCell != m_nEndCell) &&
                       m_nAnchorRow >= 0 && m_nAnchorRow < rows && m_nEndRow >= 0 && m_nEndRow < rows &&
                       m_nAnchorCell >= 1 && m_nEndCell <= 3;
    if (spans) {
      // Tracks are deleted whole only when the block reaches from the first visible column to the
      // last. With numbers and times both hidden, a block of titles over two rows qualifies, and
      // first and last then widen to take in the hidden cells as well.
      const int firstKind = NumbersShown(item) ? 1 : 2, lastKind = TimesShown(item) ? 3 : 2;
      if (bWholeTracks && m_nAnchorCell == firstKind && m_nEndCell == lastKind) {
        whole = true;
        first = Row(item, m_nAnchorRow).numberStart;
        last = Row(item, m_nEndRow).timeEnd;
      } else {
        first = Row(item, m_nAnchorRow).Start(m_nAnchorCell);
        last = Row(item, m_nEndRow).End(m_nEndCell);
      }
    }
    // Which characters a range takes: in a block of cells only the kinds
    // selected (as the selection shows them).
    std::vector<bool> keep(static_cast<std::size_t>(n));
    // Worked out before the loop below changes the text, because Selectable counts separators in
    // the item that is about to be cut.
    for (INT_PTR i = 0; i < n; ++i) keep[static_cast<std::size_t>(i)] = whole || Selectable(item, i, s, e);
    const int anchorRow = m_nAnchorRow;
    StopCaretTimer();
    for (WORD index : CWordArray(m_view.m_selection)) {
      if (index >= m_view.m_items.GetSize()) continue;
      CRichChild* target = m_view.GetItem(index);
      if (!target->IsTextKind()) continue;
      // A linked twin holds the same text; one that does not is cut by the
      // same range without the block rule.
      const bool same = Count(target) == n;
      for (const char* key : {"prevText", "prevFont", "prevColor", "prevUnderline"})
        m_view.RecordUndoEntry(key, target, "", "");
      DeleteFrom(target, first, last, range, whole, same ? &keep : nullptr);
      for (const char* key : {"nextText", "nextFont", "nextColor", "nextUnderline"})
        m_view.RecordUndoEntry(key, target, "", "");
    }
    int caret = first;
    if (whole) {
      RenumberTracks(item);
      const INT_PTR left = RowCount(item);
      if (left == 0) {
        caret = 0;
      } else {
        // The caret goes to the row that moved up into the gap, or to the last one left. Deleting
        // rows 3 and 4 of 5 leaves 3 rows, and min(3, 2) gives row 2.
        const CTrackCells c = Row(item, std::min<INT_PTR>(anchorRow, left - 1));
        caret = NumbersShown(item) ? c.numberStart : c.titleStart;
      }
    }
    if (bPlaceCaret) {
      SetSelection(caret, caret);
      // Shift and an arrow then grow the selection from the new caret.
      m_nAnchor = caret;
      if (item->m_bLinkText) m_view.SetFieldText(item->m_strName, item->GetText(), TRUE);
      Host().RelayoutFlag() = 1;
    } else {
      // PasteText comes this way. It reads the selection again at once and does the field update
      // and layout itself when the new text is in.
      m_nSelStart = m_nSelEnd = caret;
    }
  });
}

void CObjectEditor::InsertCharAt(CRichChild* item, int at, char ch) {
  // The parallel arrays may be shorter than the text. They are padded first so that an insertion
  // at this index lands beside the right character.
  const INT_PTR n = Count(item);
  while (item->m_arFonts.GetSize() < n) item->m_arFonts.Add(nullptr);
  while (item->m_arColors.GetSize() < n) item->m_arColors.Add(nullptr);
  while (item->m_arUnderline.GetSize() < n) item->m_arUnderline.Add(0);
  const CString c(ch);
  if (at >= n) {
    item->m_arChars.Add(c);
    item->m_arFonts.Add(nullptr);
    item->m_arColors.Add(nullptr);
    item->m_arUnderline.Add(n > 0 ? item->m_arUnderline[n - 1] : 0);
    return;
  }
  const char before = at > 0 ? Ch(item, at - 1) : '\b';
  // Inside a line the null entries let the new character go on with the font and colour before it.
  // Underline is stored for each character, so it is copied.
  if (before != '\b' && before != '\r') {
    item->m_arChars.InsertAt(at, c);
    item->m_arFonts.InsertAt(at, nullptr);
    item->m_arColors.InsertAt(at, nullptr);
    item->m_arUnderline.InsertAt(at, item->m_arUnderline[at - 1]);
    return;
  }
  // At the start of a cell or line the new character takes over the runs
  // of the one that follows.
  item->m_arChars.InsertAt(at, c);
  // Inserting the null one place further on leaves the old run start at this index. A cell
  // starting at 4 with its own font ends up with that font at 4 for the new character and null at
  // 5 for the old one.
  item->m_arFonts.InsertAt(at + 1, nullptr);
  item->m_arColors.InsertAt(at + 1, nullptr);
  item->m_arUnderline.InsertAt(at, item->m_arUnderline[at]);
}

// Replaces the selection with the text in each selected text item. It records undo entries but
// opens no step, so the caller must do so, as InsertTypedText does.
void CObjectEditor::PasteText(const CString& text) {
  int step = 0;
  RunGuardedSteps(787, " - Step ", step, [&] {
    step = 1;
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    StopCaretTimer();
    int s = 0, e = 0;
    GetSelection(s, e);
    if (s != e) {
      step = 3;
      // Passing FALSE for whole tracks means that text put over a block of cells empties the cells
      // but keeps the rows.
      DeleteText(FALSE, FALSE);
      GetSelection(s, e);
    }
    for (WORD index : CWordArray(m_view.m_selection)) {
      step = 4;
      if (index >= m_view.m_items.GetSize()) continue;
      CRichChild* target = m_view.GetItem(index);
      if (!target->IsTextKind()) continue;
      for (const char* key : {"prevText", "prevFont", "prevColor", "prevUnderline"})
        m_view.RecordUndoEntry(key, target, "", "");
      step = 9;
      // A linked item may hold a shorter text than the selected one, so the position is limited to
      // its own length.
      const int at = std::clamp<int>(s, 0, static_cast<int>(Count(target)));
      for (int k = 0; k < text.GetLength(); ++k) InsertCharAt(target, at + k, text[k]);
      step = 14;
      for (const char* key : {"nextText", "nextFont", "nextColor", "nextUnderline"})
        m_view.RecordUndoEntry(key, target, "", "");
      step = 15;
    }
    const int caret = s + text.GetLength();
    SetSelection(caret, caret);
    m_nAnchor = caret;
    if (item->m_bLinkText) m_view.SetFieldText(item->m_strName, item->GetText(), TRUE);
    RelayoutSelection(TRUE, TRUE);
  });
}

void CObjectEditor::InsertTypedText(const CString& text) {
  // Leaving before the step is opened avoids an undo step with nothing in it.
  if (text.IsEmpty()) return;
  m_view.BeginUndoStep();
  PasteText(text);
  m_view.EndUndoStep();
}

void CObjectEditor::UpdateFontSizeBox() {
  RunGuarded(784, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    int s = 0, e = 0;
    GetSelection(s, e);
    CString face, size;
    // The flags start as TRUE and each selected character can only clear them, so a style shows as
    // on only if the whole selection has it.
    BOOL bold = TRUE, italic = TRUE, underline = TRUE;
    auto sizeText = [&](const LOGFONT& lf) {
      // Heights are in tenths, so 125 is shown as "12.5".
      CString t = FormatC("%.1f", lf.lfHeight * 0.1);
      if (item->m_bAutoFit) t += " (AutoFit)";
      return t;
    };
    if (s == e) {
      const LOGFONT* lf = GetFontAt(item, s);
      if (!lf) return;
      // A face name that fills the whole array has no terminating null, hence the bounded length.
      face = CString(lf->lfFaceName, static_cast<int>(strnlen(lf->lfFaceName, LF_FACESIZE)));
      size = sizeText(*lf);
      bold = lf->lfWeight >= 500;
      italic = lf->lfItalic != 0;
      underline = s < item->m_arUnderline.GetSize() && item->m_arUnderline[s] != 0;
    } else {
      bool first = true, mixedFace = false, mixedSize = false;
      const INT_PTR n = std::min(Count(item), m_arCharState.GetSize());
      auto selectedAt = [&](INT_PTR i) {
        return m_arCharState[i] == 2 || (i >= s && i < e && Selectable(item, static_cast<int>(i), s, e));
      };
      for (INT_PTR i = 0; i < n; ++i) {
        // Each selected run with the cell separator that ends it, as the
        // formatting commands take it.
        const bool ends = i > 0 && Ch(item, i) == '\b' && selectedAt(i - 1);
        if (!selectedAt(i) && !ends) continue;
        const LOGFONT* lf = GetFontAt(item, static_cast<int>(i));
        if (!lf) continue;
        const CString f(lf->lfFaceName, static_cast<int>(strnlen(lf->lfFaceName, LF_FACESIZE)));
        const CString z = sizeText(*lf);
        if (first) {
          face = f;
          size = z;
          first = false;
        }
        mixedFace = mixedFace || f != face;
        mixedSize = mixedSize || z != size;
        bold = bold && lf->lfWeight >= 500;
        italic = italic && lf->lfItalic != 0;
        underline = underline && i < item->m_arUnderline.GetSize() && item->m_arUnderline[i] != 0;
      }
      // No selected character had a font, so the tool bar keeps what it shows.
      if (first) return;
      // An empty face or size stands for a selection that mixes several.
      if (mixedFace) face.Empty();
      if (mixedSize) size.Empty();
    }
    Host().ShowFontState(face, size, bold, italic, underline);
    Host().UpdateColor(item);
  });
}
