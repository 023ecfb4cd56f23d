/*
 * Fetches one file over HTTPS to disk and turns its progress into a text and a gauge value. Start
 * resets the state and installs the transfer's callbacks; OnResponse judges the status and
 * announced length and opens the file, OnData writes the chunks and counts them in received_, and
 * OnTransferDone closes the file and reports the outcome through OnDone. A callback that refuses
 * sets failed_ and returns false, and the outcome is then a failure whatever the transfer itself
 * says.
 */
#include "net/patch_download.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/paths.h"

using platform::CpText;

std::string FormatByteSize(int64_t bytes) {
  char text[64];
  if (bytes >= 1048576) {
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1048576.0);
  } else if (bytes < 1024) {
    std::snprintf(text, sizeof text, "%lld B", static_cast<long long>(bytes));
  } else {
    std::snprintf(text, sizeof text, "%.1f KB", double(bytes) / 1024.0);
  }
  return text;
}

// The gauge runs from 20 to 75, and the time left assumes the average speed so far. For 1536 of
// 4096 bytes after 5000 ms, 37.5 rounds to 38 percent, the gauge is 20 + 38 * 55 / 100 = 40 and
// the time left is 5 * 62 / 38 = 8 seconds. Without an announced length the percent stays 0 unless
// forced.
TDownloadProgress DownloadProgress(int64_t received, int64_t expected, int64_t elapsedMs, int forcePercent) {
  int percent = 0;
  if (forcePercent >= 0) {
    percent = forcePercent;
  } else if (expected > 0) {
    percent = int(std::min<double>(100.0, std::nearbyint(double(received) * 100.0 / double(expected))));
  }
  percent = std::clamp(percent, 0, 100);
  TDownloadProgress p;
  p.gauge = 20 + percent * 55 / 100;
  p.text = CpText("패치 다운로드중... ") + std::to_string(percent) + "%";
  if (expected > 0) p.text += " (" + FormatByteSize(received) + " / " + FormatByteSize(expected) + ")";
  const int64_t seconds = elapsedMs / 1000;
  // Percent 0 would divide by zero, and at 100 nothing is left to estimate.
  if (percent > 0 && percent < 100 && seconds >= 1) {
    p.text += CpText(" 약 ") + std::to_string(seconds * (100 - percent) / percent) + CpText("초 남음");
  }
  return p;
}

TPatchDownload::TPatchDownload(platform::EventLoop& loop)
    : transfer_(std::make_unique<platform::HttpsDownload>(loop)) {}

TPatchDownload::~TPatchDownload() {
  // The transfer goes first, as its callbacks write to out_ through this object.
  transfer_.reset();
  if (out_) std::fclose(out_);
}

bool TPatchDownload::Running() const { return transfer_->Running(); }

void TPatchDownload::WriteLog(const std::string& line) {
  if (Log) Log(line);
}

void TPatchDownload::Progress(int forcePercent) {
  lastProgressMs_ = platform::NowMs();
  if (ShowProgress) {
    ShowProgress(DownloadProgress(received_, expected_, platform::WrappedDiff(lastProgressMs_, startMs_), forcePercent));
  }
}

bool TPatchDownload::Start(const std::string& address, const std::string& file) {
  address_ = address;
  file_ = file;
  status_ = 0;
  received_ = 0;
  expected_ = 0;
  failed_ = false;
  if (out_) std::fclose(out_);
  out_ = nullptr;
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) platform::MakeFolders(parent.string());
  // Removes an older file, so that a refused transfer can't leave one behind that looks
  // downloaded.
  std::filesystem::remove(file, ec);
  startMs_ = platform::NowMs();
  // The first line: 0 of 100 bytes.
  if (ShowProgress) ShowProgress(DownloadProgress(0, 100, 0));
  lastProgressMs_ = startMs_;

  transfer_->OnResponse = [this](int status, int64_t length) { return OnResponse(status, length); };
  transfer_->OnData = [this](std::span<const uint8_t> chunk) { return OnData(chunk); };
  transfer_->OnDone = [this](const platform::HttpsResult& r) { OnTransferDone(r); };
  platform::HttpsRequest request;
  request.url = address;
  request.caFile = CaFile;
  if (!platform::IsHttpsAddress(address)) {
    WriteLog("DownloadFile refused url=" + address + " (https only)");
    return false;
  }
  if (!transfer_->Start(request)) {
    WriteLog("DownloadFile cannot start url=" + address);
    return false;
  }
  return true;
}

bool TPatchDownload::OnResponse(int status, int64_t length) {
  status_ = status;
  if (status != 0 && status != 200 && status != 206) {
    WriteLog("DownloadFile HTTP status=" + std::to_string(status) + " url=" + address_);
    failed_ = true;
    return false;
  }
  // A part of the file is taken as the file; its signature decides.
  if (status == 206) WriteLog("DownloadFile HTTP status=206 (partial content) url=" + address_);
  expected_ = length > 0 ? length : 0;
  if (expected_ > MaxBytes) {
    WriteLog("DownloadFile refused: announced length " + std::to_string(expected_) + " past the cap " +
             std::to_string(MaxBytes) + " url=" + address_);
    failed_ = true;
    return false;
  }
  out_ = std::fopen(file_.c_str(), "wb");
  if (!out_) {
    WriteLog("DownloadFile cannot create file=" + file_);
    failed_ = true;
    return false;
  }
  return true;
}

bool TPatchDownload::OnData(std::span<const uint8_t> chunk) {
  if (!out_) {
    failed_ = true;
    return false;
  }
  // Holds the cap for servers that announce no length or a wrong one. received_ stays within
  // MaxBytes, so the difference can't go negative.
  if (int64_t(chunk.size()) > MaxBytes - received_) {
    WriteLog("DownloadFile stopped at the size cap " + std::to_string(MaxBytes) + " url=" + address_);
    failed_ = true;
    return false;
  }
  if (std::fwrite(chunk.data(), 1, chunk.size(), out_) != chunk.size()) {
    WriteLog("DownloadFile write failed file=" + file_);
    failed_ = true;
    return false;
  }
  received_ += int64_t(chunk.size());
  const uint32_t now = platform::NowMs();
  // At most one line per 300 ms, except that reaching the announced length shows one at once.
  if (platform::WrappedDiff(now, lastProgressMs_) >= 300 || (expected_ > 0 && received_ >= expected_)) Progress();
  return true;
}

void TPatchDownload::OnTransferDone(const platform::HttpsResult& result) {
  bool closed = true;
  // fclose flushes the last buffered bytes, so a failed close means an incomplete file and counts
  // as a failed download.
  if (out_) closed = std::fclose(out_) == 0;
  out_ = nullptr;
  bool ok = result.completed && !failed_ && closed;
  if (!result.completed && !failed_) WriteLog("DownloadFile failed url=" + address_ + " error=" + result.error);
  ok = ok && platform::IsRegularFile(file_) && received_ >= 1 && (expected_ == 0 || received_ >= expected_);
  if (ok) Progress(100);
  if (OnDone) {
    // Called through a copy, so the handler may replace OnDone while it runs; nothing after the
    // call touches this object.
    auto done = OnDone;
    done(ok);
  }
}
