/*
 * Shows and changes the media type and tray in the current printer record, with one pair of lists
 * for paper and one for discs. OnInitDialog sets up the controls, then the print mode, then the
 * layout through OnShowCDSettings, and fills the lists last, since filling depends on which lists
 * are enabled. A choice goes into the record first, then into its device mode, and the lists of
 * that side are then read back from the record. The record, the settings and the view come from
 * the shared print context.
 */
#include "print/PrintMediaDlg.h"

#include <cstring>

#include "design/Tavrel6View.h"
#include "print/PrintContext.h"
#include "print/PrintMessage.h"
#include "print/PrinterRecords.h"
#include "res/PrintIds.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

// Asks for the current record only when the list has entries. Callers must expect nullptr.
CPrintDriver* Current() {
  CPrinterRecords* p = PrintContext().pPrinters;
  if (!p || p->m_printDrivers.GetSize() == 0) return nullptr;
  return p->GetCurrentPrintDriver();
}

}  // namespace

// 1038 and 1200 are the media and bin lists for paper, 1176 and 1205 those for discs.
// OnShowCDSettings has its own guard and so is mapped without one.
CPrintMediaDlg::CPrintMediaDlg(CWnd* parent) : CDialog(IDD_PRINT_MEDIA, parent) {
  MapControl(BN_CLICKED, 1116, [this] { OnShowCDSettings(); });
  MapControl(CBN_SELCHANGE, 1038, [this] { RunGuarded(1167, [&] { OnSelchange(1038); }); });
  MapControl(CBN_SELCHANGE, 1200, [this] { RunGuarded(1168, [&] { OnSelchange(1200); }); });
  MapControl(CBN_SELCHANGE, 1176, [this] { RunGuarded(1169, [&] { OnSelchange(1176); }); });
  MapControl(CBN_SELCHANGE, 1205, [this] { RunGuarded(1170, [&] { OnSelchange(1205); }); });
  MapControl(BN_CLICKED, 1126, [this] { RunGuarded(1163, [&] { OnDriverProperties(FALSE); }); });
  MapControl(BN_CLICKED, 1127, [this] { RunGuarded(1164, [&] { OnDriverProperties(TRUE); }); });
  MapControl(BN_CLICKED, 1130, [this] { RunGuarded(1171, [&] { theApp.HtmlHelpContext(m_hWnd, 11); }); });
}

