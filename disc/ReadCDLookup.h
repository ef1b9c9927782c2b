// The state of one Read CD lookup, shared by the lookup worker and the
// dialog that started it: what to look up, the status word and flags
// (atomic), and the texts and lists the worker fills (guarded). Each lookup
// has its own, so a lookup that is still ending can never touch the results
// of the next one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "disc/FreedbRecord.h"
#include "disc/FreedbSite.h"
#include "platform/Core.h"
#include "platform/net/Socket.h"

// Status word values.
enum {
  kReadRunning = 0,  // the lookup is running
  kReadDone = 1,     // done (after an MP3 search the dialog sets it)
  kReadNothing = 2,  // only data tracks and no MP3 search, or no MP3 file found
  kReadNoTOC = 3,    // no usable table of contents
  kReadFailed = 4,   // the worker failed and showed its error
};

constexpr int kTOCSize = 804;

// What the lookup reads and where, copied from the settings when it starts.
struct CReadCDOptions {
  CString m_strDrive;       // the drive's device path
  int m_nDriveIndex = -1;   // its index in the CD reader's drive list
  BOOL m_bFreedb = FALSE;   // ask the CDDB server
  BOOL m_bCDText = FALSE;   // read CD-TEXT
  BOOL m_bCDPlayer = FALSE; // look in cdplayer.ini
  BOOL m_bMp3 = FALSE;      // search data discs for MP3 files
  CString m_strCDPlayerPath;
  CFreedbSite m_site;       // the current CDDB server
  // The server tried when the current one cannot be reached.
  CFreedbSite m_fallbackSite{kFreedbDefaultHost, kFreedbDefaultPort, kFreedbDefaultPath, ""};
};

class CReadCDLookup {
 public:
  using MessageSink = std::function<void(const CString& text)>;

  // showMessage is called on the worker's thread with a message the user
  // must see; it hands the text to the main thread. Without one the plain
  // message box is used.
  explicit CReadCDLookup(const CReadCDOptions& options, MessageSink showMessage = {});
  CReadCDLookup(const CReadCDLookup&) = delete;
  CReadCDLookup& operator=(const CReadCDLookup&) = delete;

  const CReadCDOptions& Options() const { return m_options; }

  // Stop: the worker ends at its next check and every network wait ends now.
  void Cancel();
  BOOL StopRequested() const { return m_bStop.load(); }
  const std::atomic<bool>& StopFlag() const { return m_bStop; }
  const CNetAbort* Abort() const { return &m_abort; }

  std::atomic<int> m_nStatus{kReadRunning};
  std::atomic<int> m_nCount{0};  // MP3 files found; 0 for audio discs

  CString GetStatusText() const;
  void SetStatusText(const CString& text);
  CString GetErrorText() const;
  void SetErrorText(const CString& text);

  void GetTOC(BYTE* toc) const;  // kTOCSize bytes
  void SetTOC(const BYTE* toc);

  // The results of an audio-disc lookup, in the order found.
  INT_PTR GetMatchCount() const;
  CFreedbRecord GetMatch(INT_PTR i) const;
  void GetMatches(CArray<CFreedbRecord>& matches) const;
  void AddMatch(std::unique_ptr<CFreedbRecord> record);
  void ClearMatches();

  // Per MP3 file: the name from its file name, the name from its tag and the
  // play time. Entry j of the last two lists is added after entry j of the
  // first.
  void GetMp3Lists(CStringArray& names, CStringArray& tagNames, CStringArray& times) const;
  void AddMp3Name(const CString& name);
  void AddMp3TagName(const CString& name);
  void AddMp3Time(const CString& time);
  void ClearMp3Lists();

  // The CDDB server the lookup used; changed when it fell back to the
  // built-in default server, which the caller then keeps using.
  CFreedbSite GetSite(BOOL* changed = nullptr) const;
  void SetSite(const CFreedbSite& site, BOOL changed);

  void ShowMessage(const CString& text) const;

  // The worker's thread has ended (normally, stopped or failed).
  BOOL IsFinished() const { return m_bFinished.load(); }
  void MarkFinished();
  // TRUE when the worker ended within waitMs.
  BOOL WaitFinished(int waitMs) const;

 private:
  const CReadCDOptions m_options;
  const MessageSink m_showMessage;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bFinished{false};
  CNetAbort m_abort;

  mutable std::mutex m_lock;
  mutable std::condition_variable m_finished;
  CString m_strStatus;
  CString m_strError;
  BYTE m_toc[kTOCSize] = {};
  std::vector<std::unique_ptr<CFreedbRecord>> m_matches;
  CStringArray m_mp3Names, m_mp3TagNames, m_mp3Times;
  CFreedbSite m_site;
  BOOL m_bSiteChanged = FALSE;
};
