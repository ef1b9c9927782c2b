/*
 * Lets the user change the current printer and its media directly in the shared printer records,
 * with a snapshot as the way back. OnInitDialog takes the snapshot before it fills the list or
 * applies a selection, and OnCancel writes it back and then selects the printer again.
 * RunPrintSetup is the entry point and opens the dialog only when there are settings and at least
 * one usable printer record.
 */
#include "print/PrintSetupDlg.h"

#include "print/LabelPrintDlg.h"
#include "print/PrintContext.h"
#include "print/PrintMediaDlg.h"
#include "print/PrintMessage.h"
#include "print/PrinterRecords.h"
#include "res/PrintIds.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

CPrinterRecords* Printers() { return PrintContext().pPrinters; }

// Null when there are no records, so callers test the result before they use a driver.
CPrintDriver* Current() {
  CPrinterRecords* p = Printers();
  if (!p || p->m_printDrivers.GetSize() == 0) return nullptr;
  return p->GetCurrentPrintDriver();
}

std::vector<BYTE> BytesOf(HGLOBAL h) { return h ? h->bytes : std::vector<BYTE>(); }
// Writes saved bytes back into a global block. A block of the same size keeps its handle;
// otherwise it is freed and allocated anew, and empty saved bytes leave a null handle.
void PutBytes(HGLOBAL& h, const std::vector<BYTE>& bytes) {
  if (!h && bytes.empty()) return;
  if (!h || h->bytes.size() != bytes.size()) {
    GlobalFree(h);
    h = bytes.empty() ? nullptr : GlobalAlloc(GHND, bytes.size());
  }
  if (h) h->bytes = bytes;
}

}  // namespace

// What Print Setup can change, kept so that its Cancel puts it back: the
// current printer, records added, every device mode, the disc-settings
// choice.
struct CPrintChoices {
  void Take();
  void Restore();
  struct Record {
    // Borrowed from the printer records, which keep ownership. The pointer holds as long as the
    // records present at Take are not deleted.
    CPrintDriver* driver;
    std::vector<BYTE> devMode, devModeCD;
  };
  BYTE printOnCD = 0;
  int current = 0;
  INT_PTR recordCount = 0;
  std::vector<Record> records;
};

// Copies the contents of the device modes, not their handles, since a handle may be freed or
// replaced while the dialog is open.
void CPrintChoices::Take() {
  if (CSettings* s = PrintContext().pSettings) printOnCD = s->m_bPrintOnCD;
  records.clear();
  if (CPrinterRecords* p = Printers()) {
    current = p->m_nCurPrintDriver;
    recordCount = p->m_printDrivers.GetSize();
    for (INT_PTR i = 0; i < recordCount; ++i) {
      auto* d = static_cast<CPrintDriver*>(p->m_printDrivers[i]);
      records.push_back({d, BytesOf(d->m_hDevMode), BytesOf(d->m_hDevModeCD)});
    }
  }
}

// Undoes the changes in dependent order: added records go first, then the kept ones get their
// device modes back, then the current index is set. Trimming from the end relies on new records
// being appended: with 3 at Take and 5 now, the records at 4 and 3 are deleted.
void CPrintChoices::Restore() {
  if (CSettings* s = PrintContext().pSettings) s->m_bPrintOnCD = printOnCD;
  CPrinterRecords* p = Printers();
  if (!p) return;
  // Records the dialog added go again.
  while (p->m_printDrivers.GetSize() > recordCount) {
    auto* d = static_cast<CPrintDriver*>(p->m_printDrivers[p->m_printDrivers.GetSize() - 1]);
    d->FreeBlocks();
    delete d;
    p->m_printDrivers.RemoveAt(p->m_printDrivers.GetSize() - 1);
  }
  for (const Record& r : records) {
    PutBytes(r.driver->m_hDevMode, r.devMode);
    PutBytes(r.driver->m_hDevModeCD, r.devModeCD);
  }
  // Set last, when the list has shrunk to its former size and the saved index fits it again.
  p->m_nCurPrintDriver = current;
}

CPrintSetupDlg::CPrintSetupDlg(CWnd* parent) : CDialog(IDD_PRINT_SETUP, parent) {
  MapControl(CBN_SELCHANGE, 1139, [this] { OnSelchangePrinter(); });
  MapControl(BN_CLICKED, 1025, [this] { RunGuarded(1010, [&] { OnProperties(); }); });
}

CPrintSetupDlg::~CPrintSetupDlg() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

BOOL CPrintSetupDlg::OnInitDialog() {
  RunGuarded(712, [&] {
    CDialog::OnInitDialog();
    FitDropDownLists(*this, {1139});
    m_pChoices = std::make_unique<CPrintChoices>();
    // Must come before the list is filled and OnSelchangePrinter runs, or Cancel would return to a
    // state those calls had already altered.
    m_pChoices->Take();
    m_hIcon = theApp.m_imlDialog.ExtractIcon(18);
    if (m_hIcon) SetIcon(m_hIcon, FALSE);
    RunGuarded(1119, [&] {
      m_groupPrinter.SubclassDlgItem(1075, this);
      m_groupPrinter.m_bShadow = 1;
      for (CShadeButton* b : {&m_btnOK, &m_btnCancel, &m_btnProperties}) {
        b->SubclassDlgItem(b == &m_btnOK ? IDOK : b == &m_btnCancel ? IDCANCEL : 1025, this);
        b->SetShade(6, 8, 10, 0, 0);
      }
    });
    RunGuarded(1120, [&] {
      FillPrinterList(*this);
      OnSelchangePrinter();
    });
    GetDlgItem(1139)->SetFocus();
  });
  // FALSE because the focus was set by hand; TRUE would let Windows move it to the default
  // control.
  return FALSE;
}

void CPrintSetupDlg::OnSelchangePrinter() {
  RunGuarded(1155, [&] { ChooseListedPrinter(*this); });
}

void CPrintSetupDlg::OnProperties() {
  if (!Current()) return;
  if (m_runMediaDialog) {
    m_runMediaDialog();
    return;
  }
  CPrintMediaDlg dlg(this);
  dlg.DoModal();
}

void CPrintSetupDlg::OnCancel() {
  // Restore comes first so that the printer selected below is the former one with its former
  // device mode.
  if (m_pChoices) m_pChoices->Restore();
  // The printable areas follow the paper device mode put back.
  if (CPrinterRecords* p = Printers(); p && !p->m_bNoPrinter && Current()) p->SelectPrintDriver(TRUE);
  EndDialog(IDCANCEL);
}

BOOL CPrintSetupDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(337, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return TRUE;
}

void CPrintSetupDlg::OnDestroy() {
  if (m_hIcon) {
    // The window lets go of the icon before it is destroyed, and the handle is cleared so that the
    // destructor does not destroy it a second time.
    SetIcon(nullptr, FALSE);
    DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
  }
  CDialog::OnDestroy();
}

INT_PTR RunPrintSetup(CWnd* parent, const std::function<INT_PTR(CPrintSetupDlg&)>& runDialog) {
  // Remains the result when no dialog could be opened, so callers see that case as a cancel.
  INT_PTR result = IDCANCEL;
  RunGuarded(135, [&] {
    CPrinterRecords* printers = Printers();
    if (!PrintContext().pSettings || !printers || printers->m_bNoPrinter || printers->m_printDrivers.GetSize() == 0) {
      PrintMessage(parent, "All printers are currently offline.", 2, "OK`");
      return;
    }
    CPrintSetupDlg dlg(parent);
    result = runDialog ? runDialog(dlg) : dlg.DoModal();
  });
  return result;
}
