/*
 * Keeps the printer records in step with the installed printers and measures the paper areas they
 * can print on. InitPrinters sets the order: load, validate, add a default record when none names
 * an installed printer, then measure the current one. m_printDrivers owns its records, so whatever
 * drops one frees its blocks and then deletes it. m_nCurPrintDriver indexes that list, and the
 * device-mode, dialog and capability calls work on the record it picks. While m_bNoPrinter is set,
 * measuring and the device-mode calls return at once.
 */
#include "print/PrinterRecords.h"

#include <algorithm>
#include <initializer_list>
#include <cstring>
#include <vector>

#include "platform/print/PrinterDevice.h"

namespace {

constexpr DWORD kPageFields = DM_PAPERSIZE | DM_ORIENTATION | DM_MEDIATYPE | DM_DEFAULTSOURCE;

// Reads one older printer file: a DEVMODE size line, a DEVNAMES size line,
// then both blocks. Null when the file is missing or empty; throws when it
// is not whole. The file is deleted once read.
CPrintDriver* ReadLegacyPrinterFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return nullptr;
  if (file.GetLength() == 0) return nullptr;
  CArchive ar(&file, CArchive::load, 4096);
  std::size_t sizes[2];
  for (std::size_t& size : sizes) {
    CString line;
    if (!ar.ReadString(line)) throw CArchiveException(CArchiveException::endOfFile);
    int n = StrToInt(line);
    // Bounding each size before anything is allocated keeps a damaged line from asking for a huge
    // or negative block.
    if (n < 0 || static_cast<std::size_t>(n) > CPrintDriver::kMaxBlockSize)
      throw CArchiveException(CArchiveException::genericException);
    size = static_cast<std::size_t>(n);
  }
  // Both blocks must fit in what is left after the two lines: sizes 220 and 60 need at least 280
  // bytes. The sum is taken as ULONGLONG so that it cannot wrap where size_t has 32 bits.
  if (static_cast<ULONGLONG>(sizes[0]) + sizes[1] > ar.GetRemaining())
    throw CArchiveException(CArchiveException::endOfFile);
  auto* driver = new CPrintDriver;
  try {
    driver->m_hDevMode = GlobalAlloc(GHND, sizes[0]);
    driver->m_hDevNames = GlobalAlloc(GHND, sizes[1]);
    if (!driver->m_hDevMode || !driver->m_hDevNames) throw CMemoryException();
    if (sizes[0]) ar.ReadExact(driver->m_hDevMode->bytes.data(), static_cast<UINT>(sizes[0]));
    if (sizes[1]) ar.ReadExact(driver->m_hDevNames->bytes.data(), static_cast<UINT>(sizes[1]));
    // The file is removed only after both blocks are read and it has been closed, so a failed read
    // leaves it on disk.
    ar.Close();
    file.Close();
    CFile::Remove(path);
  } catch (...) {
    driver->FreeBlocks();
    delete driver;
    throw;
  }
  return driver;
}

// Carries a private copy of the record's device mode, so SelectPrintDriver can change paper and
// orientation for measuring without touching the stored settings.
struct MeasureContext {
  CPrintSystem& system;
  CString device;
  std::vector<BYTE> devMode;  // the dialog's copy
};

// The printable area of the copy's page, one device pixel inside the
// printable area on every side.
RECT Measure(MeasureContext& ctx, float scaleX, float scaleY) {
  // Offsets and sizes are device pixels, the scales thousandths of an inch per pixel. At 600
  // pixels per inch an offset of 100 gives left = 101 * 1000 / 600 = 168, and a width of 4900
  // gives right = 4999 * 1000 / 600 = 8331, both truncated.
  PrinterMetrics m;
  if (!GetPrinterMetrics(ctx.system, ctx.device, reinterpret_cast<const DEVMODE*>(ctx.devMode.data()),
                         ctx.devMode.size(), m))
    throw CException("the printer cannot be measured");
  RECT r;
  r.left = static_cast<LONG>((m.physicalOffsetX + 1) * scaleX);
  r.top = static_cast<LONG>((m.physicalOffsetY + 1) * scaleY);
  r.right = static_cast<LONG>((m.horzRes + m.physicalOffsetX - 1) * scaleX);
  r.bottom = static_cast<LONG>((m.vertRes + m.physicalOffsetY - 1) * scaleY);
  return r;
}

}  // namespace

