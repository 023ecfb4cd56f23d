// Every archive, picture and data file the client reads at start, taken from
// a generated demo folder and damaged in each of four ways (cut short, empty,
// random bytes in its middle, a wrong mark at its start): the client is
// started on each such folder as its own process on a real window, against
// the loopback server. It starts, shows its window and writes the line the
// damage calls for, and the login still goes through to the gate; only an
// empty required file stops it before any window, with the one box that
// names the file, and a server list that holds no server leaves nothing to
// log in to.
//
// Each client runs in a fresh copy of this test program (the child test
// below), so that no window a previous start made is still there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_init.h"
#include "net/frm_log_on.h"
#include "net/frm_log_on_window.h"
#include "net/message_catalogue.h"
#include "platform/event_loop.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shell/main_form/frm_m.h"
#include "shell/main_form/startup.h"
#include "tests/app/game_window_rig.h"
#include "tests/support/child_program.h"
#include "tests/support/test_server.h"
#include "world/world_module.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaseEnv = "DAMAGED_FOLDER_CASE";
constexpr const char* kPortEnv = "DAMAGED_FOLDER_BALANCE_PORT";
constexpr const char* kOutcomeFile = "start_outcome.txt";

// ------------------------------------------------------------ the child

// Boxes go to stderr as one line each: a system box would wait for a
// person on the test's X server.
class BoxToStderr final : public platform::MessageBoxCatcher {
 public:
  void Catch(std::string_view caption, std::string_view text, platform::MessageBoxIcon) override {
    std::string flat(text);
    for (char& c : flat)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "[box] %.*s: %s\n", int(caption.size()), caption.data(), flat.c_str());
  }
};

TEST(DamagedFolderChild, RunsTheClientInTheFolderItIsGiven) {
  const char* dir = std::getenv(kCaseEnv);
  if (!dir) GTEST_SKIP() << "started by DamagedFolder for one folder";
  const int port = std::atoi(std::getenv(kPortEnv) ? std::getenv(kPortEnv) : "0");
  platform::SetProgramDir(dir);
  ASSERT_EQ(chdir(dir), 0);
  BoxToStderr boxes;
  platform::SetMessageBoxCatcher(&boxes);
  RegisterWorldModuleInit();
  EngineInitialize();

  bool window = false, pressed = false, loggedIn = false;
  int loginW = 0, loginH = 0, ticks = 0, shownAt = 0;
  platform::EventLoop& loop = platform::EventLoop::Main();
  // Runs before the main form's first turn, so the login's first leg
  // already goes to the test's server.
  loop.Post([port] {
    if (!FrmLogOn) return;
    FrmLogOn->BalanceEndpointHost = "127.0.0.1";
    FrmLogOn->BalanceEndpointPort = port;
    FrmLogOn->Login.arguments = [] { return std::vector<std::string>{"-skipupdate"}; };
  });
  const platform::TimerId probe = loop.AddTimer(20, [&] {
    ++ticks;
    if (!FrmM) return;
    if (!window && FrmM->Timer2_dxEnabled) {
      window = true;
      shownAt = ticks;
      if (TFrmLogOnWindow* w = FrmLogOnWindow()) {
        loginW = w->Width();
        loginH = w->Height();
      }
    }
    if (FrmLogOn && !pressed && FrmLogOn->LoginState == TFrmLogOn::kBalanceReady &&
        !FrmLogOn->LoginTimerEnabled()) {
      FrmLogOn->Controls()->SetEditText(TLoginControls::kEdID, "player1");
      FrmLogOn->Controls()->SetEditText(TLoginControls::kEdPass, "secret99");
      FrmLogOn->BtnLogInClick();
      pressed = true;
    }
    if (FrmLogOn && FrmLogOn->LoginState == TFrmLogOn::kGateLoggedIn) loggedIn = true;
    // Done, or nothing to log in to after 4 s of a shown window, or 20 s.
    if (loggedIn || (window && !pressed && ticks - shownAt > 200) || ticks > 1000) FrmM->Close();
  });
  const int code = RunClient({"-skipupdate"});
  loop.RemoveTimer(probe);
  std::ofstream(std::string(dir) + "/" + kOutcomeFile)
      << code << ' ' << window << ' ' << loginW << ' ' << loginH << ' ' << loggedIn << '\n';
  EngineFinalize();
  platform::SetMessageBoxCatcher(nullptr);
}

// ------------------------------------------------------------ the table

enum class Damage { kCut, kEmpty, kRandomMiddle, kBadMark };

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::kCut: return "cut";
    case Damage::kEmpty: return "empty";
    case Damage::kRandomMiddle: return "random_middle";
    case Damage::kBadMark: return "bad_mark";
  }
  return "";
}

enum class Kind { kArchive, kPicture, kLibrary, kData };

