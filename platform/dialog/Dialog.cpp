/*
 * Builds a dialog window from a registered template and runs it modally or modelessly. Create and
 * DoModal both go through Build, which makes the window, a widget and a CWnd object for the
 * template's items, and then sends WM_INITDIALOG. PreTranslateMessage turns Return and Escape into
 * WM_COMMAND messages, and IDOK or IDCANCEL commands that no handler takes end in OnOK or
 * OnCancel, which call EndDialog. EndDialog only records the result and hides the window; for a
 * modal dialog, the loop in DoModal then sees the flag and destroys it.
 */
#include "platform/dialog/Dialog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/QtBridge.h"
#include "platform/window/BackBufferDC.h"
#include "platform/window/WinApp.h"
#include "platform/window/WndPrivate.h"

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
  // The control objects go after the window that held them.
  m_controls.clear();
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nTemplateId = templateId;
  m_pParentWnd = parent;
  return Build(templateId, parent, FALSE);
}

BOOL CDialog::Build(UINT templateId, CWnd* parent, BOOL modal) {
  const CDialogTemplate* t = AfxFindDialogTemplate(templateId);
  if (!t || m_hWnd) return FALSE;
  AfxEnsureGuiApp();
  m_bModal = modal;
  m_bEnded = FALSE;
  m_nModalResult = -1;
  m_units = AfxDialogUnitsForFont(t->fontFace, t->pointSize);
  m_pFont = std::make_unique<CFont>();
  // CreatePointFont counts in tenths of a point, so a template size of 8 is passed as 80.
  m_pFont->CreatePointFont(t->pointSize * 10, AfxMapDialogFace(t->fontFace));

  const BOOL child = (t->style & WS_CHILD) != 0 && parent != nullptr;
  // WS_VISIBLE is held back so that the window appears only at the end, when the controls exist
  // and WM_INITDIALOG has been handled.
  DWORD style = t->style & ~WS_VISIBLE;
  if (!child) style |= WS_POPUP;
  // The far edges are converted as positions, not as sizes, so rounding may differ from converting
  // cx alone. With baseX 6, x 1 and cx 1 give edges 2 and 3, a width of 1, where cx alone would
  // give 2.
  CRect r(m_units.ToPixelsX(t->x), m_units.ToPixelsY(t->y), m_units.ToPixelsX(t->x + t->cx),
          m_units.ToPixelsY(t->y + t->cy));
  if (!CreateEx(t->exStyle, nullptr, t->caption, style, r, parent, child ? templateId : 0)) return FALSE;
  QWidget* w = m_hWnd;
  if (!child) {
    // The template gives the client size; Qt sizes the client area.
    w->resize(std::max(1, r.Width()), std::max(1, r.Height()));
    if (modal) w->setWindowModality(Qt::ApplicationModal);
  }
  w->setFont(gdi::ToQFont(m_pFont->GetSafeHandle()));

  m_nDefId = IDOK;
  QWidget* firstFocus = nullptr;
  for (const CDialogItemTemplate& item : t->items) {
    DWORD s = item.style | WS_CHILD;
    QWidget* cw = CreateClassWidget(item.className, s, w);
    // An item whose class yields no widget is left out; the rest of the dialog is still built.
    if (!cw) continue;
    std::unique_ptr<CWnd> obj(NewControlObject(item.className, s));
    obj->m_hWnd = cw;
    WndPrivate* p = obj->Private();
    p->style = s;
    p->exStyle = item.exStyle;
    p->id = item.id;
    // The control gets a bare pointer; m_pFont keeps the ownership, so the font has to outlive the
    // controls.
    p->font = m_pFont.get();
    WndWidgetOf(cw)->SetAttachedWnd(obj.get());
    RegisterWnd(cw, obj.get());
    // A combo box's template height includes its dropped list; the box
    // itself is as tall as its font makes it.
    const bool combo = item.className.CompareNoCase("ComboBox") == 0;
    cw->setGeometry(m_units.ToPixelsX(item.x), m_units.ToPixelsY(item.y), m_units.ToPixelsX(item.cx) + Overhang(cw),
                    (combo ? cw->sizeHint().height() : m_units.ToPixelsY(item.cy)) + Overhang(cw));
    ApplyControlStyle(cw, s);
    // The Tab key stops only at controls with a tab stop; a click still
    // gives the others the focus.
    if (!(s & WS_TABSTOP) && cw->focusPolicy() != Qt::NoFocus) cw->setFocusPolicy(Qt::ClickFocus);
    if (!item.text.IsEmpty()) {
      LRESULT ignored = 0;
      NativeControlMessage(cw, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(item.text.GetString()), ignored);
    }
    if (s & WS_DISABLED) cw->setEnabled(false);
    if (s & WS_VISIBLE) cw->show();
    else cw->hide();
    // The last default push button in the template wins; without one the default id stays IDOK.
    if (item.className.CompareNoCase("Button") == 0 && (s & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      m_nDefId = static_cast<UINT>(item.id);
    if (!firstFocus && (s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED)) firstFocus = cw;
    m_controls.push_back(std::move(obj));
  }

  // Only the top-left corner is compared afterwards, so an OnInitDialog that merely resizes the
  // dialog still gets it centred.
  CRect before;
  GetWindowRect(&before);
  const BOOL focusDefault = static_cast<BOOL>(AfxCallWndProc(this, WM_INITDIALOG, 0, 0));
  // The WM_INITDIALOG handler may have destroyed the window, and nothing below may touch it then.
  if (!m_hWnd) return FALSE;
  if (!child) {
    CRect after;
    GetWindowRect(&after);
    // A dialog that did not place itself is centred over its owner.
    if (after.left == before.left && after.top == before.top)
      CenterWindow(parent ? parent : AfxGetMainWnd());
  }
  if (focusDefault && firstFocus) firstFocus->setFocus(Qt::TabFocusReason);
  if ((t->style & WS_VISIBLE) || modal) ShowWindow(SW_SHOW);
  return TRUE;
}

// The result is -1 when the dialog cannot be built, and also when its window is destroyed without
// EndDialog, because Build resets the result to -1. If OnInitDialog calls EndDialog, m_bEnded is
// already set here, so the loop body never runs and the stored result is returned.
INT_PTR CDialog::DoModal() {
  CWnd* parent = m_pParentWnd;
  if (!Build(m_nTemplateId, parent, TRUE)) {
    if (m_hWnd) DestroyWindow();
    return -1;
  }
  if (m_hWnd) m_hWnd->activateWindow();
  while (!m_bEnded && m_hWnd) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (m_hWnd) DestroyWindow();
  // Widgets waiting for deferred deletion are deleted now, before the control objects are
  // released.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The dialog's control objects are gone with it; new ones come with the next run.
  m_controls.clear();
  return m_nModalResult;
}

// The window is not destroyed here, since the call usually comes from inside one of its own
// handlers. A modal loop may be asleep waiting for events, so it is woken to test m_bEnded again;
// a modeless dialog is just hidden and its window remains.
void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_bEnded = TRUE;
  if (m_bModal) {
    if (m_hWnd) m_hWnd->hide();
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
  } else {
    ShowWindow(SW_HIDE);
  }
}

// The value of OnInitDialog becomes the message result, which Build reads as permission to set the
// first focus.
LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
// Closing takes the same route as a Cancel button, so a command handler for IDCANCEL gets its turn
// before OnCancel.
void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

BOOL CDialog::OnEraseBkgnd(CDC* dc) {
  if (dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  }
  return TRUE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if ((nCode != CN_COMMAND && nCode != static_cast<int>(BN_CLICKED)) || (nID != IDOK && nID != IDCANCEL))
    return FALSE;
  // A caller that passes handler info only asks whether the command has a handler, so the answer
  // is given without running it.
  if (pHandlerInfo) return TRUE;
  if (nID == IDOK) OnOK();
  else OnCancel();
  return TRUE;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN || !m_hWnd) return FALSE;
  CWnd* target = CWnd::FromHandleOrAncestor(msg->hwnd);
  if (!target || target->GetTopLevelParent() != this) return FALSE;
  const UINT code = static_cast<UINT>(AfxCallWndProc(target, WM_GETDLGCODE, msg->wParam, 0));
  if (msg->wParam == VK_ESCAPE) {
    if (code & DLGC_WANTALLKEYS) return FALSE;
    CWnd* cancel = GetDlgItem(IDCANCEL);
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
    return TRUE;
  }
  if (msg->wParam == VK_RETURN) {
    if (code & DLGC_WANTALLKEYS) return FALSE;
    // Return stays with a writable multiline edit that asked for it. The DLGC_HASSETSEL test
    // singles out edit controls, because the same style bits mean other things in other classes.
    if (target != this && (target->GetStyle() & ES_WANTRETURN) && (target->GetStyle() & ES_MULTILINE) &&
        !(target->GetStyle() & ES_READONLY) && (code & DLGC_HASSETSEL))
      return FALSE;
    // A focused push button is pressed; otherwise the default button.
    UINT id = m_nDefId;
    CWnd* button = nullptr;
    if (target != this && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
      button = target;
      id = static_cast<UINT>(target->GetDlgCtrlID());
    } else {
      button = GetDlgItem(static_cast<int>(id));
    }
    // A disabled or hidden button swallows the key. An id with no control behind it still sends
    // its command, so Return works in a dialog without an OK button.
    if (button && (!button->IsWindowEnabled() || !button->IsWindowVisible())) return TRUE;
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
    return TRUE;
  }
  return FALSE;
}

void CDialog::NextDlgCtrl() const {
  if (CWnd* next = GetNextDlgTabItem(GetFocus(), FALSE)) next->SetFocus();
}

void CDialog::PrevDlgCtrl() const {
  if (CWnd* prev = GetNextDlgTabItem(GetFocus(), TRUE)) prev->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) control->SetFocus();
}

DWORD CDialog::GetDefID() const { return m_nDefId; }
void CDialog::SetDefID(UINT id) { m_nDefId = id; }

// With a base of 6 by 13, the corner (4, 8) becomes (6, 13).
void CDialog::MapDialogRect(LPRECT r) const {
  r->left = m_units.ToPixelsX(r->left);
  r->right = m_units.ToPixelsX(r->right);
  r->top = m_units.ToPixelsY(r->top);
  r->bottom = m_units.ToPixelsY(r->bottom);
}
