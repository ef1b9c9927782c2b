/*
 * Turns each operation of the button, static, edit, list-box and combo-box classes into a control
 * message sent to the object's own window, and turns the answer back into a C++ type. The widget
 * behind the window holds all the state (text, selection, check, entries), so these objects keep
 * none and a dialog control answers the same way without them. A control needs its Create, which
 * names the window class, before the messages have a widget to reach. Queries are const while
 * SendMessage is not, hence the const_casts. SetDisplayOnly is the exception: it works on the Qt
 * widget directly.
 */
#include "platform/controls/Controls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "platform/window/WndPrivate.h"

namespace {
// Widens an int into a WPARAM with its sign kept, so -1 arrives as all ones and RowOf on the
// receiving side turns it back into -1. Indexes such as "no selection" depend on this.
WPARAM W(int v) { return static_cast<WPARAM>(static_cast<std::intptr_t>(v)); }
// Null text travels as an empty string, so the handlers can convert lParam without testing it.
LPARAM L(LPCTSTR s) { return reinterpret_cast<LPARAM>(s ? s : ""); }
// Counts, indexes and LB_ERR or CB_ERR fit an int. Item data does not, so GetItemData casts the
// full LRESULT instead.
int I(LRESULT r) { return static_cast<int>(r); }
}  // namespace

// --- CButton ---------------------------------------------------------------
BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Button", caption, style, rect, parent, id);
}
int CButton::GetCheck() const { return I(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, W(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL highlight) { SendMessage(BM_SETSTATE, W(highlight)); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
// The low 16 bits hold the button's own styles. The upper half holds the general window styles and
// is masked off.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
HICON CButton::SetIcon(HICON icon) { return CWnd::SetIcon(icon, FALSE); }
void CButton::Click() { SendMessage(BM_CLICK); }

// --- CStatic ---------------------------------------------------------------
BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Static", text, style, rect, parent, id);
}
HICON CStatic::SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON)); }

// --- CEdit -----------------------------------------------------------------
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("Edit", "", style, rect, parent, id);
}
// The scroll flag is ignored. A start of -1 removes the selection, and an end of -1 means the end
// of the text, so SetSel(0, -1) selects everything.
void CEdit::SetSel(int start, int end, BOOL) { SendMessage(EM_SETSEL, W(start), end); }
void CEdit::GetSel(int& start, int& end) const {
  // Both start at 0, so the caller gets defined numbers even if no handler writes through the
  // pointers.
  DWORD s = 0, e = 0;
  const_cast<CEdit*>(this)->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
// Start comes back in the low word and end in the high word, 16 bits each. For positions above
// 65535 use the overload with two references.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETSEL)); }
void CEdit::ReplaceSel(LPCTSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, W(canUndo), L(text)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, W(readOnly))); }
int CEdit::GetLineCount() const { return I(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }
void CEdit::SetMargins(UINT left, UINT right) {
  // Both flags are set, so the two margins change together. Each is cut to 16 bits when packed,
  // left in the low word and right in the high word.
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(static_cast<WORD>(left), static_cast<WORD>(right)));
}
DWORD CEdit::GetMargins() const { return static_cast<DWORD>(const_cast<CEdit*>(this)->SendMessage(EM_GETMARGINS)); }
void CEdit::SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
void CEdit::SetDisplayOnly(BOOL displayOnly) {
  // Without a widget there is nothing to change and the request is not remembered, so call this
  // after Create.
  QWidget* w = m_hWnd;
  if (!w) return;
  w->setAttribute(Qt::WA_TransparentForMouseEvents, displayOnly != 0);
  // TextEditWidget::paintEvent reads this property at each paint and switches to its own line
  // layout while it is set.
  w->setProperty("vinacleDisplayOnly", displayOnly != 0);
  w->setFocusPolicy(displayOnly ? Qt::NoFocus : Qt::StrongFocus);
  // The palette must go on the widget that paints the background. For a multi-line edit that is
  // the viewport inside the frame, for a line edit the widget itself.
  QWidget* surface = w;
  if (auto* te = dynamic_cast<QPlainTextEdit*>(w)) {
    te->setFrameShape(displayOnly ? QFrame::NoFrame : QFrame::StyledPanel);
    // Shown text starts at the top, so that lines as tall as the text's
    // extent keep their descenders.
    te->document()->setDocumentMargin(displayOnly ? 0 : 2);
    te->viewport()->update();
    surface = te->viewport();
  } else if (auto* le = dynamic_cast<QLineEdit*>(w)) {
    le->setFrame(!displayOnly);
  }
  QPalette pal = surface->palette();
  // A transparent base and no automatic fill let the parent's background show through. Switching
  // back gives white, a frame and strong focus whatever the control had before.
  pal.setColor(QPalette::Base, displayOnly ? QColor(Qt::transparent) : QColor(Qt::white));
  surface->setPalette(pal);
  surface->setAutoFillBackground(!displayOnly);
  w->setPalette(pal);
}

