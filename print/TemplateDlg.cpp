/*
 * Runs the dialog that lists the disc and case templates, previews them, opens the wizard on them,
 * deletes them and makes the chosen ones current. Each list row carries its template's index in
 * the view's m_templates as item data, and FillLists rebuilds both lists after a change. Previews
 * are drawn into three memory bitmaps that the preview buttons take as their source, so the
 * bitmaps must exist before a selection handler runs. OnOK writes the selections to the view,
 * while a deletion changes the view at once and is not undone by OnCancel.
 */
#include "print/TemplateDlg.h"

#include <algorithm>

#include "design/DesignHost.h"
#include "design/LabelDim.h"
#include "design/Tavrel6View.h"
#include "platform/window/PaintDC.h"
#include "print/AlignWizardDlg.h"
#include "print/PrintContext.h"
#include "print/TemplateContext.h"
#include "res/ExportIds.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

CTemplateDlg::CTemplateDlg(CWnd* parent, CTavrel6View* view) : CDialog(IDD_CHANGE_TEMPLATE, parent), m_pView(view) {
  RegisterProgramResources();
  MapControl(LBN_SELCHANGE, 1104, [this] { OnSelchangeDiscList(); });
  MapControl(LBN_SELCHANGE, 1125, [this] { OnSelchangeCaseList(); });
  MapCommand(1071, [this] { OnEditDiscTemplate(); });
  // The previews act as buttons too: 1126 is the disc preview and opens the disc template, 1127
  // and 1128 are the two case previews.
  MapCommand(1126, [this] { OnEditDiscTemplate(); });
  MapCommand(1082, [this] { OnEditCaseTemplate(); });
  MapCommand(1127, [this] { OnEditCaseTemplate(); });
  MapCommand(1128, [this] { OnEditPage3Template(); });
  MapCommand(1179, [this] { OnNewDiscTemplate(); });
  MapCommand(1181, [this] { OnNewCaseTemplate(); });
  MapCommand(1189, [this] { OnDeleteDiscTemplate(); });
  MapCommand(1130, [this] { OnDeleteCaseTemplate(); });
}

