// The print commands of the File menu, one command target that the
// application registers with its command handlers: File > Print prints the
// parts chosen in the settings on the current printer record, File >
// Printer Calibration its calibration sheet, File > Print Setup chooses the
// printer and its settings for the next print.
#pragma once

#include <functional>

#include "platform/window/CmdTarget.h"
#include "print/PrintContext.h"

class CTavrel6View;

class CPrintCommands : public CCmdTarget {
 public:
  static constexpr UINT kFilePrint = 57607;               // "&Print..."
  static constexpr UINT kFilePrinterCalibration = 32870;  // "Printer Calibration..."
  static constexpr UINT kFilePrintSetup = 57606;          // "Print Set&up..."

  // Makes context the print context of the process.
  explicit CPrintCommands(const CPrintContext& context);

  void OnFilePrint();
  void OnFilePrinterCalibration();
  // The Print Setup dialog (print/PrintSetupDlg.h).
  void OnFilePrintSetup();
  // The Print dialog (or the calibration dialog); TRUE when the job is to
  // print.
  BOOL PreparePrinting(CTavrel6View& view);

  // Runs the Print dialog instead of the modal one (tests).
  std::function<INT_PTR()> m_runPrintDialog;
  std::function<INT_PTR()> m_runPreview;
};
