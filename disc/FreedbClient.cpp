/*
 * Builds CDDB commands as HTTP GET requests, sends each over its own socket and turns the reply
 * into matches or a record. Query and ReadRecord share one path: connect, send, ReadResponse to
 * collect the raw bytes, ReplyBody to drop the HTTP headers, then a parser for the CDDB text. The
 * HTTP status line is not examined; the three-digit CDDB code at the start of the body decides the
 * outcome. The abort flag and the time limits are read from the members during a request, so they
 * are set before it starts.
 */
#include "disc/FreedbClient.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace {

const char kTerminator[] = "\r\n.\r\n";
const char kHeaderEnd[] = "\r\n\r\n";
constexpr int kChunk = 4096;
// The time limits are tested between polls, so a reply can overrun them by about one poll.
constexpr int kPollMs = 250;

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Position of needle in the first length bytes of text, searching from
// start; -1 when absent.
int FindBytes(const char* text, int length, const char* needle, int start) {
  const int n = static_cast<int>(std::strlen(needle));
  if (start < 0) start = 0;
  for (int i = start; i + n <= length; ++i)
    if (std::memcmp(text + i, needle, static_cast<std::size_t>(n)) == 0) return i;
  return -1;
}

// Three characters must be present, which both callers check first. Text that does not start with
// a digit or blank gives 0, which matches no accepted status.
int StatusOf(const char* three) {
  return ParseFreedbDecimal(CString(three, 3));
}

BOOL IsMatchStatus(int status) { return status >= 210 && status <= 219; }

}  // namespace

// The names go into the request unencoded, where a blank or "&" would end the argument: "my-pc 1"
// becomes "my_pc_1". Each byte of a multi-byte character becomes its own "_".
CString FreedbSafeName(const CString& name) {
  CString safe = name;
  for (int i = 0; i < safe.GetLength(); ++i) {
    char c = safe[i];
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) safe.SetAt(i, '_');
  }
  return safe;
}

CString CFreedbClient::GetUserName() {
  CString name;
  if (!NetGetUserName(name)) return "Unknown";
  return FreedbSafeName(name.Left(259));
}

CString CFreedbClient::GetHostName() {
  CString name;
  if (!NetGetHostName(name)) return "Unknown";
  return FreedbSafeName(name.Left(259));
}

// Only the user and host names have been made safe here. The client name and version go in as they
// stand, so they must not hold blanks, "+" or "&".
CString CFreedbClient::GetHelloCommand() {
  CString hello;
  hello.Format("hello=%s+%s+%s+%s&proto=%d", GetUserName().GetString(), GetHostName().GetString(),
               m_strClientName.GetString(), m_strClientVersion.GetString(), m_nProtocol);
  return hello;
}

namespace {

// Port 80 is the HTTP default and is left out; port 8880 gives "host:8880".
CString HostHeader(const CFreedbSite& site) {
  CString host = site.m_strHost;
  if (site.m_nPort != 80) host.AppendFormat(":%d", site.m_nPort);
  return host;
}

}  // namespace

CString CFreedbClient::QueryRequest(const CFreedbSite& site, const CString& queryCommand) {
  CString request;
  request.Format("GET %s?cmd=%s&%s HTTP/1.0\r\nHost: %s\r\n\r\n", site.m_strPath.GetString(),
                 queryCommand.GetString(), GetHelloCommand().GetString(), HostHeader(site).GetString());
  return request;
}

// The id is padded to eight hex digits, so 0xa1b2c is sent as "000a1b2c".
CString CFreedbClient::ReadRequest(const CFreedbSite& site, DWORD discId, const CString& category) {
  CString request;
  request.Format("GET %s?cmd=cddb+read+%s+%08x&%s HTTP/1.0\r\nHost: %s\r\n\r\n", site.m_strPath.GetString(),
                 category.GetString(), static_cast<unsigned>(discId), GetHelloCommand().GetString(),
                 HostHeader(site).GetString());
  return request;
}

