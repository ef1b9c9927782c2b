/*
 * Runs one disc lookup on a thread and leaves the outcome in the shared CReadCDLookup. The table
 * of contents is read first and decides the path: no tracks ends the run, a disc of data tracks
 * only can go to the MP3 search, and any other disc goes through the CDDB server, CD-TEXT and
 * cdplayer.ini in that order, as far as the options ask for them. Stops are noticed by polling
 * between steps. CReadCDWorker owns the thread and shares the lookup with it, so either can let go
 * first.
 */
#include "disc/ReadCDWorker.h"

#include <cstring>

#include "disc/CDPlayerFile.h"
#include "disc/CDReader.h"
#include "disc/Mp3TrackName.h"

namespace {

const char kService[] = "Freedb";

CString QueryErrorText(int result) {
  switch (result) {
    case CFreedbClient::kQueryNoSocket:
      return "Vinacle requires an internet connection to search the Freedb database.";
    case CFreedbClient::kQueryNoConnection:
      return "Vinacle could not connect to the Freedb server.\r\n\r\nPlease try using a different Freedb server in "
             "the 'Advanced Settings'.\r\nAlso make sure your computer is connected to the internet and\r\nthat "
             "there is no firewall software blocking Vinacle.\r\n\r\nYou may have to re-boot your computer to "
             "correct this problem.";
    case CFreedbClient::kQueryNoReply:
      return "Error: The Freedb server did not respond in time. (Timeout)";
    default:
      return "An unexpected error occurred while connected to the Freedb server.";
  }
}

std::unique_ptr<CFreedbClient> MakeClient(const CReadCDSources& sources) {
  // makeClient may be unset or return null; a plain client takes its place in both cases, so the
  // caller need not test the result.
  std::unique_ptr<CFreedbClient> client = sources.makeClient ? sources.makeClient() : nullptr;
  if (!client) client = std::make_unique<CFreedbClient>();
  return client;
}

// Returns FALSE when the lookup was stopped on the way.
BOOL AskFreedb(CReadCDLookup& lookup, const CReadCDSources& sources, const BYTE* toc) {
  lookup.SetStatusText(CString(" Connecting to ") + kService + " ");
  CString query = sources.cddbQuery(toc);
  if (lookup.StopRequested()) return FALSE;

  std::unique_ptr<CFreedbClient> client = MakeClient(sources);
  client->SetAbort(lookup.Abort());
  CArray<CFreedbMatch> matches;
  lookup.SetStatusText(CString(" Searching ") + kService + " ");
  CFreedbSite site = lookup.GetSite();
  int r = client->Query(site, query, matches);
  // Only a failed connection leads to the fallback server. A stop is ruled out first, because an
  // aborted query must not make the caller change servers.
  if (r == CFreedbClient::kQueryNoConnection && !lookup.StopRequested()) {
    const CFreedbSite& fallback = lookup.Options().m_fallbackSite;
    // Host, port and path are replaced and the rest of the site stays. SetSite comes before the
    // second query, so the change is recorded even if that query fails too.
    site.m_strHost = fallback.m_strHost;
    site.m_nPort = fallback.m_nPort;
    site.m_strPath = fallback.m_strPath;
    lookup.SetSite(site, TRUE);
    r = client->Query(site, query, matches);
  }
  if (lookup.StopRequested()) return FALSE;
  if (r != CFreedbClient::kQueryAnswered) {
    // TRUE means "not stopped", not "found": after a server error AudioLookup still goes on to
    // CD-TEXT and cdplayer.ini.
    lookup.SetErrorText(QueryErrorText(r));
    return TRUE;
  }
  if (matches.IsEmpty()) return TRUE;

  lookup.SetStatusText(" Retrieving Freedb records");
  for (const CFreedbMatch& match : matches) {
    if (lookup.StopRequested()) return FALSE;
    auto record = std::make_unique<CFreedbRecord>();
    if (!client->ReadRecord(site, match.m_dwDiscId, match.m_strCategory, *record)) {
      if (lookup.StopRequested()) return FALSE;
      lookup.SetErrorText("Error: Could not read the Freedb record.");
      // One unreadable record also drops those already added, so the list never keeps part of the
      // server's answer.
      lookup.ClearMatches();
      break;
    }
    record->m_strSubmitted[2] = "Freedb";
    lookup.AddMatch(std::move(record));
  }
  return TRUE;
}

void AddCDText(CReadCDLookup& lookup, CReadCDDiscText& text, const BYTE* toc, int tracks) {
  lookup.SetStatusText(" Scanning CD-TEXT ");
  if (!text.m_strArtist.IsEmpty() || !text.m_strTitle.IsEmpty() || !text.m_arTracks.IsEmpty()) {
    auto record = std::make_unique<CFreedbRecord>();
    if (!text.m_strArtist.IsEmpty()) record->m_strArtist = text.m_strArtist;
    if (!text.m_strTitle.IsEmpty()) record->m_strTitle = text.m_strTitle;
    // The titles are kept by track number, and a disc's first track need not
    // be 1.
    const int first = toc[2];
    // With a first track of 5 and 3 tracks, elements 5, 6 and 7 are taken; the size test ends the
    // loop early when fewer titles were read.
    for (int i = 0; i < tracks && first + i < text.m_arTracks.GetSize(); ++i)
      record->m_arTrackTitles.Add(text.m_arTracks[first + i]);
    record->m_strSubmitted[2] = "CD-TEXT";
    lookup.AddMatch(std::move(record));
  }
  text = CReadCDDiscText();
}

void AddCDPlayerEntry(CReadCDLookup& lookup, const BYTE* toc) {
  lookup.SetStatusText(" Scanning CDPlayer File ");
  CString section = CDPlayerSection(toc);
  CString text;
  // A file that cannot be loaded, or one without an entry for this disc, adds no match and sets no
  // error text.
  if (!LoadCDPlayerFile(lookup.Options().m_strCDPlayerPath, text)) return;
  auto record = std::make_unique<CFreedbRecord>();
  if (!ReadCDPlayerEntry(text, section, *record)) return;
  record->m_strSubmitted[2] = "CDPlayer.ini";
  lookup.AddMatch(std::move(record));
}

void AudioLookup(CReadCDLookup& lookup, const CReadCDSources& sources, const BYTE* toc, CReadCDDiscText& text,
                 int tracks) {
  const CReadCDOptions& options = lookup.Options();
  lookup.ClearMatches();
  // A stop returns before the status is stored, so it stays kReadRunning.
  if (options.m_bFreedb && !AskFreedb(lookup, sources, toc)) return;
  if (options.m_bCDText) AddCDText(lookup, text, toc, tracks);
  if (options.m_bCDPlayer) AddCDPlayerEntry(lookup, toc);
  // Stored after the last match is added, so whoever sees kReadDone finds the complete list.
  lookup.m_nStatus.store(kReadDone);
}

// Goes over the files twice: first for the names, which need just the path, then for each file's
// tag and play time. A stop in the second pass leaves the later lists shorter than the list of
// names.
void Mp3Search(CReadCDLookup& lookup, const CReadCDSources& sources) {
  lookup.ClearMp3Lists();
  std::vector<CString> files;
  sources.findMp3Files(lookup.Options(), lookup.StopFlag(), files);
  for (const CString& path : files) {
    CString name = Mp3TrackName(path);
    lookup.SetStatusText(" " + name);
    lookup.AddMp3Name(name);
  }
  if (files.empty()) {
    lookup.m_nStatus.store(kReadNothing);
    return;
  }
  // Set once the names are in, so a reader that sees a count of 12 also finds 12 names.
  lookup.m_nCount.store(static_cast<int>(files.size()));
  for (const CString& path : files) {
    if (lookup.StopRequested()) return;
    CString artist, title;
    BOOL hasTitle = FALSE;
    if (sources.mp3Tags) sources.mp3Tags(path, artist, title, hasTitle);
    CString tagName = Mp3TagName(artist, title, hasTitle);
    lookup.SetStatusText(" " + (tagName.IsEmpty() ? Mp3TrackName(path) : tagName));
    // An empty tag name is added all the same, or entry j of the lists would no longer belong to
    // one file.
    lookup.AddMp3TagName(tagName);
    lookup.AddMp3Time(sources.mp3Length ? sources.mp3Length(path) : CString());
  }
}

}  // namespace

