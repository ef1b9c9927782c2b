// The undo history of the view: opening, recording and closing steps, and
// undoing and redoing them.
#include <cstring>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "editing/UndoStep.h"

namespace {

// The limit is checked when a step closes: with 50 steps kept, closing another drops the oldest,
// so the list does not grow past this.
constexpr int kMaxSteps = 50;

bool StartsWith(const CString& s, const char* prefix) { return std::strncmp(s.GetString(), prefix, std::strlen(prefix)) == 0; }

// The arrays hold untyped pointers, so each entry is cast back to the type it was created as
// before it is deleted. Null entries are normal and deleting them does nothing.
void FreeFonts(CRichChild* item) {
  for (void* p : item->m_arFonts) delete static_cast<LOGFONT*>(p);
  item->m_arFonts.RemoveAll();
}

void FreeColors(CRichChild* item) {
  for (void* p : item->m_arColors) delete static_cast<COLORREF*>(p);
  item->m_arColors.RemoveAll();
}

// Each LOGFONT is duplicated, so the two items can be freed independently. A null entry stays null
// to keep every index in line with its character. The two items must differ, as the target's fonts
// are freed before the source is read.
void CopyFonts(CRichChild* to, const CRichChild* from) {
  FreeFonts(to);
  for (void* p : from->m_arFonts) to->m_arFonts.Add(p ? new LOGFONT(*static_cast<const LOGFONT*>(p)) : nullptr);
}

void CopyColors(CRichChild* to, const CRichChild* from) {
  FreeColors(to);
  for (void* p : from->m_arColors) to->m_arColors.Add(p ? new COLORREF(*static_cast<const COLORREF*>(p)) : nullptr);
}

// A complete copy that leaves the source its picture: a picture held in
// the item (no source path) is cloned, with its JPEG bytes.
void CopyWhole(CRichChild* to, CRichChild* from) {
  to->Copy(from, FALSE);
  // An item with a source path gets no picture here; for an image, ApplyUndoStep loads it again
  // from that path.
  if (!from->m_strSource.IsEmpty()) return;
  if (from->m_pImage) to->m_pImage = CPictureCodec::Get().Clone(from->m_pImage);
  if (from->m_pJpegData && from->m_nJpegSize > 0) {
    // The bytes get their own buffer, because the source and the copy are deleted at different
    // times.
    to->m_pJpegData = new BYTE[from->m_nJpegSize];
    std::memcpy(to->m_pJpegData, from->m_pJpegData, static_cast<std::size_t>(from->m_nJpegSize));
    to->m_nJpegSize = from->m_nJpegSize;
  }
}

// Text items keep one font, colour and underline entry per character.
void FitParallelArrays(CRichChild* item) {
  if (!item->IsTextKind()) return;
  const INT_PTR n = item->m_arChars.GetSize();
  while (item->m_arFonts.GetSize() > n) {
    delete static_cast<LOGFONT*>(item->m_arFonts[item->m_arFonts.GetUpperBound()]);
    item->m_arFonts.RemoveAt(item->m_arFonts.GetUpperBound());
  }
  while (item->m_arFonts.GetSize() < n) item->m_arFonts.Add(nullptr);
  while (item->m_arColors.GetSize() > n) {
    delete static_cast<COLORREF*>(item->m_arColors[item->m_arColors.GetUpperBound()]);
    item->m_arColors.RemoveAt(item->m_arColors.GetUpperBound());
  }
  while (item->m_arColors.GetSize() < n) item->m_arColors.Add(nullptr);
  if (item->m_arUnderline.GetSize() > n) item->m_arUnderline.SetSize(n);
  while (item->m_arUnderline.GetSize() < n) item->m_arUnderline.Add(0);
}

}  // namespace

// m_nUndoIndex is the last step in effect, or -1 when none is. With 3 steps and index 2 only undo
// is possible; after one undo the index is 1 and both are.
BOOL CTavrel6View::CanUndo() const { return m_undoSteps.GetSize() > 0 && m_nUndoIndex >= 0; }

BOOL CTavrel6View::CanRedo() const {
  return m_undoSteps.GetSize() > 0 && m_nUndoIndex < m_undoSteps.GetSize() - 1;
}

