#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/process_testXXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};

// The child is a fixed script that writes each argument it received,
// NUL-terminated, to a file: what arrives must be exactly what was given,
// with nothing interpreted on the way.
TEST_F(ProcessTest, OddArgumentsArriveUnchanged) {
  const std::vector<std::string> odd = {
      "",
      "two words",
      "\"quoted\" 'single'",
      "$(touch pwned) `touch pwned2` ; touch pwned3 | cat && echo",
      "*",
      "back\\slash \\\" end\\",
      "line\nbreak\ttab",
      "-skipupdate",
      "\xec\x95\x88\xeb\x85\x95",  // non-ASCII bytes
      std::string(4000, 'x'),
  };
  std::vector<std::string> argv = {"/bin/sh", "-c", "for a; do printf '%s\\0' \"$a\"; done > \"$0\"",
                                   dir_ + "/out"};
  argv.insert(argv.end(), odd.begin(), odd.end());
  platform::ProcessStart p = platform::StartProcess(argv, dir_);
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(platform::WaitProcess(p.pid), 0);
  std::string expected;
  for (const std::string& a : odd) expected += a + '\0';
  EXPECT_EQ(Read("out"), expected);
  EXPECT_FALSE(fs::exists(dir_ + "/pwned"));
  EXPECT_FALSE(fs::exists(dir_ + "/pwned2"));
  EXPECT_FALSE(fs::exists(dir_ + "/pwned3"));
}

TEST_F(ProcessTest, WorkingFolderExitStatusAndSignal) {
  platform::ProcessStart p = platform::StartProcess({"/bin/sh", "-c", "pwd > where; exit 7"}, dir_);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(platform::WaitProcess(p.pid), 7);
  EXPECT_EQ(Read("where"), fs::canonical(dir_).string() + "\n");

  p = platform::StartProcess({"/bin/sh", "-c", "kill -9 $$"});
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(platform::WaitProcess(p.pid), 128 + 9);

  // A bare name is looked up in PATH only when asked.
  p = platform::StartProcess({"true"}, {}, /*searchPath=*/true);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(platform::WaitProcess(p.pid), 0);
  EXPECT_FALSE(platform::StartProcess({"true"}, dir_).ok());

  EXPECT_EQ(platform::WaitProcess(-1), -1);
}

TEST_F(ProcessTest, StartFailuresAreReported) {
  platform::ProcessStart p = platform::StartProcess({dir_ + "/no-such-program"});
  EXPECT_FALSE(p.ok());
  EXPECT_EQ(p.error, ENOENT);
  EXPECT_FALSE(platform::StartProcess({}).ok());
  EXPECT_FALSE(platform::StartProcess({""}).ok());
  p = platform::StartProcess({"/bin/true"}, dir_ + "/no-such-folder");
  EXPECT_FALSE(p.ok());
}

// Descriptors of ours (sockets, archives) do not leak into a started program,
// even those opened without close-on-exec.
TEST_F(ProcessTest, ChildInheritsOnlyTheStandardDescriptors) {
  int fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC on purpose
  ASSERT_GE(fd, 3);
  platform::ProcessStart p = platform::StartProcess(
      {"/bin/sh", "-c", "if [ -e /proc/self/fd/" + std::to_string(fd) + " ]; then exit 1; fi; exit 0"});
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(platform::WaitProcess(p.pid), 0);
  close(fd);
}

TEST(ProcessArguments, AreThisProgramsOwn) {
  // The test runner starts this binary with its filter arguments or none;
  // either way the program name is not among them.
  for (const std::string& a : platform::ProcessArguments()) EXPECT_EQ(a.find("platform_tests"), std::string::npos) << a;
}

TEST(WebAddress, OnlyHttpsToAHost) {
  struct Row { std::string url; bool ok; };
  const Row rows[] = {
      {"https://example.org/", true},
      {"HTTPS://example.org/board?id=1&x=%20", true},
      {"https://127.0.0.1:8443/a#top", true},
      {"http://example.org/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https:example.org", false},
      {" https://example.org/", false},
      {"-https://example.org/", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--new-window", false},
      {std::string("https://example.org/\0x", 22), false},
      {"https://example.org\\evil", false},
      {"https://example.org/" + std::string(2100, 'a'), false},
      {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(platform::IsOpenableWebAddress(r.url), r.ok) << r.url;
  // Refused addresses start nothing.
  EXPECT_FALSE(platform::OpenWebPage("file:///etc/passwd"));
}

}  // namespace
