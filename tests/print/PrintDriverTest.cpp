/*
 * Checks how printer records are stored and loaded, and how a record reads and changes the device
 * blocks it holds. The helpers build device-name and device-mode blocks byte by byte, so the store
 * test can compare the whole file with bytes put together independently and then feed those bytes
 * to a second fixture. Other tests damage sizes, offsets or block lengths and check which records,
 * messages and return values remain. Tests that use a record directly release its blocks with
 * FreeBlocks before it goes.
 */
#include "print/PrintDriver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "print/PrinterRecords.h"
#include "tests/print/PrintTestSupport.h"

namespace {

HGLOBAL Block(const std::vector<BYTE>& bytes) {
  HGLOBAL h = GlobalAlloc(GHND, bytes.size());
  h->bytes = bytes;
  return h;
}

// The block opens with four 16-bit fields: the offsets of driver, device and port, then a zero.
// For "Disc A" and the default port the offsets are 8, 17 and 24, and the block is 33 bytes with
// the extra closing zero.
std::vector<BYTE> DevNamesBytes(const std::string& device, const std::string& port = "usb://x") {
  std::vector<BYTE> b;
  std::string driver = "winspool";
  AppendLE(b, 8, 2);
  AppendLE(b, 9 + driver.size(), 2);
  AppendLE(b, 10 + driver.size() + device.size(), 2);
  AppendLE(b, 0, 2);
  for (const auto& s : {driver, device, port}) {
    Append(b, s);
    b.push_back(0);
  }
  b.push_back(0);
  return b;
}

// Leaves dmFields and the driver-extra bytes zero, so a test can tell which flags a setter added.
// The whole block is 356 bytes, the figure the size lines in the expected files carry.
std::vector<BYTE> DevModeBytes(WORD version, short copies = 1) {
  std::vector<BYTE> b(sizeof(DEVMODE) + sizeof(DEVMODE_CUPS), 0);
  DEVMODE dm{};
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = version;
  dm.dmSize = sizeof(DEVMODE);
  dm.dmDriverExtra = sizeof(DEVMODE_CUPS);
  dm.dmCopies = copies;
  std::memcpy(b.data(), &dm, sizeof dm);
  return b;
}

CPrintDriver* MakeDriver(const std::string& device, WORD version, bool disc = true) {
  auto* d = new CPrintDriver;
  d->m_hDevNames = Block(DevNamesBytes(device));
  d->m_hDevMode = Block(DevModeBytes(version));
  // Two copies here against one in the normal device mode, so swapped blocks would show up in a
  // comparison.
  if (disc) d->m_hDevModeCD = Block(DevModeBytes(version, 2));
  return d;
}

// The start of printDrivers.ini: the current index, the record count and
// the class header before the first record.
std::vector<BYTE> DriversHeader(int current, int count) {
  std::vector<BYTE> b;
  AppendLE(b, current, 4);
  AppendLE(b, count, 2);
  // In an MFC archive 0xFFFF announces a class not stored before; its schema number, name length
  // and name follow. "CPrintDriver" has 12 characters.
  AppendLE(b, 0xFFFF, 2);
  AppendLE(b, 440, 2);
  AppendLE(b, 12, 2);
  Append(b, std::string("CPrintDriver"));
  return b;
}

const DEVMODE* Mode(HGLOBAL h) { return reinterpret_cast<const DEVMODE*>(h->bytes.data()); }

struct Records {
  FakePrinters fake;
  PrintTempDir dir;
  CSettings settings;
  // Declared last because members are built in order: the records take fake.system, and are
  // destroyed before the fake, folder and settings they were attached to.
  CPrinterRecords records{fake.system};
  Records() {
    settings.m_bFirstRun = 0;
    records.AttachPrinterRecords(&settings, dir.Path(), {});
  }
};

}  // namespace