void CTavrel6View::ClearUndoHistory() {
  // The open step is not yet in m_undoSteps, so DeleteUndoSteps would not reach it and it is freed
  // here with its copies.
  if (m_pUndoStep) {
    for (CObArray* side : {&m_pUndoStep->m_prevItems, &m_pUndoStep->m_nextItems})
      for (CObject* copy : *side) delete copy;
    delete m_pUndoStep;
    m_pUndoStep = nullptr;
  }
  m_nUndoNesting = 0;
  DeleteUndoSteps(0, TRUE);
  // DeleteUndoSteps leaves the index alone, so it is reset here to mean that no step is in effect.
  m_nUndoIndex = -1;
}

// Each call needs one matching EndUndoStep or DiscardUndoStep. The step collects entries from
// RecordUndoEntry and joins the history only when the outermost call ends.
void CTavrel6View::BeginUndoStep() {
  RunGuarded(868, [&] {
    Editor();  // the recorder is in place from here on
    if (!m_bRecordUndo) return;
    // A step opened inside the open one folds into it.
    if (m_pUndoStep) {
      ++m_nUndoNesting;
      return;
    }
    m_pUndoStep = new CUndoStep;
    CRichChild* item = GetSelectedItem();
    // With nothing selected the step is still open, only without an item name or a cursor.
    if (!item) return;
    m_pUndoStep->m_strItem = item->m_strName;
    // The cursor is taken before the edit, so undo can put it back where it stood. The "prev" in
    // the key picks the before side, so both values may be empty.
    if (item->IsTextKind()) RecordUndoEntry("prevCursor", item, "", "");
  });
}

void CTavrel6View::EndUndoStep() {
  RunGuarded(869, [&] {
    if (!m_bRecordUndo || !m_pUndoStep) return;
    // Begin, Begin, End, End takes the count from 0 to 1 and back to 0, and only the last End gets
    // past this point.
    if (m_nUndoNesting > 0) {
      --m_nUndoNesting;
      return;
    }
    // A new step makes the undone ones unreachable. With 5 steps and index 2, steps 3 and 4 are
    // deleted. This comes before the limit check, so an old step is not dropped when cutting the
    // tail already made room.
    if (m_nUndoIndex != m_undoSteps.GetSize() - 1) DeleteUndoSteps(m_nUndoIndex + 1, TRUE);
    if (m_undoSteps.GetSize() >= kMaxSteps) {
      DeleteUndoSteps(0, FALSE);
      // Dropping the first step moves the others down one place. With 50 steps the index goes from
      // 49 to 48, and the increment below brings it back to 49 for the new step.
      --m_nUndoIndex;
    }
    CRichChild* item = GetSelectedItem();
    // This must come before m_pUndoStep is cleared, because RecordUndoEntry ignores calls when no
    // step is open.
    if (item && item->IsTextKind()) RecordUndoEntry("nextCursor", item, "", "");
    // The list owns the step and its copies from here on, and DeleteUndoSteps frees them.
    m_undoSteps.Add(m_pUndoStep);
    m_pUndoStep = nullptr;
    m_bSavedAsDefault = 0;
    // After a redo past the end the index stays past the last step and a
    // step closed then leaves it past it again; Undo clamps it.
    ++m_nUndoIndex;
  });
}

// Only the record is thrown away; changes already made to the items stay as they are.
void CTavrel6View::DiscardUndoStep() {
  if (!m_pUndoStep) return;
  // A step folded into an outer one goes on as part of it.
  if (m_nUndoNesting > 0) {
    --m_nUndoNesting;
    return;
  }
  for (CObArray* side : {&m_pUndoStep->m_prevItems, &m_pUndoStep->m_nextItems})
    for (CObject* copy : *side) delete copy;
  delete m_pUndoStep;
  m_pUndoStep = nullptr;
}

