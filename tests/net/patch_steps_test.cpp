// The patch steps end to end without the window: a host that records what
// the window would show, a local HTTPS server with a signed patch, and an
// installer script that records how it was started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/fake_clock.h"
#include "engine/kw_image.h"
#include "net/patch_steps.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/signature.h"
#include "tests/support/https_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/signed_patch.h"
#include "tests/support/zip_writer.h"
#include "tests/support/fake_message_box.h"

namespace {

using fixtures::ZipFile;
using fixtures::ZipFixtureEntry;
using platform::CpText;

// Drives TPatchSteps through whole runs and judges it by what it leaves behind: calls on a
// recording host, message boxes, files in a scratch folder and, on success, what the installer
// script wrote down. The fixture joins one HTTPS server, one signing key, one event loop and one
// host. A test normally serves an archive, builds the steps on the host and options, and lets Run
// turn the loop until they finish. A successful run ends with a started installer, while a failed
// one leaves the window open with an error box. One test calls two steps directly, without the
// loop.
constexpr int kTarget = 260702;
// Differs from the target, so a staged version file can be told from the client's untouched one.
constexpr int kInstalled = 260701;

// Answers the steps' questions from plain fields and keeps what they report. Progress texts also
// pass through SetStatus, so the log holds statuses and launcher lines in the one order in which
// they came.
class RecordingHost : public TPatchHost {
 public:
  struct Progress {
    std::string text;
    int value, maximum;
  };
  std::vector<std::string> statuses, log;
  std::vector<Progress> progress;
  std::vector<std::pair<std::string, int>> downloadLines;
  // Counters rather than flags, so a second call fails a check for exactly one.
  int runButtonEnabled = 0, ended = 0;
  bool endedAfterStart = false;
  // Borrowed from the running test. Run sets it before Start, because EndPatcher reads the
  // installer's process id through it.
  TPatchSteps* steps = nullptr;

  std::string address, folder;
  // Spaces, quotes, a semicolon, a dollar sign and backticks would be split or expanded by a
  // shell, so they show whether each argument arrives unchanged. The last one carries the word
  // that the log must not contain.
  std::vector<std::string> gameArgs = {"-skipupdate", "-webid", "two words", "say \"hi\"; $HOME `id`", "-pw=secret"};
  // The two sizes differ, so swapped pictures would fail the width and height checks.
  TKwImage background{294, 206}, banner{274, 54};

  void SetStatus(const std::string& text) override {
    statuses.push_back(text);
    log.push_back("STATUS " + text);
  }
  // Lets a test act at a chosen step. It runs inside SetProgress, after the entry is stored and
  // before the status is recorded.
  std::function<void(const std::string&)> onProgress;
  void SetProgress(const std::string& text, int value, int maximum) override {
    progress.push_back({text, value, maximum});
    if (onProgress) onProgress(text);
    SetStatus(text);
  }
  void ShowDownloadProgress(const std::string& text, int gauge) override { downloadLines.emplace_back(text, gauge); }
  void WriteLauncherLog(const std::string& text) override { log.push_back(text); }
  void EnableRunButton() override { ++runButtonEnabled; }
  void EndPatcher() override {
    ++ended;
    // A process id above zero at this moment proves that the installer was started before the
    // patcher was told to end.
    endedAfterStart = steps && steps->InstallerPid() > 0;
  }
  int TargetVersion() const override { return kTarget; }
  int InstalledVersion() const override { return kInstalled; }
  std::string ArchiveAddress() const override { return address; }
  std::vector<std::string> GameArguments() const override { return gameArgs; }
  std::string ProgramFolder() const override { return folder; }
  std::string GameExecutableName() const override { return "Client"; }
  const TKwImage* BackgroundPicture() const override { return &background; }
  const TKwImage* BannerPicture() const override { return &banner; }

