// The installed printers: their names and ports in the order the print
// system lists them, read once when the list is built.
#pragma once

#include "platform/Core.h"
#include "platform/print/GlobalMemory.h"
#include "platform/print/PrintSystem.h"

class CPrinterList {
 public:
  // Lists the printers of the process's print system.
  CPrinterList();
  explicit CPrinterList(CPrintSystem& system);

  void LoadPrinters();
  int GetCount() const { return m_nCount; }
  // An index of 0 or below gives the first name; past the end, or for an
  // empty list, "Error".
  CString GetPrinterName(int index) const;
  CString GetPortName(int index) const;

  // Builds a printer's device mode and device names into the caller's
  // handles, freeing what they held; FALSE (handles unchanged) when the
  // printer cannot be asked.
  BOOL CreateDeviceHandles(HGLOBAL* devMode, HGLOBAL* devNames, const char* device, const char* driver,
                           const char* port);
  // CreateDeviceHandles for the printer at index, with the driver name
  // "winspool" and its port; FALSE for a negative index or one past the end.
  BOOL GetPrinterDevice(HGLOBAL* devMode, HGLOBAL* devNames, int index);

  CPrintSystem& GetSystem() const { return *m_pSystem; }

 private:
  CPrintSystem* m_pSystem;
  CStringArray m_names;
  CStringArray m_ports;
  int m_nCount = 0;
};
