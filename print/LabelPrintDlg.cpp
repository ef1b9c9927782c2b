/*
 * Runs the print dialog: choice of printer, parts and copies, or, while the view's calibration
 * flag is set, a reduced form for the printer offsets. Choices go straight into the shared
 * settings and printer records reached through PrintContext, so Cancel does not undo them. A part
 * toggle updates its setting, applies the disc printer rules, rebuilds the preview tabs and then
 * has the view work out the page range again. OK and Preview rely on that range, where a first
 * page of 0 means nothing is selected. OnInitDialog must attach the controls before it rearranges
 * or fills them.
 */
#include "print/LabelPrintDlg.h"

#include <algorithm>

#include "design/Tavrel6View.h"
#include "platform/strings/Numbers.h"
#include "platform/window/PaintDC.h"
#include "print/PrintContext.h"
#include "print/PrintMediaDlg.h"
#include "print/PrintMessage.h"
#include "print/PrinterRecords.h"
#include "res/PrintIds.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

CTavrel6View* View() { return PrintContext().pView; }
// Dereferences the pointer, so the context must hold settings before this is called; OnDestroy
// tests for them first.
CSettings& Settings() { return *PrintContext().pSettings; }
CPrinterRecords* Printers() { return PrintContext().pPrinters; }

// Without a view or a disc template the answer is FALSE, and EnforceCDPrinterRules then leaves the
// choices alone.
BOOL IsDiscPrinterTemplate() {
  const CLabelDim* t = View() ? View()->GetTemplate(View()->m_nDiscTemplate) : nullptr;
  return t && t->m_nPage1Height == 5500;
}

CRect ItemRect(const CWnd& dlg, int id) {
  CRect r;
  if (CWnd* w = dlg.GetDlgItem(id)) {
    w->GetWindowRect(&r);
    // MoveWindow on a child takes the parent's client coordinates, so the screen rectangle is
    // converted before the helpers below do sums with it.
    dlg.ScreenToClient(&r);
  }
  return r;
}

void MoveItem(CWnd& dlg, int id, int dx, int dy) {
  if (CWnd* w = dlg.GetDlgItem(id)) {
    CRect r = ItemRect(dlg, id);
    w->MoveWindow(r.left + dx, r.top + dy, r.Width(), r.Height());
  }
}

void GrowItem(CWnd& dlg, int id, int dw, int dh) {
  if (CWnd* w = dlg.GetDlgItem(id)) {
    CRect r = ItemRect(dlg, id);
    w->MoveWindow(r.left, r.top, r.Width() + dw, r.Height() + dh);
  }
}

void Show(CWnd& dlg, std::initializer_list<int> ids, BOOL show) {
  for (int id : ids)
    if (CWnd* w = dlg.GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// The record count is tested first, so the current driver is not asked for while the list is
// empty. Callers must expect null.
CPrintDriver* Current() {
  CPrinterRecords* p = Printers();
  if (!p || p->m_printDrivers.GetSize() == 0) return nullptr;
  return p->GetCurrentPrintDriver();
}

}  // namespace

// Looks for the name among the drivers already loaded and makes a new record just when it is not
// there. The current printer's index changes after the device blocks have been obtained, so a
// failure leaves the former printer current.
BOOL MakePrinterCurrent(const CString& name) {
  CPrinterRecords* p = Printers();
  if (!p) return FALSE;
  CPrintDriver* current = Current();
  if (!current || name != current->GetDeviceName()) {
    INT_PTR found = -1;
    for (INT_PTR i = 0; i < p->m_printDrivers.GetSize() && found < 0; ++i)
      if (static_cast<CPrintDriver*>(p->m_printDrivers[i])->GetDeviceName() == name) found = i;
    if (found < 0) {
      auto* d = new CPrintDriver;
      if (!p->m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames, p->FindInstalledPrinter(name))) {
        // Without its device blocks the printer cannot become current.
        delete d;
        return FALSE;
      }
      // The second device block, kept apart for CD printing, starts out as a copy of the normal
      // one.
      d->m_hDevModeCD = CopyGlobalBlock(d->m_hDevMode);
      // From here the list holds the record. Add returns its index, which becomes the current
      // driver's number.
      found = p->m_printDrivers.Add(d);
    }
    p->m_nCurPrintDriver = static_cast<int>(found);
    p->m_bNoPrinter = 0;
  }
  // Runs even when the named printer was current already, so the selection is applied on each
  // successful call.
  p->SelectPrintDriver(TRUE);
  return TRUE;
}

