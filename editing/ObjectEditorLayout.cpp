// Layout options of the selected item: track-list presets, wrap style,
// track numbers, angle, and the order of the two discs.
#include <algorithm>

#include "design/DesignHost.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"

// Like SetAngle and SetTrackNumbers, this changes only the selected item. Undo step and layout are
// left to the callers, so that ApplyTrackLayout can combine all three in one step.
void CObjectEditor::SetWrapStyle(const CString& wrap) {
  RunGuarded(793, [&] {
    if (CRichChild* item = Selected(); item && item->IsTextKind()) item->WrapStyle(wrap);
  });
}

void CObjectEditor::SetAngle(const CString& angle) {
  RunGuarded(794, [&] {
    if (CRichChild* item = Selected(); item && item->IsTextKind()) item->Angle(angle);
  });
}

void CObjectEditor::SetTrackNumbers(const CString& numbers) {
  RunGuarded(795, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    item->TrackNumbers(numbers);
    if (item->m_strKind != "Track") return;
    // The names are compared exactly, with the doubled ampersand. Any value other than the three
    // tested here hides both numbers and times.
    const bool numbersHidden = numbers != "Track Numbers && Times" && numbers != "Track Numbers";
    const bool timesHidden = numbers != "Track Numbers && Times" && numbers != "Track Times";
    auto hidden = [&](int kind) { return (kind == 1 && numbersHidden) || (kind == 3 && timesHidden); };
    // The selection is kept unless one of its ends is in a cell that has just been hidden. Then
    // the caret goes to the title of the anchor row, as titles are not hidden by these settings.
    if (!hidden(m_nAnchorCell) && !hidden(m_nEndCell)) return;
    const INT_PTR rows = RowCount(item);
    if (rows == 0) return;
    const int row = std::clamp<int>(m_nAnchorRow, 0, static_cast<int>(rows - 1));
    const int at = Row(item, row).titleStart;
    m_nAnchorCell = m_nEndCell = 2;
    SetSelection(at, at);
  });
}

void CObjectEditor::ApplyTrackLayout(const CString& layout, BOOL bRedraw) {
  RunGuarded(792, [&] {
    CRichChild* item = Selected();
    if (!item || !item->IsTextKind()) return;
    item->TextLayout(layout);
    // A table is not combined with Track-Wrap, so the item falls back to Word-Wrap.
    if (layout == "Table Format" && item->m_strWrapStyle == "Track-Wrap") item->WrapStyle("Word-Wrap");
    UpdatePropertyBar();
    // The placing against the disc below is for items on sheet "1" only. Others are just laid out
    // again.
    if (item->m_strSheet != "1") {
      RelayoutSelection(FALSE, bRedraw);
      if (bRedraw) Host().SetFocusToView();
      return;
    }
    CRichChild* d = m_view.FindItem(m_view.m_strPart);
    if (d && (d->m_strName == "Disc 1" || d->m_strName == "Disc 2")) {
      const int L = d->m_nLeft, T = d->m_nTop, W = d->m_nWidth, H = d->m_nHeight, M = d->m_nTextMargin;
      const char* wrap = nullptr;
      if (layout == "Left Side" || layout == "Right Side") {
        // Half the disc's width on the chosen side. With W = 12000 the item is 6000 wide and 10400
        // high, starting 900 below T and ending 700 above T + W.
        item->Left(layout == "Left Side" ? L : L + W / 2);
        item->Top(T + 900);
        item->Width(W / 2);
        item->Height(W - 1600);
        wrap = "Word-Wrap";
      } else if (layout == "Top" || layout == "Bottom") {
        item->Left(L);
        item->Width(W);
        // The height has to be set before the top, because Bottom reads it back to make the item
        // end at T + W.
        item->Height(W / 2 - H / 2 - M);
        item->Top(layout == "Top" ? T : T + W - item->m_nHeight);
        wrap = "Track-Wrap";
      } else if (layout == "Top && Bottom") {
        item->Left(L);
        item->Top(T);
        item->Width(W);
        item->Height(W);
        wrap = "Track-Wrap";
      } else if (layout == "2 Columns") {
        item->Left(L);
        // The strip reaches from 800 above the middle of the W by W square to 850 below it.
        item->Top(T + W / 2 - 800);
        item->Width(W);
        item->Height(1650);
        wrap = "Word-Wrap";
      }
      // A layout with no placing of its own leaves wrap null, and the item keeps its position,
      // numbers, alignment and angle.
      if (wrap) {
        SetWrapStyle(wrap);
        SetTrackNumbers("Track Numbers");
        AlignCenter(FALSE);
        SetAngle("0 degrees");
      }
    }
    RelayoutSelection(FALSE, FALSE);
    if (bRedraw) {
      UpdatePropertyBar();
      m_view.Redraw(nullptr, TRUE);
      Host().SetFocusToView();
    }
  });
}

