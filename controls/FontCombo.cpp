/*
 * Runs the two owner-drawn font boxes and passes choices on to a CFontChoiceTarget. A list
 * selection or Enter reaches OnSelChange, which wraps the apply call in a CStepScope; closing the
 * list or pressing Enter then calls FocusView. In the name box the first items mirror m_arRecent
 * index for index, and item data holds a font that EntryFont makes on demand, so whoever removes
 * an item must delete its font first. The size box puts off showing an AutoFit result to a timer.
 */
#include "controls/FontCombo.h"

#include <algorithm>

#include "platform/gdi/FontEnum.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "shell/Tavrel6App.h"

namespace {

constexpr UINT_PTR kAutoFitTimer = 1083;

// Closes the step it opened on every path out (a failure included), so
// that no later step nests into an open one.
class CStepScope {
 public:
  // Without a target both ends do nothing. nextKey is kept as a pointer until the destructor, so
  // it must outlive the scope; the callers pass literals.
  CStepScope(CFontChoiceTarget* target, const char* prevKey, const char* nextKey)
      : m_target(target), m_next(nextKey) {
    if (m_target) m_target->BeginStep(prevKey);
  }
  ~CStepScope() {
    if (m_target) m_target->EndStep(m_next);
  }
  CStepScope(const CStepScope&) = delete;
  CStepScope& operator=(const CStepScope&) = delete;

 private:
  CFontChoiceTarget* m_target;
  const char* m_next;
};

CString TrimRight(CString s) {
  s.TrimRight();
  return s;
}

void DrawEntry(LPDRAWITEMSTRUCT dis, CFont* font, const CString& text) {
  CDC* dc = dis->pDC;
  const BOOL selected = (dis->itemState & ODS_SELECTED) != 0;
  CRect r(dis->rcItem);
  dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  dc->SetBkMode(TRANSPARENT);
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  CRect t = r;
  // FitDroppedWidth counts on this inset of 5 pixels.
  t.left += 5;
  dc->DrawText(text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) dc->SelectObject(old);
}

}  // namespace

// --- CFontNameCombo ------------------------------------------------------------

CFontNameCombo::CFontNameCombo() = default;
CFontNameCombo::~CFontNameCombo() { FreeFonts(); }

void CFontNameCombo::FillFonts() {
  RunGuarded(606, [&] {
    std::vector<CString> faces;
    RunGuarded(607, [&] { faces = EnumScalableFontFamilies(); });
    FillFonts(faces);
    SetDroppedWidth(kDroppedWidth);
  });
}

void CFontNameCombo::FillFonts(const std::vector<CString>& faces) {
  for (const CString& face : faces) {
    const int i = AddString(face);
    // Zero means no font yet; EntryFont tests for it and delete accepts it.
    if (i >= 0) SetItemData(i, 0);
  }
}

// A font made here belongs to the item and stays until the item or the window goes. A failed
// creation is not stored, so the next call tries again, and callers must cope with null.
CFont* CFontNameCombo::EntryFont(int index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  auto* font = reinterpret_cast<CFont*>(GetItemData(index));
  if (font) return font;
  CString face;
  GetLBText(index, face);
  font = new CFont;
  if (!font->CreatePointFont(160, face)) {
    delete font;
    return nullptr;
  }
  SetItemData(index, reinterpret_cast<DWORD_PTR>(font));
  return font;
}

void CFontNameCombo::FreeFonts() {
  // The fonts can be reached only through the items, so this has to run while the window exists;
  // OnDestroy calls it before the base class.
  if (!m_hWnd) return;
  for (int i = 0; i < GetCount(); ++i) {
    delete reinterpret_cast<CFont*>(GetItemData(i));
    SetItemData(i, 0);
  }
}

void CFontNameCombo::SelectInFullList(const CString& name) {
  // The search begins after the given index and wraps round. With the name at 2 and 9, the first
  // call finds 2 and the second 9, which wins; with 0 and 9, the first finds 9 and the second
  // wraps to 0, so 9 stays.
  int i = FindStringExact(0, name);
  if (i == CB_ERR) return;
  const int j = FindStringExact(i, name);
  if (j != CB_ERR && j > i) i = j;
  SetCurSel(i);
}

