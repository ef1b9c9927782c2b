// Listing a folder and matching file names against wildcard patterns.
#pragma once

#include <vector>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

struct CFolderEntry {
  CString m_strName;
  BOOL m_bDirectory = FALSE;  // a folder, or a link to one
  BOOL m_bLink = FALSE;       // a symbolic link
  BOOL m_bRegular = FALSE;    // a regular file, or a link to one (no FIFO,
                              // device or socket)
  ULONGLONG m_nSize = 0;
  LONGLONG m_tAccessed = 0;   // seconds since 1970, UTC
  LONGLONG m_tWritten = 0;
};

// The entries of a folder sorted by name (byte order), "." and ".." left
// out; entries that vanish while listed, and dangling links, are left out
// too. FALSE when the folder cannot be read.
BOOL ListFolder(const char* folder, std::vector<CFolderEntry>& entries);

// Whether a file name matches a pattern of "*" (any run) and "?" (any one
// character), ASCII letters compared without case; "*.*" matches every name.
BOOL MatchWildcard(const char* pattern, const char* name);
