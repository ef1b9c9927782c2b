/*
 * Wraps one TCP socket handle over the platform's network calls. Create must succeed before
 * Connect, Send, Receive or IsReadable, which otherwise set WSAENOTSOCK and report failure.
 */
#include "disc/FreedbSocket.h"

BOOL CFreedbSocket::Create() {
  Close();
  m_hSocket = NetSocket();
  return m_hSocket != INVALID_SOCKET;
}

BOOL CFreedbSocket::Connect(const char* host, int port) {
  if (!IsOpen()) {
    NetSetLastError(WSAENOTSOCK);
    return FALSE;
  }
  DWORD address = 0;
  if (!NetResolve(host, address)) {
    NetSetLastError(WSAEINVAL);
    return FALSE;
  }
  return NetConnect(m_hSocket, address, port, m_nConnectTimeout, m_pAbort);
}

BOOL CFreedbSocket::Send(const void* data, int length) {
  if (!IsOpen()) {
    NetSetLastError(WSAENOTSOCK);
    return FALSE;
  }
  // The connect timeout is passed for sends as well.
  return NetSend(m_hSocket, data, length, m_nConnectTimeout, m_pAbort);
}

int CFreedbSocket::Receive(void* buffer, int size) {
  if (!IsOpen()) {
    NetSetLastError(WSAENOTSOCK);
    return SOCKET_ERROR;
  }
  return NetReceive(m_hSocket, buffer, size);
}

BOOL CFreedbSocket::IsReadable(BOOL& readable, int waitMs) {
  // Cleared first, so a closed socket never leaves an old TRUE behind.
  readable = FALSE;
  if (!IsOpen()) {
    NetSetLastError(WSAENOTSOCK);
    return FALSE;
  }
  return NetWaitReadable(m_hSocket, waitMs, readable, m_pAbort);
}

void CFreedbSocket::Close() {
  if (m_hSocket != INVALID_SOCKET) {
    NetClose(m_hSocket);
    // Makes a second Close, such as the destructor's, do nothing.
    m_hSocket = INVALID_SOCKET;
  }
}
