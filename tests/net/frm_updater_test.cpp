// The patcher window without a real window: the version decision, the
// branch each decision takes, the start of the game (a stand-in "Client"
// script records its argument vector and working folder), the countdown on
// virtual time, closing during it, an unreachable server, the map cache
// pre-build with its trace line, and the endpoint table.
#include "tests/support/fake_text_raster.h"
#include "tests/support/fake_clock.h"
#include "net/frm_updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/kw_button.h"
#include "engine/kw_font.h"
#include "engine/kw_gauge.h"
#include "engine/kw_label.h"
#include "engine/kw_panel.h"
#include "net/map_cache_loaders.h"
#include "net/server_endpoints.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/text_raster.h"
#include "tests/support/loopback_port.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/fake_message_box.h"

namespace {

// Captions and log text are held in the code page; the expected Korean literals are UTF-8.
std::string U(const std::string& cp) { return platform::ToUtf8(cp); }

// Splits at line feeds and drops one carriage return before each. Empty lines are kept, a last
// line without a line feed still counts, and a final line feed adds no empty entry: "a\r\n\r\nb"
// gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Taking the end of the text here puts start past it below, which ends the loop after the last
    // line.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}

// Drives the window by single loop turns, mostly on a fake clock, so each test decides when the
// connection answer arrives and when a second passes.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    savedFont = KwFontClass;
    KwFontClass = new TKwFontClass;
    // The loaders are global. Clearing them before and after each test keeps one test's recording
    // functions out of the next, and a game start then loads no libraries.
    MapCacheLoaders = TMapCacheLoaders{};
  }
  void TearDown() override {
    // The window must go while the font class it was built with still exists.
    form.reset();
    delete KwFontClass;
    KwFontClass = savedFont;
    MapCacheLoaders = TMapCacheLoaders{};
  }

  // The window with the given arguments; the connection test answers
  // `reachable` on the next loop turn.
  TFrmUpdater& Make(std::vector<std::string> args, bool reachable = true) {
    form = std::make_unique<TFrmUpdater>(std::move(args), nullptr, loop);
    // No rules, so whatever name is configured leads to this default endpoint unless a test
    // replaces the table.
    form->ServerEndpoints = ParseServerEndpointTable("", "127.0.0.1:3052");
    // A patch due here fails at once: the port refuses. The patch steps
    // against a real server are tested beside this file.
    form->PatchBase = "https://127.0.0.1:" + std::to_string(refused.Number()) + "/patchfile/updates/";
    form->ConnectTest = [this, reachable](const std::string& host, int port, int ms,
                                          std::function<void(bool)> done) {
      // Noted as "host:port/timeout" before the answer is given, so a test can check both that the
      // server was asked and what was asked.
      tested.push_back(host + ":" + std::to_string(port) + "/" + std::to_string(ms));
      loop.Post([done, reachable] { done(reachable); });
    };
    // Counted instead of ending the test program; the tests expect exactly one call per closed
    // window.
    form->EndApplication = [this] { ++ended; };
    return *form;
  }
  // The check up to the end of the connection test.
  void Show() {
    form->FormShow();
    // The answer is posted to the loop, so it needs turns to arrive and be acted on. The turns
    // wait for nothing, and on a fake clock no countdown step passes during them.
    Turns(3);
  }
  void Turns(int n) {
    for (int i = 0; i < n; ++i) loop.RunOnce(0);
  }
  // Moves virtual time by a full second and gives the loop one turn, enough for one countdown
  // step.
  void Tick(platform::FakeClock& clock) {
    clock.Advance(1000);
    Turns(1);
  }
  std::string Log() const { return folder.Read("Log/Launcher.log"); }
  // The texts of the "STATUS" lines, in UTF-8.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const std::string& l : Lines(Log())) {
      const size_t at = l.find(" STATUS ");
      // " STATUS " with both blanks is 8 characters long, so the text starts at offset 8 from the
      // match.
      if (at != std::string::npos) out.push_back(U(l.substr(at + 8)));
    }
    return out;
  }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  std::string Trace() const {
    // The trace file carries the process number in its name, here that of the test program itself.
    return folder.Read("Log/ClientLoginTrace_" + std::to_string(static_cast<long>(::getpid())) + ".log");
  }
  // A stand-in game: records its arguments (NUL after each) and folder.
  void WriteRecordingClient(const std::string& name = "Client") {
    // Both files have relative names, so they land in the folder the game was started in. A NUL
    // after each argument keeps blanks and quotes inside an argument from looking like a boundary.
    folder.Write(name, "#!/bin/sh\npwd > where\nfor a; do printf '%s\\0' \"$a\"; done > args\n");
    ::chmod((folder.Path() / name).c_str(), 0755);
  }
  // Waits for the game the window started (its pid from the log).
  void WaitForGame() {
    std::smatch m;
    const std::string log = Log();
    // The window does not hand out the game's pid, so it is taken from the log. Call this before
    // reading "args" or "where": the script may still be writing them until it has ended.
    ASSERT_TRUE(std::regex_search(log, m, std::regex("CreateProcess ok pid=([0-9]+)")));
    EXPECT_EQ(platform::WaitProcess(std::stoi(m[1])), 0);
  }
  int Count(const std::string& text) const {
    int n = 0;
    const std::string log = Log();
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  platform::ScopedFakeTextRaster raster;
  platform::ScopedMessageBoxRecorder boxes;
  // Held by the fixture for the whole test, since its number goes into the PatchBase of each
  // window.
  test_support::LoopbackPort refused{-1};
  test_support::ScratchProgramFolder folder{"updater"};
  platform::EventLoop loop;
  std::unique_ptr<TFrmUpdater> form;
  // Not cleared by Make(), so a test with several windows sees the connection tests of all of them
  // in order.
  std::vector<std::string> tested;
  int ended = 0;
  TKwFontClass* savedFont = nullptr;
};