void CFontNameCombo::OnSelChange() {
  RunGuarded(603, [&] {
    CStepScope step(m_pTarget, "prevFont", "nextFont");
    CString name;
    const int sel = GetCurSel();
    if (sel >= 0) GetLBText(sel, name);
    else name = GetWindowText();
    // OnDropDown may have added blanks to the text.
    name = TrimRight(name);
    if (name.IsEmpty()) return;
    int at = -1;
    for (int i = 0; i < m_arRecent.GetSize(); ++i)
      if (m_arRecent[i] == name) at = i;
    // From A, B, C, D, choosing C gives C, A, B, D, while a new E drops D and gives E, A, B, C.
    // Array and list change in step, and a font is deleted before its item.
    if (at >= 0) {
      m_arRecent.RemoveAt(at);
      delete reinterpret_cast<CFont*>(GetItemData(at));
      DeleteString(static_cast<UINT>(at));
    } else if (m_arRecent.GetSize() > 3) {
      m_arRecent.RemoveAt(3);
      delete reinterpret_cast<CFont*>(GetItemData(3));
      DeleteString(3);
    }
    m_arRecent.InsertAt(0, name);
    InsertString(0, name);
    SetItemData(0, 0);
    if (m_pTarget) m_pTarget->ApplyFontName(name);
    // The insertion above shifted the list, so the selection is set afresh, on the entry in the
    // full list.
    SelectInFullList(name);
  });
}

void CFontNameCombo::OnCloseUp() {
  RunGuarded(906, [&] {
    if (GetCurSel() < 0) SelectInFullList(TrimRight(GetWindowText()));
    if (m_pTarget) m_pTarget->FocusView();
  });
}

void CFontNameCombo::OnDropDown() {
  RunGuarded(907, [&] {
    if (GetCurSel() < 0) SetWindowText(GetWindowText() + "   ");
    // This measures each entry in its own font, so the first drop creates the fonts for the whole
    // list.
    FitDroppedWidth();
  });
}

void CFontNameCombo::FitDroppedWidth() {
  CClientDC dc(this);
  int widest = 0;
  for (int i = 0; i < GetCount(); ++i) {
    CFont* font = EntryFont(i);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CString text;
    GetLBText(i, text);
    widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
    if (old) dc.SelectObject(old);
  }
  // The text starts 5 pixels in; as much room again at its end, and the
  // list's scroll bar.
  SetDroppedWidth(static_cast<UINT>(std::max(kDroppedWidth, widest + 10 + GetSystemMetrics(SM_CXVSCROLL))));
}

BOOL CFontNameCombo::PreTranslateMessage(MSG* msg) {
  BOOL ok = RunGuarded(602, [&] {
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      // Typed text sends no selection change, so Enter applies it here; the key still goes on to
      // the base class.
      OnSelChange();
      if (m_pTarget) m_pTarget->FocusView();
    }
  });
  if (!ok) return FALSE;
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CFontNameCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case CBN_SELCHANGE: OnSelChange(); return TRUE;
      case CBN_CLOSEUP: OnCloseUp(); return TRUE;
      case CBN_DROPDOWN: OnDropDown(); return TRUE;
      default: break;
    }
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

BOOL CFontNameCombo::OnMouseWheel(UINT flags, short delta, CPoint screenPoint) {
  BOOL result = 1;
  RunGuarded(609, [&] {
    // With 4 recent names at 0 to 3, an upward turn at item 4 is swallowed (3 < 4), while item 5
    // may still move up to 4.
    const int sel = GetCurSel();
    // Turning upward stops at the first entry below the recent names.
    if (!GetDroppedState() && sel >= 0 && delta >= 0 && sel - 1 < m_arRecent.GetSize()) return;
    result = CComboBox::OnMouseWheel(flags, delta, screenPoint);
  });
  return result;
}

void CFontNameCombo::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  RunGuarded(605, [&] {
    if (static_cast<int>(mis->itemID) < 0 || mis->itemID == static_cast<UINT>(-1)) {
      mis->itemHeight = 15;
      return;
    }
    CFont* font = EntryFont(static_cast<int>(mis->itemID));
    CClientDC dc(this);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    CString text;
    GetLBText(static_cast<int>(mis->itemID), text);
    mis->itemHeight = static_cast<UINT>(dc.GetTextExtent(text.IsEmpty() ? CString("A") : text).cy);
    if (old) dc.SelectObject(old);
  });
}

void CFontNameCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
  RunGuarded(604, [&] {
    const int index = static_cast<int>(dis->itemID);
    if (index < 0 || index >= GetCount()) return;
    CString text;
    GetLBText(index, text);
    DrawEntry(dis, EntryFont(index), text);
    const int recent = static_cast<int>(m_arRecent.GetSize());
    // With four recent names this is index 3, the last row before the full list.
    if (recent > 0 && index + 1 == recent) {
      CDC* dc = dis->pDC;
      CGdiObject* old = dc->SelectStockObject(BLACK_PEN);
      for (int dy : {1, 3}) {
        dc->MoveTo(dis->rcItem.left, dis->rcItem.bottom - dy);
        dc->LineTo(dis->rcItem.right, dis->rcItem.bottom - dy);
      }
      dc->SelectObject(old);
    }
  });
}

void CFontNameCombo::OnDestroy() {
  if (!RunGuarded(610, [&] { FreeFonts(); })) return;
  CComboBox::OnDestroy();
}

// --- CFontSizeCombo ------------------------------------------------------------

CFontSizeCombo::CFontSizeCombo() = default;
CFontSizeCombo::~CFontSizeCombo() = default;

BOOL CFontSizeCombo::AcceptsKey(UINT vk, BOOL keypad) {
  if (keypad) return FALSE;
  // Digits pass by their top-row codes only; keypad digits have codes of their own and are
  // refused, as are Tab and Delete.
  return vk == VK_BACK || vk == VK_LEFT || vk == VK_RIGHT || (vk >= '0' && vk <= '9') || vk == VK_OEM_PERIOD;
}

void CFontSizeCombo::OnSelChange() {
  RunGuarded(616, [&] {
    CStepScope step(m_pTarget, "prevFont", "nextFont");
    CString size;
    const int sel = GetCurSel();
    if (sel >= 0) GetLBText(sel, size);
    else size = GetWindowText();
    if (m_pTarget) m_pTarget->ApplyFontSize(size);
    // The timer message arrives after this handler has returned, so ShowFittedSize runs once the
    // step is closed. OnTimer kills the timer first, making it a single shot.
    if (size == "AutoFit") SetTimer(kAutoFitTimer, 0);
  });
}

BOOL CFontSizeCombo::PreTranslateMessage(MSG* msg) {
  BOOL swallow = FALSE;
  const BOOL ok = RunGuarded(617, [&] {
    if (!msg || msg->message != WM_KEYDOWN) return;
    const UINT vk = static_cast<UINT>(msg->wParam);
    if (vk == VK_RETURN) {
      OnSelChange();
      if (m_pTarget) m_pTarget->FocusView();
    }
    // Enter is not among the accepted keys, so it is swallowed after being applied, unlike in the
    // name box.
    if (!AcceptsKey(vk, FALSE)) swallow = TRUE;
  });
  if (!ok) return FALSE;
  if (swallow) return TRUE;
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CFontSizeCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (HIWORD(wParam) == CBN_SELCHANGE) {
      OnSelChange();
      return TRUE;
    }
    if (HIWORD(wParam) == CBN_CLOSEUP) {
      RunGuarded(614, [&] {
        if (m_pTarget) m_pTarget->FocusView();
      });
      return TRUE;
    }
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CFontSizeCombo::OnTimer(UINT_PTR id) {
  RunGuarded(618, [&] {
    if (id == kAutoFitTimer) {
      KillTimer(kAutoFitTimer);
      if (m_pTarget) m_pTarget->ShowFittedSize();
    }
  });
  CComboBox::OnTimer(id);
}

void CFontSizeCombo::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  RunGuarded(612, [&] {
    if (mis->itemID == static_cast<UINT>(-1)) {
      mis->itemHeight = 15;
      return;
    }
    CClientDC dc(this);
    CFont* old = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    // Rows come out the same height, since one sample text is measured in the control's font.
    mis->itemHeight = static_cast<UINT>(dc.GetTextExtent("Test").cy + 1);
    if (old) dc.SelectObject(old);
  });
}

void CFontSizeCombo::DrawItem(LPDRAWITEMSTRUCT dis) {
  RunGuarded(611, [&] {
    const int index = static_cast<int>(dis->itemID);
    if (index < 0 || index >= GetCount()) {
      dis->pDC->FillSolidRect(&dis->rcItem, GetSysColor(COLOR_WINDOW));
      return;
    }
    CString text;
    GetLBText(index, text);
    DrawEntry(dis, GetFont(), text);
  });
}
