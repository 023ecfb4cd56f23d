// The patch steps of the patcher window: download the archive and its
// signature into the staging folder, check and verify them, unpack the
// archive, stage the version file and start the archive's installer script,
// after which the patcher ends. Nothing from an archive is unpacked or run
// before the ZIP check and the signature both passed.
//
// The steps talk to the window only through TPatchHost, so they run the same
// under the window and under a test. They run as steps of the event loop:
// Start returns at once and the window stays live throughout.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "net/net_caps.h"
#include "net/patch_archive.h"
#include "platform/event_loop.h"

class TKwImage;
class TPatchDownload;

// What the patch steps need of the patcher window. Texts are code-page bytes.
class TPatchHost {
 public:
  virtual ~TPatchHost() = default;

  // The window's status line (logged "STATUS " + text), and the gauge with
  // its "value / maximum" text followed by SetStatus.
  virtual void SetStatus(const std::string& text) = 0;
  virtual void SetProgress(const std::string& text, int value, int maximum) = 0;
  // The download's own line: the gauge at gaugeValue of 100, the status
  // line "yyyy-mm-dd hh:nn:ss " + text (not logged), the byte label
  // gaugeValue + "%".
  virtual void ShowDownloadProgress(const std::string& text, int gaugeValue) = 0;
  virtual void WriteLauncherLog(const std::string& text) = 0;
  // After a failure the run button is enabled.
  virtual void EnableRunButton() = 0;
  // The installer has started: the patcher ends now.
  virtual void EndPatcher() = 0;

  virtual int TargetVersion() const = 0;
  virtual int InstalledVersion() const = 0;
  virtual std::string ArchiveAddress() const = 0;
  // The game's arguments, "-skipupdate" first, each its own element.
  virtual std::vector<std::string> GameArguments() const = 0;
  // The client's folder (the program folder), without a trailing '/'.
  virtual std::string ProgramFolder() const = 0;
  // The game's executable name inside the program folder and the archive.
  virtual std::string GameExecutableName() const = 0;
  // The window's background and banner pictures (nullptr or empty: none).
  virtual const TKwImage* BackgroundPicture() const = 0;
  virtual const TKwImage* BannerPicture() const = 0;
};

struct TPatchOptions {
  std::string caFile = build_settings::kPatchCaFile;  // empty: the system's CA store
  std::string publicKeyHex = build_settings::kPatchPublicKeyHex;
  int64_t maxArchiveBytes = net_caps::kMaxPatchArchiveBytes;
  TPatchLimits limits;
  uint32_t extractTimeoutMs = 120000;
  platform::EventLoop* loop = nullptr;  // nullptr: the main loop
};

// The failure box: the launcher log line "PATCH ERROR stage=... message=...",
// then the system message box naming the stage, the cause and the log file.
void ShowPatchError(TPatchHost& host, const std::string& stage, const std::string& cause);
// The launcher log's full path on disk.
std::string LauncherLogPath(const TPatchHost& host);

class TPatchSteps {
 public:
  explicit TPatchSteps(TPatchHost& host, TPatchOptions options = {});
  ~TPatchSteps();
  TPatchSteps(const TPatchSteps&) = delete;
  TPatchSteps& operator=(const TPatchSteps&) = delete;

  enum class State { kIdle, kRunning, kFailed, kInstallerStarted };

  // Starts the six steps; they continue on the event loop.
  void Start();
  State CurrentState() const { return state_; }
  bool Finished() const { return state_ == State::kFailed || state_ == State::kInstallerStarted; }
  // The installer's process id, once started.
  pid_t InstallerPid() const { return installerPid_; }

  // program folder + "/_update/".
  std::string StagingDir() const;

  // The pieces of the steps, usable on their own.
  // The installed version file for the installer: the client's
  // "Balance.ini" copied (or the installed version written), then the
  // target version written, in the staging folder.
  bool StageVersionFile();
  // The two pictures as "UpdaterBackground.bmp" and "UpdaterBanner.bmp".
  void SaveUpdaterSkin();
  // Starts the archive's installer script with /bin/sh and its arguments.
  bool BuildUpdateBatch(const std::string& clientRoot);

 private:
  void StepClearStaging();
  void StepDownload();
  void StepCheck();
  void StepVerify(bool signatureFetched);
  void StepExtract();
  void ExtractSlice();
  void StepStageAndStart();
  void Fail(const std::string& text, const std::string& stage, const std::string& cause);
  void Post(void (TPatchSteps::*step)());
  void Log(const std::string& line) { host_.WriteLauncherLog(line); }

  TPatchHost& host_;
  TPatchOptions options_;
  platform::EventLoop& loop_;
  State state_ = State::kIdle;
  std::unique_ptr<TPatchDownload> download_;
  std::unique_ptr<TPatchExtraction> extraction_;
  uint32_t extractStartMs_ = 0, lastExtractProgressMs_ = 0;
  pid_t installerPid_ = -1;
  std::shared_ptr<bool> alive_;
};
