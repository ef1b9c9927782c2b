/*
 * Exercises the CD-ROM layer against a simulated system: finding drives and mount points, sending
 * SCSI read commands, assembling a table of contents and pausing audio. Each test but the last
 * puts a Machine in place, gives its simulator files, drives or discs, calls the code under test
 * and checks the results, often together with the requests the simulator recorded. The active
 * system is state shared by the tests, so a Machine has to outlive the drives opened under it. The
 * last test installs no simulator and runs against the real machine.
 */
#include <gtest/gtest.h>

#include <fcntl.h>

#include "platform/cdrom/CdromDrive.h"
#include "platform/cdrom/CdromSystem.h"
#include "platform/cdrom/SimulatedCdrom.h"

namespace {

// Makes its simulator the active system for one scope and puts the former one back on exit. sim is
// already built when the constructor body passes its address, and the destructor body runs before
// sim is destroyed, so the active system is not left pointing at a dead simulator. Declare it
// before any CCdromDrive, so that the drive is destroyed first.
class Machine {
 public:
  Machine() { m_previous = SetCdromSystem(&sim); }
  ~Machine() { SetCdromSystem(m_previous); }
  CSimulatedCdrom sim;

 private:
  CCdromSystem* m_previous;
};

std::vector<BYTE> Toc(const std::string& name) {
  return CSimulatedCdrom::LoadHexFile(std::string(TEST_DATA_DIR) + "/disc/toc/" + name);
}

// READ TOC with the MSF bit set in byte 1. Bytes 7 and 8 hold the allocation length, high byte
// first: 0x0324 is 804, a 4-byte header plus 100 descriptors of 8 bytes, which is enough for 99
// tracks and the lead-out.
const BYTE kReadToc[10] = {0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00};

}  // namespace

TEST(CdromDrives, ListsTheKernelsDrivesSortedByName) {
  struct Case {
    const char* name;
    const char* info;  // nullptr: no drive list file
    std::vector<std::string> sysBlock;
    std::vector<CString> drives;
  } cases[] = {
      {"kernel order reversed", "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\t\tsr1\tsr0\ndrive speed:\t\t24\t24\n",
       {}, {"/dev/sr0", "/dev/sr1"}},
      {"numbers compared by value", "drive name:\t\tsr10\tsr2\tsr1\n", {}, {"/dev/sr1", "/dev/sr2", "/dev/sr10"}},
      {"no drive", "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\ndrive name:\n", {"sda", "sda1"}, {}},
      {"names that are no device names are left out", "drive name:\t../../etc/x\tsr0\n", {}, {"/dev/sr0"}},
      {"the block devices when the drive list is missing", nullptr, {"sda", "sr1", "loop0", "sr0"},
       {"/dev/sr0", "/dev/sr1"}},
  };
  // A new Machine for each case keeps the files of one case out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    if (c.info)
      m.sim.SetFile("/proc/sys/dev/cdrom/info", c.info);
    else
      m.sim.RemoveFile("/proc/sys/dev/cdrom/info");
    m.sim.SetFolder("/sys/class/block", c.sysBlock);
    EXPECT_EQ(ListCdromDrives(), c.drives);
  }
}