TEST(PrintDriver, StoresTheClassOnceAndPlainSizeLines) {
  Records r;
  r.records.SerializePrintDrivers(FALSE);  // no file yet: nothing changes
  ASSERT_EQ(r.records.m_printDrivers.GetSize(), 0);
  CPrintDriver* first = MakeDriver("Disc A", 7);
  first->m_nOffsetX = -3;
  first->m_nOffsetY = 40;
  CPrintDriver* second = MakeDriver("Plain", 9, false);
  r.records.m_printDrivers.Add(first);
  r.records.m_printDrivers.Add(second);
  r.records.m_nCurPrintDriver = 1;
  r.records.SerializePrintDrivers(TRUE);

  std::vector<BYTE> expected = DriversHeader(1, 2);
  AppendLE(expected, -3, 4);
  AppendLE(expected, 40, 4);
  std::vector<BYTE> names1 = DevNamesBytes("Disc A");
  // Sizes of the names, the device mode and the disc device mode, as decimal text:
  // "33\n356\n356\n" here. The blocks follow in the same order.
  Append(expected, std::to_string(names1.size()) + "\n356\n356\n");
  Append(expected, names1);
  Append(expected, DevModeBytes(7));
  Append(expected, DevModeBytes(7, 2));
  // A back reference to class 1 of the archive, in place of a second class header. The eight zero
  // bytes after it are the second record's two offsets.
  AppendLE(expected, 0x8001, 2);
  AppendLE(expected, 0, 8);
  std::vector<BYTE> names2 = DevNamesBytes("Plain");
  Append(expected, std::to_string(names2.size()) + "\n356\n0\n");
  Append(expected, names2);
  Append(expected, DevModeBytes(9));
  EXPECT_EQ(GetBytes(r.dir.File("printDrivers.ini")), expected);

  // And reads back, the missing disc device mode as an empty block.
  Records again;
  PutBytes(again.dir.File("printDrivers.ini"), expected);
  again.records.SerializePrintDrivers(FALSE);
  ASSERT_EQ(again.records.m_printDrivers.GetSize(), 2);
  EXPECT_EQ(again.records.m_nCurPrintDriver, 1);
  auto* a = static_cast<CPrintDriver*>(again.records.m_printDrivers[0]);
  auto* b = static_cast<CPrintDriver*>(again.records.m_printDrivers[1]);
  EXPECT_EQ(a->m_nOffsetX, -3);
  EXPECT_EQ(a->m_nOffsetY, 40);
  EXPECT_EQ(a->GetDeviceName(), "Disc A");
  EXPECT_EQ(a->m_hDevModeCD->bytes, DevModeBytes(7, 2));
  EXPECT_EQ(a->m_hCheckDevMode, nullptr);
  EXPECT_EQ(b->GetDeviceName(), "Plain");
  // A stored size of 0 loads as an allocated block of no bytes, so after a load a null check alone
  // does not reveal a missing disc device mode.
  ASSERT_NE(b->m_hDevModeCD, nullptr);
  EXPECT_EQ(GlobalSize(b->m_hDevModeCD), 0u);
}

TEST(PrintDriver, SizesThatLieAreRefused) {
  // In turn: a negative size, a names size larger than the file, a disc size larger than what is
  // left, and size text that breaks off so that the binary names follow straight after "356".
  const char* cases[] = {"-5\n356\n0\n", "70000\n0\n0\n", "30\n356\n9000\n", "30\n356"};
  for (const char* lines : cases) {
    Records r;
    PrintMessages boxes;
    std::vector<BYTE> file = DriversHeader(0, 1);
    AppendLE(file, 0, 8);
    Append(file, std::string(lines));
    Append(file, DevNamesBytes("Disc A"));
    Append(file, DevModeBytes(7));
    PutBytes(r.dir.File("printDrivers.ini"), file);
    r.records.SerializePrintDrivers(FALSE);
    EXPECT_EQ(r.records.m_printDrivers.GetSize(), 0) << lines;
    ASSERT_EQ(boxes.m_texts.size(), 2u) << lines;
    EXPECT_EQ(boxes.m_texts[0], "Error 1182");
    EXPECT_EQ(boxes.m_texts[1], "Error 978");
  }
}

TEST(PrintDriver, AFailedLoadKeepsTheRecordsReadBeforeIt) {
  // Two records; the second one's size lines lie.
  Records r;
  PrintMessages boxes;
  std::vector<BYTE> file = DriversHeader(1, 2);
  AppendLE(file, 5, 4);
  AppendLE(file, -6, 4);
  std::vector<BYTE> names = DevNamesBytes("Disc A");
  Append(file, std::to_string(names.size()) + "\n356\n0\n");
  Append(file, names);
  Append(file, DevModeBytes(7));
  AppendLE(file, 0x8001, 2);
  AppendLE(file, 0, 8);
  Append(file, std::string("30\n356\n9000\n"));
  Append(file, DevNamesBytes("Plain"));
  PutBytes(r.dir.File("printDrivers.ini"), file);
  r.records.SerializePrintDrivers(FALSE);
  EXPECT_EQ(boxes.m_texts, (std::vector<std::string>{"Error 1182", "Error 978"}));
  ASSERT_EQ(r.records.m_printDrivers.GetSize(), 1);
  auto* kept = static_cast<CPrintDriver*>(r.records.m_printDrivers[0]);
  EXPECT_EQ(kept->GetDeviceName(), "Disc A");
  EXPECT_EQ(kept->m_nOffsetX, 5);
  EXPECT_EQ(kept->m_nOffsetY, -6);
  // The index comes from the header, ahead of the records, so it stays 1 although only record 0
  // was kept.
  EXPECT_EQ(r.records.m_nCurPrintDriver, 1);
}

