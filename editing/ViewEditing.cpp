/*
 * Creates the view's editing objects on first demand and turns events of the canvas window into
 * calls on the view and its editor. The accessors go through EnsureEditing, so whichever runs
 * first builds the shared CViewEditing and connects its undo recorder. The input object maps
 * commands to view calls in its constructor and later forwards keys, focus changes, timers and
 * typed text. A key may arrive twice, before translation and at the window's handler, and the
 * remembered message lets the second arrival be dropped.
 */
#include "editing/ViewEditing.h"


#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"
#include "res/CommandIds.h"

CViewEditing& EnsureEditing(CTavrel6View& view) {
  if (!view.m_pEditing) {
    // m_pEditing is still null while the constructor runs, so a member constructor that called
    // Editor() would enter here again and build another object.
    view.m_pEditing = std::make_shared<CViewEditing>(view);
    view.SetUndoRecorder(&view.m_pEditing->recorder);
  }
  return *view.m_pEditing;
}

CObjectEditor& CTavrel6View::Editor() { return EnsureEditing(*this).editor; }

CEditingHost& CTavrel6View::EditingHost() { return *EnsureEditing(*this).host; }

void CTavrel6View::SetEditingHost(CEditingHost* host) {
  CViewEditing& e = EnsureEditing(*this);
  // A null host brings back the default one, so host is never null.
  e.host = host ? host : &e.defaultHost;
  e.editor.m_bTrackTip = e.host->HelpTrack();
}

CCanvasInput* CTavrel6View::CanvasInput() {
  if (!m_pCanvasInput) m_pCanvasInput = &EnsureEditing(*this).input;
  return m_pCanvasInput;
}

// ---- the canvas input

CViewInput::CViewInput(CTavrel6View& view) : m_view(view) {
  auto undo = [this] { m_view.OnEditUndo(); };
  auto redo = [this] { m_view.OnEditRedo(); };
  MapCommand(ID_EDIT_UNDO, undo);
  MapCommand(ID_BAR_UNDO, undo);
  MapCommand(ID_EDIT_REDO, redo);
  MapCommand(ID_BAR_REDO, redo);
  for (UINT id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_CONTEXT_COPY_TEXT, ID_CONTEXT_CUT_TEXT,
                  ID_CONTEXT_PASTE_TEXT, ID_EDIT_CUT_OBJECT, ID_EDIT_COPY_OBJECT, ID_EDIT_PASTE_OBJECT,
                  ID_EDIT_DELETE_OBJECT, ID_EDIT_COPY_IMAGE})
    MapCommand(id, [this, id] { m_view.RunEditCommand(id); });
  static const char* const kInsertKinds[] = {"Artist", "Title", "Track List", "Year", "Time", "Genre", "Text",
                                             "Image"};
  // The id's distance from ID_INSERT_ARTIST indexes the table, so the names must stay in the order
  // of the ids.
  MapCommandRange(ID_INSERT_ARTIST, ID_INSERT_IMAGE,
                  [this](UINT id) { m_view.InsertItem(kInsertKinds[id - ID_INSERT_ARTIST]); });
  auto canUndo = [this](CCmdUI* ui) { ui->Enable(m_view.CanUndo()); };
  auto canRedo = [this](CCmdUI* ui) { ui->Enable(m_view.CanRedo()); };
  MapUpdateUI(ID_EDIT_UNDO, canUndo);
  MapUpdateUI(ID_BAR_UNDO, canUndo);
  MapUpdateUI(ID_EDIT_REDO, canRedo);
  MapUpdateUI(ID_BAR_REDO, canRedo);
}

BOOL CViewInput::OnSetCursor(CWnd*, UINT, UINT) { return m_view.OnSetCursor(); }

void CViewInput::Key(UINT message, UINT ch, UINT repeat, UINT flags) {
  // The memory is cleared on either path, so one handled message suppresses at most one arrival
  // and a repeating key still works.
  if (m_nPreMessage == message && m_nPreKey == ch) {
    m_nPreMessage = 0;
    return;
  }
  m_nPreMessage = 0;
  MSG msg;
  msg.message = message;
  msg.wParam = ch;
  // Packed as in a real key message: a repeat of 1 with flags 0x4000 gives 0x40000001.
  msg.lParam = static_cast<LPARAM>((repeat & 0xFFFF) | (static_cast<LPARAM>(flags & 0xFFFF) << 16));
  m_view.PreTranslateKey(&msg);
}

BOOL CViewInput::PreTranslateMessage(MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP && msg->message != WM_CHAR) return FALSE;
  m_nPreMessage = msg->message;
  m_nPreKey = msg->wParam;
  return m_view.PreTranslateKey(msg);
}

void CViewInput::OnSetFocus() { m_view.Editor().DrawSelection(nullptr, FALSE, TRUE); }

void CViewInput::OnKillFocus() {
  // The selection stays shown; the caret goes.
  CObjectEditor& editor = m_view.Editor();
  editor.StopCaretTimer();
  editor.DrawSelection(nullptr, TRUE, FALSE);
  editor.DrawSelection(nullptr, FALSE, TRUE);
}

BOOL CViewInput::OnTimer(UINT_PTR id) {
  // The editor is asked first; timers it does not take go to the view.
  if (m_view.Editor().OnTimer(id)) return TRUE;
  return m_view.OnEditingTimer(id);
}

// The view's own painting inverts the handles where it painted.
void CViewInput::OnAfterDraw(CDC*) {}

void CViewInput::OnRenderPass(int pass) { m_view.Editor().OnRenderPass(pass); }

void CViewInput::InsertTypedText(const CString& text) { m_view.Editor().InsertTypedText(text); }

void CViewInput::RelayoutSelection() { m_view.Editor().RelayoutSelection(TRUE, TRUE); }