TEST(CdromDrives, FindsTheMountPointInTheMountTable) {
  Machine m;
  m.sim.AddDrive("/dev/sr0");
  m.sim.AddDrive("/dev/sr1");
  m.sim.AddDrive("/dev/sr2");
  // sr1 is mounted under another name of its node; its device number tells.
  m.sim.SetFile("/proc/self/mountinfo",
                "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                "40 22 11:1 / /media/user/Summer\\040Mix\\134s rw,nosuid shared:300 - iso9660 /dev/cdrom ro\n"
                "41 22 11:0 / /mnt/a\\011b ro master:1 shared:2 - udf /dev/sr0 ro\n"
                "garbage line\n"
                "42 22 11:2\n");
  // The table writes a tab as \011, a space as \040 and a backslash as \134, and the lookup has to
  // undo all three. The two optional fields before the dash in this line must not shift what is
  // read.
  EXPECT_EQ(FindCdromMountPoint("/dev/sr0"), "/mnt/a\tb");
  EXPECT_EQ(FindCdromMountPoint("/dev/sr1"), "/media/user/Summer Mix\\s");
  // The only line for 11:2 ends before its mount point, so it must not count as a match.
  EXPECT_EQ(FindCdromMountPoint("/dev/sr2"), "");
  EXPECT_EQ(FindCdromMountPoint("/dev/sr9"), "");
  EXPECT_EQ(FindCdromMountPoint(""), "");
}

TEST(CdromDrives, SendsReadCommandsWithTheirHeaderAndJudgesTheStatus) {
  Machine m;
  m.sim.AddDrive("/dev/sr0");
  m.sim.InsertDisc("/dev/sr0", Toc("audio.hex"));
  CCdromDrive drive;
  ASSERT_TRUE(drive.Open("/dev/sr0"));
  std::vector<BYTE> buffer(804, 0);
  EXPECT_TRUE(drive.SendReadCommand(kReadToc, 10, buffer.data(), 804, 5000));
  // Byte 3 of the reply is the last track number, so it shows that the table reached the buffer.
  EXPECT_EQ(buffer[3], 3);
  // A command the drive refuses answers with CHECK CONDITION.
  const BYTE kReadTocFormat5[10] = {0x43, 0x02, 0x05, 0, 0, 0, 0, 0x13, 0x88, 0};
  std::vector<BYTE> text(5000, 0);
  EXPECT_FALSE(drive.SendReadCommand(kReadTocFormat5, 10, text.data(), 5000, 10000));
  // So does a drive without a disc.
  m.sim.EjectDisc("/dev/sr0");
  EXPECT_FALSE(drive.SendReadCommand(kReadToc, 10, buffer.data(), 804, 5000));
  EXPECT_FALSE(drive.ReadTocEntries(buffer.data(), 804));
  // Bad arguments never reach the drive.
  m.sim.ClearRequests();
  // kReadToc has only 10 bytes, so a length of 17 has to be turned down before anything reads the
  // command.
  EXPECT_FALSE(drive.SendReadCommand(kReadToc, 17, buffer.data(), 804, 5000));
  EXPECT_FALSE(drive.SendReadCommand(kReadToc, 10, nullptr, 804, 5000));
  EXPECT_TRUE(m.sim.Requests().empty());
  drive.Close();
  EXPECT_FALSE(drive.SendReadCommand(kReadToc, 10, buffer.data(), 804, 5000));
  EXPECT_EQ(m.sim.OpenHandles(), 0);
}

TEST(CdromDrives, SendsACommandAgainWhileADiscJustPutInSpinsUp) {
  struct Case {
    const char* name;
    int unitAttentions, notReady;
    bool disc;
    BOOL answered;
    std::size_t commands, waits;
  } cases[] = {
      {"a medium change, then not ready twice", 1, 2, true, TRUE, 4, 2},
      {"ten medium changes", 10, 0, true, TRUE, 11, 0},
      {"a drive that stays not ready is given up", 0, 100, true, FALSE, 11, 10},
      {"an empty drive is not asked again", 0, 0, false, FALSE, 1, 0},
  };
  // Both kinds of refusal lead to another try, but only "not ready" costs a wait. In the first
  // case one medium change and two "not ready" answers precede the good one: 1 + 2 + 1 = 4
  // commands and 2 waits. After ten repeats the command is given up, hence 11 commands at most.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    m.sim.AddDrive("/dev/sr0");
    if (c.disc) m.sim.InsertDisc("/dev/sr0", Toc("audio.hex"));
    m.sim.SetSpinUp("/dev/sr0", c.unitAttentions, c.notReady);
    CCdromDrive drive;
    ASSERT_TRUE(drive.Open("/dev/sr0"));
    // Opening the drive leaves a request too, so the record is emptied to count only what the
    // command causes.
    m.sim.ClearRequests();
    std::vector<BYTE> buffer(804, 0);
    EXPECT_EQ(drive.SendReadCommand(kReadToc, 10, buffer.data(), 804, 5000), c.answered);
    EXPECT_EQ(buffer[3], c.answered ? 3 : 0);
    EXPECT_EQ(m.sim.Requests("sg_io").size(), c.commands);
    auto waits = m.sim.Requests("sleep");
    EXPECT_EQ(waits.size(), c.waits);
    for (const auto& w : waits) EXPECT_EQ(w.sleepMs, 500u);
  }
}