BOOL ChooseListedPrinter(CWnd& dlg) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1139));
  if (!combo || !Printers() || combo->GetCurSel() < 0) return FALSE;
  CString name;
  combo->GetLBText(combo->GetCurSel(), name);
  if (MakePrinterCurrent(name)) return TRUE;
  // The printer stays what it was, and so does the list.
  if (CPrintDriver* current = Current()) {
    // Puts the list back on the printer still in use. SetCurSel sends no CBN_SELCHANGE, so this
    // does not start another attempt.
    const int back = combo->FindStringExact(-1, current->GetDeviceName());
    if (back >= 0) combo->SetCurSel(back);
  }
  PrintMessage(&dlg, "The printer \"" + name + "\" cannot be used at the moment.", 2, "OK`");
  return FALSE;
}

// Selects the current printer's entry, or the first one if no name matches. Because SetCurSel
// raises no notification, the caller has to apply the selection itself, as OnInitDialog does with
// OnSelchangePrinter.
void FillPrinterList(CWnd& dlg) {
  auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(1139));
  CPrinterRecords* p = Printers();
  if (!p || !combo) return;
  const CString currentName = Current() ? Current()->GetDeviceName() : CString();
  int select = 0;
  for (int i = 0; i < p->m_printers.GetCount(); ++i) {
    const CString name = p->m_printers.GetPrinterName(i);
    const int at = combo->AddString(name);
    if (name == currentName) select = at;
  }
  if (combo->GetCount() > 0) combo->SetCurSel(select);
}

// Binds control notifications to methods by control id. Edit boxes also send EN_CHANGE when the
// program sets their text, so the offset handlers need m_bFilterGuard and OnChangeCopies has to
// cope with calls during set-up.
CLabelPrintDlg::CLabelPrintDlg(CWnd* parent) : CDialog(IDD_LABEL_PRINT, parent) {
  MapControl(CBN_SELCHANGE, 1139, [this] { OnSelchangePrinter(); });
  MapControl(BN_CLICKED, 1025, [this] { RunGuarded(1010, [&] { OnProperties(); }); });
  MapControl(BN_CLICKED, 1116, [this] { RunGuarded(322, [&] { OnPartToggle(1116); }); });
  MapControl(BN_CLICKED, 1132, [this] { RunGuarded(323, [&] { OnPartToggle(1132); }); });
  MapControl(BN_CLICKED, 1133, [this] { RunGuarded(324, [&] { OnPartToggle(1133); }); });
  MapControl(BN_CLICKED, 1134, [this] { RunGuarded(325, [&] { OnPartToggle(1134); }); });
  MapControl(EN_CHANGE, 1154, [this] { OnChangeCopies(); });
  MapControl(BN_CLICKED, 1249, [this] { OnPreview(); });
  MapControl(BN_CLICKED, 1130, [this] { RunGuarded(998, [&] { OnHelp(); }); });
  MapControl(EN_CHANGE, 1071, [this] { OnUpdateOffset(1071); });
  MapControl(EN_CHANGE, 1082, [this] { OnUpdateOffset(1082); });
  MapControl(EN_KILLFOCUS, 1071, [this] { OnKillfocusOffset(1071); });
  MapControl(EN_KILLFOCUS, 1082, [this] { OnKillfocusOffset(1082); });
  MapNotify(TCN_SELCHANGE, 1204, [this](NMHDR*, LRESULT* result) {
    m_tabs.OnSelchange();
    if (result) *result = 0;
  });
}

// OnDestroy clears the handle after freeing the icon, so it is not destroyed twice; this covers a
// dialog whose window did not get that far.
CLabelPrintDlg::~CLabelPrintDlg() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

// These three ask the view afresh at each call and are FALSE without one, so the dialog then
// behaves as for a single disc that is not a DVD.
BOOL CLabelPrintDlg::IsDvd() const { return View() && View()->m_strCaseType == "DVD"; }
BOOL CLabelPrintDlg::IsDouble() const { return View() && View()->m_strDiscMode == "Double"; }
BOOL CLabelPrintDlg::Calibrating() const { return View() && View()->m_bCalibrationPage; }

