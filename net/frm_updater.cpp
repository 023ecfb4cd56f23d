/*
 * Runs the patcher window from its first paint to the start of the game process. CreateFrmUpdater
 * opens the window and posts FormShow, whose first call enters StartUpdate: that settles the
 * version decision, looks up the server and tests its port. The answer arrives in
 * ContinueAfterConnectTest, which either hands over to RunPatchSteps or allows the launch and
 * calls FinishCheck to begin the countdown. The countdown, the run button and the window's close
 * request all end in Close. A launch needs both AllowLaunch and ServerReachable, and Launched
 * keeps RunClick and FormClose from each starting the game in one run.
 */
#include "net/frm_updater.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>

#include "build_settings.h"
#include "engine/kw_button.h"
#include "engine/kw_form.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_panel.h"
#include "engine/text_functions.h"
#include "net/frm_log_on.h"
#include "net/map_cache_loaders.h"
#include "net/packet_log.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/form_layout.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/tcp_probe.h"

// PrebuildMapCaches reads these three function pointers at launch time, so they must be filled
// before then; a null one only skips its kind of library and leaves a trace line.
TMapCacheLoaders MapCacheLoaders;
// Null until CreateFrmUpdater has opened its window, and null again after DestroyFrmUpdater; the
// posted first show tests it for that reason.
TFrmUpdater* FrmUpdater = nullptr;

namespace {

const char* Flag(bool b) { return b ? "True" : "False"; }

constexpr const char* kBackgroundPicture = ".\\UI\\updater\\UpdaterBackground.bmp";
constexpr const char* kBannerPicture = ".\\UI\\updater\\UpdaterBanner.bmp";
// The plain colours that stand in for missing pictures (system colours).
constexpr uint32_t kBackgroundColor = 0x301810;
constexpr uint32_t kBannerColor = 0x583020;
constexpr uint32_t kOlive = 0x008080;

// The run button's four looks: a flat plate with a one-pixel edge.
TKwImage Plate(int w, int h, uint16_t fill, uint16_t edge) {
  TKwImage img(w, h, 0, 0);
  img.Clear(fill);
  for (int x = 0; x < img.Width; ++x) {
    img.SetPixel(x, 0, edge);
    img.SetPixel(x, h - 1, edge);
  }
  for (int y = 0; y < h; ++y) {
    img.SetPixel(0, y, edge);
    img.SetPixel(w - 1, y, edge);
  }
  return img;
}

// A record line names a library relative to the program folder: every
// component must be a safe bare name.
bool IsSafeRelativeName(std::string_view name) {
  // Walks the name one component at a time and refuses the whole name at the first bad one. An
  // empty name is refused here, so a blank record line never becomes a path.
  if (name.empty()) return false;
  size_t start = 0;
  // The bound is inclusive so that a name ending in a separator still has its empty last component
  // checked. After a normal last component, start is size + 1 and the loop ends.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    // A lone dot is accepted as the first component only: in ".\Map\a.obj" the dot is let through,
    // then "Map" and "a.obj" are each checked. A dot further on has to pass IsSafeBareName like
    // any other part.
    if (!(start == 0 && part == ".") && !platform::IsSafeBareName(part)) return false;
    start = end + 1;
  }
  return true;
}

