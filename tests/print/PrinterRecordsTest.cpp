/*
 * Checks the printer list and the stored printer records against a fake print system: import of
 * older files, validation, start-up, printable areas, capability lists and device modes. Fixture
 * joins the fake printers, a temporary folder and the settings to one CPrinterRecords, and Rebuild
 * replaces only that object, which is how a test plays another program run on the same folder.
 * Tests mostly build records through RecordFor, edit their blocks or the fake printers directly,
 * and then call the step they check. Records that a test keeps out of the record list it frees
 * itself.
 */
#include "print/PrinterRecords.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/print/PrinterDevice.h"
#include "tests/print/PrintTestSupport.h"

namespace {

// The records refer to the fake system and the settings, so they are declared last and destroyed
// first.
struct Fixture {
  FakePrinters fake;
  PrintTempDir dir;
  CSettings settings;
  int redraws = 0;
  std::unique_ptr<CPrinterRecords> records;

  explicit Fixture(bool firstRun = false) {
    // This flag decides whether the older files are imported and whether several records for one
    // device are reduced to one.
    settings.m_bFirstRun = firstRun ? 1 : 0;
    Rebuild();
  }
  // A new application run: the printer list is read again.
  void Rebuild() {
    records = std::make_unique<CPrinterRecords>(fake.system);
    records->AttachPrinterRecords(&settings, dir.Path(), [this] { ++redraws; });
  }
  CPrintDriver* Driver(int i) const { return static_cast<CPrintDriver*>(records->m_printDrivers[i]); }
  // A record for an installed printer, built as the printer builds it.
  CPrintDriver* RecordFor(int printer) {
    // The disc mode is a block of its own, so the two modes can be edited apart. The caller either
    // adds the record to m_printDrivers or calls FreeBlocks and deletes it.
    auto* d = new CPrintDriver;
    EXPECT_TRUE(records->m_printers.GetPrinterDevice(&d->m_hDevMode, &d->m_hDevNames, printer));
    d->m_hDevModeCD = CopyGlobalBlock(d->m_hDevMode);
    return d;
  }
  // Device names in record order, so one comparison checks both which records there are and their
  // order.
  std::vector<CString> Devices() const {
    std::vector<CString> out;
    for (INT_PTR i = 0; i < records->m_printDrivers.GetSize(); ++i) out.push_back(Driver(static_cast<int>(i))->GetDeviceName());
    return out;
  }
};

// Points into the block and copies nothing. A call that changes or replaces the block can leave it
// stale, so tests ask again after each update.
const DEVMODE* Mode(HGLOBAL h) { return reinterpret_cast<const DEVMODE*>(h->bytes.data()); }
const DEVMODE_CUPS* Extra(HGLOBAL h) { return GetCupsExtra(Mode(h), GlobalSize(h)); }

// An older printer file: the DEVMODE size line, the DEVNAMES size line, both
// blocks.
void WriteLegacyFile(const CString& path, CPrintDriver* from) {
  // Only the paper mode is written, never m_hDevModeCD; settings meant for a disc file must
  // therefore be made in m_hDevMode.
  std::vector<BYTE> b;
  Append(b, std::to_string(GlobalSize(from->m_hDevMode)) + "\r\n" + std::to_string(GlobalSize(from->m_hDevNames)) +
                "\r\n");
  Append(b, from->m_hDevMode->bytes);
  Append(b, from->m_hDevNames->bytes);
  PutBytes(path, b);
}

}  // namespace

TEST(PrinterList, NamesPortsAndTheirEdges) {
  FakePrinters fake;
  CPrinterList list(fake.system);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetPrinterName(0), "Disc A");
  // A negative index gives the first printer's name, while an index past the end gives "Error"; an
  // empty list gives "Error" for both.
  EXPECT_EQ(list.GetPrinterName(-3), "Disc A");
  EXPECT_EQ(list.GetPrinterName(2), "Plain");
  EXPECT_EQ(list.GetPrinterName(3), "Error");
  EXPECT_EQ(list.GetPortName(1), "usb://b");

  CFakePrintSystem none;
  CPrinterList empty(none);
  EXPECT_EQ(empty.GetCount(), 0);
  EXPECT_EQ(empty.GetPrinterName(0), "Error");
  EXPECT_EQ(empty.GetPortName(-1), "Error");
}