CPrintMediaDlg::~CPrintMediaDlg() {
  // Does nothing after OnDestroy, which has already destroyed the icon and cleared the handle.
  if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CPrintMediaDlg::OnInitDialog() {
  RunGuarded(1159, [&] {
    CDialog::OnInitDialog();
    FitDropDownLists(*this, {1038, 1200, 1176, 1205});
    CPrintDriver* d = Current();
    CSettings* s = PrintContext().pSettings;
    SetWindowText((d ? d->GetDeviceName() : CString()) + " Properties");
    m_hIcon = theApp.m_imlDialog.ExtractIcon(18);
    if (m_hIcon) SetIcon(m_hIcon, FALSE);
    RunGuarded(1160, [&] {
      m_groupPaper.SubclassDlgItem(1166, this);
      m_groupPaper.m_bShadow = 1;
      m_groupDisc.SubclassDlgItem(1168, this);
      m_groupDisc.m_bShadow = 1;
      m_stPaperType.SubclassDlgItem(1062, this);
      m_stPaperTray.SubclassDlgItem(1119, this);
      m_stDiscType.SubclassDlgItem(1120, this);
      m_stDiscTray.SubclassDlgItem(1121, this);
      m_checkShowCD.SubclassDlgItem(1116, this);
      for (auto [button, id] : {std::pair<CShadeButton*, int>{&m_btnOK, IDOK}, {&m_btnCancel, IDCANCEL},
                                {&m_btnHelp, 1130}, {&m_btnPaperDriver, 1126}, {&m_btnDiscDriver, 1127}}) {
        button->SubclassDlgItem(id, this);
        button->SetShade(6, 8, 10, 0, 0);
      }
      m_btnHelp.SetIcon(theApp.m_imlDialog.ExtractIcon(25), nullptr);
    });
    if (s && s->m_bPrintOnCD) CheckDlgButton(1116, BST_CHECKED);
    RunGuarded(1173, [&] {
      CTavrel6View* view = PrintContext().pView;
      // For the calibration page the disc choice is hidden and unticked before OnShowCDSettings
      // reads the box to lay out the dialog.
      if (view && view->m_bCalibrationPage) {
        GetDlgItem(1116)->ShowWindow(SW_HIDE);
        CheckDlgButton(1116, BST_UNCHECKED);
        SetDlgItemText(1166, "Settings");
      }
    });
    RunGuarded(1174, [&] {
      // In print mode the paper side is locked and the disc box stays ticked. This must come
      // before FillCombos, because FillCapabilityCombo looks at whether a list is enabled.
      if (!m_bPrintMode) return;
      SetDlgItemText(IDOK, "Print");
      m_btnOK.SetIcon(theApp.m_imlDialog.ExtractIcon(3), nullptr);
      m_groupPaper.m_bNormalCaption = 0;
      for (int id : {1038, 1200, 1062, 1119, 1126}) GetDlgItem(id)->EnableWindow(FALSE);
      CheckDlgButton(1116, BST_CHECKED);
    });
    OnShowCDSettings();
    FillCombos(0);
  });
  return TRUE;
}

void CPrintMediaDlg::OnShowCDSettings() {
  RunGuarded(1165, [&] {
    CSettings* s = PrintContext().pSettings;
    if (m_bPrintMode) {
      // Ticks the box again after a click, so the disc side cannot be switched off here, and
      // leaves the layout as it is.
      CheckDlgButton(1116, BST_CHECKED);
      return;
    }
    const BOOL show = IsDlgButtonChecked(1116) == BST_CHECKED;
    if (s) s->m_bPrintOnCD = show ? 1 : 0;
    for (int id : {1168, 1176, 1205, 1120, 1121, 1127}) GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
    RunGuarded(1166, [&] {
      CRect group;
      // The lower edge of the last visible group decides where the buttons go: the disc group when
      // it is shown, otherwise the paper group.
      GetDlgItem(show ? 1168 : 1166)->GetWindowRect(&group);
      ScreenToClient(&group);
      CRect ok;
      GetDlgItem(IDOK)->GetWindowRect(&ok);
      ScreenToClient(&ok);
      const int y = group.bottom + 16;
      for (int id : {IDOK, IDCANCEL, 1130}) {
        CRect r;
        GetDlgItem(id)->GetWindowRect(&r);
        ScreenToClient(&r);
        GetDlgItem(id)->MoveWindow(r.left, y, r.Width(), r.Height());
      }
      CRect w, c;
      GetWindowRect(&w);
      GetClientRect(&c);
      // Window height less client height is the caption and frame. With a group bottom of 200, y
      // is 216; an OK button 25 high and a frame of 30 give 30 + 216 + 25 + 16 = 287.
      SetWindowPos(nullptr, 0, 0, w.Width(), (w.Height() - c.Height()) + y + ok.Height() + 16,
                   SWP_NOMOVE | SWP_NOZORDER);
    });
  });
}

void CPrintMediaDlg::FillCombos(int which) {
  RunGuarded(1162, [&] {
    if (which == 0 || which == 1) {
      FillCapabilityCombo(1038, "media", FALSE);
      FillCapabilityCombo(1200, "bin", FALSE);
    }
    if (which == 0 || which == 2) {
      FillCapabilityCombo(1176, "media", TRUE);
      FillCapabilityCombo(1205, "bin", TRUE);
    }
  });
}

// Fills an empty list with the printer's names, keeping the ids as item data, then selects the
// entry whose id equals the record's value. A list that already has entries is not asked for
// again, only selected anew.
void CPrintMediaDlg::FillCapabilityCombo(int id, const char* kind, BOOL bDisc) {
  RunGuarded(1161, [&] {
    auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
    CPrinterRecords* p = PrintContext().pPrinters;
    CPrintDriver* d = Current();
    if (!combo || !p || !d) return;
    // A disabled list may hold just the "Automatic" entry from an earlier call, so it is emptied
    // to give the printer's names another try.
    if (!combo->IsWindowEnabled()) combo->ResetContent();
    if (combo->GetCount() == 0) {
      CStringArray names;
      CDWordArray ids;
      if (p->GetCapabilityList(kind, bDisc, names, ids)) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
          // The index the insertion gives, not a search by text: two names
          // alike would put the id on the wrong entry.
          const int at = combo->AddString(names[i]);
          if (at >= 0) combo->SetItemData(at, ids[i]);
        }
      }
    }
    // With kRead the two setters serve to fetch the value the record holds.
    const int value = std::strcmp(kind, "media") == 0 ? d->SetMediaType(bDisc, CPrintDriver::kRead)
                                                      : d->SetPaperSource(bDisc, CPrintDriver::kRead);
    // Keeps a matching paper list disabled in print mode. Otherwise a match enables a list that
    // was disabled before.
    const bool paperLocked = m_bPrintMode && !bDisc;
    for (int i = 0; i < combo->GetCount(); ++i) {
      if (static_cast<int>(combo->GetItemData(i)) == value) {
        combo->SetCurSel(i);
        if (!combo->IsWindowEnabled() && !paperLocked) combo->EnableWindow(TRUE);
        return;
      }
    }
    // Reached when no id matches, also when the printer gave no names. The list is disabled, so
    // the user cannot pick an entry that has no id behind it.
    combo->ResetContent();
    combo->EnableWindow(FALSE);
    combo->AddString("Automatic");
    combo->SetCurSel(0);
  });
}

