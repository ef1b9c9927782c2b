// A print system of fixed printers, for tests.
#pragma once

#include "platform/print/PrintSystem.h"

class CFakePrintSystem : public CPrintSystem {
 public:
  struct Printer {
    PrinterEntry entry;
    PrinterCapabilities caps;
  };

  BOOL EnumPrinters(std::vector<PrinterEntry>& printers) override;
  CString GetDefaultPrinter() override { return m_strDefault; }
  BOOL IsReachable() override { return m_bReachable; }
  BOOL GetCapabilities(const char* printer, PrinterCapabilities& caps) override;
  // Keeps the job; m_jobState says how the server answers.
  BOOL SubmitJob(const char* printer, const char* title, const std::vector<BYTE>& pdf,
                 const PrintJobOptions& options, PrintJobResult& result) override;

  // Adds a printer with a Letter, A4 and disc page, three media types and
  // three trays (the lists of a disc printer, without a default media type
  // or tray), or with only what is given.
  Printer& AddPrinter(const char* name, const char* port = "file:///dev/null");
  static PrinterCapabilities DiscPrinterCaps(const char* makeAndModel);

  std::vector<Printer> m_printers;
  CString m_strDefault;
  BOOL m_bReachable = TRUE;  // FALSE: the server cannot be asked
  int m_nCapabilityCalls = 0;

  struct Job {
    CString printer;
    CString title;
    std::vector<BYTE> pdf;
    PrintJobOptions options;
  };
  std::vector<Job> m_jobs;
  PrintJobState m_jobState = PrintJobState::Accepted;
};

// Installs a print system for the lifetime of the guard.
class CPrintSystemScope {
 public:
  explicit CPrintSystemScope(CPrintSystem* system) : m_pOld(SetPrintSystem(system)) {}
  ~CPrintSystemScope() { SetPrintSystem(m_pOld); }
  CPrintSystemScope(const CPrintSystemScope&) = delete;
  CPrintSystemScope& operator=(const CPrintSystemScope&) = delete;

 private:
  CPrintSystem* m_pOld;
};
