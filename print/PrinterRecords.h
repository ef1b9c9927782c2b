// The application's printers: the installed-printer list, the printer
// records of printDrivers.ini with the current one, and the printable areas
// measured on it. The application object derives from this class (or holds
// one) and tells it, once, where its settings and data folder are and how to
// repaint the view.
#pragma once

#include <functional>

#include "platform/Core.h"
#include "print/PrintDriver.h"
#include "print/PrinterList.h"
#include "shell/Settings.h"

class CPrinterRecords {
 public:
  // m_printers lists the installed printers of the process's print system.
  CPrinterRecords();
  explicit CPrinterRecords(CPrintSystem& system);
  // Frees every record and its blocks.
  virtual ~CPrinterRecords();
  CPrinterRecords(const CPrinterRecords&) = delete;
  CPrinterRecords& operator=(const CPrinterRecords&) = delete;

  // What the operations below read: the settings record (first-run flag,
  // guides), the data folder (without a trailing "/") and the view's repaint
  // for a changed printable area (may be empty).
  void AttachPrinterRecords(CSettings* settings, const CString& dataFolder, std::function<void()> redrawView);

  // Start-up, once: with at least one installed printer loads the records,
  // validates them, adds one for the default printer when none names an
  // installed printer, and activates the current one; else sets
  // m_bNoPrinter. "Error 1141".
  void InitPrinters();
  // Stores (TRUE) or loads (FALSE) printDrivers.ini; loading imports the
  // older printer files on a first start. A store in a run that never loaded
  // the file (no printer installed, print server down) leaves the file as it
  // is. The file is written safely. A load that fails part-way keeps the
  // records read whole before the failure. "Error 978".
  void SerializePrintDrivers(BOOL bStore);
  // Reads printer.ini and printerCD.ini into records and deletes them; a
  // file that cannot be read is kept, and the record of one already read
  // and deleted is kept too. "Error 1125".
  void ImportLegacyPrinterFiles();
  // Drops records whose blocks are not valid or whose installed printer now
  // reports another driver version; records of printers not installed now
  // are kept. On a first start also drops duplicate devices (the last one
  // stays). Brings the current index onto a record of an installed printer
  // where there is one. "Error 1124".
  void ValidatePrintDrivers();
  // Appends a record for the default printer (else the first installed one)
  // and makes it current, or sets m_bNoPrinter. "Error 1126".
  void AddDefaultPrintDriver();
  // The current record; throws CIndexException when there is none.
  CPrintDriver* GetCurrentPrintDriver() const;
  // Index of the installed printer of exactly that name, -1 when none or on
  // failure ("Error 1016").
  int FindInstalledPrinter(const char* name) const;
  // TRUE when the record's device is an installed printer.
  BOOL IsInstalled(const CPrintDriver* driver) const;
  // Frees the blocks of every record and the records, and empties the list.
  void FreePrintDrivers();

  // Activates the current record: measures the A4 and Letter printable areas
  // on its paper device mode; with bRedraw repaints the view when guides are
  // shown and the Letter area changed. "Error 1019 - Step: ".
  void SelectPrintDriver(BOOL bRedraw);
  // Thousandths of an inch: the Letter area for a page with a side of 11000,
  // else the A4 area; transposed when the page is not higher than wide.
  RECT GetPrintableRect(int width, int height) const;
  RECT GetPagePrintableRect(const RECT& page) const;
  // The printer's options dialog on the current record's disc or paper
  // device mode. "Error 1130".
  void ShowDevModeProperties(BOOL bDisc);
  // Brings the current record's disc or paper device mode through the
  // printer, so that the changed fields are completed. "Error 1129".
  void UpdateDevMode(BOOL bDisc);
  // kind "media", "bin" or "paper": appends the printer's names and ids;
  // FALSE when it offers none. "Error 1069 - Step ".
  BOOL GetCapabilityList(const char* kind, BOOL bDisc, CStringArray& names, CDWordArray& ids);
  // TRUE when the job prints directly on a disc: not the calibration sheet,
  // a disc template whose sheet is 5500 high, and disc 1 chosen, or disc 2
  // in a "Double" design. "Error 1132" gives FALSE.
  static BOOL IsPrintingOnCD(BOOL bCalibrationPage, int discSheetHeight, const CString& discMode,
                             const CSettings& settings);

  CPrinterList m_printers;
  CObArray m_printDrivers;
  int m_nCurPrintDriver = 0;
  BYTE m_bNoPrinter = 0;
  RECT m_rcPrintableA4{0, 0, 0, 0};
  RECT m_rcPrintableLetter{0, 0, 0, 0};

 private:
  BOOL FirstRun() const { return m_pPrinterSettings && m_pPrinterSettings->m_bFirstRun; }
  CPrintDriver* DriverAt(INT_PTR i) const { return static_cast<CPrintDriver*>(m_printDrivers[i]); }
  void RemoveDriver(INT_PTR i);
  // A device mode of the current record, grown to the printer's size when
  // needed.
  HGLOBAL& CurrentDevMode(BOOL bDisc);
  void PassDevMode(BOOL bDisc, DWORD mode);

  CSettings* m_pPrinterSettings = nullptr;
  CString m_strPrinterDataFolder;
  std::function<void()> m_redrawView;
  BOOL m_bDriversLoaded = FALSE;
};