void CPrintMediaDlg::OnSelchange(int id) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
  CPrinterRecords* p = PrintContext().pPrinters;
  CPrintDriver* d = Current();
  if (!combo || !p || !d || combo->GetCurSel() < 0) return;
  // The value is the printer's id from the item data, not the position in the list.
  const int value = static_cast<int>(combo->GetItemData(combo->GetCurSel()));
  const BOOL disc = id == 1176 || id == 1205;
  if (id == 1038 || id == 1176)
    d->SetMediaType(disc, value);
  else
    d->SetPaperSource(disc, value);
  // The record's new value must be set before its device mode is updated, and the refill comes
  // after both so that the lists show what the record then holds.
  p->UpdateDevMode(disc);
  FillCombos(disc ? 2 : 1);
  if (!disc) p->SelectPrintDriver(TRUE);
}

void CPrintMediaDlg::OnDriverProperties(BOOL bDisc) {
  CPrinterRecords* p = PrintContext().pPrinters;
  if (!p || !Current()) return;
  p->ShowDevModeProperties(bDisc);
  // The printer's own dialog may have changed media or tray, so the lists of that side are
  // selected again from the record.
  FillCombos(bDisc ? 2 : 1);
  if (!bDisc) p->SelectPrintDriver(TRUE);
}

BOOL CPrintMediaDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(1158, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  // TRUE tells Windows that the background is done, so it does not erase over it.
  return TRUE;
}

BOOL CPrintMediaDlg::PreTranslateMessage(MSG* msg) {
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
    RunGuarded(1172, [&] { theApp.HtmlHelpContext(m_hWnd, 11); });
    // The key is used up here and does not reach the base class.
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CPrintMediaDlg::OnDestroy() {
  if (m_hIcon) {
    // The window lets go of the icon before it is destroyed. The cleared handle then keeps the
    // destructor from destroying it twice.
    SetIcon(nullptr, FALSE);
    DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
  }
  CDialog::OnDestroy();
}
