/*
 * Serves scripted replies to CDDB clients from one background thread, one connection at a time.
 * The constructor listens before it starts the thread, so clients can connect as soon as it
 * returns. The destructor signals the m_stop eventfd, which is never read and therefore stays
 * readable, so every later Wait sees it too. The test's thread and the server's share m_requests
 * under m_lock and an atomic connection count.
 */
#include "CddbTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

// Five bytes with a chunk of 2 become pieces of 2, 2 and 1. An empty text gives no pieces.
CddbScriptedReply CddbScriptedReply::Text(const std::string& text, std::size_t chunk, int delayMs, bool hold) {
  CddbScriptedReply r;
  if (chunk == 0) chunk = text.size() ? text.size() : 1;
  for (std::size_t i = 0; i < text.size(); i += chunk) r.pieces.push_back(text.substr(i, chunk));
  r.pieceDelayMs = delayMs;
  r.hold = hold;
  return r;
}

// The chunk size applies to headers and body together, so a small one splits the headers as well.
CddbScriptedReply CddbScriptedReply::Http(const std::string& body, std::size_t chunk, int delayMs, bool hold) {
  return Text("HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\n" + body, chunk, delayMs,
              hold);
}

CddbTestServer::CddbTestServer(std::vector<CddbScriptedReply> script) : m_script(std::move(script)) {
  m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  m_stop = eventfd(0, EFD_CLOEXEC);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname then reports which.
  at.sin_port = 0;
  socklen_t len = sizeof at;
  if (m_listen < 0 || m_stop < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(m_listen, 8) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &len) != 0)
    throw std::runtime_error("test server cannot listen");
  m_port = ntohs(at.sin_port);
  m_thread = std::thread([this] { Run(); });
}

CddbTestServer::~CddbTestServer() {
  std::uint64_t one = 1;
  ssize_t ignored = write(m_stop, &one, sizeof one);
  (void)ignored;
  // The sockets may be closed only after the join, since the thread polls them until it ends.
  m_thread.join();
  close(m_listen);
  close(m_stop);
}

std::vector<std::string> CddbTestServer::Requests() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_requests;
}

// A timeout also returns true, so callers follow up with a non-blocking recv.
bool CddbTestServer::Wait(int fd, int ms) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop, POLLIN, 0}};
  poll(fds, 2, ms);
  return fds[1].revents == 0;
}

void CddbTestServer::Run() {
  for (std::size_t next = 0;; ++next) {
    if (!Wait(m_listen, -1)) return;
    int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // Connections beyond the end of the script are counted too, then closed without a reply.
    ++m_connections;
    int on = 1;
    // Without this, small pieces could be held back and merged into one segment.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (next < m_script.size()) Serve(client, m_script[next]);
    close(client);
  }
}

void CddbTestServer::Serve(int client, const CddbScriptedReply& reply) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!Wait(client, 5000)) return;
    ssize_t n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    // A client that closes or stays silent for 5 seconds ends the reading; what came so far is
    // still recorded and answered.
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  {
    // Recorded before the reply goes out, so a client that has its answer finds the request in
    // Requests().
    std::lock_guard<std::mutex> lock(m_lock);
    m_requests.push_back(request);
  }
  for (const std::string& piece : reply.pieces) {
    if (reply.pieceDelayMs > 0) {
      // Sleep, but wake for the stop.
      pollfd stop = {m_stop, POLLIN, 0};
      if (poll(&stop, 1, reply.pieceDelayMs) > 0) return;
    }
    // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would end the
    // test process.
    if (send(client, piece.data(), piece.size(), MSG_NOSIGNAL) < 0) return;
  }
  if (reply.hold) {
    // Until the client closes its end or the server stops.
    while (Wait(client, -1)) {
      ssize_t n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
  }
}