// Puts the discs in the requested order by exchanging the places of everything that belongs to
// them, and stores the setting. Nothing happens unless both discs exist.
void CObjectEditor::SetDiscPosition(int position, BOOL bRefresh, BOOL bRecenter) {
  CRichChild* disc1 = m_view.FindItem("Disc 1");
  CRichChild* disc2 = m_view.FindItem("Disc 2");
  if (!disc1 || !disc2) return;
  m_view.BeginUndoStep();
  RunGuarded(821, [&] {
    int& setting = m_view.Host().DiscPosition();
    bool keepDuplicate = false;
    // Position 4 means change over: it becomes whichever of 1 and 2 makes the swap test below
    // succeed. With tops of 1000 for disc 1 and 15000 for disc 2 it becomes 2, and disc 1 moves to
    // 15000. A setting of 3 in "Single" mode is kept through this.
    if (position == 4) {
      keepDuplicate = setting == 3 && m_view.m_strDiscMode == "Single";
      position = disc1->m_nTop > disc2->m_nTop ? 1 : 2;
    }
    // Disc 2 not lower than disc 1 for position 1, disc 1 not lower than
    // disc 2 for position 2.
    const bool swap = (position == 1 && disc2->m_nTop <= disc1->m_nTop) ||
                      (position == 2 && disc1->m_nTop <= disc2->m_nTop);
    if (swap) {
      // The distance is taken before the loop, since the loop moves items and the difference
      // between the discs would change on the way.
      const int dx = disc1->m_nLeft - disc2->m_nLeft, dy = disc1->m_nTop - disc2->m_nTop;
      for (CObject* obj : m_view.m_items) {
        auto* it = static_cast<CRichChild*>(obj);
        if (it->m_strPart == "Disc 1") {
          it->Left(it->m_nLeft - dx);
          it->Top(it->m_nTop - dy);
          ClearLayout(it, TRUE);
        } else if (it->m_strPart == "Disc 2") {
          it->Left(it->m_nLeft + dx);
          it->Top(it->m_nTop + dy);
          ClearLayout(it, TRUE);
        }
      }
      m_view.EmptyDiscRegions();
    }
    const int value = keepDuplicate ? 3 : position;
    // The entry needs the old value, so it is recorded before the setting is overwritten.
    m_view.RecordUndoEntry("discPosition", disc1, FormatC("%d", setting), FormatC("%d", value));
    setting = static_cast<BYTE>(value);
    if (bRecenter) m_view.CenterOnPage(FALSE, FALSE);
    if (bRefresh) {
      Host().SetFocusToView();
      UpdatePropertyBar();
      m_view.Redraw(nullptr, TRUE);
    }
  });
  // The step is closed whatever happened inside.
  m_view.EndUndoStep();
}

// The layout run belongs inside the undo step with the change itself. The property bar is
// refreshed after the step is closed.
void CObjectEditor::CommandWrapStyle(const CString& wrap) {
  m_view.BeginUndoStep();
  SetWrapStyle(wrap);
  RelayoutSelection(FALSE, TRUE);
  Host().SetFocusToView();
  m_view.EndUndoStep();
  UpdatePropertyBar();
}

void CObjectEditor::CommandTrackNumbers(const CString& numbers) {
  m_view.BeginUndoStep();
  SetTrackNumbers(numbers);
  RelayoutSelection(FALSE, TRUE);
  Host().SetFocusToView();
  m_view.EndUndoStep();
  UpdatePropertyBar();
}

void CObjectEditor::CommandAngle(const CString& angle) {
  m_view.BeginUndoStep();
  SetAngle(angle);
  RelayoutSelection(FALSE, TRUE);
  Host().SetFocusToView();
  m_view.EndUndoStep();
  UpdatePropertyBar();
}

// No layout call is needed here, because ApplyTrackLayout does its own layout, focus and property
// bar update.
void CObjectEditor::CommandTrackLayout(const CString& layout) {
  m_view.BeginUndoStep();
  ApplyTrackLayout(layout, TRUE);
  m_view.EndUndoStep();
}

void CObjectEditor::CommandTextMargin(int margin) {
  m_view.BeginUndoStep();
  SetTextMargin(nullptr, margin, TRUE);
  m_view.EndUndoStep();
}
