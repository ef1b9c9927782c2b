// The CDDB client: one HTTP 1.0 GET on a fresh connection per request, to
// query the discs matching a disc id and table of contents and to read one
// disc record. Synchronous; it runs on the lookup worker's thread. Results
// are small codes; failures also leave a Windows Sockets error code in the
// thread's last error (NetGetLastError).
#pragma once

#include "disc/FreedbMatch.h"
#include "disc/FreedbRecord.h"
#include "disc/FreedbSite.h"
#include "disc/FreedbSocket.h"
#include "platform/Core.h"

class CFreedbClient {
 public:
  // Query results.
  enum {
    kQueryAnswered = 0,     // the array holds the matches, possibly none
    kQueryNoSocket = 1,
    kQueryNoConnection = 2,
    kQuerySendFailed = 3,
    kQueryNoReply = 4,      // no complete reply (time-out, closed early, too large)
    kQueryServerError = 5,  // the server answered with an error or an unknown reply
  };

  CFreedbClient() = default;
  virtual ~CFreedbClient() = default;

  int Query(const CFreedbSite& site, const CString& queryCommand, CArray<CFreedbMatch>& matches);
  // TRUE when a valid record was read; its disc id is then the requested one.
  BOOL ReadRecord(const CFreedbSite& site, DWORD discId, const CString& category, CFreedbRecord& record);

  virtual CString GetHelloCommand();
  virtual CString GetUserName();
  virtual CString GetHostName();
  // Reads one reply (headers and body) into reply. Mode 1 (query) ends a
  // reply whose status is not 210 to 219 after its status line; otherwise
  // the reply ends at the terminator, which is cut off.
  virtual BOOL ReadResponse(CFreedbSocket& socket, const char* terminator, CString& reply, int chunkSize, int mode);

  // The request line and headers of a query and of a read.
  CString QueryRequest(const CFreedbSite& site, const CString& queryCommand);
  CString ReadRequest(const CFreedbSite& site, DWORD discId, const CString& category);

  // Parses a query reply body into matches; FALSE (error WSAEPROTONOSUPPORT)
  // for a status other than 200, 202 and 210 to 219.
  static BOOL ParseQueryResponse(const CString& body, CArray<CFreedbMatch>& matches);
  // Parses a read reply body; FALSE (error WSAEPROTONOSUPPORT) when it is not
  // a valid record.
  static BOOL ParseXmcdRecord(const CString& body, CFreedbRecord& record);

  // Every wait of the client's requests also ends when abort is raised.
  void SetAbort(const CNetAbort* abort) { m_pAbort = abort; }

  int m_nTimeout = 20000;            // ms without received data
  CString m_strClientName = "MfcCDDB";
  CString m_strClientVersion = "1.22";
  int m_nProtocol = 5;               // replies at level 6 and above are UTF-8
  int m_nConnectTimeout = 20000;     // ms for a connection and for sending
  int m_nDeadline = 60000;           // ms for one whole reply
  int m_nMaxReply = 1 << 20;         // bytes of one reply
  int m_nBufferSize = 0;             // size of the last reply buffer

 private:
  // The body of a reply (after the header end), converted to the program's
  // text; FALSE when the reply has no header end.
  BOOL ReplyBody(const CString& reply, CString& body) const;
  BOOL Open(CFreedbSocket& socket, const CFreedbSite& site);

  const CNetAbort* m_pAbort = nullptr;
};

// Replaces every character that is not an ASCII letter or digit by "_".
CString FreedbSafeName(const CString& name);
