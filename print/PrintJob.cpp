/*
 * Runs one print job and turns its outcome into a message. PrintPages takes the device mode and
 * device name from the current printer record, opens a printer device context on them and has the
 * view prepare and draw the pages one by one, with a CPrintInfo carrying the range and the stop
 * flag between the loop and the view. The outcome is kept in locals outside the guarded block, so
 * the message, the caller's copy and the return value are made in one place after it.
 */
#include "print/PrintJob.h"

#include <algorithm>

#include "design/DesignHost.h"
#include "design/Tavrel6View.h"
#include "platform/print/PrinterDC.h"
#include "platform/strings/Numbers.h"
#include "print/PrintContext.h"
#include "print/PrintInfo.h"
#include "print/PrinterRecords.h"
#include "shell/Settings.h"

CString CPrintJob::JobMessage(const CString& printer, const PrintJobResult& result) {
  switch (result.state) {
    // An empty text tells PrintPages to show no message box.
    case PrintJobState::Accepted: return CString();
    case PrintJobState::Held:
      return "The printer \"" + printer + "\" is stopped. The job waits in its queue until the printer is started again.";
    case PrintJobState::Refused:
      return "The printer \"" + printer + "\" does not accept jobs at the moment. Nothing was printed.";
    case PrintJobState::NoPrinter:
      return "The printer \"" + printer + "\" is no longer installed. Nothing was printed.";
    case PrintJobState::NoService: return "The print service cannot be reached. Nothing was printed.";
    case PrintJobState::Failed:
    default: {
      CString text = "The job could not be sent to the printer \"" + printer + "\".";
      // The result's own message goes on a second line, and only if there is one.
      if (!result.message.IsEmpty()) text += "\r\n" + result.message;
      return text;
    }
  }
}

BOOL CPrintJob::PrintPages(CTavrel6View& view, BOOL bCalibration, PrintJobResult* out) {
  BOOL printed = FALSE;
  PrintJobResult result;
  result.state = PrintJobState::Failed;
  CString device;
  BOOL sent = FALSE;
  // A return in here leaves just the lambda, so the code below it still clears the calibration
  // flag and fills out.
  RunGuarded(135, [&] {
    CPrintContext& context = PrintContext();
    CPrinterRecords* printers = context.pPrinters;
    CSettings* settings = context.pSettings;
    if (!settings) return;
    if (!printers || printers->m_bNoPrinter || printers->m_printDrivers.GetSize() == 0) {
      view.Host().ShowMessage("All printers are currently offline.", 2, "OK`");
      return;
    }
    view.m_bCalibrationPage = bCalibration ? 1 : 0;
    view.ChoosePrintPages();
    if (bCalibration) view.m_nPrintFromPage = view.m_nPrintToPage = 1;
    // A first page of 0 means nothing was chosen. The job ends without a message, because sent is
    // still FALSE.
    if (view.m_nPrintFromPage == 0) return;
    CPrintDriver* driver = printers->GetCurrentPrintDriver();
    // Copies as the spin allows them: 1 to 999.
    driver->SetCopies(bCalibration ? 1 : std::clamp(settings->m_nCopies, 1, 999));
    const CLabelDim* discT = view.GetTemplate(view.m_nDiscTemplate);
    const BOOL onDisc = CPrinterRecords::IsPrintingOnCD(bCalibration, discT ? discT->m_nPage1Height : 0,
                                                        view.m_strDiscMode, *settings);
    HGLOBAL block = onDisc ? driver->m_hDevModeCD : driver->m_hDevMode;
    device = driver->GetDeviceName();
    if (!block) throw CIndexException("no device mode");
    CPrintInfo info;
    // The job works on its own bytes, so a page set-up change during printing stays out of the
    // printer record.
    info.m_devMode = block->bytes;
    CPrinterDC dc;
    if (!dc.CreatePrinterDC(device.GetString(), info.DevMode(), info.m_devMode.size(),
                            &printers->m_printers.GetSystem())) {
      result.state = printers->m_printers.GetSystem().IsReachable() ? PrintJobState::NoPrinter : PrintJobState::NoService;
      // sent means that there is an outcome to tell, not that pages went out. Without it
      // JobMessage would not be asked about the missing printer or service.
      sent = TRUE;
      return;
    }
    info.m_nFromPage = static_cast<UINT>(view.m_nPrintFromPage);
    info.m_nToPage = static_cast<UINT>(view.m_nPrintToPage);
    // Holds dc by reference, so it may be called only while this block runs.
    info.m_resetDC = [&dc](const DEVMODE* dm, std::size_t size) { return dc.ResetDC(dm, size); };
    if (dc.StartDoc("Vinacle") <= 0) return;
    // Both ends count: from 2 to 3 draws two pages. The view can clear m_bContinuePrinting, which
    // is tested before the next page and again after the loop, where it aborts the document.
    for (UINT page = info.m_nFromPage; page <= info.m_nToPage && info.m_bContinuePrinting; ++page) {
      info.m_nCurPage = page;
      if (!view.OnPrepareDC(&dc, &info)) break;
      if (dc.StartPage() <= 0) break;
      view.OnPrint(&dc, &info);
      dc.EndPage();
    }
    if (!info.m_bContinuePrinting) {
      dc.AbortDoc();
      return;
    }
    dc.EndDoc();
    sent = TRUE;
    result = dc.GetJobResult();
    // A held job counts as printed because it is in the queue, but JobMessage still has a text for
    // it.
    printed = result.state == PrintJobState::Accepted || result.state == PrintJobState::Held;
  });
  view.m_bCalibrationPage = 0;
  if (sent) {
    const CString text = JobMessage(device, result);
    if (!text.IsEmpty()) view.Host().ShowMessage(text, printed ? 3 : 2, "OK`");
  }
  if (out) *out = result;
  return printed;
}