// A key is either a bare property name such as "left", given with its values as text, or "prev" or
// "next" plus a kind such as "Font", which is read from the item itself. Calls outside an open
// step are ignored, and a null item stands for the selected one.
void CTavrel6View::RecordUndoEntry(const CString& key, CRichChild* item, const CString& prevValue,
                                   const CString& nextValue) {
  RunGuarded(870, [&] {
    if (!m_bRecordUndo || !m_pUndoStep) return;
    if (!item) item = GetSelectedItem();
    if (!item) return;
    EditingHost().SetModifiedFlag();
    CUndoStep* step = m_pUndoStep;
    // A side takes part if the key names it or its value is given. Key "angle" with an empty
    // previous value and "90" as the next one records the after side alone.
    const bool sides[2] = {StartsWith(key, "prev") || !prevValue.IsEmpty(),
                           StartsWith(key, "next") || !nextValue.IsEmpty()};
    auto names = [this](CStringArray& out) {
      out.RemoveAll();
      for (CObject* obj : m_items) out.Add(static_cast<CRichChild*>(obj)->m_strName);
    };
    // Only the first order of the step is kept, as that is the one undo has to return to.
    if (key == "prevOrder" && step->m_prevOrder.IsEmpty()) names(step->m_prevOrder);
    if (key == "nextOrder") {
      names(step->m_nextOrder);
      // An unchanged order is dropped on both sides, because ApplyUndoStep rebuilds the item list
      // whenever it finds a stored order.
      if (step->m_nextOrder == step->m_prevOrder) {
        step->m_prevOrder.RemoveAll();
        step->m_nextOrder.RemoveAll();
      }
    }
    CRecordingOff off(m_bRecordUndo);

    // Ties a key to its bit in the recorded mask and to the member that holds the value, so that
    // one loop serves all the numeric properties.
    struct Number {
      const char* key;
      unsigned bit;
      int CRichChild::*member;
    };
    static const Number numbers[] = {
        {"left", undo::kLeft, &CRichChild::m_nLeft},
        {"top", undo::kTop, &CRichChild::m_nTop},
        {"width", undo::kWidth, &CRichChild::m_nWidth},
        {"height", undo::kHeight, &CRichChild::m_nHeight},
        {"bAspectRatio", undo::kAspect, &CRichChild::m_bAspectRatio},
        {"bLinkText", undo::kLink, &CRichChild::m_bLinkText},
        {"bAutoFit", undo::kAutoFit, &CRichChild::m_bAutoFit},
        {"bBackground", undo::kBackground, &CRichChild::m_nBackground},
        {"textMargin", undo::kMargin, &CRichChild::m_nTextMargin},
        {"discPosition", undo::kDisc, &CRichChild::m_nDiscPosition},
    };
    struct Word {
      const char* key;
      unsigned bit;
      CString CRichChild::*member;
    };
    static const Word words[] = {
        {"angle", undo::kAngle, &CRichChild::m_strAngle},
        {"wrapStyle", undo::kWrap, &CRichChild::m_strWrapStyle},
        {"alignment", undo::kAlignment, &CRichChild::m_strAlignment},
        {"trackNumbers", undo::kTrackNumbers, &CRichChild::m_strTrackNumbers},
        {"textLayout", undo::kTextLayout, &CRichChild::m_strTextLayout},
    };
    for (const Number& n : numbers) {
      if (key != n.key) continue;
      // A numeric record needs both values.
      if (prevValue.IsEmpty() || nextValue.IsEmpty()) return;
      INT_PTR i = step->CopyFor(FALSE, item);
      auto* before = static_cast<CRichChild*>(step->m_prevItems[i]);
      unsigned& mask = step->Recorded(FALSE, i);
      // The bit shows that an earlier value is already held. If left goes 10 to 20 and then 20 to
      // 35 within one step, before stays 10 and after ends as 35, so a single undo returns to 10.
      if (!(mask & n.bit)) {
        before->*n.member = StrToInt(prevValue);
        mask |= n.bit;
      }
      i = step->CopyFor(TRUE, item);
      static_cast<CRichChild*>(step->m_nextItems[i])->*n.member = StrToInt(nextValue);
      step->Recorded(TRUE, i) |= n.bit;
      return;
    }
    // Unlike the numbers, a text property may be recorded on one side only, so the two values can
    // arrive in separate calls.
    for (const Word& w : words) {
      if (key != w.key) continue;
      if (sides[0]) {
        const INT_PTR i = step->CopyFor(FALSE, item);
        unsigned& mask = step->Recorded(FALSE, i);
        if (!(mask & w.bit)) {
          static_cast<CRichChild*>(step->m_prevItems[i])->*w.member = prevValue;
          mask |= w.bit;
        }
      }
      if (sides[1]) {
        const INT_PTR i = step->CopyFor(TRUE, item);
        static_cast<CRichChild*>(step->m_nextItems[i])->*w.member = nextValue;
        step->Recorded(TRUE, i) |= w.bit;
      }
      return;
    }
    // Both prefixes are four characters long, so "prevFont" and "nextFont" both leave "Font". An
    // order key leaves "Order", which matches no branch below and sets no bit.
    const CString what = key.Mid(4);
    for (int side = 0; side < 2; ++side) {
      if (!sides[side]) continue;
      const BOOL bNext = side == 1;
      const INT_PTR i = step->CopyFor(bNext, item);
      auto* copy = static_cast<CRichChild*>(step->Items(bNext)[i]);
      unsigned& mask = step->Recorded(bNext, i);
      // The before side keeps the first value of the step, the after side
      // the last.
      const bool write = bNext;
      // The cursor is read from the editor's selection, not from the item, and a later call for
      // the same side replaces it.
      if (what == "Cursor") {
        int s = 0, e = 0;
        Editor().GetSelection(s, e);
        copy->m_nCursorStart = s;
        copy->m_nCursorEnd = e;
        mask |= undo::kCursor;
      } else if (what == "Text") {
        if (write || !(mask & undo::kText)) {
          copy->m_arChars.Copy(item->m_arChars);
          mask |= undo::kText;
        }
      } else if (what == "Underline") {
        if (write || !(mask & undo::kUnderline)) {
          copy->m_arUnderline.Copy(item->m_arUnderline);
          mask |= undo::kUnderline;
        }
      } else if (what == "Color") {
        if (write || !(mask & undo::kColor)) {
          CopyColors(copy, item);
          mask |= undo::kColor;
        }
      } else if (what == "Font") {
        if (write || !(mask & undo::kFont)) {
          CopyFonts(copy, item);
          mask |= undo::kFont;
        }
      } else if (what == "Rich") {
        CopyWhole(copy, item);
        // Every bit is set, so the whole item is put back. On the before side this also stops
        // later single entries of the step from replacing the values held here.
        mask = ~0u;
      } else if (what == "HSL") {
        copy->m_nHue = item->m_nHue;
        copy->m_nSaturation = item->m_nSaturation;
        copy->m_nLightness = item->m_nLightness;
        mask |= undo::kHue | undo::kSaturation | undo::kLightness;
      }
    }
  });
}

