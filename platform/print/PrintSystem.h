// The installed printers and what they can do, as the print server tells it.
// The program reaches the print server only through this interface: the
// process's one is CUPS unless a test installs another (FakePrintSystem.h).
// Texts are Windows-1252; keywords are the print server's own.
#pragma once

#include <utility>
#include <vector>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

struct PrinterEntry {
  CString name;  // queue name, "/instance" appended for an instance
  CString port;  // device address of the queue
};

struct PrinterChoice {
  CString keyword;    // e.g. "photographic-glossy"
  CString text;       // its display name
  CString ppdChoice = CString();  // the queue's PPD's name for it ("Glossy"), "" without a PPD
};

// A paper size with its margins, in hundredths of a millimetre.
struct PrinterMedia {
  CString keyword;  // e.g. "na_letter_8.5x11in"
  CString text;
  int width = 0;
  int length = 0;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct PrinterCapabilities {
  CString makeAndModel;
  std::vector<PrinterMedia> media;
  std::vector<PrinterChoice> mediaTypes;
  std::vector<PrinterChoice> mediaSources;
  CString mediaDefault;        // "" when the printer names none
  CString mediaTypeDefault;
  CString mediaSourceDefault;
  int copiesDefault = 1;
  BOOL landscapeDefault = FALSE;
  int xdpi = 600;
  int ydpi = 600;
  BOOL color = FALSE;
};

// What became of a document handed to the print server.
enum class PrintJobState {
  Accepted,   // queued on a working printer
  Held,       // queued, but the printer is stopped: it waits there
  Refused,    // the queue does not accept jobs
  NoPrinter,  // the queue is not there (any more)
  NoService,  // the print service cannot be reached (stopped, gone)
  Failed,     // anything else; see message
};
struct PrintJobResult {
  PrintJobState state = PrintJobState::Failed;
  int jobId = 0;
  CString message;  // the server's words for a failure
};
using PrintJobOptions = std::vector<std::pair<CString, CString>>;

class CPrintSystem {
 public:
  virtual ~CPrintSystem() = default;
  // The installed printers, in the print server's order (CUPS lists them by
  // name, regardless of case). FALSE when the print server
  // could not be asked (the list is then empty).
  virtual BOOL EnumPrinters(std::vector<PrinterEntry>& printers) = 0;
  // The user's default printer, "" when there is none.
  virtual CString GetDefaultPrinter() = 0;
  // FALSE when the print service does not answer.
  virtual BOOL IsReachable() { return TRUE; }
  // FALSE when there is no such printer or it cannot be asked.
  virtual BOOL GetCapabilities(const char* printer, PrinterCapabilities& caps) = 0;
  // Sends a PDF document to the printer's queue as one job with the options
  // (IPP names and values). TRUE when the server took it (Accepted or Held).
  // Returns within seconds when the server does not answer.
  virtual BOOL SubmitJob(const char* /*printer*/, const char* /*title*/, const std::vector<BYTE>& /*pdf*/,
                         const PrintJobOptions& /*options*/, PrintJobResult& result) {
    result = PrintJobResult();
    result.message = "This print system takes no jobs.";
    return FALSE;
  }
};

// The process's print system: CUPS, loaded the first time it is asked for
// (PrintSystem.cpp); one whose service cannot be reached when CUPS cannot be
// loaded.
CPrintSystem& GetPrintSystem();
// Installs another one (null for CUPS again) and returns the one it replaces
// (null when that was CUPS). The caller keeps ownership.
CPrintSystem* SetPrintSystem(CPrintSystem* system);