// The order matters: the base call creates the controls, subclassing attaches the members, the
// layout is adjusted, and then printers, copies, ticks and tabs are filled in. The page total
// comes last because it depends on the part choices and the copies.
BOOL CLabelPrintDlg::OnInitDialog() {
  RunGuarded(712, [&] {
    CDialog::OnInitDialog();
    FitDropDownLists(*this, {1139});
    m_hIcon = theApp.m_imlDialog.ExtractIcon(18);
    if (m_hIcon) SetIcon(m_hIcon, FALSE);
    CSettings& s = Settings();
    RunGuarded(1118, [&] {
      CRect client, window;
      GetClientRect(&client);
      GetWindowRect(&window);
      CPoint at(s.m_ptPrintDlg);
      // A negative x stands for no stored position, since OnDestroy stores nothing below 0. The
      // dialog is then centred over the main window or the parent, and if there is neither it
      // stays where it was created.
      if (at.x < 0) {
        CRect main;
        if (CWnd* w = PrintContext().pMainWnd ? PrintContext().pMainWnd : m_pParentWnd) {
          w->GetWindowRect(&main);
          at = CPoint((main.left + main.right) / 2 - client.Width() / 2,
                      (main.top + main.bottom) / 2 - client.Height() / 2);
        } else {
          at = window.TopLeft();
        }
      }
      SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    });
    RunGuarded(1119, [&] {
      m_groupPrinter.SubclassDlgItem(1075, this);
      m_groupPrinter.m_bShadow = 1;
      m_groupPrint.SubclassDlgItem(1243, this);
      m_groupPrint.m_bShadow = 1;
      m_btnOK.SubclassDlgItem(IDOK, this);
      m_btnOK.SetShade(6, 8, 10, 0, 0);
      m_btnOK.SetIcon(theApp.m_imlDialog.ExtractIcon(3), nullptr);
      m_btnCancel.SubclassDlgItem(IDCANCEL, this);
      m_btnCancel.SetShade(6, 8, 10, 0, 0);
      m_btnHelp.SubclassDlgItem(1130, this);
      m_btnHelp.SetShade(6, 8, 10, 0, 0);
      m_btnHelp.SetIcon(theApp.m_imlDialog.ExtractIcon(25), nullptr);
      m_btnProperties.SubclassDlgItem(1025, this);
      m_btnProperties.SetShade(6, 8, 10, 0, 0);
      // In calibration mode the tabs and part boxes are left unattached, which is why RebuildTabs
      // and OnChangeCopies test m_tabs.m_hWnd before going on.
      if (Calibrating()) {
        m_editOffsetX.SubclassDlgItem(1071, this);
        m_editOffsetY.SubclassDlgItem(1082, this);
        // Three characters are enough for the longest value in the range, -40.
        for (CEdit* edit : {&m_editOffsetX, &m_editOffsetY}) edit->LimitText(3);
        for (int id : {1161, 1162}) {
          auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(id));
          spin->SetBuddy(GetDlgItem(id == 1161 ? 1071 : 1082));
          spin->SetRange(-40, 40);
        }
      } else {
        m_groupCopies.SubclassDlgItem(1247, this);
        m_groupCopies.m_bShadow = 1;
        m_groupPreview.SubclassDlgItem(1248, this);
        m_groupPreview.m_bShadow = 1;
        m_checkFront.SubclassDlgItem(1116, this);
        m_checkBack.SubclassDlgItem(1132, this);
        m_checkDisc1.SubclassDlgItem(1133, this);
        m_checkDisc2.SubclassDlgItem(1134, this);
        m_tabs.SubclassDlgItem(1204, this);
        m_btnPreview.SubclassDlgItem(1249, this);
        m_btnPreview.SetShade(6, 8, 10, 0, 0);
        m_btnPreview.SetIcon(theApp.m_imlDialog.ExtractIcon(11), nullptr);
      }
    });
    if (!Calibrating() && IsDvd()) {
      SetDlgItemText(1116, "Print DVD Case");
      SetDlgItemText(1132, "Print DVD Insert");
    }
    if (!Calibrating() && IsDouble()) {
      RunGuarded(1152, [&] {
        SetDlgItemText(1133, "Print Disc 1");
        SetDlgItemText(1134, "Print Disc 2");
        // The row height is measured from two neighbouring boxes before anything moves. With tops
        // at 60 and 80 it is 20: the second disc's box goes to 100, both groups grow by 20, the
        // controls below move down by 20 and the window becomes 20 taller.
        const int row = ItemRect(*this, 1133).top - ItemRect(*this, 1132).top;
        const CRect disc1 = ItemRect(*this, 1133);
        GetDlgItem(1134)->MoveWindow(disc1.left, disc1.top + row, ItemRect(*this, 1134).Width(), disc1.Height());
        GetDlgItem(1134)->ShowWindow(SW_SHOW);
        GrowItem(*this, 1243, 0, row);
        GrowItem(*this, 1247, 0, row);
        for (int id : {IDOK, IDCANCEL, 1130, 1249, 1204, 1202, 1248}) MoveItem(*this, id, 0, row);
        CRect w;
        GetWindowRect(&w);
        SetWindowPos(nullptr, 0, 0, w.Width(), w.Height() + row, SWP_NOMOVE | SWP_NOZORDER);
      });
    }
    // Comes after the subclassing, as it uses m_btnOK, and before the printer list is filled, so
    // that the selected printer's offsets go into the boxes last.
    if (Calibrating()) SetCalibrationMode();
    RunGuarded(1120, [&] {
      FillPrinterList(*this);
      OnSelchangePrinter();
    });
    if (!Calibrating()) {
      RunGuarded(1121, [&] {
        // Setting the number raises EN_CHANGE, so OnChangeCopies runs at once and writes the same
        // count back to the settings.
        SetDlgItemInt(1154, s.m_nCopies);
        auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(1163));
        spin->SetBuddy(GetDlgItem(1154));
        spin->SetRange(1, 999);
      });
      RunGuarded(1149, [&] {
        // For a DVD the first box is the case, stored in the back flag, and the second is the
        // insert, stored in the front flag. OnPartToggle makes the same swap, and the two must
        // stay in step. CheckDlgButton sends no click, so no toggle handler runs here.
        CheckDlgButton(1116, IsDvd() ? s.m_bPrintBack : s.m_bPrintFront);
        CheckDlgButton(1132, IsDvd() ? s.m_bPrintFront : s.m_bPrintBack);
        CheckDlgButton(1133, s.m_bPrintDisc1);
        if (IsDouble()) CheckDlgButton(1134, s.m_bPrintDisc2);
      });
      RunGuarded(1150, [&] {
        const CString part = View() ? View()->m_strPart : CString();
        CString name;
        // Opens on the tab of the part being edited, if that part is to be printed. The texts must
        // match those in RebuildTabs exactly, because the tab is found by its text; an empty name
        // leaves the choice to RebuildTabs.
        if (s.m_bPrintFront && part == "Front Cover")
          name = IsDvd() ? "DVD Insert" : "Front Cover";
        else if (s.m_bPrintBack && part == "Back Cover")
          name = IsDvd() ? "DVD Case" : "Back Cover";
        else if (s.m_bPrintDisc1 && part == "Disc 1")
          name = IsDouble() ? "Disc 1" : "Disc";
        else if (IsDouble() && s.m_bPrintDisc2 && part == "Disc 2")
          name = "Disc 2";
        RebuildTabs(name);
      });
    }
    // No control has the id -1, so the dialog has no default button by id.
    SetDefID(static_cast<UINT>(-1));
    UpdateTotalPages();
    // Opens the offset filter for the user's typing, whatever state the set-up left the guard in.
    m_bFilterGuard = 0;
    // Focus is set by hand, so the method returns FALSE; TRUE would let the dialog manager move it
    // to the first control.
    GetDlgItem(IDOK)->SetFocus();
  });
  return FALSE;
}