TEST(CdromDrives, AssemblesTheTableFromTheCdromRequests) {
  Machine m;
  m.sim.AddDrive("/dev/sr0");
  std::vector<BYTE> toc = Toc("mixed-mode.hex");
  m.sim.InsertDisc("/dev/sr0", toc);
  CCdromDrive drive;
  ASSERT_TRUE(drive.Open("/dev/sr0"));
  // The fill value 0xEE differs from zero, so a stray zero written behind the table would show.
  std::vector<BYTE> buffer(804, 0xEE);
  ASSERT_TRUE(drive.ReadTocEntries(buffer.data(), 804));
  EXPECT_TRUE(std::equal(toc.begin(), toc.end(), buffer.begin()));
  EXPECT_EQ(buffer[toc.size()], 0xEE);  // nothing written past the table
  // A buffer too small for the table is refused.
  std::vector<BYTE> small(20, 0);
  EXPECT_FALSE(drive.ReadTocEntries(small.data(), 20));
  // A drive reporting more than 99 tracks is refused.
  std::vector<BYTE> bad = toc;
  // Byte 3 of the header is the last track number.
  bad[3] = 120;
  m.sim.InsertDisc("/dev/sr0", bad);
  EXPECT_FALSE(drive.ReadTocEntries(buffer.data(), 804));
}

TEST(CdromDrives, StopsAudioWithPause) {
  Machine m;
  m.sim.AddDrive("/dev/sr0");
  m.sim.InsertDisc("/dev/sr0", Toc("audio.hex"));
  CCdromDrive drive;
  ASSERT_TRUE(drive.Open("/dev/sr0"));
  drive.StopAudio();
  auto requests = m.sim.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].kind, "pause");
  // On Linux, O_NONBLOCK lets a CD-ROM device be opened even when no disc is in it.
  EXPECT_EQ(requests[0].openFlags & O_NONBLOCK, O_NONBLOCK);
}

// Without a Machine the calls reach the system that is active by default. A computer with no drive
// passes as well, since the loop then has nothing to check.
TEST(CdromDrives, RealSystemGivesWhatTheMachineHas) {
  // Whatever drives this machine has, the real system lists device paths
  // and a missing device does not open.
  for (const CString& drive : ListCdromDrives()) EXPECT_EQ(drive.Left(7), "/dev/sr");
  CCdromDrive drive;
  EXPECT_FALSE(drive.Open("/nonexistent/sr0"));
  EXPECT_EQ(FindCdromMountPoint("/nonexistent/sr0"), "");
  // A device that is no drive refuses the requests without harm.
  ASSERT_TRUE(drive.Open("/dev/null"));
  // StopAudio returns nothing, so all that is tested here is that a refused pause does no damage.
  drive.StopAudio();
  std::vector<BYTE> buffer(804, 0);
  EXPECT_FALSE(drive.SendReadCommand(kReadToc, 10, buffer.data(), 804, 5000));
  EXPECT_FALSE(drive.ReadTocEntries(buffer.data(), 804));
  drive.Close();
  EXPECT_FALSE(drive.IsOpen());
}