TEST(PrinterList, DeviceNamesBlockLayout) {
  CFakePrintSystem system;
  system.AddPrinter("P", "12345");
  CPrinterList list(system);
  HGLOBAL mode = nullptr, names = nullptr;
  // Unlike the name lookup, this refuses a negative index.
  EXPECT_FALSE(list.GetPrinterDevice(&mode, &names, -1));
  ASSERT_TRUE(list.GetPrinterDevice(&mode, &names, 0));
  // Four 2-byte fields make 8, "winspool" with its zero 9, "P" 2 and "12345" 6: the strings start
  // at 8, 17 and 19, and the block ends at 25.
  ASSERT_EQ(GlobalSize(names), 25u);
  DEVNAMES dn;
  std::memcpy(&dn, names->bytes.data(), sizeof dn);
  EXPECT_EQ(dn.wDriverOffset, 8);
  EXPECT_EQ(dn.wDeviceOffset, 17);
  EXPECT_EQ(dn.wOutputOffset, 19);
  EXPECT_EQ(dn.wDefault, 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(names->bytes.data()) + 8, "winspool");
  EXPECT_STREQ(reinterpret_cast<const char*>(names->bytes.data()) + 19, "12345");
  EXPECT_TRUE(IsValidDevMode(mode->bytes.data(), GlobalSize(mode)));
  // A printer that cannot be asked leaves the handles as they were.
  HGLOBAL keepMode = mode, keepNames = names;
  // The list still holds the printer; only asking it fails. As the handles keep their old blocks,
  // the test still owns both and frees them below.
  system.m_bReachable = FALSE;
  EXPECT_FALSE(list.GetPrinterDevice(&mode, &names, 0));
  EXPECT_EQ(mode, keepMode);
  EXPECT_EQ(names, keepNames);
  GlobalFree(mode);
  GlobalFree(names);
}

TEST(PrinterRecords, FirstStartImportsTheOlderFilesOfOneDevice) {
  Fixture f(true);
  CPrintDriver* paper = f.RecordFor(0);
  CPrintDriver* disc = f.RecordFor(0);
  // Sets the disc file apart from the paper file, so the checks below can tell which block went
  // where.
  reinterpret_cast<DEVMODE*>(disc->m_hDevMode->bytes.data())->dmCopies = 9;
  WriteLegacyFile(f.dir.File("printer.ini"), paper);
  WriteLegacyFile(f.dir.File("printerCD.ini"), disc);
  f.records->SerializePrintDrivers(FALSE);
  // Two files for one device become one record: the paper file gives its paper mode, the disc file
  // its disc mode.
  ASSERT_EQ(f.Devices(), std::vector<CString>{"Disc A"});
  EXPECT_EQ(f.Driver(0)->m_hDevMode->bytes, paper->m_hDevMode->bytes);
  EXPECT_EQ(f.Driver(0)->m_hDevModeCD->bytes, disc->m_hDevMode->bytes);
  EXPECT_FALSE(FileExists(f.dir.File("printer.ini")));
  EXPECT_FALSE(FileExists(f.dir.File("printerCD.ini")));
  // These two were only written to files and never entered the list, so they are freed here.
  for (CPrintDriver* d : {paper, disc}) {
    d->FreeBlocks();
    delete d;
  }
}

TEST(PrinterRecords, FirstStartImportsTheOlderFilesOfTwoDevices) {
  Fixture f(true);
  CPrintDriver* paper = f.RecordFor(1);
  CPrintDriver* disc = f.RecordFor(0);
  WriteLegacyFile(f.dir.File("printer.ini"), paper);
  WriteLegacyFile(f.dir.File("printerCD.ini"), disc);
  // An empty printDrivers.ini does not keep the older files from being imported.
  PutBytes(f.dir.File("printDrivers.ini"), {});
  f.records->SerializePrintDrivers(FALSE);
  // Different devices give a record each, the paper printer first and current. Each record uses
  // its one mode for both paper and disc.
  ASSERT_EQ(f.Devices(), (std::vector<CString>{"Disc B", "Disc A"}));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(f.Driver(i)->m_hDevModeCD->bytes, f.Driver(i)->m_hDevMode->bytes);
  EXPECT_EQ(f.records->m_nCurPrintDriver, 0);
  for (CPrintDriver* d : {paper, disc}) {
    d->FreeBlocks();
    delete d;
  }
}

