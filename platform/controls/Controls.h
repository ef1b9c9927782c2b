// The standard controls: buttons, statics, edits, list boxes and combo
// boxes. Each is a window object over a Qt widget; its operations are the
// control messages, so a dialog's controls answer them whether or not the
// program attached a class of its own.
#pragma once

#include "platform/window/Wnd.h"

// Edit, list-box and combo-box messages.
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
// The handler inserts the text in lParam over the selection, or at the caret when nothing is
// selected.
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_SETRECT = 0x00B3;
// The margin flags are bits of wParam: a side whose bit is clear keeps its margin. The left value
// is in the low word of lParam, the right in the high word.
constexpr WPARAM EC_LEFTMARGIN = 1;
constexpr WPARAM EC_RIGHTMARGIN = 2;
// Answers with the icon shown before, so the caller can take it back or free it.
constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
// lParam points to a CString that receives the text, unlike the character buffer of the Win32
// message. CB_GETLBTEXT works the same way.
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr UINT LB_GETTOPINDEX = 0x018E;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
// The answer for an index outside the list, a search without a match and an empty selection.
constexpr int LB_ERR = -1;

constexpr UINT CB_GETEDITSEL = 0x0140;
constexpr UINT CB_LIMITTEXT = 0x0141;
constexpr UINT CB_SETEDITSEL = 0x0142;
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
constexpr int CB_ERR = -1;

// Covers push buttons, check boxes, radio buttons and group boxes alike. The type bits of the
// style given to Create decide which widget is made.
class CButton : public CWnd {
 public:
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  UINT GetButtonStyle() const;
  HICON SetIcon(HICON icon);
  void Click();
};

// Shows either text or an icon. While an icon is set it is painted in place of the text.
class CStatic : public CWnd {
 public:
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
};

// One class for single-line and multi-line edits, which ES_MULTILINE tells apart at creation.
// Positions count UTF-16 units, and a line break counts as one although the text read back has two
// characters there.
class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  int GetLineCount() const;
  void SetMargins(UINT left, UINT right);
  DWORD GetMargins() const;
  void SetLimitText(UINT max);
  // Shows the text over the parent's background and takes no mouse or focus.
  void SetDisplayOnly(BOOL displayOnly = TRUE);
  // A limit of 0 gives a single-line edit its default of 32767 characters, not an empty field.
  void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
};

// Indexes start at 0. In a list with LBS_SORT the index AddString returns is the place where the
// item really landed.
class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  // The search begins after startAfter and wraps round to it, ignoring case. Pass -1 to begin at
  // the first item.
  int FindStringExact(int startAfter, LPCTSTR text) const;
  int GetTopIndex() const;
  int SetTopIndex(int index);
  int GetItemRect(int index, LPRECT rect) const;
  int SetItemHeight(int index, UINT height);
  int GetItemHeight(int index) const;
};

// Without CBS_DROPDOWNLIST the box has an edit part, whose text can differ from every entry.
// GetCurSel is then -1 once the user has typed something else.
class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCTSTR text);
  int InsertString(int index, LPCTSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  int FindStringExact(int startAfter, LPCTSTR text) const;
  // Matches entries that begin with the text, where FindStringExact wants the whole entry. Both
  // ignore case.
  int FindString(int startAfter, LPCTSTR text) const;
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
  BOOL SetEditSel(int start, int end);
  DWORD GetEditSel() const;
  BOOL LimitText(int max);
  // The least width of the dropped list.
  int SetDroppedWidth(UINT width);
};
