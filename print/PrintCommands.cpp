/*
 * Runs the dialogs that come before a print job and starts the job when they end in a go-ahead.
 * OnFilePrint and OnFilePrinterCalibration both go through PreparePrinting and call
 * CPrintJob::PrintPages when it returns TRUE. Requests such as a preview or a print from the
 * preview arrive as flags on the view, which are cleared here as they are used.
 */
#include "print/PrintCommands.h"

#include "design/DesignHost.h"
#include "design/Tavrel6View.h"
#include "print/LabelPrintDlg.h"
#include "print/PrintJob.h"
#include "print/PrintPreviewDlg.h"
#include "print/PrintSetupDlg.h"
#include "print/PrinterRecords.h"

CPrintCommands::CPrintCommands(const CPrintContext& context) {
  PrintContext() = context;
  MapCommand(kFilePrint, [this] { OnFilePrint(); });
  MapCommand(kFilePrinterCalibration, [this] { OnFilePrinterCalibration(); });
  MapCommand(kFilePrintSetup, [this] { OnFilePrintSetup(); });
  // The context is read at each update, so the commands follow its view as that is set or cleared.
  auto enable = [](CCmdUI* ui) { ui->Enable(PrintContext().pView != nullptr); };
  MapUpdateUI(kFilePrint, enable);
  MapUpdateUI(kFilePrinterCalibration, enable);
}

BOOL CPrintCommands::PreparePrinting(CTavrel6View& view) {
  // Set to TRUE just before leaving the guard, so a failure on the way answers FALSE.
  BOOL go = FALSE;
  RunGuarded(135, [&] {
    // Nothing selected: nothing to print.
    if (view.m_selection.GetSize() == 0) return;
    CPrinterRecords* printers = PrintContext().pPrinters;
    if (!printers || printers->m_bNoPrinter || printers->m_printDrivers.GetSize() == 0) {
      view.Host().ShowMessage("All printers are currently offline.", 2, "OK`");
      return;
    }
    // A print service that is down can print nothing: say so once, before
    // any dialog asks it.
    if (!printers->m_printers.GetSystem().IsReachable()) {
      PrintJobResult down;
      down.state = PrintJobState::NoService;
      view.Host().ShowMessage(CPrintJob::JobMessage(CString(), down), 2, "OK`");
      return;
    }
    if (view.m_bPrintFromPreview) {
      // Good for one print: the next goes through the dialog again.
      view.m_bPrintFromPreview = 0;
      go = TRUE;
      return;
    }
    // The Print dialog, and the preview it asks for; the preview's Close
    // opens the dialog again, its Print prints without it.
    for (;;) {
      const INT_PTR result = m_runPrintDialog ? m_runPrintDialog() : CLabelPrintDlg(PrintContext().pMainWnd).DoModal();
      if (result != IDOK) return;
      if (!view.m_bPreviewRequested) break;
      // Cleared before the preview runs; a flag left set would turn a later OK in the Print dialog
      // into another preview.
      view.m_bPreviewRequested = 0;
      const INT_PTR preview =
          m_runPreview ? m_runPreview() : CPrintPreviewDlg(view, PrintContext().pMainWnd).DoModal();
      view.ShowPage("");
      if (preview == CPrintPreviewDlg::kPrint) break;
    }
    go = TRUE;
  });
  return go;
}

void CPrintCommands::OnFilePrint() {
  RunGuarded(135, [&] {
    CTavrel6View* view = PrintContext().pView;
    if (view && PreparePrinting(*view)) CPrintJob::PrintPages(*view, FALSE);
  });
}

void CPrintCommands::OnFilePrinterCalibration() {
  RunGuarded(130, [&] {
    CTavrel6View* view = PrintContext().pView;
    if (!view) return;
    // Stays set through the dialog and the printing, and is cleared after a cancel too, so that a
    // later File > Print is a normal one.
    view->m_bCalibrationPage = 1;
    if (PreparePrinting(*view)) CPrintJob::PrintPages(*view, TRUE);
    view->m_bCalibrationPage = 0;
  });
}

void CPrintCommands::OnFilePrintSetup() { RunPrintSetup(PrintContext().pMainWnd); }