  // Substring search over launcher lines and statuses alike, so it also serves to prove that a
  // text was not logged.
  bool Logged(const std::string& needle) const {
    for (const std::string& l : log) {
      if (l.find(needle) != std::string::npos) return true;
    }
    return false;
  }
};

std::vector<ZipFixtureEntry> FixturePatch() { return fixtures::RecordingPatch(); }

// Members are destroyed in reverse order, so the scratch folder outlives the server, the loop and
// the host that work with it.
class PatchStepsTest : public ::testing::Test {
 protected:
  // The server and the key must be ready first, since the addresses, the CA file and the public
  // key below are taken from them. A fatal failure here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(server_.Ok());
    ASSERT_TRUE(key_.Make());
    host_.folder = dir_.Path().string();
    host_.address = server_.Url("/patchfile/updates/260702/patch.zip");
    // 0x7C00 sets the five red bits of a 5-5-5 pixel and 0x03E0, for the banner, the five green
    // ones. The handover test reads them back from the bitmaps as 0x0000FF and 0x00FF00, with red
    // in the low byte.
    host_.background.Clear(0x7C00);
    host_.banner.Clear(0x03E0);
    options_.caFile = server_.CaFile();
    options_.publicKeyHex = key_.PublicHex();
    // Must be the loop that Run turns, or the steps would wait for work that is not being run.
    options_.loop = &loop_;
  }

  // Serves the archive and a signature over it for `signedVersion`.
  void Serve(const std::vector<ZipFixtureEntry>& entries, int signedVersion = kTarget) {
    fixtures::ServeSignedPatch(server_, "/patchfile/updates/260702/patch.zip", entries, signedVersion, key_.secretKey);
  }

  // Start only sets the steps going; the rest happens while the loop turns here.
  void Run(TPatchSteps& steps) {
    host_.steps = &steps;
    steps.Start();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition also turns true after 30 seconds of real time, so a hang ends as a failed
    // check on the next line. The limit uses the standard steady clock, which a test's virtual
    // clock does not move.
    loop_.RunUntil([&] { return steps.Finished() || std::chrono::steady_clock::now() > until; });
    ASSERT_TRUE(steps.Finished());
  }