TEST(PrinterRecords, ABrokenDiscFileKeepsThePaperRecord) {
  Fixture f(true);
  PrintMessages boxes;
  CPrintDriver* paper = f.RecordFor(1);
  WriteLegacyFile(f.dir.File("printer.ini"), paper);
  // The size lines promise 900 and 25 bytes but only 3 follow, so the read fails and one message
  // box comes up.
  PutBytes(f.dir.File("printerCD.ini"), {'9', '0', '0', '\n', '2', '5', '\n', 1, 2, 3});
  f.records->SerializePrintDrivers(FALSE);
  EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Error 1125"});
  // printer.ini was read and deleted: its record is kept.
  EXPECT_FALSE(FileExists(f.dir.File("printer.ini")));
  ASSERT_EQ(f.Devices(), std::vector<CString>{"Disc B"});
  EXPECT_EQ(f.Driver(0)->m_hDevMode->bytes, paper->m_hDevMode->bytes);
  // Without a readable disc file the paper mode serves for the disc too.
  EXPECT_EQ(f.Driver(0)->m_hDevModeCD->bytes, paper->m_hDevMode->bytes);
  EXPECT_TRUE(FileExists(f.dir.File("printerCD.ini")));
  paper->FreeBlocks();
  delete paper;
}

TEST(PrinterRecords, OlderFilesAreLeftAloneWhenEmptyOrNotTheFirstStart) {
  Fixture later(false);
  CPrintDriver* paper = later.RecordFor(0);
  WriteLegacyFile(later.dir.File("printer.ini"), paper);
  later.records->SerializePrintDrivers(FALSE);
  EXPECT_TRUE(later.Devices().empty());
  EXPECT_TRUE(FileExists(later.dir.File("printer.ini")));

  Fixture first(true);
  // An empty printer.ini is passed over and stays, while the disc file is still imported on its
  // own and then deleted.
  PutBytes(first.dir.File("printer.ini"), {});
  WriteLegacyFile(first.dir.File("printerCD.ini"), paper);
  first.records->SerializePrintDrivers(FALSE);
  EXPECT_EQ(first.Devices(), std::vector<CString>{"Disc A"});
  EXPECT_TRUE(FileExists(first.dir.File("printer.ini")));
  EXPECT_FALSE(FileExists(first.dir.File("printerCD.ini")));
  paper->FreeBlocks();
  delete paper;
}

TEST(PrinterRecords, ValidationDropsChangedPrintersAndKeepsMissingOnes) {
  Fixture f;
  f.records->m_printDrivers.Add(f.RecordFor(0));  // Disc A, unchanged
  f.records->m_printDrivers.Add(f.RecordFor(1));  // Disc B, its driver changes below
  f.records->m_printDrivers.Add(f.RecordFor(2));  // Plain, uninstalled below
  f.records->m_printDrivers.Add(f.RecordFor(0));
  f.records->m_nCurPrintDriver = 1;
  f.records->SerializePrintDrivers(TRUE);  // not loaded in this run: nothing written
  EXPECT_FALSE(FileExists(f.dir.File("printDrivers.ini")));

  // With one media type fewer, Disc B no longer matches the mode stored in its record, and that
  // record is dropped.
  f.fake.system.m_printers[1].caps.mediaTypes.pop_back();
  f.fake.system.m_printers.erase(f.fake.system.m_printers.begin() + 2);
  // Validation goes by the loaded list, so the list has to be read again after the printers
  // change.
  f.records->m_printers.LoadPrinters();
  f.records->ValidatePrintDrivers();
  EXPECT_EQ(f.Devices(), (std::vector<CString>{"Disc A", "Plain", "Disc A"}));
  // The index is not shifted; it now names a printer that is not installed,
  // so the first installed one becomes current.
  EXPECT_EQ(f.records->m_nCurPrintDriver, 0);
  // Only a record whose printer is installed gets a check mode; Plain, kept though missing, has
  // none.
  EXPECT_NE(f.Driver(0)->m_hCheckDevMode, nullptr);
  EXPECT_EQ(f.Driver(1)->m_hCheckDevMode, nullptr);
  // Not a first start: duplicates stay.
  EXPECT_EQ(f.records->FindInstalledPrinter("Plain"), -1);
  // Names are compared with their case.
  EXPECT_EQ(f.records->FindInstalledPrinter("disc a"), -1);
  // The result is an index into the printer list, not the records: Disc B has lost its record but
  // is still printer 1.
  EXPECT_EQ(f.records->FindInstalledPrinter("Disc B"), 1);
}

