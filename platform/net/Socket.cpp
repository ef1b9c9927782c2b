/*
 * Runs non-blocking IPv4 TCP sockets behind calls that wait with a time-out and can be ended from
 * another thread. A caller resolves a name with NetResolve, then takes a socket from NetSocket
 * through NetConnect, NetSend, NetWaitReadable and NetReceive to NetClose. Connect, send and the
 * readable wait share WaitFor, which polls the socket together with the abort's eventfd. Failures
 * go into a per-thread last error that success doesn't reset, so it means something only right
 * after a failure.
 */
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

thread_local int t_lastError = 0;

// Guards g_resolver, which is swapped and copied under it but called outside it.
std::mutex g_resolverLock;
HostResolver g_resolver;

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative time-out as a wait without end. The cast drops
// fractions, so 0.9 ms left becomes 0, a mere look.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on s, or for the abort. 1: ready, 0: time-out, -1: error
// or abort (last error set).
int WaitFor(SOCKET s, short events, int waitMs, const CNetAbort* abort, short& revents) {
  pollfd fds[2] = {{s, events, 0}, {-1, POLLIN, 0}};
  nfds_t count = 1;
  // Without an eventfd the count stays 1, and an abort is then noticed only by the flag checks
  // before and after poll.
  if (abort && abort->WaitHandle() >= 0) {
    fds[1].fd = abort->WaitHandle();
    count = 2;
  }
  if (abort && abort->IsAborted()) {
    NetSetLastError(WSAEINTR);
    return -1;
  }
  // Fixing the end time once keeps EINTR retries from stretching the wait: 500 ms interrupted
  // after 200 goes on with 300.
  auto deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  for (;;) {
    int r = poll(fds, count, RemainingMs(deadline));
    if (r < 0) {
      if (errno == EINTR) continue;
      NetSetLastError(NetErrorFromErrno(errno));
      return -1;
    }
    // The abort is tested before time-out and readiness, so it wins even when the socket is ready
    // in the same poll.
    if ((count == 2 && fds[1].revents) || (abort && abort->IsAborted())) {
      NetSetLastError(WSAEINTR);
      return -1;
    }
    if (r == 0) return 0;
    revents = fds[0].revents;
    if (revents & POLLNVAL) {
      NetSetLastError(WSAENOTSOCK);
      return -1;
    }
    return 1;
  }
}

BOOL SystemResolve(const char* host, DWORD& address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return FALSE;
  BOOL found = FALSE;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET && a->ai_addr) {
      address = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      found = TRUE;
      break;
    }
  }
  freeaddrinfo(list);
  return found;
}

CString LoginName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it knows no limit, hence the 16384. The strings of entry point into this
  // buffer, so it must outlive their use.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return CString(found->pw_name);
  return CString();
}

}  // namespace

int NetGetLastError() { return t_lastError; }
void NetSetLastError(int error) { t_lastError = error; }

// Several errno values share one code, so the mapping can't be reversed: EPIPE and ECONNRESET both
// give 10054. Values without a case become WSAEINVAL.
int NetErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: case EALREADY: return WSAEINPROGRESS;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

