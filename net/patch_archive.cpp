/*
 * Decides whether a downloaded ZIP is whole, signed and fit to unpack, then unpacks it in slices.
 * CheckZipArchive, VerifyPatchArchive and the extraction don't call one another, so the caller
 * must run them in that order. Within TPatchExtraction, Begin empties the target, reads the entry
 * list and has PlanPatchExtraction accept or refuse it as a whole; Step then writes the entries in
 * plan order and is called until it stops returning kMore. The first failure is kept in error_,
 * and later Steps return kFailed at once.
 */
#include "net/patch_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "build_settings.h"
#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/signature.h"

namespace {

constexpr size_t kEndRecordSearch = 65557;  // the end record (22) + the longest comment (65535)
constexpr size_t kMaxNameBytes = 1024;

// Scans backwards, since the record sits near the end. i starts at size - 4, so for 22 bytes it
// runs from 18 down to 0 and tail[i + 3] never passes index 21. Under four bytes the subtraction
// would wrap, hence the early return.
bool HasEndRecord(std::span<const uint8_t> tail) {
  if (tail.size() < 4) return false;
  for (size_t i = tail.size() - 4 + 1; i-- > 0;) {
    if (tail[i] == 'P' && tail[i + 1] == 'K' && tail[i + 2] == 5 && tail[i + 3] == 6) return true;
  }
  return false;
}

std::string FoldAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

bool CheckZipBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() < 22 || bytes[0] != 'P' || bytes[1] != 'K') return false;
  size_t tail = std::min(bytes.size(), kEndRecordSearch);
  return HasEndRecord(bytes.subspan(bytes.size() - tail));
}

bool CheckZipArchive(const std::string& diskPath) {
  int64_t size = 0;
  if (!platform::IsRegularFile(diskPath, &size) || size < 22) return false;
  FILE* f = std::fopen(diskPath.c_str(), "rb");
  if (!f) return false;
  uint8_t head[2] = {};
  bool ok = std::fread(head, 1, 2, f) == 2 && head[0] == 'P' && head[1] == 'K';
  // A 100000-byte file is read from offset 34443, its last 65557 bytes; a shorter one is read
  // whole. A file that shrank after its size was taken gives a short read and so false.
  std::vector<uint8_t> tail(std::min<size_t>(size_t(size), kEndRecordSearch));
  ok = ok && std::fseek(f, static_cast<long>(size - int64_t(tail.size())), SEEK_SET) == 0 &&
       std::fread(tail.data(), 1, tail.size(), f) == tail.size();
  std::fclose(f);
  return ok && HasEndRecord(tail);
}

std::string PatchSignedMessage(int version, const std::string& sha256Hex) {
  return "patch|" + std::to_string(version) + "|" + sha256Hex;
}

bool VerifyPatchArchive(const std::string& diskPath, int version, const std::string& publicKeyHex,
                        std::string* why) {
  auto refuse = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  std::string publicKey;
  if (publicKeyHex.empty()) return refuse("no public key configured");
  if (!platform::HexToBytes(publicKeyHex, publicKey) || publicKey.size() != platform::kPublicKeyBytes) {
    return refuse("public key malformed");
  }
  int64_t sigSize = 0;
  const std::string sigPath = diskPath + ".sig";
  if (!platform::IsRegularFile(sigPath, &sigSize)) return refuse("no signature");
  if (sigSize != int64_t(platform::kSignatureBytes)) return refuse("signature of a wrong length");
  std::vector<uint8_t> sigBytes;
  if (!platform::ReadWholeFile(sigPath, sigBytes, platform::kSignatureBytes)) return refuse("signature unreadable");
  const std::string digest = platform::Sha256FileHex(diskPath);
  if (digest.empty()) return refuse("archive unreadable");
  const std::string signature(sigBytes.begin(), sigBytes.end());
  // The message is built from the caller's version, so an archive signed as version 7 fails when
  // checked as version 8, even with its bytes unchanged.
  if (!platform::VerifyDetachedSignature(signature, PatchSignedMessage(version, digest), publicKey)) {
    return refuse("signature does not match");
  }
  return true;
}

bool VerifyPatchArchive(const std::string& diskPath, int version) {
  return VerifyPatchArchive(diskPath, version, build_settings::kPatchPublicKeyHex);
}

