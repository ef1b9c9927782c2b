// The Read CD lookup end to end: the real sources over a simulated drive, the
// scripted CDDB server on 127.0.0.1, a cdplayer.ini and MP3 files made by
// real tools in a temporary folder where the data disc is mounted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CddbTestServer.h"
#include "disc/ReadCDWorker.h"
#include "tests/disc/DiscFixtures.h"

using namespace discfixtures;

namespace {

// Fixed user and host names make the hello= part of the request the same on every machine, so the
// whole request can be compared as text.
class LocalClient : public CFreedbClient {
 public:
  CString GetUserName() override { return "user"; }
  CString GetHostName() override { return "host"; }
};

// Starts from the default sources and replaces only the client factory, so drive, file search,
// tags and lengths run through the real code. The timeout is in milliseconds.
CReadCDSources RealSources(int timeoutMs = 2000) {
  CReadCDSources sources = DefaultReadCDSources();
  // timeoutMs is captured by value because the factory is called after this function has returned.
  sources.makeClient = [timeoutMs]() -> std::unique_ptr<CFreedbClient> {
    auto client = std::make_unique<LocalClient>();
    client->m_nTimeout = timeoutMs;
    return client;
  };
  return sources;
}

// Three audio tracks at 00:02:00, 04:00:00 and 08:30:50, lead-out 12:00:00.
std::vector<BYTE> AudioDisc() {
  return MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 30, 50}}, {0x10, 12, 0, 0});
}

CFreedbSite Local(int port) { return CFreedbSite("127.0.0.1", port, "/~cddb/cddb.cgi", ""); }

// The port is read before the probe is destroyed at the end of the function. Afterwards nothing is
// expected to listen there, which gives callers a server that can't be reached.
int ClosedPort() {
  CddbTestServer probe({});
  return probe.Port();
}

CReadCDOptions Options(int port) {
  CReadCDOptions o;
  o.m_strDrive = "/dev/sr0";
  o.m_nDriveIndex = 0;
  o.m_bFreedb = o.m_bCDText = o.m_bCDPlayer = o.m_bMp3 = TRUE;
  o.m_site = Local(port);
  // An unreachable first site makes the lookup try the fallback one, so this must also be a local
  // port; otherwise a failed connection could leave the machine.
  o.m_fallbackSite = Local(ClosedPort());
  return o;
}

// Owns a fresh folder and deletes it with all its contents when the test ends, also after a failed
// ASSERT. Declare it before the worker, so that the worker is destroyed first.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vinacle-readcd-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
};

// A complete CDDB read reply, closed by a line with a single dot. Its offsets and its length of
// 720 seconds are those of AudioDisc, and the id is the one the query computes.
const char kRecord[] =
    "210 rock 0e02ce03\r\n# xmcd\r\n# Track frame offsets:\r\n#\t150\r\n#\t18000\r\n#\t38300\r\n"
    "# Disc length: 720 seconds\r\n# Submitted via: tool 1.0\r\nDISCID=0e02ce03\r\nDTITLE=The Band / The Album\r\n"
    "DYEAR=1999\r\nDGENRE=Rock\r\nTTITLE0=One\r\nTTITLE1=Two\r\nTTITLE2=Three\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\n"
    "EXTT2=\r\nPLAYORDER=\r\n.\r\n";

}  // namespace