// Swaps the printing controls for the offset boxes and shrinks the window around them. It also
// sets the shared part flags to disc 1 alone, so the page choice made later covers just that disc.
void CLabelPrintDlg::SetCalibrationMode() {
  RunGuarded(1154, [&] {
    if (!Calibrating()) return;
    Show(*this, {1204, 1154, 1163, 1170, 1116, 1132, 1133, 1134, 1202, 1247, 1248, 1249}, FALSE);
    Show(*this, {1071, 1082, 1161, 1162, 1119, 1120, 1203}, TRUE);
    CSettings& s = Settings();
    s.m_bPrintFront = 0;
    s.m_bPrintBack = 0;
    s.m_bPrintDisc1 = 1;
    s.m_bPrintDisc2 = 0;
    SetWindowText(" Printer Calibration");
    SetDlgItemText(1243, "Printer Calibration Offset");
    int bottom = 0;
    // Finds the lowest edge of the offset controls, from which the rest is laid out. If it is 140,
    // the group frame ends at 150 and the buttons start at 166.
    for (int id : {1071, 1082, 1161, 1162, 1119, 1120, 1203}) bottom = std::max<int>(bottom, ItemRect(*this, id).bottom);
    const CRect group = ItemRect(*this, 1243);
    GetDlgItem(1243)->MoveWindow(group.left, group.top, group.Width(), bottom + 10 - group.top);
    if (CPrintDriver* d = Current()) {
      SetDlgItemText(1071, FormatC("%d", d->m_nOffsetX));
      SetDlgItemText(1082, FormatC("%d", d->m_nOffsetY));
    }
    SetDlgItemText(IDOK, "Print Calibration Sheet");
    m_btnOK.SetShade(6, 8, 10, 0, 0);
    CClientDC dc(this);
    // The text must be measured in the dialog's own font, or the width would be that of the device
    // context's default font. The old font goes back before the context is released.
    CFont* old = dc.SelectObject(GetFont());
    const int text = dc.GetTextExtent(CString("Print Calibration Sheet")).cx;
    dc.SelectObject(old);
    const CRect ok = ItemRect(*this, IDOK), cancel = ItemRect(*this, IDCANCEL), help = ItemRect(*this, 1130);
    const int y = bottom + 10 + 16;
    // The wider OK button grows to the left and ends 13 pixels before Cancel. With a text of 130
    // pixels and Cancel at 300 it starts at 141, is 146 wide and ends at 287.
    GetDlgItem(IDOK)->MoveWindow(cancel.left - text - 29, y, text + 16, ok.Height());
    GetDlgItem(IDCANCEL)->MoveWindow(cancel.left, y, cancel.Width(), cancel.Height());
    GetDlgItem(1130)->MoveWindow(help.left, y, help.Width(), help.Height());
    m_btnOK.SetShade(6, 8, 10, 0, 0);
    CRect w, c;
    GetWindowRect(&w);
    GetClientRect(&c);
    // Window height minus client height is the frame and caption, added back because SetWindowPos
    // takes the outer size. The 16 is the space below the buttons.
    SetWindowPos(nullptr, 0, 0, w.Width(), (w.Height() - c.Height()) + y + ok.Height() + 16,
                 SWP_NOMOVE | SWP_NOZORDER);
  });
}

