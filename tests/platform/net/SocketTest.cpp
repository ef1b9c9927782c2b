// The socket layer: last errors per thread, the abort, and a peer that went away.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/Socket.h"

namespace {

// A listening socket on 127.0.0.1 with an ephemeral port.
struct Listener {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = 0;
  Listener() {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof at;
    bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    // The kernel completes connections into this queue by itself, so NetConnect succeeds even in
    // tests that do not call accept.
    listen(fd, 4);
    // Port 0 was bound, so the number the kernel picked has to be read back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len);
    port = ntohs(at.sin_port);
  }
  ~Listener() { close(fd); }
};

DWORD Loopback() {
  DWORD address = 0;
  EXPECT_TRUE(NetResolve("127.0.0.1", address));
  return address;
}

}  // namespace

TEST(NetSocket, LastErrorBelongsToItsThread) {
  NetSetLastError(WSAETIMEDOUT);
  std::thread other([] {
    // A new thread starts without an error, and the one it sets must not replace the timeout
    // stored by the main thread.
    EXPECT_EQ(NetGetLastError(), 0);
    NetSetLastError(WSAEINVAL);
  });
  other.join();
  EXPECT_EQ(NetGetLastError(), WSAETIMEDOUT);
  EXPECT_EQ(NetErrorFromErrno(ECONNREFUSED), WSAECONNREFUSED);
  EXPECT_EQ(NetErrorFromErrno(EPIPE), WSAECONNRESET);
}

TEST(NetSocket, ResolvesDottedAddressesWithoutTheResolver) {
  // This resolver refuses every name, so a dotted address that still resolves cannot have gone
  // through it. The previous one is put back at the end for later tests.
  HostResolver old = SetHostResolver([](const char*, DWORD&) { return FALSE; });
  DWORD address = 0;
  EXPECT_TRUE(NetResolve("127.0.0.1", address));
  EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
  EXPECT_FALSE(NetResolve("cddb.invalid", address));
  EXPECT_EQ(NetGetLastError(), WSAHOST_NOT_FOUND);
  EXPECT_FALSE(NetResolve("", address));
  SetHostResolver(old);
}

TEST(NetSocket, AbortEndsAWaitFromAnotherThread) {
  Listener listener;
  SOCKET s = NetSocket();
  ASSERT_NE(s, INVALID_SOCKET);
  CNetAbort abort;
  ASSERT_TRUE(NetConnect(s, Loopback(), listener.port, 5000, &abort));
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    abort.Abort();
  });
  // Starts as TRUE to show that an aborted wait clears it. WSAEINTR tells the abort, raised after
  // 50 ms, from the 30 s limit running out.
  BOOL readable = TRUE;
  EXPECT_FALSE(NetWaitReadable(s, 30000, readable, &abort));
  EXPECT_EQ(NetGetLastError(), WSAEINTR);
  EXPECT_FALSE(readable);
  canceller.join();
  // Once raised, every later wait ends at once, connects included.
  EXPECT_FALSE(NetWaitReadable(s, 30000, readable, &abort));
  SOCKET second = NetSocket();
  EXPECT_FALSE(NetConnect(second, Loopback(), listener.port, 30000, &abort));
  NetClose(second);
  NetClose(s);
}

TEST(NetSocket, SendToAPeerThatWentAwayFailsWithoutASignal) {
  Listener listener;
  SOCKET s = NetSocket();
  ASSERT_TRUE(NetConnect(s, Loopback(), listener.port, 5000, nullptr));
  int peer = accept(listener.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  // Closing with unread data makes the peer reset the connection.
  ASSERT_TRUE(NetSend(s, "x", 1, 1000, nullptr));
  // Gives the byte time to reach the peer, so that it lies unread when the peer closes.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  close(peer);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  BOOL failed = FALSE;
  std::string block(65536, 'y');
  // A send may still succeed by filling the local buffer before the reset is noticed, hence up to
  // 50 tries. Writing to a broken connection raises SIGPIPE by default, which would end the test
  // program.
  for (int i = 0; i < 50 && !failed; ++i) failed = !NetSend(s, block.data(), static_cast<int>(block.size()), 1000, nullptr);
  EXPECT_TRUE(failed);
  // Holds whether the system reports ECONNRESET or EPIPE, since EPIPE is mapped to the same code.
  EXPECT_EQ(NetGetLastError(), WSAECONNRESET);
  BOOL readable = FALSE;
  EXPECT_TRUE(NetWaitReadable(s, 0, readable, nullptr));
  EXPECT_TRUE(readable);  // the close is readable
  char byte;
  // Zero (closed) and a negative result (error) are both accepted.
  EXPECT_LE(NetReceive(s, &byte, 1), 0);
  NetClose(s);
}

TEST(NetSocket, RefusedAndInvalidPorts) {
  int port;
  {
    // The listener's destructor closes the socket at the end of the block, leaving a port number
    // that was just valid but has no listener, so the connection is refused at once.
    Listener closed;
    port = closed.port;
  }
  SOCKET s = NetSocket();
  EXPECT_FALSE(NetConnect(s, Loopback(), port, 5000, nullptr));
  EXPECT_EQ(NetGetLastError(), WSAECONNREFUSED);
  NetClose(s);
  s = NetSocket();
  // Port 0 cannot be connected to and must be reported as an invalid argument, not as a refusal.
  EXPECT_FALSE(NetConnect(s, Loopback(), 0, 5000, nullptr));
  EXPECT_EQ(NetGetLastError(), WSAEINVAL);
  NetClose(s);
}

TEST(NetSocket, NamesOfThisMachine) {
  CString host, user;
  EXPECT_TRUE(NetGetHostName(host));
  EXPECT_FALSE(host.IsEmpty());
  EXPECT_TRUE(NetGetUserName(user));
  EXPECT_FALSE(user.IsEmpty());
}
