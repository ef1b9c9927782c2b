/*
 * Walks a folder tree and gathers the regular files whose names match the patterns. SetFolder
 * searches the root, then lets CollectSubfolders search and list the folders below; FindFiles
 * later runs other patterns over that folder list without walking again. Both add to the results
 * already held, so a caller wanting a fresh search clears files and folders first. The stop flag
 * ends either one with FALSE, keeping what was found so far.
 */
#include "disc/FileFinder.h"

#include "platform/files/Folder.h"

namespace {

constexpr const char* kCacheFolder = "Temporary Internet Files";

// The root folder already ends in its separator: "/" and "a" give "/a", not "//a".
CString JoinPath(const CString& folder, const CString& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Empty pieces are dropped, so "*.jpg;;*.png;" gives two patterns and an empty text gives none.
CStringArray SplitPatterns(const char* text) {
  CStringArray patterns;
  CString all(text);
  int start = 0;
  while (start <= all.GetLength()) {
    int end = all.Find(';', start);
    if (end < 0) end = all.GetLength();
    if (end > start) patterns.Add(all.Mid(start, end - start));
    start = end + 1;
  }
  return patterns;
}

}  // namespace

CString CFileFinder::RemoveTrailingSeparators(const CString& path) {
  CString result = path;
  RunGuarded(482, [&] {
    CString cut = path;
    while (cut.GetLength() > 1 && cut[cut.GetLength() - 1] == '/') cut = cut.Left(cut.GetLength() - 1);
    result = cut;
  });
  return result;
}

BOOL CFileFinder::SetFolder(const char* folder, const char* patterns) {
  BOOL result = FALSE;
  RunGuarded(825, [&] {
    m_strRoot = folder ? folder : "";
    m_bRootInCache = m_strRoot.Find(kCacheFolder) >= 0;
    m_strRoot = RemoveTrailingSeparators(m_strRoot);
    // An empty pattern text keeps the patterns of the previous call.
    if (patterns && *patterns) m_arPatterns = SplitPatterns(patterns);
    if (!SearchFolder(m_strRoot, m_arPatterns)) return;
    if (m_bRecursive && !CollectSubfolders(m_strRoot)) return;
    m_folders.push_back(m_strRoot);
    result = TRUE;
  });
  return result;
}

BOOL CFileFinder::FindFiles(const char* patterns) {
  BOOL result = FALSE;
  RunGuarded(480, [&] {
    CStringArray list = SplitPatterns(patterns ? patterns : "");
    // The loop runs over a copy, so a sink that changes the folder list during the search cannot
    // invalidate the iteration.
    std::vector<CString> folders = m_folders;
    for (const CString& folder : folders)
      if (!folder.IsEmpty() && !SearchFolder(folder, list)) return;
    result = TRUE;
  });
  return result;
}

BOOL CFileFinder::SearchFolder(const CString& folder, const CStringArray& patterns) {
  if (patterns.IsEmpty()) return TRUE;
  CString path = RemoveTrailingSeparators(folder);
  std::vector<CFolderEntry> entries;
  // A folder that cannot be listed counts as searched; FALSE is kept for a stop, so one unreadable
  // folder does not end the whole walk.
  if (!ListFolder(path, entries)) return TRUE;
  // Pattern by pattern, each over the whole folder.
  for (const CString& pattern : patterns) {
    for (const CFolderEntry& entry : entries) {
      // Regular files only: a FIFO or device would block whoever opens it.
      if (!entry.m_bRegular || !MatchWildcard(pattern, entry.m_strName)) continue;
      CString full = JoinPath(path, entry.m_strName);
      // The sink hears of the file before the stop flag is tested, so the last file reported
      // before a stop may be absent from m_files. Its size wraps at 4 GiB: a file one byte larger
      // is reported as 1.
      if (m_pSink) m_pSink->FileFound(entry.m_strName, full, static_cast<DWORD>(entry.m_nSize & 0xFFFFFFFFu));
      if (Stopped()) return FALSE;
      CFoundFile found;
      found.m_strPath = full;
      found.m_tCreated = entry.m_tWritten;
      found.m_tAccessed = entry.m_tAccessed;
      found.m_tWritten = entry.m_tWritten;
      found.m_nSize = entry.m_nSize;
      m_files.push_back(found);
    }
  }
  return TRUE;
}

// Recursion comes before the push, so "/a/b" enters the list before "/a". A stop inside a folder
// leaves that folder and those above it out of the list.
BOOL CFileFinder::CollectSubfolders(const CString& folder) {
  if (folder.Find(kCacheFolder) >= 0 && m_pSink && !m_bRootInCache) return TRUE;
  std::vector<CFolderEntry> entries;
  if (!ListFolder(folder, entries)) return TRUE;
  for (const CFolderEntry& entry : entries) {
    if (Stopped()) return FALSE;
    // Links to folders are not walked: they may lead in circles.
    if (!entry.m_bDirectory || entry.m_bLink) continue;
    CString sub = JoinPath(folder, entry.m_strName);
    if (!SearchFolder(sub, m_arPatterns)) return FALSE;
    if (!CollectSubfolders(sub)) return FALSE;
    m_folders.push_back(sub);
  }
  return TRUE;
}
