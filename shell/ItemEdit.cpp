/*
 * Puts text typed in the panel's edits, and track counts picked in its combo box, into the album's
 * fields. A change notification reaches OnChildNotify, which calls OnUpdate or ApplyTrackCount;
 * both find the view through TextEditorView and hand the actual write to RecordFieldChange as a
 * callback. That function brackets the write with undo entries and refreshes the linked text.
 * PreTranslateMessage looks at keys before the control gets them and diverts undo, grid movement
 * and unwanted characters. Much of the work runs inside RunGuarded blocks, where an early return
 * leaves just the block and the code after it still runs.
 */
#include "shell/ItemEdit.h"

#include <algorithm>
#include <functional>

#include "controls/TrackListText.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/system/Guard.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"
#include "shell/TextEditorBar.h"
#include "shell/TrackListCtrl.h"

// The application's view is the fallback both without a frame and with a frame that has no design
// view, so callers still have to test the result for null.
CTavrel6View* TextEditorView() {
  if (CMainFrame* frame = GetMainFrame())
    if (CTavrel6View* view = frame->GetDesignView()) return view;
  return theApp.GetView();
}

void FocusCanvas() {
  if (CTavrel6View* view = TextEditorView()) view->EditingHost().SetFocusToView();
}

// The carrier is loaded with the field's text before each undo entry is recorded: when a field
// goes from "A" to "B", it holds "A" at the prevText entry and "B" at the nextText entry. Without
// a carrier, change still runs but leaves no undo entry.
void RecordFieldChange(CTavrel6View& view, const CString& name, const std::function<void()>& change) {
  CRichChild* carrier = view.FindItem(view.m_strPart);
  struct Scope {
    CTavrel6View& view;
    CRichChild* carrier;
    const CString& name;
    bool open = false;
    // Being a destructor, this also runs when change throws, so a begun step gets its nextText
    // entry and its end. If BeginUndoStep was not reached, open is still false and just the
    // carrier is cleared.
    ~Scope() {
      if (!carrier) return;
      if (open) {
        carrier->SetText(view.GetFieldText(name));
        view.RecordUndoEntry("nextText", carrier, "", "");
        view.EndUndoStep();
      }
      carrier->m_arChars.RemoveAll();
      carrier->m_strSource.Empty();
    }
  } scope{view, carrier, name};
  if (carrier) {
    carrier->m_strSource = name;
    carrier->SetText(view.GetFieldText(name));
    view.BeginUndoStep();
    scope.open = true;
    view.RecordUndoEntry("prevText", carrier, "", "");
  }
  change();
  view.Editor().RefreshLinkedText(nullptr, FALSE);
}

// --- CItemEdit -------------------------------------------------------------------

int CItemEdit::OnCreate(LPCREATESTRUCT cs) {
  int result = 0;
  RunGuarded(975, [&] {
    result = CEdit::OnCreate(cs);
    if (result == -1) return;
    SetFont(&theApp.m_fontDialog, TRUE);
  });
  return result;
}

void CItemEdit::OnUpdate() {
  RunGuarded(972, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || m_strItem.IsEmpty()) return;
    CString text = GetWindowText();
    RecordFieldChange(*view, m_strItem, [&] {
      if (IsCellEditor()) {
        if (m_pGrid) m_pGrid->SetCellText(text);
        return;
      }
      if (m_pPanel) m_pPanel->FitFieldHeight(this, text);
      // Line breaks are stored as a single "\r" and the text ends in one '\x08': "a\r\nb" is
      // written as "a\rb\x08". Removing the mark first keeps it from piling up or standing in the
      // middle.
      text.Replace("\r\n", "\r");
      text.Remove('\x08');
      text += '\x08';
      view->SetFieldText(m_strItem, text, FALSE);
    });
    theApp.m_bRedrawPages = 1;
  });
}

BOOL CItemEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    OnUpdate();
    return TRUE;
  }
  return CEdit::OnChildNotify(message, wParam, lParam, result);
}

BOOL CItemEdit::PreTranslateMessage(MSG* msg) {
  BOOL consumed = FALSE, handled = FALSE;
  const BOOL ok = RunGuarded(973, [&] {
    if (!msg) return;
    const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && (msg->message == WM_KEYDOWN) && (msg->wParam == 'Z' || msg->wParam == 'Y')) {
      // Undo and redo act on the design, not on the edit's own text.
      FocusCanvas();
      if (CTavrel6View* view = TextEditorView()) {
        if (msg->wParam == 'Z') view->OnEditUndo();
        else view->OnEditRedo();
      }
      consumed = handled = TRUE;
      return;
    }
    if (IsCellEditor() && msg->message == WM_KEYDOWN && m_pGrid) {
      int s = 0, e = 0;
      GetSel(s, e);
      // Selection positions count a line break as one character.
      CString text = GetWindowText();
      // Example: "ab\r\ncd" with the caret after "c" gives s = 4. Without the '\r' the break is at
      // index 2, so line becomes 1 and lineStart 3, and the text left of the caret is "c".
      text.Remove('\r');
      s = std::min(s, text.GetLength());
      int line = 0, lines = 1, lineStart = 0;
      for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\n') {
          ++lines;
          if (i < s) {
            ++line;
            lineStart = i + 1;
          }
        }
      if (msg->wParam == VK_TAB) {
        m_pGrid->MoveToNextTrack();
        SetSel(0, -1);
        consumed = handled = TRUE;
      } else if ((msg->wParam == VK_DOWN && line == lines - 1) || (msg->wParam == VK_UP && line == 0)) {
        // Down leaves the cell from its last line and Up from its first; on other lines the key
        // goes on to the edit and moves its own caret. The grid receives the width of the text
        // between the line's start and the caret.
        const int caretX = CTrackListCtrl::TextWidth(text.Mid(lineStart, s - lineStart));
        m_pGrid->MoveVertically(msg->wParam == VK_DOWN ? 1 : -1, caretX);
        consumed = handled = TRUE;
      }
    }
  });
  if (!ok) return FALSE;
  if (handled) return consumed;
  return CEdit::PreTranslateMessage(msg);
}

