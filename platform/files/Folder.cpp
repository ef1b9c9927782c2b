/*
 * Lists one folder level as sorted entries and matches names against wildcard patterns. The two
 * functions share no state, so a caller may list first and filter the names afterwards.
 */
#include "platform/files/Folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

// Bytes outside A to Z, UTF-8 sequences included, pass unchanged.
char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

}  // namespace

BOOL ListFolder(const char* folder, std::vector<CFolderEntry>& entries) {
  entries.clear();
  if (!folder) return FALSE;
  DIR* dir = ::opendir(*folder ? folder : "/");
  if (!dir) return FALSE;
  int dirFd = ::dirfd(dir);
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    struct stat link {};
    // Looks at the entry itself to detect a link; the second fstatat follows it, so type, size and
    // times describe its target.
    if (::fstatat(dirFd, e->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0) continue;
    CFolderEntry entry;
    entry.m_strName = e->d_name;
    entry.m_bLink = S_ISLNK(link.st_mode);
    struct stat st = link;
    if (entry.m_bLink && ::fstatat(dirFd, e->d_name, &st, 0) != 0) continue;
    entry.m_bDirectory = S_ISDIR(st.st_mode);
    entry.m_bRegular = S_ISREG(st.st_mode);
    entry.m_nSize = static_cast<ULONGLONG>(st.st_size);
    entry.m_tAccessed = st.st_atime;
    entry.m_tWritten = st.st_mtime;
    entries.push_back(entry);
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const CFolderEntry& a, const CFolderEntry& b) { return a.m_strName < b.m_strName; });
  return TRUE;
}

BOOL MatchWildcard(const char* pattern, const char* name) {
  if (!pattern || !name) return FALSE;
  if (std::strcmp(pattern, "*.*") == 0) return TRUE;
  // Iterative match with one back-tracking point for the last "*".
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      // The star first takes nothing; each later mismatch gives it one more character.
      resume = name;
    } else if (*pattern == '?' || (*pattern && Fold(*pattern) == Fold(*name))) {
      ++pattern;
      ++name;
    } else if (star) {
      // For "*ab" and "aab", "b" fails at the second "a"; matching restarts there and succeeds.
      pattern = star + 1;
      name = ++resume;
    } else {
      return FALSE;
    }
  }
  while (*pattern == '*') ++pattern;
  // Pattern left over means the name was too short.
  return *pattern == 0;
}