TEST(PrintDriver, AFailedStoreStopsTheStore) {
  // A file that takes 100 bytes and then fails every write.
  struct FullFile : CMemFile {
    void Write(const void* buffer, UINT count) override {
      if (GetLength() + count > 100) throw CFileException(CFileException::diskFull, 28, "full");
      CMemFile::Write(buffer, count);
    }
  };
  PrintMessages boxes;
  CObArray drivers;
  auto* big = MakeDriver("Disc A", 7);
  // Larger than the archive's 4096-byte buffer, which forces a write to the file during Serialize.
  // Two ordinary records, under 1600 bytes together, would stay in the buffer and fail only at a
  // later flush.
  big->m_hDevNames->bytes.resize(6000);
  drivers.Add(big);
  drivers.Add(MakeDriver("Plain", 9));
  FullFile file;
  CArchive ar(&file, CArchive::store, 4096);
  EXPECT_THROW(drivers.Serialize(ar, RUNTIME_CLASS(CPrintDriver)), CException);
  // Drops the buffered bytes; otherwise the archive's destructor would try to flush them into the
  // full file.
  ar.Abort();
  // One message shows that the second record was not tried. "Error 978" is absent because it
  // appears only when loading goes through SerializePrintDrivers.
  EXPECT_EQ(boxes.m_texts, std::vector<std::string>{"Error 1182"});
  // CObArray does not own the objects it points to, so the records are released by hand.
  for (CObject* obj : drivers) {
    static_cast<CPrintDriver*>(obj)->FreeBlocks();
    delete obj;
  }
}

TEST(PrintDriver, SettersWriteTheirFieldsAndMinusSevenReads) {
  CPrintDriver* d = MakeDriver("Disc A", 7);
  EXPECT_EQ(d->SetCopies(CPrintDriver::kRead), 1);
  EXPECT_EQ(d->SetCopies(4), 4);
  EXPECT_EQ(Mode(d->m_hDevMode)->dmCopies, 4);
  // SetCopies changes both device modes, whereas the paper source and media type setters change
  // just the one their first argument picks, true being the disc.
  EXPECT_EQ(Mode(d->m_hDevModeCD)->dmCopies, 4);

  EXPECT_EQ(d->SetPaperSource(true, 258), 258);
  EXPECT_EQ(Mode(d->m_hDevModeCD)->dmDefaultSource, 258);
  EXPECT_EQ(Mode(d->m_hDevMode)->dmDefaultSource, 0);
  EXPECT_EQ(Mode(d->m_hDevModeCD)->dmFields, DM_DEFAULTSOURCE | DM_MEDIATYPE | DM_PAPERSIZE);
  EXPECT_EQ(d->SetPaperSource(true, CPrintDriver::kRead), 258);

  EXPECT_EQ(d->SetMediaType(false, 257), 257);
  EXPECT_EQ(Mode(d->m_hDevMode)->dmMediaType, 257u);
  EXPECT_EQ(d->SetMediaType(false, CPrintDriver::kRead), 257);
  EXPECT_EQ(d->SetMediaType(true, CPrintDriver::kRead), 0);

  EXPECT_EQ(d->GetDriverVersion(false), 7);
  // The disc device mode also carries version 7, so true does not select that block here.
  EXPECT_EQ(d->GetDriverVersion(true), -1);
  d->FreeBlocks();
  EXPECT_EQ(d->GetDeviceName(), "");
  EXPECT_EQ(d->SetMediaType(false, 3), 0);
  delete d;
}

TEST(PrintDriver, BlocksThatDoNotHoldWhatTheySayAreNotRead) {
  CPrintDriver d;
  // Device names whose device offset points past the block.
  std::vector<BYTE> names = DevNamesBytes("Disc A");
  // Low byte of the device offset: 17 becomes 200, in a block of 33 bytes.
  names[2] = 200;
  d.m_hDevNames = Block(names);
  EXPECT_EQ(d.GetDeviceName(), "");
  // Device names whose last string runs to the end without its zero.
  std::vector<BYTE> open = DevNamesBytes("Disc A", "usb");
  // Removes the closing zero and the port's own terminator, leaving 27 of 29 bytes, the last being
  // the "b" of "usb".
  open.resize(open.size() - 2);
  GlobalFree(d.m_hDevNames);
  d.m_hDevNames = Block(open);
  EXPECT_FALSE(d.HasValidBlocks());
  // A device mode that claims more driver-extra bytes than its block holds.
  std::vector<BYTE> mode = DevModeBytes(7);
  // The fixed DEVMODE part is still complete; only the driver-extra size it declares no longer
  // fits.
  mode.resize(sizeof(DEVMODE) + 10);
  d.m_hDevMode = Block(mode);
  EXPECT_EQ(d.GetDriverVersion(false), -1);
  // SetCopies hands back the number it was given even with no usable device mode, and the read
  // below shows that nothing was stored. SetMediaType returns 0 once the blocks are freed.
  EXPECT_EQ(d.SetCopies(3), 3);
  EXPECT_EQ(d.SetCopies(CPrintDriver::kRead), 0);
  d.FreeBlocks();
}

TEST(PrintDriver, CopyGlobalBlockCopiesEveryByte) {
  EXPECT_EQ(CopyGlobalBlock(nullptr), nullptr);
  HGLOBAL a = Block({1, 2, 3});
  HGLOBAL b = CopyGlobalBlock(a);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->bytes, a->bytes);
  GlobalFree(a);
  GlobalFree(b);
}