CPrinterRecords::CPrinterRecords() = default;

CPrinterRecords::CPrinterRecords(CPrintSystem& system) : m_printers(system) {}

CPrinterRecords::~CPrinterRecords() { FreePrintDrivers(); }

// settings is kept as a bare pointer and must stay valid while this object uses it. Until this is
// called FirstRun gives FALSE, so loading imports no older files and validation drops no
// duplicates.
void CPrinterRecords::AttachPrinterRecords(CSettings* settings, const CString& dataFolder,
                                           std::function<void()> redrawView) {
  m_pPrinterSettings = settings;
  m_strPrinterDataFolder = dataFolder;
  m_redrawView = std::move(redrawView);
}

void CPrinterRecords::RemoveDriver(INT_PTR i) {
  CPrintDriver* driver = DriverAt(i);
  m_printDrivers.RemoveAt(i);
  driver->FreeBlocks();
  delete driver;
}

void CPrinterRecords::FreePrintDrivers() {
  for (CObject* obj : m_printDrivers) {
    auto* driver = static_cast<CPrintDriver*>(obj);
    driver->FreeBlocks();
    delete driver;
  }
  m_printDrivers.RemoveAll();
}

void CPrinterRecords::InitPrinters() {
  RunGuarded(1141, [&] {
    // Cleared first because AddDefaultPrintDriver may set it again, and SelectPrintDriver then
    // returns without measuring.
    m_bNoPrinter = 0;
    if (m_printers.GetCount() < 1) {
      m_bNoPrinter = 1;
      return;
    }
    SerializePrintDrivers(FALSE);
    ValidatePrintDrivers();
    bool anyInstalled = false;
    for (CObject* obj : m_printDrivers) anyInstalled = anyInstalled || IsInstalled(static_cast<CPrintDriver*>(obj));
    if (!anyInstalled) AddDefaultPrintDriver();
    SelectPrintDriver(FALSE);
  });
}

void CPrinterRecords::SerializePrintDrivers(BOOL bStore) {
  CString path = m_strPrinterDataFolder + "/printDrivers.ini";
  RunGuarded(978, [&] {
    if (bStore) {
      // A run that never read the file knows nothing to replace it with.
      if (!m_bDriversLoaded) return;
      CSafeFile file;
      if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return;
      CArchive ar(&file, CArchive::store, 4096);
      ar << static_cast<LONG>(m_nCurPrintDriver);
      m_printDrivers.Serialize(ar, RUNTIME_CLASS(CPrintDriver));
      // Closing the archive flushes its buffer into the file, so it has to come before Commit.
      ar.Close();
      if (!file.Commit()) throw CFileException(CFileException::genericException, 0, path.str());
      return;
    }
    // Set before the read, so a missing or damaged file also counts as loaded and a later store
    // may replace it.
    m_bDriversLoaded = TRUE;
    CFile file;
    if (file.Open(path, CFile::modeRead) && file.GetLength() > 0) {
      CArchive ar(&file, CArchive::load, 4096);
      LONG current;
      ar >> current;
      // Records are read into a local array, so the present list stays as it is until take runs; a
      // failure while reading the index leaves it alone.
      CObArray loaded;
      // Takes the records read whole; the slots after a failed one are empty.
      auto take = [&] {
        FreePrintDrivers();
        m_nCurPrintDriver = current;
        for (CObject* obj : loaded)
          if (obj) m_printDrivers.Add(obj);
        loaded.RemoveAll();
      };
      try {
        loaded.Serialize(ar, RUNTIME_CLASS(CPrintDriver));
      } catch (...) {
        take();
        throw;
      }
      take();
      ar.Close();
      file.Close();
    }
  });
  // Runs after the file has been handled, since loading frees the list and would drop records
  // imported earlier.
  if (!bStore && FirstRun()) ImportLegacyPrinterFiles();
}