// The damaged bytes. An archive is cut inside its directory and gets its
// random bytes over the first directory slots; any other file is cut to
// half its size, at most 100 bytes, and gets them over its header fields
// (an image library: over its first picture's record, past the palette).
std::string Damaged(const std::string& whole, Kind kind, Damage d, uint32_t seed) {
  std::string out = whole;
  switch (d) {
    case Damage::kCut:
      out.resize(kind == Kind::kArchive ? std::min<size_t>(out.size(), 1000) : std::min<size_t>(100, out.size() / 2));
      break;
    case Damage::kEmpty:
      out.clear();
      break;
    case Damage::kRandomMiddle: {
      std::minstd_rand r(seed);
      const size_t from = kind == Kind::kArchive   ? 100
                          : kind == Kind::kLibrary ? 1036
                                                   : std::min<size_t>(20, out.size() / 2);
      const size_t to = std::min(out.size(), from + (kind == Kind::kArchive ? 2000 : 40));
      for (size_t i = from; i < to; ++i) out[i] = char(r() & 0xFF);
      break;
    }
    case Damage::kBadMark:
      if (!out.empty()) out[0] = char(out[0] ^ 0x5A);
      break;
  }
  return out;
}

// The random bytes depend on the file alone, so a row's outcome stays put
// when rows are added.
uint32_t NameSeed(const char* name) {
  uint32_t h = 2166136261u;
  for (const char* p = name; *p; ++p) h = (h ^ uint8_t(*p)) * 16777619u;
  return h | 1;
}

struct Row {
  const char* file;  // inside the demo folder
  Kind kind;
  Damage damage;
  std::string line;   // a line stderr or the log must hold ("" = none is asked for)
  bool starts;        // the window shows (else: status 1, no window)
  bool logsIn;        // the login reaches the gate
};

constexpr const char* kNoEntryCut = "directory cut short: no entry read";
constexpr const char* kNoEntryEmpty = "is empty: no entry read";
constexpr const char* kSlotsSkipped = "slot(s) with a bad name, offset or size skipped";
constexpr const char* kNoEntryMark = "header does not hold (kind, mark or entry count): no entry read";

std::string PrintRow(const Row& r) { return std::string(r.file) + " " + DamageName(r.damage); }

class DamagedFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("damaged_folder_" + std::to_string(::getpid())));
    fs::remove_all(*root_);
    fs::create_directories(*root_);
    const fs::path build = fs::path(platform::ExecutablePath()).parent_path().parent_path();
    const test_support::ChildOutcome made =
        test_support::RunChild(build / "demo_folder", {(*root_ / "demo").string()}, {*root_, {}, "demo_folder"});
    ASSERT_EQ(made.status, 0) << made.err;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(*root_, ec);
    delete root_;
    root_ = nullptr;
  }

  static std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs every row, a few clients at a time, and checks each.
  void RunRows(const std::vector<Row>& rows) {
    test_server::TestServer server;
    ASSERT_TRUE(server.Start());
    constexpr size_t kAtOnce = 6;
    for (size_t first = 0; first < rows.size(); first += kAtOnce) {
      std::vector<std::unique_ptr<test_support::ChildProgram>> children;
      std::vector<fs::path> dirs;
      for (size_t i = first; i < std::min(rows.size(), first + kAtOnce); ++i) {
        const Row& r = rows[i];
        const fs::path dir = *root_ / ("case" + std::to_string(i));
        fs::remove_all(dir);
        fs::copy(*root_ / "demo", dir, fs::copy_options::recursive | fs::copy_options::create_hard_links);
        const fs::path target = dir / r.file;
        const std::string bytes = Damaged(ReadAll(target), r.kind, r.damage, NameSeed(r.file));
        fs::remove(target);  // the demo folder's copy shares the old file
        std::ofstream(target, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        if (r.logsIn) QueueLoginToTheGate(server, 15000);
        dirs.push_back(dir);
        children.push_back(std::make_unique<test_support::ChildProgram>(
            platform::ExecutablePath(),
            std::vector<std::string>{"--gtest_filter=DamagedFolderChild.*"},
            test_support::ChildOptions{
                dir,
                {{kCaseEnv, dir.string()}, {kPortEnv, std::to_string(server.BalancePort())}},
                "client"}));
      }
      for (size_t k = 0; k < children.size(); ++k) {
        const Row& r = rows[first + k];
        SCOPED_TRACE(PrintRow(r));
        test_support::ChildOutcome out = children[k]->Wait();
        // The client trace goes to the program's log folder.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dirs[k] / "Log", ec)) out.err += ReadAll(e.path());
        EXPECT_EQ(out.status, 0) << "the child test itself failed or crashed:\n" << out.out << out.err;
        std::istringstream outcome(ReadAll(dirs[k] / kOutcomeFile));
        int code = -1, window = -1, w = 0, h = 0, loggedIn = -1;
        outcome >> code >> window >> w >> h >> loggedIn;
        if (r.starts) {
          EXPECT_EQ(code, 0);
          EXPECT_EQ(window, 1) << "the window shows";
          EXPECT_EQ(w, 800) << "the login window keeps its size";
          EXPECT_EQ(h, 600);
          EXPECT_EQ(loggedIn, r.logsIn ? 1 : 0) << out.err;
        } else {
          EXPECT_EQ(code, 1);
          EXPECT_EQ(window, 0);
        }
        if (!r.line.empty()) EXPECT_NE(out.err.find(r.line), std::string::npos) << out.err;
        EXPECT_EQ(out.err.find("terminate called"), std::string::npos) << out.err;
        fs::remove_all(dirs[k], ec);
      }
    }
    server.Stop();
  }

  static fs::path* root_;
};

