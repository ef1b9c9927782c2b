// A scripted CDDB server on 127.0.0.1 with an ephemeral port, run on a thread
// of its own. Each accepted connection gets the next reply of the script: the
// request is read up to its blank line and kept, then the reply's pieces are
// written, each after its delay, and the connection is closed or held open
// until the client goes or the server stops.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct CddbScriptedReply {
  std::vector<std::string> pieces;
  int pieceDelayMs = 0;
  bool hold = false;  // keep the connection open after the last piece
  // The whole text, written in pieces of chunk bytes (0: one piece).
  static CddbScriptedReply Text(const std::string& text, std::size_t chunk = 0, int delayMs = 0, bool hold = false);
  // An HTTP 1.0 reply around a CDDB body.
  static CddbScriptedReply Http(const std::string& body, std::size_t chunk = 0, int delayMs = 0, bool hold = false);
};

class CddbTestServer {
 public:
  explicit CddbTestServer(std::vector<CddbScriptedReply> script);
  ~CddbTestServer();
  CddbTestServer(const CddbTestServer&) = delete;
  CddbTestServer& operator=(const CddbTestServer&) = delete;

  int Port() const { return m_port; }
  // The requests received so far, byte for byte.
  std::vector<std::string> Requests();
  int Connections() const { return m_connections.load(); }

 private:
  void Run();
  void Serve(int client, const CddbScriptedReply& reply);
  // Waits up to ms for the client's data or close, or for the stop; false
  // when the server is stopping.
  bool Wait(int fd, int ms);

  std::vector<CddbScriptedReply> m_script;
  int m_listen = -1;
  int m_stop = -1;
  int m_port = 0;
  std::atomic<int> m_connections{0};
  std::mutex m_lock;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};
