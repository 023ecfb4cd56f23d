// The built programs themselves: the client started in a folder of its own,
// and the demo-folder builder's output against the start-up check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/paths.h"
#include "shell/startup.h"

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
Outcome RunProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> argv = {program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  std::string errPath = (dir / "stderr.txt").string();
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid;
  Outcome out;
  int rc = posix_spawn(&pid, argv[0].c_str(), &fa, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return out;
  int st = 0;
  waitpid(pid, &st, 0);
  out.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  std::ifstream in(errPath, std::ios::binary);
  out.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return out;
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
  // Writing it again over itself works too.
  EXPECT_EQ(RunProgram(BuildDir() / "demo_folder", {demo.string()}, dir_).status, 0);
  // Without a target it refuses.
  EXPECT_NE(RunProgram(BuildDir() / "demo_folder", {}, dir_).status, 0);
}

}  // namespace
