// The built programs themselves: the client started in a folder of its own,
// and the demo-folder builder's output against the start-up check.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/kw_image.h"
#include "net/frm_updater.h"
#include "net/server_endpoints.h"
#include "build_settings.h"
#include "engine/kw_image_lib.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shell/main_form/startup.h"
#include "shell/sound/wave_archive.h"
#include "tests/support/child_program.h"
#include "tests/support/test_server.h"
#include "tests/support/loopback_port.h"
#include "tests/support/fake_message_box.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The build folder holds the programs; the test binaries are one level down.
fs::path BuildDir() { return fs::path(platform::ExecutablePath()).parent_path().parent_path(); }

struct Outcome {
  int status = -1;
  std::string err;
};

// Runs `program` with `args` in `dir`, its stderr in a file there.
Outcome RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir,
                   std::map<std::string, std::optional<std::string>> env = {}) {
  test_support::ChildOutcome o = test_support::RunChild(program, args, {dir, std::move(env), "stderr"});
  return {o.status, o.err};
}

class ClientProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/client_programXXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // the box goes to stderr
  }
  void TearDown() override {
    platform::SetProgramDir("");
    fs::remove_all(dir_);
  }
  // The client's folder is its executable's, so it runs from a copy.
  fs::path CopyClient() {
    fs::path client = BuildDir() / "Client";
    EXPECT_TRUE(fs::exists(client)) << "build the Client target first: " << client;
    fs::copy_file(client, dir_ / "Client");
    return dir_ / "Client";
  }
  fs::path dir_;
};

TEST_F(ClientProgramTest, InAnEmptyFolderShowsTheFileMessageAndFails) {
  fs::path client = CopyClient();
  fs::path elsewhere = dir_ / "cwd";
  fs::create_directory(elsewhere);
  // Started from another working folder: the files are looked for next to
  // the executable all the same.
  Outcome o = RunProgram(client, {"-skipupdate"}, elsewhere);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.err.find("Client file check"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("File: bmp.pgk"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("Please reinstall the client or run the launcher update."), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir_ / "userdata"));
  EXPECT_TRUE(fs::is_directory(dir_ / "Log"));
  EXPECT_FALSE(fs::exists(elsewhere / "Log"));
  // The engine started before the program body: the writable glow archive
  // and the fallback archive were made (empty, directory reserved) next to
  // the executable, so the check no longer misses them, and the two
  // read-only archives that are absent said so first.
  for (const char* made : {"eft_w.pgk", "temp.pgk"}) {
    ASSERT_TRUE(fs::is_regular_file(dir_ / made)) << made;
    EXPECT_EQ(fs::file_size(dir_ / made), 4784124u) << made;
    EXPECT_EQ(o.err.find(std::string("File: ") + made), std::string::npos) << o.err;
  }
  size_t archiveBox = o.err.find(".\\bmp.pgk");
  ASSERT_NE(archiveBox, std::string::npos) << o.err;
  EXPECT_LT(archiveBox, o.err.find("Client file check"));
  EXPECT_NE(o.err.find(".\\sys.pgk"), std::string::npos) << o.err;
}

// Without a window system SDL would fall back to drawing off screen and the
// client would play unseen: it says what is missing and stops before it
// does anything else (not even the folder check, let alone a connection).
TEST_F(ClientProgramTest, WithoutADisplaySaysSoAndStopsBeforeAnythingElse) {
  fs::path client = CopyClient();
  Outcome o = RunProgram(client, {"-skipupdate"}, dir_,
                         {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt},
                          {"WAYLAND_DISPLAY", std::nullopt}});
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.err.find("no display: set DISPLAY or run under a desktop"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("Client file check"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(dir_ / "userdata"));
}

// The loopback server on a port another program holds says so and fails, so
// that scripts/run can stop before the client logs in to that program.
TEST_F(ClientProgramTest, TestServerOnAHeldPortSaysItCannotListenAndFails) {
  test_server::TestServer holder;
  ASSERT_TRUE(holder.Start());
  Outcome o = RunProgram(BuildDir() / "test_server",
                         {"--balance-port", std::to_string(holder.BalancePort()), "--gate-port", "0"},
                         dir_);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("cannot listen on 127.0.0.1:" + std::to_string(holder.BalancePort())),
            std::string::npos)
      << o.err;
  holder.Stop();
}