TEST(PrinterRecords, FirstStartKeepsTheLastOfSeveralRecordsForADevice) {
  Fixture f(true);
  for (int i = 0; i < 3; ++i) {
    CPrintDriver* d = f.RecordFor(1);
    d->m_nOffsetX = i;
    f.records->m_printDrivers.Add(d);
  }
  // The list is now B(0), A, B(1), B(2), with offsets in brackets. Keeping the last record of each
  // device leaves A, B(2).
  f.records->m_printDrivers.InsertAt(1, f.RecordFor(0));
  // An index outside the list falls back to 0.
  f.records->m_nCurPrintDriver = 7;
  f.records->ValidatePrintDrivers();
  ASSERT_EQ(f.Devices(), (std::vector<CString>{"Disc A", "Disc B"}));
  EXPECT_EQ(f.Driver(1)->m_nOffsetX, 2);
  EXPECT_EQ(f.records->m_nCurPrintDriver, 0);
}

TEST(PrinterRecords, ValidationDropsRecordsWithBrokenBlocks) {
  Fixture f;
  CPrintDriver* broken = f.RecordFor(0);
  // Cut to 100 bytes the block no longer holds a whole device mode, so the record goes although
  // Disc A is installed.
  broken->m_hDevMode->bytes.resize(100);
  f.records->m_printDrivers.Add(broken);
  f.records->m_printDrivers.Add(f.RecordFor(1));
  f.records->ValidatePrintDrivers();
  EXPECT_EQ(f.Devices(), std::vector<CString>{"Disc B"});
}

TEST(PrinterRecords, StartUpMakesARecordForTheDefaultPrinterAndStoresIt) {
  Fixture f;
  f.records->InitPrinters();
  EXPECT_EQ(f.records->m_bNoPrinter, 0);
  // The default printer gets the record, although Disc A comes first in the list.
  ASSERT_EQ(f.Devices(), std::vector<CString>{"Disc B"});
  EXPECT_EQ(f.Driver(0)->m_hDevModeCD->bytes, f.Driver(0)->m_hDevMode->bytes);
  f.Driver(0)->m_nOffsetX = 12;
  f.records->SerializePrintDrivers(TRUE);

  // The next start loads and keeps it.
  f.Rebuild();
  f.records->InitPrinters();
  ASSERT_EQ(f.Devices(), std::vector<CString>{"Disc B"});
  EXPECT_EQ(f.Driver(0)->m_nOffsetX, 12);

  // Without a default printer the first one is taken.
  f.fake.system.m_strDefault = "";
  f.records->AddDefaultPrintDriver();
  // The new record goes at the end and becomes current; the stored one stays.
  EXPECT_EQ(f.Devices(), (std::vector<CString>{"Disc B", "Disc A"}));
  EXPECT_EQ(f.records->m_nCurPrintDriver, 1);
}

