// The print loop of File > Print and Printer Calibration: the pages of the
// view's job, drawn by the view's print overrides into a printer device
// context of the current printer record and sent to its queue.
#pragma once

#include "platform/Core.h"
#include "platform/print/PrintSystem.h"

class CTavrel6View;

class CPrintJob {
 public:
  // Prints the parts chosen in the settings, or with bCalibration the
  // calibration sheet, on the current printer record of the print context.
  // TRUE when the print server took the job; what went wrong is told
  // through the view's host. result, when given, is the server's answer.
  static BOOL PrintPages(CTavrel6View& view, BOOL bCalibration, PrintJobResult* result = nullptr);
  // The message for a job the server did not print at once; "" for none.
  static CString JobMessage(const CString& printer, const PrintJobResult& result);
};
