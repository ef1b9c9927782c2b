/*
 * Checks how CCDReader lists drives, reads a table of contents and CD-TEXT, and derives the disc
 * id, CDDB query, data flag and mount point. Tests that read a disc install a SimulatedMachine
 * first, script its drives, discs and faults, call Init and then ReadTOC, and compare the results
 * with the requests the simulation logged. Tests of the static functions that take a finished
 * table build it with MakeToc or LoadToc and pad it with TocBuffer, without any drive. A simulated
 * machine lasts for one test or one table row, so requests and open handles don't carry over.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include "disc/CDReader.h"
#include "disc/DiscInfo.h"
#include "tests/disc/DiscFixtures.h"

using namespace discfixtures;

namespace {

// READ TOC command 0x43: byte 1 = 0x02 asks for times as minute, second and frame, byte 2 = 0
// picks the plain table, and bytes 7 and 8 give the room for the answer, high byte first: 0x0324 =
// 804.
const std::vector<BYTE> kReadToc = {0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00};
// The same command with format 5 in byte 2, which is CD-TEXT, and room for 0x1388 = 5000 bytes.
const std::vector<BYTE> kReadCdText = {0x43, 0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0x13, 0x88, 0x00};

std::vector<std::string> Kinds(const std::vector<CSimulatedCdrom::Request>& requests) {
  std::vector<std::string> kinds;
  for (const auto& r : requests) kinds.push_back(r.kind);
  return kinds;
}

}  // namespace

TEST(CDReader, ListsTheDrivesOnceInitialised) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr1");
  machine.sim.AddDrive("/dev/sr0");
  CCDReader reader;
  EXPECT_EQ(reader.GetDriveCount(), 0);
  EXPECT_EQ(reader.GetDriveLetter(0), "");
  ASSERT_TRUE(reader.Init());
  // A second Init is refused, and the list from the first one stays as it was: still two drives,
  // none listed twice.
  EXPECT_FALSE(reader.Init());
  ASSERT_EQ(reader.GetDriveCount(), 2);
  // The indexes follow the device names, not the order of the AddDrive calls: sr1 was added first
  // but comes second.
  EXPECT_EQ(reader.GetDriveLetter(0), "/dev/sr0");
  EXPECT_EQ(reader.GetDriveLetter(1), "/dev/sr1");
  EXPECT_EQ(reader.GetDriveLetter(2), "");
  EXPECT_EQ(reader.GetDriveLetter(-1), "");
  EXPECT_EQ(reader.FindDrive("/dev/sr1"), 1);
  EXPECT_EQ(reader.FindDrive("/dev/sr7"), -1);
}

// A refused read must return -1 without sending a single request to a device and without touching
// the caller's buffer; the 0x5A filler would show any write.
TEST(CDReader, RefusesToReadBeforeInitOrForADriveNotListed) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", LoadToc("audio.hex"));
  std::vector<BYTE> toc(TOC_BUFFER_SIZE, 0x5A);
  CCDReader reader;
  EXPECT_EQ(reader.ReadTOC(0, toc.data(), FALSE, nullptr), -1);
  ASSERT_TRUE(reader.Init());
  EXPECT_EQ(reader.ReadTOC(1, toc.data(), FALSE, nullptr), -1);
  EXPECT_EQ(reader.ReadTOC(-1, toc.data(), FALSE, nullptr), -1);
  EXPECT_EQ(toc, std::vector<BYTE>(TOC_BUFFER_SIZE, 0x5A));
  EXPECT_TRUE(machine.sim.Requests().empty());
}

TEST(CDReader, ReadsTheTocAndCdTextThroughPassThroughCommands) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  std::vector<BYTE> answer = LoadToc("audio.hex");
  // The strings take 6 + 4 + 4 + 6 = 20 bytes with their NULs, so they fill two packs and "Two"
  // runs from one into the other.
  std::vector<BYTE> cdText = MakeCdText(PacksFor(0x80, 0, {"Album", "One", "Two", "Three"}));
  machine.sim.InsertDisc("/dev/sr0", answer, cdText);
  CCDReader reader;
  ASSERT_TRUE(reader.Init());
  std::vector<BYTE> toc(TOC_BUFFER_SIZE, 0x5A);
  CDiscInfo info;
  EXPECT_EQ(reader.ReadTOC(0, toc.data(), TRUE, &info), 1);
  // TocBuffer pads with zeros, so the reader must also clear whatever the answer doesn't cover;
  // leftover 0x5A bytes would fail here.
  EXPECT_EQ(toc, TocBuffer(answer));
  EXPECT_EQ(info.m_strAlbumTitle, "Album");
  // Element 0 stands for the disc itself, so three tracks make four elements and track 3 is found
  // at index 3.
  ASSERT_EQ(info.m_arTracks.GetSize(), 4);
  EXPECT_EQ(info.m_arTracks[3].m_strTitle, "Three");

  auto requests = machine.sim.Requests();
  // The order matters: audio is paused before the first command, the table is read before the
  // CD-TEXT, and one handle serves them all.
  EXPECT_EQ(Kinds(requests), (std::vector<std::string>{"open", "pause", "sg_io", "sg_io", "close"}));
  // The mask keeps the access mode and O_NONBLOCK, so further open flags don't affect the
  // comparison.
  EXPECT_EQ(requests[0].openFlags & (O_ACCMODE | O_NONBLOCK), O_RDWR | O_NONBLOCK);
  const auto& tocCommand = requests[2];
  EXPECT_EQ(tocCommand.cdb, kReadToc);
  EXPECT_EQ(tocCommand.interfaceId, 'S');
  EXPECT_EQ(tocCommand.direction, -3);  // data from the device
  // 804 = 4 header bytes + 8 for each of 100 descriptors, that is 99 tracks and the lead-out. It
  // must agree with the length inside the command bytes.
  EXPECT_EQ(tocCommand.transferLength, 804u);
  EXPECT_EQ(tocCommand.timeoutMs, 5000u);
  EXPECT_EQ(tocCommand.senseLength, 32);
  const auto& textCommand = requests[3];
  EXPECT_EQ(textCommand.cdb, kReadCdText);
  EXPECT_EQ(textCommand.transferLength, 5000u);
  EXPECT_EQ(textCommand.timeoutMs, 10000u);
  EXPECT_EQ(machine.sim.OpenHandles(), 0);

  // Without the CD-TEXT option only the table is asked for.
  machine.sim.ClearRequests();
  CDiscInfo none;
  EXPECT_EQ(reader.ReadTOC(0, toc.data(), FALSE, &none), 1);
  EXPECT_EQ(machine.sim.Requests("sg_io").size(), 1u);
  EXPECT_TRUE(none.m_strAlbumTitle.IsEmpty());
}

// Reads the same disc from two drives, one of which refuses pass-through commands, and expects
// identical buffers, so callers can't tell which way the table was read.
TEST(CDReader, FallsBackToTheDrivesOwnRequestsWithTheSameBytes) {
  for (const char* name : {"audio.hex", "mixed-mode.hex", "data-first.hex", "data.hex"}) {
    SCOPED_TRACE(name);
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    machine.sim.AddDrive("/dev/sr1");
    std::vector<BYTE> answer = LoadToc(name);
    machine.sim.InsertDisc("/dev/sr0", answer);
    machine.sim.InsertDisc("/dev/sr1", answer);
    machine.sim.SetFault("/dev/sr1", CSimulatedCdrom::faultNoPassThrough);
    CCDReader reader;
    ASSERT_TRUE(reader.Init());
    std::vector<BYTE> direct(TOC_BUFFER_SIZE), fallback(TOC_BUFFER_SIZE);
    EXPECT_EQ(reader.ReadTOC(0, direct.data(), TRUE, nullptr), 1);
    // Drops the requests of the direct read, so that the counts below belong to the fallback
    // alone.
    machine.sim.ClearRequests();
    EXPECT_EQ(reader.ReadTOC(1, fallback.data(), TRUE, nullptr), 1);
    EXPECT_EQ(direct, fallback);
    EXPECT_EQ(direct, TocBuffer(answer));

    auto entries = machine.sim.Requests("tocentry");
    // Bytes 2 and 3 of the answer are the first and last track number: 1 and 3 give three tracks.
    // One more entry is asked for, the lead-out, under track number 0xAA and after the others.
    int tracks = answer[3] - answer[2] + 1;
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(tracks + 1));
    EXPECT_EQ(entries.back().tocTrack, 0xAA);
    for (const auto& e : entries) EXPECT_EQ(e.tocFormat, 2);  // MSF
    // The read that falls back opens the device twice; both handles must be closed again.
    EXPECT_EQ(machine.sim.Requests("open").size(), 2u);
    EXPECT_EQ(machine.sim.OpenHandles(), 0);
  }
}

// Runs one read per row. A drive that can be opened for reading only still delivers its table, so
// that row expects 1.
TEST(CDReader, ReportsDrivesThatGiveNoToc) {
  struct Case {
    const char* name;
    bool disc;
    CSimulatedCdrom::Fault fault;
    int result;
  } cases[] = {
      {"no disc", false, CSimulatedCdrom::faultNone, -1},
      {"broken drive", true, CSimulatedCdrom::faultBrokenDrive, -1},
      {"device that does not open", true, CSimulatedCdrom::faultNoDevice, -1},
      {"device open for reading only", true, CSimulatedCdrom::faultReadOnly, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    if (c.disc) machine.sim.InsertDisc("/dev/sr0", LoadToc("audio.hex"));
    machine.sim.SetFault("/dev/sr0", c.fault);
    CCDReader reader;
    ASSERT_TRUE(reader.Init());
    std::vector<BYTE> toc(TOC_BUFFER_SIZE, 0x5A);
    CDiscInfo info;
    EXPECT_EQ(reader.ReadTOC(0, toc.data(), TRUE, &info), c.result);
    // Unlike a read refused for a bad index, a read that fails on a listed drive clears the track
    // numbers in the buffer. A caller that ignores the result then sees no tracks instead of stale
    // ones.
    if (c.result < 0) {
      EXPECT_EQ(toc[2], 0);
      EXPECT_EQ(toc[3], 0);
      EXPECT_EQ(CCDReader::GetTrackCount(toc.data()), 0);
    }
    EXPECT_EQ(machine.sim.OpenHandles(), 0);
  }
}

TEST(CDReader, StopsAudioWithPauseAndOpensWithoutBlocking) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", LoadToc("audio.hex"));
  machine.sim.SetFault("/dev/sr0", CSimulatedCdrom::faultReadOnly);
  CCDReader reader;
  ASSERT_TRUE(reader.Init());
  std::vector<BYTE> toc(TOC_BUFFER_SIZE);
  ASSERT_EQ(reader.ReadTOC(0, toc.data(), FALSE, nullptr), 1);
  auto opens = machine.sim.Requests("open");
  // The first open asks for read and write access; when the device refuses that, the second asks
  // for reading only. Both need O_NONBLOCK.
  ASSERT_EQ(opens.size(), 2u);
  EXPECT_EQ(opens[0].openFlags & (O_ACCMODE | O_NONBLOCK), O_RDWR | O_NONBLOCK);
  EXPECT_EQ(opens[1].openFlags & (O_ACCMODE | O_NONBLOCK), O_RDONLY | O_NONBLOCK);
  // One pause is logged although there were two opens.
  EXPECT_EQ(machine.sim.Requests("pause").size(), 1u);
  EXPECT_TRUE(machine.sim.Requests("other").empty());
}

// The id holds the digit sum of the start seconds in the top byte, the playing time in the middle
// two and the track count in the lowest. For two tracks starting at 2 s and 190 s, the digits give
// 2 + 10 = 12 = 0x0C, the time is 3600 - 2 = 3598 = 0x0E0E, and the count is 2. The query lists
// starts in frames, 190 * 75 + 20 = 14270, and ends with the lead-out in whole seconds. Numbering
// from 3 changes nothing, as tracks are counted.
TEST(CDReader, GivesTheDiscIdAndQueryOfATable) {
  struct Case {
    const char* name;
    std::vector<BYTE> toc;
    DWORD id;
    const char* query;
  } cases[] = {
      {"one track", MakeToc(1, {{0x10, 0, 2, 0}}, {0x10, 3, 0, 0}), 0x0200B201, "cddb+query+0200b201+1+150+180"},
      {"two tracks", MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 3, 10, 20}}, {0x10, 60, 0, 0}), 0x0C0E0E02,
       "cddb+query+0c0e0e02+2+150+14270+3600"},
      {"tracks numbered from 3", MakeToc(3, {{0x10, 0, 2, 0}}, {0x10, 3, 0, 0}), 0x0200B201,
       "cddb+query+0200b201+1+150+180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> toc = TocBuffer(c.toc);
    EXPECT_EQ(CCDReader::GetDiscId(toc.data()), c.id);
    EXPECT_EQ(CCDReader::GetCddbQuery(toc.data()), c.query);
  }
  // An enhanced CD counts its data track: tracks at 2, 2400 and 2700 s (digit sums 2, 6, 9),
  // lead-out at 3000 s.
  std::vector<BYTE> mixed = TocBuffer(LoadToc("mixed-mode.hex"));
  // In hex the parts are 0x11, 0x0BB6 and 0x03, the same digits as in the query below.
  EXPECT_EQ(CCDReader::GetDiscId(mixed.data()), (17u << 24) | ((3000u - 2u) << 8) | 3u);
  EXPECT_EQ(CCDReader::GetCddbQuery(mixed.data()), "cddb+query+110bb603+3+150+180000+202500+3000");
}

// A table that fails a check counts as having no tracks, and the id and query follow suit with 0
// and an empty string. None of the rows may make the functions read past the 804 bytes.
TEST(CDReader, TreatsAnUnusableTableAsNoTable) {
  struct Case {
    const char* name;
    std::vector<BYTE> toc;
  } cases[] = {
      {"no tracks", std::vector<BYTE>(4, 0)},
      {"last before first", [] {
         // MakeToc derives the last track from the first and the count, here 2 and 2, so the
         // contradiction has to be patched in afterwards.
         auto t = MakeToc(2, {{0x10, 0, 2, 0}}, {0x10, 3, 0, 0});
         t[3] = 1;
         return t;
       }()},
      {"track 0", MakeToc(0, {{0x10, 0, 2, 0}}, {0x10, 3, 0, 0})},
      {"tracks up to 255", [] {
         // 255 tracks would need 4 + 8 * 256 = 2052 bytes, far more than the buffer holds.
         auto t = MakeToc(1, {{0x10, 0, 2, 0}}, {0x10, 3, 0, 0});
         t[3] = 255;
         return t;
       }()},
      {"a start going backwards", MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 0, 1, 0}}, {0x10, 3, 0, 0})},
      {"a lead-out before the last track", MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 5, 1, 0}}, {0x10, 3, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> toc = TocBuffer(c.toc);
    EXPECT_EQ(CCDReader::GetTrackCount(toc.data()), 0);
    EXPECT_EQ(CCDReader::GetDiscId(toc.data()), 0u);
    EXPECT_EQ(CCDReader::GetCddbQuery(toc.data()), "");
  }
  EXPECT_EQ(CCDReader::GetDiscId(nullptr), 0u);
  EXPECT_EQ(CCDReader::GetCddbQuery(nullptr), "");
  // The largest table: 99 tracks and the lead-out fill the 804 bytes.
  std::vector<BYTE> full(TOC_BUFFER_SIZE, 0);
  full[2] = 1;
  full[3] = 99;
  // Index 99 is the lead-out; its descriptor ends at byte 4 + 8 * 99 + 7 = 803, the last of the
  // buffer. Each start is i minutes, so the times keep rising. The header length and the
  // descriptors' track numbers stay 0, and the count doesn't depend on them.
  for (int i = 0; i <= 99; ++i) {
    full[4 + 8 * i + 1] = 0x10;
    full[4 + 8 * i + 5] = static_cast<BYTE>(i);
  }
  EXPECT_EQ(CCDReader::GetTrackCount(full.data()), 99);
  EXPECT_NE(CCDReader::GetDiscId(full.data()), 0u);
}

// Bit 0x04 of the control byte decides, whatever the other bits say: 0x16 and 0x04 are data, 0x12
// is audio. The index counts from 0, whatever the first track's number.
TEST(CDReader, TellsDataTracksByTheirControlBit) {
  std::vector<BYTE> toc = TocBuffer(
      MakeToc(1, {{0x10, 0, 2, 0}, {0x14, 1, 0, 0}, {0x16, 2, 0, 0}, {0x04, 3, 0, 0}, {0x12, 4, 0, 0}},
              {0x10, 5, 0, 0}));
  EXPECT_FALSE(CCDReader::IsDataTrack(toc.data(), 0));
  EXPECT_TRUE(CCDReader::IsDataTrack(toc.data(), 1));
  EXPECT_TRUE(CCDReader::IsDataTrack(toc.data(), 2));  // copying permitted
  EXPECT_TRUE(CCDReader::IsDataTrack(toc.data(), 3));  // no ADR given
  EXPECT_FALSE(CCDReader::IsDataTrack(toc.data(), 4));
}

// The lookup takes a device name and needs no reader or Init. The path contains a space, which
// must come back intact, and an unmounted drive gives an empty string.
TEST(CDReader, FindsTheMountPointOfADrive) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.AddDrive("/dev/sr1");
  machine.sim.Mount("/dev/sr1", "/media/user/MY DISC");
  EXPECT_EQ(CCDReader::GetMountPoint("/dev/sr1"), "/media/user/MY DISC");
  EXPECT_EQ(CCDReader::GetMountPoint("/dev/sr0"), "");
}