TEST(PrinterRecords, NoPrinterOrNoServerLeavesTheStoredRecords) {
  Fixture f;
  f.records->InitPrinters();
  f.records->SerializePrintDrivers(TRUE);
  std::vector<BYTE> before = GetBytes(f.dir.File("printDrivers.ini"));
  ASSERT_FALSE(before.empty());

  for (bool serverDown : {true, false}) {
    if (serverDown) f.fake.system.m_bReachable = FALSE;
    else f.fake.system.m_printers.clear();
    f.Rebuild();
    f.records->InitPrinters();
    EXPECT_EQ(f.records->m_bNoPrinter, 1);
    EXPECT_TRUE(f.Devices().empty());
    f.records->SelectPrintDriver(TRUE);  // does nothing
    // The record list is empty here. Writing it would wipe the stored records, so the file must
    // stay byte for byte the same.
    f.records->SerializePrintDrivers(TRUE);
    EXPECT_EQ(GetBytes(f.dir.File("printDrivers.ini")), before);
  }
}

TEST(PrinterRecords, RecordsOfPrintersNotInstalledNowSurviveARun) {
  Fixture f;
  f.records->InitPrinters();  // Disc B
  f.records->SerializePrintDrivers(TRUE);
  f.fake.system.m_printers.erase(f.fake.system.m_printers.begin() + 1);
  f.Rebuild();
  f.records->InitPrinters();
  // Disc B is kept; a record for an installed printer is added and current.
  EXPECT_EQ(f.Devices(), (std::vector<CString>{"Disc B", "Disc A"}));
  EXPECT_EQ(f.records->m_nCurPrintDriver, 1);
  f.records->SerializePrintDrivers(TRUE);
  f.Rebuild();
  // Loads without InitPrinters, so the result is what the file holds and not what start-up would
  // add.
  f.records->SerializePrintDrivers(FALSE);
  EXPECT_EQ(f.Devices(), (std::vector<CString>{"Disc B", "Disc A"}));
}

TEST(PrinterRecords, PrintableAreasOfTheCurrentPrinter) {
  Fixture f;
  f.records->InitPrinters();
  // 300 dpi, 0.25 in margins, one pixel inside on every side.
  const RECT letter{253, 253, 8246, 10746};
  const RECT a4{253, 253, 8013, 11436};
  struct Case {
    int w, h;
    RECT expected;
  };
  // A wide page takes the upright area with its axes exchanged, so Letter on its side ends at
  // 10746 by 8246. The 5500 square of a disc page gets A4 on its side.
  const Case cases[] = {
      {8500, 11000, letter},
      {11000, 8500, {letter.top, letter.left, letter.bottom, letter.right}},
      {8268, 11693, a4},
      {5500, 5500, {a4.top, a4.left, a4.bottom, a4.right}},
  };
  for (const auto& c : cases) {
    // The page lies at 100, 200 but the expected areas do not move with it: only its width and
    // height count.
    RECT r = f.records->GetPagePrintableRect(RECT{100, 200, 100 + c.w, 200 + c.h});
    EXPECT_EQ(r.left, c.expected.left) << c.w << "x" << c.h;
    EXPECT_EQ(r.top, c.expected.top) << c.w << "x" << c.h;
    EXPECT_EQ(r.right, c.expected.right) << c.w << "x" << c.h;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.w << "x" << c.h;
  }
}

TEST(PrinterRecords, SelectingRedrawsOnlyWhenGuidesShowAChangedArea) {
  Fixture f;
  f.fake.system.m_printers[0].caps.media[0].left = 0;  // Disc A prints to the left edge
  f.records->InitPrinters();
  f.settings.m_bGuides = 1;
  f.records->SelectPrintDriver(TRUE);
  EXPECT_EQ(f.redraws, 0);  // same record, same area
  f.records->m_printDrivers.Add(f.RecordFor(0));
  // The second record is for Disc A, whose left margin differs, so selecting it changes the area
  // and redraws once.
  f.records->m_nCurPrintDriver = 1;
  f.records->SelectPrintDriver(TRUE);
  EXPECT_EQ(f.redraws, 1);
  // No margin, but still one pixel inside: 1/300 in is 3 thousandths.
  EXPECT_EQ(f.records->m_rcPrintableLetter.left, 3);
  f.settings.m_bGuides = 0;
  f.records->m_nCurPrintDriver = 0;
  f.records->SelectPrintDriver(TRUE);
  EXPECT_EQ(f.redraws, 1);
  // With the guides off the area is still measured again; only the redraw is left out.
  EXPECT_EQ(f.records->m_rcPrintableLetter.left, 253);
}

