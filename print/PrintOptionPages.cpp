/*
 * Lets the user choose template, border, overlap and disc position on the tabs of the print
 * dialog, with a small preview beside them. One class serves front, back and disc, and m_nKind
 * selects the settings fields, the list texts and the preview to draw. A choice is written to the
 * settings or the view first, then cached images are dropped where they no longer fit, and the tab
 * control draws the preview again. Front and back share one cover template, so a change on one
 * page is carried over to the other. The print context must be set before a handler runs.
 */
#include "print/PrintOptionPages.h"

#include <algorithm>

#include "design/Tavrel6View.h"
#include "platform/image/xImage.h"
#include "platform/window/PaintDC.h"
#include "print/AlignWizardDlg.h"
#include "print/LabelPrintDlg.h"
#include "print/PrintContext.h"
#include "print/PrintMessage.h"
#include "print/PrintTabCtrl.h"
#include "res/PrintIds.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

CTavrel6View* View() { return PrintContext().pView; }
// Dereferences without a test, so callers need a print context with settings. OnInitDialog checks
// this before its first use.
CSettings& Settings() { return *PrintContext().pSettings; }

// Turns a list index into the stored overlap: 0, 50, 100 or 150. No selection (-1) gives -1, which
// callers take as nothing to store.
int OverlapValue(int index) { return index >= 0 && index <= 3 ? 50 * index : -1; }

}  // namespace

