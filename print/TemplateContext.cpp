/*
 * Holds the one context through which dialogs reach the main frame's flag, disc number and icons
 * and the document's hooks; ConnectTemplateContext stores raw pointers, so frame and document must
 * outlive their use.
 */
#include "print/TemplateContext.h"

#include <algorithm>

#include "platform/controls/Controls.h"
#include "platform/gdi/Gdi.h"
#include "design/Tavrel6Doc.h"
#include "platform/window/PaintDC.h"
#include "shell/MainFrame.h"

CTemplateContext& TemplateContext() {
  static CTemplateContext context;
  return context;
}

void ConnectTemplateContext(CMainFrame* frame, CTavrel6Doc* doc) {
  CTemplateContext& c = TemplateContext();
  c.pFileNewOpenEnabled = frame ? &frame->m_bFileNewOpenEnabled : nullptr;
  c.pCurrentDisc = frame ? &frame->m_nCurrentDisc : nullptr;
  c.pCaseIcons = frame ? &frame->m_ilCaseIcons : nullptr;
  // A null document leaves earlier hooks in place, while a null frame has already cleared the
  // three pointers above.
  if (!doc) return;
  c.saveModified = [doc] { return doc->SaveModified(); };
  c.isModified = [doc] { return doc->IsModified(); };
  c.openDefaultDesign = [doc](const CString& name) { doc->OpenDefaultDesign(name); };
}

void EnableFileNewOpen(BOOL enable) {
  if (BYTE* flag = TemplateContext().pFileNewOpenEnabled) *flag = enable ? 1 : 0;
}

void FitDropDownHeight(CWnd* dialog, CComboBox& box) {
  if (!box.m_hWnd || !dialog) return;
  CRect r;
  box.GetWindowRect(&r);
  dialog->ScreenToClient(&r);
  CClientDC dc(&box);
  CFont* old = box.GetFont() ? dc.SelectObject(box.GetFont()) : nullptr;
  const int h = dc.GetTextExtent(CString("Ag")).cy + 8;
  if (old) dc.SelectObject(old);
  // The smaller height wins, so the box shrinks to one text line plus 8 pixels and never grows.
  box.MoveWindow(r.left, r.top, r.Width(), std::min<int>(h, r.Height()));
}
