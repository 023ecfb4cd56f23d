/*
 * Runs the automatic patch as a chain of steps on the event loop. Start empties the staging folder
 * and posts StepDownload; then come StepCheck, which also fetches the signature, StepVerify,
 * StepExtract, ExtractSlice, which reposts itself until the archive is unpacked, and
 * StepStageAndStart, which starts the installer script and ends the patcher. Files pass between
 * steps through the staging folder, and each step relies on the earlier ones having succeeded. A
 * step that calls Fail posts nothing more, which ends the chain and enables the run button again.
 */
#include "net/patch_steps.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/kw_image.h"
#include "net/patch_download.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/process.h"

using platform::CpText;

namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace

std::string LauncherLogPath(const TPatchHost& host) { return host.ProgramFolder() + "/Log/Launcher.log"; }

// stage and cause come in as code-page text. The log takes them as they are, while the box text is
// UTF-8, so both are converted before they join the literals.
void ShowPatchError(TPatchHost& host, const std::string& stage, const std::string& cause) {
  host.WriteLauncherLog("PATCH ERROR stage=" + stage + " message=" + cause);
  const std::string text = "자동 패치를 완료하지 못했습니다.\r\n\r\n실패 단계: " + platform::ToUtf8(stage) + "\r\n" +
                           "원인: " + platform::ToUtf8(cause) + "\r\n\r\n" + "1. 실행 중인 게임 창을 모두 종료해 주세요." +
                           "\r\n" + "2. " + platform::ToUtf8(host.GameExecutableName()) +
                           "를 관리자 권한으로 다시 실행해 주세요." + "\r\n" +
                           "3. 반복되면 아래 로그를 운영자에게 전달해 주세요." + "\r\n\r\n" + LauncherLogPath(host);
  platform::ShowMessageBox("Orvane 자동 패치 오류", text, platform::MessageBoxIcon::kError);
}

// loop_ is initialised from options_, so the class must declare options_ before it: members are
// initialised in declaration order, not in the order written here.
TPatchSteps::TPatchSteps(TPatchHost& host, TPatchOptions options)
    : host_(host),
      options_(std::move(options)),
      loop_(options_.loop ? *options_.loop : platform::EventLoop::Main()),
      alive_(std::make_shared<bool>(true)) {}

TPatchSteps::~TPatchSteps() = default;

std::string TPatchSteps::StagingDir() const { return host_.ProgramFolder() + "/_update/"; }

// Queues a step instead of calling it, so the current callback returns first. The task holds only
// a weak_ptr to alive_; once this object is gone, lock() yields null and the step is dropped
// before any member is touched.
void TPatchSteps::Post(void (TPatchSteps::*step)()) {
  std::weak_ptr<bool> alive = alive_;
  loop_.Post([alive, this, step] {
    if (alive.lock()) (this->*step)();
  });
}

void TPatchSteps::Start() {
  if (state_ == State::kRunning) return;
  state_ = State::kRunning;
  installerPid_ = -1;
  StepClearStaging();
  Post(&TPatchSteps::StepDownload);
}

// state_ stays kRunning while the error box is up, so a Start arriving in that time is ignored;
// the button is enabled only once a new run can begin. Callers must return without posting a
// further step.
void TPatchSteps::Fail(const std::string& text, const std::string& stage, const std::string& cause) {
  host_.SetProgress(CpText(text), 0, 100);
  ShowPatchError(host_, CpText(stage), CpText(cause));
  state_ = State::kFailed;
  host_.EnableRunButton();
}

void TPatchSteps::StepClearStaging() {
  // Depth first, and links are removed, never followed.
  std::error_code ec;
  // With a trailing slash the system would resolve a link standing in for the folder itself, so
  // the slash is cut off first. A failure is logged and the run goes on.
  std::filesystem::remove_all(WithoutTrailingSlash(StagingDir()), ec);
  if (ec) Log("StartUpdate cannot clear stagingDir=" + StagingDir() + " error=" + ec.message());
  platform::MakeFolders(WithoutTrailingSlash(StagingDir()));
  host_.SetProgress(CpText("패치 다운로드 준비중..."), 20, 100);
}