// ---- The version decision ----------------------------------------------------------

TEST_F(Updater, VersionSwitchesAndBalanceIniDecideTargetAddressAndBranch) {
  // 260702 is the target when no usable "-updatever" is given, and the address is base, target and
  // "/patch.zip". With 260702 installed, "-UPDATEVER=260800" gives target 260800, base +
  // "260800/patch.zip" and kPatch; without the switch, target and installed version are equal and
  // the result is kUpToDate.
  const std::string base = "https://patch.example/patchfile/updates/";
  struct Case {
    const char* balance;  // nullptr: no Balance.ini
    std::vector<std::string> args;
    // A missing Balance.ini and a version that is not a number both count as 0 installed, which
    // makes a patch due.
    int installed, target;
    std::string address;
    TUpdateDecision::Branch way;
  } cases[] = {
      {nullptr, {}, 0, 260702, base + "260702/patch.zip", TUpdateDecision::kPatch},
      {"[ver]\r\nver=abc\r\n", {}, 0, 260702, base + "260702/patch.zip", TUpdateDecision::kPatch},
      {"[ver]\r\nver=260702\r\n", {}, 260702, 260702, base + "260702/patch.zip", TUpdateDecision::kUpToDate},
      {"[ver]\r\nver=260701\r\n", {}, 260701, 260702, base + "260702/patch.zip", TUpdateDecision::kPatch},
      // The prefix is compared in lower case, and only at the start.
      {"[ver]\r\nver=260702\r\n", {"-UPDATEVER=260800"}, 260702, 260800, base + "260800/patch.zip",
       TUpdateDecision::kPatch},
      {"[ver]\r\nver=260702\r\n", {"x-updatever=260800"}, 260702, 260702, base + "260702/patch.zip",
       TUpdateDecision::kUpToDate},
      {"[ver]\r\nver=260702\r\n", {"-updatever=abc"}, 260702, 260702, base + "260702/patch.zip",
       TUpdateDecision::kUpToDate},
      // An address keeps its case; without a target the built-in one stands.
      {"[ver]\r\nver=260702\r\n", {"-UpdateUrl=https://Other.example/P.zip"}, 260702, 260702,
       "https://Other.example/P.zip", TUpdateDecision::kUpToDate},
      {"[ver]\r\nver=260702\r\n", {"-updateurl=https://o.example/p.zip", "-updatever=260900"}, 260702, 260900,
       "https://o.example/p.zip", TUpdateDecision::kPatch},
      {"[ver]\r\nver=260702\r\n", {"-updateurl=", "-updatever=260900"}, 260702, 260900,
       base + "260900/patch.zip", TUpdateDecision::kPatch},
      // A negative target: nothing to fetch without an address; with one,
      // the patch runs whatever is installed.
      {"[ver]\r\nver=260702\r\n", {"-updatever=-1"}, 260702, -1, "", TUpdateDecision::kNoAddress},
      {"[ver]\r\nver=999999\r\n", {"-updatever=-1", "-updateurl=https://o.example/p.zip"}, 999999, -1,
       "https://o.example/p.zip", TUpdateDecision::kPatch},
  };
  for (const Case& c : cases) {
    // Each case starts without the file, so a null balance really means that none exists.
    std::filesystem::remove(folder.Path() / "Balance.ini");
    if (c.balance) folder.Write("Balance.ini", c.balance);
    const TUpdateDecision d = DecideUpdate(ReadInstalledVersion(), c.args, base);
    // Names the failing case by its ini text and first argument.
    const std::string what = (c.balance ? c.balance : "none") + std::string(" ") +
                             (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(d.Installed, c.installed) << what;
    EXPECT_EQ(d.Target, c.target) << what;
    EXPECT_EQ(d.Address, c.address) << what;
    EXPECT_EQ(d.Way, c.way) << what;
  }
}

// Two ways lead to the countdown without a patch: the target is already installed, or a negative
// target leaves no address to fetch from. They differ only in the text shown before the countdown.
TEST_F(Updater, NothingToInstallCountsDownWhenTheServerAnswers) {
  struct Case {
    const char* balance;
    std::vector<std::string> args;
    const char* doneText;
  } cases[] = {
      {"[ver]\r\nver=260702\r\n", {}, "최신 버전입니다."},
      {"[ver]\r\nver=260702\r\n", {"-updatever=-3"}, "패치 완료."},
  };
  for (const Case& c : cases) {
    // Time stands still in this test, so the countdown stays at its first value, 5.
    platform::ScopedFakeClock clock(1000);
    // The log is removed so that the status indexes below count from this round's first line.
    std::filesystem::remove(folder.Path() / "Log" / "Launcher.log");
    folder.Write("Balance.ini", c.balance);
    TFrmUpdater& f = Make(c.args);
    Show();
    const std::vector<std::string> st = Statuses();
    // Guards the three reads that follow; the exact count further down guards the last two.
    ASSERT_GE(st.size(), 3u);
    EXPECT_EQ(st[0], "업데이트 준비중...");
    EXPECT_EQ(st[1], "서버 연결을 확인중입니다.");
    EXPECT_EQ(st[2], "버전을 확인중입니다.");
    EXPECT_EQ(f.Label3->Caption(), "Connected");
    // The staging folder is made even when there is nothing to install.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "_update"));
    ASSERT_EQ(st.size(), 5u);
    EXPECT_EQ(st[3], c.doneText);
    EXPECT_EQ(st[4], "패치 완료. 5초 후 게임을 실행합니다.");
    EXPECT_EQ(f.Label4->Caption(), "Terminated.");
    EXPECT_TRUE(f.AllowLaunch);
    EXPECT_EQ(f.CountdownLeft, 5);
    EXPECT_FALSE(f.BtnRun->Enabled()) << "disabled while counting down";
    // No patch steps are created at all on this path.
    EXPECT_EQ(f.PatchSteps(), nullptr);
  }
  // One test per round, each for the default endpoint with a timeout of 2000.
  EXPECT_EQ(tested, (std::vector<std::string>(2, "127.0.0.1:3052/2000")));
}

// ---- The start of the game ---------------------------------------------------------

TEST_F(Updater, GameGetsTheArgumentsUnchangedWhileTheLogMasksPasswords) {
  WriteRecordingClient();
  // Covers both ways of giving a password, as the next argument and after "=", together with a
  // quote, a blank and the patcher's own switch in another case.
  const std::vector<std::string> args = {"-webid", "me", "-pw", "s3cret!", "-webpass=an0ther", "say \"hi\"",
                                         "two words", "-SkipUpdate"};
  TFrmUpdater& f = Make(args);
  f.LaunchClient();
  WaitForGame();

  // Our own switch first, then the patcher's arguments exactly, less any
  // "-skipupdate" of its own.
  std::string expected = std::string("-skipupdate") + '\0';
  // Stops one short of the end: the last argument is "-SkipUpdate", which must be dropped whatever
  // its case, or the game would get the switch twice.
  for (size_t i = 0; i + 1 < args.size(); ++i) expected += args[i] + '\0';
  EXPECT_EQ(folder.Read("args"), expected);
  // The expected path has its symbolic links resolved, as the shell started there may report it
  // that way; the line feed comes from pwd.
  EXPECT_EQ(folder.Read("where"), std::filesystem::canonical(folder.Path()).string() + "\n");

  const std::string exe = f.ProgramFolder() + "/Client";
  // Each passed argument is quoted and inner quotes get a backslash. Both passwords have 7
  // characters but show as 8 asterisks, so the mask does not give away the length, and "-webpass="
  // itself stays readable.
  const std::string shown = R"(-skipupdate "-webid" "me" "-pw" "********" "-webpass=********" "say \"hi\"" "two words")";
  EXPECT_TRUE(Logged("LaunchClient args=" + shown + "\r\n"));
  EXPECT_TRUE(Logged("LaunchClient cmd=\"" + exe + "\" " + shown + "\r\n"));
  EXPECT_TRUE(Logged("LaunchClient exe=" + exe + "\r\n"));
  EXPECT_TRUE(Logged("LaunchClient workDir=" + folder.Path().string() + "\r\n"));
  EXPECT_TRUE(Logged("LaunchClient exists=True"));
  EXPECT_TRUE(Logged("LaunchClient begin"));
  EXPECT_TRUE(Logged("LaunchClient prebuild done"));
  // Searches the whole log, so a password leaking through some other line would fail here too.
  EXPECT_FALSE(Logged("s3cret")) << Log();
  EXPECT_FALSE(Logged("an0ther"));
  EXPECT_EQ(U(f.LbStatus->Caption()).substr(20), "Client launch requested: " + exe);

  // The unmasked text is what the installer gets.
  EXPECT_EQ(f.BuildLaunchArgs(),
            R"(-skipupdate "-webid" "me" "-pw" "s3cret!" "-webpass=an0ther" "say \"hi\"" "two words")");
}