unsigned ReadCDThreadProc(CReadCDLookup& lookup, const CReadCDSources& sources) {
  // An exception leaving a thread's function ends the program through std::terminate, so all are
  // caught here.
  try {
    const CReadCDOptions& options = lookup.Options();
    BYTE toc[kTOCSize] = {};
    CReadCDDiscText text;
    sources.readTOC(options, toc, options.m_bCDText, text);
    // Stored before it is judged, so the lookup has the table even when the run ends with
    // kReadNoTOC.
    lookup.SetTOC(toc);

    // The drive's track numbers and starts are checked before they index
    // anything.
    const int tracks = CCDReader::GetTrackCount(toc);
    if (tracks == 0) {
      lookup.m_nStatus.store(kReadNoTOC);
      return 1;
    }
    int dataTracks = 0;
    for (int i = 0; i < tracks; ++i)
      if (CCDReader::IsDataTrack(toc, i)) ++dataTracks;

    // A mixed disc counts as audio: with 12 tracks, 11 data tracks still lead to AudioLookup.
    if (dataTracks == tracks) {
      if (options.m_bMp3)
        Mp3Search(lookup, sources);
      else
        lookup.m_nStatus.store(kReadNothing);
      return 1;
    }
    AudioLookup(lookup, sources, toc, text, tracks);
    return 1;
  } catch (...) {
    lookup.ShowMessage(GuardMessage(358, " - Step ", 0));
    lookup.m_nStatus.store(kReadFailed);
    return 0;
  }
}

void CReadCDWorker::Start(std::shared_ptr<CReadCDLookup> lookup, CReadCDSources sources) {
  // The old thread must be joined or detached before the assignment to m_thread, since assigning
  // over a joinable std::thread ends the program.
  Cancel();
  m_lookup = std::move(lookup);
  // The thread holds its own share of the lookup and its own sources, so both last as long as it
  // runs, even after Cancel has detached it.
  m_thread = std::thread([lookup = m_lookup, sources = std::move(sources)] {
    ReadCDThreadProc(*lookup, sources);
    lookup->MarkFinished();
  });
}

void CReadCDWorker::Cancel(int waitMs) {
  if (!m_lookup) return;
  m_lookup->Cancel();
  if (m_thread.joinable()) {
    // The join comes after the finished flag, so it waits just for the thread's last instructions.
    // A thread that is late is detached, because m_thread must not be destroyed while joinable.
    if (m_lookup->WaitFinished(waitMs))
      m_thread.join();
    else
      m_thread.detach();
  }
  m_lookup.reset();
}

// Asks for no stop. After a success the thread is joined but m_lookup stays, so the results can
// still be read through Lookup() and a further call returns TRUE at once.
BOOL CReadCDWorker::Wait(int waitMs) {
  if (!m_lookup) return TRUE;
  if (!m_lookup->WaitFinished(waitMs)) return FALSE;
  if (m_thread.joinable()) m_thread.join();
  return TRUE;
}