  // A file that is missing gives an empty list, so the comparison fails with a readable
  // difference.
  std::vector<std::string> Lines(const std::string& name) {
    std::ifstream in(dir_.Path() / name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  test_support::ScratchProgramFolder dir_{"patch_steps"};
  fixtures::HttpsTestServer server_;
  platform::EventLoop loop_;
  RecordingHost host_;
  TPatchOptions options_;
  fixtures::PatchSigningKey key_;
  platform::ScopedMessageBoxRecorder boxes_;
};

TEST_F(PatchStepsTest, HandsOverToTheVerifiedInstaller) {
  // The extra section shows whether the staged file is the client's own with one value changed, or
  // one written afresh.
  dir_.Write("Balance.ini", "[ver]\r\nver=260701\r\n[keep]\r\nx=1\r\n");
  Serve(FixturePatch());
  TPatchSteps steps(host_, options_);
  Run(steps);
  ASSERT_EQ(steps.CurrentState(), TPatchSteps::State::kInstallerStarted) << host_.log.back();
  EXPECT_EQ(host_.ended, 1);
  EXPECT_TRUE(host_.endedAfterStart);
  EXPECT_EQ(host_.runButtonEnabled, 0);
  EXPECT_TRUE(boxes_.boxes().empty());
  // The script writes its records while it runs, so they can be read only after it has exited.
  ASSERT_EQ(platform::WaitProcess(steps.InstallerPid()), 0);

  const std::string stage = dir_.Path().string() + "/_update";
  std::vector<std::string> expected = {stage + "/extract/PatchApplyHost.sh",
                                       "-Root", dir_.Path().string(), "-Stage", stage, "-ParentPid",
                                       std::to_string(::getpid()), "-LaunchArgs"};
  // Eight fixed entries and five game arguments make 13. Without the script's own path, 12 lines
  // are left to compare, one for each argument.
  for (const std::string& a : host_.gameArgs) expected.push_back(a);
  expected.erase(expected.begin());  // $0 is not among "$@"
  EXPECT_EQ(Lines("installer_argv.txt"), expected);
  EXPECT_EQ(Lines("installer_pwd.txt"), std::vector<std::string>{stage});

  // The steps in order, with their values.
  std::vector<std::pair<std::string, int>> shown;
  for (const auto& p : host_.progress) {
    EXPECT_EQ(p.maximum, 100);
    // This text is left out of the ordered comparison, so its values and number of appearances are
    // not pinned; its maximum is still checked.
    if (p.text != CpText("패치 파일을 확인하고 적용 준비중입니다.")) shown.emplace_back(p.text, p.value);
  }
  // The values do not only rise: the check of the files to overwrite shows 95 and the start of the
  // installer then shows 90.
  const std::vector<std::pair<std::string, int>> steps6 = {
      {CpText("패치 다운로드 준비중..."), 20},      {CpText("다운로드 완료. 파일을 검사중입니다."), 75},
      {CpText("패치 파일 확인 완료."), 80},          {CpText("덮어쓸 파일 확인 완료."), 95},
      {CpText("Starting external patch installer..."), 90}};
  EXPECT_EQ(shown, steps6);
  ASSERT_FALSE(host_.downloadLines.empty());
  // The download's last gauge value meets the 75 of the checking step that follows it.
  EXPECT_EQ(host_.downloadLines.back().second, 75);

  // The staged version file: the client's, with the target version.
  platform::IniFile staged(stage + "/Balance.ini");
  EXPECT_EQ(staged.ReadInteger("ver", "ver", 0), kTarget);
  EXPECT_EQ(staged.ReadString("keep", "x", ""), "1");
  // The client's own file keeps the installed version; the steps put the target version into the
  // staged copy alone.
  EXPECT_EQ(platform::IniFile(dir_.Path().string() + "/Balance.ini").ReadInteger("ver", "ver", 0), kInstalled);

  // The window's two pictures for the installer's own window.
  for (const auto& [name, image] : {std::pair<const char*, const TKwImage*>{"UpdaterBackground.bmp", &host_.background},
                                    {"UpdaterBanner.bmp", &host_.banner}}) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(stage + "/" + name, bytes)) << name;
    platform::Bitmap bmp;
    bmp.LoadFromBmp(bytes);
    EXPECT_EQ(bmp.Width(), image->Width) << name;
    EXPECT_EQ(bmp.Height(), image->Height) << name;
    EXPECT_EQ(bmp.GetPixel(5, 5), (image == &host_.background ? 0x0000FFu : 0x00FF00u)) << name;
  }
  EXPECT_TRUE(host_.Logged("SaveUpdaterSkin ok"));
  EXPECT_TRUE(host_.Logged("BuildUpdateBatch external host=" + stage + "/extract/PatchApplyHost.sh"));
  EXPECT_TRUE(host_.Logged("BuildUpdateBatch external host started pid=" + std::to_string(steps.InstallerPid())));
  // The word stands in the last game argument, which reaches the script but must stay out of the
  // log.
  EXPECT_FALSE(host_.Logged("secret")) << "the game's arguments are not logged";
}

TEST_F(PatchStepsTest, WithoutAClientVersionFileTheInstalledVersionIsStagedFirst) {
  TPatchSteps steps(host_, options_);
  ASSERT_TRUE(steps.StageVersionFile());
  // The file name is appended directly, so StagingDir has to end with a separator.
  EXPECT_EQ(platform::IniFile(steps.StagingDir() + "Balance.ini").ReadInteger("ver", "ver", 0), kTarget);
  // And nothing to start without an unpacked script.
  EXPECT_FALSE(steps.BuildUpdateBatch(host_.folder));
  EXPECT_TRUE(host_.Logged("BuildUpdateBatch missing host=" + steps.StagingDir() + "extract/PatchApplyHost.sh"));
}

