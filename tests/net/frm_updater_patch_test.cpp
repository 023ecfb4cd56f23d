// The patcher window driving the patch steps against the local HTTPS test
// server: a signed fixture patch whose installer script records how it was
// started, the window's download line, the pictures it hands over and how
// the patcher ends; and a failed patch that leaves the window open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/fake_text_raster.h"
#include "engine/kw_button.h"
#include "engine/kw_font.h"
#include "engine/kw_gauge.h"
#include "engine/kw_image.h"
#include "engine/kw_label.h"
#include "engine/kw_panel.h"
#include "net/frm_updater.h"
#include "net/server_endpoints.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/event_loop.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text_raster.h"
#include "tests/support/https_server.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/signed_patch.h"
#include "tests/support/updater_art.h"
#include "tests/support/fake_message_box.h"

namespace {

using platform::CpText;

// Where the fixture serves the archive. It begins with the folder that Make() appends to the
// server's address as PatchBase, followed by the target version, so the window finds the archive
// only when it picks target 260702.
constexpr const char* kArchivePath = "/patchfile/updates/260702/patch.zip";

// The window as it stood at each download line.
struct DownloadLine {
  int gauge, gaugeMax;
  std::string byteLabel, status;
  bool runEnabled;
};

// Takes a snapshot of the controls at each download line, because later steps overwrite the same
// gauge and labels and the final window no longer shows them.
class WatchedUpdater : public TFrmUpdater {
 public:
  using TFrmUpdater::TFrmUpdater;
  void ShowDownloadProgress(const std::string& text, int gaugeValue) override {
    // The base call has to come first: the snapshot reads back what that call has just put into
    // the controls.
    TFrmUpdater::ShowDownloadProgress(text, gaugeValue);
    lines.push_back({Gauge1->Progress, Gauge1->MaxValue, LbByte->Caption(), LbStatus->Caption(), BtnRun->Enabled()});
  }
  std::vector<DownloadLine> lines;
};

// Runs the window on a real event loop and a real HTTPS server, while the connection test, the
// message boxes and the end of the application are replaced, so a test can count and read them.
class UpdaterPatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Ok());
    ASSERT_TRUE(key.Make());
    savedFont = KwFontClass;
    KwFontClass = new TKwFontClass;
  }
  void TearDown() override {
    // The window goes before the font class it was built under; only then is the global pointer
    // put back.
    form.reset();
    delete KwFontClass;
    KwFontClass = savedFont;
  }

  // Builds a fresh window in place of an earlier one. Everything it would reach outside the test
  // is set here, before FormShow() starts the check.
  WatchedUpdater& Make(std::vector<std::string> args) {
    form = std::make_unique<WatchedUpdater>(std::move(args), nullptr, loop);
    // With no rules in the table, whatever server name is read falls to the default endpoint.
    form->ServerEndpoints = ParseServerEndpointTable("", "127.0.0.1:3052");
    form->ConnectTest = [this](const std::string&, int, int, std::function<void(bool)> done) {
      // The answer is posted rather than given inside the call, so it arrives on a later loop
      // turn. The callback is captured by value because the parameter is gone by then.
      loop.Post([done] { done(true); });
    };
    form->PatchBase = server.Url("/patchfile/updates/");
    form->PatchOptions.caFile = server.CaFile();
    // The public half of the key whose secret half signs the fixtures; with another pair every
    // patch here would be refused.
    form->PatchOptions.publicKeyHex = key.PublicHex();
    form->EndApplication = [this] { ++ended; };
    return *form;
  }
  // Shows the window and runs the loop until the patch steps finished.
  void RunToEnd() {
    form->FormShow();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    loop.RunUntil([&] {
      // PatchSteps() is null until a patch begins, hence the check before Finished(). The 30
      // second limit keeps a stuck patch from hanging the run, and the assertions below tell a
      // finish from a timeout.
      return (form->PatchSteps() && form->PatchSteps()->Finished()) || std::chrono::steady_clock::now() > until;
    });
    ASSERT_NE(form->PatchSteps(), nullptr);
    ASSERT_TRUE(form->PatchSteps()->Finished());
  }
  // Converted to UTF-8 so the Korean literals in the tests can be searched for directly.
  std::string Log() const { return platform::ToUtf8(folder.Read("Log/Launcher.log")); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  // A file that does not exist gives an empty list, so a missing record shows up as a plain
  // mismatch.
  std::vector<std::string> Lines(const std::string& name) const {
    std::ifstream in(folder.Path() / name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  platform::ScopedFakeTextRaster raster;
  platform::ScopedMessageBoxRecorder boxes;
  test_support::ScratchProgramFolder folder{"updater_patch"};
  fixtures::HttpsTestServer server;
  fixtures::PatchSigningKey key;
  platform::EventLoop loop;
  std::unique_ptr<WatchedUpdater> form;
  int ended = 0;
  TKwFontClass* savedFont = nullptr;
};

TEST_F(UpdaterPatch, OlderClientDownloadsHandsOverToTheVerifiedInstallerAndEnds) {
  for (const bool pictures : {true, false}) {
    SCOPED_TRACE(pictures ? "with the window's pictures" : "plain colours");
    std::filesystem::remove_all(folder.Path() / "UI");
    // Both rounds use one program folder; an old record would otherwise pass for the one this
    // round's installer writes.
    std::filesystem::remove(folder.Path() / "installer_argv.txt");
    if (pictures) {
      ASSERT_TRUE(updater_art::WriteUpdaterArt(folder.Path().string()));
    }
    // One below the target 260702, so a patch is due.
    folder.Write("Balance.ini", "[ver]\r\nver=260701\r\n");
    fixtures::ServeSignedPatch(server, kArchivePath, fixtures::RecordingPatch(), 260702, key.secretKey);
    ended = 0;
    WatchedUpdater& f = Make({"-webid", "me", "-pw", "s3cret", "two words", "say \"hi\""});
    RunToEnd();

    ASSERT_EQ(f.PatchSteps()->CurrentState(), TPatchSteps::State::kInstallerStarted) << Log();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(f.Launched);
    EXPECT_FALSE(f.AllowLaunch);
    EXPECT_FALSE(f.BtnRun->Enabled());
    EXPECT_TRUE(boxes.boxes().empty());
    // The installer is a separate process. Its record files are complete only once it has ended,
    // so this wait must come before they are read.
    ASSERT_EQ(platform::WaitProcess(f.PatchSteps()->InstallerPid()), 0);

    // The installer gets the program folder, the staging folder, this
    // process and the game's arguments, each as it is.
    const std::string root = folder.Path().string(), stage = root + "/_update";
    // One argument per line: "two words" and the quoted text each stay a single argument, and the
    // patcher puts its own "-skipupdate" ahead of the game's.
    EXPECT_EQ(Lines("installer_argv.txt"),
              (std::vector<std::string>{"-Root", root, "-Stage", stage, "-ParentPid", std::to_string(::getpid()),
                                        "-LaunchArgs", "-skipupdate", "-webid", "me", "-pw", "s3cret", "two words",
                                        "say \"hi\""}));
    EXPECT_EQ(Lines("installer_pwd.txt"), std::vector<std::string>{stage});
    EXPECT_EQ(platform::IniFile(stage + "/Balance.ini").ReadInteger("ver", "ver", 0), 260702);
    // The signature is the last thing fetched.
    EXPECT_EQ(server.Requests().back().path, std::string(kArchivePath) + ".sig");

    // The download line: gauge of 100, the percent label, the stamped
    // status line, the run button disabled; none of it logged.
    ASSERT_GE(f.lines.size(), 2u);
    // The download fills only part of the gauge. The first line stands at 20 and the finished
    // download at 75, so the label says "75%" while the status text says 100%.
    EXPECT_EQ(f.lines.front().gauge, 20);
    EXPECT_EQ(f.lines.front().byteLabel, "20%");
    const DownloadLine& last = f.lines.back();
    EXPECT_EQ(last.gauge, 75);
    EXPECT_EQ(last.gaugeMax, 100);
    EXPECT_EQ(last.byteLabel, "75%");
    EXPECT_TRUE(std::regex_match(platform::ToUtf8(last.status),
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d 패치 다운로드중\.\.\. 100% \(.* B / .* B\))")))
        << platform::ToUtf8(last.status);
    for (const DownloadLine& l : f.lines) EXPECT_FALSE(l.runEnabled);
    EXPECT_FALSE(Logged("패치 다운로드중"));
    EXPECT_TRUE(Logged("STATUS Starting external patch installer..."));
    // Later steps have moved the gauge on from 75 and replaced the percent label with the "value /
    // maximum" form.
    EXPECT_EQ(f.LbByte->Caption(), "90 / 100");

    // The window's pictures for the installer's own window, when it has them.
    const TKwImage* background = f.BackgroundPicture();
    const TKwImage* banner = f.BannerPicture();
    EXPECT_EQ(background != nullptr, pictures);
    EXPECT_EQ(banner != nullptr, pictures);
    EXPECT_TRUE(Logged("SaveUpdaterSkin ok"));
    for (const auto& [name, image] : {std::pair{"UpdaterBackground.bmp", background}, std::pair{"UpdaterBanner.bmp", banner}}) {
      std::vector<uint8_t> bytes;
      // The test does not clear the staging folder between rounds, so in the second round a
      // missing file also shows that the first round's pictures did not stay behind.
      ASSERT_EQ(platform::ReadWholeFile(stage + "/" + name, bytes), pictures) << name;
      // Without pictures the image pointers are null and must not be reached below.
      if (!pictures) continue;
      platform::Bitmap bmp;
      bmp.LoadFromBmp(bytes);
      EXPECT_EQ(bmp.Width(), image->Width) << name;
      EXPECT_EQ(bmp.Height(), image->Height) << name;
    }

    // The patcher starts no game of its own and logs no password.
    EXPECT_FALSE(Logged("LaunchClient"));
    EXPECT_FALSE(Logged("s3cret"));
    form.reset();
  }
}

TEST_F(UpdaterPatch, FailedPatchLeavesTheWindowOpenAndAClickClosesWithoutTheGame) {
  folder.Write("Balance.ini", "[ver]\r\nver=260701\r\n");
  // The archive is there, its signature is for another version.
  fixtures::ServeSignedPatch(server, kArchivePath, fixtures::RecordingPatch(), 260703, key.secretKey);
  WatchedUpdater& f = Make({});
  RunToEnd();

  EXPECT_EQ(f.PatchSteps()->CurrentState(), TPatchSteps::State::kFailed);
  // The button is the user's way out after a failure, so it must work again.
  EXPECT_TRUE(f.BtnRun->Enabled());
  EXPECT_FALSE(f.AllowLaunch);
  EXPECT_FALSE(f.Launched);
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(f.Closed());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("실패 단계: 패치 파일 검사"), std::string::npos);
  EXPECT_NE(boxes.boxes()[0].text.find(folder.Path().string() + "/Log/Launcher.log"), std::string::npos);
  EXPECT_EQ(f.Gauge1->Progress, 0);
  // The stamp "YYYY-MM-DD hh:mm:ss" has 19 characters and a blank follows, so the message starts
  // at offset 20.
  EXPECT_EQ(platform::ToUtf8(f.LbStatus->Caption()).substr(20), "패치 파일이 손상되었습니다. 다시 실행해 주세요.");
  // Neither the refused archive nor an unpacked copy may remain in the staging folder.
  EXPECT_FALSE(folder.Exists("_update/patch.zip"));
  EXPECT_FALSE(folder.Exists("_update/extract"));

  // Nothing starts by itself; a click closes the window without the game.
  for (int i = 0; i < 20; ++i) loop.RunOnce(5);
  EXPECT_FALSE(f.Closed());
  f.RunClick();
  // With AllowLaunch false the click only closes the window, and the close in turn skips the game;
  // each of the two steps logs its own reason.
  EXPECT_TRUE(Logged("BtnRunClick close: allowLaunch false"));
  EXPECT_TRUE(Logged("FormClose skip launch: allowLaunch false"));
  EXPECT_FALSE(Logged("LaunchClient"));
  EXPECT_FALSE(folder.Exists("installer_argv.txt"));
  EXPECT_TRUE(f.Closed());
  EXPECT_EQ(ended, 1);
}

}  // namespace