// Reads in binary mode and cuts at line feeds, dropping one carriage return before each, so
// "a\r\nb" gives "a" and "b". Blank lines in between are kept, because PrebuildMapCaches goes by
// line position. A line feed at the very end adds no extra line, and a file that cannot be opened
// gives an empty list.
std::vector<std::string> ReadLines(const std::string& diskPath) {
  std::ifstream in(diskPath, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Keeps the order of first appearance and compares exactly, so the same name in another letter
// case counts as a new entry.
void AddOnce(std::vector<std::string>& list, const std::string& name) {
  for (const std::string& n : list) {
    if (n == name) return;
  }
  list.push_back(name);
}

}  // namespace

// ---- The version decision and the launch texts ------------------------------

TUpdateDecision DecideUpdate(int installed, const std::vector<std::string>& args,
                             const std::string& patchBase) {
  // The target comes from the switches first and the built-in version second. If a switch is
  // repeated, the last one wins, since each match overwrites the field.
  TUpdateDecision d;
  d.Installed = installed;
  for (const std::string& arg : args) {
    // The lowered copy serves only to recognise the switch. The value is cut from the original
    // argument, so an address keeps its letter case; both prefixes are 11 characters long, hence
    // substr(11).
    const std::string lower = LowerAscii(arg);
    if (lower.starts_with("-updatever=")) {
      d.Target = SafeStrToInt(std::string_view(arg).substr(11));
    } else if (lower.starts_with("-updateurl=")) {
      d.Address = arg.substr(11);
    }
  }
  // Zero stands for "no target given", so a switch that yields 0 also falls back to the built-in
  // version.
  if (d.Target == 0) d.Target = kUpdaterBuiltInVersion;
  // An address is derived for a positive target only: target 12 gives PatchBase followed by
  // "12/patch.zip". A target below zero without an address switch therefore ends as kNoAddress.
  if (d.Address.empty() && d.Target > 0) d.Address = patchBase + std::to_string(d.Target) + "/patch.zip";
  if (d.Address.empty()) {
    d.Way = TUpdateDecision::kNoAddress;
  } else if (d.Target <= 0 || installed < d.Target) {
    // A negative target with an address forces the patch whatever is
    // installed.
    d.Way = TUpdateDecision::kPatch;
  } else {
    // Reached with a positive target that is not above the installed version: installed 9 with
    // target 9 stops here, while installed 7 with target 9 takes the patch.
    d.Way = TUpdateDecision::kUpToDate;
  }
  return d;
}

int ReadInstalledVersion() {
  platform::IniFile ini(".\\Balance.ini");
  return SafeStrToInt(TrimBlanks(ini.ReadString("ver", "ver", "")));
}

// The choice of file depends on existence alone. If Client.ini is there but has no servername, the
// fallback is returned and ClientIni.ini is not consulted.
std::string ReadUpdaterServerName(const std::string& fallback) {
  const char* file = platform::PathExists(".\\Client.ini") ? ".\\Client.ini" : ".\\ClientIni.ini";
  platform::IniFile ini(file);
  std::string name(TrimBlanks(ini.ReadString("CLIENT", "servername", "")));
  return name.empty() ? fallback : name;
}

// Builds one line of text with each argument in quotes and inner quotes preceded by a backslash:
// {"-a b", "-SkipUpdate"} gives -skipupdate "-a b". LaunchClient uses this text for its log lines;
// the process itself gets the list from LaunchArgv.
std::string BuildLaunchArgs(const std::vector<std::string>& args) {
  std::string out = "-skipupdate";
  for (const std::string& arg : args) {
    if (LowerAscii(arg) == "-skipupdate") continue;
    out += " \"";
    for (char c : arg) {
      if (c == '"') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Puts -skipupdate first and drops every other spelling of it by case, so the game receives the
// switch exactly once even when the patcher was itself started with it. The remaining arguments
// keep their order.
std::vector<std::string> GameArgumentList(const std::vector<std::string>& args) {
  std::vector<std::string> list = {"-skipupdate"};
  for (const std::string& arg : args) {
    if (LowerAscii(arg) != "-skipupdate") list.push_back(arg);
  }
  return list;
}

// The executable goes in front because a process expects its own name as argument zero: "game"
// with {"-x"} gives "game", "-skipupdate", "-x".
std::vector<std::string> LaunchArgv(const std::string& executable, const std::vector<std::string>& args) {
  std::vector<std::string> argv = GameArgumentList(args);
  argv.insert(argv.begin(), executable);
  return argv;
}

// ---- The window -----------------------------------------------------------------

TFrmUpdater::TFrmUpdater(std::vector<std::string> args, std::unique_ptr<platform::FixedWindow> window,
                         platform::EventLoop& loop)
    : platform::Form(nullptr),
      Arguments(std::move(args)),
      ServerEndpoints(BuildServerEndpoints()),
      PatchBase(build_settings::kPatchBase),
      GameExecutable(build_settings::kGameExecutable),
      loop_(loop),
      window_(std::move(window)),
      frame_(std::make_unique<TKwImage>(kWidth, kHeight, 0, 0)),
      alive_(std::make_shared<bool>(true)) {
  platform::Layout lay(*this, "FrmUpdater", 0, 0, kWidth, kHeight);
  KwForm = lay.Add<TKwForm>("KwForm");
  Image2 = lay.Add<TKwPanel>("Image2", 0, 0, kWidth, kHeight);
  Image1 = lay.Add<TKwPanel>("Image1", 10, 10, 274, 54);
  Label1 = lay.Add<TKwLabel>("Label1", 14, 70, 266, 13);
  Label2 = lay.Add<TKwLabel>("Label2", 14, 85, 266, 13);
  Label3 = lay.Add<TKwLabel>("Label3", 14, 102, 120, 13);
  Label4 = lay.Add<TKwLabel>("Label4", 150, 102, 130, 13);
  Label5 = lay.Add<TKwLabel>("Label5", 14, 117, 266, 13);
  Gauge1 = lay.Add<TKwGauge>("Gauge1", 10, 134, 274, 12);
  LbByte = lay.Add<TKwLabel>("LbByte", 10, 150, 190, 13);
  LbCompany = lay.Add<TKwLabel>("LbCompany", 10, 166, 190, 13);
  BtnRun = lay.Add<TKwButton>("BtnRun", 205, 156, 79, 26);
  LbStatus = lay.Add<TKwLabel>("LbStatus", 6, 189, 282, 13);

  for (TKwPanel* p : {Image2, Image1}) p->KDXForm = KwForm;
  Image2->Color = kBackgroundColor;
  Image1->Color = kBannerColor;
  for (TKwLabel* l : {Label1, Label2, Label3, Label4, Label5, LbByte, LbCompany, LbStatus}) l->SetKDXForm(KwForm);
  for (TKwLabel* l : {Label1, Label2, Label3, Label4, Label5}) {
    l->FontColor = KwRGB(31, 31, 31);
    l->Bold = true;
  }
  LbCompany->FontColor = KwRGB(22, 23, 26);
  Gauge1->SetKDXForm(KwForm);
  Gauge1->SetBackColor(0x000000);
  Gauge1->SetForeColor(kOlive);
  BtnRun->SetKDXForm(KwForm);
  // The size is read before the pictures are assigned and set again afterwards, so the button ends
  // up with its laid-out size whatever the assignments do to it.
  const int bw = BtnRun->Width(), bh = BtnRun->Height();
  {
    const TKwImage up = Plate(bw, bh, KwRGB(5, 9, 16), KwRGB(13, 17, 25));
    const TKwImage hover = Plate(bw, bh, KwRGB(8, 13, 22), KwRGB(20, 24, 30));
    const TKwImage down = Plate(bw, bh, KwRGB(3, 5, 10), KwRGB(13, 17, 25));
    const TKwImage off = Plate(bw, bh, KwRGB(7, 7, 8), KwRGB(11, 11, 12));
    BtnRun->AssignUpImage(&up);
    BtnRun->AssignMouseImage(&hover);
    BtnRun->AssignDownImage(&down);
    BtnRun->AssignNotEnabledImage(&off);
  }
  BtnRun->SetBounds(205, 156, bw, bh);
  BtnRun->alignment = platform::Alignment::Center;
  BtnRun->TextOffsetY = 7;
  BtnRun->FontColor = KwRGB(31, 31, 31);
  BtnRun->SetCaption(platform::CpText("실행"));
  SetCaption(platform::CpText("업데이트"));
  lay.Done();
  SetVisible(false);
  LoadPictures();

  // The texts and handlers the constructor sets.
  Label1->SetCaption("Welcome to the Orvane.");
  Label2->SetCaption(build_settings::kServiceWebAddress);
  Label3->SetCaption("");
  Label4->SetCaption("");
  Label5->SetCaption("");
  LbStatus->SetCaption(platform::CpText("업데이트 확인중..."));
  LbByte->SetCaption("0 Byte");
  LbCompany->SetCaption(build_settings::kPublisherName);
  Gauge1->SetMaxValue(100);
  Gauge1->SetProgress(0);
  BtnRun->SetEnabled(false);
  BtnRun->OnClick = [this](platform::Control*) { RunClick(); };
  // The timer is made once and kept disabled; FinishCheck enables it. Its callback captures this,
  // so the destructor has to remove it from the loop.
  CountdownTimer = loop_.AddTimer(1000, [this] { CountdownTick(); });
  loop_.SetTimerEnabled(CountdownTimer, false);

  // The connection test and the program's end are held as replaceable functions; these are the
  // defaults. StartUpdate and Close go through them and do not call the platform directly.
  ConnectTest = [this](const std::string& host, int port, int ms, std::function<void(bool)> done) {
    platform::TestTcpConnectAsync(loop_, host, port, ms, std::move(done));
  };
  EndApplication = [this] { loop_.Quit(0); };

  // The window is optional. Without one the form still checks, counts down and launches, and
  // simply draws into its own frame image.
  if (window_) {
    platform::FixedWindowInput& in = window_->Input;
    in.MouseMove = [this](int x, int y) { WindowMouseMove(x, y); };
    in.MouseDown = [this](platform::MouseButton b, int x, int y) { WindowMouseDown(b, x, y); };
    in.MouseUp = [this](platform::MouseButton b, int x, int y) { WindowMouseUp(b, x, y); };
    in.MouseLeave = [this] { WindowMouseLeave(); };
    // A close request takes the same path as the run button's end, so closing during the countdown
    // still starts the game through FormClose.
    in.CloseRequested = [this] { Close(); };
    in.Exposed = [this] { Repaint(); };
  }
}

TFrmUpdater::~TFrmUpdater() {
  *alive_ = false;
  // The steps call back into the window: they go first.
  patchSteps_.reset();
  // The tick callback holds a pointer to this form, as do the input handlers emptied below. All of
  // them go before the window is closed and the controls are destroyed, so no event can reach a
  // half-destroyed form.
  loop_.RemoveTimer(CountdownTimer);
  if (window_) {
    window_->Input = platform::FixedWindowInput{};
    window_->Close();
  }
  DestroyComponents();
}

// Loads each picture on its own, so a failure with one does not stop the other. The constructor
// has already given both panels their colours.
void TFrmUpdater::LoadPictures() {
  // Missing or unreadable pictures leave the panels' plain colours.
  auto load = [](TKwPanel* panel, const char* name) {
    if (!platform::PathExists(name)) return;
    try {
      TKwImage img;
      img.LoadFromBitmapFile(name);
      if (!img.IsEmpty()) panel->SetPicture(&img);
    } catch (const std::exception&) {
    }
  };
  load(Image2, kBackgroundPicture);
  load(Image1, kBannerPicture);
  KwForm->Changed();
}

std::string TFrmUpdater::ProgramFolder() const { return platform::ProgramDir(); }

void TFrmUpdater::FormShow() {
  SetVisible(true);
  if (window_) {
    window_->Centre();
    window_->Show();
  }
  Repaint();
  // Showing the form again only centres, shows and repaints it; the check runs once in the form's
  // life.
  if (UpdaterShown) return;
  UpdaterShown = true;
  WriteLauncherLog("FormShow begin exe=" + platform::ExecutablePath());
  StartUpdate();
}

// Draws the whole form into frame_ and then presents it in one go. The frame is cleared first so
// that nothing of the previous picture shows through.
void TFrmUpdater::Repaint() {
  KwForm->Changed();
  frame_->Clear(0);
  KwForm->PaintTo(frame_.get());
  if (window_ && window_->IsOpen()) window_->Present(frame_->Bits.data(), frame_->Width);
}

// ---- The log, the status line and the gauge -----------------------------------

void TFrmUpdater::WriteLauncherLog(const std::string& text) {
  AppendLogFileLine("Launcher.log", LogTimeStamp() + " " + text + "\r\n");
}

// The log gets the bare text, as WriteLauncherLog adds its own time stamp, while the label gets a
// stamp here. The repaint makes the text visible at once, even when the caller goes on to block
// the loop.
void TFrmUpdater::SetStatus(const std::string& text) {
  WriteLauncherLog("STATUS " + text);
  LbStatus->SetCaption(LogTimeStamp(false) + " " + text);
  Repaint();
}

void TFrmUpdater::SetProgress(const std::string& text, int value, int maximum) {
  // The maximum is raised to at least 1 before the value is limited to 0 .. maximum, so the second
  // limit has a valid top: 150 of 100 shows "100 / 100", and 3 of 0 shows "1 / 1".
  if (maximum < 1) maximum = 1;
  if (value < 0) value = 0;
  if (value > maximum) value = maximum;
  Gauge1->SetMaxValue(maximum);
  Gauge1->SetProgress(value);
  LbByte->SetCaption(std::to_string(value) + " / " + std::to_string(maximum));
  // SetStatus comes last because it repaints: gauge, count and text then change in the same frame.
  SetStatus(text);
}

// ---- The check ----------------------------------------------------------------

void TFrmUpdater::StartUpdate() {
  WriteLauncherLog("StartUpdate begin");
  // All four flags are cleared before anything can fail or be closed. While AllowLaunch is false,
  // closing the window starts nothing.
  NeedRestart = false;
  AllowLaunch = false;
  ServerReachable = false;
  Launched = false;
  SetProgress(platform::CpText("업데이트 준비중..."), 0, 100);

  const std::string clientRoot = ProgramFolder() + "/";
  StagingDir = clientRoot + "_update/";
  platform::MakeFolders(StagingDir);
  WriteLauncherLog("StartUpdate clientRoot=" + clientRoot);
  WriteLauncherLog("StartUpdate stagingDir=" + StagingDir);

  // The decision is stored before the connection test begins, because ContinueAfterConnectTest
  // reads it when the answer arrives.
  Decision = DecideUpdate(ReadInstalledVersion(), Arguments, PatchBase);

  ServerName = ReadUpdaterServerName(platform::FromUtf8(build_settings::kDefaultServerName));
  Endpoint = ServerEndpoints.Lookup(ServerName);
  SetProgress(platform::CpText("서버 연결을 확인중입니다."), 10, 100);

  // Without a usable host and port there is nothing to test, so the check goes on at once as
  // unreachable. The version part still runs and a patch can still be applied.
  if (Endpoint.Host.empty() || Endpoint.Port <= 0) {
    ContinueAfterConnectTest(false);
    return;
  }
  // The answer comes back on the loop; the window may be gone by then.
  std::weak_ptr<bool> alive = alive_;
  // The callback holds only a weak pointer to the alive flag. Once the form is destroyed the lock
  // fails, and during destruction the flag already reads false, so this is used only while the
  // form exists.
  ConnectTest(Endpoint.Host, Endpoint.Port, kConnectBudgetMs, [this, alive](bool reachable) {
    auto a = alive.lock();
    if (a && *a) ContinueAfterConnectTest(reachable);
  });
}

void TFrmUpdater::ContinueAfterConnectTest(bool reachable) {
  ServerReachable = reachable;
  Label3->SetCaption(reachable ? "Connected" : "Disconnected");
  Label4->SetCaption("");
  SetProgress(platform::CpText("버전을 확인중입니다."), 20, 100);

  // A needed patch is started even when the server did not answer the test. The launch is not
  // allowed on this path here, so RunPatchSteps takes over with AllowLaunch still false.
  if (Decision.Way == TUpdateDecision::kPatch) {
    RunPatchSteps();
    return;
  }
  SetProgress(platform::CpText(Decision.Way == TUpdateDecision::kNoAddress ? "패치 완료." : "최신 버전입니다."), 100,
              100);
  if (ServerReachable) Label4->SetCaption("Terminated.");
  AllowLaunch = true;
  BtnRun->SetEnabled(true);
  FinishCheck();
}

void TFrmUpdater::FinishCheck() {
  // Does nothing unless a launch is allowed and has not yet happened, so a countdown cannot begin
  // after the game was started.
  if (Launched || !AllowLaunch) return;
  if (ServerReachable) {
    CountdownLeft = 5;
    // The button is off during the countdown, so a click cannot compete with the timer;
    // CountdownTick enables it again before it runs the click.
    BtnRun->SetEnabled(false);
    SetProgress(platform::CpText("패치 완료. 5초 후 게임을 실행합니다."), 100, 100);
    loop_.SetTimerEnabled(CountdownTimer, true);
  } else {
    // The button stays usable without a server, but RunClick then only reports the missing
    // connection and closes the window.
    BtnRun->SetEnabled(true);
    SetStatus(platform::CpText("서버에 연결할 수 없습니다. 서버 상태를 확인해 주세요."));
  }
}

void TFrmUpdater::CountdownTick() {
  // With five to start from, the ticks show 4, 3, 2 and 1, and the fifth one launches, about five
  // seconds after FinishCheck.
  CountdownLeft -= 1;
  if (CountdownLeft < 1) {
    loop_.SetTimerEnabled(CountdownTimer, false);
    BtnRun->SetEnabled(true);
    RunClick();
    return;
  }
  SetProgress(platform::CpText("패치 완료. ") + std::to_string(CountdownLeft) +
                  platform::CpText("초 후 게임을 실행합니다."),
              100, 100);
}

void TFrmUpdater::RunClick() {
  // Stopped first, so that a tick cannot enter here a second time while the launch is under way.
  loop_.SetTimerEnabled(CountdownTimer, false);
  WriteLauncherLog(std::string("BtnRunClick begin balance=") + Flag(ServerReachable) + " launched=" +
                   Flag(Launched) + " allowLaunch=" + Flag(AllowLaunch) + " needRestart=" + Flag(NeedRestart));
  BtnRun->SetEnabled(false);
  Repaint();
  if (!AllowLaunch) {
    WriteLauncherLog("BtnRunClick close: allowLaunch false");
  } else if (ServerReachable) {
    LaunchClient();
    // Set whatever LaunchClient achieved, since it reports failure only in the log and the status
    // line. The Close below reaches FormClose, which must not launch again.
    Launched = true;
  } else {
    SetStatus(platform::CpText("서버 연결 안됨."));
  }
  Close();
}

void TFrmUpdater::Close() {
  // RunClick and the window's close request can both arrive here; the flag lets the closing steps
  // run once. FormClose comes before EndApplication, so a launch still due happens before the loop
  // is told to quit.
  if (closed_) return;
  closed_ = true;
  FormClose();
  SetVisible(false);
  if (window_) window_->Hide();
  if (EndApplication) EndApplication();
}

void TFrmUpdater::FormClose() {
  loop_.SetTimerEnabled(CountdownTimer, false);
  WriteLauncherLog(std::string("FormClose begin balance=") + Flag(ServerReachable) + " launched=" +
                   Flag(Launched) + " allowLaunch=" + Flag(AllowLaunch) + " needRestart=" + Flag(NeedRestart));
  if (!AllowLaunch) {
    WriteLauncherLog("FormClose skip launch: allowLaunch false");
  } else if (ServerReachable) {
    // True when the window is closed without the run button, for example in the middle of the
    // countdown: the game was allowed but not yet started, so it is started here.
    if (!Launched) {
      WriteLauncherLog("FormClose launching client");
      LaunchClient();
      Launched = true;
    }
    WriteLauncherLog("FormClose end");
  } else {
    WriteLauncherLog("FormClose skip launch: balance disconnected");
  }
}

// ---- Starting the game --------------------------------------------------------

void TFrmUpdater::LaunchClient() {
  WriteLauncherLog("LaunchClient begin");
  // Runs to its end before the game starts and catches standard exceptions itself, so a failed
  // load delays the launch but does not prevent it.
  PrebuildMapCaches();
  WriteLauncherLog("LaunchClient prebuild done");

  const std::string folder = platform::ProgramDir();
  const std::string exe = ProgramFolder() + "/" + GameExecutable;
  // The log lines carry the password switches' values as asterisks; the
  // game gets the arguments as they are.
  const std::string maskedArgs = ::BuildLaunchArgs(MaskedArguments(Arguments));
  WriteLauncherLog("LaunchClient exe=" + exe);
  WriteLauncherLog("LaunchClient workDir=" + folder);
  WriteLauncherLog("LaunchClient args=" + maskedArgs);
  WriteLauncherLog(std::string("LaunchClient exists=") + Flag(platform::IsRegularFile(exe)));
  WriteLauncherLog("LaunchClient cmd=\"" + exe + "\" " + maskedArgs);

  const platform::ProcessStart p = platform::StartProcess(LaunchArgv(exe, Arguments), folder);
  if (p.ok()) {
    WriteLauncherLog("LaunchClient CreateProcess ok pid=" + std::to_string(p.pid));
    SetStatus("Client launch requested: " + exe);
  } else {
    WriteLauncherLog("LaunchClient CreateProcess failed error=" + std::to_string(p.error) +
                     " message=" + std::strerror(p.error));
    SetStatus("Client launch failed: " + std::to_string(p.error));
  }
}

void TFrmUpdater::PrebuildMapCaches() {
  std::vector<std::string> objects = {"startobj.obj", "southobj.obj"};
  std::vector<std::string> tiles = {"starttil.til", "southtil.til"};
  std::vector<std::string> roofs = {"startobj.obj", "southrof.obj"};
  const std::vector<std::string> record = ReadLines(platform::ResolvePath(".\\Log\\LastMapResource.txt"));
  // The first three lines name an object, a tile and a roof library, in that order. With fewer
  // than three lines the record is ignored and just the built-in names are used.
  if (record.size() > 2) {
    std::vector<std::string>* lists[] = {&objects, &tiles, &roofs};
    for (int i = 0; i < 3; ++i) {
      const std::string name(TrimBlanks(record[static_cast<size_t>(i)]));
      if (!IsSafeRelativeName(name)) {
        WriteLoginTrace("UPDATER PrebuildMapCaches refused name=" + LogSafeText(name));
        // A refused name costs only its own line; the other two are still considered.
        continue;
      }
      AddOnce(*lists[i], name);
    }
  }
  struct Kind {
    const char* tag;
    const std::vector<std::string>& names;
    void (*load)(const std::string&);
  };
  const Kind kinds[] = {{"obj", objects, MapCacheLoaders.LoadObjectLibrary},
                        {"til", tiles, MapCacheLoaders.LoadTileLibrary},
                        {"rof", roofs, MapCacheLoaders.LoadRoofLibrary}};
  const uint32_t start = platform::NowMs();
  try {
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      const Kind& k = kinds[i];
      if (!k.load) {
        WriteLoginTrace(std::string("UPDATER PrebuildMapCaches skip ") + k.tag + ": no loader");
        continue;
      }
      for (const std::string& name : k.names) {
        // Names are relative, so each is resolved to a disk path first, and a name without a
        // regular file there is passed over.
        const std::string path = platform::ResolvePath(name);
        if (platform::IsRegularFile(path)) k.load(path);
      }
      // Counts the names listed, not the files loaded: a new record name gives 3 even if its file
      // is absent, and one equal to a built-in name leaves 2.
      counts[i] = static_cast<int>(k.names.size());
    }
    const int ms = platform::WrappedDiff(platform::NowMs(), start);
    WriteLoginTrace(LogFormat("UPDATER PrebuildMapCaches done ms=%d obj=%d til=%d rof=%d", ms, counts[0],
                              counts[1], counts[2]));
  } catch (const std::exception& e) {
    WriteLoginTrace(std::string("UPDATER PrebuildMapCaches error ") + e.what());
  }
}

// ---- The mouse ----------------------------------------------------------------

void TFrmUpdater::WindowMouseMove(int x, int y) {
  // A disabled button never counts as hovered, so one that is disabled under the pointer gets its
  // MouseLeave at the next move. Enter and leave are sent only on a change.
  const bool over = BtnRun->ContainsPoint(x, y) && BtnRun->Enabled();
  if (over != buttonHover_) {
    buttonHover_ = over;
    if (over) {
      BtnRun->MouseEnter();
    } else {
      BtnRun->MouseLeave();
    }
  }
  // Moves go to a pressed button even outside its bounds, in its own coordinates: with its corner
  // at 205, 156, window point 210, 160 becomes 5, 4.
  if (buttonPressed_) BtnRun->MouseMove(0, x - BtnRun->Left(), y - BtnRun->Top());
  Repaint();
}

void TFrmUpdater::WindowMouseDown(platform::MouseButton button, int x, int y) {
  if (button != platform::MouseButton::Left || !BtnRun->Enabled() || !BtnRun->ContainsPoint(x, y)) return;
  buttonPressed_ = true;
  BtnRun->MouseDown(button, platform::kLeftButton, x - BtnRun->Left(), y - BtnRun->Top());
  Repaint();
}

void TFrmUpdater::WindowMouseUp(platform::MouseButton button, int x, int y) {
  // Only a press that began on the button is completed here; a release after pressing elsewhere is
  // ignored.
  if (button != platform::MouseButton::Left || !buttonPressed_) return;
  buttonPressed_ = false;
  BtnRun->MouseUp(button, 0, x - BtnRun->Left(), y - BtnRun->Top());
  // Painted before the click is acted on, because RunClick may spend a while loading libraries and
  // then closes the window.
  Repaint();
  // A click is a press and a release on the enabled button.
  if (BtnRun->Enabled() && BtnRun->ContainsPoint(x, y)) BtnRun->Click();
}

void TFrmUpdater::WindowMouseLeave() {
  // Only the hover state ends here. buttonPressed_ is kept, so a release that arrives after the
  // pointer has left still reaches the button.
  if (!buttonHover_) return;
  buttonHover_ = false;
  BtnRun->MouseLeave();
  Repaint();
}

// ---- The program's patcher ------------------------------------------------------

bool CreateFrmUpdater(const std::vector<std::string>& args) {
  auto window = std::make_unique<platform::SdlFixedWindow>();
  try {
    // The window is opened before the form exists, so a failure returns false with FrmUpdater
    // still null and nothing to undo.
    window->Open(platform::ToUtf8(platform::CpText("업데이트")), TFrmUpdater::kWidth, TFrmUpdater::kHeight);
  } catch (const platform::PresenterError& e) {
    std::fprintf(stderr, "Client: cannot open the patcher window: %s\n", e.what());
    return false;
  }
  window->AttachTo(platform::EventLoop::Main());
  // The form takes ownership of the window, and DestroyFrmUpdater must delete the form.
  FrmUpdater = new TFrmUpdater(args, std::move(window));
  // Shown once the loop runs, as a window is shown by the message loop.
  platform::EventLoop::Main().Post([] {
    // The form may be destroyed before the loop gets to this call, so the global is looked up when
    // it runs and not captured.
    if (FrmUpdater) FrmUpdater->FormShow();
  });
  return true;
}

void DestroyFrmUpdater() {
  delete FrmUpdater;
  FrmUpdater = nullptr;
}