// Each row spoils one thing in an otherwise good patch and names the step that must catch it. The
// rows share one program folder, so a file left by an earlier row would fail the later ones too.
TEST_F(PatchStepsTest, FailuresKeepTheWindowOpenAndNothingRuns) {
  const std::string download = CpText("패치 다운로드"), check = CpText("패치 파일 검사"),
                    unpack = CpText("패치 압축 해제");
  // The name climbs out of the folder it is unpacked into. The archive holding it is properly
  // signed, so the signature check passes and unpacking has to refuse it.
  ZipFixtureEntry evil = ZipFile("../evil.sh", "touch pwned");
  struct Row {
    const char* name;
    std::vector<ZipFixtureEntry> entries;
    int signedVersion;
    std::string address;  // empty: the served archive
    int sigBytes;         // > 0: the signature is cut to this
    bool noSignature;
    // The step's name in the client's code page, as the log holds it. The message box has it in
    // UTF-8, hence the conversion in its check.
    std::string stage;
    bool flipByte = false;  // the served archive differs from the signed one by a bit
  };
  std::vector<ZipFixtureEntry> withEvil = FixturePatch();
  withEvil.push_back(evil);
  const std::vector<Row> rows = {
      {"not https", FixturePatch(), kTarget, "http://127.0.0.1:1/patch.zip", 0, false, download},
      {"404", FixturePatch(), kTarget, server_.Url("/nothing/patch.zip"), 0, false, download},
      {"signed for another version", FixturePatch(), kTarget + 1, "", 0, false, check},
      {"a 63-byte signature", FixturePatch(), kTarget, "", 63, false, check},
      {"no signature", FixturePatch(), kTarget, "", 0, true, check},
      {"one flipped archive byte", FixturePatch(), kTarget, "", 0, false, check, true},
      {"signed but unsafe", withEvil, kTarget, "", 0, false, unpack},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A recorder for this row alone, so that exactly one box can be expected each time.
    platform::ScopedMessageBoxRecorder boxes;
    // Has to come before the routes below, which replace its answers for this row. The next row's
    // call puts good answers back.
    Serve(row.entries, row.signedVersion);
    if (row.sigBytes) {
      fixtures::HttpsAnswer a;
      const std::string zip = fixtures::WriteZip(row.entries);
      // Signs the right version and the right SHA-256 of the archive before cutting, so the length
      // is all that is wrong.
      a.body = platform::SignDetached(
                   PatchSignedMessage(kTarget, platform::Sha256Hex({reinterpret_cast<const uint8_t*>(zip.data()), zip.size()})),
                   key_.secretKey)
                   .substr(0, size_t(row.sigBytes));
      server_.Route("/patchfile/updates/260702/patch.zip.sig", a);
    }
    if (row.flipByte) {
      fixtures::HttpsAnswer a;
      a.body = fixtures::WriteZip(row.entries);
      // Flips one bit a third of the way in; in a body of 900 bytes that would be byte 300. The
      // length stays the same, so size alone cannot reveal the change.
      a.body[a.body.size() / 3] ^= 0x20;
      server_.Route("/patchfile/updates/260702/patch.zip", a);
    }
    if (row.noSignature) {
      fixtures::HttpsAnswer a;
      // The archive itself is still served, so the failure belongs to the checking step and not to
      // the download.
      a.status = 404;
      server_.Route("/patchfile/updates/260702/patch.zip.sig", a);
    }
    // A fresh host starts the counters and the log from nothing. It also loses the folder and
    // address, which are therefore set again.
    host_ = RecordingHost();
    host_.folder = dir_.Path().string();
    host_.address = row.address.empty() ? server_.Url("/patchfile/updates/260702/patch.zip") : row.address;
    TPatchSteps steps(host_, options_);
    Run(steps);
    EXPECT_EQ(steps.CurrentState(), TPatchSteps::State::kFailed);
    EXPECT_EQ(host_.runButtonEnabled, 1);
    EXPECT_EQ(host_.ended, 0);
    EXPECT_EQ(steps.InstallerPid(), -1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const platform::RecordedMessageBox& box = boxes.boxes()[0];
    EXPECT_EQ(box.caption, "Orvane 자동 패치 오류");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::kError);
    EXPECT_NE(box.text.find("실패 단계: " + platform::ToUtf8(row.stage) + "\r\n원인: "), std::string::npos);
    EXPECT_NE(box.text.find(host_.folder + "/Log/Launcher.log"), std::string::npos);
    EXPECT_TRUE(host_.Logged("PATCH ERROR stage=" + row.stage + " message="));
    ASSERT_FALSE(host_.progress.empty());
    // After a failure the gauge ends at zero, whatever it had reached.
    EXPECT_EQ(host_.progress.back().value, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "installer_argv.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "evil.sh"));
    // Applies to the signature rows only: the unsafe archive passes this check and fails later,
    // while unpacking.
    if (row.stage == check) {
      // A refused archive is deleted and never unpacked.
      EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "_update/patch.zip"));
      EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "_update/extract"));
    }
  }
}