TEST_F(Updater, MissingGameSaysSoInTheLogAndTheStatus) {
  TFrmUpdater& f = Make({});
  f.LaunchClient();
  // A missing file is noted but does not stop the attempt: the start is still tried, and its
  // failure supplies the error number 2 and the message checked next.
  EXPECT_TRUE(Logged("LaunchClient exists=False"));
  EXPECT_TRUE(Logged("LaunchClient CreateProcess failed error=2 message=No such file or directory"));
  EXPECT_EQ(Statuses().back(), "Client launch failed: 2");
}

// ---- The countdown, closing, and an unreachable server -----------------------------

TEST_F(Updater, CountdownShowsFourToOneThenStartsTheGameAndCloses) {
  // Starts at 5000. A step of 999 gives 5999 and the count stays 5; the next 1000 gives 6999 and
  // it falls to 4. Another 999 gives 7998 and it is still 4, so the next second is measured from
  // when the step ran and not from 6000.
  platform::ScopedFakeClock clock(5000);
  WriteRecordingClient();
  folder.Write("Balance.ini", "[ver]\r\nver=260702\r\n");
  TFrmUpdater& f = Make({"-webid", "me"});
  Show();
  EXPECT_EQ(Statuses().back(), "패치 완료. 5초 후 게임을 실행합니다.");
  for (int left = 4; left >= 1; --left) {
    clock->Advance(999);
    Turns(1);
    EXPECT_EQ(f.CountdownLeft, left + 1) << "one whole second per step";
    Tick(*clock);
    EXPECT_EQ(Statuses().back(), "패치 완료. " + std::to_string(left) + "초 후 게임을 실행합니다.");
    EXPECT_EQ(f.Gauge1->Progress, 100);
    EXPECT_EQ(f.LbByte->Caption(), "100 / 100");
    // No step before the last one may start the game.
    EXPECT_FALSE(Logged("LaunchClient"));
  }
  Tick(*clock);
  WaitForGame();
  // The length is needed because the text contains NULs: 11 + 1, 6 + 1 and 2 + 1 make 22.
  EXPECT_EQ(folder.Read("args"), std::string("-skipupdate\0-webid\0me\0", 22));
  // The countdown ends through the same handler as a click on the run button, which starts the
  // game and then closes the window.
  EXPECT_TRUE(Logged("BtnRunClick begin balance=True launched=False allowLaunch=True needRestart=False"));
  // Launched is already true when the window closes, which keeps the close from starting a second
  // game.
  EXPECT_TRUE(Logged("FormClose begin balance=True launched=True allowLaunch=True needRestart=False"));
  EXPECT_TRUE(Logged("FormClose end"));
  EXPECT_FALSE(Logged("FormClose launching client"));
  EXPECT_EQ(Count("LaunchClient begin"), 1);
  EXPECT_TRUE(f.Launched);
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(ended, 1);
  // The timer stopped: nothing more happens.
  for (int i = 0; i < 3; ++i) Tick(*clock);
  EXPECT_EQ(Count("LaunchClient begin"), 1);
  EXPECT_EQ(Count("BtnRunClick begin"), 1);
}

