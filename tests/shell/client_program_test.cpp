// The built programs themselves: the client started in a folder of its own,
// and the demo-folder builder's output against the start-up check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_pgk.h"
#include "engine/kw_image.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "shell/main_form/startup.h"
#include "shell/sound/wave_archive.h"
#include "tests/support/child_program.h"
#include "tests/support/test_server.h"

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

TEST_F(ClientProgramTest, WithoutTheGameSwitchSaysThePatcherIsMissingAndFails) {
  fs::path client = CopyClient();
  Outcome o = RunProgram(client, {}, dir_);
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.err.find("patcher"), std::string::npos) << o.err;
  EXPECT_EQ(o.err.find("Client file check"), std::string::npos);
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