TEST_F(PatchStepsTest, UnpackingPastItsTimeBoundFails) {
  Serve(FixturePatch());
  // Virtual time from the start of the unpacking step: 120 s pass before
  // its first slice.
  std::optional<platform::ScopedFakeClock> clock;
  // The virtual clock is created when the archive has passed its check, so the download before it
  // runs on real time.
  host_.onProgress = [&](const std::string& text) {
    if (text != CpText("패치 파일 확인 완료.")) return;
    clock.emplace(1000);
    // Posted, so the jump is made from the loop once this callback has returned. It is one
    // millisecond more than 120 s: the clock goes from 1000 to 121001.
    loop_.Post([&] { (*clock)->Advance(120001); });
  };
  TPatchSteps steps(host_, options_);
  Run(steps);
  EXPECT_EQ(steps.CurrentState(), TPatchSteps::State::kFailed);
  EXPECT_TRUE(host_.Logged("ExtractArchive failed=unpacking took longer than 120 s"));
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_NE(boxes_.boxes()[0].text.find("패치 압축 해제"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "installer_argv.txt"));
}

TEST_F(PatchStepsTest, TheStagingFolderIsClearedWithoutFollowingLinks) {
  const std::filesystem::path outside = dir_.Outside() / "elsewhere";
  std::filesystem::create_directories(outside);
  // The path is relative to the program folder, so the file lands beside that folder, in the
  // directory the links point to.
  dir_.Write("../elsewhere/keep.txt", "keep");
  // The staging folder itself a link, and a link inside a real one.
  std::filesystem::create_directory_symlink(outside, dir_.Path() / "_update");
  Serve(FixturePatch());
  {
    TPatchSteps steps(host_, options_);
    Run(steps);
    ASSERT_EQ(steps.CurrentState(), TPatchSteps::State::kInstallerStarted);
    // The first installer must be gone before the staging folder is changed and used for a second
    // run.
    platform::WaitProcess(steps.InstallerPid());
  }
  EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));
  // The link was replaced by a real folder, which the next line needs: through a link, the inner
  // one would be created outside.
  EXPECT_FALSE(std::filesystem::is_symlink(dir_.Path() / "_update"));
  std::filesystem::create_directory_symlink(outside, dir_.Path() / "_update/inner");
  {
    TPatchSteps steps(host_, options_);
    Run(steps);
    platform::WaitProcess(steps.InstallerPid());
  }
  EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));
  // This check follows links, and the target still exists, so a link left in place would be
  // noticed.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "_update/inner"));
}

}  // namespace