TEST_F(ClientProgramTest, WithoutTheGameSwitchRunsThePatcherUntilAskedToEnd) {
  fs::path client = CopyClient();
  // No "Balance.ini": a patch is due. Its address refuses the connection,
  // so the patch steps fail and the window stays open. The process asked
  // to end closes it.
  test_support::LoopbackPort refused(-1);
  ASSERT_TRUE(refused.Ok());
  const std::string address = "https://127.0.0.1:" + std::to_string(refused.Number()) + "/patch.zip";
  std::vector<std::string> argv = {client.string(), "-pw", "hidden", "-updateurl=" + address};
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir_.c_str());
  const std::string errPath = (dir_ / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  auto log = [&] {
    std::ifstream in(dir_ / "Log" / "Launcher.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (int i = 0; i < 1000 && log().find("PATCH ERROR stage=") == std::string::npos; ++i) usleep(10 * 1000);
  EXPECT_NE(log().find("DownloadFile failed url=" + address), std::string::npos) << log();
  EXPECT_NE(log().find("PATCH ERROR stage="), std::string::npos) << log();
  ::kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << st;
  const std::string text = log();
  EXPECT_NE(text.find("FormShow begin exe=" + fs::canonical(client).string()), std::string::npos) << text;
  EXPECT_NE(text.find("FormClose skip launch: allowLaunch false"), std::string::npos) << text;
  EXPECT_EQ(text.find("hidden"), std::string::npos);
  // The patcher makes no file check and no game window.
  std::ifstream err(errPath, std::ios::binary);
  const std::string errText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
  EXPECT_EQ(errText.find("Client file check"), std::string::npos) << errText;
  // The failed patch's box (on stderr without a window system).
  EXPECT_NE(errText.find("Orvane 자동 패치 오류"), std::string::npos) << errText;
}

TEST_F(ClientProgramTest, DemoFolderPassesTheFileCheck) {
  fs::path demo = dir_ / "demo" / "nested";
  Outcome o = RunProgram(BuildDir() / "demo_folder", {demo.string()}, dir_);
  ASSERT_EQ(o.status, 0) << o.err;
  platform::SetProgramDir(demo.string());
  platform::ScopedMessageBoxRecorder boxes;
  EXPECT_TRUE(CheckClientFiles());
  EXPECT_TRUE(boxes.boxes().empty());
  // Its art is real: the archives hold a picture and one library of each
  // kind, and the fallback picture loads.
  struct Library {
    const char* archive;
    const char* entry;
    int count;
    int width0;
  };
  for (const Library& l : {Library{".\\sprite.pgk", "sample.zim", 4, 32}, Library{".\\ect.pgk", "sample.zim", 2, 24},
                           Library{".\\eft.pgk", "sample.eft", 2, 16}}) {
    Tfilepgk archive(l.archive, false);
    TKwImageLib lib;
    archive.LoadImageLib(l.entry, lib);
    EXPECT_EQ(lib.Count(), l.count) << l.archive;
    EXPECT_EQ(lib.Images(0)->Width, l.width0) << l.archive;
  }
  // The map archive holds the world's tile, object and roof libraries.
  Tfilepgk map(".\\map.pgk", false);
  for (const char* entry : {"demo.til", "demoobj.obj", "demoobj.hdf", "demoroof.obj", "demoroof.hdf"})
    EXPECT_TRUE(map.IsExist(entry)) << entry;
  Tfilepgk bmp(".\\bmp.pgk", false);
  TKwImage picture(4, 4);
  bmp.LoadImage("SAMPLE.BMP", picture);
  EXPECT_EQ(picture.Width, 32);
  TKwImage fallback;
  fallback.LoadFromFile(".\\UI\\missing.png");
  EXPECT_EQ(fallback.Width, 32);
  EXPECT_TRUE(boxes.boxes().empty());
  // The patcher finds the client's own version installed, a server name
  // that leads to the local test server, and its two pictures.
  EXPECT_EQ(ReadInstalledVersion(), kUpdaterBuiltInVersion);
  EXPECT_EQ(BuildServerEndpoints().Lookup(ReadUpdaterServerName("")).Port, build_settings::kBalancePort);
  for (const char* name : {".\\UI\\updater\\UpdaterBackground.bmp", ".\\UI\\updater\\UpdaterBanner.bmp"}) {
    TKwImage art;
    art.LoadFromBitmapFile(name);
    EXPECT_GT(art.Width, 200) << name;
  }
  // The effect archive holds the click, the chime and the numbered effects;
  // the music is about ten seconds of WAVE under its ".mp3" names.
  TwavefileList sounds;
  sounds.LoadFromFile(platform::ResolvePath(".\\wav\\effect.zmw"));
  for (const char* name : {"CLICK.WAV", "9209.WAV", "1.WAV", "8.WAV"}) EXPECT_TRUE(sounds.Find(name)) << name;
  EXPECT_EQ(sounds.Count(), 10);
  for (const char* music : {".\\wav\\logon.mp3", ".\\wav\\field.mp3"}) {
    int64_t size = 0;
    ASSERT_TRUE(platform::IsRegularFile(platform::ResolvePath(music), &size)) << music;
    EXPECT_NEAR(double(size - 44) / (22050 * 2), 10.0, 0.5) << music;
  }
  // Writing it again over itself works too.
  EXPECT_EQ(RunProgram(BuildDir() / "demo_folder", {demo.string()}, dir_).status, 0);
  // Without a target it refuses.
  EXPECT_NE(RunProgram(BuildDir() / "demo_folder", {}, dir_).status, 0);
}

}  // namespace