// Runs the three audio sources on one disc. The disc is in sr0 although sr1 is added first and
// stays empty, so reading the wrong drive would end without a table of contents.
TEST(ReadCDEndToEnd, AudioDiscThroughFreedbCDTextAndCDPlayerIni) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr1");
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", AudioDisc(),
                         MakeCdText(PacksFor(0x80, 0, {"Text Album", "Text One", "Text Two"})));
  // The replies are used in order: the first answers the query with one exact match, the second
  // answers the read of that record.
  CddbTestServer server({CddbScriptedReply::Http("200 rock 0e02ce03 The Band / The Album\r\n"),
                         CddbScriptedReply::Http(kRecord, 32, 1)});
  TempFolder folder;
  // The section is the sum of the track starts packed as minute, second and frame bytes: 0x000200
  // + 0x040000 + 0x081E32 = 0xC2032. The unnamed stream is destroyed at the end of the statement,
  // so the file is closed before the worker opens it.
  std::ofstream(folder.path / "cdplayer.ini") << "[C2032]\r\nartist=Ini Band\r\ntitle=Ini Album\r\n0=Ini One\r\n";
  CReadCDOptions options = Options(server.Port());
  options.m_strCDPlayerPath = (folder.path / "cdplayer.ini").c_str();
  auto lookup = std::make_shared<CReadCDLookup>(options);
  CReadCDWorker worker;
  worker.Start(lookup, RealSources());
  // Polls as a dialog would, reading the status text while the worker may be writing it. The
  // status can change shortly before the thread ends, hence the Wait that follows.
  while (lookup->m_nStatus.load() == kReadRunning) {
    lookup->GetStatusText();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(worker.Wait(10000));
  EXPECT_EQ(lookup->m_nStatus.load(), kReadDone);
  EXPECT_EQ(lookup->GetErrorText(), "");

  // The query the disc's table of contents gives.
  ASSERT_EQ(server.Requests().size(), 2u);
  // Offsets are in frames, 75 to a second: 2 s gives 150, 240 s gives 18000, 510 s and 50 frames
  // give 38300. In the id, the digit sums of the start seconds 2 + 6 + 6 make 0x0e, the length 720
  // - 2 = 718 makes 0x02ce, and 03 is the track count.
  EXPECT_EQ(server.Requests()[0],
            "GET /~cddb/cddb.cgi?cmd=cddb+query+0e02ce03+3+150+18000+38300+720&hello=user+host+MfcCDDB+1.22&proto=5 "
            "HTTP/1.0\r\nHost: 127.0.0.1:" +
                std::to_string(server.Port()) + "\r\n\r\n");
  CArray<CFreedbRecord> matches;
  lookup->GetMatches(matches);
  // Matches stand in the order Freedb, CD-TEXT, cdplayer.ini, and element 2 of m_strSubmitted
  // names the source.
  ASSERT_EQ(matches.GetSize(), 3);
  EXPECT_EQ(matches[0].m_strSubmitted[2], "Freedb");
  EXPECT_EQ(matches[0].m_strArtist, "The Band");
  EXPECT_EQ(matches[0].m_arTrackTitles[2], "Three");
  EXPECT_EQ(matches[1].m_strSubmitted[2], "CD-TEXT");
  EXPECT_EQ(matches[1].m_strTitle, "Text Album");
  // The first of the three CD-TEXT strings went to the disc title, so two track titles are left
  // for three tracks.
  ASSERT_EQ(matches[1].m_arTrackTitles.GetSize(), 2);
  EXPECT_EQ(matches[1].m_arTrackTitles[1], "Text Two");
  EXPECT_EQ(matches[2].m_strSubmitted[2], "CDPlayer.ini");
  EXPECT_EQ(matches[2].m_strArtist, "Ini Band");

  BYTE toc[kTOCSize];
  lookup->GetTOC(toc);
  EXPECT_EQ(std::vector<BYTE>(toc, toc + kTOCSize), TocBuffer(AudioDisc()));
}