// Abort flag and time-out are set before connecting so that they already apply to the connection
// attempt.
BOOL CFreedbClient::Open(CFreedbSocket& socket, const CFreedbSite& site) {
  socket.SetAbort(m_pAbort);
  socket.SetConnectTimeout(m_nConnectTimeout);
  return socket.Create() && socket.Connect(site.m_strHost, site.m_nPort);
}

BOOL CFreedbClient::ReadResponse(CFreedbSocket& socket, const char* terminator, CString& reply, int chunkSize,
                                 int mode) {
  // One byte of the buffer is reserved for the closing NUL, so a chunk size of 1 would leave no
  // room to receive anything.
  if (chunkSize < 16) chunkSize = 16;
  std::vector<char> buffer(static_cast<std::size_t>(chunkSize));
  int size = chunkSize;
  int received = 0;
  int headerEnd = -1;
  const int terminatorLength = static_cast<int>(std::strlen(terminator));
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  reply.Empty();
  m_nBufferSize = size;

  // Only the first length bytes become the reply, which is how the terminator is cut off.
  auto done = [&](int length) {
    reply = CString(buffer.data(), length);
    m_nBufferSize = size;
    return TRUE;
  };
  // Mode 1: the status of a reply that is not a match list has arrived...
  auto statusSeen = [&]() {
    // The body starts 4 bytes after the header end, and its first three bytes must have arrived
    // before the status can be read.
    if (mode != 1 || headerEnd < 0) return false;
    int body = headerEnd + 4;
    return received >= body + 3 && !IsMatchStatus(StatusOf(buffer.data() + body));
  };
  // ... and the reply is complete once its status line is. Bytes before
  // "before" were looked at once the status had arrived.
  auto statusLineComplete = [&](int before) {
    if (!statusSeen()) return false;
    int body = headerEnd + 4;
    // If the status was complete before the latest bytes came, earlier passes have already looked
    // for the line end, so only the new bytes are searched; otherwise the search starts at the
    // body.
    return FindBytes(buffer.data(), received, "\n", before >= body + 3 ? before : body) >= 0;
  };

  for (;;) {
    // The first limit restarts with every receive, the second does not. A server sending one byte
    // every few seconds passes the first and is ended by the second.
    if (MsSince(last) > m_nTimeout || MsSince(start) > m_nDeadline) {
      NetSetLastError(WSAETIMEDOUT);
      m_nBufferSize = size;
      return FALSE;
    }
    BOOL readable = FALSE;
    if (!socket.IsReadable(readable, kPollMs)) {
      m_nBufferSize = size;
      return FALSE;
    }
    if (!readable) continue;
    int n = socket.Receive(buffer.data() + received, size - received - 1);
    if (n <= 0) {
      // The server closed the connection: complete only when a single-line
      // reply's status had arrived.
      if (n == 0 && statusSeen()) return done(received);
      if (n == 0) NetSetLastError(WSAECONNRESET);
      m_nBufferSize = size;
      return FALSE;
    }
    last = Clock::now();
    const int before = received;
    received += n;
    buffer[static_cast<std::size_t>(received)] = '\0';
    // The buffer counts as full with one byte left. At 4096 bytes a chunk, 4095 received bytes
    // make it grow to 8192, and with the default maximum it fails once 256 chunks are full.
    if (received == size - 1) {
      if (size >= m_nMaxReply) {
        NetSetLastError(WSAEMSGSIZE);
        m_nBufferSize = size;
        return FALSE;
      }
      size += chunkSize;
      buffer.resize(static_cast<std::size_t>(size));
    }
    // The four-byte header end may be split between two receives, so the search starts three bytes
    // before the new data; FindBytes raises a negative start to 0.
    if (headerEnd < 0) headerEnd = FindBytes(buffer.data(), received, kHeaderEnd, before - 3);
    if (statusLineComplete(before)) return done(received);
    // The same overlap applies here: for the five-byte terminator the search goes back four bytes.
    int t = FindBytes(buffer.data(), received, terminator, before - terminatorLength + 1);
    if (t >= 0) return done(t);
  }
}