// Each file gives one record, but a paper and a disc file for the same device become a single
// record whose m_hDevModeCD comes from the disc file. Records for different devices stay apart,
// and each uses its own device mode for both purposes.
void CPrinterRecords::ImportLegacyPrinterFiles() {
  RunGuarded(1125, [&] {
    CPrintDriver* paper = ReadLegacyPrinterFile(m_strPrinterDataFolder + "/printer.ini");
    CPrintDriver* disc = nullptr;
    try {
      disc = ReadLegacyPrinterFile(m_strPrinterDataFolder + "/printerCD.ini");
    } catch (...) {
      // printer.ini is gone already: keep its record.
      if (paper) {
        // A copy rather than the same handle: CurrentDevMode may free and replace either block on
        // its own.
        paper->m_hDevModeCD = CopyGlobalBlock(paper->m_hDevMode);
        m_printDrivers.Add(paper);
      }
      throw;
    }
    if (paper && disc && paper->GetDeviceName() == disc->GetDeviceName()) {
      paper->m_hDevModeCD = CopyGlobalBlock(disc->m_hDevMode);
      disc->FreeBlocks();
      delete disc;
      disc = nullptr;
    }
    if (paper) {
      if (!paper->m_hDevModeCD) paper->m_hDevModeCD = CopyGlobalBlock(paper->m_hDevMode);
      m_printDrivers.Add(paper);
    }
    if (disc) {
      disc->m_hDevModeCD = CopyGlobalBlock(disc->m_hDevMode);
      m_printDrivers.Add(disc);
    }
  });
}

int CPrinterRecords::FindInstalledPrinter(const char* name) const {
  int found = -1;
  RunGuarded(1016, [&] {
    for (int i = 0; i < m_printers.GetCount(); ++i) {
      if (m_printers.GetPrinterName(i) == name) {
        found = i;
        return;
      }
    }
  });
  return found;
}

BOOL CPrinterRecords::IsInstalled(const CPrintDriver* driver) const {
  CString device = driver->GetDeviceName();
  return !device.IsEmpty() && FindInstalledPrinter(device) >= 0;
}

void CPrinterRecords::ValidatePrintDrivers() {
  RunGuarded(1124, [&] {
    // The loop header has no increment: RemoveDriver shifts the next record into slot i, so i
    // moves on only when the record stays.
    for (INT_PTR i = 0; i < m_printDrivers.GetSize();) {
      CPrintDriver* driver = DriverAt(i);
      bool keep = driver->HasValidBlocks();
      if (keep) {
        int index = FindInstalledPrinter(driver->GetDeviceName());
        // A printer that is not installed now keeps its record as it is; an
        // installed one must still be the printer the record was made for.
        if (index >= 0 &&
            m_printers.GetPrinterDevice(&driver->m_hCheckDevMode, &driver->m_hCheckDevNames, index))
          keep = driver->GetDriverVersion(false) == driver->GetDriverVersion(true);
      }
      if (keep)
        ++i;
      else
        RemoveDriver(i);
    }
    if (FirstRun()) {
      for (INT_PTR i = 0; i < m_printDrivers.GetSize();) {
        CString device = DriverAt(i)->GetDeviceName();
        bool duplicate = false;
        // Looking only forward removes the earlier record: devices A, B, A become B, A.
        for (INT_PTR j = i + 1; j < m_printDrivers.GetSize() && !duplicate; ++j)
          duplicate = DriverAt(j)->GetDeviceName() == device;
        if (duplicate)
          RemoveDriver(i);
        else
          ++i;
      }
    }
    if (m_nCurPrintDriver < 0 || m_nCurPrintDriver >= m_printDrivers.GetSize()) m_nCurPrintDriver = 0;
    // The current record must name a printer that can print now.
    if (m_nCurPrintDriver < m_printDrivers.GetSize() && !IsInstalled(DriverAt(m_nCurPrintDriver))) {
      for (INT_PTR i = 0; i < m_printDrivers.GetSize(); ++i) {
        if (IsInstalled(DriverAt(i))) {
          m_nCurPrintDriver = static_cast<int>(i);
          break;
        }
      }
    }
  });
}

