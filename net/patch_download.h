// Downloading one file of a patch over HTTPS into the staging folder, with
// the patcher's progress line. The transfer runs on the event loop; the
// result arrives through OnDone.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/net_caps.h"
#include "platform/event_loop.h"
#include "platform/https_download.h"

// 1023 -> "1023 B", 1536 -> "1.5 KB", 1048576 -> "1.0 MB".
std::string FormatByteSize(int64_t bytes);

struct TDownloadProgress {
  std::string text;  // code-page text without the time stamp
  int gauge = 20;    // of 100
};
// The progress line for received of expected bytes (0 = not announced),
// elapsedMs after the start. forcePercent >= 0 shows that percent.
TDownloadProgress DownloadProgress(int64_t received, int64_t expected, int64_t elapsedMs, int forcePercent = -1);

class TPatchDownload {
 public:
  explicit TPatchDownload(platform::EventLoop& loop = platform::EventLoop::Main());
  ~TPatchDownload();

  std::string CaFile;                                // empty: the system's CA store
  int64_t MaxBytes = net_caps::kMaxPatchArchiveBytes;  // the size cap in force
  std::function<void(const std::string&)> Log;       // launcher log lines
  // The progress line; unset for a quiet download.
  std::function<void(const TDownloadProgress&)> ShowProgress;
  // Success: the file exists, at least one byte came, and no fewer than an
  // announced length.
  std::function<void(bool ok)> OnDone;

  // Starts downloading address into file (a disk path). False when it fails
  // at once (OnDone is then not called).
  bool Start(const std::string& address, const std::string& file);
  bool Running() const;

  int Status() const { return status_; }
  int64_t Received() const { return received_; }
  int64_t Expected() const { return expected_; }

 private:
  bool OnResponse(int status, int64_t length);
  bool OnData(std::span<const uint8_t> chunk);
  void OnTransferDone(const platform::HttpsResult& result);
  void Progress(int forcePercent = -1);
  void WriteLog(const std::string& line);

  std::unique_ptr<platform::HttpsDownload> transfer_;
  std::string address_, file_;
  FILE* out_ = nullptr;
  uint32_t startMs_ = 0, lastProgressMs_ = 0;
  int status_ = 0;
  int64_t received_ = 0, expected_ = 0;
  bool failed_ = false;
};