TEST_F(Updater, ClosingDuringTheCountdownStartsTheGameAtOnce) {
  platform::ScopedFakeClock clock(5000);
  WriteRecordingClient();
  folder.Write("Balance.ini", "[ver]\r\nver=260702\r\n");
  TFrmUpdater& f = Make({});
  Show();
  // Two steps take the count from 5 to 3, so the close falls in the middle of the countdown.
  Tick(*clock);
  Tick(*clock);
  EXPECT_EQ(f.CountdownLeft, 3);
  f.Close();
  WaitForGame();
  // Here the close comes first: AllowLaunch is true and Launched still false, so the close starts
  // the game itself.
  EXPECT_TRUE(Logged("FormClose begin balance=True launched=False allowLaunch=True needRestart=False"));
  EXPECT_TRUE(Logged("FormClose launching client"));
  EXPECT_TRUE(Logged("FormClose end"));
  EXPECT_TRUE(f.Launched);
  EXPECT_EQ(ended, 1);
  f.Close();  // once only
  for (int i = 0; i < 5; ++i) Tick(*clock);
  EXPECT_EQ(Count("LaunchClient begin"), 1);
  // The second Close() does not run the close handling again, so there is no second game and no
  // second end of the application.
  EXPECT_EQ(Count("FormClose begin"), 1);
  EXPECT_EQ(ended, 1);
}