void CItemEdit::OnSetFocus(CWnd* oldWnd) {
  CEdit::OnSetFocus(oldWnd);
  RunGuarded(974, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view || m_strItem.IsEmpty()) return;
    view->SelectItem("Page " + view->m_strSheet, TRUE);
    view->Editor().UpdatePropertyBar();
  });
}

void CItemEdit::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  RunGuarded(976, [&] {
    if (!IsCellEditor() || !m_pGrid || !m_pPanel) return;
    // Ending the cell editing disables the track buttons, so with the pointer on them the editor
    // stays open and the buttons stay usable.
    if (m_pPanel->IsPointerOnTrackButtons()) return;
    // Disabling the buttons moves the focus on: it goes back where it went.
    CWnd* focus = CWnd::GetFocus();
    m_pGrid->EndCellEditing();
    if (focus && focus != this && focus->m_hWnd) focus->SetFocus();
  });
}

// --- CTrackCountCombo --------------------------------------------------------------

BOOL CTrackCountCombo::AcceptsKey(UINT vk) {
  return vk == VK_BACK || vk == VK_LEFT || vk == VK_RIGHT || (vk >= '0' && vk <= '9');
}

void CTrackCountCombo::ApplyTrackCount() {
  RunGuarded(1059, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view) return;
    CString text;
    const int sel = GetCurSel();
    // During CBN_SELCHANGE the combo's edit part still shows the old text, so a selected list
    // entry is read from the list. Typed text counts when nothing is selected.
    if (sel >= 0) GetLBText(sel, text);
    else text = GetWindowText();
    const int n = tracktext::ParseCount(text);
    CString entry;
    entry.Format("%d", n);
    const int at = FindStringExact(-1, entry);
    if (at >= 0 && at != GetCurSel()) SetCurSel(at);
    const CString s = view->GetFieldText(m_strItem);
    if (tracktext::CountTracks(s) == n) return;  // no step, no redraw
    const CString suffix = m_pPanel ? m_pPanel->m_strDiscSuffix : CString();
    RecordFieldChange(*view, m_strItem, [&] { view->SetFieldText(m_strItem, tracktext::Resize(s, n, suffix), TRUE); });
    theApp.m_bRedrawPages = 1;
  });
}

void CTrackCountCombo::OnCloseUp() {
  RunGuarded(1060, [&] { FocusCanvas(); });
}

BOOL CTrackCountCombo::PreTranslateMessage(MSG* msg) {
  BOOL consumed = FALSE, handled = FALSE;
  const BOOL ok = RunGuarded(1058, [&] {
    if (!msg) return;
    // Return is not consumed here: it runs on to the AcceptsKey test below, which rejects it, so
    // the combo itself does not receive the key.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      ApplyTrackCount();
      FocusCanvas();
    }
    const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
    if (ctrl && msg->message == WM_KEYDOWN && (msg->wParam == 'Z' || msg->wParam == 'Y')) {
      FocusCanvas();
      if (CTavrel6View* view = TextEditorView()) {
        if (msg->wParam == 'Z') view->OnEditUndo();
        else view->OnEditRedo();
      }
      consumed = handled = TRUE;
      return;
    }
    if (msg->message == WM_KEYDOWN && !AcceptsKey(static_cast<UINT>(msg->wParam))) consumed = handled = TRUE;
  });
  // After a failure the key is swallowed, whereas CItemEdit lets it through.
  if (!ok) return TRUE;
  if (handled) return consumed;
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CTrackCountCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (HIWORD(wParam) == CBN_SELCHANGE) {
      ApplyTrackCount();
      return TRUE;
    }
    if (HIWORD(wParam) == CBN_CLOSEUP) {
      OnCloseUp();
      return TRUE;
    }
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CTrackCountCombo::OnSetFocus(CWnd* oldWnd) {
  CComboBox::OnSetFocus(oldWnd);
  RunGuarded(1061, [&] {
    CTavrel6View* view = TextEditorView();
    if (!view) return;
    view->SelectItem("Page " + view->m_strSheet, TRUE);
    view->Editor().UpdatePropertyBar();
  });
}