CNetAbort::CNetAbort() { m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

CNetAbort::~CNetAbort() {
  if (m_fd >= 0) close(m_fd);
}

void CNetAbort::Abort() {
  // The flag goes up before the write, so a thread woken by the descriptor already sees it.
  // Nothing here drains the counter, which keeps the descriptor readable for later waits too.
  m_bAborted.store(true, std::memory_order_release);
  if (m_fd >= 0) {
    std::uint64_t one = 1;
    ssize_t ignored = write(m_fd, &one, sizeof one);
    (void)ignored;
  }
}

HostResolver SetHostResolver(HostResolver resolver) {
  std::lock_guard<std::mutex> lock(g_resolverLock);
  HostResolver old = std::move(g_resolver);
  g_resolver = std::move(resolver);
  return old;
}

BOOL NetResolve(const char* host, DWORD& address) {
  if (!host || !*host) {
    NetSetLastError(WSAHOST_NOT_FOUND);
    return FALSE;
  }
  in_addr dotted{};
  if (inet_pton(AF_INET, host, &dotted) == 1) {
    address = dotted.s_addr;
    return TRUE;
  }
  HostResolver resolver;
  {
    // Copied under the lock and called after its release, so a slow lookup doesn't hold up
    // SetHostResolver or other lookups.
    std::lock_guard<std::mutex> lock(g_resolverLock);
    resolver = g_resolver;
  }
  BOOL ok = resolver ? resolver(host, address) : SystemResolve(host, address);
  if (!ok) NetSetLastError(WSAHOST_NOT_FOUND);
  return ok;
}

SOCKET NetSocket() {
  SOCKET s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (s < 0) {
    NetSetLastError(NetErrorFromErrno(errno));
    return INVALID_SOCKET;
  }
  return s;
}

void NetClose(SOCKET s) {
  if (s >= 0) close(s);
}

BOOL NetConnect(SOCKET s, DWORD address, int port, int timeoutMs, const CNetAbort* abort) {
  if (port <= 0 || port > 65535) {
    NetSetLastError(WSAEINVAL);
    return FALSE;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = address;
  if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return TRUE;
  // On a non-blocking socket EINPROGRESS is the normal answer, and an interrupted connect also
  // carries on in the background, so both are waited for.
  if (errno != EINPROGRESS && errno != EINTR) {
    NetSetLastError(NetErrorFromErrno(errno));
    return FALSE;
  }
  short revents = 0;
  int r = WaitFor(s, POLLOUT, timeoutMs, abort, revents);
  if (r < 0) return FALSE;
  if (r == 0) {
    NetSetLastError(WSAETIMEDOUT);
    return FALSE;
  }
  // Writable means only that the attempt has ended. SO_ERROR tells how: a refused one yields
  // ECONNREFUSED, reported as 10061.
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) {
    NetSetLastError(NetErrorFromErrno(err));
    return FALSE;
  }
  return TRUE;
}

BOOL NetSend(SOCKET s, const void* data, int length, int timeoutMs, const CNetAbort* abort) {
  const char* p = static_cast<const char*>(data);
  int left = length;
  // One deadline covers the whole buffer, however many partial sends it takes. On failure some
  // bytes may already have gone out.
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  while (left > 0) {
    ssize_t n = send(s, p, static_cast<std::size_t>(left), MSG_NOSIGNAL);
    if (n > 0) {
      p += n;
      left -= static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      NetSetLastError(NetErrorFromErrno(errno));
      return FALSE;
    }
    short revents = 0;
    int r = WaitFor(s, POLLOUT, RemainingMs(deadline), abort, revents);
    if (r < 0) return FALSE;
    if (r == 0) {
      NetSetLastError(WSAETIMEDOUT);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL NetWaitReadable(SOCKET s, int waitMs, BOOL& readable, const CNetAbort* abort) {
  readable = FALSE;
  short revents = 0;
  int r = WaitFor(s, POLLIN, waitMs, abort, revents);
  if (r < 0) return FALSE;
  // A closed or failed connection counts as readable: the receive then tells.
  readable = r > 0 && (revents & (POLLIN | POLLHUP | POLLERR));
  return TRUE;
}

// A socket from NetSocket doesn't block, so with no data waiting this gives SOCKET_ERROR with
// WSAEWOULDBLOCK; NetWaitReadable comes first. A size of 0 returns 0, just as a closed peer does.
int NetReceive(SOCKET s, void* buffer, int size) {
  if (size <= 0) return 0;
  for (;;) {
    ssize_t n = recv(s, buffer, static_cast<std::size_t>(size), 0);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    NetSetLastError(NetErrorFromErrno(errno));
    return SOCKET_ERROR;
  }
}

BOOL NetGetHostName(CString& name) {
  // gethostname need not terminate a truncated name; the zeroed last byte, kept out of its reach,
  // does.
  char buffer[260] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return FALSE;
  name = buffer;
  return !name.IsEmpty();
}

BOOL NetGetUserName(CString& name) {
  name = LoginName();
  return !name.IsEmpty();
}
