// The Read CD lookup worker: reads the table of contents of the chosen drive
// and then, by the options, asks the CDDB server, reads CD-TEXT and looks in
// cdplayer.ini (audio discs), or lists the MP3 files of a data disc with
// their tag names and play times. It reports through its CReadCDLookup and
// never touches a window.
#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "disc/FreedbClient.h"
#include "disc/ReadCDLookup.h"
#include "platform/Core.h"

// CD-TEXT of the disc as the lookup uses it: element n of the track titles
// is track n's name, element 0 the disc's own (empty).
struct CReadCDDiscText {
  CString m_strArtist;
  CString m_strTitle;
  CStringArray m_arTracks;
};

// What the worker uses of the drive, the file search and the MP3 reader.
struct CReadCDSources {
  // Fills the kTOCSize-byte table of contents (all zero when none was read)
  // and, when asked, the CD-TEXT.
  std::function<void(const CReadCDOptions& options, BYTE* toc, BOOL cdText, CReadCDDiscText& text)> readTOC;
  // The CDDB query command of a table of contents.
  std::function<CString(const BYTE* toc)> cddbQuery;
  // The MP3 files of the drive's disc, with full paths, in search order; the
  // search ends early when stop is raised.
  std::function<void(const CReadCDOptions& options, const std::atomic<bool>& stop, std::vector<CString>& files)>
      findMp3Files;
  // A file's play time ("m:ss", or "").
  std::function<CString(const CString& path)> mp3Length;
  // A file's ID3 lead artist and title ("" where the tag has none), and
  // whether the tag has a title frame at all.
  std::function<void(const CString& path, CString& artist, CString& title, BOOL& hasTitle)> mp3Tags;
  // The CDDB client; a plain one when empty.
  std::function<std::unique_ptr<CFreedbClient>()> makeClient;
};

// The sources of a real machine: the CD reader, the file search on the
// disc's mount point, the MP3 reader and the ID3 tags.
CReadCDSources DefaultReadCDSources();

// The worker's body: 1 after every normal end (a stop included), 0 after an
// unexpected failure, which shows "Error 358 - Step 0" through the lookup
// and leaves the status kReadFailed.
unsigned ReadCDThreadProc(CReadCDLookup& lookup, const CReadCDSources& sources);

// Runs one lookup at a time on a thread of its own.
class CReadCDWorker {
 public:
  CReadCDWorker() = default;
  ~CReadCDWorker() { Cancel(); }
  CReadCDWorker(const CReadCDWorker&) = delete;
  CReadCDWorker& operator=(const CReadCDWorker&) = delete;

  // Starts the lookup; a lookup still running is cancelled first.
  void Start(std::shared_ptr<CReadCDLookup> lookup, CReadCDSources sources);
  // Asks the worker to stop, ends its network waits and waits up to waitMs
  // for it. A worker that has not ended by then is left to end on its own:
  // it holds its own share of its lookup and touches nothing else.
  void Cancel(int waitMs = 500);
  // Waits up to waitMs for the worker to end by itself; TRUE when it did.
  BOOL Wait(int waitMs);

  const std::shared_ptr<CReadCDLookup>& Lookup() const { return m_lookup; }

 private:
  std::shared_ptr<CReadCDLookup> m_lookup;
  std::thread m_thread;
};