void CPrinterRecords::AddDefaultPrintDriver() {
  RunGuarded(1126, [&] {
    auto* driver = new CPrintDriver;
    int index = -1;
    CString name = m_printers.GetSystem().GetDefaultPrinter();
    if (!name.IsEmpty()) index = FindInstalledPrinter(name);
    bool built = index >= 0 && m_printers.GetPrinterDevice(&driver->m_hDevMode, &driver->m_hDevNames, index);
    if (!built) built = m_printers.GetPrinterDevice(&driver->m_hDevMode, &driver->m_hDevNames, 0);
    if (built) driver->m_hDevModeCD = CopyGlobalBlock(driver->m_hDevMode);
    // The list takes the record only when all three blocks exist; otherwise it is freed here and
    // the program runs as without a printer.
    if (built && driver->m_hDevMode && driver->m_hDevNames && driver->m_hDevModeCD) {
      m_printDrivers.Add(driver);
      m_nCurPrintDriver = static_cast<int>(m_printDrivers.GetSize() - 1);
    } else {
      m_bNoPrinter = 1;
      driver->FreeBlocks();
      delete driver;
    }
  });
}

CPrintDriver* CPrinterRecords::GetCurrentPrintDriver() const { return DriverAt(m_nCurPrintDriver); }

void CPrinterRecords::SelectPrintDriver(BOOL bRedraw) {
  if (m_bNoPrinter) return;
  int step = 1;
  RunGuardedSteps(1019, " - Step: ", step, [&] {
    // The Letter area as a landscape page sees it, kept for comparison with the new one at the
    // end; a change in the A4 area alone causes no repaint.
    RECT before = GetPrintableRect(11000, 8500);
    step = 2;
    CPrintDriver* driver = GetCurrentPrintDriver();
    step = 3;
    MeasureContext ctx{m_printers.GetSystem(), driver->GetDeviceName(), {}};
    if (!driver->m_hDevMode || !IsValidDevMode(driver->m_hDevMode->bytes.data(), GlobalSize(driver->m_hDevMode)))
      throw CException("the record has no device mode");
    ctx.devMode = driver->m_hDevMode->bytes;
    step = 4;
    PrinterMetrics metrics;
    if (!GetPrinterMetrics(ctx.system, ctx.device, reinterpret_cast<const DEVMODE*>(ctx.devMode.data()),
                           ctx.devMode.size(), metrics) ||
        metrics.logPixelsX <= 0 || metrics.logPixelsY <= 0) {
      // A print service that is down keeps the areas; printing says why.
      if (!ctx.system.IsReachable()) return;
      throw CException("no printer device context");
    }
    step = 5;
    float scaleX = 1000.0f / static_cast<float>(metrics.logPixelsX);
    float scaleY = 1000.0f / static_cast<float>(metrics.logPixelsY);
    auto* dm = reinterpret_cast<DEVMODE*>(ctx.devMode.data());
    dm->dmMediaType = 0;
    dm->dmDefaultSource = 0;
    // Both papers are measured in portrait, because GetPrintableRect swaps the sides itself for
    // landscape pages.
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmPaperSize = DMPAPER_A4;
    dm->dmFields |= kPageFields;
    RECT a4 = Measure(ctx, scaleX, scaleY);
    dm->dmPaperSize = DMPAPER_LETTER;
    dm->dmFields |= DM_PAPERSIZE;
    RECT letter = Measure(ctx, scaleX, scaleY);
    // Stored only after both measurements succeeded, so a failure on Letter does not leave a new
    // A4 area beside an old Letter one.
    m_rcPrintableA4 = a4;
    m_rcPrintableLetter = letter;
    step = 14;
    if (bRedraw && m_pPrinterSettings && m_pPrinterSettings->m_bGuides && m_redrawView) {
      RECT after = GetPrintableRect(11000, 8500);
      if (std::memcmp(&before, &after, sizeof before) != 0) m_redrawView();
    }
  });
}