TEST(ReadCDEndToEnd, CDTextAsPressedDiscsWriteIt) {
  struct Case {
    const char* name;
    const char* cdText;
    std::vector<BYTE> toc;
    // Passed to SetSpinUp. The last case sets them to 1 and 2 and expects the same result as the
    // second case, so the read has to get past a drive that isn't ready yet.
    int unitAttentions = 0, notReady = 0;
    bool found;
    const char* artist;
    const char* title;
    // A track's own performer stands before its title, separated by a slash, as in the last two
    // tracks of the first case.
    std::vector<CString> tracks;
  } cases[] = {
      {"a performer that is only a tab repeats the one before", "tab-performers.hex",
       MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 0, 0}, {0x10, 12, 0, 0}}, {0x10, 16, 0, 0}), 0, 0, true,
       "The Lanterns", "Harbour Lights", {"Low Tide", "Gulls", "Mara Quell / Salt Air", "Mara Quell / Night Ferry"}},
      {"tracks 5 to 7 keep their titles", "tracks-5-to-7.hex",
       MakeToc(5, {{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 0, 0}}, {0x10, 12, 0, 0}), 0, 0, true, "The Lanterns",
       "Tides", {"Jetty", "Tidal Clock", "Home Port"}},
      {"double-byte text is left to the other sources", "double-byte.hex",
       MakeToc(1, {{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 0, 0}}, {0x10, 12, 0, 0}), 0, 0, false, "", "", {}},
      {"a disc read right after it goes in", "tracks-5-to-7.hex",
       MakeToc(5, {{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 0, 0}}, {0x10, 12, 0, 0}), 1, 2, true, "The Lanterns",
       "Tides", {"Jetty", "Tidal Clock", "Home Port"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    machine.sim.InsertDisc("/dev/sr0", c.toc, LoadCdText(c.cdText));
    machine.sim.SetSpinUp("/dev/sr0", c.unitAttentions, c.notReady);
    CReadCDOptions options = Options(ClosedPort());
    // With only CD-TEXT left to give a match, the count is 1 or 0 and tells directly whether the
    // text was accepted.
    options.m_bFreedb = options.m_bCDPlayer = FALSE;
    auto lookup = std::make_shared<CReadCDLookup>(options);
    CReadCDWorker worker;
    worker.Start(lookup, RealSources());
    ASSERT_TRUE(worker.Wait(10000));
    // Finding no usable text is still a normal end, so the double-byte case expects kReadDone as
    // well.
    EXPECT_EQ(lookup->m_nStatus.load(), kReadDone);
    CArray<CFreedbRecord> matches;
    lookup->GetMatches(matches);
    EXPECT_EQ(matches.GetSize(), c.found ? 1 : 0);
    // The size is tested again because EXPECT_EQ doesn't stop the test, and matches[0] must not be
    // read from an empty array.
    if (c.found && matches.GetSize() == 1) {
      EXPECT_EQ(matches[0].m_strSubmitted[2], "CD-TEXT");
      EXPECT_EQ(matches[0].m_strArtist, c.artist);
      EXPECT_EQ(matches[0].m_strTitle, c.title);
      std::vector<CString> tracks(matches[0].m_arTrackTitles.begin(), matches[0].m_arTrackTitles.end());
      EXPECT_EQ(tracks, c.tracks);
    }
    BYTE toc[kTOCSize];
    lookup->GetTOC(toc);
    EXPECT_EQ(std::vector<BYTE>(toc, toc + kTOCSize), TocBuffer(c.toc));
  }
}

TEST(ReadCDEndToEnd, DataDiscListsItsMp3Files) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  // Control 0x14 has the data bit 0x04 set, so this single track holds files and no audio.
  machine.sim.InsertDisc("/dev/sr0", MakeToc(1, {{0x14, 0, 2, 0}}, {0x14, 60, 0, 0}));
  TempFolder mount;
  std::filesystem::create_directories(mount.path / "Disc One");
  const std::filesystem::path mp3 = std::filesystem::path(TEST_DATA_DIR) / "disc" / "mp3";
  std::filesystem::copy_file(mp3 / "tag-id3v2-latin1.mp3", mount.path / "01_first_song.mp3");
  std::filesystem::copy_file(mp3 / "tag-none.mp3", mount.path / "Disc One" / "02_NO_TAG.MP3");
  // A real MP3 under another extension. It must not be listed, which is why the count below is 2
  // and not 3.
  std::filesystem::copy_file(mp3 / "cbr-mpeg1-mono-64.mp3", mount.path / "notes.txt");
  machine.sim.Mount("/dev/sr0", mount.path.string());

  auto lookup = std::make_shared<CReadCDLookup>(Options(ClosedPort()));
  CReadCDWorker worker;
  worker.Start(lookup, RealSources());
  // Wait for the thread here, not for the status: an MP3 search that succeeds leaves the status at
  // kReadRunning, so a loop on it would not end.
  ASSERT_TRUE(worker.Wait(10000));
  EXPECT_EQ(lookup->m_nCount.load(), 2);
  CStringArray names, tagNames, times;
  lookup->GetMp3Lists(names, tagNames, times);
  ASSERT_EQ(names.GetSize(), 2);
  ASSERT_EQ(times.GetSize(), 2);
  EXPECT_EQ(names[0], "02 No Tag");  // the sub-folder is searched first, as the file search lists it
  EXPECT_EQ(names[1], "01 First Song");
  // A file without a tag still gets an empty element, which keeps the three lists on the same
  // index.
  EXPECT_EQ(tagNames[0], "");
  // Artist and title joined by a dash, in single-byte Windows-1252 characters.
  EXPECT_EQ(tagNames[1], "Tr\xF6ll-Caf\xE9");
  EXPECT_EQ(times[0], "0:02");
  EXPECT_EQ(times[1], "0:02");
}