// Deletes the step at first, or everything from there on with bToEnd. A position outside the list
// does nothing, which callers rely on for an empty history. The index is theirs to correct.
void CTavrel6View::DeleteUndoSteps(int first, BOOL bToEnd) {
  RunGuarded(871, [&] {
    const int count = static_cast<int>(m_undoSteps.GetSize());
    if (first < 0 || first >= count) return;
    const int last = bToEnd ? count - 1 : first;
    // Going backwards keeps the positions of the steps still to be deleted valid while RemoveAt
    // shifts the rest.
    for (int k = last; k >= first; --k) {
      auto* step = static_cast<CUndoStep*>(m_undoSteps[k]);
      for (CObArray* side : {&step->m_prevItems, &step->m_nextItems}) {
        // Copies are never drawn, so no screen picture is kept for them.
        for (CObject* copy : *side) delete copy;
        side->RemoveAll();
      }
      delete step;
      m_undoSteps.RemoveAt(k);
    }
  });
}

void CTavrel6View::OnEditUndo() {
  RunGuarded(71, [&] { ApplyUndoStep(FALSE); });
}

void CTavrel6View::OnEditRedo() {
  RunGuarded(70, [&] { ApplyUndoStep(TRUE); });
}

// Undo applies the before side of the step at the index and then moves down; redo moves up first
// and applies the after side. With 3 steps and index 2, undo applies step 2 and leaves 1, and redo
// returns to 2 and applies the same step. The order is restored first, then missing pictures,
// properties, selection and screen.
void CTavrel6View::ApplyUndoStep(BOOL bRedo) {
  int step = 2;
  // Kept outside the guarded block so that the wait cursor can be ended however that block is
  // left.
  bool waiting = false;
  RunGuardedSteps(100, " - Step ", step, [&] {
    const INT_PTR count = m_undoSteps.GetSize();
    if (count == 0) return;
    if (bRedo) {
      ++m_nUndoIndex;
      if (m_nUndoIndex >= count) return;
    } else {
      if (m_nUndoIndex < 0) return;
      if (m_nUndoIndex >= count) m_nUndoIndex = static_cast<int>(count - 1);
    }
    step = 3;
    auto* undoStep = static_cast<CUndoStep*>(m_undoSteps[m_nUndoIndex]);
    // The frame and handles shown now go wherever the selection goes.
    CRect marks = SelectionMarksArea();
    CRecordingOff off(m_bRecordUndo);
    CObjectEditor& editor = Editor();
    CEditingHost& host = EditingHost();
    const BOOL side = bRedo;
    const BOOL other = !bRedo;
    CObArray& copies = undoStep->Items(side);
    const CStringArray& order = undoStep->Order(side);
    bool orderRestored = false;

    step = 4;
    if (!order.IsEmpty()) {
      CObArray working;
      // The list takes over the item pointers while m_items is rebuilt. The selection is emptied
      // too, since some of these items may be deleted below.
      working.Copy(m_items);
      m_items.RemoveAll();
      m_selection.RemoveAll();
      step = 51;
      for (const CString& name : order) {
        bool found = false;
        for (INT_PTR w = 0; w < working.GetSize(); ++w) {
          auto* item = static_cast<CRichChild*>(working[w]);
          if (item->m_strName != name) continue;
          m_items.Add(item);
          // A matched item leaves the working list, so what remains at the end is what the wanted
          // order does not contain. With A, B, C on hand and C, A wanted, B remains.
          working.RemoveAt(w);
          found = true;
          break;
        }
        if (found) continue;
        // The item no longer exists, so it is made anew. It is copied rather than taken from the
        // step, which needs its copy when the same step is applied again. A name without a copy is
        // skipped.
        if (CRichChild* copy = undoStep->FindCopy(side, name)) {
          auto* item = new CRichChild;
          CopyWhole(item, copy);
          m_items.Add(item);
        }
      }
      for (CObject* obj : working) {
        auto* item = static_cast<CRichChild*>(obj);
        CObArray& others = undoStep->Items(other);
        for (INT_PTR k = 0; k < others.GetSize(); ++k) {
          auto* copy = static_cast<CRichChild*>(others[k]);
          if (copy->m_strName != item->m_strName) continue;
          // The item is about to be deleted, so its present state goes to the opposite side first.
          // Undoing an insertion saves it on the after side, where a redo finds it through
          // FindCopy.
          copy->Copy(item, TRUE);
          // The copy now holds the whole item.
          (other ? undoStep->m_nextRecorded : undoStep->m_prevRecorded)[static_cast<std::size_t>(k)] = ~0u;
        }
        editor.DeleteItem(item);
      }
      orderRestored = true;
    }

    step = 5;
    for (CObject* obj : m_items) {
      auto* item = static_cast<CRichChild*>(obj);
      // Items re-created from a copy with a source path arrive without a picture, as CopyWhole
      // does not clone those.
      if (item->m_strKind != "Image" || item->m_pImage || item->m_strSource.IsEmpty()) continue;
      if (!waiting) {
        m_pShell->BeginWaitCursor();
        waiting = true;
      }
      // As inserting loaded it: a JPEG's bytes kept, transparency on white.
      LoadPictureFile(item, item->m_strSource, TRUE);
    }

    step = 6;
    int cursorStart = 0, cursorEnd = 0;
    bool pageChange = false, colorsChanged = false;
    CString showPart, selectName;
    CRichChild* ringDisc = nullptr;
    // What the step changed on the canvas, when that is all it changed: the
    // items' areas before and after. Anything reaching further (the item
    // order, linked or album texts, backgrounds, disc rings, another sheet)
    // redraws the sheet.
    CRect changed;
    bool local = true;
    for (INT_PTR c = 0; c < copies.GetSize(); ++c) {
      auto* copy = static_cast<CRichChild*>(copies[c]);
      // The mask tells which members of the copy hold recorded values; the others must not reach
      // the item.
      const unsigned mask = side ? undoStep->m_nextRecorded[static_cast<std::size_t>(c)]
                                 : undoStep->m_prevRecorded[static_cast<std::size_t>(c)];
      for (CObject* obj : m_items) {
        auto* item = static_cast<CRichChild*>(obj);
        if (item->m_strName != copy->m_strName) continue;
        if ((mask & (undo::kRich | undo::kMargin | undo::kBackground | undo::kLink | undo::kDisc)) ||
            ((mask & undo::kText) && (item->m_bLinkText || copy->m_strKind == "Cover")))
          local = false;
        // Items of another sheet are not on the pages.
        const bool shown = item->m_strSheet == m_strSheet;
        // The area is taken before the setters and again after them, so that both the old place
        // and the new one are repainted.
        if (shown) changed |= ItemDrawnArea(item);
        if (mask & undo::kLeft) item->Left(copy->m_nLeft);
        if (mask & undo::kTop) item->Top(copy->m_nTop);
        if (mask & undo::kWidth) item->Width(copy->m_nWidth);
        if (mask & undo::kHeight) item->Height(copy->m_nHeight);
        if ((mask & undo::kDisc) && copy->m_nDiscPosition != 0) {
          m_pHost->DiscPosition() = static_cast<BYTE>(copy->m_nDiscPosition);
          pageChange = true;
        }
        // A whole copy has the cursor bit set even if no cursor was recorded. Its 0, 0 is
        // therefore ignored and does not replace one found in an earlier copy.
        if ((mask & undo::kCursor) && (copy->m_nCursorStart != 0 || copy->m_nCursorEnd != 0 || !(mask & undo::kRich))) {
          cursorStart = copy->m_nCursorStart;
          cursorEnd = copy->m_nCursorEnd;
        }
        if (mask & undo::kAspect) item->AspectRatio(copy->m_bAspectRatio);
        if (mask & undo::kLink) item->LinkText(copy->m_bLinkText);
        if (mask & undo::kAutoFit) item->AutoFit(copy->m_bAutoFit);
        if (mask & undo::kBackground) item->Background(copy->m_nBackground);
        // Whole copies set the bits of empty strings as well, so for this and the following text
        // properties an empty value leaves the item as it is.
        if ((mask & undo::kAngle) && !copy->m_strAngle.IsEmpty()) item->Angle(copy->m_strAngle);
        if ((mask & undo::kWrap) && !copy->m_strWrapStyle.IsEmpty()) item->WrapStyle(copy->m_strWrapStyle);
        if ((mask & undo::kAlignment) && !copy->m_strAlignment.IsEmpty()) item->Alignment(copy->m_strAlignment);
        if ((mask & undo::kTrackNumbers) && !copy->m_strTrackNumbers.IsEmpty())
          item->TrackNumbers(copy->m_strTrackNumbers);
        if ((mask & undo::kTextLayout) && !copy->m_strTextLayout.IsEmpty()) item->TextLayout(copy->m_strTextLayout);
        // A value of -1 counts as not set and is not applied, even when its bit is on.
        const bool hue = (mask & undo::kHue) && copy->m_nHue != -1;
        const bool sat = (mask & undo::kSaturation) && copy->m_nSaturation != -1;
        const bool light = (mask & undo::kLightness) && copy->m_nLightness != -1;
        if (hue) item->m_nHue = copy->m_nHue;
        if (sat) item->m_nSaturation = copy->m_nSaturation;
        if (light) item->m_nLightness = copy->m_nLightness;
        if (hue || sat || light) {
          host.ClearColorSliders(hue, sat, light);
          colorsChanged = true;
        }
        if (mask & undo::kMargin) {
          editor.SetTextMargin(item, copy->m_nTextMargin, FALSE);
          if (!m_pShell->Guides() && item->m_nTextMargin > 0) ringDisc = item;
        }
        if ((mask & undo::kText) || ((mask & undo::kRich) && copy->m_arChars.GetSize() > 0)) {
          CString text;
          // The characters are stored one string each and are joined here, because SetFieldText
          // takes the text in one piece.
          for (const CString& ch : copy->m_arChars) text += ch;
          // For this kind the text belongs to the field named by the copy's source, so it is
          // written there and not into the item.
          if (copy->m_strKind == "Cover") {
            SetFieldText(copy->m_strSource, text, TRUE);
            host.SetFocusToView();
          } else {
            item->m_arChars.Copy(copy->m_arChars);
            if (item->m_bLinkText) SetFieldText(item->m_strName, text, TRUE);
          }
        }
        // Counted after the text was put back, since the saved fonts and underlines fit the
        // restored characters. If the lengths differ, the item keeps its own entries and
        // FitParallelArrays evens them out.
        const INT_PTR n = item->m_arChars.GetSize();
        if ((mask & undo::kUnderline) && copy->m_arUnderline.GetSize() == n) item->m_arUnderline.Copy(copy->m_arUnderline);
        if ((mask & undo::kFont) && copy->m_arFonts.GetSize() == n) CopyFonts(item, copy);
        // Colours are accepted at any length above zero, because items other than text do not hold
        // one per character. For text a short list is filled up with null.
        if ((mask & undo::kColor) && copy->m_arColors.GetSize() > 0) {
          CopyColors(item, copy);
          if (item->IsTextKind())
            while (item->m_arColors.GetSize() < n) item->m_arColors.Add(nullptr);
          else
            host.UpdateColor(item);
        }
        FitParallelArrays(item);
        // The first copy that matches an item decides which part is shown and what is selected.
        if (showPart.IsEmpty()) {
          showPart = copy->m_strPart;
          selectName = copy->m_strName;
        }
        editor.ClearLayout(item, TRUE);
        if (shown) changed |= ItemDrawnArea(item);
      }
    }

    step = 7;
    // No item is found if nothing was selected when the step began or if that item is gone; the
    // names found above then stand.
    if (CRichChild* item = FindItem(undoStep->m_strItem)) {
      if (colorsChanged) ForgetImageCache(item);
      if (showPart.IsEmpty()) {
        showPart = item->m_strPart;
        selectName = item->m_strName;
      }
      if (item->m_nBackground == 3) selectName = "Left Tab";
      if (item->m_nBackground == 4) selectName = "Right Tab";
    }
    // In this mode the second disc is replaced by the first, both for the page and for the
    // selection.
    if (showPart == "Disc 2" && m_strDiscMode == "Single") showPart = selectName = "Disc 1";
    // An undo lowers the index only after the items were changed. Undoing the first step takes it
    // from 0 to -1.
    if (!bRedo) --m_nUndoIndex;
    if (!showPart.IsEmpty() && showPart != m_strPart) pageChange = true;

    step = 8;
    CRichChild* selected = GetSelectedItem();
    // Restoring the order emptied the selection, so it has to be made again even though nothing is
    // selected now.
    if (!selectName.IsEmpty() && (orderRestored || (selected && selected->m_strName != selectName))) {
      SelectItem(selectName, FALSE);
      StartSelectionAnimation();
    }
    selected = GetSelectedItem();
    if (selected && selected->IsTextKind()) {
      selected->FreeLayout();
      IndexTrackCells(selected);
      const int n = static_cast<int>(selected->m_arChars.GetSize());
      // Positions run from 0 to n - 1. With 5 characters 4 is kept, while 5 or a position left
      // from a longer text becomes 0.
      if (cursorStart < 0 || cursorStart >= n) cursorStart = 0;
      if (cursorEnd < 0 || cursorEnd >= n) cursorEnd = 0;
      if (n > 0) editor.SetSelection(cursorStart, cursorEnd);
      // An auto-fitting text is laid out now, so that the bars show the
      // size it fits itself to.
      if (selected->m_bAutoFit) MeasureItem(selected);
    }
    // Joined with the area from before the step, so that the old frame is erased and the new one
    // drawn.
    marks |= SelectionMarksArea();

    step = 9;
    editor.UpdatePropertyBar();
    // The cheapest sufficient repaint is chosen: another page is shown in full, purely local
    // changes repaint just their areas, and anything else redraws the sheet.
    if (pageChange) {
      CenterOnPage(TRUE, 0);
      ShowPage(showPart.IsEmpty() ? m_strPart : showPart);
    } else if (local && !orderRestored && !ringDisc) {
      InvalidateArea(changed | marks);
    } else {
      Redraw(nullptr, TRUE);
    }
    // The ring is drawn last, over the page repainted above, or that repaint would cover it. It is
    // needed only with the guides off and a margin above 0.
    if (ringDisc) {
      CDC* page = PageDC(ringDisc->m_strName == "Disc 1" ? "Disc 1" : "Disc 2");
      if (page) DrawDiscRing(ringDisc, page, TRUE, HasDiscBackground(ringDisc));
      Redraw(nullptr, FALSE);
      host.SetTimer(TIMER_MARGIN_RING, 700);
    }
    step = 10;
  });
  if (waiting) m_pShell->EndWaitCursor();
}
