// File search: every file under a folder that matches one or more wildcard
// patterns, optionally in all sub-folders. Each search has its own stop flag
// and, for the image gallery, its own sink that receives every file as the
// search meets it; searches never share either.
#pragma once

#include <atomic>
#include <vector>

#include "platform/Core.h"

// Receives the files a search meets, on the search's thread, in the order
// met. A sink that fills a table shared with other threads guards it itself.
class CFileFoundSink {
 public:
  virtual ~CFileFoundSink() = default;
  // The file name, the full path and the low 32 bits of the size.
  virtual void FileFound(const CString& name, const CString& path, DWORD size) = 0;
};

struct CFoundFile {
  CString m_strPath;        // folder, "/" and file name
  LONGLONG m_tCreated = 0;  // seconds since 1970; the file system gives no
                            // creation time here, so the last write time
  LONGLONG m_tAccessed = 0;
  LONGLONG m_tWritten = 0;
  ULONGLONG m_nSize = 0;
};

class CFileFinder {
 public:
  CFileFinder() = default;
  virtual ~CFileFinder() = default;

  // The flag that stops this search when set, and the sink that receives
  // every file met (the gallery's search); both belong to the caller and may
  // be null. While a sink is set, folders whose path holds
  // "Temporary Internet Files" are not walked unless the root is one.
  void SetStopFlag(const std::atomic<bool>* stop) { m_pStop = stop; }
  void SetSink(CFileFoundSink* sink) { m_pSink = sink; }

  // Sets the root and, when the pattern text (patterns separated by ";") is
  // not empty, the patterns; searches the root and, when recursive, every
  // folder below it; appends the root to the folder list. FALSE when stopped
  // or after a failure.
  BOOL SetFolder(const char* folder, const char* patterns);
  // Searches every folder of the folder list for every pattern of the text.
  BOOL FindFiles(const char* patterns);
  void ClearFiles() { m_files.clear(); }
  void ClearFolders() { m_folders.clear(); }

  BYTE m_bRecursive = FALSE;
  CString m_strRoot;
  CStringArray m_arPatterns;
  // The folders collected by the walk, each after the folders below it, then
  // the root.
  std::vector<CString> m_folders;
  std::vector<CFoundFile> m_files;
  BYTE m_bRootInCache = FALSE;

  // The path without trailing "/" ("/" alone stays).
  static CString RemoveTrailingSeparators(const CString& path);

 private:
  // Searches one folder for each pattern in turn.
  BOOL SearchFolder(const CString& folder, const CStringArray& patterns);
  BOOL CollectSubfolders(const CString& folder);
  bool Stopped() const { return m_pStop && m_pStop->load(std::memory_order_relaxed); }

  const std::atomic<bool>* m_pStop = nullptr;
  CFileFoundSink* m_pSink = nullptr;
};