// The conversion from UTF-8 waits until the whole body is there, so no character is split between
// two receives.
BOOL CFreedbClient::ReplyBody(const CString& reply, CString& body) const {
  int h = reply.Find(kHeaderEnd);
  if (h < 0) return FALSE;
  body = reply.Mid(h + 4);
  if (m_nProtocol >= 6) body = CString::FromUtf8(body.str());
  return TRUE;
}

// A match list has its status on the first line, which is skipped, and one match on each further
// line; lines that do not parse are dropped. Status 200 carries its single match after "200 " on
// the same line, hence the cut at 4. Status 202 means no match and succeeds with an empty array.
BOOL CFreedbClient::ParseQueryResponse(const CString& body, CArray<CFreedbMatch>& matches) {
  matches.RemoveAll();
  int status = body.GetLength() < 3 ? -1 : StatusOf(body);
  if (IsMatchStatus(status)) {
    int pos = 0;
    CString line;
    NextFreedbLine(body, pos, line);
    while (NextFreedbLine(body, pos, line)) {
      CFreedbMatch match;
      if (match.Parse(line)) matches.Add(match);
    }
    return TRUE;
  }
  if (status == 200 && body.GetLength() > 5) {
    CFreedbMatch match;
    if (match.Parse(body.Mid(4))) matches.Add(match);
    return TRUE;
  }
  if (status == 202) return TRUE;
  NetSetLastError(WSAEPROTONOSUPPORT);
  return FALSE;
}

BOOL CFreedbClient::ParseXmcdRecord(const CString& body, CFreedbRecord& record) {
  if (record.ParseXmcd(body)) return TRUE;
  NetSetLastError(WSAEPROTONOSUPPORT);
  return FALSE;
}

// A failed connection is tried once more on a newly created socket. The array is emptied only once
// a reply has arrived; results 1 to 4 leave the caller's earlier matches in it, so the result code
// must be checked first.
int CFreedbClient::Query(const CFreedbSite& site, const CString& queryCommand, CArray<CFreedbMatch>& matches) {
  CFreedbSocket socket;
  socket.SetAbort(m_pAbort);
  socket.SetConnectTimeout(m_nConnectTimeout);
  if (!socket.Create()) return kQueryNoSocket;
  if (!socket.Connect(site.m_strHost, site.m_nPort)) {
    socket.Close();
    if (!socket.Create() || !socket.Connect(site.m_strHost, site.m_nPort)) return kQueryNoConnection;
  }
  CString request = QueryRequest(site, queryCommand);
  if (!socket.Send(request.GetString(), request.GetLength())) return kQuerySendFailed;
  CString reply;
  if (!ReadResponse(socket, kTerminator, reply, kChunk, 1)) return kQueryNoReply;
  socket.Close();
  CString body;
  if (!ReplyBody(reply, body)) {
    NetSetLastError(WSAEPROTONOSUPPORT);
    matches.RemoveAll();
    return kQueryServerError;
  }
  return ParseQueryResponse(body, matches) ? kQueryAnswered : kQueryServerError;
}

BOOL CFreedbClient::ReadRecord(const CFreedbSite& site, DWORD discId, const CString& category,
                               CFreedbRecord& record) {
  CFreedbSocket socket;
  if (!Open(socket, site)) return FALSE;
  CString request = ReadRequest(site, discId, category);
  if (!socket.Send(request.GetString(), request.GetLength())) return FALSE;
  CString reply;
  // Mode 0 waits for the terminator, so a one-line error reply fails when the server closes the
  // connection or time runs out. From here on each failure reports the same error code, replacing
  // the more exact one; connecting and sending keep theirs.
  if (!ReadResponse(socket, kTerminator, reply, kChunk, 0)) {
    NetSetLastError(WSAEPROTONOSUPPORT);
    return FALSE;
  }
  socket.Close();
  CString body;
  if (!ReplyBody(reply, body) || !ParseXmcdRecord(body, record)) {
    NetSetLastError(WSAEPROTONOSUPPORT);
    return FALSE;
  }
  record.m_dwDiscId = discId;
  return TRUE;
}
