/*
 * Gives archive entries, loose files and memory bytes one bounds-checked way of being read, and
 * derives and checks library names. The open functions return null instead of a source that cannot
 * be used, so a caller tests the pointer once. After that each Read stands alone: it takes an
 * absolute offset and depends on no position left by an earlier read.
 */
#include "world/library_source.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include "engine/file_pgk.h"
#include "platform/paths.h"

bool TLibrarySource::ReadBytes(int64_t offset, int64_t n, std::vector<uint8_t>& out) {
  out.clear();
  // Comparing n with what is left after offset, instead of adding the two, keeps huge values from
  // overflowing.
  if (offset < 0 || n < 0 || offset > Size() || n > Size() - offset) return false;
  out.resize(size_t(n));
  if (n == 0) return true;
  if (!Read(offset, out.data(), size_t(n))) {
    out.clear();
    return false;
  }
  return true;
}

namespace {

bool InRange(int64_t offset, size_t n, int64_t size) {
  return offset >= 0 && offset <= size && uint64_t(n) <= uint64_t(size - offset);
}

class ArchiveSource final : public TLibrarySource {
 public:
  ArchiveSource(Tfilepgk* archive, std::string name, int64_t size)
      : archive_(archive), name_(std::move(name)), size_(size) {}
  int64_t Size() const override { return size_; }
  bool Read(int64_t offset, void* buffer, size_t n) override {
    if (!InRange(offset, n, size_)) return false;
    int32_t size = 0;
    // A changed entry size means that the bounds checked above no longer describe this entry, so
    // the read fails.
    if (!archive_->SeekEntry(name_, size) || size != size_) return false;
    // SeekEntry leaves the archive at the entry's first byte, and offset counts from there.
    archive_->SetPosition(archive_->Position() + offset);
    return archive_->ReadBuffer(buffer, n);
  }

 private:
  // Not owned: the archive has to outlive this source.
  Tfilepgk* archive_;
  std::string name_;
  int64_t size_;
};

class FileSource final : public TLibrarySource {
 public:
  explicit FileSource(const std::string& diskPath) : in_(diskPath, std::ios::binary) {
    if (!in_) return;
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    if (end < 0) return;
    size_ = int64_t(end);
    ok_ = true;
  }
  bool Ok() const { return ok_; }
  int64_t Size() const override { return size_; }
  bool Read(int64_t offset, void* buffer, size_t n) override {
    if (!ok_ || !InRange(offset, n, size_)) return false;
    // A short read leaves the stream's fail and end flags set, which would make the next seek fail
    // too.
    in_.clear();
    in_.seekg(std::streamoff(offset));
    in_.read(static_cast<char*>(buffer), std::streamsize(n));
    return size_t(in_.gcount()) == n;
  }

 private:
  std::ifstream in_;
  int64_t size_ = 0;
  bool ok_ = false;
};

class MemoryBytes final : public TLibrarySource {
 public:
  explicit MemoryBytes(std::span<const uint8_t> bytes) : bytes_(bytes.begin(), bytes.end()) {}
  int64_t Size() const override { return int64_t(bytes_.size()); }
  bool Read(int64_t offset, void* buffer, size_t n) override {
    if (!InRange(offset, n, Size())) return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n) std::memcpy(buffer, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<TLibrarySource> OpenArchiveSource(Tfilepgk* archive, std::string_view name) {
  int32_t size = 0;
  if (!archive || !archive->SeekEntry(name, size) || size < 0) return nullptr;
  return std::make_unique<ArchiveSource>(archive, std::string(name), size);
}

std::unique_ptr<TLibrarySource> OpenFileSource(std::string_view gamePath) {
  const std::string disk = platform::ResolvePath(gamePath);
  if (!platform::IsRegularFile(disk)) return nullptr;
  auto src = std::make_unique<FileSource>(disk);
  if (!src->Ok()) return nullptr;
  return src;
}

std::unique_ptr<TLibrarySource> MemorySource(std::span<const uint8_t> bytes) {
  return std::make_unique<MemoryBytes>(bytes);
}

bool ArchiveHolds(const Tfilepgk* archive, std::string_view name) {
  return archive && archive->IsExist(name);
}

bool IsSafeLibraryName(std::string_view name) {
  if (name.empty()) return false;
  size_t start = 0;
  bool first = true;
  while (true) {
    const size_t sep = name.find_first_of("\\/", start);
    const std::string_view part = name.substr(start, sep == std::string_view::npos ? sep : sep - start);
    const bool last = sep == std::string_view::npos;
    // ".\map\town.til" is checked as ".", "map" and "town.til". The exception for "." holds for a
    // first component with a separator after it; a lone "." goes through the bare-name check.
    if (!(first && !last && part == ".") && !platform::IsSafeBareName(part)) return false;
    if (last) return true;
    first = false;
    start = sep + 1;
  }
}

namespace {
size_t NameStart(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? 0 : sep + 1;
}
std::string StemHdf(std::string_view bare) {
  // Cuts at the first dot, so "town.a.til" gives "town.hdf"; without a dot the whole name is kept
  // and ".hdf" added.
  return std::string(bare.substr(0, bare.find('.'))) + ".hdf";
}
}  // namespace

std::string CompanionName(std::string_view libraryName) {
  // The folder is split off first, since a dot in it, as in ".\map\town.til", would otherwise be
  // taken for the start of the extension.
  const size_t at = NameStart(libraryName);
  return std::string(libraryName.substr(0, at)) + StemHdf(libraryName.substr(at));
}

std::string BareCompanionName(std::string_view libraryName) {
  return StemHdf(libraryName.substr(NameStart(libraryName)));
}