fs::path* DamagedFolder::root_ = nullptr;

// Rows of one file: the line each damage writes, whether the client then
// starts and logs in.
void AddFile(std::vector<Row>& rows, const char* file, Kind kind, const std::string& cut,
             const std::string& empty, const std::string& random, const std::string& mark,
             bool emptyStops = false, bool logsIn = true) {
  rows.push_back({file, kind, Damage::kCut, cut, true, logsIn});
  rows.push_back({file, kind, Damage::kEmpty, empty, !emptyStops, logsIn});
  rows.push_back({file, kind, Damage::kRandomMiddle, random, true, logsIn});
  rows.push_back({file, kind, Damage::kBadMark, mark, true, logsIn});
}

TEST_F(DamagedFolder, EveryFileReadAtStartInEveryDamage) {
  std::vector<Row> rows;
  // The archives: a damaged header or directory reads as no entry at all.
  AddFile(rows, "bmp.pgk", Kind::kArchive, kNoEntryCut, "Damaged file: bmp.pgk (empty)", kSlotsSkipped,
          kNoEntryMark, true);
  AddFile(rows, "sys.pgk", Kind::kArchive, kNoEntryCut, "Damaged file: sys.pgk (empty)", kSlotsSkipped,
          kNoEntryMark, true);
  for (const char* f : {"ect.pgk", "eft.pgk", "sprite.pgk", "map.pgk"})
    AddFile(rows, f, Kind::kArchive, kNoEntryCut, kNoEntryEmpty, kSlotsSkipped, kNoEntryMark);
  // The archive the client writes downloaded effects into starts with no
  // entry: cut inside its unused directory or with random bytes there it
  // loses nothing, and an empty file becomes a fresh archive as on a first
  // run, before the required-file check looks.
  AddFile(rows, "eft_w.pgk", Kind::kArchive, "", "", "", kNoEntryMark);
  // Only the required-file check reads the stand-in archive at start.
  AddFile(rows, "temp.pgk", Kind::kArchive, "", "Damaged file: temp.pgk (empty)", "", "", true);
  // Pictures: each damage names the picture and the reason; the windows
  // keep their layout size.
  for (const char* f : {"UI/login/loginmain.bmp", "UI/login/loginblack.bmp", "UI/NEWUI/message.bmp",
                        "UI/NEWUI/popup.bmp", "UI/Boss/BossHPFrame.bmp"}) {
    std::string line = "picture .\\" + std::string(f) + " cannot be read: ";
    for (char& c : line)
      if (c == '/') c = '\\';
    AddFile(rows, f, Kind::kPicture, line, line, line, line);
  }
  constexpr const char* kFallback = "fallback picture .\\UI\\item\\missing_image.bmp: ";
  AddFile(rows, "UI/item/missing_image.bmp", Kind::kPicture, kFallback, kFallback, kFallback, kFallback);
  // Image libraries keep the pictures read before the fault.
  for (const char* f : {"item.zim", "ect/view.zim"}) {
    std::string line = std::string("image library ") + (f[0] == 'e' ? ".\\ect\\view.zim" : f) +
                       " is damaged: 0 picture(s) kept";
    AddFile(rows, f, Kind::kLibrary, line, line, line, line);
  }
  // The sound effects' archive: a broken one leaves the effects to loose
  // files, with a line in the client trace.
  constexpr const char* kNoEffects = "Audio ERROR.\\wav\\effect.zmw";
  AddFile(rows, "wav/effect.zmw", Kind::kPicture, kNoEffects, kNoEffects, kNoEffects, kNoEffects);
  // An action table: the table reader's own boxes.
  AddFile(rows, "0.zmd", Kind::kData, "0.zmd의 크기가 틀립니다.", "", "Field Not Found", "Field Not Found");
  // Read at start only by the required-file check (its tables are compared
  // with the server's after the login).
  AddFile(rows, "MagicBase.cur", Kind::kData, "", "Damaged file: MagicBase.cur (empty)", "", "", true);
  // The server list: no record left means nothing to log in to; a changed
  // first byte only renames the group.
  constexpr const char* kNoServer = "server list addr.txt holds no server record: no server to choose";
  rows.push_back({"addr.txt", Kind::kData, Damage::kCut, kNoServer, true, false});
  rows.push_back({"addr.txt", Kind::kData, Damage::kEmpty, kNoServer, true, false});
  rows.push_back({"addr.txt", Kind::kData, Damage::kRandomMiddle, kNoServer, true, false});
  rows.push_back({"addr.txt", Kind::kData, Damage::kBadMark, "", true, true});
  RunRows(rows);
}

}  // namespace
