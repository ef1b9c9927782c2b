// One CDDB server, the built-in server list and the "FreedbOptions" settings
// string that keeps the chosen server between runs.
#pragma once

#include "platform/Core.h"

class CFreedbSite {
 public:
  CFreedbSite() = default;
  CFreedbSite(const char* host, int port, const char* path, const char* description)
      : m_strHost(host), m_nPort(port), m_strPath(path), m_strDescription(description) {}

  CString m_strHost;                        // host name or dotted address
  int m_nPort = 80;                         // TCP port
  CString m_strPath = "/~cddb/cddb.cgi";    // CGI path of the server
  CString m_strDescription;                 // free text kept in the settings

  bool operator==(const CFreedbSite&) const = default;
};

// The built-in default server's host, port and path.
extern const char* const kFreedbDefaultHost;
constexpr int kFreedbDefaultPort = 80;
extern const char* const kFreedbDefaultPath;

// The settings string used when none is stored.
CString FreedbDefaultOptions();

// Appends the four built-in servers, the default one first (the list is not
// emptied first).
void AddBuiltInFreedbSites(CArray<CFreedbSite>& sites);

// The nine backquote-ended fields of "FreedbOptions": the site's host, port,
// path and description from fields 1 to 4, the four carried texts from 6 to
// 9 (extra gets exactly four elements). An empty string is read as the
// default first; a field that is missing reads as empty. The site's other
// fields are left as they are.
void ReadFreedbOptions(const CString& options, CFreedbSite& site, CStringArray& extra);

// The string the settings store: the nine fields, field 5 being "0".
CString WriteFreedbOptions(const CFreedbSite& site, const CStringArray& extra);
