// The patcher window: the program started without "-skipupdate" creates
// only this window. It finds the installed patch version and the version to
// reach, tests that the game server takes a TCP connection, and then either
// hands over to the patch steps or, with nothing to install and the server
// answering, counts down five seconds, warms the map libraries' caches and
// starts the game with "-skipupdate" and the patcher's own arguments. Every
// step goes to "Log/Launcher.log".
//
// Nothing here blocks the event loop: the connection test runs on a worker
// thread and the check goes on when its answer arrives, so SetStatus only
// repaints.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/patch_steps.h"
#include "net/server_endpoints.h"
#include "platform/event_loop.h"
#include "platform/fixed_window.h"
#include "platform/forms.h"

class TKwForm;
class TKwPanel;
class TKwButton;
class TKwLabel;
class TKwGauge;
class TKwImage;

// The version the patcher reaches when told no other: the client's own.
constexpr int kUpdaterBuiltInVersion = 260702;

// What the version switches and "Balance.ini" decide.
struct TUpdateDecision {
  enum Branch {
    kNoAddress,  // a negative target and no address: nothing to fetch
    kPatch,      // run the patch steps
    kUpToDate,
  };
  int Installed = 0;
  int Target = 0;
  std::string Address;
  Branch Way = kUpToDate;
};

// `args` are the patcher's arguments; `patchBase` ends in '/'.
TUpdateDecision DecideUpdate(int installed, const std::vector<std::string>& args,
                             const std::string& patchBase);

// "Balance.ini" of the program folder, `ver` `ver`; 0 when missing or not a
// number.
int ReadInstalledVersion();

// `CLIENT` `servername` (trimmed) of "Client.ini", or of "ClientIni.ini"
// when there is no "Client.ini"; `fallback` when empty.
std::string ReadUpdaterServerName(const std::string& fallback);

// "-skipupdate", then each argument other than "-skipupdate" (any case) as a
// blank and the argument in double quotes, its double quotes escaped with a
// backslash. For log lines only; the game and the installer get the
// arguments as a vector.
std::string BuildLaunchArgs(const std::vector<std::string>& args);

// The game's arguments: "-skipupdate", then the same arguments as
// BuildLaunchArgs takes, unchanged.
std::vector<std::string> GameArgumentList(const std::vector<std::string>& args);
// The game's argument vector: the executable, then GameArgumentList.
std::vector<std::string> LaunchArgv(const std::string& executable, const std::vector<std::string>& args);

// The window is the patch steps' host: they show their progress in it and
// end it once the installer runs.
class TFrmUpdater : public platform::Form, public TPatchHost {
 public:
  static constexpr int kWidth = 294;
  static constexpr int kHeight = 206;
  static constexpr int kConnectBudgetMs = 2000;

  // `args`: the patcher's arguments without the program name. `window`:
  // the window it shows in (none in headless tests: the surface is painted
  // all the same).
  explicit TFrmUpdater(std::vector<std::string> args,
                       std::unique_ptr<platform::FixedWindow> window = nullptr,
                       platform::EventLoop& loop = platform::EventLoop::Main());
  // The destroy handler: stops the countdown.
  ~TFrmUpdater() override;

  // ---- Controls -----------------------------------------------------------
  TKwForm* KwForm = nullptr;
  TKwPanel* Image2 = nullptr;  // background picture, 294x206
  TKwPanel* Image1 = nullptr;  // banner picture, 274x54
  TKwButton* BtnRun = nullptr;
  TKwLabel* LbStatus = nullptr;
  TKwLabel* LbByte = nullptr;
  TKwLabel* LbCompany = nullptr;
  TKwLabel* Label1 = nullptr;
  TKwLabel* Label2 = nullptr;
  TKwLabel* Label3 = nullptr;
  TKwLabel* Label4 = nullptr;
  TKwLabel* Label5 = nullptr;
  TKwGauge* Gauge1 = nullptr;
  platform::TimerId CountdownTimer = 0;  // 1000 ms, disabled until the countdown

  // ---- Own state ----------------------------------------------------------
  bool UpdaterShown = false;
  bool NeedRestart = false;  // nothing sets it
  bool AllowLaunch = false;
  bool ServerReachable = false;  // logged as "balance"
  bool Launched = false;
  std::string StagingDir;  // program folder + "_update/"
  int CountdownLeft = 0;