// If the printer cannot be used, ChooseListedPrinter has already restored the list, so the offsets
// shown still belong to the current printer.
void CLabelPrintDlg::OnSelchangePrinter() {
  RunGuarded(1155, [&] {
    if (!ChooseListedPrinter(*this)) return;
    if (Calibrating())
      if (CPrintDriver* d = Current()) {
        // Setting the texts raises EN_CHANGE; the guard makes OnUpdateOffset ignore it.
        m_bFilterGuard = 1;
        SetDlgItemText(1071, FormatC("%d", d->m_nOffsetX));
        SetDlgItemText(1082, FormatC("%d", d->m_nOffsetY));
        m_bFilterGuard = 0;
      }
  });
}

void CLabelPrintDlg::OnProperties() {
  // When this callback is set it takes the place of the modal dialog. FALSE means opened for its
  // properties alone; OnOK passes TRUE where it would otherwise set m_bPrintMode.
  if (m_runMediaDialog) {
    m_runMediaDialog(FALSE);
    return;
  }
  CPrintMediaDlg dlg(this);
  dlg.DoModal();
}

// Stores the tick, then lets the rules clear choices that conflict with it. The rules are called
// with FALSE because the tabs and total are refreshed once at the end for both changes. When a box
// is unticked the name stays empty, so RebuildTabs tries to keep the tab that was selected.
void CLabelPrintDlg::OnPartToggle(int id) {
  CSettings& s = Settings();
  const BOOL ticked = IsDlgButtonChecked(id) == BST_CHECKED;
  CString name;
  if (id == 1116) {
    (IsDvd() ? s.m_bPrintBack : s.m_bPrintFront) = ticked ? 1 : 0;
    if (ticked) {
      name = IsDvd() ? "DVD Case" : "Front Cover";
      EnforceCDPrinterRules(1, FALSE);
    }
  } else if (id == 1132) {
    (IsDvd() ? s.m_bPrintFront : s.m_bPrintBack) = ticked ? 1 : 0;
    if (ticked) {
      name = IsDvd() ? "DVD Insert" : "Back Cover";
      EnforceCDPrinterRules(2, FALSE);
    }
  } else if (id == 1133) {
    s.m_bPrintDisc1 = ticked ? 1 : 0;
    if (ticked) {
      name = IsDouble() ? "Disc 1" : "Disc";
      EnforceCDPrinterRules(3, FALSE);
    }
  } else if (id == 1134) {
    s.m_bPrintDisc2 = ticked ? 1 : 0;
    if (ticked) {
      name = "Disc 2";
      EnforceCDPrinterRules(4, FALSE);
    }
  }
  if (id == 1116 || id == 1132) {
    RunGuarded(1153, [&] {
      const CLabelDim* t = View() ? View()->GetTemplate(View()->m_nCoverTemplate) : nullptr;
      // Covers on a shared sheet appear in each other's preview, so a change to one makes both
      // pictures out of date. The pages exist just after the tab control has created them, hence
      // the last test.
      if (t && t->m_nSheet1 == t->m_nSheet2 && m_tabs.m_bPagesCreated) {
        if (s.m_bPrintFront) m_tabs.m_frontPage.ClearPreview();
        if (s.m_bPrintBack) m_tabs.m_backPage.ClearPreview();
      }
    });
  }
  RebuildTabs(name);
  UpdateTotalPages();
}

