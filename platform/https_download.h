// One HTTPS GET driven by the GUI thread's event loop (libcurl's multi
// interface on the loop's descriptors and timers), so the window keeps
// drawing and answering while bytes arrive.
//
// The transfer is https only, redirects included; the peer's certificate and
// host name are always verified, against the system's CA store unless a CA
// file is given. Nothing is cached: the request asks for a fresh copy. A
// connection must be made within 30 s, and a transfer that moves less than
// LowSpeedBytes a second for LowSpeedSeconds is abandoned.
//
// Every callback runs on the loop's thread. A callback may destroy the
// download object; it then stops at once without further callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/event_loop.h"

namespace platform {

struct HttpsRequest {
  std::string url;
  std::string caFile;  // empty: the system's CA store
  std::string userAgent = "OrvaneLauncher";
  long connectTimeoutSeconds = 30;
  long lowSpeedBytes = 1;
  long lowSpeedSeconds = 30;
};

struct HttpsResult {
  bool completed = false;  // the body was received to its end
  int status = 0;          // the final response's status, 0 when none was read
  std::string error;       // the transfer's failure, empty when completed
};

class HttpsDownload {
 public:
  explicit HttpsDownload(EventLoop& loop = EventLoop::Main());
  ~HttpsDownload();  // a running transfer is abandoned without callbacks
  HttpsDownload(const HttpsDownload&) = delete;
  HttpsDownload& operator=(const HttpsDownload&) = delete;

  // The final response's head has arrived: its status and the announced
  // body length (-1 when none). Return false to stop the transfer.
  std::function<bool(int status, int64_t contentLength)> OnResponse;
  // Body bytes in order, at most kMaxChunk at a time. Return false to stop.
  std::function<bool(std::span<const uint8_t> chunk)> OnData;
  // The end: completed, failed or stopped by a callback. Runs once.
  std::function<void(const HttpsResult&)> OnDone;

  static constexpr size_t kMaxChunk = 8192;

  // Starts the transfer; false (and no callbacks) when it cannot be set up.
  // An address that is not https fails here.
  bool Start(const HttpsRequest& request);
  bool Running() const;
  // Abandons a running transfer without callbacks.
  void Cancel();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// True when url begins with "https://" (any case).
bool IsHttpsAddress(const std::string& url);

}  // namespace platform
