// A small HTTPS server on 127.0.0.1 for the patch download tests and the
// local patch trial, on OpenSSL's libssl (test-only). At start it makes its
// own CA and a server certificate for 127.0.0.1 and "localhost" signed by
// it, and writes the CA certificate as a PEM file that the client is told to
// trust. One connection at a time, one request per connection, on a thread
// of its own. Each answer is scripted per path, including faulty ones.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fixtures {

struct HttpsAnswer {
  int status = 200;
  std::string body;
  // The Content-Length header: -1 the body's size, -2 none (the body ends
  // when the connection closes), else this value whatever the body is.
  int64_t contentLength = -1;
  bool chunked = false;        // Transfer-Encoding: chunked (no length)
  std::string location;        // a Location header when set
  size_t writeChunk = 0;       // body bytes per write, 0 = one write
  int pauseMs = 0;             // wait between two writes of the body
};

struct HttpsRequestSeen {
  std::string path;
  std::string head;  // the whole request head
};

class HttpsTestServer {
 public:
  // caPemPath: where the CA certificate goes; empty = a file in a fresh
  // temporary folder (see CaFile()).
  explicit HttpsTestServer(std::string caPemPath = {}, uint16_t port = 0);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  bool Ok() const { return listenFd_ >= 0; }
  uint16_t Port() const { return port_; }
  const std::string& CaFile() const { return caFile_; }
  // "https://127.0.0.1:<port>" + path
  std::string Url(const std::string& path) const;

  // The answer for a path (exact match); unknown paths get 404. The handler,
  // when set, is asked first and answers when it returns true.
  void Route(const std::string& path, HttpsAnswer answer);
  void SetHandler(std::function<bool(const std::string& path, HttpsAnswer& answer)> handler);
  std::vector<HttpsRequestSeen> Requests() const;

 private:
  void Serve();
  void HandleConnection(int fd);

  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::string caFile_, tempDir_;
  void* ctx_ = nullptr;  // SSL_CTX*
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, HttpsAnswer>> routes_;
  std::function<bool(const std::string&, HttpsAnswer&)> handler_;
  std::vector<HttpsRequestSeen> requests_;
  std::thread thread_;
};

}  // namespace fixtures
