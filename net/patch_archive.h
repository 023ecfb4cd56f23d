// The downloaded patch archive: the quick ZIP check, the signature check,
// and the guarded unpacking into the staging folder's "extract" folder.
//
// An archive is unpacked only after both checks passed, and only when every
// entry passes the plan: a relative name of safe parts, a plain file or
// folder, not encrypted, no two names equal once ASCII case is folded, the
// entry count and the declared unpacked total within the caps, and the game's
// executable (non-empty) and the installer script at the top. While
// unpacking, an entry must deliver exactly its declared size.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/net_caps.h"
#include "platform/zip_reader.h"

// The installer script every patch archive carries at its top.
inline constexpr const char kPatchHostScript[] = "PatchApplyHost.sh";

// False when the file is missing, shorter than 22 bytes or does not begin
// with "PK"; otherwise true when the end-of-central-directory signature
// "PK" 5 6 lies within its last 65557 bytes.
bool CheckZipArchive(const std::string& diskPath);
// The same rule on an archive held in memory.
bool CheckZipBytes(std::span<const uint8_t> bytes);

// The bytes a patch signature covers: "patch|" + version + "|" + the
// archive's SHA-256 in lower-case hex.
std::string PatchSignedMessage(int version, const std::string& sha256Hex);

// Checks diskPath against its detached signature diskPath + ".sig" (64 raw
// bytes) and publicKeyHex. False when the key is missing or malformed, the
// signature is missing or of another length, or it does not match this
// archive and version. *why (when given) names the reason.
bool VerifyPatchArchive(const std::string& diskPath, int version, const std::string& publicKeyHex,
                        std::string* why = nullptr);
// With the build's public key.
bool VerifyPatchArchive(const std::string& diskPath, int version);

struct TPatchLimits {
  uint64_t maxEntries = net_caps::kMaxPatchEntries;
  uint64_t maxUnpackedBytes = net_caps::kMaxPatchUnpackedBytes;
};

// A relative entry name of parts separated by '/': no leading '/', no '\\',
// ':' or control byte, no empty, "." or ".." part, at most 1024 bytes. A
// folder's name may end in '/'.
bool IsSafeArchiveName(const std::string& name);

struct TPatchPlanEntry {
  size_t index = 0;   // in the archive
  std::string path;   // relative, without a trailing '/'
  uint64_t size = 0;  // declared
  bool folder = false;
  bool executable = false;
};

struct TPatchPlan {
  bool ok = false;
  std::string error;  // the first refusal, when not ok
  std::vector<TPatchPlanEntry> entries;
  uint64_t totalBytes = 0;
};

// Decides what unpacking would write, from the entry list alone.
TPatchPlan PlanPatchExtraction(const std::vector<platform::ZipEntry>& entries, const std::string& gameExecutable,
                               const TPatchLimits& limits = {});

// The unpacking, done in slices so that the caller's event loop keeps
// running between them.
class TPatchExtraction {
 public:
  // stagingDir ends in '/'; the target is stagingDir + "extract".
  TPatchExtraction(std::string archivePath, std::string stagingDir, std::string gameExecutable,
                   TPatchLimits limits = {});
  ~TPatchExtraction();
  TPatchExtraction(const TPatchExtraction&) = delete;
  TPatchExtraction& operator=(const TPatchExtraction&) = delete;

  enum class Result { kMore, kDone, kFailed };
  // Clears the target and plans; kFailed when the archive cannot be read or
  // the plan refuses it (nothing is written into the target then).
  Result Begin();
  // Writes up to about byteBudget bytes. kDone once every entry is written
  // and the two required files are on disk.
  Result Step(uint64_t byteBudget = 1 << 20);

  const std::string& Error() const { return error_; }
  const std::string& TargetDir() const { return target_; }

 private:
  Result Fail(std::string why);
  bool OpenNext();

  std::string archivePath_, stagingDir_, gameExecutable_, target_;
  TPatchLimits limits_;
  platform::ZipReader reader_;
  TPatchPlan plan_;
  size_t next_ = 0;  // plan entry being written
  platform::ZipEntryStream stream_;
  void* out_ = nullptr;  // FILE* of the entry being written
  uint64_t written_ = 0;
  std::vector<uint8_t> buffer_;
  std::string error_;
};

// Unpacks at once (tests, tools): true on success. The bound is the
// patcher's 120 s.
bool ExtractArchive(const std::string& archivePath, const std::string& stagingDir,
                    const std::string& gameExecutable, std::string* why = nullptr);
