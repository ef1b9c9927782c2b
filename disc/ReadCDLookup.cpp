/*
 * Keeps the state of one lookup behind one mutex, so that the worker's thread can fill it while
 * another thread reads it. The getters hand out copies made under the lock, and the setters
 * replace or append under the same lock. The stop and finished flags are atomic and can be read
 * without it; the finished flag also goes with a condition variable for callers that wait for the
 * end.
 */
#include "disc/ReadCDLookup.h"

#include <chrono>
#include <cstring>

CReadCDLookup::CReadCDLookup(const CReadCDOptions& options, MessageSink showMessage)
    : m_options(options), m_showMessage(std::move(showMessage)), m_site(options.m_site) {}

void CReadCDLookup::Cancel() {
  // The flag is raised before the network wait is aborted, so a worker woken by the abort already
  // finds StopRequested true and does not take the abort for a lost connection.
  m_bStop.store(true);
  m_abort.Abort();
}

CString CReadCDLookup::GetStatusText() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_strStatus;
}

void CReadCDLookup::SetStatusText(const CString& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_strStatus = text;
}

CString CReadCDLookup::GetErrorText() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_strError;
}

void CReadCDLookup::SetErrorText(const CString& text) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_strError = text;
}

void CReadCDLookup::GetTOC(BYTE* toc) const {
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(toc, m_toc, kTOCSize);
}

void CReadCDLookup::SetTOC(const BYTE* toc) {
  std::lock_guard<std::mutex> lock(m_lock);
  std::memcpy(m_toc, toc, kTOCSize);
}

INT_PTR CReadCDLookup::GetMatchCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<INT_PTR>(m_matches.size());
}

CFreedbRecord CReadCDLookup::GetMatch(INT_PTR i) const {
  std::lock_guard<std::mutex> lock(m_lock);
  // The index is checked under the lock that also covers the read, since the list may have changed
  // after the caller asked for the count.
  if (i < 0 || i >= static_cast<INT_PTR>(m_matches.size())) ThrowIndexError(i, static_cast<INT_PTR>(m_matches.size()));
  return *m_matches[static_cast<std::size_t>(i)];
}

void CReadCDLookup::GetMatches(CArray<CFreedbRecord>& matches) const {
  // One lock covers the whole copy, so the caller gets the list as it was at one moment.
  std::lock_guard<std::mutex> lock(m_lock);
  matches.RemoveAll();
  for (const auto& record : m_matches) matches.Add(*record);
}

void CReadCDLookup::AddMatch(std::unique_ptr<CFreedbRecord> record) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_matches.push_back(std::move(record));
}

void CReadCDLookup::ClearMatches() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& record : m_matches) record->Reset();
  m_matches.clear();
}

void CReadCDLookup::GetMp3Lists(CStringArray& names, CStringArray& tagNames, CStringArray& times) const {
  std::lock_guard<std::mutex> lock(m_lock);
  names.Copy(m_mp3Names);
  tagNames.Copy(m_mp3TagNames);
  times.Copy(m_mp3Times);
}

void CReadCDLookup::AddMp3Name(const CString& name) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mp3Names.Add(name);
}

void CReadCDLookup::AddMp3TagName(const CString& name) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mp3TagNames.Add(name);
}

void CReadCDLookup::AddMp3Time(const CString& time) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mp3Times.Add(time);
}

void CReadCDLookup::ClearMp3Lists() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_mp3Names.RemoveAll();
  m_mp3TagNames.RemoveAll();
  m_mp3Times.RemoveAll();
}

CFreedbSite CReadCDLookup::GetSite(BOOL* changed) const {
  std::lock_guard<std::mutex> lock(m_lock);
  if (changed) *changed = m_bSiteChanged;
  return m_site;
}

void CReadCDLookup::SetSite(const CFreedbSite& site, BOOL changed) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_site = site;
  m_bSiteChanged = changed;
}

void CReadCDLookup::ShowMessage(const CString& text) const {
  if (m_showMessage)
    m_showMessage(text);
  else
    AfxMessageBox(text);
}

void CReadCDLookup::MarkFinished() {
  {
    // The flag is set under the lock although it is atomic. Otherwise it could change between a
    // waiter's test and its sleep, and the notification would be missed.
    std::lock_guard<std::mutex> lock(m_lock);
    m_bFinished.store(true);
  }
  m_finished.notify_all();
}

BOOL CReadCDLookup::WaitFinished(int waitMs) const {
  std::unique_lock<std::mutex> lock(m_lock);
  // The wait gives up the lock, so the worker can go on storing results meanwhile. A waitMs of 0
  // or less just tests the flag.
  return m_finished.wait_for(lock, std::chrono::milliseconds(waitMs > 0 ? waitMs : 0),
                             [this] { return m_bFinished.load(); });
}