TEST_F(Updater, UnreachableServerGivesNoCountdownAndAClickClosesWithoutTheGame) {
  platform::ScopedFakeClock clock(5000);
  WriteRecordingClient();
  folder.Write("Balance.ini", "[ver]\r\nver=260702\r\n");
  TFrmUpdater& f = Make({}, /*reachable=*/false);
  Show();
  EXPECT_EQ(f.Label3->Caption(), "Disconnected");
  EXPECT_EQ(f.Label4->Caption(), "");
  EXPECT_FALSE(f.ServerReachable);
  // Permission to launch and a reachable server are separate conditions. The installed version is
  // current, so AllowLaunch is true, and it is the missing connection alone that holds the game
  // back.
  EXPECT_TRUE(f.AllowLaunch);
  EXPECT_TRUE(f.BtnRun->Enabled());
  EXPECT_EQ(Statuses().back(), "서버에 연결할 수 없습니다. 서버 상태를 확인해 주세요.");
  // Eight seconds is longer than the countdown of five, so one started by mistake would have
  // clicked the button by now.
  for (int i = 0; i < 8; ++i) Tick(*clock);
  EXPECT_FALSE(Logged("BtnRunClick"));

  // A press and release on the button is a click.
  const int x = f.BtnRun->Left() + 10, y = f.BtnRun->Top() + 10;
  f.WindowMouseMove(x, y);
  EXPECT_TRUE(f.BtnRun->MouseOver);
  f.WindowMouseDown(platform::MouseButton::Left, x, y);
  EXPECT_FALSE(Logged("BtnRunClick")) << "the press alone does nothing";
  f.WindowMouseUp(platform::MouseButton::Left, x, y);
  EXPECT_TRUE(Logged("BtnRunClick begin balance=False launched=False allowLaunch=True needRestart=False"));
  EXPECT_EQ(Statuses().back(), "서버 연결 안됨.");
  // The close checks the connection again and names it as the reason, so no game starts although
  // the version is up to date.
  EXPECT_TRUE(Logged("FormClose skip launch: balance disconnected"));
  EXPECT_FALSE(Logged("LaunchClient"));
  EXPECT_FALSE(folder.Exists("args"));
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(ended, 1);
}