TEST(ReadCDEndToEnd, DataDiscWithAFifoEndsAndCancels) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", MakeToc(1, {{0x14, 0, 2, 0}}, {0x14, 60, 0, 0}));
  TempFolder mount;
  const std::filesystem::path mp3 = std::filesystem::path(TEST_DATA_DIR) / "disc" / "mp3";
  std::filesystem::copy_file(mp3 / "tag-id3v2-latin1.mp3", mount.path / "01_first_song.mp3");
  // Opening a FIFO for reading normally blocks until someone opens it for writing, so a search
  // that opened this one like a plain file would hang.
  FifoTrap fifo(mount.path / "00_pipe.mp3");
  ASSERT_TRUE(fifo.Made());
  machine.sim.Mount("/dev/sr0", mount.path.string());

  // Left alone, the lookup passes the FIFO over and ends.
  auto lookup = std::make_shared<CReadCDLookup>(Options(ClosedPort()));
  CReadCDWorker worker;
  worker.Start(lookup, RealSources());
  EXPECT_TRUE(worker.Wait(5000));
  EXPECT_EQ(lookup->m_nCount.load(), 1);
  CStringArray names, tagNames, times;
  lookup->GetMp3Lists(names, tagNames, times);
  EXPECT_EQ(names.GetSize(), 1);

  // Cancelled at once, the worker still ends.
  auto cancelled = std::make_shared<CReadCDLookup>(Options(ClosedPort()));
  worker.Start(cancelled, RealSources());
  // The cancel may arrive before, during or after the search. Only the end of the thread is
  // certain, so neither status nor count is checked.
  worker.Cancel(5000);
  EXPECT_TRUE(cancelled->IsFinished());
}

// Calls the thread procedure directly on the test's own thread, so the status is final as soon as
// it returns.
TEST(ReadCDEndToEnd, DriveStatesWithoutALookup) {
  struct Case {
    const char* name;
    bool disc;
    bool mounted;
    CSimulatedCdrom::Fault fault;
    int status;
  } cases[] = {
      {"no disc", false, false, CSimulatedCdrom::faultNone, kReadNoTOC},
      {"broken drive", true, false, CSimulatedCdrom::faultBrokenDrive, kReadNoTOC},
      {"no device", true, false, CSimulatedCdrom::faultNoDevice, kReadNoTOC},
      {"data disc not mounted", true, false, CSimulatedCdrom::faultNone, kReadNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine;
    machine.sim.AddDrive("/dev/sr0");
    if (c.disc) machine.sim.InsertDisc("/dev/sr0", MakeToc(1, {{0x14, 0, 2, 0}}, {0x14, 60, 0, 0}));
    machine.sim.SetFault("/dev/sr0", c.fault);
    CReadCDLookup lookup(Options(ClosedPort()));
    // The return value is 1 for these drive states too; they are outcomes told by the status, not
    // failures of the procedure.
    EXPECT_EQ(ReadCDThreadProc(lookup, RealSources()), 1u);
    EXPECT_EQ(lookup.m_nStatus.load(), c.status);
  }
  // A drive string that is no longer listed reads no table of contents.
  SimulatedMachine machine;
  // This drive holds a good disc and is the only one listed, yet the options name sr0 with index
  // 0. kReadNoTOC shows that the index alone doesn't select a drive.
  machine.sim.AddDrive("/dev/sr1");
  machine.sim.InsertDisc("/dev/sr1", AudioDisc());
  CReadCDLookup lookup(Options(ClosedPort()));
  ReadCDThreadProc(lookup, RealSources());
  EXPECT_EQ(lookup.m_nStatus.load(), kReadNoTOC);
}

TEST(ReadCDEndToEnd, CancelDuringTheServerRequest) {
  SimulatedMachine machine;
  machine.sim.AddDrive("/dev/sr0");
  machine.sim.InsertDisc("/dev/sr0", AudioDisc());
  CddbTestServer server({CddbScriptedReply::Text("", 0, 0, true)});
  auto lookup = std::make_shared<CReadCDLookup>(Options(server.Port()));
  CReadCDWorker worker;
  // The client would wait 20 s but Cancel only waits 10 s, so a finished lookup proves that the
  // request was broken off and didn't just time out. The loop below holds the cancel back until
  // the request has reached the server.
  worker.Start(lookup, RealSources(20000));
  while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  worker.Cancel(10000);
  EXPECT_TRUE(lookup->IsFinished());
  // A cancelled lookup gets no final status; IsFinished is what tells that it ended.
  EXPECT_EQ(lookup->m_nStatus.load(), kReadRunning);
  EXPECT_EQ(lookup->GetMatchCount(), 0);
}