TEST(PrinterRecords, CapabilityListsInThePrintersOrder) {
  Fixture f;
  f.records->InitPrinters();
  CStringArray names;
  CDWordArray ids;
  ASSERT_TRUE(f.records->GetCapabilityList("media", FALSE, names, ids));
  // First the printer's own choice, as it names no default.
  ASSERT_EQ(names.GetSize(), 4);
  EXPECT_EQ(names[0], "Automatic");
  EXPECT_EQ(names[3], "Printable Disc");
  EXPECT_EQ(ids[0], 0u);
  // The printer's own entries are numbered from 256 by their place, so the third one is 258; 0 is
  // left for "Automatic".
  EXPECT_EQ(ids[1], 256u);
  EXPECT_EQ(ids[3], 258u);
  // TRUE adds to the arrays: the three papers follow the four media names, from index 4. Letter
  // and A4 keep the Windows paper ids 1 and 9, and the third size gets 256 + 2 = 258.
  ASSERT_TRUE(f.records->GetCapabilityList("paper", TRUE, names, ids));
  ASSERT_EQ(names.GetSize(), 7);
  EXPECT_EQ(names[4], "Letter");
  EXPECT_EQ(ids[4], 1u);
  EXPECT_EQ(ids[5], 9u);
  EXPECT_EQ(ids[6], 258u);
  // Tray names are cut to 23 characters.
  f.fake.system.m_printers[1].caps.mediaSources[2].text = "A very long tray name for discs";
  CStringArray bins;
  CDWordArray binIds;
  ASSERT_TRUE(f.records->GetCapabilityList("bin", FALSE, bins, binIds));
  EXPECT_EQ(bins[2], "A very long tray name f");
  // An unknown list name fails and leaves the arrays as they were, here with three trays.
  EXPECT_FALSE(f.records->GetCapabilityList("colour", FALSE, bins, binIds));
  EXPECT_EQ(bins.GetSize(), 3);

  // A printer without media types.
  f.records->m_printDrivers.Add(f.RecordFor(2));
  f.records->m_nCurPrintDriver = 1;
  CStringArray none;
  CDWordArray noIds;
  EXPECT_FALSE(f.records->GetCapabilityList("media", FALSE, none, noIds));
  EXPECT_EQ(none.GetSize(), 0);
  EXPECT_EQ(noIds.GetSize(), 0);
}

TEST(PrinterRecords, UpdateBringsChangedIdsToTheirKeywords) {
  Fixture f;
  f.records->InitPrinters();
  CPrintDriver* d = f.records->GetCurrentPrintDriver();
  // These calls change only the numbers, with true for the disc mode; the keywords follow in
  // UpdateDevMode.
  d->SetMediaType(true, 258);
  d->SetPaperSource(true, 258);
  reinterpret_cast<DEVMODE*>(d->m_hDevModeCD->bytes.data())->dmPaperSize = 258;
  f.records->UpdateDevMode(TRUE);
  const DEVMODE_CUPS* x = Extra(d->m_hDevModeCD);
  ASSERT_NE(x, nullptr);
  EXPECT_STREQ(x->mediaType, "printable-cd");
  EXPECT_STREQ(x->mediaSource, "disc");
  EXPECT_STREQ(x->media, "custom_5.5x5.5in_5.5x5.5in");
  // Tenths of a millimetre: 5.5 in is 139.7 mm.
  EXPECT_EQ(Mode(d->m_hDevModeCD)->dmPaperWidth, 1397);
  // The paper device mode is untouched.
  EXPECT_EQ(Mode(d->m_hDevMode)->dmMediaType, 0u);

  // An id the printer does not know leaves its default.
  d->SetMediaType(false, 257);
  f.records->UpdateDevMode(FALSE);
  // The printer's media ids end at 258, so 300 is refused; number and keyword are again those of
  // 257, set by the update just before.
  d->SetMediaType(false, 300);
  f.records->UpdateDevMode(FALSE);
  EXPECT_EQ(Mode(d->m_hDevMode)->dmMediaType, 257u);
  EXPECT_STREQ(Extra(d->m_hDevMode)->mediaType, "photographic-glossy");
}