void TPatchSteps::StepDownload() {
  download_ = std::make_unique<TPatchDownload>(loop_);
  download_->CaFile = options_.caFile;
  download_->MaxBytes = options_.maxArchiveBytes;
  download_->Log = [this](const std::string& line) { Log(line); };
  download_->ShowProgress = [this](const TDownloadProgress& p) { host_.ShowDownloadProgress(p.text, p.gauge); };
  download_->OnDone = [this](bool ok) {
    if (ok) {
      // StepCheck replaces download_, the very object whose callback is running here, so it must
      // be posted and not called.
      Post(&TPatchSteps::StepCheck);
    } else {
      Fail("패치 다운로드에 실패했습니다. 다시 실행해 주세요.", "패치 다운로드",
           "서버 연결, 인터넷 상태 또는 보안 프로그램 차단을 확인해 주세요.");
    }
  };
  if (!download_->Start(host_.ArchiveAddress(), StagingDir() + "patch.zip")) {
    Fail("패치 다운로드에 실패했습니다. 다시 실행해 주세요.", "패치 다운로드",
         "서버 연결, 인터넷 상태 또는 보안 프로그램 차단을 확인해 주세요.");
  }
}

void TPatchSteps::StepCheck() {
  host_.SetProgress(CpText("다운로드 완료. 파일을 검사중입니다."), 75, 100);
  const std::string zip = StagingDir() + "patch.zip";
  if (!CheckZipArchive(zip)) {
    Log("CheckZipArchive failed file=" + zip);
    // Passing false skips the signature check and takes StepVerify's failure path, which removes
    // the files and shows the error.
    StepVerify(false);
    return;
  }
  // The detached signature lies beside the archive on the server.
  download_ = std::make_unique<TPatchDownload>(loop_);
  download_->CaFile = options_.caFile;
  // The signature gets its own cap in place of maxArchiveBytes. ShowProgress stays unset, which
  // leaves the gauge at 75 during this download.
  download_->MaxBytes = net_caps::kMaxPatchSignatureBytes;
  download_->Log = [this](const std::string& line) { Log(line); };
  download_->OnDone = [this](bool ok) {
    std::weak_ptr<bool> alive = alive_;
    // Posted by hand because Post takes only steps without an argument; the alive_ guard works the
    // same way.
    loop_.Post([alive, this, ok] {
      if (alive.lock()) StepVerify(ok);
    });
  };
  if (!download_->Start(host_.ArchiveAddress() + ".sig", zip + ".sig")) StepVerify(false);
}

void TPatchSteps::StepVerify(bool signatureFetched) {
  const std::string zip = StagingDir() + "patch.zip";
  std::string why = "not a complete ZIP archive";
  bool ok = signatureFetched && VerifyPatchArchive(zip, host_.TargetVersion(), options_.publicKeyHex, &why);
  if (!ok) {
    if (signatureFetched) Log("VerifyPatchArchive failed=" + why + " file=" + zip);
    RemoveFile(zip);
    RemoveFile(zip + ".sig");
    Fail("패치 파일이 손상되었습니다. 다시 실행해 주세요.", "패치 파일 검사",
         "다운로드한 patch.zip이 손상되었거나 완전히 내려받아지지 않았습니다.");
    return;
  }
  Post(&TPatchSteps::StepExtract);
}

void TPatchSteps::StepExtract() {
  host_.SetProgress(CpText("패치 파일 확인 완료."), 80, 100);
  extraction_ = std::make_unique<TPatchExtraction>(StagingDir() + "patch.zip", StagingDir(),
                                                   host_.GameExecutableName(), options_.limits);
  extractStartMs_ = lastExtractProgressMs_ = platform::NowMs();
  if (extraction_->Begin() == TPatchExtraction::Result::kFailed) {
    Log("ExtractArchive failed=" + extraction_->Error());
    Fail("패치 압축 해제에 실패했습니다. 다시 실행해 주세요.", "패치 압축 해제",
         "디스크 여유 공간, 폴더 쓰기 권한 또는 보안 프로그램 차단을 확인해 주세요.");
    return;
  }
  Post(&TPatchSteps::ExtractSlice);
}

void TPatchSteps::ExtractSlice() {
  const uint32_t now = platform::NowMs();
  const int32_t elapsed = platform::WrappedDiff(now, extractStartMs_);
  TPatchExtraction::Result r = TPatchExtraction::Result::kFailed;
  std::string why;
  // The time counts from StepExtract and is checked before each slice. Past the limit no slice
  // runs, and r keeps its kFailed.
  if (elapsed > int32_t(options_.extractTimeoutMs)) {
    why = "unpacking took longer than " + std::to_string(options_.extractTimeoutMs / 1000) + " s";
  } else {
    r = extraction_->Step();
    why = extraction_->Error();
  }
  if (r == TPatchExtraction::Result::kFailed) {
    Log("ExtractArchive failed=" + why);
    extraction_.reset();
    Fail("패치 압축 해제에 실패했습니다. 다시 실행해 주세요.", "패치 압축 해제",
         "디스크 여유 공간, 폴더 쓰기 권한 또는 보안 프로그램 차단을 확인해 주세요.");
    return;
  }
  if (r == TPatchExtraction::Result::kDone) {
    extraction_.reset();
    Post(&TPatchSteps::StepStageAndStart);
    return;
  }
  if (platform::WrappedDiff(now, lastExtractProgressMs_) >= 100) {
    lastExtractProgressMs_ = now;
    // Driven by time, not by bytes: 7400 ms gives 80 + 7 = 87, and from 15 s on the gauge rests at
    // 95.
    host_.SetProgress(CpText("패치 파일을 확인하고 적용 준비중입니다."), std::min(95, 80 + elapsed / 1000), 100);
  }
  Post(&TPatchSteps::ExtractSlice);
}