CTemplateDlg::~CTemplateDlg() {
  // The window goes first, while the members OnDestroy cleans up still exist. OnDestroy also
  // clears m_hSmallIcon, so the next line cannot destroy the same icon twice.
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

CTavrel6View* CTemplateDlg::View() const { return m_pView ? m_pView : PrintContext().pView; }

int CTemplateDlg::SelectedIndex(const CListBox& list) {
  // Gives the index in the view's m_templates kept as the row's item data, not the row number; -1
  // without a window or a selection.
  const int sel = list.m_hWnd ? list.GetCurSel() : -1;
  return sel < 0 ? -1 : static_cast<int>(list.GetItemData(sel));
}

BOOL CTemplateDlg::OnInitDialog() {
  BOOL ok = TRUE;
  if (!RunGuarded(286, [&] {
        // File > New and Open stay off while the dialog is up; OnOK and OnCancel turn them on
        // again.
        EnableFileNewOpen(FALSE);
        if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
        if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
        CDialog::OnInitDialog();
        struct {
          CShadeButton* button;
          UINT id;
        } buttons[8] = {{&m_btnOK, IDOK},           {&m_btnCancel, IDCANCEL},    {&m_btnEditDisc, 1071},
                        {&m_btnNewDisc, 1179},      {&m_btnEditCase, 1082},      {&m_btnNewCase, 1181},
                        {&m_btnDeleteDisc, 1189},   {&m_btnDeleteCase, 1130}};
        for (auto& b : buttons) {
          b.button->SubclassDlgItem(b.id, this);
          b.button->m_bDialogFont = 0;
          b.button->SetShade(6, 8, 10, 0, 0);
        }
        m_previewDisc.SubclassDlgItem(1126, this);
        m_previewPage2.SubclassDlgItem(1127, this);
        m_previewPage3.SubclassDlgItem(1128, this);
        m_stDiscs.SubclassDlgItem(1062, this);
        m_stCases.SubclassDlgItem(1119, this);
        m_stDisc.SubclassDlgItem(1120, this);
        m_stPage2.SubclassDlgItem(1121, this);
        m_stPage3.SubclassDlgItem(1166, this);
        m_listDisc.SubclassDlgItem(1104, this);
        m_listCase.SubclassDlgItem(1125, this);

        FillLists();

        CRect client;
        m_previewDisc.GetClientRect(&client);
        m_nPreviewWidth = client.Width();
        m_nPreviewHeight = client.Height();
        CDC* dcs[3] = {&m_dcDisc, &m_dcPage2, &m_dcPage3};
        CBitmap* bitmaps[3] = {&m_bmDisc, &m_bmPage2, &m_bmPage3};
        CClientDC screen(this);
        for (int i = 0; i < 3; ++i) {
          dcs[i]->CreateCompatibleDC(&screen);
          // Made from the screen DC, because a fresh memory DC holds a monochrome bitmap and would
          // give monochrome previews. The size is at least 1 x 1, so an empty client area still
          // yields a bitmap.
          bitmaps[i]->CreateCompatibleBitmap(&screen, std::max(1, m_nPreviewWidth), std::max(1, m_nPreviewHeight));
          m_pOldBitmap[i] = dcs[i]->SelectObject(bitmaps[i]);
        }
        // The handlers draw the first previews and hand the DCs to the buttons, so they come after
        // the bitmaps and the filled lists.
        OnSelchangeDiscList();
        OnSelchangeCaseList();
      }))
    ok = FALSE;
  return ok;
}

void CTemplateDlg::FillLists() {
  RunGuarded(565, [&] {
    CTavrel6View* view = View();
    m_listDisc.ResetContent();
    m_listCase.ResetContent();
    if (!view) return;
    for (INT_PTR i = 0; i < view->m_templates.GetSize(); ++i) {
      auto* dim = static_cast<CLabelDim*>(view->m_templates[i]);
      if (!dim) continue;
      CListBox& list = dim->m_nKind == CLabelDim::kindDisc ? m_listDisc : m_listCase;
      const int at = list.AddString(dim->m_strName);
      // One array feeds two lists, so row and index differ: with disc, case, disc at 0, 1, 2 the
      // second disc carries 2.
      if (at >= 0) list.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    for (auto [list, current] : {std::pair<CListBox*, int>{&m_listDisc, view->m_nDiscTemplate},
                                 std::pair<CListBox*, int>{&m_listCase, view->m_nCoverTemplate}}) {
      list->SetCurSel(-1);
      for (int n = 0; n < list->GetCount(); ++n)
        if (static_cast<int>(list->GetItemData(n)) == current) {
          list->SetCurSel(n);
          break;
        }
    }
    m_btnDeleteDisc.EnableWindow(m_listDisc.GetCount() >= 2);
    m_btnDeleteCase.EnableWindow(m_listCase.GetCount() >= 2);
  });
}

void CTemplateDlg::OnSelchangeDiscList() {
  RunGuarded(703, [&] {
    CTavrel6View* view = View();
    const int index = SelectedIndex(m_listDisc);
    CLabelDim* dim = view ? view->GetTemplate(index) : nullptr;
    if (dim)
      DrawTemplatePreview(&m_dcDisc, *dim, 1);
    else
      DrawEmptyPreview(&m_dcDisc);
    m_previewDisc.m_pSourceDC = &m_dcDisc;
    m_previewDisc.Invalidate();
  });
}

void CTemplateDlg::OnSelchangeCaseList() {
  RunGuarded(290, [&] {
    CTavrel6View* view = View();
    CLabelDim* dim = view ? view->GetTemplate(SelectedIndex(m_listCase)) : nullptr;
    if (dim && dim->m_nKind == CLabelDim::kindJewel) {
      DrawTemplatePreview(&m_dcPage2, *dim, 1);
      // An m_nSheet2 of 3 gives the back cover a preview of its own; otherwise page 3 is left
      // empty and page 2 is labelled for both covers. The doubled && shows as one & in a static
      // control.
      if (dim->m_nSheet2 == 3) {
        DrawTemplatePreview(&m_dcPage3, *dim, 2);
        m_stPage2.SetWindowText("Front Cover");
        m_stPage3.SetWindowText("Back Cover");
      } else {
        DrawEmptyPreview(&m_dcPage3);
        m_stPage2.SetWindowText("Front && Back Cover");
        m_stPage3.SetWindowText("");
      }
      m_previewPage2.m_pSourceDC = &m_dcPage2;
      m_previewPage3.m_pSourceDC = &m_dcPage3;
    } else if (dim && dim->m_nKind == CLabelDim::kindDvd) {
      // The booklet (sheet 1) shows on the right, the case on the left.
      DrawTemplatePreview(&m_dcPage2, *dim, 1);
      DrawTemplatePreview(&m_dcPage3, *dim, 2);
      m_previewPage3.m_pSourceDC = &m_dcPage2;
      m_previewPage2.m_pSourceDC = &m_dcPage3;
      m_stPage2.SetWindowText("Case");
      m_stPage3.SetWindowText("Booklet");
    }
    // With nothing selected, or another kind, neither branch has run and the windows are redrawn
    // with the sources and captions they had.
    for (CWnd* w : std::initializer_list<CWnd*>{&m_previewPage2, &m_previewPage3, &m_stPage2, &m_stPage3})
      if (w->m_hWnd) w->Invalidate();
  });
}

void CTemplateDlg::DrawEmptyPreview(CDC* dc) {
  RunGuarded(294, [&] {
    const int w = m_nPreviewWidth, h = m_nPreviewHeight;
    theApp.PaintBackground(dc, 0, 0, w, h, 0, 0, 2);
    auto line = [&](int color, std::initializer_list<POINT> points) {
      CPen pen(PS_SOLID, 1, GetSysColor(color));
      CPen* old = dc->SelectObject(&pen);
      auto it = points.begin();
      dc->MoveTo(it->x, it->y);
      for (++it; it != points.end(); ++it) dc->LineTo(it->x, it->y);
      dc->SelectObject(old);
    };
    line(COLOR_BTNSHADOW, {{0, h - 1}, {0, 0}, {w - 1, 0}});
    line(COLOR_3DDKSHADOW, {{1, h - 3}, {1, 1}, {w - 2, 1}});
    // LineTo stops short of its end point, so the path runs to y = -1 to reach the top row.
    line(COLOR_BTNHIGHLIGHT, {{0, h - 1}, {w - 1, h - 1}, {w - 1, -1}});
    line(COLOR_3DLIGHT, {{1, h - 2}, {w - 2, h - 2}, {w - 2, 0}});
  });
}

void CTemplateDlg::ScaleTemplate(CLabelDim& d) {
  RunGuarded(296, [&] {
    CTavrel6View* view = View();
    // Thousandths of an inch per preview pixel. With 1000 / 96 per screen pixel and a preview
    // scale of 5 that is about 52.1, so a length of 1000 becomes 19 after truncation.
    const float fx = (view ? view->m_fMilsPerPixelX : 1000.0f / 96) * m_fPreviewScale;
    const float fy = (view ? view->m_fMilsPerPixelY : 1000.0f / 96) * m_fPreviewScale;
    if (fx <= 0 || fy <= 0) return;
    auto X = [&](int& v) { v = static_cast<int>(v / fx); };
    auto Y = [&](int& v) { v = static_cast<int>(v / fy); };
    for (int* v : {&d.m_nPage1Width, &d.m_nPage2Width, &d.m_nLeft1, &d.m_nLeft2, &d.m_nWidth1, &d.m_nWidth2,
                   &d.m_nTabWidth})
      X(*v);
    for (int* v : {&d.m_nPage1Height, &d.m_nPage2Height, &d.m_nTop1, &d.m_nTop2, &d.m_nHeight1, &d.m_nHeight2})
      Y(*v);
  });
}

void CTemplateDlg::DrawTemplatePreview(CDC* dc, const CLabelDim& dim, int sheet) {
  RunGuarded(291, [&] {
    // ScaleTemplate overwrites the dimensions, so it works on a copy and the view's template keeps
    // its own.
    CLabelDim copy(dim);
    DrawEmptyPreview(dc);
    CTavrel6View* view = View();
    const float mx = view ? view->m_fMilsPerPixelX : 1000.0f / 96, my = view ? view->m_fMilsPerPixelY : 1000.0f / 96;
    const int sw = static_cast<int>((sheet == 1 ? copy.m_nPage1Width : copy.m_nPage2Width) / mx);
    const int sh = static_cast<int>((sheet == 1 ? copy.m_nPage1Height : copy.m_nPage2Height) / my);
    const int room = 2 * m_nPreviewMargin;
    if (sw <= 0 || sh <= 0 || m_nPreviewWidth <= room || m_nPreviewHeight <= room) return;
    // The longer side fills the preview less its margins and the other follows in proportion. A
    // sheet of 8500 x 11000 at 96 pixels per inch is about 816 x 1056 pixels; with 180 pixels of
    // room the scale is about 5.87 and the width about 139.
    m_fPreviewScale = sw > sh ? static_cast<float>(sw) / (m_nPreviewWidth - room)
                              : static_cast<float>(sh) / (m_nPreviewHeight - room);
    const int w = static_cast<int>(sw / m_fPreviewScale), h = static_cast<int>(sh / m_fPreviewScale);
    const CPoint origin = sw > sh ? CPoint(m_nPreviewMargin, (m_nPreviewHeight - h) / 2)
                                  : CPoint((m_nPreviewWidth - w) / 2, m_nPreviewMargin);
    const CPoint oldOrigin = dc->SetViewportOrg(origin);
    dc->FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->MoveTo(w, 1);
    dc->LineTo(w, h);
    dc->LineTo(0, h);
    // Divides by the m_fPreviewScale set above, so it cannot come before that; the boxes below
    // need the scaled values.
    ScaleTemplate(copy);
    auto box = [&](int l, int t, int wd, int ht) {
      const POINT p[5] = {{l, t}, {l + wd, t}, {l + wd, t + ht}, {l, t + ht}, {l, t}};
      dc->Polyline(p, 5);
    };
    auto vertical = [&](int x, int t, int ht) {
      dc->MoveTo(x, t);
      dc->LineTo(x, t + ht);
    };
    if (copy.m_nKind == CLabelDim::kindDisc) {
      if (sheet == 1) {
        for (int i = 0; i < 2; ++i) {
          const int l = i ? copy.m_nLeft2 : copy.m_nLeft1, t = i ? copy.m_nTop2 : copy.m_nTop1;
          // For a disc the width is the outer diameter and the height the inner one. With 100 and
          // 30 the inner circle starts 50 - 15 = 35 in and ends at 65, so both share a centre.
          const int o = i ? copy.m_nWidth2 : copy.m_nWidth1, in = i ? copy.m_nHeight2 : copy.m_nHeight1;
          dc->Ellipse(l, t, l + o, t + o);
          const int off = o / 2 - in / 2;
          dc->Ellipse(l + off, t + off, l + off + in, t + off + in);
        }
      }
    } else {
      // When both parts have the same sheet number, sheet 1 shows both; otherwise each sheet shows
      // its own part.
      const BOOL shared = copy.m_nSheet1 == copy.m_nSheet2;
      if (sheet == 1) {
        box(copy.m_nLeft1, copy.m_nTop1, copy.m_nWidth1, copy.m_nHeight1);
        if (copy.m_bFolded) vertical(copy.m_nLeft1 + copy.m_nWidth1 / 2, copy.m_nTop1, copy.m_nHeight1);
      }
      if (sheet == 2 || shared) {
        box(copy.m_nLeft2, copy.m_nTop2, copy.m_nWidth2, copy.m_nHeight2);
        vertical(copy.m_nLeft2 + copy.m_nTabWidth, copy.m_nTop2, copy.m_nHeight2);
        vertical(copy.m_nLeft2 + copy.m_nWidth2 - copy.m_nTabWidth, copy.m_nTop2, copy.m_nHeight2);
      }
    }
    // The DC lives on between drawings, so its objects and origin are put back; a moved origin
    // would shift the next background.
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
    dc->SetViewportOrg(oldOrigin);
  });
}

INT_PTR CTemplateDlg::RunWizard(int index, BOOL bNew, BYTE startPart) {
  CAlignWizardDlg wizard(index, bNew, startPart, this, View());
  return wizard.DoModal();
}

void CTemplateDlg::SelectByName(CListBox& list, int index) {
  CTavrel6View* view = View();
  CLabelDim* dim = view ? view->GetTemplate(index) : nullptr;
  if (!dim) return;
  // The row may have moved when the list was refilled, and the name is read from the template now,
  // so a renamed one is found.
  const int at = list.FindStringExact(-1, dim->m_strName);
  if (at >= 0) list.SetCurSel(at);
}

// page: 1 the disc or case list's own button, 2 the page-2 preview, 3 the
// page-3 preview (the part that preview shows).
void CTemplateDlg::EditTemplate(BOOL discList, BOOL bNew, int page) {
  CTavrel6View* view = View();
  // Both selections are noted as template indices before the wizard runs, since FillLists rebuilds
  // the lists and selects the view's current templates instead.
  const int D = SelectedIndex(m_listDisc), C = SelectedIndex(m_listCase);
  const int T = discList ? D : C;
  CLabelDim* dim = view ? view->GetTemplate(T) : nullptr;
  if (!dim) return;
  // Part 1 goes with sheet 1 and part 0 with sheet 2. OnSelchangeCaseList shows a DVD case's sheet
  // 2 on the left, so page 2 gives 0 and page 3 gives 1; for a jewel case it is the other way
  // round. Page 3 of a template with a single sheet has nothing to edit.
  BYTE part = 1;
  if (page == 2 && dim->m_nKind == CLabelDim::kindDvd) part = 0;
  if (page == 3) {
    if (dim->m_nSheet1 == dim->m_nSheet2) return;
    part = dim->m_nKind == CLabelDim::kindDvd ? 1 : 0;
  }
  RunWizard(T, bNew, part);
  FillLists();
  SelectByName(m_listDisc, D);
  SelectByName(m_listCase, C);
  if (discList)
    OnSelchangeDiscList();
  else
    OnSelchangeCaseList();
}

void CTemplateDlg::OnEditDiscTemplate() {
  RunGuarded(561, [&] { EditTemplate(TRUE, FALSE, 1); });
}
void CTemplateDlg::OnEditCaseTemplate() {
  RunGuarded(562, [&] { EditTemplate(FALSE, FALSE, 2); });
}
void CTemplateDlg::OnEditPage3Template() {
  RunGuarded(941, [&] { EditTemplate(FALSE, FALSE, 3); });
}
void CTemplateDlg::OnNewDiscTemplate() {
  RunGuarded(563, [&] { EditTemplate(TRUE, TRUE, 1); });
}
void CTemplateDlg::OnNewCaseTemplate() {
  RunGuarded(564, [&] { EditTemplate(FALSE, TRUE, 1); });
}

void CTemplateDlg::DeleteTemplate(CListBox& list, BOOL discList) {
  CTavrel6View* view = View();
  if (!view) return;
  CListBox& other = discList ? m_listCase : m_listDisc;
  // Rows are remembered because FillLists runs while the view's current indices still count the
  // deleted template and could pick another row.
  const int otherPos = other.GetCurSel(), thisPos = list.GetCurSel();
  const int I = SelectedIndex(list);
  CLabelDim* dim = view->GetTemplate(I);
  if (!dim || list.GetCount() < 2) return;
  const CString text = "Are you sure you want to delete the ''" + dim->m_strName + "'' template?";
  if (view->Host().ShowMessage(text, 2, "Yes`No`") != 1) return;
  // The array holds bare pointers: the object is deleted and its slot closed before FillLists
  // walks the array again.
  delete dim;
  view->m_templates.RemoveAt(I);
  FillLists();
  list.SetCurSel(std::min(thisPos, list.GetCount() - 1));
  other.SetCurSel(otherPos);
  // Every index past the deleted template moves down by one, in both lists
  // and in the remembered cover templates of the two case kinds.
  int& current = discList ? view->m_nDiscTemplate : view->m_nCoverTemplate;
  int& otherCurrent = discList ? view->m_nCoverTemplate : view->m_nDiscTemplate;
  // The lists were refilled after the removal, so row 0 already carries its new index and needs no
  // shift. Deleting template 2 turns a current 4 into 3 and leaves a current 1 alone.
  if (current == I) {
    current = list.GetCount() > 0 ? static_cast<int>(list.GetItemData(0)) : 0;
    list.SetCurSel(0);
  } else if (current > I) {
    --current;
  }
  if (otherCurrent > I) --otherCurrent;
  for (int* remembered : {&view->Host().LastJewelTemplate(), &view->Host().LastDvdTemplate()}) {
    if (*remembered == I)
      *remembered = -1;
    else if (*remembered > I)
      --*remembered;
  }
  if (view->m_bSaveTemplates) view->SaveTemplates();
  if (discList)
    OnSelchangeDiscList();
  else
    OnSelchangeCaseList();
}

void CTemplateDlg::OnDeleteDiscTemplate() {
  RunGuarded(567, [&] { DeleteTemplate(m_listDisc, TRUE); });
}

void CTemplateDlg::OnDeleteCaseTemplate() {
  RunGuarded(568, [&] { DeleteTemplate(m_listCase, FALSE); });
}

void CTemplateDlg::OnOK() {
  RunGuarded(287, [&] {
    EnableFileNewOpen(TRUE);
    CTavrel6View* view = View();
    if (!view) {
      EndDialog(IDOK);
      return;
    }
    // A list without a selection keeps its current template.
    const int D = SelectedIndex(m_listDisc);
    if (D >= 0) view->m_nDiscTemplate = D;
    const int N = SelectedIndex(m_listCase) >= 0 ? SelectedIndex(m_listCase) : view->m_nCoverTemplate;
    CLabelDim* current = view->GetTemplate(view->m_nCoverTemplate);
    CLabelDim* chosen = view->GetTemplate(N);
    // A missing template counts as kind -1, so the question comes up only for a change between
    // jewel and DVD case.
    const int from = current ? current->m_nKind : -1, to = chosen ? chosen->m_nKind : -1;
    CString question;
    if (from == CLabelDim::kindJewel && to == CLabelDim::kindDvd)
      question = "You have switched to a DVD case template.\r\nThe default DVD case label will now be loaded.";
    else if (from == CLabelDim::kindDvd && to == CLabelDim::kindJewel)
      question = "You have switched to a jewel case template.\r\nThe default jewel case label will now be loaded.";
    if (!question.IsEmpty()) {
      const int answer = view->Host().ShowMessage(question, 3, "OK`Cancel`");
      if (answer == 1 || answer == 4) {
        CTemplateContext& context = TemplateContext();
        // Without a hook the document counts as saved. isModified is asked afterwards as well, so
        // the default design is loaded only over a document with no changes left.
        const BOOL saved = context.saveModified ? context.saveModified() : TRUE;
        if (saved && !(context.isModified && context.isModified())) {
          // Set before the design is opened, so the view already holds the new cover template when
          // the hook runs.
          view->m_nCoverTemplate = N;
          if (view->m_bSaveTemplates) view->SaveTemplates();
          const BOOL dvd = to == CLabelDim::kindDvd;
          CString design;
          if (view->m_strDiscMode == "Single") design = dvd ? "Default1_dvd.vnl" : "Default1.vnl";
          if (view->m_strDiscMode == "Double") design = dvd ? "Default2_dvd.vnl" : "Default2.vnl";
          if (!design.IsEmpty() && context.openDefaultDesign) context.openDefaultDesign(design);
        }
      }
    }
    view->m_nCoverTemplate = N;
    if (view->m_bSaveTemplates) view->SaveTemplates();
    EndDialog(IDOK);
  });
}

void CTemplateDlg::OnCancel() {
  RunGuarded(288, [&] {
    EnableFileNewOpen(TRUE);
    // Closes without storing the selections in the view.
    EndDialog(-1);
  });
}

BOOL CTemplateDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(303, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return TRUE;
}

void CTemplateDlg::OnDestroy() {
  RunGuarded(504, [&] {
    if (m_hSmallIcon) {
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
    }
    // The previews lose their sources before the DCs are deleted, so a late paint has no dead DC
    // to read.
    for (CPreviewButton* p : {&m_previewDisc, &m_previewPage2, &m_previewPage3}) p->m_pSourceDC = nullptr;
    CDC* dcs[3] = {&m_dcDisc, &m_dcPage2, &m_dcPage3};
    CBitmap* bitmaps[3] = {&m_bmDisc, &m_bmPage2, &m_bmPage3};
    for (int i = 0; i < 3; ++i) {
      // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
      // first.
      if (m_pOldBitmap[i]) dcs[i]->SelectObject(m_pOldBitmap[i]);
      m_pOldBitmap[i] = nullptr;
      bitmaps[i]->DeleteObject();
      dcs[i]->DeleteDC();
    }
    CDialog::OnDestroy();
  });
}