// On the disc printer's page, covers and discs exclude each other, and so do the two discs of a
// double set; both covers may stay together. The part just ticked wins: kinds 1 and 2 are the
// covers, 3 and 4 the discs. With disc 1 chosen, ticking disc 2 calls this with 4 and clears disc
// 1. Other templates are left alone.
void CLabelPrintDlg::EnforceCDPrinterRules(int kind, BOOL bUpdate) {
  RunGuarded(1151, [&] {
    if (!IsDiscPrinterTemplate()) return;
    CSettings& s = Settings();
    bool ran = false;
    // The second disc's flag counts just for a double set, since the setting may still be on while
    // its box is not in use.
    const bool discChosen = s.m_bPrintDisc1 || (s.m_bPrintDisc2 && IsDouble());
    if ((kind == 1 || kind == 2) && discChosen) {
      s.m_bPrintDisc1 = s.m_bPrintDisc2 = 0;
      CheckDlgButton(1133, 0);
      CheckDlgButton(1134, 0);
      ran = true;
    }
    if (kind == 3 || kind == 4) {
      if (s.m_bPrintFront || s.m_bPrintBack) {
        s.m_bPrintFront = s.m_bPrintBack = 0;
        CheckDlgButton(1116, 0);
        CheckDlgButton(1132, 0);
        ran = true;
      }
      if (IsDouble() && s.m_bPrintDisc1 && s.m_bPrintDisc2) {
        if (kind == 3) {
          s.m_bPrintDisc2 = 0;
          CheckDlgButton(1134, 0);
        } else {
          s.m_bPrintDisc1 = 0;
          CheckDlgButton(1133, 0);
        }
        ran = true;
      }
    }
    // For callers that do no refresh of their own, and then just if a choice was really cleared.
    if (bUpdate && ran) {
      UpdateTotalPages();
      RebuildTabs(CString());
    }
  });
}

