// The CDDB client's TCP connection: one socket, -1 while closed.
#pragma once

#include "platform/Core.h"
#include "platform/net/Socket.h"

class CFreedbSocket {
 public:
  CFreedbSocket() = default;
  ~CFreedbSocket() { Close(); }
  CFreedbSocket(const CFreedbSocket&) = delete;
  CFreedbSocket& operator=(const CFreedbSocket&) = delete;

  // Every wait of this socket also ends when abort is raised.
  void SetAbort(const CNetAbort* abort) { m_pAbort = abort; }
  void SetConnectTimeout(int ms) { m_nConnectTimeout = ms; }

  // Closes an open socket, then opens a TCP socket.
  BOOL Create();
  // The host is a dotted address or a name; a name that cannot be resolved
  // sets the last error to WSAEINVAL.
  BOOL Connect(const char* host, int port);
  BOOL Send(const void* data, int length);
  // The byte count, 0 when the peer closed, negative on error.
  int Receive(void* buffer, int size);
  // Waits up to waitMs for data; FALSE when the wait failed or was aborted.
  BOOL IsReadable(BOOL& readable, int waitMs = 0);
  void Close();

  BOOL IsOpen() const { return m_hSocket != INVALID_SOCKET; }

 private:
  SOCKET m_hSocket = INVALID_SOCKET;
  const CNetAbort* m_pAbort = nullptr;
  int m_nConnectTimeout = 20000;
};