TEST_F(Updater, ServerWithoutEndpointIsNotTestedAndCountsAsDisconnected) {
  folder.Write("Balance.ini", "[ver]\r\nver=260702\r\n");
  // The blanks around the name are trimmed while the one inside it stays, giving "Mars 1".
  folder.Write("ClientIni.ini", "[CLIENT]\r\nservername=  Mars 1  \r\n");
  TFrmUpdater& f = Make({});
  // Replaces the table from Make() before the check runs. "Mars 1" does not contain "earth" and
  // the default is empty, so the lookup yields no host.
  f.ServerEndpoints = ParseServerEndpointTable("earth=127.0.0.1:9", "");
  Show();
  // Without a host there is nothing to connect to, so the test is skipped and the result is the
  // same as for a failed one.
  EXPECT_TRUE(tested.empty());
  EXPECT_EQ(f.ServerName, "Mars 1");
  EXPECT_EQ(f.Label3->Caption(), "Disconnected");
  EXPECT_TRUE(f.BtnRun->Enabled());
}

TEST_F(Updater, ServerNameComesFromClientIniThenClientIniIniThenTheDefault) {
  // Neither file exists yet, so the argument comes back as it is.
  EXPECT_EQ(ReadUpdaterServerName("Fallback"), "Fallback");
  folder.Write("ClientIni.ini", "[CLIENT]\r\nservername=Second\r\n");
  EXPECT_EQ(ReadUpdaterServerName("Fallback"), "Second");
  // "ClientIni.ini" is still there with "Second"; "Client.ini" wins because it is looked at first.
  folder.Write("Client.ini", "[CLIENT]\r\nservername=  First \r\n");
  EXPECT_EQ(ReadUpdaterServerName("Fallback"), "First");
  // "Client.ini" exists, so an empty name there is not looked up elsewhere.
  folder.Write("Client.ini", "[CLIENT]\r\nservername=   \r\n");
  // A name of blanks only is empty after trimming, and the fallback takes its place.
  EXPECT_EQ(ReadUpdaterServerName("Fallback"), "Fallback");
}