RECT CPrinterRecords::GetPrintableRect(int width, int height) const {
  // An 11000 x 8500 page takes the Letter area and, being wider than high, gets it transposed:
  // {250, 170, 8250, 10830} becomes {170, 250, 10830, 8250}. A square page is transposed too.
  const RECT& r = (width == 11000 || height == 11000) ? m_rcPrintableLetter : m_rcPrintableA4;
  if (width < height) return r;
  return RECT{r.top, r.left, r.bottom, r.right};
}

RECT CPrinterRecords::GetPagePrintableRect(const RECT& page) const {
  return GetPrintableRect(page.right - page.left, page.bottom - page.top);
}

HGLOBAL& CPrinterRecords::CurrentDevMode(BOOL bDisc) {
  CPrintDriver* driver = GetCurrentPrintDriver();
  HGLOBAL& block = bDisc ? driver->m_hDevModeCD : driver->m_hDevMode;
  // With mode 0 and no buffers the call returns the size the printer needs; an answer of 0 or less
  // leaves the block as it is.
  LONG needed = DocumentProperties(m_printers.GetSystem(), driver->GetDeviceName(), nullptr, 0, nullptr, 0, 0);
  if (needed > 0 && GlobalSize(block) < static_cast<std::size_t>(needed)) {
    // The printer's device mode outgrew the stored block: move it into one
    // of the printer's size.
    HGLOBAL grown = GlobalAlloc(GHND, static_cast<std::size_t>(needed));
    if (!grown) throw CMemoryException();
    // GHND clears the new block, so the part past the old bytes is zero: 900 bytes moved into 1200
    // leave 300 zero bytes.
    if (block) std::memcpy(grown->bytes.data(), block->bytes.data(), block->bytes.size());
    GlobalFree(block);
    block = grown;
  }
  return block;
}

void CPrinterRecords::PassDevMode(BOOL bDisc, DWORD mode) {
  CPrintDriver* driver = GetCurrentPrintDriver();
  CString device = driver->GetDeviceName();
  HGLOBAL& block = CurrentDevMode(bDisc);
  std::size_t size = GlobalSize(block);
  auto* dm = static_cast<DEVMODE*>(GlobalLock(block));
  if (!dm) return;
  // A block that holds no valid device mode is rebuilt from the printer's.
  const DEVMODE* in = IsValidDevMode(dm, size) ? dm : nullptr;
  // Without the dialog the printer takes only fields marked in dmFields, so the page fields are
  // marked before they are merged.
  if (in && (mode & DM_IN_BUFFER) && !(mode & DM_IN_PROMPT)) dm->dmFields |= kPageFields;
  // The input is a separate copy because the same call writes its output into the stored block.
  // When in is null the two input flags are dropped, so the printer fills the block with its own
  // settings and no dialog opens.
  std::vector<BYTE> copy(block->bytes);
  DocumentProperties(m_printers.GetSystem(), device, dm, size, in ? reinterpret_cast<DEVMODE*>(copy.data()) : nullptr,
                     copy.size(), in ? mode : (mode & ~(DM_IN_BUFFER | DM_IN_PROMPT)));
  GlobalUnlock(block);
}

void CPrinterRecords::ShowDevModeProperties(BOOL bDisc) {
  RunGuarded(1130, [&] {
    if (m_bNoPrinter) return;
    PassDevMode(bDisc, DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER);
  });
}