bool IsSafeArchiveName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameBytes || name[0] == '/') return false;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
  }
  std::string_view rest(name);
  // Takes off one slash only: "data/maps/" leaves the parts data and maps, while "data//" leaves
  // "data/", whose empty last part is refused.
  if (rest.back() == '/') rest.remove_suffix(1);
  size_t start = 0;
  for (;;) {
    size_t end = rest.find('/', start);
    std::string_view part = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

TPatchPlan PlanPatchExtraction(const std::vector<platform::ZipEntry>& entries, const std::string& gameExecutable,
                               const TPatchLimits& limits) {
  TPatchPlan plan;
  auto refuse = [&](std::string why) {
    plan.ok = false;
    plan.error = std::move(why);
    plan.entries.clear();
    return plan;
  };
  if (entries.size() > limits.maxEntries) return refuse("too many entries: " + std::to_string(entries.size()));
  std::set<std::string> names, folders, files;
  bool haveExecutable = false, haveScript = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    const platform::ZipEntry& e = entries[i];
    if (!IsSafeArchiveName(e.name)) return refuse("unsafe name: entry " + std::to_string(i));
    if (e.encrypted) return refuse("encrypted entry: " + e.name);
    if (e.kind == platform::ZipEntryKind::kLink) return refuse("link entry: " + e.name);
    if (e.kind == platform::ZipEntryKind::kSpecial) return refuse("device entry: " + e.name);
    const bool folder = e.kind == platform::ZipEntryKind::kFolder;
    if (!folder && e.name.back() == '/') return refuse("file named as a folder: " + e.name);
    TPatchPlanEntry p;
    p.index = i;
    p.path = e.name;
    if (p.path.back() == '/') p.path.pop_back();
    p.folder = folder;
    p.executable = e.executable;
    p.size = folder ? 0 : e.size;
    // totalBytes never exceeds the cap, so the subtraction can't wrap, while adding first could
    // overflow on a huge declared size. With a cap of 100 and 90 taken, a size of 10 passes and 11
    // is refused.
    if (p.size > limits.maxUnpackedBytes - plan.totalBytes) return refuse("unpacked size past the cap at: " + e.name);
    plan.totalBytes += p.size;
    const std::string folded = FoldAscii(p.path);
    // "Data/A.txt" and "data/a.TXT" both fold to "data/a.txt" and clash; so do "maps" and "maps/",
    // as the slash is already cut.
    if (!names.insert(folded).second) return refuse("duplicate name: " + e.name);
    (folder ? folders : files).insert(folded);
    // Every parent counts as a folder even when the archive doesn't list it: "a/b/c.txt" adds "a"
    // and "a/b".
    for (size_t slash = folded.find('/'); slash != std::string::npos; slash = folded.find('/', slash + 1)) {
      folders.insert(folded.substr(0, slash));
    }
    if (!folder && p.path == gameExecutable && p.size > 0) haveExecutable = true;
    if (!folder && p.path == kPatchHostScript) haveScript = true;
    plan.entries.push_back(std::move(p));
  }
  // Runs after the loop because entries come in any order: a file "a" may precede "a/b.txt", and
  // only the full sets show the clash.
  for (const std::string& f : files) {
    if (folders.count(f)) return refuse("a file and a folder share a name: " + f);
  }
  if (gameExecutable.empty() || !haveExecutable) return refuse("no non-empty game executable at the top");
  if (!haveScript) return refuse(std::string("no ") + kPatchHostScript + " at the top");
  plan.ok = true;
  return plan;
}

TPatchExtraction::TPatchExtraction(std::string archivePath, std::string stagingDir, std::string gameExecutable,
                                   TPatchLimits limits)
    : archivePath_(std::move(archivePath)),
      stagingDir_(std::move(stagingDir)),
      gameExecutable_(std::move(gameExecutable)),
      target_(stagingDir_ + "extract"),
      limits_(limits) {}

TPatchExtraction::~TPatchExtraction() {
  if (out_) std::fclose(static_cast<FILE*>(out_));
}

// Closes what is open and records the reason. why must not be empty, since Step takes a non-empty
// error_ as the sign of failure. Files already written stay in the target until the next Begin.
TPatchExtraction::Result TPatchExtraction::Fail(std::string why) {
  if (out_) std::fclose(static_cast<FILE*>(out_));
  out_ = nullptr;
  stream_.Close();
  error_ = std::move(why);
  return Result::kFailed;
}