void CLabelPrintDlg::RebuildTabs(const CString& name) {
  RunGuarded(1122, [&] {
    if (!m_tabs.m_hWnd) return;
    // Must be read before the tabs are deleted. Indexes shift as parts come and go, so the
    // selection is carried over by text: with Front Cover, Back Cover and Disc, dropping Back
    // Cover moves Disc from 2 to 1.
    const CString remembered = m_tabs.GetSelectedTabText();
    m_tabs.DeleteAllItems();
    CSettings& s = Settings();
    int n = 0;
    if (!IsDvd()) {
      if (s.m_bPrintFront) m_tabs.InsertItem(n++, "Front Cover");
      if (s.m_bPrintBack) m_tabs.InsertItem(n++, "Back Cover");
    } else {
      if (s.m_bPrintBack) m_tabs.InsertItem(n++, "DVD Case");
      if (s.m_bPrintFront) m_tabs.InsertItem(n++, "DVD Insert");
    }
    if (IsDouble()) {
      if (s.m_bPrintDisc1) m_tabs.InsertItem(n++, "Disc 1");
      if (s.m_bPrintDisc2) m_tabs.InsertItem(n++, "Disc 2");
    } else if (s.m_bPrintDisc1) {
      m_tabs.InsertItem(n++, "Disc");
    }
    // Keeps one blank tab when no part is chosen, so the control is not left without any.
    if (n == 0) m_tabs.InsertItem(0, " ");
    const CString want = name.IsEmpty() ? remembered : name;
    int select = -1;
    for (int i = 0; i < m_tabs.GetItemCount() && select < 0; ++i)
      if (m_tabs.GetItemText(i) == want) select = i;
    // SetCurSel raises no TCN_SELCHANGE, so OnSelchange is called directly to bring the page in
    // line. If the wanted text is not found, select is still -1 and no tab is selected.
    m_tabs.SetCurSel(select);
    m_tabs.OnSelchange();
  });
}

// Has to run after each change of parts or copies, because OnOK and OnPreview test the page range
// that ChoosePrintPages leaves in the view. Pages 1 to 2 with 3 copies give (2 - 1 + 1) * 3 = 6; a
// first page of 0 gives 0.
void CLabelPrintDlg::UpdateTotalPages() {
  RunGuarded(330, [&] {
    if (!View()) return;
    View()->ChoosePrintPages();
    const int from = View()->m_nPrintFromPage, to = View()->m_nPrintToPage;
    const int total = from == 0 ? 0 : (to - from + 1) * Settings().m_nCopies;
    SetDlgItemText(1202, FormatC("Total pages to print: %d", total));
    if (CWnd* w = GetDlgItem(1202)) w->Invalidate();
  });
}

void CLabelPrintDlg::OnChangeCopies() {
  // The step number is reported with an error: 1 for reading the copies, 5 for updating the total.
  int step = 1;
  RunGuardedSteps(714, " - Step: ", step, [&] {
    if (!GetDlgItem(1154)) return;
    Settings().m_nCopies = std::atoi(GetDlgItemText(1154).GetString());
    step = 5;
    if (m_tabs.m_hWnd) UpdateTotalPages();
  });
}

void CLabelPrintDlg::OnPreview() {
  RunGuarded(1157, [&] {
    if (View() && View()->m_nPrintFromPage != 0) {
      // Preview closes the dialog with IDOK just as printing does; this flag is what tells the two
      // apart, and OnCancel clears it again.
      View()->m_bPreviewRequested = 1;
      EndDialog(IDOK);
    } else {
      PrintMessage(this, "Please select the labels to preview.", 2, "OK`");
    }
  });
}