  // ---- What the check found (the patch steps read it) ---------------------
  TUpdateDecision Decision;  // installed and target version, patch address
  std::string ServerName;
  TServerEndpoint Endpoint;
  // The patcher's arguments: what the game is started with after
  // "-skipupdate".
  std::vector<std::string> Arguments;
  // The program folder, without a trailing '/'.
  std::string ProgramFolder() const override;
  int TargetVersion() const override { return Decision.Target; }
  int InstalledVersion() const override { return Decision.Installed; }
  std::string ArchiveAddress() const override { return Decision.Address; }
  // "-skipupdate", then the patcher's arguments.
  std::vector<std::string> GameArguments() const override { return GameArgumentList(Arguments); }
  std::string GameExecutableName() const override { return GameExecutable; }
  // The pictures of Image2 and Image1 (nullptr when plain colours stand in).
  const TKwImage* BackgroundPicture() const override;
  const TKwImage* BannerPicture() const override;

  // ---- Settings and seams (build settings; tests replace them) ------------
  TServerEndpointTable ServerEndpoints;
  std::string PatchBase;
  std::string GameExecutable;  // file name in the program folder
  // The connection test; calls `done` on the loop's thread.
  std::function<void(const std::string& host, int port, int ms, std::function<void(bool)> done)> ConnectTest;
  // Ends the application (asks the loop to quit); closing the window and
  // the installer's start call it.
  std::function<void()> EndApplication;
  // How the patch steps fetch and check (build settings; tests give their
  // own server's CA file and key). Their event loop is the window's.
  TPatchOptions PatchOptions;

  // ---- Handlers and steps -------------------------------------------------
  // The show handler: shows and centres the window; the first time, runs
  // StartUpdate.
  void FormShow();
  void StartUpdate();
  void FinishCheck();
  void CountdownTick();
  void RunClick();
  // Closes the window: the close handler, then the window goes and the
  // application ends. Once only.
  void Close();
  void FormClose();
  bool Closed() const { return closed_; }

  void SetStatus(const std::string& text) override;
  void SetProgress(const std::string& text, int value, int maximum) override;
  // The download's line: the gauge at gaugeValue of 100, the stamped status
  // line (not logged) and gaugeValue + "%".
  void ShowDownloadProgress(const std::string& text, int gaugeValue) override;
  // "Log/Launcher.log": a time stamp, a blank and the text; write errors
  // are ignored.
  void WriteLauncherLog(const std::string& text) override;
  void EnableRunButton() override;
  // The installer runs: Launched, AllowLaunch cleared, the application ends
  // (the installer starts the game again).
  void EndPatcher() override;
  void LaunchClient();
  std::string BuildLaunchArgs() const { return ::BuildLaunchArgs(Arguments); }
  void PrebuildMapCaches();
  // The patch steps: download, check, verify, extract, hand over. They run
  // on the event loop and end with the installer started (EndPatcher) or,
  // on any failure, with the window open, BtnRun enabled and AllowLaunch
  // false.
  void RunPatchSteps();
  const TPatchSteps* PatchSteps() const { return patchSteps_.get(); }

  // Paints the surface now and shows it in the window.
  void Repaint();
  // The picture the last Repaint made (kWidth x kHeight, width rounded up).
  const TKwImage& Frame() const { return *frame_; }
  platform::FixedWindow* Window() const { return window_.get(); }

  // The window's mouse, in window pixels: the run button tracks it.
  void WindowMouseMove(int x, int y);
  void WindowMouseDown(platform::MouseButton button, int x, int y);
  void WindowMouseUp(platform::MouseButton button, int x, int y);
  void WindowMouseLeave();

 private:
  void ContinueAfterConnectTest(bool reachable);
  void LoadPictures();
  platform::EventLoop& loop_;
  std::unique_ptr<platform::FixedWindow> window_;
  std::unique_ptr<TKwImage> frame_;
  std::unique_ptr<TPatchSteps> patchSteps_;
  std::shared_ptr<bool> alive_;
  bool closed_ = false;
  bool buttonHover_ = false;
  bool buttonPressed_ = false;
};

// The patcher of the program: created by the start-up in patcher mode, in a
// window of its own. False (and a line on stderr) when no window can be made.
extern TFrmUpdater* FrmUpdater;
bool CreateFrmUpdater(const std::vector<std::string>& args);
void DestroyFrmUpdater();
