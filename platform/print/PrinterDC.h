// A printer device context. Every page is drawn through the drawing platform
// into one PDF document at the printer's resolution, sized and turned as the
// device mode says (landscape pages are turned onto the portrait paper, so
// the document is what the paper gets); EndDoc hands the document to the
// printer's queue as one job with the device mode's media, media type,
// source and copies. The DC's device (0, 0) is the printable corner of the
// paper and PHYSICALOFFSET the paper's margins, as on a system printer DC.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/gdi/DC.h"
#include "platform/print/PrinterDevice.h"

struct PrinterDCState;

class CPrinterDC : public CDC {
 public:
  CPrinterDC();
  ~CPrinterDC() override;

  // Opens the printer with a copy of the device mode (of size bytes). FALSE
  // when the print system does not know the printer or the device mode is
  // not valid.
  BOOL CreatePrinterDC(const char* device, const DEVMODE* devMode, std::size_t size,
                       CPrintSystem* system = nullptr);
  // Between pages: the next page takes the paper and orientation of the
  // device mode. FALSE (nothing changed) when it is not valid.
  BOOL ResetDC(const DEVMODE* devMode, std::size_t size);
  // FALSE: EndDoc keeps the document and sends no job (benchmarks, tools).
  void SetSendJob(BOOL send);

  const PrinterMetrics& Metrics() const;
  // The document of the last EndDoc, and what the print server made of it.
  const std::vector<BYTE>& GetDocument() const;
  const PrintJobResult& GetJobResult() const;
  int GetPageCount() const;

 private:
  std::unique_ptr<PrinterDCState> m_p;
};

// A DC that stands for a whole printer page at a preview's resolution:
// width x height pixels at dpi, the paper's corner at (0, 0).
void SetPreviewDeviceCaps(CDC& dc, int dpi, int width, int height);