// Ends the dialog at once, unless the job prints directly on a CD and the notice is still switched
// on. In that case the media dialog must be confirmed first.
void CLabelPrintDlg::OnOK() {
  RunGuarded(331, [&] {
    CTavrel6View* view = View();
    if (!view) return;
    if (view->m_nPrintFromPage == 0) {
      PrintMessage(this, "Please select the labels to print.", 2, "OK`");
      return;
    }
    CSettings& s = Settings();
    const CLabelDim* t = view->GetTemplate(view->m_nDiscTemplate);
    if (s.m_bHelpCDPrinter &&
        CPrinterRecords::IsPrintingOnCD(view->m_bCalibrationPage, t ? t->m_nPage1Height : 0, view->m_strDiscMode, s)) {
      // Hides this dialog while the notice and the media dialog are up. It need not be shown
      // again, as both ways out of this block end it.
      ShowWindow(SW_HIDE);
      const int answer = PrintMessage(this,
                                      "You have chosen to print directly on a CD.\r\n\r\nPlease make sure the print "
                                      "driver properties are correct on the next screen.\r\n ",
                                      3, "OK`", TRUE);
      // Answer 4 turns the notice off for later jobs, and the media dialog with it, since both
      // depend on this setting. The current job still goes through the media dialog.
      if (answer == 4) s.m_bHelpCDPrinter = 0;
      INT_PTR media;
      if (m_runMediaDialog) {
        media = m_runMediaDialog(TRUE);
      } else {
        CPrintMediaDlg dlg(this);
        dlg.m_bPrintMode = 1;
        media = dlg.DoModal();
      }
      if (media != IDOK) {
        // Giving up in the media dialog cancels the whole print, through the same path as the
        // Cancel button.
        OnCancel();
        return;
      }
    }
    EndDialog(IDOK);
  });
}

void CLabelPrintDlg::OnCancel() {
  // Cancel prints nothing and keeps every choice made; offsets typed into
  // the box that still has the focus take effect as on leaving it.
  if (Calibrating() && m_editOffsetX.m_hWnd) {
    OnKillfocusOffset(1071);
    OnKillfocusOffset(1082);
  }
  if (View()) View()->m_bPreviewRequested = 0;
  EndDialog(IDCANCEL);
}

BOOL CLabelPrintDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    RunGuarded(999, [&] { OnHelp(); });
    // TRUE marks the key as handled, so F1 is not passed on to the control with the focus.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CLabelPrintDlg::OnHelp() { theApp.HtmlHelpContext(m_hWnd, Calibrating() ? 18 : 19); }

// Removes characters other than digits and minus signs while the user types: "1a2" becomes "12".
// Order and range are not checked until OnKillfocusOffset.
void CLabelPrintDlg::OnUpdateOffset(int id) {
  RunGuarded(336, [&] {
    if (m_bFilterGuard) return;
    const CString text = GetDlgItemText(id);
    CString kept;
    for (int i = 0; i < text.GetLength(); ++i) {
      const char c = text[i];
      if ((c >= '0' && c <= '9') || c == '-') kept += c;
    }
    // Leaving clean text untouched keeps the caret where the user has it.
    if (kept == text) return;
    // SetDlgItemText raises EN_CHANGE and would enter this method again; the guard ends that inner
    // call at once. The caret then goes to the end, as replacing the text resets it.
    m_bFilterGuard = 1;
    SetDlgItemText(id, kept);
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(id))) edit->SetSel(kept.GetLength(), kept.GetLength());
    m_bFilterGuard = 0;
  });
}

void CLabelPrintDlg::OnKillfocusOffset(int id) {
  RunGuarded(id == 1071 ? 332 : 333, [&] {
    // Text that does not start with a number reads as 0, and values outside the range are pulled
    // in: "75" becomes 40, an empty box or a lone "-" becomes 0. The box then shows what is
    // stored.
    const int value = std::clamp(std::atoi(GetDlgItemText(id).GetString()), -40, 40);
    m_bFilterGuard = 1;
    SetDlgItemText(id, FormatC("%d", value));
    m_bFilterGuard = 0;
    // The offset belongs to the current printer's record. With no printer the box is tidied but
    // nothing is stored.
    if (CPrintDriver* d = Current()) (id == 1071 ? d->m_nOffsetX : d->m_nOffsetY) = value;
  });
}

BOOL CLabelPrintDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(337, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  // TRUE tells Windows the background is done, so it does not erase over it.
  return TRUE;
}

void CLabelPrintDlg::OnDestroy() {
  RunGuarded(1147, [&] {
    CRect r;
    GetWindowRect(&r);
    // The position is read while the window still exists, before the base call. Negative values
    // become 0, because OnInitDialog takes a negative x as no stored position.
    if (PrintContext().pSettings) Settings().m_ptPrintDlg = CPoint(std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0));
    if (m_hIcon) {
      // The window gives up the icon before it is destroyed, so it does not keep a dead handle.
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hIcon);
      m_hIcon = nullptr;
    }
  });
  CDialog::OnDestroy();
}