void TPatchSteps::StepStageAndStart() {
  host_.SetProgress(CpText("덮어쓸 파일 확인 완료."), 95, 100);
  // A target version of 0 or below stages no version file. A failure inside is logged there and
  // doesn't hold back the installer.
  if (host_.TargetVersion() > 0) StageVersionFile();
  host_.SetProgress(CpText("Starting external patch installer..."), 90, 100);
  if (!BuildUpdateBatch(host_.ProgramFolder())) {
    Fail("외부 패치 적용기를 실행하지 못했습니다.", "패치 적용기 실행",
         "/bin/sh 실행 권한 또는 보안 프로그램 차단을 확인해 주세요.");
    return;
  }
  state_ = State::kInstallerStarted;
  host_.EndPatcher();
}

// Copies Balance.ini so that its other settings are kept, then puts the new number into the staged
// copy alone. With 11 installed and 12 as the target, the staged file ends with 12 and the one in
// the program folder is untouched.
bool TPatchSteps::StageVersionFile() {
  const std::string staging = WithoutTrailingSlash(StagingDir());
  platform::MakeFolders(staging);
  const std::string source = host_.ProgramFolder() + "/Balance.ini";
  const std::string staged = staging + "/Balance.ini";
  std::error_code ec;
  bool ok = true;
  if (platform::IsRegularFile(source)) {
    ok = std::filesystem::copy_file(source, staged, std::filesystem::copy_options::overwrite_existing, ec) && !ec;
  } else {
    ok = platform::IniFile(staged).WriteInteger("ver", "ver", host_.InstalledVersion());
  }
  // ok stands last in the condition, so the version is written even after a failed copy, and the
  // failure is still reported.
  ok = platform::IniFile(staged).WriteInteger("ver", "ver", host_.TargetVersion()) && ok;
  if (!ok) Log("StageVersionFile failed file=" + staged);
  return ok;
}

// The pictures are optional: a null or empty one is skipped, and an error is logged and goes no
// further, so the installer can start without them. The first failed write ends the loop.
void TPatchSteps::SaveUpdaterSkin() {
  const std::string staging = StagingDir();
  if (staging.empty()) return;
  try {
    struct Picture {
      const TKwImage* image;
      const char* name;
    };
    for (const Picture& p : {Picture{host_.BackgroundPicture(), "UpdaterBackground.bmp"},
                             Picture{host_.BannerPicture(), "UpdaterBanner.bmp"}}) {
      if (!p.image || p.image->IsEmpty()) continue;
      std::vector<uint8_t> bytes;
      p.image->SaveToStream(bytes);
      const std::string path = staging + p.name;
      if (!platform::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        throw std::runtime_error("cannot write " + path);
      }
    }
    Log("SaveUpdaterSkin ok");
  } catch (const std::exception& e) {
    Log(std::string("SaveUpdaterSkin failed=") + e.what());
  }
}

bool TPatchSteps::BuildUpdateBatch(const std::string& clientRoot) {
  SaveUpdaterSkin();
  const std::string stage = WithoutTrailingSlash(StagingDir());
  const std::string script = StagingDir() + "extract/" + kPatchHostScript;
  if (!platform::IsRegularFile(script)) {
    Log("BuildUpdateBatch missing host=" + script);
    return false;
  }
  // An argument vector: the script gets each game argument as it is and
  // never has to parse quotes.
  std::vector<std::string> argv = {"/bin/sh",  script, "-Root", WithoutTrailingSlash(clientRoot), "-Stage", stage,
                                   "-ParentPid", std::to_string(::getpid()), "-LaunchArgs"};
  // "-LaunchArgs" must stay the last option, as the game's arguments follow it in any number.
  // Since /bin/sh gets the script as an argument, the script file needs no execute permission.
  for (const std::string& a : host_.GameArguments()) argv.push_back(a);
  Log("BuildUpdateBatch external host=" + script);
  const platform::ProcessStart started = platform::StartProcess(argv, stage);
  if (!started.ok()) {
    Log("BuildUpdateBatch external host CreateProcess failed=" + std::to_string(started.error));
    return false;
  }
  installerPid_ = started.pid;
  Log("BuildUpdateBatch external host started pid=" + std::to_string(started.pid));
  return true;
}