// The maximum is raised to at least 1 and the value then held between 0 and that maximum: -5 of 0
// becomes "0 / 1", and 150 of 100 becomes "100 / 100". Label and gauge show the same limited
// numbers.
TEST_F(Updater, ProgressIsClampedAndTheStatusLineCarriesTheTime) {
  TFrmUpdater& f = Make({});
  struct Case {
    int value, maximum;
    const char* text;
    int progress, max;
  } cases[] = {{-5, 0, "0 / 1", 0, 1}, {150, 100, "100 / 100", 100, 100}, {37, 200, "37 / 200", 37, 200}};
  for (const Case& c : cases) {
    f.SetProgress("step", c.value, c.maximum);
    EXPECT_EQ(f.LbByte->Caption(), c.text);
    EXPECT_EQ(f.Gauge1->Progress, c.progress);
    EXPECT_EQ(f.Gauge1->MaxValue, c.max);
  }
  EXPECT_TRUE(std::regex_match(f.LbStatus->Caption(),
                               std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d step)")));
  // The log line carries milliseconds, while the label stops at whole seconds.
  EXPECT_TRUE(std::regex_search(Log(), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} STATUS step\r\n)")));
}

TEST_F(Updater, ConstructorSetsTheWindowsTexts) {
  TFrmUpdater& f = Make({});
  EXPECT_EQ(f.Width(), 294);
  EXPECT_EQ(f.Height(), 206);
  EXPECT_EQ(U(f.Caption()), "업데이트");
  EXPECT_EQ(f.Label1->Caption(), "Welcome to the Orvane.");
  EXPECT_EQ(U(f.LbStatus->Caption()), "업데이트 확인중...");
  EXPECT_EQ(f.LbByte->Caption(), "0 Byte");
  EXPECT_FALSE(f.BtnRun->Enabled());
  EXPECT_EQ(f.BtnRun->Left(), 205);
  EXPECT_EQ(f.BtnRun->Top(), 156);
  EXPECT_EQ(f.Image1->Left(), 10);
  EXPECT_EQ(f.Image1->Width(), 274);
  EXPECT_EQ(f.Image1->Height(), 54);
  for (TKwLabel* l : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5}) {
    EXPECT_TRUE(l->Bold);
    EXPECT_EQ(l->FontColor, KwRGB(31, 31, 31));
  }
  EXPECT_EQ(f.Gauge1->ForeColor, 0x008080u);
  EXPECT_EQ(f.Gauge1->BackColor, 0u);
  // The flags start false, so before the check has run nothing permits a launch or counts as
  // connected.
  EXPECT_FALSE(f.UpdaterShown || f.NeedRestart || f.AllowLaunch || f.ServerReachable || f.Launched);
  // No pictures: the plain colours fill the window.
  Show();
  // Both points must differ in colour, which shows that separate areas were painted and not one
  // single fill.
  EXPECT_NE(f.Frame().GetPixel(2, 200), 0);
  EXPECT_NE(f.Frame().GetPixel(12, 12), f.Frame().GetPixel(2, 200));
}

// ---- The map cache pre-build ---------------------------------------------------------

std::vector<std::string>* g_loads = nullptr;
// The three recorders reach the test's list through g_loads, which must point to a live list while
// they are bound. They note only the file name, so the scratch folder's path does not matter.
void RecordObject(const std::string& p) { g_loads->push_back("obj " + std::filesystem::path(p).filename().string()); }
void RecordTile(const std::string& p) { g_loads->push_back("til " + std::filesystem::path(p).filename().string()); }
void RecordRoof(const std::string& p) { g_loads->push_back("rof " + std::filesystem::path(p).filename().string()); }
// Stands for a library that cannot be read; the message is looked for in the trace.
void Raise(const std::string&) { throw std::runtime_error("broken library"); }