// Moves the page below the tab row of its parent and leaves its size alone.
void PlaceOptionPage(CDialog& page) {
  CWnd* tabs = page.GetParent();
  if (!tabs) return;
  CRect header(0, 0, 0, 20);
  if (auto* t = dynamic_cast<CTabCtrl*>(tabs); t && t->GetItemCount() > 0) t->GetItemRect(0, &header);
  else if (t) {
    // An empty tab control has no tab to measure, so one is put in for a moment and taken out
    // again. With a parent of another class the height of 20 stays.
    t->InsertItem(0, " ");
    t->GetItemRect(0, &header);
    t->DeleteItem(0);
  }
  CRect r;
  page.GetClientRect(&r);
  // The display area below the tab row, inside the control's frame.
  page.SetWindowPos(nullptr, 2 - 2, header.bottom + 2 - 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

CPrintOptionPage::CPrintOptionPage(UINT templateId, int kind) : m_nKind(kind) {
  m_nTemplateId = templateId;
  MapControl(CBN_SELCHANGE, 1038, [this] { RunGuarded(ErrorNumber(745, 721, 731), [&] { OnSelchangeTemplate(); }); });
  MapControl(CBN_SELCHANGE, 1200, [this] { RunGuarded(ErrorNumber(748, 725, 732), [&] { OnSelchangeBorder(); }); });
  MapControl(CBN_SELCHANGE, 1176, [this] { RunGuarded(ErrorNumber(749, 726, 733), [&] { OnSelchangeOverlap(); }); });
  MapControl(CBN_SELCHANGE, 1205, [this] { RunGuarded(734, [&] { OnSelchangePosition(); }); });
  MapControl(CBN_DROPDOWN, 1038, [this] { RunGuarded(ErrorNumber(739, 717, 729), [&] { OnDropdownTemplate(); }); });
  MapControl(BN_CLICKED, 1127, [this] { RunGuarded(ErrorNumber(741, 716, 736), [&] { OnEditTemplate(); }); });
  MapMessage(WM_PREVIEW_CLICK, [this](WPARAM, LPARAM l) {
    // The message carries a pointer to the click, which is read during the call and not kept.
    const auto* click = reinterpret_cast<const CPreviewClick*>(l);
    if (click) RunGuarded(ErrorNumber(1047, 1048, 735), [&] { OnPreviewClick(click->x, click->y); });
    return LRESULT(0);
  });
}

// The images belong to the page. DropContent may have run before, in DestroyWindow, and is
// harmless the second time.
CPrintOptionPage::~CPrintOptionPage() { DropContent(); }

// The kinds are 0 for front, 1 for back and 2 for disc; the code below tests these numbers
// directly.
CPrintFrontPage::CPrintFrontPage() : CPrintOptionPage(IDD_PRINT_FRONT_PAGE, 0) {}
CPrintBackPage::CPrintBackPage() : CPrintOptionPage(IDD_PRINT_BACK_PAGE, 1) {}
CPrintDiscPage::CPrintDiscPage() : CPrintOptionPage(IDD_PRINT_DISC_PAGE, 2) {}

// Null when the page's parent is not the print tab control, so callers test it. PrintDialog goes
// one parent further up and can be null as well.
CPrintTabCtrl* CPrintOptionPage::Tabs() const { return dynamic_cast<CPrintTabCtrl*>(GetParent()); }
CLabelPrintDlg* CPrintOptionPage::PrintDialog() const {
  return Tabs() ? dynamic_cast<CLabelPrintDlg*>(Tabs()->GetParent()) : nullptr;
}

// The pointers are cleared after the delete, so this can be called at any time and more than once.
void CPrintOptionPage::DropContent() {
  delete m_pContentImage;
  m_pContentImage = nullptr;
  delete m_pDiscImage1;
  m_pDiscImage1 = nullptr;
  delete m_pDiscImage2;
  m_pDiscImage2 = nullptr;
}

// Fills the lists from the view and the settings. Without a view or settings the controls are
// attached but the lists stay empty, and the handlers then return because nothing is selected.
BOOL CPrintOptionPage::OnInitDialog() {
  const BOOL ok = RunGuarded(ErrorNumber(738, 715, 737), [&] {
    CDialog::OnInitDialog();
    FitDropDownLists(*this, {1038, 1200, 1176, 1205});
    PlaceOptionPage(*this);
    m_stTemplate.SubclassDlgItem(1062, this);
    m_stBorder.SubclassDlgItem(1119, this);
    m_stOverlap.SubclassDlgItem(1120, this);
    if (m_nKind == 2) m_stPosition.SubclassDlgItem(1121, this);
    m_btnEdit.SubclassDlgItem(1127, this);
    m_btnEdit.m_bDialogFont = 0;
    m_btnEdit.SetShade(6, 8, 10, 0, 0);
    m_preview.SubclassDlgItem(1126, this);
    m_preview.m_bTopLeft = 1;
    CTavrel6View* view = View();
    if (!view || !PrintContext().pSettings) return;
    CSettings& s = Settings();
    // Templates of the page's kind, each with its index in the view's list.
    CComboBox* combo = TemplateCombo();
    combo->ResetContent();
    // Template kinds differ from page kinds: 0 is a disc, 2 a DVD case and 1 the other cases.
    const int kind = m_nKind == 2 ? 0 : view->m_strCaseType == "DVD" ? 2 : 1;
    const int current = m_nKind == 2 ? view->m_nDiscTemplate : view->m_nCoverTemplate;
    for (INT_PTR i = 0; i < view->m_templates.GetSize(); ++i) {
      CLabelDim* t = view->GetTemplate(static_cast<int>(i));
      if (!t || t->m_nKind != kind) continue;
      const int at = combo->AddString(t->m_strName);
      if (at >= 0) combo->SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    // Stays without a selection when the view's current template is not of this kind.
    combo->SetCurSel(-1);
    for (int i = 0; i < combo->GetCount(); ++i)
      if (static_cast<int>(combo->GetItemData(i)) == current) combo->SetCurSel(i);
    // Border.
    if (m_nKind == 0) {
      FillBorderCombo();
    } else if (m_nKind == 1) {
      for (const char* text : {"No Border", "Print Border", "Print Fold Lines", "Print Border + Fold Lines"})
        BorderCombo()->AddString(text);
      // Slots 0, 1 and 2 of the print options are the borders of front, back and disc; 3 and 4 are
      // the fold lines of front and back. Both flags set select entry 3, the fold lines alone
      // entry 2.
      const int b = s.m_bPrintOptions[1], f = s.m_bPrintOptions[4];
      BorderCombo()->SetCurSel(b && f ? 3 : b ? 1 : f ? 2 : 0);
    } else {
      BorderCombo()->AddString("No Border");
      BorderCombo()->AddString("Print Border");
      BorderCombo()->SetCurSel(s.m_bPrintOptions[2] ? 1 : 0);
    }
    // Overlap.
    const bool inches = s.m_strUnits == "Inches";
    const char* const inchTexts[4] = {"0.00 ''", "0.05 ''", "0.10 ''", "0.15 ''"};
    const char* const mmTexts[4] = {"0.0 mm", "1.3 mm", "2.5 mm", "3.8 mm"};
    for (int i = 0; i < 4; ++i) OverlapCombo()->AddString(inches ? inchTexts[i] : mmTexts[i]);
    const int overlap = m_nKind == 0 ? s.m_nOverlapFront : m_nKind == 1 ? s.m_nOverlapBack : s.m_nOverlapDisc;
    OverlapCombo()->SetCurSel(-1);
    for (int i = 0; i < 4; ++i)
      if (OverlapValue(i) == overlap) OverlapCombo()->SetCurSel(i);
    if (m_nKind == 2) {
      const bool twin = view->m_strDiscMode == "Double";
      SetDlgItemText(1121, twin ? "Disc Position" : "Duplicate - Disc Position");
      CLabelDim* t = combo->GetCurSel() >= 0 ? view->GetTemplate(static_cast<int>(combo->GetItemData(combo->GetCurSel())))
                                             : nullptr;
      // OnSelchangeTemplate hides the position controls by the same height test, so the two must
      // be kept in step.
      if (t && t->m_nPage1Height == 5500) {
        GetDlgItem(1205)->ShowWindow(SW_HIDE);
        GetDlgItem(1121)->ShowWindow(SW_HIDE);
      }
      CComboBox* position = PositionCombo();
      if (!twin) {
        for (const char* text : {"Top", "Bottom", "Duplicate Disc"}) position->AddString(text);
        // The setting counts from 1 and the list from 0: position 3 selects "Duplicate Disc".
        position->SetCurSel(s.m_nDiscPosition - 1);
      } else {
        position->AddString("Disc 1 on Top");
        position->AddString("Disc 1 on Bottom");
        CRichChild* d1 = view->FindItem("Disc 1");
        CRichChild* d2 = view->FindItem("Disc 2");
        // With two discs the selection comes from where they lie in the view, not from the
        // setting. Disc 1 with the smaller top gives entry 0; if either disc is missing, entry 1
        // is taken.
        position->SetCurSel(d1 && d2 && d1->m_nTop < d2->m_nTop ? 0 : 1);
      }
    }
  });
  return ok ? TRUE : FALSE;
}

// The number of entries depends on the fold: four with a folded front cover, otherwise two. The
// list is therefore built anew after a template change. Without a fold the fold flag is left in
// the settings but plays no part in the selection.
void CPrintOptionPage::FillBorderCombo() {
  RunGuarded(750, [&] {
    CComboBox* combo = BorderCombo();
    combo->ResetContent();
    combo->AddString("No Border");
    combo->AddString("Print Border");
    CRichChild* front = View() ? View()->FindItem("Front Cover") : nullptr;
    const CSettings& s = Settings();
    const int b = s.m_bPrintOptions[0], f = s.m_bPrintOptions[3];
    if (front && front->m_nFolded) {
      combo->AddString("Print Fold Line");
      combo->AddString("Print Border + Fold Line");
      combo->SetCurSel(b && f ? 3 : b ? 1 : f ? 2 : 0);
    } else {
      combo->SetCurSel(b ? 1 : 0);
    }
  });
}

// Takes ownership of the bitmap and deletes the one before it. It must come from new, and must not
// be the bitmap already held, which would be deleted first.
void CPrintOptionPage::SetPreviewBitmap(CBitmap* bitmap) {
  RunGuarded(ErrorNumber(743, 719, 727), [&] {
    delete m_preview.m_pPreview;
    m_preview.m_pPreview = bitmap;
    // Has the next OnPaint place the preview once more.
    m_bPlacePreview = 1;
    PlacePreview();
    m_preview.Invalidate();
  });
}

// Deletes the picture and leaves the control without one until SetPreviewBitmap is called again.
void CPrintOptionPage::ClearPreview() {
  RunGuarded(ErrorNumber(747, 724, 747), [&] {
    delete m_preview.m_pPreview;
    m_preview.m_pPreview = nullptr;
  });
}

// Gives the preview control the size of its bitmap and centres it in the space left of the
// template list.
void CPrintOptionPage::PlacePreview() {
  RunGuarded(ErrorNumber(742, 722, 730), [&] {
    if (!m_preview.m_pPreview || !m_preview.m_hWnd) return;
    BITMAP bm{};
    m_preview.m_pPreview->GetBitmap(&bm);
    CRect combo, client;
    TemplateCombo()->GetWindowRect(&combo);
    ScreenToClient(&combo);
    GetClientRect(&client);
    // A list starting at 300 and a bitmap 200 wide give 150 - 100 = 50.
    const int x = combo.left / 2 - bm.bmWidth / 2;
    // Discs are centred in height. Covers are too, but start no lower than the top of the template
    // list: in a client area 400 high, a bitmap of 300 would start at 50, or at 30 if the list
    // does.
    const int y = m_nKind == 2 ? (client.bottom - client.top - bm.bmHeight) / 2
                               : std::min<int>(client.top + (client.bottom - bm.bmHeight - client.top) / 2, combo.top);
    m_preview.SetWindowPos(nullptr, x, y, bm.bmWidth, bm.bmHeight, SWP_NOZORDER);
  });
}

void CPrintOptionPage::OnPaint() {
  RunGuarded(ErrorNumber(744, 720, 728), [&] {
    CDialog::OnPaint();
    if (m_bPlacePreview && m_preview.m_pPreview) {
      // Cleared before the move, so a repaint caused by it does not place the preview again.
      m_bPlacePreview = 0;
      PlacePreview();
    }
  });
}

BOOL CPrintOptionPage::OnEraseBkgnd(CDC* dc) {
  RunGuarded(ErrorNumber(865, 867, 866), [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return TRUE;
}

BOOL CPrintOptionPage::DestroyWindow() {
  // The images go with the window, even if the page object lives on.
  RunGuarded(1145, [&] { DropContent(); });
  return CDialog::DestroyWindow();
}

void CPrintOptionPage::DrawOwnPreview() {
  if (CPrintTabCtrl* tabs = Tabs()) tabs->DrawPreview(m_nKind == 0 ? "front" : m_nKind == 1 ? "back" : "disc");
}

// Draws this page's preview after a changed setting. The picture of the other cover page is
// deleted, so it does not show the old state; the disc page has no such partner.
void CPrintOptionPage::AfterChange() {
  DrawOwnPreview();
  m_preview.Invalidate();
  m_preview.SetFocus();
  if (CPrintTabCtrl* tabs = Tabs()) {
    if (m_nKind == 0) tabs->m_backPage.ClearPreview();
    if (m_nKind == 1) tabs->m_frontPage.ClearPreview();
  }
}

void CPrintOptionPage::OnSelchangeBorder() {
  CSettings& s = Settings();
  const int sel = BorderCombo()->GetCurSel();
  if (sel < 0) return;
  if (m_nKind == 2) {
    s.m_bPrintOptions[2] = sel == 1 ? 1 : 0;
  } else {
    // Undoes the mapping used to fill the list: entry 3 sets border and fold line, entry 2 only
    // the fold line, entry 1 only the border and entry 0 neither.
    const int border = m_nKind == 0 ? 0 : 1, fold = m_nKind == 0 ? 3 : 4;
    s.m_bPrintOptions[border] = sel == 1 || sel == 3 ? 1 : 0;
    s.m_bPrintOptions[fold] = sel == 2 || sel == 3 ? 1 : 0;
  }
  AfterChange();
}

void CPrintOptionPage::OnSelchangeOverlap() {
  const int value = OverlapValue(OverlapCombo()->GetCurSel());
  // The conditional names the field to write to, one for each page kind. A value of -1 leaves the
  // setting as it was.
  if (value >= 0) (m_nKind == 0 ? Settings().m_nOverlapFront : m_nKind == 1 ? Settings().m_nOverlapBack
                                                                             : Settings().m_nOverlapDisc) = value;
  // The cached images are dropped before AfterChange draws, so the new preview cannot reuse them.
  DropContent();
  AfterChange();
}

// Makes the selected template the view's own, applies it and draws the preview anew. The disc
// branch ends with its own return; the rest handles the template shared by front and back.
void CPrintOptionPage::OnSelchangeTemplate() {
  CTavrel6View* view = View();
  CComboBox* combo = TemplateCombo();
  if (!view || combo->GetCurSel() < 0) return;
  const int index = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
  if (m_nKind == 2) {
    // Picking the same entry again does nothing. OnEditTemplate gets past this test by first
    // storing an index that no entry has.
    if (index == view->m_nDiscTemplate) return;
    view->m_nDiscTemplate = index;
    CLabelDim* t = view->GetTemplate(index);
    const bool cdPrinter = t && t->m_nPage1Height == 5500;
    // Runs after the new index is stored in the view and before the position controls are shown or
    // hidden.
    if (CLabelPrintDlg* dlg = PrintDialog())
      dlg->EnforceCDPrinterRules(Tabs() && Tabs()->GetSelectedTabText() == "Disc 2" ? 4 : 3, TRUE);
    GetDlgItem(1205)->ShowWindow(cdPrinter ? SW_HIDE : SW_SHOW);
    GetDlgItem(1121)->ShowWindow(cdPrinter ? SW_HIDE : SW_SHOW);
    // Holds back the view's painting while template and positions change. It must be set again
    // before ShowPage, and on the paths that do not show a page.
    view->m_bCanPaint = 0;
    view->ApplyTemplate(TRUE);
    if (view->m_bSaveTemplates) view->SaveTemplates();
    DropContent();
    // Hidden position controls leave the stored disc position untouched. Otherwise it is taken
    // from the list again, counted from 1.
    if (GetDlgItem(1205)->IsWindowVisible() && PositionCombo()->GetCurSel() >= 0)
      Settings().m_nDiscPosition = static_cast<BYTE>(PositionCombo()->GetCurSel() + 1);
    DrawOwnPreview();
    PlacePreview();
    m_preview.Invalidate();
    m_preview.SetFocus();
    if (view->m_strSheet == "1") view->CenterOnPage(TRUE, FALSE);
    view->m_bCanPaint = 1;
    if (view->m_strSheet == "1") view->ShowPage("");
    return;
  }
  if (index == view->m_nCoverTemplate) return;
  view->m_bCanPaint = 0;
  view->m_nCoverTemplate = index;
  CPrintTabCtrl* tabs = Tabs();
  CPrintOptionPage* other = tabs ? (m_nKind == 0 ? static_cast<CPrintOptionPage*>(&tabs->m_backPage)
                                                 : static_cast<CPrintOptionPage*>(&tabs->m_frontPage))
                                 : nullptr;
  if (other && other->m_hWnd) {
    // The same list position fits the other page because both lists are filled from the same
    // templates in the same order.
    other->TemplateCombo()->SetCurSel(combo->GetCurSel());
    other->ClearPreview();
  }
  view->ApplyTemplate(TRUE);
  if (view->m_bSaveTemplates) view->SaveTemplates();
  DropContent();
  // The other page's images were made for the old template too.
  if (other) other->DropContent();
  DrawOwnPreview();
  if (CLabelPrintDlg* dlg = PrintDialog()) dlg->UpdateTotalPages();
  // Follows ApplyTemplate, since the front cover's fold decides which border entries exist.
  if (tabs && tabs->m_frontPage.m_hWnd) tabs->m_frontPage.FillBorderCombo();
  PlacePreview();
  m_preview.Invalidate();
  m_preview.SetFocus();
  // Sheet "1" is the disc branch's case above; here the view is centred and shown again for the
  // other sheets.
  if (view->m_strSheet != "1") {
    view->SelectPart(view->m_strPart);
    view->CenterOnPage(TRUE, FALSE);
    view->m_bCanPaint = 1;
    view->ShowPage("");
    view->Shell().UpdatePropertyBar();
  } else {
    view->m_bCanPaint = 1;
  }
}

void CPrintOptionPage::OnSelchangePosition() {
  const int sel = PositionCombo()->GetCurSel();
  // Needs a selection and a view. The shell and the setting both get the position counted from 1,
  // so "Bottom", entry 1, is passed on as 2.
  if (sel < 0 || sel > 3 || !View()) return;
  View()->Shell().SetDiscPosition(sel + 1);
  Settings().m_nDiscPosition = static_cast<BYTE>(sel + 1);
  DrawOwnPreview();
  m_preview.Invalidate();
  m_preview.SetFocus();
}

void CPrintOptionPage::OnDropdownTemplate() {
  // The list would be widened to its longest entry; the platform's drop-down
  // lists have no width of their own yet.
}

// Opens the alignment wizard on the selected template and, if it ends with OK, brings previews and
// view up to date.
void CPrintOptionPage::OnEditTemplate() {
  CTavrel6View* view = View();
  CComboBox* combo = TemplateCombo();
  if (!view || combo->GetCurSel() < 0) return;
  const int index = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
  if (index < 0) return;
  CRichChild* front = view->FindItem("Front Cover");
  // The fold is kept as a number to compare with later. The front cover is looked up again after
  // the wizard instead of using the earlier pointer.
  const int folded = front ? front->m_nFolded : 0;
  CAlignWizardDlg wizard(index, FALSE, m_nKind == 1 ? 0 : 1, this, view, PrintContext().pSettings);
  if (wizard.DoModal() != 1) return;
  CPrintTabCtrl* tabs = Tabs();
  front = view->FindItem("Front Cover");
  const bool foldChanged = (front ? front->m_nFolded : 0) != folded;
  if (m_nKind == 2) {
    // The index has not changed, so -2 makes it differ and OnSelchangeTemplate applies the edited
    // template in full.
    view->m_nDiscTemplate = -2;
    OnSelchangeTemplate();
    return;
  }
  // A changed fold alters both the front cover's images and its choice of border entries.
  if (m_nKind == 0 && foldChanged) {
    DropContent();
    FillBorderCombo();
  }
  if (m_nKind == 1 && foldChanged && tabs) tabs->m_frontPage.DropContent();
  if (tabs) {
    // This page's preview is drawn first, then that of the other cover.
    tabs->DrawPreview(m_nKind == 1 ? "back" : "front");
    tabs->DrawPreview(m_nKind == 1 ? "front" : "back");
  }
  PlacePreview();
  m_preview.Invalidate();
  view->CenterOnPage(TRUE, FALSE);
  view->ShowPage("");
}

// Turns a click on the preview into a choice: on a cover page a click on the other cover changes
// the tab, on the disc page a click on a disc area selects that position.
void CPrintOptionPage::OnPreviewClick(int x, int y) {
  CTavrel6View* view = View();
  CComboBox* combo = TemplateCombo();
  if (!view || combo->GetCurSel() < 0) return;
  CLabelDim* t = view->GetTemplate(static_cast<int>(combo->GetItemData(combo->GetCurSel())));
  if (!t) return;
  // A cover preview can be used to switch only when both covers lie on the same sheet.
  if (m_nKind != 2 && t->m_nSheet1 != t->m_nSheet2) return;
  CRect client;
  m_preview.GetClientRect(&client);
  // The 2 pixels taken off leave out the control's edge. Nothing is left to scale by in a control
  // that small, and the division below needs a size above 0.
  const int w = client.Width() - 2, h = client.Height() - 2;
  if (w <= 0 || h <= 0) return;
  // Scales pixels to template units: a page 8500 wide shown 170 pixels wide has 50 units to the
  // pixel, so x = 34 becomes 1700.
  const int sx = static_cast<int>(static_cast<double>(t->m_nPage1Width) / w * x);
  const int sy = static_cast<int>(static_cast<double>(t->m_nPage1Height) / h * y);
  // Left and top edges belong to the area, right and bottom edges do not, so areas that touch do
  // not both match.
  auto inside = [&](int l, int tp, int wd, int ht) { return sx >= l && sx < l + wd && sy >= tp && sy < tp + ht; };
  CPrintTabCtrl* tabs = Tabs();
  if (m_nKind == 1 && tabs && inside(t->m_nLeft1, t->m_nTop1, t->m_nWidth1, t->m_nHeight1)) {
    tabs->SetCurSel(0);
    // Setting the tab in code sends no selection notice, so the handler is called directly.
    tabs->OnSelchange();
  } else if (m_nKind == 0 && tabs && inside(t->m_nLeft2, t->m_nTop2, t->m_nWidth2, t->m_nHeight2)) {
    tabs->SetCurSel(1);
    tabs->OnSelchange();
  } else if (m_nKind == 2) {
    // The width serves as the height too, which makes the area a square around the disc. A click
    // outside both squares changes nothing.
    if (inside(t->m_nLeft1, t->m_nTop1, t->m_nWidth1, t->m_nWidth1))
      PositionCombo()->SetCurSel(0);
    else if (inside(t->m_nLeft2, t->m_nTop2, t->m_nWidth2, t->m_nWidth2))
      PositionCombo()->SetCurSel(1);
    else
      return;
    // As with the tabs, SetCurSel on a combo box sends no notice of its own.
    OnSelchangePosition();
  }
}

// A tab page without lists or preview; it only needs to be placed below the tabs.
BOOL CPrintBlankPage::OnInitDialog() {
  RunGuarded(1144, [&] {
    CDialog::OnInitDialog();
    PlaceOptionPage(*this);
  });
  return TRUE;
}

BOOL CPrintBlankPage::OnEraseBkgnd(CDC* dc) {
  RunGuarded(1143, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  // The background is already painted, so Windows must not erase it again.
  return TRUE;
}
