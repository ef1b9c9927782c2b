/*
 * Keeps the list of built-in servers and converts a server choice to and from one settings string
 * of nine fields, each closed by a backquote. ReadFreedbOptions and WriteFreedbOptions must agree
 * on the field order; four of the texts are only carried along.
 */
#include "disc/FreedbSite.h"

namespace {

// The host names of the built-in CDDB servers (configuration values), the
// default server first.
constexpr const char* kBuiltInHosts[] = {"gnudb.gnudb.org", "gnudb.org", "www.gnudb.org", "freedb.freedb.org"};

// Field i (from 1) of a backquote-ended list; "" when it is missing.
CString Field(const CString& text, int i) {
  // In "a`b`" field 2 starts after the first backquote and gives "b"; a last piece without its
  // closing backquote counts as missing.
  int start = 0;
  for (int k = 1; k < i; ++k) {
    int end = text.Find('`', start);
    if (end < 0) return CString();
    start = end + 1;
  }
  int end = text.Find('`', start);
  if (end < 0) return CString();
  return text.Mid(start, end - start);
}

}  // namespace

const char* const kFreedbDefaultHost = kBuiltInHosts[0];
const char* const kFreedbDefaultPath = "/~cddb/cddb.cgi";

CString FreedbDefaultOptions() {
  // The first backquote after the 0 closes field 5; the other four are the empty fields 6 to 9.
  return CString(kFreedbDefaultHost) + "`80`/~cddb/cddb.cgi`Random freedb server`0`````";
}

void AddBuiltInFreedbSites(CArray<CFreedbSite>& sites) {
  for (const char* host : kBuiltInHosts) sites.Add(CFreedbSite(host, kFreedbDefaultPort, kFreedbDefaultPath, ""));
}

void ReadFreedbOptions(const CString& options, CFreedbSite& site, CStringArray& extra) {
  CString text = options.IsEmpty() ? FreedbDefaultOptions() : options;
  site.m_strHost = Field(text, 1);
  site.m_nPort = StrToInt(Field(text, 2));
  site.m_strPath = Field(text, 3);
  site.m_strDescription = Field(text, 4);
  extra.RemoveAll();
  for (int i = 6; i <= 9; ++i) extra.Add(Field(text, i));
}

CString WriteFreedbOptions(const CFreedbSite& site, const CStringArray& extra) {
  CString text;
  text.Format("%s`%d`%s`%s`0`", site.m_strHost.GetString(), site.m_nPort, site.m_strPath.GetString(),
              site.m_strDescription.GetString());
  for (INT_PTR i = 0; i < 4; ++i) {
    // A short extra list still gives four closed fields, so the count stays at nine.
    if (i < extra.GetSize()) text += extra[i];
    text += '`';
  }
  return text;
}
