// Reading ZIP archives (libzip): the entry list with what each entry
// declares about itself, and an entry's bytes streamed in pieces. It only
// reads; what may be unpacked where is decided by the caller.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class ZipEntryKind {
  kFile,
  kFolder,   // a name ending in '/', or folder attributes
  kLink,     // a symbolic link (Unix attributes)
  kSpecial,  // a device, pipe or socket (Unix attributes)
};

struct ZipEntry {
  std::string name;  // the stored name bytes, unconverted
  uint64_t size = 0;            // declared unpacked size
  uint64_t compressedSize = 0;
  bool encrypted = false;
  bool executable = false;  // Unix attributes with an execute bit
  ZipEntryKind kind = ZipEntryKind::kFile;
};

class ZipReader {
 public:
  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // False when the file or the bytes are no readable archive. The bytes of
  // OpenBytes must stay alive while the reader is open.
  bool OpenFile(const std::string& diskPath);
  bool OpenBytes(std::span<const uint8_t> bytes);
  void Close();
  bool IsOpen() const;

  // Every entry in stored order; filled by a successful open.
  const std::vector<ZipEntry>& Entries() const { return entries_; }

 private:
  friend class ZipEntryStream;
  bool Load(void* archive);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<ZipEntry> entries_;
};

// One entry's unpacked bytes, read in pieces. Decompression and checksum
// errors surface as a failed read.
class ZipEntryStream {
 public:
  ZipEntryStream() = default;
  ~ZipEntryStream();
  ZipEntryStream(const ZipEntryStream&) = delete;
  ZipEntryStream& operator=(const ZipEntryStream&) = delete;

  // The reader must stay open while the stream is.
  bool Open(ZipReader& reader, size_t index);
  // Up to buffer.size() bytes; 0 at the end of the entry, -1 on an error.
  int64_t Read(std::span<uint8_t> buffer);
  void Close();

 private:
  void* file_ = nullptr;
};

}  // namespace platform
