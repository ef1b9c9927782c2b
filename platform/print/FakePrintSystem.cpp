/*
 * Answers printer queries from an in-memory list and records submitted jobs instead of sending
 * them anywhere. A test fills the public members, adjusts the record AddPrinter returns, and runs
 * code against the CPrintSystem interface. m_bReachable governs listing, capabilities and
 * submission alike, and jobs that were taken collect in m_jobs for inspection.
 */
#include "platform/print/FakePrintSystem.h"

#include <algorithm>

BOOL CFakePrintSystem::EnumPrinters(std::vector<PrinterEntry>& printers) {
  printers.clear();
  if (!m_bReachable) return FALSE;
  for (const auto& p : m_printers) printers.push_back(p.entry);
  std::sort(printers.begin(), printers.end(),
            [](const PrinterEntry& a, const PrinterEntry& b) { return a.name.CompareNoCase(b.name) < 0; });
  return TRUE;
}

BOOL CFakePrintSystem::GetCapabilities(const char* printer, PrinterCapabilities& caps) {
  // Counted before the reachability check, so failed queries count as well.
  ++m_nCapabilityCalls;
  if (!m_bReachable) return FALSE;
  for (const auto& p : m_printers) {
    if (p.entry.name == printer) {
      caps = p.caps;
      return TRUE;
    }
  }
  return FALSE;
}

CFakePrintSystem::Printer& CFakePrintSystem::AddPrinter(const char* name, const char* port) {
  Printer p;
  p.entry.name = name;
  p.entry.port = port;
  p.caps.makeAndModel = CString("Fake ") + name;
  m_printers.push_back(p);
  // The reference points into the vector, which a later AddPrinter may reallocate; finish editing
  // one printer before adding the next.
  return m_printers.back();
}

PrinterCapabilities CFakePrintSystem::DiscPrinterCaps(const char* makeAndModel) {
  PrinterCapabilities caps;
  caps.makeAndModel = makeAndModel;
  // 0.25 in margins on every page.
  caps.media = {
      {"na_letter_8.5x11in", "Letter", 21590, 27940, 635, 635, 635, 635},
      {"iso_a4_210x297mm", "A4", 21000, 29700, 635, 635, 635, 635},
      {"custom_5.5x5.5in_5.5x5.5in", "Disc Tray Page", 13970, 13970, 635, 635, 635, 635},
  };
  caps.mediaTypes = {{"stationery", "Plain Paper"},
                     {"photographic-glossy", "Glossy Photo Paper"},
                     {"printable-cd", "Printable Disc"}};
  caps.mediaSources = {{"auto", "Automatic"}, {"tray-1", "Tray 1"}, {"disc", "Disc Tray"}};
  // Like the print server's queues, it names no default media type or tray.
  caps.mediaDefault = "na_letter_8.5x11in";
  caps.xdpi = caps.ydpi = 300;
  caps.color = TRUE;
  return caps;
}

BOOL CFakePrintSystem::SubmitJob(const char* printer, const char* title, const std::vector<BYTE>& pdf,
                                 const PrintJobOptions& options, PrintJobResult& result) {
  result = PrintJobResult();
  bool known = false;
  for (const auto& p : m_printers) known = known || p.entry.name == printer;
  // An unreachable service outranks an unknown printer, and m_jobState applies to known printers
  // only.
  result.state = !m_bReachable ? PrintJobState::NoService : known ? m_jobState : PrintJobState::NoPrinter;
  if (result.state != PrintJobState::Accepted && result.state != PrintJobState::Held) return FALSE;
  m_jobs.push_back({printer, title, pdf, options});
  // The id is the list's size after the push, so job 1 is m_jobs[0].
  result.jobId = static_cast<int>(m_jobs.size());
  return TRUE;
}
