/*
 * Keeps the names and ports of the installed printers and builds the DEVMODE and DEVNAMES blocks
 * that select one of them. The list is read once at construction; LoadPrinters reads it again.
 */
#include "print/PrinterList.h"

#include <cstring>

#include "platform/print/PrinterDevice.h"

CPrinterList::CPrinterList() : CPrinterList(GetPrintSystem()) {}

CPrinterList::CPrinterList(CPrintSystem& system) : m_pSystem(&system) { LoadPrinters(); }

void CPrinterList::LoadPrinters() {
  // Cleared before the query, so a failed one leaves an empty list. Names and ports are added in
  // pairs and share an index.
  m_names.RemoveAll();
  m_ports.RemoveAll();
  m_nCount = 0;
  std::vector<PrinterEntry> printers;
  if (!m_pSystem->EnumPrinters(printers)) return;
  for (const auto& p : printers) {
    m_names.Add(p.name);
    m_ports.Add(p.port);
    ++m_nCount;
  }
}

CString CPrinterList::GetPrinterName(int index) const {
  if (m_nCount == 0 || index >= m_nCount) return "Error";
  // A negative index means the first printer, whereas GetPrinterDevice refuses it.
  return m_names[index <= 0 ? 0 : index];
}

CString CPrinterList::GetPortName(int index) const {
  if (m_nCount == 0 || index >= m_nCount) return "Error";
  return m_ports[index <= 0 ? 0 : index];
}

BOOL CPrinterList::CreateDeviceHandles(HGLOBAL* devMode, HGLOBAL* devNames, const char* device, const char* driver,
                                       const char* port) {
  // The first call only asks for the size, which includes the driver's private data.
  LONG size = DocumentProperties(*m_pSystem, device, nullptr, 0, nullptr, 0, 0);
  if (size <= 0) return FALSE;
  HGLOBAL mode = GlobalAlloc(GHND, static_cast<std::size_t>(size));
  if (!mode) return FALSE;
  auto* dm = static_cast<DEVMODE*>(GlobalLock(mode));
  LONG result = DocumentProperties(*m_pSystem, device, dm, GlobalSize(mode), nullptr, 0, DM_OUT_BUFFER);
  GlobalUnlock(mode);
  if (result != IDOK) {
    GlobalFree(mode);
    return FALSE;
  }

  std::size_t driverLen = std::strlen(driver), deviceLen = std::strlen(device), portLen = std::strlen(port);
  // 11 is the 8-byte header plus three terminators, which GHND's zero fill supplies.
  std::size_t total = driverLen + deviceLen + portLen + 11;
  // The offsets are 16-bit values.
  if (total > 0xFFFF) {
    GlobalFree(mode);
    return FALSE;
  }
  HGLOBAL names = GlobalAlloc(GHND, total);
  if (!names) {
    GlobalFree(mode);
    return FALSE;
  }
  auto* bytes = static_cast<char*>(GlobalLock(names));
  DEVNAMES dn;
  dn.wDriverOffset = 8;
  // For "winspool" and a 5-character device the offsets are 8, 17 and 23.
  dn.wDeviceOffset = static_cast<WORD>(9 + driverLen);
  dn.wOutputOffset = static_cast<WORD>(10 + driverLen + deviceLen);
  dn.wDefault = 0;
  std::memcpy(bytes, &dn, sizeof dn);
  std::memcpy(bytes + dn.wDriverOffset, driver, driverLen);
  std::memcpy(bytes + dn.wDeviceOffset, device, deviceLen);
  std::memcpy(bytes + dn.wOutputOffset, port, portLen);
  GlobalUnlock(names);

  // The old blocks are freed only once both new ones are complete, so a failure leaves the
  // caller's handles as they were. Both must be null or valid on entry.
  if (*devMode) GlobalFree(*devMode);
  if (*devNames) GlobalFree(*devNames);
  *devMode = mode;
  *devNames = names;
  return TRUE;
}

BOOL CPrinterList::GetPrinterDevice(HGLOBAL* devMode, HGLOBAL* devNames, int index) {
  if (index < 0 || index >= m_nCount) return FALSE;
  return CreateDeviceHandles(devMode, devNames, m_names[index], "winspool", m_ports[index]);
}