TPatchExtraction::Result TPatchExtraction::Begin() {
  std::error_code ec;
  // remove_all takes links away without following them.
  std::filesystem::remove_all(target_, ec);
  if (ec) return Fail("cannot clear " + target_ + ": " + ec.message());
  // create_directories returns false for a folder that already exists, so unpacking starts only in
  // one made here.
  if (!std::filesystem::create_directories(target_, ec) || ec) return Fail("cannot create " + target_);
  if (!reader_.OpenFile(archivePath_)) return Fail("not a readable archive");
  plan_ = PlanPatchExtraction(reader_.Entries(), gameExecutable_, limits_);
  if (!plan_.ok) return Fail(plan_.error);
  buffer_.resize(64 * 1024);
  next_ = 0;
  return Result::kMore;
}

bool TPatchExtraction::OpenNext() {
  const TPatchPlanEntry& p = plan_.entries[next_];
  const std::filesystem::path path = std::filesystem::path(target_) / p.path;
  std::error_code ec;
  // An archive need not list its folders, or may list them after the files in them, so parents are
  // made on demand.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return false;
  if (p.folder) {
    std::filesystem::create_directories(path, ec);
    return !ec;
  }
  // A fresh file only: nothing of the target is ever followed or reused.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, p.executable ? 0755 : 0644);
  if (fd < 0) return false;
  out_ = ::fdopen(fd, "wb");
  if (!out_) {
    ::close(fd);
    return false;
  }
  written_ = 0;
  return stream_.Open(reader_, p.index);
}

TPatchExtraction::Result TPatchExtraction::Step(uint64_t byteBudget) {
  if (!error_.empty()) return Result::kFailed;
  uint64_t done = 0;
  while (next_ < plan_.entries.size()) {
    const TPatchPlanEntry& p = plan_.entries[next_];
    // out_ is null between entries. When it is set the entry is partly written, perhaps by an
    // earlier call that ran out of budget, and reading goes on from there.
    if (!out_) {
      if (!OpenNext()) return Fail("cannot write " + p.path);
      if (p.folder) {
        ++next_;
        continue;
      }
    }
    int64_t n = stream_.Read(buffer_);
    if (n < 0) return Fail("read error in " + p.path);
    if (n == 0) {
      stream_.Close();
      FILE* f = static_cast<FILE*>(out_);
      out_ = nullptr;
      // fclose flushes the last buffered bytes, so a full disk may show up only here. out_ is
      // cleared beforehand so that Fail doesn't close the file twice.
      if (std::fclose(f) != 0) return Fail("cannot write " + p.path);
      if (written_ != p.size) return Fail("entry shorter than declared: " + p.path);
      ++next_;
      continue;
    }
    // written_ never passes p.size, so the subtraction can't wrap. Checking before the write keeps
    // surplus bytes off the disk.
    if (uint64_t(n) > p.size - written_) return Fail("entry longer than declared: " + p.path);
    if (std::fwrite(buffer_.data(), 1, size_t(n), static_cast<FILE*>(out_)) != size_t(n)) {
      return Fail("cannot write " + p.path);
    }
    written_ += uint64_t(n);
    done += uint64_t(n);
    // Checked after each read of at most 64 KiB, so a call overshoots by less than one buffer; the
    // default 1 MiB is reached after 16 full reads. Folders and empty files use up none of the
    // budget.
    if (done >= byteBudget) return Result::kMore;
  }
  int64_t size = 0;
  if (!platform::IsRegularFile(target_ + "/" + gameExecutable_, &size) || size <= 0) {
    return Fail("the game executable is missing or empty");
  }
  if (!platform::IsRegularFile(target_ + "/" + kPatchHostScript)) return Fail(std::string(kPatchHostScript) + " is missing");
  return Result::kDone;
}

bool ExtractArchive(const std::string& archivePath, const std::string& stagingDir, const std::string& gameExecutable,
                    std::string* why) {
  TPatchExtraction extraction(archivePath, stagingDir, gameExecutable);
  const uint32_t start = platform::NowMs();
  TPatchExtraction::Result r = extraction.Begin();
  while (r == TPatchExtraction::Result::kMore) {
    // The time is checked between slices, so a slice under way is finished first. On a timeout the
    // destructor closes the open file, and what was unpacked stays on disk.
    if (platform::WrappedDiff(platform::NowMs(), start) > 120000) {
      if (why) *why = "unpacking took longer than 120 s";
      return false;
    }
    r = extraction.Step();
  }
  if (why) *why = extraction.Error();
  return r == TPatchExtraction::Result::kDone;
}