TEST(PrinterRecords, AStoredDeviceModeSmallerThanThePrintersGrows) {
  Fixture f;
  f.records->InitPrinters();
  CPrintDriver* d = f.records->GetCurrentPrintDriver();
  // A device mode without our extra area, as an older record holds it.
  DEVMODE* dm = reinterpret_cast<DEVMODE*>(d->m_hDevMode->bytes.data());
  // The header has to agree with the block, which is cut to the plain DEVMODE below.
  dm->dmDriverExtra = 0;
  dm->dmCopies = 3;
  d->m_hDevMode->bytes.resize(sizeof(DEVMODE));
  f.records->UpdateDevMode(FALSE);
  // The update adds the extra area back and keeps the settings already there, such as the 3
  // copies.
  ASSERT_EQ(GlobalSize(d->m_hDevMode), sizeof(DEVMODE) + sizeof(DEVMODE_CUPS));
  EXPECT_EQ(Mode(d->m_hDevMode)->dmCopies, 3);
  EXPECT_NE(Extra(d->m_hDevMode), nullptr);
}

TEST(PrinterRecords, PropertiesDialogEditsOrLeavesTheDeviceMode) {
  Fixture f;
  f.records->InitPrinters();
  CPrintDriver* d = f.records->GetCurrentPrintDriver();
  std::vector<BYTE> before = d->m_hDevModeCD->bytes;
  // FALSE stands for a cancelled dialog, after which the disc mode must be unchanged. The hook
  // saved here is the one put back at the end.
  DevModePromptHook old = SetDevModePromptHook(
      [](const char*, const PrinterCapabilities&, DEVMODE&, DEVMODE_CUPS&) { return FALSE; });
  f.records->ShowDevModeProperties(TRUE);
  EXPECT_EQ(d->m_hDevModeCD->bytes, before);
  SetDevModePromptHook([](const char* device, const PrinterCapabilities& caps, DEVMODE& dm, DEVMODE_CUPS&) {
    EXPECT_STREQ(device, "Disc B");
    EXPECT_EQ(caps.mediaTypes.size(), 3u);
    // Only the number is set, not the keyword in the extra area; ShowDevModeProperties must bring
    // the keyword into line itself.
    dm.dmMediaType = 257;
    dm.dmCopies = 2;
    return TRUE;
  });
  f.records->ShowDevModeProperties(TRUE);
  SetDevModePromptHook(old);
  EXPECT_EQ(Mode(d->m_hDevModeCD)->dmMediaType, 257u);
  EXPECT_STREQ(Extra(d->m_hDevModeCD)->mediaType, "photographic-glossy");
  // TRUE edited the disc mode, so the paper mode keeps its automatic media type.
  EXPECT_EQ(Mode(d->m_hDevMode)->dmMediaType, 0u);
}

TEST(PrinterRecords, PrintingOnADisc) {
  struct Case {
    BOOL calibration;
    int height;
    const char* mode;
    BYTE disc1, disc2;
    BOOL expected;
  };
  // In these rows a page counts as a disc only outside calibration, at height 5500, and with a
  // disc chosen that the mode has: disc 2 alone counts in "Double" but not in "Single".
  const Case cases[] = {
      {FALSE, 5500, "Single", 1, 0, TRUE},  {FALSE, 5500, "Single", 0, 1, FALSE},
      {FALSE, 5500, "Double", 0, 1, TRUE},  {TRUE, 5500, "Single", 1, 0, FALSE},
      {FALSE, 11000, "Single", 1, 0, FALSE}, {FALSE, 5500, "Double", 0, 0, FALSE},
  };
  for (const auto& c : cases) {
    CSettings s;
    s.m_bPrintDisc1 = c.disc1;
    s.m_bPrintDisc2 = c.disc2;
    EXPECT_EQ(CPrinterRecords::IsPrintingOnCD(c.calibration, c.height, c.mode, s), c.expected)
        << c.calibration << " " << c.height << " " << c.mode << " " << int(c.disc1) << int(c.disc2);
  }
}
