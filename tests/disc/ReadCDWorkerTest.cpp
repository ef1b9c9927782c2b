// The Read CD lookup worker with a fake drive and file search, the scripted
// CDDB server on 127.0.0.1 and a cdplayer.ini in a temporary folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "CddbTestServer.h"
#include "disc/ReadCDWorker.h"

namespace {

// control is the second byte of a descriptor: 0x10 for audio, 0x14 for data, 0x16 for data that
// may be copied.
struct Track {
  BYTE control;
  int m, s, f;
};

// Takes the tracks by value because the lead-out is appended to them. Bytes it doesn't set stay
// zero, and the result is always kTOCSize long, as the fake read copies it whole.
std::vector<BYTE> Toc(std::vector<Track> tracks, Track leadOut) {
  std::vector<BYTE> toc(kTOCSize, 0);
  // Counted before the lead-out is added, so the last track number in the header leaves it out.
  const int n = static_cast<int>(tracks.size());
  // Two bytes for the track numbers and 8 for each descriptor, lead-out included: three tracks
  // give 2 + 8 * 4 = 34.
  toc[1] = static_cast<BYTE>(2 + 8 * (n + 1));
  toc[2] = 1;
  toc[3] = static_cast<BYTE>(n);
  tracks.push_back(leadOut);
  // Runs to n inclusive, since element n is the lead-out, which gets 0xAA in place of a track
  // number.
  for (int i = 0; i <= n; ++i) {
    BYTE* d = &toc[4 + 8 * i];
    d[1] = tracks[i].control;
    d[2] = static_cast<BYTE>(i == n ? 0xAA : i + 1);
    d[5] = static_cast<BYTE>(tracks[i].m);
    d[6] = static_cast<BYTE>(tracks[i].s);
    d[7] = static_cast<BYTE>(tracks[i].f);
  }
  return toc;
}

// Three audio tracks: cdplayer.ini section [C2032].
std::vector<BYTE> AudioToc() { return Toc({{0x10, 0, 2, 0}, {0x10, 4, 0, 0}, {0x10, 8, 30, 50}}, {0x10, 12, 0, 0}); }
std::vector<BYTE> DataToc() { return Toc({{0x14, 0, 2, 0}}, {0x14, 50, 0, 0}); }

// A fixed query in place of one computed from the disc; the request checks look for it after cmd=.
const char kQuery[] = "cddb+query+test";

// What the fake drive and file search will return. Sources copies it, so set every field before
// that call; later changes have no effect.
struct FakeDisc {
  std::vector<BYTE> toc = AudioToc();
  CReadCDDiscText text;
  std::vector<CString> files;
  // Keyed by full path. A file that isn't in the map counts as having no tag.
  std::map<std::string, std::pair<CString, CString>> tags;
  bool failRead = false;
};

class TestClient : public CFreedbClient {
 public:
  CString GetUserName() override { return "user"; }
  CString GetHostName() override { return "host"; }
};

// Builds every source from the fake disc. The lambdas hold copies, because many tests pass a
// temporary FakeDisc and the worker may call them on another thread.
CReadCDSources Sources(const FakeDisc& disc, int timeoutMs = 2000) {
  CReadCDSources s;
  s.readTOC = [disc](const CReadCDOptions&, BYTE* toc, BOOL cdText, CReadCDDiscText& text) {
    // Stands for a drive that fails during the read. The exception leaves the source and has to be
    // handled by ReadCDThreadProc.
    if (disc.failRead) throw CFileException(CFileException::genericException, 5, "/dev/sr0");
    std::copy(disc.toc.begin(), disc.toc.end(), toc);
    // Text is handed over only when the lookup asked for CD-TEXT.
    if (cdText) text = disc.text;
  };
  s.cddbQuery = [](const BYTE*) { return CString(kQuery); };
  s.findMp3Files = [disc](const CReadCDOptions&, const std::atomic<bool>&, std::vector<CString>& files) {
    files = disc.files;
  };
  // The length depends only on the end of the path: "song_1.mp3" gives 0:04 and "track_2.mp3"
  // gives 1:02.
  s.mp3Length = [](const CString& path) { return CString(path.Right(5) == "1.mp3" ? "0:04" : "1:02"); };
  s.mp3Tags = [disc](const CString& path, CString& artist, CString& title, BOOL& hasTitle) {
    auto it = disc.tags.find(path.str());
    if (it != disc.tags.end()) {
      artist = it->second.first;
      title = it->second.second;
      // Set for every entry, also one with an empty title, so a title frame without text can be
      // told from a missing one.
      hasTitle = TRUE;
    }
  };
  s.makeClient = [timeoutMs]() -> std::unique_ptr<CFreedbClient> {
    auto client = std::make_unique<TestClient>();
    client->m_nTimeout = timeoutMs;
    return client;
  };
  return s;
}

CFreedbSite Local(int port) { return CFreedbSite("127.0.0.1", port, "/~cddb/cddb.cgi", ""); }

int ClosedPort() {
  CddbTestServer probe({});
  return probe.Port();
}

// Each source has its own switch, so a test can say which of them may add a match. The fallback
// site is a closed local port unless the test replaces it.
CReadCDOptions Options(int port, BOOL freedb, BOOL cdText, BOOL cdPlayer, BOOL mp3) {
  CReadCDOptions o;
  o.m_strDrive = "/dev/sr0";
  o.m_nDriveIndex = 0;
  o.m_bFreedb = freedb;
  o.m_bCDText = cdText;
  o.m_bCDPlayer = cdPlayer;
  o.m_bMp3 = mp3;
  o.m_site = Local(port);
  o.m_fallbackSite = Local(ClosedPort());
  return o;
}

// Builds a full HTTP reply with Http and takes its text out of the first piece, so that callers
// can pass it to Text with their own settings. The id appears in the status line and in DISCID,
// and should be one that Matches lists.
std::string RecordReply(const char* id, const char* discTitle, const char* firstTitle) {
  return CddbScriptedReply::Http(std::string("210 rock ") + id +
                                 "\r\n# xmcd\r\n# Track frame offsets:\r\n#\t150\r\n#\t18000\r\n#\t38300\r\n"
                                 "# Disc length: 720 seconds\r\n# Submitted via: tool 1.0\r\nDISCID=" +
                                 id + "\r\nDTITLE=" + discTitle + "\r\nDYEAR=2001\r\nDGENRE=Rock\r\nTTITLE0=" +
                                 firstTitle + "\r\nTTITLE1=Two\r\nTTITLE2=Three\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\n"
                                 "EXTT2=\r\nPLAYORDER=\r\n.\r\n")
      .pieces[0];
}

// A 211 reply listing inexact matches, ended by a dot line. The ids are seven zeros and the
// number, so count must stay below 10 to keep them at eight digits.
std::string Matches(int count) {
  std::string body = "211 Found inexact matches, list follows (until terminating `.')\r\n";
  for (int i = 0; i < count; ++i) body += "rock 0000000" + std::to_string(i + 1) + " Artist / Album " + std::to_string(i + 1) + "\r\n";
  return body + ".\r\n";
}

CReadCDDiscText SomeCDText() {
  CReadCDDiscText text;
  text.m_strArtist = "Text Artist";
  text.m_strTitle = "Text Album";
  // Element 0 belongs to the disc itself, so the tracks start at 1 and two titles come out of
  // three elements.
  text.m_arTracks.Add("");
  text.m_arTracks.Add("Text One");
  text.m_arTracks.Add("Text Two");
  return text;
}

// A temporary folder with a cdplayer.ini holding the audio disc.
struct CDPlayerIni {
  std::string folder;
  std::string path;
  CDPlayerIni() {
    char pattern[] = "/tmp/vinacle-cdplayer-XXXXXX";
    folder = mkdtemp(pattern);
    path = folder + "/cdplayer.ini";
    // Lists two titles although numtracks says 3, and the last line has no line feed. The unnamed
    // stream closes the file at the end of the statement, before any test reads it.
    std::ofstream(path) << "[C2032]\r\nartist=Ini Artist\r\ntitle=Ini Album\r\nnumtracks=3\r\n0=Ini One\r\n1=Ini Two";
  }
  ~CDPlayerIni() {
    // rmdir removes only an empty folder, so the file has to go first.
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
};

// Element 2 of m_strSubmitted names the source of a match, so the returned list shows which
// sources added records and in what order.
std::vector<CString> SourceTags(const CReadCDLookup& lookup) {
  CArray<CFreedbRecord> matches;
  lookup.GetMatches(matches);
  std::vector<CString> tags;
  for (const CFreedbRecord& r : matches) tags.push_back(r.m_strSubmitted[2]);
  return tags;
}

}  // namespace

// Separates two outcomes: kReadNoTOC when the track numbers can't be used, and kReadNothing when
// the table is good but holds only data and no MP3 file is found.
TEST(ReadCDWorker, UnusableTablesOfContents) {
  struct Case {
    const char* name;
    std::vector<BYTE> toc;
    BOOL mp3;
    std::vector<CString> files;
    int status;
  } cases[] = {
      {"no disc", std::vector<BYTE>(kTOCSize, 0), FALSE, {}, kReadNoTOC},
      {"last before first", [] { auto t = AudioToc(); t[2] = 5; t[3] = 2; return t; }(), FALSE, {}, kReadNoTOC},
      {"more than 99 tracks", [] { auto t = AudioToc(); t[3] = 255; return t; }(), FALSE, {}, kReadNoTOC},
      {"data only, no MP3 search", DataToc(), FALSE, {}, kReadNothing},
      {"data only, no MP3 file", DataToc(), TRUE, {}, kReadNothing},
      {"copy-permitted data track", Toc({{0x16, 0, 2, 0}}, {0x16, 50, 0, 0}), FALSE, {}, kReadNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDisc disc;
    disc.toc = c.toc;
    disc.files = c.files;
    CReadCDLookup lookup(Options(ClosedPort(), TRUE, TRUE, TRUE, c.mp3));
    // Runs on the test's thread. It returns 1 although nothing was found, since 0 is kept for a
    // failure.
    EXPECT_EQ(ReadCDThreadProc(lookup, Sources(disc)), 1u);
    EXPECT_EQ(lookup.m_nStatus.load(), c.status);
    EXPECT_EQ(lookup.GetMatchCount(), 0);
    BYTE toc[kTOCSize];
    lookup.GetTOC(toc);
    // The table is stored before it is judged, so even a rejected one can be read back unchanged.
    EXPECT_EQ(std::vector<BYTE>(toc, toc + kTOCSize), c.toc);
  }
}

TEST(ReadCDWorker, LooksUpThroughFreedbCDTextAndCDPlayerIni) {
  // Three replies for three requests: the query lists two matches, then each of them is read in
  // turn.
  CddbTestServer server({CddbScriptedReply::Http(Matches(2)),
                         CddbScriptedReply::Text(RecordReply("00000001", "Artist / Album 1", "One")),
                         CddbScriptedReply::Text(RecordReply("00000002", "Artist / Album 2", "Uno"))});
  CDPlayerIni ini;
  FakeDisc disc;
  disc.text = SomeCDText();
  CReadCDOptions options = Options(server.Port(), TRUE, TRUE, TRUE, FALSE);
  options.m_strCDPlayerPath = ini.path.c_str();
  CReadCDLookup lookup(options);
  ASSERT_EQ(ReadCDThreadProc(lookup, Sources(disc)), 1u);
  EXPECT_EQ(lookup.m_nStatus.load(), kReadDone);
  EXPECT_EQ(lookup.GetErrorText(), "");
  EXPECT_EQ(SourceTags(lookup), (std::vector<CString>{"Freedb", "Freedb", "CD-TEXT", "CDPlayer.ini"}));

  CFreedbRecord second = lookup.GetMatch(1);
  // The id text 00000002 from the reply, stored as a number.
  EXPECT_EQ(second.m_dwDiscId, 2u);
  EXPECT_EQ(second.m_strTitle, "Album 2");
  EXPECT_EQ(second.m_arTrackTitles[0], "Uno");
  EXPECT_EQ(second.m_nYear, 2001);
  // CD-TEXT: element 0 is the disc's own.
  CFreedbRecord text = lookup.GetMatch(2);
  EXPECT_EQ(text.m_strArtist, "Text Artist");
  EXPECT_EQ(text.m_strTitle, "Text Album");
  ASSERT_EQ(text.m_arTrackTitles.GetSize(), 2);
  EXPECT_EQ(text.m_arTrackTitles[1], "Text Two");
  // cdplayer.ini: its last line had no line feed and is read all the same.
  CFreedbRecord ini1 = lookup.GetMatch(3);
  EXPECT_EQ(ini1.m_strArtist, "Ini Artist");
  ASSERT_EQ(ini1.m_arTrackTitles.GetSize(), 2);
  EXPECT_EQ(ini1.m_arTrackTitles[1], "Ini Two");

  ASSERT_EQ(server.Requests().size(), 3u);
  // rfind with position 0 can match only at the start, so a result of 0 means that the request
  // begins with this text.
  EXPECT_EQ(server.Requests()[0].rfind("GET /~cddb/cddb.cgi?cmd=cddb+query+test&hello=user+host+MfcCDDB+1.22", 0), 0u);
  // Category and id of the second read come from the second line of the match list.
  EXPECT_EQ(server.Requests()[2].rfind("GET /~cddb/cddb.cgi?cmd=cddb+read+rock+00000002&", 0), 0u);
  // Starts as TRUE so that the check below proves GetSite wrote FALSE.
  BOOL changed = TRUE;
  EXPECT_EQ(lookup.GetSite(&changed), options.m_site);
  EXPECT_FALSE(changed);
}

// The third of four records fails. The two already read are dropped with it, while CD-TEXT and
// cdplayer.ini still add theirs and the lookup ends as done with an error text.
TEST(ReadCDWorker, OneFailedRecordDropsTheFreedbRecords) {
  CddbTestServer server({CddbScriptedReply::Http(Matches(4)),
                         CddbScriptedReply::Text(RecordReply("00000001", "A / 1", "One")),
                         CddbScriptedReply::Text(RecordReply("00000002", "A / 2", "One")),
                         CddbScriptedReply::Http("401 rock 00000003 No such CD entry in database.\r\n")});
  CDPlayerIni ini;
  FakeDisc disc;
  disc.text = SomeCDText();
  CReadCDOptions options = Options(server.Port(), TRUE, TRUE, TRUE, FALSE);
  options.m_strCDPlayerPath = ini.path.c_str();
  CReadCDLookup lookup(options);
  ReadCDThreadProc(lookup, Sources(disc));
  EXPECT_EQ(lookup.m_nStatus.load(), kReadDone);
  EXPECT_EQ(lookup.GetErrorText(), "Error: Could not read the Freedb record.");
  EXPECT_EQ(SourceTags(lookup), (std::vector<CString>{"CD-TEXT", "CDPlayer.ini"}));
  EXPECT_EQ(server.Connections(), 4);  // the fourth record is not asked for
}

// In all three cases the lookup ends as kReadDone; a server problem shows only in the error text,
// and "no match" is no error at all.
TEST(ReadCDWorker, FreedbOutcomesAndTheirTexts) {
  struct Case {
    const char* name;
    std::vector<CddbScriptedReply> script;
    const char* error;
  } cases[] = {
      {"no match", {CddbScriptedReply::Http("202 No match\r\n")}, ""},
      {"server error", {CddbScriptedReply::Http("500 Internal error\r\n")},
       "An unexpected error occurred while connected to the Freedb server."},
      {"silence", {CddbScriptedReply::Text("", 0, 0, true)},
       "Error: The Freedb server did not respond in time. (Timeout)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CddbTestServer server(c.script);
    CReadCDLookup lookup(Options(server.Port(), TRUE, TRUE, FALSE, FALSE));
    // The short timeout of 300 ms keeps the silent case quick, as it has to run out before the
    // text appears.
    ReadCDThreadProc(lookup, Sources(FakeDisc(), 300));  // no CD-TEXT on this disc
    EXPECT_EQ(lookup.m_nStatus.load(), kReadDone);
    EXPECT_EQ(lookup.GetErrorText(), c.error);
    EXPECT_EQ(lookup.GetMatchCount(), 0);
  }
}

TEST(ReadCDWorker, UnreachableServerFallsBackToTheDefaultOne) {
  CddbTestServer fallback({CddbScriptedReply::Http("202 No match\r\n")});
  CReadCDOptions options = Options(ClosedPort(), TRUE, FALSE, FALSE, FALSE);
  // Set only on the first site, so finding it in the returned site shows that the description was
  // kept when the server changed.
  options.m_site.m_strDescription = "Mine";
  options.m_fallbackSite = Local(fallback.Port());
  CReadCDLookup lookup(options);
  ReadCDThreadProc(lookup, Sources(FakeDisc()));
  EXPECT_EQ(lookup.GetErrorText(), "");
  // Starts as FALSE, the opposite of what GetSite has to report after the change.
  BOOL changed = FALSE;
  CFreedbSite used = lookup.GetSite(&changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(used.m_nPort, fallback.Port());
  EXPECT_EQ(used.m_strDescription, "Mine");  // only host, port and path change

  // Neither reachable: the connection text.
  CReadCDOptions none = Options(ClosedPort(), TRUE, FALSE, FALSE, FALSE);
  CReadCDLookup failed(none);
  ReadCDThreadProc(failed, Sources(FakeDisc()));
  // Find returns 0 when the text starts with this part, so the rest of the message isn't fixed by
  // the test.
  EXPECT_EQ(failed.GetErrorText().Find("Vinacle could not connect to the Freedb server.\r\n\r\nPlease try"), 0);
  EXPECT_EQ(failed.m_nStatus.load(), kReadDone);
}

// A disc without CD-TEXT adds no empty record. The status text of the last step stays in place
// after the end.
TEST(ReadCDWorker, CDTextOnlyWithoutCDText) {
  CReadCDLookup lookup(Options(ClosedPort(), FALSE, TRUE, FALSE, FALSE));
  ReadCDThreadProc(lookup, Sources(FakeDisc()));
  EXPECT_EQ(lookup.m_nStatus.load(), kReadDone);
  EXPECT_EQ(lookup.GetMatchCount(), 0);
  EXPECT_EQ(lookup.GetStatusText(), " Scanning CD-TEXT ");
}

TEST(ReadCDWorker, ListsTheMp3FilesOfADataDisc) {
  FakeDisc disc;
  disc.toc = DataToc();
  disc.files = {"/media/cdrom/01_the_band_-_a_song.mp3", "/media/cdrom/sub/track_2.mp3"};
  // Only the first file has a tag, so the second must get an empty tag name and not be left out of
  // the list.
  disc.tags["/media/cdrom/01_the_band_-_a_song.mp3"] = {"The Band", "A Song"};
  CReadCDLookup lookup(Options(ClosedPort(), TRUE, TRUE, TRUE, TRUE));
  ASSERT_EQ(ReadCDThreadProc(lookup, Sources(disc)), 1u);
  EXPECT_EQ(lookup.m_nStatus.load(), kReadRunning);  // the dialog ends an MP3 search
  EXPECT_EQ(lookup.m_nCount.load(), 2);
  CStringArray names, tagNames, times;
  lookup.GetMp3Lists(names, tagNames, times);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_EQ(names[0], "01 The Band-a Song");
  EXPECT_EQ(names[1], "Track 2");
  ASSERT_EQ(tagNames.GetSize(), 2);
  EXPECT_EQ(tagNames[0], "The Band-A Song");
  EXPECT_EQ(tagNames[1], "");
  ASSERT_EQ(times.GetSize(), 2);
  EXPECT_EQ(times[0], "1:02");
  // The status shows the name of the file handled last, after a space.
  EXPECT_EQ(lookup.GetStatusText(), " Track 2");
}

TEST(ReadCDWorker, ATitleFrameWithoutTextStillAddsTheDash) {
  FakeDisc disc;
  disc.toc = DataToc();
  disc.files = {"/media/cdrom/a.mp3"};
  // Artist set, title empty: the fake still reports a title frame, and that alone adds the dash.
  disc.tags["/media/cdrom/a.mp3"] = {"The Band", ""};
  CReadCDLookup lookup(Options(ClosedPort(), TRUE, TRUE, TRUE, TRUE));
  ASSERT_EQ(ReadCDThreadProc(lookup, Sources(disc)), 1u);
  CStringArray names, tagNames, times;
  lookup.GetMp3Lists(names, tagNames, times);
  ASSERT_EQ(tagNames.GetSize(), 1);
  EXPECT_EQ(tagNames[0], "The Band-");
}

TEST(ReadCDWorker, FailureIsShownThroughTheLookupAndEndsIt) {
  FakeDisc disc;
  disc.failRead = true;
  std::vector<CString> shown;
  // The callback may refer to the local vector because the procedure runs on this thread and ends
  // before the vector goes away.
  CReadCDLookup lookup(Options(ClosedPort(), TRUE, TRUE, TRUE, TRUE),
                       [&](const CString& text) { shown.push_back(text); });
  // 0 is returned when an exception ended the lookup. The status becomes kReadFailed, and the
  // message goes out once through the callback.
  EXPECT_EQ(ReadCDThreadProc(lookup, Sources(disc)), 0u);
  EXPECT_EQ(shown, (std::vector<CString>{"Error 358 - Step 0"}));
  EXPECT_EQ(lookup.m_nStatus.load(), kReadFailed);
}

// On the worker's own thread, polled the way the dialog polls it.
TEST(ReadCDWorker, RunsOnItsThreadWhileTheCallerPolls) {
  // One query and three reads. Together with the CD-TEXT record that makes the four matches
  // expected at the end.
  CddbTestServer server({CddbScriptedReply::Http(Matches(3), 16, 1),
                         CddbScriptedReply::Text(RecordReply("00000001", "A / 1", "One"), 64, 1),
                         CddbScriptedReply::Text(RecordReply("00000002", "A / 2", "One"), 64, 1),
                         CddbScriptedReply::Text(RecordReply("00000003", "A / 3", "One"), 64, 1)});
  FakeDisc disc;
  disc.text = SomeCDText();
  auto lookup = std::make_shared<CReadCDLookup>(Options(server.Port(), TRUE, TRUE, FALSE, FALSE));
  CReadCDWorker worker;
  worker.Start(lookup, Sources(disc));
  std::vector<CString> statuses;
  while (lookup->m_nStatus.load() == kReadRunning) {
    CString status = lookup->GetStatusText();
    // Keeps a text only when it differs from the one before. Empty texts are skipped, since the
    // first poll may come before the worker has set any.
    if (!status.IsEmpty() && (statuses.empty() || statuses.back() != status)) statuses.push_back(status);
    // The result isn't used; the call reads the matches while the worker may be adding some.
    lookup->GetMatchCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(worker.Wait(10000));
  EXPECT_EQ(lookup->m_nStatus.load(), kReadDone);
  EXPECT_EQ(lookup->GetMatchCount(), 4);
  EXPECT_EQ(lookup->GetStatusText(), " Scanning CD-TEXT ");
  // A poll each millisecond can miss a short step, so the test accepts any of the known texts and
  // doesn't ask for all of them.
  for (const CString& status : statuses) {
    EXPECT_TRUE(status == " Connecting to Freedb " || status == " Searching Freedb " ||
                status == " Retrieving Freedb records" || status == " Scanning CD-TEXT ")
        << status.GetString();
  }
}

TEST(ReadCDWorker, MP3ListsGrowWhileTheCallerReadsThem) {
  FakeDisc disc;
  disc.toc = DataToc();
  for (int i = 0; i < 200; ++i) disc.files.push_back(CString("/media/cdrom/song_") + CString(std::to_string(i)) + ".mp3");
  auto lookup = std::make_shared<CReadCDLookup>(Options(ClosedPort(), FALSE, FALSE, FALSE, TRUE));
  CReadCDWorker worker;
  worker.Start(lookup, Sources(disc));
  CStringArray names, tagNames, times;
  // Loops on IsFinished because an MP3 search leaves the status at kReadRunning even when it is
  // through.
  while (!lookup->IsFinished()) {
    lookup->GetMp3Lists(names, tagNames, times);
    // A file's name is listed before its time, so a copy taken in between may have fewer times
    // than names but never more.
    EXPECT_LE(times.GetSize(), names.GetSize());
  }
  ASSERT_TRUE(worker.Wait(10000));
  // Read once more after the end, as the last copy made in the loop may lack the final files.
  lookup->GetMp3Lists(names, tagNames, times);
  EXPECT_EQ(times.GetSize(), 200);
  EXPECT_EQ(lookup->m_nCount.load(), 200);
}

TEST(ReadCDWorker, CancelDoesNotWaitForTheServer) {
  // The server takes the query and never answers; the client would wait 20 s.
  CddbTestServer server({CddbScriptedReply::Text("", 0, 0, true)});
  auto lookup = std::make_shared<CReadCDLookup>(Options(server.Port(), TRUE, TRUE, TRUE, FALSE));
  CReadCDWorker worker;
  // With a client timeout of 20 s and a cancel limit of 10 s, a lookup that is finished after
  // Cancel can't have ended by timeout. The loop below makes sure that the request is under way
  // first.
  worker.Start(lookup, Sources(FakeDisc(), 20000));
  while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  worker.Cancel(10000);
  EXPECT_TRUE(lookup->IsFinished());  // ended, not left behind
  EXPECT_EQ(lookup->m_nStatus.load(), kReadRunning);
  EXPECT_EQ(lookup->GetMatchCount(), 0);
  // A request broken off by the cancel isn't reported as a server error.
  EXPECT_EQ(lookup->GetErrorText(), "");
}

TEST(ReadCDWorker, ANewLookupStopsTheOldOne) {
  // The first lookup gets the silent reply, the second the 202. The order holds because the second
  // starts only after the first has sent its request.
  CddbTestServer server({CddbScriptedReply::Text("", 0, 0, true), CddbScriptedReply::Http("202 No match\r\n")});
  auto first = std::make_shared<CReadCDLookup>(Options(server.Port(), TRUE, FALSE, FALSE, FALSE));
  auto second = std::make_shared<CReadCDLookup>(Options(server.Port(), TRUE, FALSE, FALSE, FALSE));
  CReadCDWorker worker;
  worker.Start(first, Sources(FakeDisc(), 20000));
  while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Start on a busy worker first cancels the running lookup and waits for it, so the first one is
  // already finished when the call returns.
  worker.Start(second, Sources(FakeDisc(), 20000));
  EXPECT_TRUE(first->IsFinished());
  ASSERT_TRUE(worker.Wait(10000));
  EXPECT_EQ(second->m_nStatus.load(), kReadDone);
  EXPECT_EQ(first->m_nStatus.load(), kReadRunning);
}

TEST(ReadCDWorker, AWorkerLeftBehindEndsOnItsOwnLookup) {
  // A drive that stays busy past the cancel: the worker is left to end by
  // itself and then touches nothing but its own lookup.
  std::atomic<bool> release{false};
  std::atomic<bool> entered{false};
  FakeDisc disc;
  CReadCDSources sources = Sources(disc);
  // Copied before the source is replaced; a call to sources.readTOC inside the new lambda would
  // call itself.
  auto slowRead = sources.readTOC;
  // entered and release are captured by reference and used on the worker's thread, so the test
  // must not return before that thread is through with them; WaitFinished below sees to that.
  sources.readTOC = [&, slowRead](const CReadCDOptions& o, BYTE* toc, BOOL cdText, CReadCDDiscText& text) {
    entered = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    slowRead(o, toc, cdText, text);
  };
  auto lookup = std::make_shared<CReadCDLookup>(Options(ClosedPort(), FALSE, TRUE, FALSE, FALSE));
  // Watches the lookup without keeping it alive, so it expires when the last share is gone.
  std::weak_ptr<CReadCDLookup> watch = lookup;
  {
    // The inner scope destroys the worker while its thread still sits in the read. The destructor
    // must not wait for the thread, because release is set only afterwards.
    CReadCDWorker worker;
    worker.Start(lookup, sources);
    while (!entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A limit of 0 returns without waiting, so the lookup is still unfinished in the next check.
    worker.Cancel(0);
    EXPECT_FALSE(lookup->IsFinished());
  }
  release = true;
  EXPECT_TRUE(lookup->WaitFinished(10000));
  EXPECT_EQ(lookup->m_nStatus.load(), kReadDone);  // it went on to its end
  // Gives up the test's share, which leaves only the one held by the thread.
  lookup.reset();
  // The thread drops its share as it ends.
  for (int i = 0; i < 1000 && !watch.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(watch.expired());
}