void CPrinterRecords::UpdateDevMode(BOOL bDisc) {
  RunGuarded(1129, [&] {
    if (m_bNoPrinter) return;
    PassDevMode(bDisc, DM_IN_BUFFER | DM_OUT_BUFFER);
  });
}

BOOL CPrinterRecords::GetCapabilityList(const char* kind, BOOL bDisc, CStringArray& names, CDWordArray& ids) {
  (void)bDisc;  // the printer is asked without a device mode, whichever is meant
  BOOL result = FALSE;
  int step = 1;
  RunGuardedSteps(1069, " - Step ", step, [&] {
    CPrintDriver* driver = GetCurrentPrintDriver();
    CString device = DevNamesDevice(driver->m_hDevNames);
    CString port = DevNamesPort(driver->m_hDevNames);
    // width and idWidth are the slot sizes DeviceCapabilities uses for each kind: names of 64 or
    // 24 characters, ids as DWORD for media and WORD for bins and papers. An unknown kind leaves
    // nameCap 0, so the count is 0 and the result FALSE.
    WORD nameCap = 0, idCap = 0;
    std::size_t width = 0, idWidth = 0;
    if (std::strcmp(kind, "media") == 0) {
      nameCap = DC_MEDIATYPENAMES, idCap = DC_MEDIATYPES, width = 64, idWidth = 4;
    } else if (std::strcmp(kind, "bin") == 0) {
      nameCap = DC_BINNAMES, idCap = DC_BINS, width = 24, idWidth = 2;
    } else if (std::strcmp(kind, "paper") == 0) {
      nameCap = DC_PAPERNAMES, idCap = DC_PAPERS, width = 64, idWidth = 2;
    }
    CPrintSystem& system = m_printers.GetSystem();
    int count = nameCap ? DeviceCapabilities(system, device, port, nameCap, nullptr, 0, nullptr) : 0;
    step = 5;
    if (count <= 0) return;
    std::vector<char> nameBuf(static_cast<std::size_t>(count) * width);
    std::vector<char> idBuf(static_cast<std::size_t>(count) * idWidth);
    // Each buffer is sized for the count first given; a printer that now
    // answers otherwise fails the fetch instead of overrunning it.
    int gotNames = DeviceCapabilities(system, device, port, nameCap, nameBuf.data(), nameBuf.size(), nullptr);
    int gotIds = DeviceCapabilities(system, device, port, idCap, idBuf.data(), idBuf.size(), nullptr);
    // The smallest of the three answers keeps names and ids paired: a count of 5 with 5 names and
    // 4 ids adds four pairs. A failed fetch answers below 1 and adds nothing.
    int n = std::min({count, gotNames, gotIds});
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) {
      const char* slot = nameBuf.data() + static_cast<std::size_t>(i) * width;
      // A name that fills its slot has no terminator, so the length is bounded by the slot width.
      names.Add(CString(slot, static_cast<int>(strnlen(slot, width))));
      DWORD id = 0;
      if (idWidth == 4) {
        std::memcpy(&id, idBuf.data() + static_cast<std::size_t>(i) * 4, 4);
      } else {
        WORD w;
        std::memcpy(&w, idBuf.data() + static_cast<std::size_t>(i) * 2, 2);
        id = w;
      }
      ids.Add(id);
    }
    result = TRUE;
  });
  return result;
}

BOOL CPrinterRecords::IsPrintingOnCD(BOOL bCalibrationPage, int discSheetHeight, const CString& discMode,
                                     const CSettings& settings) {
  BOOL result = FALSE;
  RunGuarded(1132, [&] {
    // Disc 2 counts only in "Double" mode: with disc 1 off, disc 2 on and discMode "Single" the
    // result is FALSE.
    result = !bCalibrationPage && discSheetHeight == 5500 &&
             (settings.m_bPrintDisc1 || (settings.m_bPrintDisc2 && discMode == "Double"));
  });
  return result;
}
