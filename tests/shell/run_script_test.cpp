// scripts/run as a person meets it: its help, its refusals and the one run
// it allows at a time. It runs on a build folder of stand-ins (the real
// demo-folder builder, a client that notes how it was started, a test
// server that listens or cannot), with --no-build.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths.h"
#include "tests/support/child_program.h"

namespace fs = std::filesystem;

namespace {

fs::path RealBuildDir() { return fs::path(platform::ExecutablePath()).parent_path().parent_path(); }

void WriteScript(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms::owner_all);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Polls for about ten seconds (400 sleeps of 25 ms). The condition is asked once more after the
// loop, so it may run again after it has come true and must bear repeated calls.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  return done();
}

class RunScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this has to be a writable array. Each test thus gets a
    // folder of its own.
    char tmpl[] = "/tmp/run_scriptXXXXXX";
    root_ = mkdtemp(tmpl);
    build_ = root_ / "build";
    fs::create_directories(build_);
    fs::create_symlink(RealBuildDir() / "demo_folder", build_ / "demo_folder");
    // The client notes its arguments in its folder and stays open while
    // build/hold exists.
    WriteScript(build_ / "Client",
                "echo \"$@\" > started.txt\nwhile [ -e ../hold ]; do sleep 0.05; done\n");
    // The default server. A test that wants the other one calls BlockedServer before its run,
    // which writes over the same file.
    ListeningServer();
  }
  void TearDown() override { fs::remove_all(root_); }

  // A server that listens until stopped, noting that it was stopped.
  void ListeningServer() {
    // $0 is the path the server was started by, so the marker lands beside it as
    // test_server.stopped. The shell runs the trap only once the current sleep ends, hence the
    // short naps.
    WriteScript(build_ / "test_server",
                "trap 'echo stopped > \"$0.stopped\"; exit 0' TERM\n"
                "echo 'test_server: balance 127.0.0.1:3052, gate 127.0.0.1:3053'\n"
                "while :; do sleep 0.05; done\n");
  }
  // One that finds its port taken.
  void BlockedServer() {
    WriteScript(build_ / "test_server",
                "echo 'test_server: cannot listen on 127.0.0.1:3052 / 3053' >&2\nexit 1\n");
  }

  test_support::ChildOptions Options(const std::string& tag) {
    return {root_, {{"BUILD_DIR", build_.string()}}, tag};
  }
  test_support::ChildOutcome Run(const std::vector<std::string>& args, const std::string& tag = "run") {
    return test_support::RunChild(Script(), args, Options(tag));
  }
  static fs::path Script() { return fs::path(CLIENT_SOURCE_DIR) / "scripts" / "run"; }
  // SetUp leaves this folder unmade, so its absence after a run shows that the script stopped
  // early. The client's ../hold is build/hold seen from here.
  fs::path Demo() const { return build_ / "demo"; }

  fs::path root_, build_;
};

TEST_F(RunScript, HelpAndUnknownOptionsStartNothing) {
  test_support::ChildOutcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"usage: scripts/run", "--no-build", "-webid", "3052", "display"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
  // The second row refuses from a person the very switch that the script itself puts before the
  // client's arguments.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--no-build", "-skipupdate"}, "unknown option '-skipupdate'"},
      {{"--no-build", "-webid"}, "-webid needs a value"},
  };
  for (const Case& c : refused) {
    test_support::ChildOutcome o = Run(c.args);
    EXPECT_EQ(o.status, 2) << c.says;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
  }
  EXPECT_FALSE(fs::exists(Demo())) << "nothing was built or written";
}

TEST_F(RunScript, StartsTheServerThenTheClientWithItsSwitchesAndStopsTheServerAfter) {
  test_support::ChildOutcome o = Run({"--no-build", "-webid", "bob", "-pw=secret"});
  ASSERT_EQ(o.status, 0) << o.err;
  // --no-build is used up by the script; the rest follows -skipupdate in the order given, with
  // "-webid bob" still two words.
  EXPECT_EQ(ReadFile(Demo() / "started.txt"), "-skipupdate -webid bob -pw=secret\n");
  EXPECT_TRUE(fs::exists(Demo() / "addr.txt")) << "the demo folder was written";
  // The server writes its marker from the trap, which may come after the script has returned, so
  // this polls.
  EXPECT_TRUE(WaitFor([&] { return fs::exists(build_ / "test_server.stopped"); }));
}

TEST_F(RunScript, ServerThatCannotListenStopsTheRunBeforeTheClient) {
  BlockedServer();
  test_support::ChildOutcome o = Run({"--no-build"});
  EXPECT_NE(o.status, 0);
  EXPECT_NE(o.err.find("the test server could not start"), std::string::npos) << o.err;
  EXPECT_NE(o.out.find("cannot listen"), std::string::npos) << "the server's own line is shown";
  EXPECT_FALSE(fs::exists(Demo() / "started.txt")) << "the client was not started";
}

TEST_F(RunScript, SecondRunIsRefusedAndLeavesTheRunningClientsFolderAlone) {
  // Must exist before the first client starts, or that client would close at once and leave
  // nothing for the second run to collide with.
  std::ofstream(build_ / "hold") << "";
  test_support::ChildProgram first(Script(), {"--no-build"}, Options("first"));
  // The client writes started.txt itself, so the demo folder is complete by now and the time read
  // next is settled.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(Demo() / "started.txt"); }));
  const auto written = fs::last_write_time(Demo() / "addr.txt");
  // A file the builder knows nothing of: it would be lost if the folder were made afresh.
  std::ofstream(Demo() / "mark") << "untouched";

  test_support::ChildOutcome second = Run({"--no-build"}, "second");
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("another scripts/run is running"), std::string::npos) << second.err;
  EXPECT_EQ(fs::last_write_time(Demo() / "addr.txt"), written);
  EXPECT_EQ(ReadFile(Demo() / "mark"), "untouched");

  fs::remove(build_ / "hold");
  EXPECT_EQ(first.Wait().status, 0);
  // Once the first client closed, a new run goes ahead.
  EXPECT_EQ(Run({"--no-build"}, "third").status, 0);
}

TEST_F(RunScript, ClientStartedByHandFromTheDemoFolderIsNotOverwritten) {
  fs::create_directories(Demo());
  // A copy, because /proc/<pid>/exe resolves symbolic links and would name the real sleep program
  // instead.
  fs::copy_file("/bin/sleep", Demo() / "Client");
  test_support::ChildProgram byHand(Demo() / "Client", {"30"}, {Demo(), {}, "by_hand"});
  ASSERT_TRUE(byHand.Started());
  // Until the child has gone through exec, its exe link names another program, so the run waits
  // for the right one.
  ASSERT_TRUE(WaitFor([&] {
    return fs::read_symlink("/proc/" + std::to_string(byHand.Pid()) + "/exe") == Demo() / "Client";
  }));
  test_support::ChildOutcome o = Run({"--no-build"});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("a client is running from"), std::string::npos) << o.err;
  // The test made the demo folder itself, so the sign of an untouched folder is the missing
  // addr.txt.
  EXPECT_FALSE(fs::exists(Demo() / "addr.txt"));
  byHand.Kill(SIGKILL);
}

}  // namespace