// --- CListBox --------------------------------------------------------------
BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ListBox", "", style, rect, parent, id);
}
int CListBox::AddString(LPCTSTR text) { return I(SendMessage(LB_ADDSTRING, 0, L(text))); }
int CListBox::InsertString(int index, LPCTSTR text) { return I(SendMessage(LB_INSERTSTRING, W(index), L(text))); }
int CListBox::DeleteString(UINT index) { return I(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return I(const_cast<CListBox*>(this)->SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return I(const_cast<CListBox*>(this)->SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return I(SendMessage(LB_SETCURSEL, W(index))); }
int CListBox::GetText(int index, CString& text) const {
  // LB_GETTEXT here takes a CString pointer in lParam, not a character buffer. With a bad index
  // the string stays as it was and LB_ERR comes back.
  return I(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXT, W(index), reinterpret_cast<LPARAM>(&text)));
}
int CListBox::GetTextLen(int index) const { return I(const_cast<CListBox*>(this)->SendMessage(LB_GETTEXTLEN, W(index))); }
DWORD_PTR CListBox::GetItemData(int index) const {
  // A bad index gives LB_ERR, which in this unsigned type reads as all ones.
  return static_cast<DWORD_PTR>(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, W(index)));
}
int CListBox::SetItemData(int index, DWORD_PTR data) { return I(SendMessage(LB_SETITEMDATA, W(index), static_cast<LPARAM>(data))); }
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return I(const_cast<CListBox*>(this)->SendMessage(LB_FINDSTRINGEXACT, W(startAfter), L(text)));
}
int CListBox::GetTopIndex() const { return I(const_cast<CListBox*>(this)->SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return I(SendMessage(LB_SETTOPINDEX, W(index))); }
int CListBox::GetItemRect(int index, LPRECT rect) const {
  return I(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMRECT, W(index), reinterpret_cast<LPARAM>(rect)));
}
// An index outside the list, such as -1, sets the height of all items present. The handler uses
// the low 16 bits of the height.
int CListBox::SetItemHeight(int index, UINT height) { return I(SendMessage(LB_SETITEMHEIGHT, W(index), height)); }
int CListBox::GetItemHeight(int index) const { return I(const_cast<CListBox*>(this)->SendMessage(LB_GETITEMHEIGHT, W(index))); }

// --- CComboBox -------------------------------------------------------------
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("ComboBox", "", style, rect, parent, id);
}
int CComboBox::SetDroppedWidth(UINT width) { return I(SendMessage(CB_SETDROPPEDWIDTH, width, 0)); }
int CComboBox::AddString(LPCTSTR text) { return I(SendMessage(CB_ADDSTRING, 0, L(text))); }
int CComboBox::InsertString(int index, LPCTSTR text) { return I(SendMessage(CB_INSERTSTRING, W(index), L(text))); }
int CComboBox::DeleteString(UINT index) { return I(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return I(const_cast<CComboBox*>(this)->SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return I(const_cast<CComboBox*>(this)->SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return I(SendMessage(CB_SETCURSEL, W(index))); }
void CComboBox::GetLBText(int index, CString& text) const {
  // The result is dropped, so a bad index shows only in that text keeps its old value. Use
  // GetLBTextLen or GetCount to test the index first.
  const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXT, W(index), reinterpret_cast<LPARAM>(&text));
}
int CComboBox::GetLBTextLen(int index) const { return I(const_cast<CComboBox*>(this)->SendMessage(CB_GETLBTEXTLEN, W(index))); }
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(const_cast<CComboBox*>(this)->SendMessage(CB_GETITEMDATA, W(index)));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) { return I(SendMessage(CB_SETITEMDATA, W(index), static_cast<LPARAM>(data))); }
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
  return I(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRINGEXACT, W(startAfter), L(text)));
}
int CComboBox::FindString(int startAfter, LPCTSTR text) const {
  return I(const_cast<CComboBox*>(this)->SendMessage(CB_FINDSTRING, W(startAfter), L(text)));
}
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, W(show)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(const_cast<CComboBox*>(this)->SendMessage(CB_GETDROPPEDSTATE)); }
BOOL CComboBox::SetEditSel(int start, int end) {
  // Both positions are cut to 16 bits, so an end of -1 becomes 0xFFFF, which the handler reads as
  // the end of the text. SetEditSel(0, -1) therefore selects it all.
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end))));
}
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(const_cast<CComboBox*>(this)->SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::LimitText(int max) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, W(max))); }
