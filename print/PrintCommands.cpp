#include "print/PrintCommands.h"

#include "design/Tavrel6View.h"
#include "print/PrintJob.h"
#include "print/PrinterRecords.h"

CPrintCommands::CPrintCommands(const CPrintContext& context) {
  PrintContext() = context;
  MapCommand(kFilePrint, [this] { OnFilePrint(); });
  MapCommand(kFilePrinterCalibration, [this] { OnFilePrinterCalibration(); });
  auto enable = [](CCmdUI* ui) { ui->Enable(PrintContext().pView != nullptr); };
  MapUpdateUI(kFilePrint, enable);
  MapUpdateUI(kFilePrinterCalibration, enable);
}

void CPrintCommands::OnFilePrint() {
  RunGuarded(135, [&] {
    if (CTavrel6View* view = PrintContext().pView) CPrintJob::PrintPages(*view, FALSE);
  });
}

void CPrintCommands::OnFilePrinterCalibration() {
  RunGuarded(130, [&] {
    CTavrel6View* view = PrintContext().pView;
    if (!view) return;
    view->m_bCalibrationPage = 1;
    CPrintJob::PrintPages(*view, TRUE);
    view->m_bCalibrationPage = 0;
  });
}
