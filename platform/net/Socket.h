// TCP sockets for the program's network clients, over POSIX sockets. Failures
// leave a Windows Sockets error code in the calling thread's last error
// (NetGetLastError), which is what the program's callers read.
//
// Every wait (connect, send, poll for data) also watches a CNetAbort, so that
// another thread can end a request at once instead of waiting for the network.
#pragma once

#include <atomic>
#include <functional>

#include "platform/strings/String.h"
#include "platform/system/Types.h"

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

// The Windows Sockets error codes the program knows.
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;

// The calling thread's last error (0 when none was set).
int NetGetLastError();
void NetSetLastError(int error);
// The Windows Sockets code for a POSIX errno value.
int NetErrorFromErrno(int err);

// A flag another thread raises to end every wait that watches it. Raising it
// is safe from any thread and wakes the waits at once.
class CNetAbort {
 public:
  CNetAbort();
  ~CNetAbort();
  CNetAbort(const CNetAbort&) = delete;
  CNetAbort& operator=(const CNetAbort&) = delete;

  void Abort();
  BOOL IsAborted() const { return m_bAborted.load(std::memory_order_acquire); }
  // The descriptor that becomes readable once Abort was called (-1 if none).
  int WaitHandle() const { return m_fd; }

 private:
  std::atomic<bool> m_bAborted{false};
  int m_fd = -1;
};

// Name lookup: a dotted IPv4 address or a host name, to an IPv4 address in
// network byte order. Tests replace the resolver; SetHostResolver returns the
// one it replaces (an empty function restores the system's).
using HostResolver = std::function<BOOL(const char* host, DWORD& address)>;
HostResolver SetHostResolver(HostResolver resolver);
// FALSE with WSAHOST_NOT_FOUND when the name cannot be resolved.
BOOL NetResolve(const char* host, DWORD& address);

// A TCP socket (IPv4, close-on-exec); INVALID_SOCKET on failure.
SOCKET NetSocket();
void NetClose(SOCKET s);

// Connects within timeoutMs; FALSE on failure, time-out (WSAETIMEDOUT) or
// abort (WSAEINTR).
BOOL NetConnect(SOCKET s, DWORD address, int port, int timeoutMs, const CNetAbort* abort);

// Sends every byte within timeoutMs; a peer that went away fails the send
// instead of raising a signal.
BOOL NetSend(SOCKET s, const void* data, int length, int timeoutMs, const CNetAbort* abort);

// Waits up to waitMs (0: only looks) for data or the peer's close. FALSE when
// the wait itself failed or was aborted; otherwise TRUE with readable set.
BOOL NetWaitReadable(SOCKET s, int waitMs, BOOL& readable, const CNetAbort* abort);

// One receive of at most size bytes: the count, 0 when the peer closed,
// SOCKET_ERROR on error.
int NetReceive(SOCKET s, void* buffer, int size);

// The machine's host name and the user's login name; FALSE when unknown.
BOOL NetGetHostName(CString& name);
BOOL NetGetUserName(CString& name);