TEST_F(Updater, PrebuildLoadsDefaultAndRecordedNamesOnceAndTracesTheCounts) {
  platform::ScopedFakeClock clock(100);
  std::vector<std::string> loads;
  g_loads = &loads;
  MapCacheLoaders = {&RecordObject, &RecordTile, &RecordRoof};
  // Only some of the names that will be asked for exist, which separates the names listed from the
  // files loaded.
  for (const char* name : {"startobj.obj", "southtil.til", "town.obj", "townroof.obj"}) folder.Write(name, "x");
  TFrmUpdater& f = Make({});

  // No record: the built-in names; only files that exist are loaded.
  f.PrebuildMapCaches();
  EXPECT_EQ(loads, (std::vector<std::string>{"obj startobj.obj", "til southtil.til", "rof startobj.obj"}));
  // The counts are of names, not of loaded files: each kind lists two, yet only one of each was
  // found above. The time is 0 because the fake clock does not move.
  EXPECT_NE(Trace().find("UPDATER PrebuildMapCaches done ms=0 obj=2 til=2 rof=2\r\n"), std::string::npos);

  // A record of three lines: trimmed names join their lists, duplicates
  // are skipped, a name that climbs out of the folder is refused.
  folder.Write("Log/LastMapResource.txt", " town.obj \r\nsouthtil.til\r\n..\\townroof.obj\r\n");
  loads.clear();
  f.PrebuildMapCaches();
  EXPECT_EQ(loads, (std::vector<std::string>{"obj startobj.obj", "obj town.obj", "til southtil.til",
                                             "rof startobj.obj"}));
  // The trace writes the backslash as \x5C. "townroof.obj" exists in the program folder, so had
  // the leading part merely been cut off, the file would appear among the loads above.
  EXPECT_NE(Trace().find("UPDATER PrebuildMapCaches refused name=..\\x5Ctownroof.obj"), std::string::npos) << Trace();
  EXPECT_NE(Trace().find("obj=3 til=2 rof=2\r\n"), std::string::npos);

  // Two lines are not a record.
  folder.Write("Log/LastMapResource.txt", "town.obj\r\nsouthtil.til\r\n");
  loads.clear();
  f.PrebuildMapCaches();
  // The whole record is ignored, not just its missing line: "town.obj" is not loaded and the three
  // built-in files remain.
  EXPECT_EQ(loads.size(), 3u);

  // A loader that is not bound yet: its kind is passed over and counted 0.
  MapCacheLoaders.LoadTileLibrary = nullptr;
  f.PrebuildMapCaches();
  EXPECT_NE(Trace().find("UPDATER PrebuildMapCaches skip til: no loader"), std::string::npos);
  EXPECT_NE(Trace().find("obj=2 til=0 rof=2\r\n"), std::string::npos);

  // A loader that raises: the error line instead of the counts.
  MapCacheLoaders.LoadObjectLibrary = &Raise;
  // The trace already holds "done" lines from the earlier runs, so only the text added from here
  // on is examined.
  const size_t before = Trace().size();
  // The exception is caught inside and does not reach the caller, so a broken library cannot keep
  // the game from starting.
  f.PrebuildMapCaches();
  const std::string added = Trace().substr(before);
  EXPECT_NE(added.find("UPDATER PrebuildMapCaches error broken library\r\n"), std::string::npos) << added;
  EXPECT_EQ(added.find("done"), std::string::npos);
  // The list is local to this test, so the global pointer must not outlive it.
  g_loads = nullptr;
}

// ---- The endpoint table --------------------------------------------------------------

TEST(ServerEndpoints, RulesMatchWordsInTheNameFirstRuleFirstElseTheDefault) {
  // Rules are separated by ";" and read as name=host:port, with blanks around the parts ignored.
  // Of the seven entries three remain; dropped are one without "=", one without a name, one
  // without a host and one with port 0.
  const TServerEndpointTable t =
      ParseServerEndpointTable(" Test = 10.0.0.1:4000 ;bad;=1.2.3.4:5;nohost=:7;zero=h:0;Main=main.example:3052;"
                               "test2=10.0.0.2:4001",
                               "127.0.0.1:3052");
  ASSERT_EQ(t.Rules.size(), 3u);
  // A rule matches when its word occurs anywhere in the name, whatever the case. "test2" contains
  // "test", so the first rule answers with port 4000 and the later, more exact rule for "test2" is
  // not reached. An empty name contains no word and gets the default.
  struct Case {
    const char* name;
    const char* host;
    int port;
  } cases[] = {{"My TEST server", "10.0.0.1", 4000}, {"test2", "10.0.0.1", 4000},
               {"Main 1", "main.example", 3052}, {"Other", "127.0.0.1", 3052}, {"", "127.0.0.1", 3052}};
  for (const Case& c : cases) {
    const TServerEndpoint e = t.Lookup(c.name);
    EXPECT_EQ(e.Host, c.host) << c.name;
    EXPECT_EQ(e.Port, c.port) << c.name;
  }
  // A default without a port is not taken as a host name; the host stays empty, which the window
  // treats as having no server.
  EXPECT_EQ(ParseServerEndpointTable("", "nonsense").Default.Host, "");
  // 70000 is above the highest port number, 65535, and gives 0 rather than a wrapped value.
  EXPECT_EQ(ParseServerEndpointTable("", "h:70000").Default.Port, 0);
  // The build's own table serves the local trial.
  EXPECT_FALSE(BuildServerEndpoints().Lookup("Local test server").Host.empty());
}

}  // namespace
